#pragma once
// Runs a window's handler so that no exception leaves a Qt slot: the error's text is shown
// through the message service.
#include <exception>
#include <string>
#include <utility>

#include "platform/ui/Mensagens.h"

template <class Funcao>
bool ExecutarProtegido(Funcao&& funcao) {
    try {
        std::forward<Funcao>(funcao)();
        return true;
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
    } catch (...) {
        Avisar("Erro inesperado.", "KV-Norvex", TipoMensagem::Erro);
    }
    return false;
}
