/*
 * Runs the model's own Abrir and Salvar so that any std::exception they throw is shown as an error
 * message under the program's name and reported as false. PerguntaArquivoAlterado only builds the
 * text of the three-way question asked about a file changed elsewhere.
 */
#include "shell/ArquivoModeloShell.h"

#include <stdexcept>

#include "model/Modelo.h"
#include "platform/ui/Mensagens.h"

namespace {
// Runs a model-file operation; an error it raises is shown to the user and counts as failure.
template <class Operacao>
bool ComAvisoDeErro(Operacao operacao) {
    // Only std::exception and its subclasses are caught; anything else thrown passes on to the
    // caller unreported.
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

std::string PerguntaArquivoAlterado(const std::string& caminho) {
    return "O arquivo foi alterado por outro programa desde que foi aberto ou salvo por esta janela:\n" + caminho +
           "\n\nSe ele for substituído, as alterações gravadas pelo outro programa serão perdidas.\n"
           "Deseja salvar o modelo com outro nome ?\n\n"
           "Sim: escolher outro nome\nNão: substituir o arquivo assim mesmo\nCancelar: não salvar";
}
