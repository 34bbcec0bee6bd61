#include "editing/VariaveisProntas.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "model/Variavel.h"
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
    std::error_code ec;
    if (!fs::exists(caminho, ec)) return;  // no file yet: an empty library
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!fs::is_regular_file(caminho, ec) || !arquivo) {
        ilegivel = true;
        return;
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        ilegivel = true;
        return;
    }
    // Files of older versions hold Windows-1252 texts without a declaration.
    bytes = Utf8OuWindows1252(bytes);
    TiXmlDocument documento;
    documento.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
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
