#pragma once
// The Qt application of a window benchmark, made once, drawing offscreen.
#include <QApplication>

inline QApplication& Aplicacao() {
    static int argc = 1;
    static char nome[] = "bench";
    static char* argv[] = {nome, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}
