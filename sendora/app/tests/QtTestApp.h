// One QApplication for the whole test program (offscreen).
#pragma once

#include <QApplication>

inline void EnsureQtApp() {
    static int argc = 1;
    static char name[] = "sendora-sending-qt-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}
