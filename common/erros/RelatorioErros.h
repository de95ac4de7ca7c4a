#pragma once
// The general error report: the one place where an error that leaves an event handler is
// shown to the user. Qt does not let exceptions cross its event loop, so every handler
// that calls into the subsystems runs through Protege(), which catches at the handler's
// boundary; whatever the handler had changed before the error stays changed.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace RelatorioErros {

// What is shown: a modal message box captioned "Pluviar SP", error icon, OK button.
// A full stop is appended when the message's last character sorts after ".".
QString TextoExibido(const QString& mensagem);

// Shows the message (through the sink below, if one is installed).
void Mostra(QWidget* pai, const QString& mensagem);

// Tests install a sink to see what would be shown instead of blocking on a message box.
// An empty function restores the message box. Returns the previous sink.
using Destino = std::function<void(QWidget* pai, const QString& texto)>;
Destino InstalaDestino(Destino destino);

// Shows the error carried by an exception caught at a handler boundary.
void MostraExcecao(QWidget* pai, std::exception_ptr erro);

// Runs a handler body; an exception that leaves it is shown and goes no further.
// Returns false when the handler ended with an error.
template <typename F>
bool Protege(QWidget* pai, F&& corpo)
{
    try {
        std::forward<F>(corpo)();
        return true;
    } catch (...) {
        MostraExcecao(pai, std::current_exception());
        return false;
    }
}

} // namespace RelatorioErros
