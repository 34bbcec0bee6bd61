#include "shell/ArquivoModeloShell.h"

#include <stdexcept>

#include "model/Modelo.h"
#include "platform/ui/Mensagens.h"

namespace {
// Runs a model-file operation; an error it raises is shown to the user and counts as failure.
template <class Operacao>
bool ComAvisoDeErro(Operacao operacao) {
    try {
        return operacao();
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
}
}  // namespace

bool AbrirArquivoModelo(TModelo& modelo, const std::string& caminho) {
    return ComAvisoDeErro([&] { return modelo.Abrir(caminho); });
}

bool SalvarArquivoModelo(TModelo& modelo, const std::string& caminho) {
    return ComAvisoDeErro([&] { return modelo.Salvar(caminho); });
}
