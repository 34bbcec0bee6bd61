/*
 * Writes report files through the atomic writer and builds the failure message shown to the user.
 */
#include "reports/engine/GravacaoArquivo.h"

#include "model/GravacaoAtomica.h"

bool GravarArquivoSeguro(const std::string& caminho, std::string_view conteudo, std::string* motivo) {
    return GravarArquivoSeguro(caminho, [conteudo](int fd) { return EscreverTudo(fd, conteudo); }, motivo);
}

bool GravarArquivoSeguro(const std::string& caminho, const std::function<bool(int fd)>& escrever, std::string* motivo) {
    // An empty path fails at once and leaves motivo untouched.
    if (caminho.empty()) return false;
    const ResultadoGravacao r = GravarAtomicamente(caminho, escrever);
    // motivo is overwritten on every attempt that reaches the writer, success included.
    if (motivo) *motivo = MotivoGravacao(r);
    return r == ResultadoGravacao::Gravado;
}

std::string MensagemFalhaGravacao(const std::string& oQue, const std::string& caminho, const std::string& motivo) {
    return "Não foi possível gravar " + oQue + " em \"" + caminho + "\"." + (motivo.empty() ? "" : "\n" + motivo);
}
