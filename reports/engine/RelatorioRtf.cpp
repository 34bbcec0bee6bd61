#include "reports/engine/RelatorioRtf.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "model/GravacaoAtomica.h"
#include "platform/core/Pastas.h"
#include "reports/engine/GravacaoArquivo.h"
#include "reports/engine/TextoRtf.h"

KVRelatorioRtf::KVRelatorioRtf(std::string nome, std::vector<rtf_tags> t)
    : pastaTemplates(PastaExecutavel()), nomeTemplate(std::move(nome)), tags(std::move(t)) {}

std::string KVRelatorioRtf::Gerar(const std::string& nomeArquivo) {
    documento.clear();
    CarregarTemplate();
    InserirMargens();
    InserirTabelaCores();
    InserirCabecalho();
    ExpandirGrupos();
    SubstituirTags();
    std::string escrito = Salvar(nomeArquivo);
    valores.clear();
    grupos.clear();
    return escrito;
}

void KVRelatorioRtf::CarregarTemplate() {
    const std::string caminho = pastaTemplates.empty() ? nomeTemplate : pastaTemplates + "/" + nomeTemplate;
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    if (arquivo) conteudo << arquivo.rdbuf();
    if (!arquivo || conteudo.str().empty())
        throw ErroRelatorio("O modelo de relatório \"" + caminho + "\" não foi encontrado ou não pôde ser lido.");
    documento = ParaQuebrasLf(conteudo.str());
}

void KVRelatorioRtf::InserirMargens() { preambulo = "\\margl1800\\margr1200\n"; }

void KVRelatorioRtf::InserirTabelaCores() {
    const size_t inicio = documento.find("{\\colortbl ;");
    const size_t fim = inicio == std::string::npos ? std::string::npos : documento.find('}', inicio);
    if (fim == std::string::npos)
        throw ErroRelatorio("O modelo de relatório \"" + nomeTemplate + "\" não tem a tabela de cores \"{\\colortbl ;\".");
    std::string entradas;
    for (const auto& c : cores)
        entradas += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
                    std::to_string(c.blue) + ";";
    documento.insert(fim, entradas);
    documento.insert(inicio, preambulo);
}

void KVRelatorioRtf::InserirCabecalho() {
    static const std::string marcador = "$$header";
    const size_t a1 = documento.find(marcador);
    if (a1 == std::string::npos) return;
    const size_t p1 = documento.find("\\par", a1 + 1);
    const size_t a2 = documento.find(marcador, a1 + 1);
    if (p1 == std::string::npos || a2 == std::string::npos || p1 > a2) return;
    const size_t p2 = documento.find("\\par", a2 + 1);
    if (p2 == std::string::npos) return;
    documento.replace(a2, std::min(p2 - a2 + 5, documento.size() - a2), "}");
    documento.replace(a1, p1 - a1 + 5, "{\\header");
}

void KVRelatorioRtf::ExpandirGrupos() {
    for (const auto& tag : tags) {
        if (tag.tipo != TagGrupo) continue;
        const std::string marcador = std::string("##") + tag.nome;
        const size_t inicio = documento.find(marcador);
        if (inicio == std::string::npos) continue;
        const size_t fim = documento.find(marcador, inicio + 1);
        if (fim == std::string::npos) continue;
        const std::string bloco = documento.substr(inicio + marcador.size(), fim - inicio - marcador.size());
        const size_t n = grupos[tag.nome].size();
        std::string texto;
        texto.reserve(n * bloco.size());
        for (size_t i = 0; i < n; ++i) texto += bloco;
        documento.replace(inicio, fim + marcador.size() - inicio, texto);
    }
}

void KVRelatorioRtf::SubstituirTags() {
    // Every marker is looked for in the template alone, where the same search in the merged
    // text would find it: a place taken by an earlier tag is passed over, and what a value
    // holds is never searched. The document is then written once, piece by piece.
    const std::string& modelo = documento;
    std::map<size_t, std::pair<size_t, std::string_view>> lugares;  // start: the marker's size, its value
    auto livre = [&](size_t pos, size_t tamanho) {
        const auto depois = lugares.lower_bound(pos);
        if (depois != lugares.end() && depois->first < pos + tamanho) return false;
        return depois == lugares.begin() || std::prev(depois)->first + std::prev(depois)->second.first <= pos;
    };
    auto achar = [&](const std::string& marcador, size_t de) {
        size_t pos = modelo.find(marcador, de);
        while (pos != std::string::npos && !livre(pos, marcador.size())) pos = modelo.find(marcador, pos + 1);
        return pos;
    };
    for (const auto& tag : tags) {
        const std::string marcador = std::string("$$") + tag.nome;
        size_t pos = achar(marcador, 0);
        if (pos == std::string::npos) continue;
        if (tag.grupo < 1 || tag.tipo == TagGrupo) {
            lugares.emplace(pos, std::pair(marcador.size(), std::string_view(valores[tag.nome].c_str())));
            continue;
        }
        const auto& lista = grupos[tag.nome];
        for (size_t i = 0; i < lista.size(); ++i) {
            if (pos == std::string::npos)
                throw ErroRelatorio("O modelo de relatório \"" + nomeTemplate + "\" tem menos marcadores \"$$" +
                                    tag.nome + "\" que valores (" + std::to_string(lista.size()) + ").");
            // up to the value's first NUL
            lugares.emplace(pos, std::pair(marcador.size(), std::string_view(lista[i].c_str())));
            pos = achar(marcador, pos + marcador.size());
        }
    }
    size_t tamanho = modelo.size();
    for (const auto& [pos, lugar] : lugares) tamanho += lugar.second.size() - lugar.first;
    std::string saida;
    saida.reserve(tamanho);
    size_t de = 0;
    for (const auto& [pos, lugar] : lugares) {
        saida.append(modelo, de, pos - de);
        saida += lugar.second;
        de = pos + lugar.first;
    }
    saida.append(modelo, de);
    documento = std::move(saida);
}

std::string NomeArquivoRtf(const std::string& nome) {
    const size_t barra = nome.find_last_of("/\\");
    const std::string arquivo = barra == std::string::npos ? nome : nome.substr(barra + 1);
    const size_t ponto = arquivo.rfind('.');
    std::string extensao = ponto == std::string::npos ? std::string() : arquivo.substr(ponto + 1);
    std::transform(extensao.begin(), extensao.end(), extensao.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (ponto != std::string::npos && extensao == "rtf") ? nome : nome + ".rtf";
}

std::string KVRelatorioRtf::Salvar(const std::string& nome) {
    const std::string caminho = NomeArquivoRtf(nome);
    std::string motivo;
    // CR LF line ends put in a piece at a time on the way to the file.
    auto escrever = [this](int fd) {
        constexpr size_t kPedaco = size_t{1} << 20;
        std::string pedaco;
        pedaco.reserve(kPedaco + kPedaco / 8);
        for (size_t de = 0; de < documento.size(); de += kPedaco) {
            pedaco.clear();
            AcrescentarQuebrasCrLf(std::string_view(documento).substr(de, kPedaco), de == 0 ? '\0' : documento[de - 1],
                                   pedaco);
            if (!EscreverTudo(fd, pedaco)) return false;
        }
        return true;
    };
    if (!GravarArquivoSeguro(caminho, escrever, &motivo))
        throw ErroRelatorio(MensagemFalhaGravacao("o relatório", caminho, motivo));
    return caminho;
}
