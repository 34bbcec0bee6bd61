/*
 * Turns report settings into the flat bytes of the settings file and back, picks where that file
 * is read from and written to, and proposes report file names. Encoding and decoding walk the same
 * fixed field order: three flags, seven texts, one reserved byte, two flags and one last text. A
 * change to one side must be made on the other as well, because the file carries no lengths or
 * version that could tell two layouts apart.
 */
#include "reports/engine/ConfiguracaoRelatorio.h"

#include <cctype>
#include <filesystem>

#include "platform/core/ArquivoComum.h"
#include "platform/core/Codificacao.h"
#include "platform/core/Pastas.h"
#include "reports/engine/GravacaoArquivo.h"

namespace {

constexpr const char* kArquivo = "kv-norvex.conf";
// Three flags and nine texts: a file past this is not the program's.
constexpr size_t kTamanhoMaximo = 1 << 20;

// Reads the fields in order through a single cursor. Once past the end, every read gives an unset
// flag or an empty text and the cursor does not move, so a short file still decodes to a complete
// set of settings.
class Leitor {
public:
    explicit Leitor(std::string_view b) : bytes(b) {}
    // Any byte other than 1 reads as false but is still consumed, so a 0 and a 2 alike move the
    // cursor to the next field.
    bool Flag() { return pos < bytes.size() && bytes[pos++] == 1; }
    void Pular() {
        if (pos < bytes.size()) ++pos;
    }
    std::string Texto() {
        std::string t;
        while (pos < bytes.size() && bytes[pos] != '\0') t += bytes[pos++];
        if (pos < bytes.size()) ++pos;  // the zero byte
        return Windows1252ParaUtf8(t);
    }

private:
    std::string_view bytes;
    size_t pos = 0;
};

void GravarFlag(std::string& s, bool v) { s += static_cast<char>(v ? 1 : 0); }
void GravarTexto(std::string& s, const std::string& t) {
    // A zero byte inside the text would end it early on reading.
    std::string convertido = Utf8ParaWindows1252(t);
    for (char c : convertido)
        if (c != '\0') s += c;
    s += '\0';
}

}  // namespace

std::string CodificarConfiguracaoRelatorio(const ConfiguracaoRelatorio& c) {
    std::string s;
    GravarFlag(s, c.figura);
    GravarFlag(s, c.mostrarDados);
    GravarFlag(s, c.mostrarVariaveis);
    GravarTexto(s, c.arquivoFigura);
    GravarTexto(s, c.tituloDados);
    GravarTexto(s, c.tituloSintetico);
    GravarTexto(s, c.tituloAderencia);
    GravarTexto(s, c.tituloCorrelacoes);
    GravarTexto(s, c.tituloResultados);
    GravarTexto(s, c.tituloProjetar);
    s += '\0';  // reserved
    GravarFlag(s, c.data);
    GravarFlag(s, c.renumerar);
    GravarTexto(s, c.tituloAvaliacao);
    return s;
}

ConfiguracaoRelatorio DecodificarConfiguracaoRelatorio(std::string_view bytes) {
    Leitor l(bytes);
    ConfiguracaoRelatorio c;
    c.figura = l.Flag();
    c.mostrarDados = l.Flag();
    c.mostrarVariaveis = l.Flag();
    c.arquivoFigura = l.Texto();
    c.tituloDados = l.Texto();
    c.tituloSintetico = l.Texto();
    c.tituloAderencia = l.Texto();
    c.tituloCorrelacoes = l.Texto();
    c.tituloResultados = l.Texto();
    c.tituloProjetar = l.Texto();
    // Skips the reserved byte written after the seventh text, whatever its value, so that the
    // flags after it line up.
    l.Pular();
    c.data = l.Flag();
    c.renumerar = l.Flag();
    c.tituloAvaliacao = l.Texto();
    return c;
}

ConfiguracaoRelatorio ConfiguracaoSemArquivo(ConfiguracaoRelatorio atual) {
    atual.arquivoFigura.clear();
    atual.tituloDados.clear();
    atual.tituloSintetico.clear();
    return atual;
}

std::string CaminhoConfiguracaoRelatorio() {
    std::error_code ec;
    const std::string pasta = PastaDadosUsuario();
    // The error_code form of exists never throws; a folder whose state cannot be checked counts as
    // missing, and the path then falls back to the executable's folder.
    if (!pasta.empty() && std::filesystem::exists(pasta, ec)) return pasta + "/" + kArquivo;
    return PastaExecutavel() + "/" + kArquivo;
}

std::string CaminhoGravacaoConfiguracaoRelatorio() {
    if (CriarPastaDadosUsuario()) return PastaDadosUsuario() + "/" + kArquivo;
    return PastaExecutavel() + "/" + kArquivo;
}

std::optional<ConfiguracaoRelatorio> LerConfiguracaoRelatorio(const std::string& caminho) {
    // Only a regular file is read: a pipe in its place would keep the dialog waiting.
    std::string conteudo;
    if (LerArquivoComum(caminho, conteudo, kTamanhoMaximo) != AberturaArquivo::Aberto) return std::nullopt;
    return DecodificarConfiguracaoRelatorio(conteudo);
}

bool GravarConfiguracaoRelatorio(const std::string& caminho, const ConfiguracaoRelatorio& configuracao) {
    return GravarArquivoSeguro(caminho, CodificarConfiguracaoRelatorio(configuracao));
}

std::string NomeArquivoPadraoRelatorio(const std::string& arquivoModelo, const std::string& nomeRelatorio) {
    if (arquivoModelo.empty()) return nomeRelatorio + ".rtf";
    std::string base = arquivoModelo;
    const size_t barra = base.find_last_of("/\\");
    const std::string arquivo = barra == std::string::npos ? base : base.substr(barra + 1);
    // Only a name longer than the four characters of the extension is trimmed, so a file called
    // just ".kvr" keeps it. The test ignores case, so "/m/Centro.KVR" with "Dados" gives
    // "/m/Centro (Dados).rtf". Cutting four characters off the full path is right because the file
    // name is its tail.
    if (arquivo.size() > 4) {
        std::string ext = arquivo.substr(arquivo.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".kvr") base.resize(base.size() - 4);
    }
    return base + " (" + nomeRelatorio + ").rtf";
}
