// SIGTERM and SIGINT (a session ending, a service manager, kill, Ctrl+C in the terminal)
// close the window as the menu's "Sair" does, so that its preferences are saved and the
// program ends with code 0 instead of dying where it stands.
#pragma once

class QWidget;

// Catches the signals; called first thing in main, before QApplication exists, so that a
// signal sent at any moment after the program starts is kept until the window can act on it.
void CapturaSinaisDeSaida();

// Once the event loop can run: each signal caught, before or after this call, closes janela.
void FechaComSinaisDeSaida(QWidget& janela);
