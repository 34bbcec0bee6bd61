#include "reports/engine/GravacaoArquivo.h"

#include <filesystem>
#include <system_error>

#include "model/GravacaoAtomica.h"

namespace {

// What the model's writer says when the system reports no such file or folder.
constexpr const char* kPastaAusente = "A pasta não existe.";

// Some folders exist and still take no new file, not even from the administrator (the
// system's own folders, such as /proc, answer as if the folder were missing): the reason
// then names the folder as one that cannot be written.
std::string MotivoComPasta(const std::string& caminho, std::string motivo) {
    namespace fs = std::filesystem;
    if (motivo != kPastaAusente) return motivo;
    std::error_code ec;
    // A link may lead to another folder, which is the one that was missing.
    if (fs::is_symlink(caminho, ec)) return motivo;
    const fs::path alvo(caminho);
    const fs::path pasta = alvo.has_parent_path() ? alvo.parent_path() : fs::path(".");
    if (!fs::is_directory(pasta, ec)) return motivo;
    return "A pasta \"" + pasta.string() + "\" existe, mas não permite gravar arquivos.";
}

}  // namespace

bool GravarArquivoSeguro(const std::string& caminho, std::string_view conteudo, std::string* motivo) {
    return GravarArquivoSeguro(caminho, [conteudo](int fd) { return EscreverTudo(fd, conteudo); }, motivo);
}

bool GravarArquivoSeguro(const std::string& caminho, const std::function<bool(int fd)>& escrever, std::string* motivo) {
    if (caminho.empty()) return false;
    const ResultadoGravacao r = GravarAtomicamente(caminho, escrever);
    if (motivo) *motivo = MotivoComPasta(caminho, MotivoGravacao(r));
    return r == ResultadoGravacao::Gravado;
}

std::string MensagemFalhaGravacao(const std::string& oQue, const std::string& caminho, const std::string& motivo) {
    return "Não foi possível gravar " + oQue + " em \"" + caminho + "\"." + (motivo.empty() ? "" : "\n" + motivo);
}
