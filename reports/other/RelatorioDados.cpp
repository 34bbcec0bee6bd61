#include "reports/other/RelatorioDados.h"

#include <algorithm>
#include <string_view>

#include "model/Modelo.h"
#include "reports/engine/TextoRtf.h"

namespace {

constexpr int kVariaveisPorGrupo = 6;

// Advances of the printable ASCII characters, blank to tilde, in the tables' font (DejaVu Sans
// Condensed) in 2048ths of its size; any other character counts as a lower-case letter.
constexpr short kAvancos[95] = {
    585,  738,  847,  1544, 1172, 1751, 1437, 506,  719,  719,  921,  1544, 585,  665,  585,  621,
    1172, 1172, 1172, 1172, 1172, 1172, 1172, 1172, 1172, 1172, 621,  621,  1544, 1544, 1544, 978,
    1843, 1260, 1264, 1287, 1419, 1164, 1060, 1428, 1386, 543,  543,  1208, 1026, 1590, 1378, 1450,
    1111, 1450, 1280, 1170, 1125, 1349, 1260, 1822, 1262, 1125, 1262, 719,  621,  719,  1544, 921,
    921,  1129, 1170, 1013, 1170, 1134, 648,  1170, 1168, 512,  512,  1067, 512,  1795, 1168, 1127,
    1170, 1170, 757,  960,  722,  1168, 1090, 1507, 1090, 1090, 967,  1172, 621,  1172, 1544};
constexpr int kAvancoOutro = 1170;
constexpr int kTamanhoFonte = 200;  // \fs20: 10 points, in twips

// The width of a UTF-8 text in the tables' font, in twips.
int LarguraTexto(std::string_view texto) {
    long long soma = 0;
    for (const char ch : texto) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) soma += kAvancos[c - 32];
        else if (c >= 0xC0) soma += kAvancoOutro;  // the first byte of a character beyond ASCII
    }
    return static_cast<int>((soma * kTamanhoFonte + 2047) / 2048);
}

// The lines a text takes in a cell whose text is `largura` twips wide, broken at blanks as a
// word processor breaks it; a word wider than the cell is broken where it reaches the edge.
int LinhasTexto(std::string_view texto, int largura) {
    static const int espaco = LarguraTexto(" ");
    if (largura <= 0) return 1;
    int linhas = 1, ocupado = 0;
    for (size_t p = 0; p < texto.size();) {
        size_t q = texto.find(' ', p);
        if (q == std::string_view::npos) q = texto.size();
        int w = LarguraTexto(texto.substr(p, q - p));
        if (w > 0) {
            if (ocupado > 0 && ocupado + espaco + w <= largura) {
                ocupado += espaco + w;
            } else {
                if (ocupado > 0) ++linhas;
                for (; w > largura; w -= largura) ++linhas;
                ocupado = w;
            }
        }
        p = q + 1;
    }
    return linhas;
}

int LarguraPalavraMaisLonga(std::string_view texto) {
    int maior = 0;
    for (size_t p = 0; p <= texto.size();) {
        size_t q = texto.find(' ', p);
        if (q == std::string_view::npos) q = texto.size();
        maior = std::max(maior, LarguraTexto(texto.substr(p, q - p)));
        p = q + 1;
    }
    return maior;
}

// The tables run from 70 twips left of the text's margin to kBordaDireita, so that they stand
// as far from the paper's right edge as from its left one (the report's margins are 1800 and
// 1200 twips on an A4 sheet 11906 wide).
constexpr int kBordaDireita = 11906 - 1800 - (1800 - 70);
constexpr int kLarguraTabela = kBordaDireita + 70;
// A cell's padding, both sides, and a little room for what the estimate misses.
constexpr int kFolgaCelula = 140 + 40;
constexpr int kEnderecoMinimo = 1200;
// The widest word the address column widens for: about twenty letters.
constexpr int kEnderecoPalavraMaxima = 2400;
constexpr int kFonteMaximo = 1500;
// A variable's title wider than this wraps at its blanks, never inside a word.
constexpr int kTituloMaximo = 1600;

// Heights in twips: a row of one line of the template's table font (the line at 276, the
// spacing before and after and the border), each further line of a cell, and the page's room
// for rows (the first page also holds the title and the note above the tables).
constexpr int kAlturaLinha = 366;
constexpr int kAlturaLinhaMais = 276;
constexpr int kAlturaPagina = 38 * kAlturaLinha;
constexpr int kAlturaPrimeiraPagina = 34 * kAlturaLinha;

