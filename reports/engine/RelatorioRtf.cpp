/*
 * Merges a report's RTF template with the values handed in and writes the result. Gerar runs the
 * steps in a set order: read the template, add the preamble and colours at the colour table,
 * rewrite the header span and group blocks, and only then locate the "$$" markers. No value is
 * copied into the text: each marker becomes a Lugar whose view points into the value maps.
 * Percorrer walks the template's pieces and those views in turn, for both Texto and Salvar's
 * chunked write.
 */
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
    gerado.Limpar();
    CarregarTemplate();
    InserirMargens();
    InserirTabelaCores();
    InserirCabecalho();
    ExpandirGrupos();
    SubstituirTags();
    std::string escrito;
    try {
        escrito = Salvar(nomeArquivo);
    } catch (...) {
        gerado.Texto();  // put together now: the values stay with the report for another try
        throw;
    }
    // The values go with the document, which is put together from them when asked for.
    gerado.valores = std::move(valores);
    gerado.grupos = std::move(grupos);
    valores.clear();
    grupos.clear();
    return escrito;
}

template <class Destino>
void KVRelatorioRtf::Gerado::Percorrer(Destino&& destino) const {
    // Needs lugares sorted by inicio and not overlapping, as SubstituirTags leaves them: "ab$$xcd"
    // with Lugar{2, 3, "V"} gives "ab", "V", "cd".
    size_t de = 0;
    for (const Lugar& lugar : lugares) {
        destino(std::string_view(mesclado).substr(de, lugar.inicio - de));
        destino(lugar.valor);
        de = lugar.inicio + lugar.tamanho;
    }
    destino(std::string_view(mesclado).substr(de));
}

const std::string& KVRelatorioRtf::Gerado::Texto() const {
    if (!montado) {
        // The first pass only sums the sizes, so the text is allocated once.
        size_t tamanho = 0;
        Percorrer([&](std::string_view pedaco) { tamanho += pedaco.size(); });
        texto.reserve(tamanho);
        Percorrer([&](std::string_view pedaco) { texto += pedaco; });
        montado = true;
    }
    return texto;
}

void KVRelatorioRtf::CarregarTemplate() {
    const std::string caminho = pastaTemplates.empty() ? nomeTemplate : pastaTemplates + "/" + nomeTemplate;
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream conteudo;
    if (arquivo) conteudo << arquivo.rdbuf();
    if (!arquivo || conteudo.str().empty())
        throw ErroRelatorio("O modelo de relatório \"" + caminho + "\" não foi encontrado ou não pôde ser lido.");
    gerado.mesclado = ParaQuebrasLf(conteudo.str());
}

// Only stored here; InserirTabelaCores puts it into the text, so this must run first.
void KVRelatorioRtf::InserirMargens() { preambulo = "\\margl1800\\margr1200\n"; }

void KVRelatorioRtf::InserirTabelaCores() {
    const size_t inicio = gerado.mesclado.find("{\\colortbl ;");
    const size_t fim = inicio == std::string::npos ? std::string::npos : gerado.mesclado.find('}', inicio);
    if (fim == std::string::npos)
        throw ErroRelatorio("O modelo de relatório \"" + nomeTemplate + "\" não tem a tabela de cores \"{\\colortbl ;\".");
    std::string entradas;
    for (const auto& c : cores)
        entradas += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
                    std::to_string(c.blue) + ";";
    // The entries go before the closing brace first, since inserting the preamble at inicio first
    // would shift fim; colour {255, 0, 0} adds "\red255\green0\blue0;".
    gerado.mesclado.insert(fim, entradas);
    gerado.mesclado.insert(inicio, preambulo);
}

void KVRelatorioRtf::InserirCabecalho() {
    static const std::string marcador = "$$header";
    // The first marker, through the next "\par" and one character after it, becomes "{\header";
    // the second marker's span becomes "}". A missing piece, or a first "\par" beyond the second
    // marker, leaves the text unchanged. The later span is replaced first so a1 and p1 stay valid.
    const size_t a1 = gerado.mesclado.find(marcador);
    if (a1 == std::string::npos) return;
    const size_t p1 = gerado.mesclado.find("\\par", a1 + 1);
    const size_t a2 = gerado.mesclado.find(marcador, a1 + 1);
    if (p1 == std::string::npos || a2 == std::string::npos || p1 > a2) return;
    const size_t p2 = gerado.mesclado.find("\\par", a2 + 1);
    if (p2 == std::string::npos) return;
    gerado.mesclado.replace(a2, std::min(p2 - a2 + 5, gerado.mesclado.size() - a2), "}");
    gerado.mesclado.replace(a1, p1 - a1 + 5, "{\\header");
}

