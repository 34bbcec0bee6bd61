#pragma once
// The Qt application of a widget test program, created once and of the program's own class
// (an exception out of an event handler is shown, not thrown on): on the platform the
// environment names (ctest runs the window tests on xcb), Brazilian locale, settings and
// user data pointed at a temporary folder of this test run, Enter and Esc in dialogs as the
// program sets them.
//
// Without a platform in the environment the windows are drawn offscreen. Asked for xcb with
// no display (as under `make test`), the program starts an X server of its own; where none
// can be started they are drawn offscreen as well, with a note on stderr, rather than
// aborting every test of the program.
#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "ServidorXProprio.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Configuracoes.h"
#include "platform/ui/TeclasDialogos.h"

// The temporary folder of this test run (one per process), removed with everything in it
// when the process ends.
inline const std::filesystem::path& PastaTemporariaTeste() {
    struct Pasta {
        std::filesystem::path caminho =
            std::filesystem::temp_directory_path() / ("kv-teste-" + std::to_string(::getpid()));
        Pasta() {
            std::filesystem::remove_all(caminho);
            std::filesystem::create_directories(caminho);
        }
        ~Pasta() {
            std::error_code ec;
            std::filesystem::remove_all(caminho, ec);
        }
    };
    static const Pasta pasta;
    return pasta.caminho;
}

inline QApplication& AplicacaoTeste() {
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const char* display = std::getenv("DISPLAY");
        if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "xcb") == 0 && (!display || !*display) &&
            !servidor_x::Iniciar(PastaTemporariaTeste().string())) {
            std::fprintf(stderr, "Sem servidor X: as janelas dos testes serão desenhadas offscreen.\n");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        const auto base = PastaTemporariaTeste();
        setenv("XDG_DATA_HOME", (base / "dados").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        DefinirPastasConfiguracao((base / "config").string(), (base / "sistema").string());
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        static int argc = 1;
        static char nome[] = "kv-teste";
        static char* argv[] = {nome, nullptr};
        auto* aplicacao = new Aplicacao(argc, argv);
        InstalarTeclasDialogos();
        return aplicacao;
    }();
    return *app;
}

// Keys go to an active window: the person waits until it has come up. On a display with no
// window manager another program that shows a window takes the focus (a test program run by
// hand beside others on one Xvfb); the window is then activated again, as the person would
// click on it.
inline bool EsperarAtiva(QWidget& janela) {
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        if (QTest::qWaitFor([&] { return janela.isActiveWindow(); }, 1000)) return true;
        janela.activateWindow();
    }
    return false;
}