int AlturaLinhas(int linhas) { return kAlturaLinha + kAlturaLinhaMais * (std::max(linhas, 1) - 1); }

std::string SemFechamento(const std::string& tabela) {
    return tabela.ends_with("\\pard") ? tabela.substr(0, tabela.size() - 5) : tabela;
}

// Places the page breaks of the data tables, carrying the room left on the page from one
// group to the next.
struct PaginacaoDados {
    int livre = kAlturaPrimeiraPagina;

    // The group's data table, `linhas` rows of `colunas` cells that `escreverLinha(j, saida)`
    // appends one at a time straight into the text, with the title row again at the top of
    // every page it runs onto; `titulos`, the group's titles table, gets a page break before it
    // when too little of the page is left. `alturas` are the rows' heights in twips.
    template <class EscreverLinha>
    std::string Paginar(int linhas, int colunas, const EscreverLinha& escreverLinha, std::string& titulos,
                        int alturaTitulos, bool primeiroGrupo, const std::vector<int>& alturas);
};

template <class EscreverLinha>
std::string PaginacaoDados::Paginar(int linhas, int colunas, const EscreverLinha& escreverLinha, std::string& titulos,
                                    int alturaTitulos, bool primeiroGrupo, const std::vector<int>& alturas) {
    // A paragraph that itself begins the page: a break after it is lost where a table follows.
    static const std::string quebra = "\\pard\\plain\\fs2\\pagebb\\par\n";
    const std::string linhaTitulos = SemFechamento(titulos);
    if (!primeiroGrupo) livre -= kAlturaLinha;       // the empty paragraph after the previous group
    if (livre < alturaTitulos + 3 * kAlturaLinha) {  // the titles and a few rows, or a new page
        titulos = quebra + titulos;
        livre = kAlturaPagina;
    }
    livre -= alturaTitulos;
    // Written once into room taken at the start: a row's control words, its cells' texts and
    // now and then a page break with the titles.
    std::string saida;
    saida.reserve(static_cast<size_t>(linhas) * (340 + static_cast<size_t>(colunas) * 150) +
                  linhaTitulos.size() * static_cast<size_t>(1 + linhas / 30));
    for (int j = 0; j < linhas; ++j) {
        const int altura = static_cast<size_t>(j) < alturas.size() ? alturas[static_cast<size_t>(j)] : kAlturaLinha;
        if (altura > livre) {
            saida += quebra;
            saida += linhaTitulos;
            livre = kAlturaPagina - alturaTitulos;
        }
        escreverLinha(j, saida);
        livre -= altura;
    }
    saida += "\\pard";
    return saida;
}

}  // namespace

// The variables of one group of columns and the right edges of its columns: number,
// address, source, then one a variable.
struct KVRelatorioDados::GrupoColunas {
    std::vector<int> variaveis;
    std::vector<int> bordas;
};

KVRelatorioDados::KVRelatorioDados() : KVRelatorioRtf(TemplateDados, TagsRelatorioDados()) {}

std::vector<int> KVRelatorioDados::VariaveisMostradas(const TModelo* modelo, bool todas) {
    std::vector<int> indices;
    if (todas) {
        for (int i = 0; i < modelo->NumVariaveis(); ++i) indices.push_back(i);
    } else {
        const int n = modelo->NumVariaveisHabilitadas();
        for (int p = 0; p < n; ++p) indices.push_back(modelo->IndiceVariavel(p));
    }
    return indices;
}

std::vector<int> KVRelatorioDados::DadosMostrados(const TModelo* modelo, bool todos) {
    std::vector<int> indices;
    // The considered rows in one pass (the same rows as IndiceDado of 0, 1, 2..., which
    // would scan the sample again for each row).
    indices.reserve(static_cast<size_t>(modelo->NumDados()));
    for (int d = 0; d < modelo->NumDados(); ++d)
        if (todos || modelo->dados[static_cast<size_t>(d)].considerado) indices.push_back(d);
    return indices;
}

