/*
 * Catches any exception that leaves event delivery and shows it in the error box, so the event
 * loop goes on.
 */
#include "platform/ui/Aplicacao.h"

#include <exception>

#include "platform/ui/Mensagens.h"

void MostrarExcecaoAtual() {
    try {
        // Rethrows the exception in flight, so this works only inside a catch.
        throw;
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
    } catch (...) {
        Avisar("", "KV-Norvex", TipoMensagem::Erro);
    }
}

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        MostrarExcecaoAtual();
    }
    return false;
}
