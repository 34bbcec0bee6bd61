#include "editing/VariaveisProntas.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "model/Variavel.h"
#include "platform/core/ArquivoComum.h"
#include "platform/core/Codificacao.h"
#include "platform/core/Pastas.h"

namespace fs = std::filesystem;

namespace {

bool CabeEm1252(const std::string& t) { return Windows1252ParaUtf8(Utf8ParaWindows1252(t)) == t; }

// An integer written in decimal, whole; anything else counts as missing.
bool Inteiro(const char* texto, int& valor) {
    if (!texto) return false;
    std::string s(texto);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    s = s.substr(i);
    if (s.empty()) return false;
    size_t pos = 0;
    try {
        const long v = std::stol(s, &pos);
        if (pos != s.size() || v < INT32_MIN || v > INT32_MAX) return false;
        valor = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

const char* TextoFilho(const TiXmlElement* pai, const char* nome) {
    const TiXmlElement* e = pai->FirstChildElement(nome);
    if (!e || !e->FirstChild()) return nullptr;
    return e->FirstChild()->Value();
}

// The library is three levels deep (root, entry, field); a little room is left for files
// edited by hand.
constexpr int ProfundidadeMaxima = 8;

bool LetraNome(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool CaractereNome(unsigned char c) {
    return LetraNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
const std::pair<std::string_view, std::string_view> Secoes[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}};

bool Espaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One linear pass over the text before the XML library sees it: the document must be a plain
// tree of elements without attributes, at most ProfundidadeMaxima deep, every element closed
// by its own end tag, with text, comments and CDATA sections between them. A leading XML
// declaration is allowed and skipped: `inicio` is where the tree begins. Anything else
// (attributes, document types, processing instructions, markup inside comments) is refused,
// so the XML library never recurses deeper, nor meets many attributes on one element,
// whatever the file holds.
bool EstruturaAceita(std::string_view x, size_t& inicio) {
    size_t i = 0;
    if (x.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < x.size() && Espaco(x[i])) ++i;
    if (x.substr(i, 2) == "<?") {
        const size_t fim = x.find("?>", i + 2);
        if (fim == std::string_view::npos) return false;
        i = fim + 2;
    }
    inicio = i;
    std::string_view abertos[ProfundidadeMaxima];
    int profundidade = 0;
    while (i < x.size()) {
        if (x[i] != '<') {
            const size_t proximo = x.find('<', i);
            if (proximo == std::string_view::npos) break;
            i = proximo;
            continue;
        }
        // Comments and CDATA sections end at their first terminator; no markup inside them.
        bool secao = false;
        for (const auto& [abre, fecha] : Secoes) {
            if (x.substr(i, abre.size()) != abre) continue;
            const size_t fim = x.find(fecha, i + abre.size());
            if (fim == std::string_view::npos || x.substr(i + 1, fim - i - 1).find('<') != std::string_view::npos)
                return false;
            i = fim + fecha.size();
            secao = true;
            break;
        }
        if (secao) continue;
        const bool fechamento = i + 1 < x.size() && x[i + 1] == '/';
        size_t j = i + (fechamento ? 2 : 1);
        if (j >= x.size() || !LetraNome(static_cast<unsigned char>(x[j]))) return false;
        const size_t inicioNome = j;
        while (j < x.size() && CaractereNome(static_cast<unsigned char>(x[j]))) ++j;
        const std::string_view nome = x.substr(inicioNome, j - inicioNome);
        while (j < x.size() && Espaco(x[j])) ++j;
        if (fechamento) {
            if (j >= x.size() || x[j] != '>' || profundidade == 0 || abertos[profundidade - 1] != nome) return false;
            --profundidade;
        } else if (j + 1 < x.size() && x[j] == '/' && x[j + 1] == '>') {
            ++j;  // an empty element
        } else if (j < x.size() && x[j] == '>') {
            if (profundidade == ProfundidadeMaxima) return false;
            abertos[profundidade++] = nome;
        } else {
            return false;  // an attribute, or a tag cut short
        }
        i = j + 1;
    }
    return profundidade == 0;
}

void AcrescentarTexto(TiXmlElement* pai, const char* nome, const std::string& valor) {
    auto* e = new TiXmlElement(nome);
    if (!valor.empty()) e->LinkEndChild(new TiXmlText(valor.c_str()));
    pai->LinkEndChild(e);
}

}  // namespace

TVariaveisProntas::TVariaveisProntas(const std::string& nomeArquivo)
    : TVariaveisProntas(Caminho{PastaDadosUsuario() + "/" + nomeArquivo}) {}

TVariaveisProntas::TVariaveisProntas(Caminho c) : caminho(std::move(c.caminho)) { Carregar(); }

void TVariaveisProntas::Carregar() {
    itens.clear();
    ilegivel = false;
    naoComum = false;
    std::string bytes;
    // A pipe or a device in place of the file is never opened for reading: it could block
    // the dialog for ever.
    switch (LerArquivoComum(caminho, bytes, SIZE_MAX)) {
    case AberturaArquivo::Aberto:
        break;
    case AberturaArquivo::NaoExiste:
        return;  // no file yet: an empty library
    case AberturaArquivo::NaoEArquivoComum:
        naoComum = true;
        ilegivel = true;
        return;
    default:
        ilegivel = true;
        return;
    }
    // Files of older versions hold Windows-1252 texts without a declaration.
    bytes = Utf8OuWindows1252(bytes);
    size_t inicio = 0;
    if (!EstruturaAceita(bytes, inicio)) {
        ilegivel = true;
        return;
    }
    TiXmlDocument documento;
    {
        // Names and descriptions come back as they were typed: blanks at either end and
        // blanks in a row are kept (the library would condense them otherwise).
        const bool condensar = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(false);
        documento.Parse(bytes.c_str() + inicio, nullptr, TIXML_ENCODING_UTF8);
        TiXmlBase::SetCondenseWhiteSpace(condensar);
    }
    const TiXmlElement* raiz = documento.Error() ? nullptr : documento.FirstChildElement("VARIAVEIS");
    if (!raiz) {
        ilegivel = !bytes.empty() || documento.Error();
        return;
    }
    for (const TiXmlElement* e = raiz->FirstChildElement("Variavel"); e; e = e->NextSiblingElement()) {
        auto v = std::make_unique<TVariavelPronta>();
        if (const char* t = TextoFilho(e, "Nome")) v->Nome = t;
        if (const char* t = TextoFilho(e, "Aplicado")) v->Aplicado = t;
        if (const char* t = TextoFilho(e, "Tipo")) v->Tipo = t;
        if (const char* t = TextoFilho(e, "Descricao")) v->Descricao = t;
        if (const char* t = TextoFilho(e, "Crescimento")) v->Crescimento = t;
        int n = 0;
        if (Inteiro(TextoFilho(e, "IdTipo"), n))
            v->IdTipo = n;
        else
            v->IdTipo = CodigoTipoVariavel(v->Tipo);
        if (Inteiro(TextoFilho(e, "CasasDecimais"), n)) {
            v->PersonalizarAparencia = true;
            v->CasasDecimais = n;
        }
        itens.push_back(std::move(v));
    }
}

bool TVariaveisProntas::Salvar() {
    erro.clear();
    TiXmlDocument documento;
    auto* raiz = new TiXmlElement("VARIAVEIS");
    documento.LinkEndChild(raiz);
    bool cabe = true;
    for (const auto& v : itens) {
        auto* e = new TiXmlElement("Variavel");
        AcrescentarTexto(e, "Nome", v->Nome);
        AcrescentarTexto(e, "Aplicado", v->Aplicado);
        AcrescentarTexto(e, "Tipo", v->Tipo);
        AcrescentarTexto(e, "IdTipo", std::to_string(v->IdTipo));
        AcrescentarTexto(e, "Descricao", v->Descricao);
        AcrescentarTexto(e, "Crescimento", v->Crescimento);
        if (v->PersonalizarAparencia) AcrescentarTexto(e, "CasasDecimais", std::to_string(v->CasasDecimais));
        raiz->LinkEndChild(e);
        for (const std::string* t : {&v->Nome, &v->Aplicado, &v->Tipo, &v->Descricao, &v->Crescimento})
            cabe = cabe && CabeEm1252(*t);
    }
    TiXmlPrinter impressora;
    impressora.SetIndent("    ");
    documento.Accept(&impressora);
    // Windows-1252 without a declaration, as older versions read it, when every text fits;
    // otherwise UTF-8, declared.
    const std::string bytes = cabe ? Utf8ParaWindows1252(impressora.CStr())
                                   : std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n") + impressora.CStr();

    std::error_code ec;
    const fs::path destino(caminho);
    if (fs::exists(destino, ec) && !fs::is_regular_file(destino, ec)) {
        erro = "Não foi possível gravar " + caminho + ": o nome não é de um arquivo comum.";
        return false;
    }
    if (destino.has_parent_path()) fs::create_directories(destino.parent_path(), ec);
    if (ilegivel && fs::exists(destino, ec)) {
        fs::copy_file(destino, caminho + ".bak", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            erro = "Não foi possível guardar a cópia " + caminho + ".bak: " + ec.message();
            return false;
        }
    }
    const std::string temporario = caminho + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    size_t escrito = 0;
    while (ok && escrito < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
        if (n <= 0) ok = false;
        else escrito += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    ok = ok && std::rename(temporario.c_str(), caminho.c_str()) == 0;
    if (!ok) {
        erro = "Não foi possível gravar " + caminho;
        ::unlink(temporario.c_str());
        return false;
    }
    ilegivel = false;
    return true;
}

int TVariaveisProntas::ContarDoTipo(int tipo) const {
    int n = 0;
    for (const auto& v : itens) n += v->IdTipo == tipo;
    return n;
}

int TVariaveisProntas::IndiceDoTipo(int tipo, int ordem) const {
    if (ordem < 0) return -1;
    for (int i = 0; i < Quantidade(); ++i)
        if (itens[i]->IdTipo == tipo && ordem-- == 0) return i;
    return -1;
}

TVariavelPronta* TVariaveisProntas::Item(int indice) {
    if (indice < 0 || indice >= Quantidade()) throw std::out_of_range("Índice de variável inválido");
    return itens[indice].get();
}

TVariavelPronta* TVariaveisProntas::ItemDoTipo(int tipo, int ordem) { return Item(IndiceDoTipo(tipo, ordem)); }

void TVariaveisProntas::Substituir(int indice, const TVariavelPronta* origem) { *Item(indice) = *origem; }

void TVariaveisProntas::SubstituirDoTipo(int tipo, int ordem, const TVariavelPronta* origem) {
    Substituir(IndiceDoTipo(tipo, ordem), origem);
}

void TVariaveisProntas::Excluir(int indice) {
    Item(indice);
    itens.erase(itens.begin() + indice);
}

void TVariaveisProntas::ExcluirDoTipo(int tipo, int ordem) { Excluir(IndiceDoTipo(tipo, ordem)); }

void TVariaveisProntas::Adicionar(TVariavelPronta* item) { itens.emplace_back(item); }