void KVRelatorioDados::Preencher(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao,
                                 const std::string& imagemCabecalhoRtf) {
    DefinirNomeRelatorio(EscaparRtf(configuracao.tituloDados));
    DefinirImagemCabecalho(configuracao.figura ? imagemCabecalhoRtf : std::string());
    const std::vector<int> variaveis = VariaveisMostradas(modelo, configuracao.mostrarVariaveis);
    const std::vector<int> dados = DadosMostrados(modelo, configuracao.mostrarDados);
    // Every value as printed, one column a shown variable: the columns are as wide as their
    // widest value, so that no figure wraps inside its cell.
    std::vector<std::vector<std::string>> valores(variaveis.size(), std::vector<std::string>(dados.size()));
    std::vector<int> larguras(variaveis.size(), 0);
    for (size_t i = 0; i < variaveis.size(); ++i) {
        const size_t v = static_cast<size_t>(variaveis[i]);
        for (size_t j = 0; j < dados.size(); ++j) {
            const Dado& dado = modelo->dados[static_cast<size_t>(dados[j])];
            valores[i][j] = RealParaStdStringRtf(v < dado.valores.size() ? dado.valores[v] : 0.0, 2, 2);
            larguras[i] = std::max(larguras[i], LarguraTexto(valores[i][j]));
        }
        const std::string& nome = modelo->variaveis[v].nome;
        const int titulo = std::max(std::min(LarguraTexto(nome), kTituloMaximo), LarguraPalavraMaisLonga(nome));
        larguras[i] = std::max(larguras[i], titulo) + kFolgaCelula;
    }
    int numero = LarguraTexto("No"), fonte = LarguraTexto("Fonte");
    for (size_t j = 0; j < dados.size(); ++j) {
        const int d = dados[j];
        const Dado& dado = modelo->dados[static_cast<size_t>(d)];
        const int p = configuracao.renumerar ? static_cast<int>(j) : d;
        numero = std::max(numero, LarguraTexto((dado.considerado ? "" : "*") + std::to_string(p + 1)));
        fonte = std::max(fonte, LarguraTexto(dado.observacao));
    }
    numero += kFolgaCelula;
    fonte = std::min(fonte + kFolgaCelula, kFonteMaximo);
    // The address wraps at its blanks: its column holds its longest word whole, unless that
    // word is wider than any column could hold it (a word processor then breaks it anyway).
    int enderecoMinimo = kEnderecoMinimo;
    for (const int d : dados)
        enderecoMinimo = std::max(
            enderecoMinimo,
            std::min(LarguraPalavraMaisLonga(modelo->dados[static_cast<size_t>(d)].endereco) + kFolgaCelula,
                     kEnderecoPalavraMaxima));
    // At most six variables a group, fewer where six would squeeze the address.
    std::vector<GrupoColunas> colunas;
    int ocupado = 0;
    for (size_t i = 0; i < variaveis.size(); ++i) {
        const bool cabe = numero + fonte + enderecoMinimo + ocupado + larguras[i] <= kLarguraTabela;
        if (colunas.empty() || colunas.back().variaveis.size() >= kVariaveisPorGrupo ||
            (!colunas.back().variaveis.empty() && !cabe)) {
            colunas.emplace_back();
            ocupado = 0;
        }
        colunas.back().variaveis.push_back(static_cast<int>(i));
        ocupado += larguras[i];
    }
    for (GrupoColunas& g : colunas) {
        int variaveisGrupo = 0;
        for (int i : g.variaveis) variaveisGrupo += larguras[static_cast<size_t>(i)];
        const int endereco = std::max(enderecoMinimo, kLarguraTabela - numero - fonte - variaveisGrupo);
        g.bordas = {-70 + numero, -70 + numero + endereco, -70 + numero + endereco + fonte};
        for (int i : g.variaveis) g.bordas.push_back(g.bordas.back() + larguras[static_cast<size_t>(i)]);
    }
    TabelasTitulos(modelo, variaveis, colunas);
    TabelasDados(modelo, configuracao, dados, colunas, valores);
}

namespace {

void DefinirColunas(KVTabelaRtf& tabela, const std::vector<int>& bordas) {
    for (size_t c = 0; c < bordas.size(); ++c) tabela.DefinirPosicaoColuna(static_cast<int>(c), bordas[c]);
}

int LarguraColuna(const std::vector<int>& bordas, size_t coluna) {
    return bordas[coluna] - (coluna == 0 ? -70 : bordas[coluna - 1]);
}

}  // namespace

