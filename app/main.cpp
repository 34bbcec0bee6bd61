// The program's entry: prepares the application, creates its windows and runs the event loop.
#include <QApplication>
#include <QLocale>
#include <QScreen>

#include <clocale>
#include <exception>
#include <string>
#include <vector>

#include "app/InstalarPrograma.h"
#include "platform/core/Separadores.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "platform/ui/Traducao.h"
#include "shell/Main.h"

int main(int argc, char* argv[]) {
    try {
        Aplicacao aplicacao(argc, argv);
        // The toolkit took the C library's locale from the desktop; numbers are written and
        // read without it, and libraries that print with printf write "." as well.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setApplicationName("KV-Norvex");
        QApplication::setOrganizationName("KV-Norvex");
        InstalarTraducaoToolkit();
        InstalarTeclasDialogos();

        // The desktop's separators, read once and handed to the number formatting.
        const QLocale local = QLocale::system();
        DefinirSeparadoresSistema({local.decimalPoint().toStdString(), local.groupSeparator().toStdString()});

        InstalarPrograma();
        for (int i = 0; i < argc; ++i) MainForm->argumentos.emplace_back(argv[i]);
        // Maximised; a desktop without a window manager gets the screen's size as well.
        if (const QScreen* tela = QGuiApplication::primaryScreen()) MainForm->setGeometry(tela->availableGeometry());
        MainForm->showMaximized();
        const int resultado = aplicacao.exec();
        DestruirJanelasAplicacao();
        (void)resultado;
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
    } catch (...) {
        Avisar("", "KV-Norvex", TipoMensagem::Erro);
    }
    return 0;
}
