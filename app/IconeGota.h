#pragma once
// The program's icon, a raindrop, drawn in code so that the window icon and the icon files
// installed for the desktop are the same picture. The scalable icon
// (desktop/pluviar-sp.svg.in) is the same drop in the same 32-unit box.

#include <QImage>

// The drop on a transparent square of the given side, in pixels.
QImage DesenhaGota(int lado);