void KVRelatorioDados::TabelasTitulos(const TModelo* modelo, const std::vector<int>& variaveis,
                                      const std::vector<GrupoColunas>& colunas) {
    grupos["rd_grupo_dados"] = std::vector<std::string>(colunas.size());
    auto& lista = grupos["rd_tabela_titulos"];
    alturasTitulos.clear();
    for (const GrupoColunas& g : colunas) {
        const int m = static_cast<int>(g.variaveis.size());
        KVTabelaRtf& tabela = tabelasTitulos.emplace_back();
        tabela.Redimensionar(m + 3, 1);
        tabela.DefinirTexto(0, 0, "No");
        tabela.DefinirTexto(1, 0, EscaparRtf("Endereço"));
        tabela.DefinirTexto(2, 0, "Fonte");
        int linhas = 1;
        for (int i = 0; i < m; ++i) {
            const std::string& nome =
                modelo->variaveis[static_cast<size_t>(variaveis[static_cast<size_t>(g.variaveis[static_cast<size_t>(i)])])].nome;
            tabela.DefinirTexto(3 + i, 0, EscaparRtf(nome));
            linhas = std::max(linhas, LinhasTexto(nome, LarguraColuna(g.bordas, static_cast<size_t>(3 + i)) - kFolgaCelula));
        }
        DefinirColunas(tabela, g.bordas);
        alturasTitulos.push_back(AlturaLinhas(linhas));
        lista.push_back(tabela.GerarRtf());
    }
}

void KVRelatorioDados::TabelasDados(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao,
                                    const std::vector<int>& dados, const std::vector<GrupoColunas>& colunas,
                                    std::vector<std::vector<std::string>>& valores) {
    const int r = static_cast<int>(dados.size());
    auto& lista = grupos["rd_tabela_dados"];
    // Addresses and remarks are escaped once for every group.
    std::vector<std::string> enderecos(static_cast<size_t>(r)), fontes(static_cast<size_t>(r));
    for (int j = 0; j < r; ++j) {
        const Dado& dado = modelo->dados[static_cast<size_t>(dados[static_cast<size_t>(j)])];
        enderecos[static_cast<size_t>(j)] = EscaparRtf(dado.endereco);
        fontes[static_cast<size_t>(j)] = EscaparRtf(dado.observacao);
    }
    // Word processors do not all repeat a title row on the pages a table runs onto: the data
    // tables carry their group's title row again wherever a page begins.
    PaginacaoDados paginas;
    std::vector<int> alturas(static_cast<size_t>(r));
    for (size_t k = 0; k < colunas.size(); ++k) {
        const GrupoColunas& g = colunas[k];
        const int m = static_cast<int>(g.variaveis.size());
        // Heights from the texts as printed, not as escaped: "\'e3" is one letter.
        const int larguraEndereco = LarguraColuna(g.bordas, 1) - kFolgaCelula;
        const int larguraFonte = LarguraColuna(g.bordas, 2) - kFolgaCelula;
        for (int j = 0; j < r; ++j) {
            const Dado& dado = modelo->dados[static_cast<size_t>(dados[static_cast<size_t>(j)])];
            alturas[static_cast<size_t>(j)] = AlturaLinhas(
                std::max(LinhasTexto(dado.endereco, larguraEndereco), LinhasTexto(dado.observacao, larguraFonte)));
        }
        // One row, filled again for each row of the sample as it is written: the group's table
        // is never held whole.
        KVTabelaRtf linha;
        linha.Redimensionar(m + 3, 1);
        linha.BordasHorizontais(true);
        DefinirColunas(linha, g.bordas);
        linha.DefinirAlinhamento(0, 0, KVTabelaRtf::alDireita);
        for (int i = 0; i < m; ++i) linha.DefinirAlinhamento(3 + i, 0, KVTabelaRtf::alDireita);
        auto escreverLinha = [&](int j, std::string& saida) {
            const int d = dados[static_cast<size_t>(j)];
            const Dado& dado = modelo->dados[static_cast<size_t>(d)];
            const int p = configuracao.renumerar ? j : d;
            linha.DefinirTexto(0, 0, (dado.considerado ? "" : "*") + std::to_string(p + 1));
            linha.DefinirTexto(1, 0, enderecos[static_cast<size_t>(j)]);
            linha.DefinirTexto(2, 0, fontes[static_cast<size_t>(j)]);
            for (int i = 0; i < m; ++i)
                linha.DefinirTexto(3 + i, 0, valores[static_cast<size_t>(g.variaveis[static_cast<size_t>(i)])][static_cast<size_t>(j)]);
            linha.GerarLinhaRtf(0, saida);
        };
        std::string& titulos = grupos["rd_tabela_titulos"][k];
        lista.push_back(paginas.Paginar(r, m + 3, escreverLinha, titulos, alturasTitulos[k], k == 0, alturas));
        // Each variable is in one group only.
        for (int i : g.variaveis) std::vector<std::string>().swap(valores[static_cast<size_t>(i)]);
    }
}
