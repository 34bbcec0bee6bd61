#include "shell/ArquivoModeloShell.h"

#include <stdexcept>

#include "model/Modelo.h"
#include "platform/ui/Mensagens.h"

bool AbrirArquivoModelo(TModelo& modelo, const std::string& caminho) {
    try {
        return modelo.Abrir(caminho);
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
}

bool SalvarArquivoModelo(TModelo& modelo, const std::string& caminho) {
    try {
        return modelo.Salvar(caminho);
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
}
