#pragma once
// How both programs of the start-up measure end, so that the window and its yardstick are
// timed alike: at the first turn of the event loop after what the window's first show
// queued (for the query window, its loading and its lists), without tearing anything down.

#include <QApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>

inline int RodaAtePronta(QApplication& aplicacao)
{
    QMetaObject::invokeMethod(
        &aplicacao,
        [] {
            std::fflush(nullptr);
            std::_Exit(0);
        },
        Qt::QueuedConnection);
    return QApplication::exec();
}