void KVRelatorioRtf::ExpandirGrupos() {
    // Only the first "##" pair of each group tag is expanded: the block between them is repeated
    // once per value. Three values turn "row $$x\par" into three rows whose "$$x" markers
    // SubstituirTags fills in order; no values delete the block.
    for (const auto& tag : tags) {
        if (tag.tipo != TagGrupo) continue;
        const std::string marcador = std::string("##") + tag.nome;
        const size_t inicio = gerado.mesclado.find(marcador);
        if (inicio == std::string::npos) continue;
        const size_t fim = gerado.mesclado.find(marcador, inicio + 1);
        if (fim == std::string::npos) continue;
        const std::string bloco = gerado.mesclado.substr(inicio + marcador.size(), fim - inicio - marcador.size());
        const size_t n = grupos[tag.nome].size();
        std::string texto;
        texto.reserve(n * bloco.size());
        for (size_t i = 0; i < n; ++i) texto += bloco;
        gerado.mesclado.replace(inicio, fim + marcador.size() - inicio, texto);
    }
}

void KVRelatorioRtf::SubstituirTags() {
    // Every marker is looked for in the merged template alone, where the same search in the
    // document would find it: a place taken by an earlier tag is passed over, and what a value
    // holds is never searched. Nothing is copied: the document is the template's pieces and
    // the values in turn (Gerado::Percorrer).
    std::map<size_t, Lugar> achados;
    // A span is free when no recorded place starts inside it and the place before it ends by pos;
    // places are keyed by start, so only the two neighbours matter.
    auto livre = [&](size_t pos, size_t tamanho) {
        const auto depois = achados.lower_bound(pos);
        if (depois != achados.end() && depois->first < pos + tamanho) return false;
        return depois == achados.begin() || std::prev(depois)->first + std::prev(depois)->second.tamanho <= pos;
    };
    auto achar = [&](const std::string& marcador, size_t de) {
        size_t pos = gerado.mesclado.find(marcador, de);
        while (pos != std::string::npos && !livre(pos, marcador.size())) pos = gerado.mesclado.find(marcador, pos + 1);
        return pos;
    };
    for (const auto& tag : tags) {
        const std::string marcador = std::string("$$") + tag.nome;
        size_t pos = achar(marcador, 0);
        if (pos == std::string::npos) continue;
        // A value counts up to its first NUL.
        if (tag.grupo < 1 || tag.tipo == TagGrupo) {
            achados.emplace(pos, Lugar{pos, marcador.size(), valores[tag.nome].c_str()});
            continue;
        }
        const auto& lista = grupos[tag.nome];
        // Each value takes the next free marker; markers left over stay in the text. With tags
        // "ab" before "abc", "$$abc" is claimed by "ab", and "abc" looks further on.
        for (size_t i = 0; i < lista.size(); ++i) {
            if (pos == std::string::npos)
                throw ErroRelatorio("O modelo de relatório \"" + nomeTemplate + "\" tem menos marcadores \"$$" +
                                    tag.nome + "\" que valores (" + std::to_string(lista.size()) + ").");
            achados.emplace(pos, Lugar{pos, marcador.size(), lista[i].c_str()});
            pos = achar(marcador, pos + marcador.size());
        }
    }
    // Map order leaves lugares sorted by start.
    gerado.lugares.reserve(achados.size());
    for (const auto& [pos, lugar] : achados) gerado.lugares.push_back(lugar);
}

std::string NomeArquivoRtf(const std::string& nome) {
    // Only the part after the last slash or backslash counts: "a.rtf/x" gets ".rtf", "Notas.RTF"
    // stays, and "a.rtf.bak" gets ".rtf".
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
    // Straight from the template's pieces and the values, a megabyte at a time, the line ends
    // made CR LF on the way.
    auto escrever = [this](int fd) {
        constexpr size_t kBloco = size_t{1} << 20;
        std::string bloco;
        // Headroom, because the CR LF conversion lengthens a slice and a block is flushed only
        // once it reaches kBloco.
        bloco.reserve(kBloco + kBloco / 4);
        char anterior = '\0';
        bool ok = true;
        gerado.Percorrer([&](std::string_view pedaco) {
            // Once a write fails, ok skips every later slice. Empty pieces never enter the loop,
            // so anterior keeps the last real character and AcrescentarQuebrasCrLf always gets the
            // character just before each slice.
            for (size_t de = 0; ok && de < pedaco.size(); de += kBloco) {
                const std::string_view parte = pedaco.substr(de, kBloco);
                AcrescentarQuebrasCrLf(parte, anterior, bloco);
                anterior = parte.back();
                if (bloco.size() >= kBloco) {
                    ok = EscreverTudo(fd, bloco);
                    bloco.clear();
                }
            }
        });
        return ok && EscreverTudo(fd, bloco);
    };
    if (!GravarArquivoSeguro(caminho, escrever, &motivo))
        throw ErroRelatorio(MensagemFalhaGravacao("o relatório", caminho, motivo));
    return caminho;
}
