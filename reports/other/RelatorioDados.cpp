#include "reports/other/RelatorioDados.h"

#include <algorithm>

#include "model/Modelo.h"
#include "reports/engine/TextoRtf.h"

namespace {

constexpr int kVariaveisPorGrupo = 6;

void DefinirColunas(KVTabelaRtf& tabela, int variaveis) {
    tabela.DefinirPosicaoColuna(0, 460);
    tabela.DefinirPosicaoColuna(1, 2500);
    tabela.DefinirPosicaoColuna(2, 3500);
    for (int i = 0; i < variaveis; ++i) tabela.DefinirPosicaoColuna(3 + i, 4540 + 1040 * i);
}

// Lines of a page of the data report: a row of one line in the template's table font, on
// an A4 page with the template's margins (the first page also holds the title and the
// note above the tables).
constexpr int kLinhasPorPagina = 37;
constexpr int kLinhasPrimeiraPagina = 33;
// Characters of an address or a source text that fit one line of their columns.
constexpr size_t kCaracteresEndereco = 22;
constexpr size_t kCaracteresFonte = 10;

std::string SemFechamento(const std::string& tabela) {
    return tabela.ends_with("\\pard") ? tabela.substr(0, tabela.size() - 5) : tabela;
}

// Places the page breaks of the data tables, carrying the lines left on the page from one
// group to the next.
struct PaginacaoDados {
    int livres = kLinhasPrimeiraPagina;

    // The group's data table with its title row again at the top of every page it runs
    // onto; `titulos`, the group's titles table, gets a page break before it when too
    // little of the page is left.
    std::string Paginar(const std::string& tabela, std::string& titulos, bool primeiroGrupo,
                        const std::vector<std::string>& enderecos, const std::vector<std::string>& fontes);
};

std::string PaginacaoDados::Paginar(const std::string& tabela, std::string& titulos, bool primeiroGrupo,
                                    const std::vector<std::string>& enderecos, const std::vector<std::string>& fontes) {
    // A paragraph that itself begins the page: a break after it is lost where a table follows.
    static const std::string quebra = "\\pard\\plain\\fs2\\pagebb\\par\n";
    const std::string linhaTitulos = SemFechamento(titulos);
    if (!primeiroGrupo) livres -= 1;  // the empty paragraph after the previous group
    if (livres < 4) {                 // the titles and a few rows, or a new page
        titulos = quebra + titulos;
        livres = kLinhasPorPagina;
    }
    livres -= 1;
    std::string saida;
    size_t inicio = 0;
    for (size_t j = 0;; ++j) {
        const size_t fim = tabela.find("\\row", inicio);
        if (fim == std::string::npos) break;
        int linhas = 1;
        if (j < enderecos.size())
            linhas = std::max<int>(linhas, static_cast<int>((enderecos[j].size() + kCaracteresEndereco - 1) / kCaracteresEndereco));
        if (j < fontes.size())
            linhas = std::max<int>(linhas, static_cast<int>((fontes[j].size() + kCaracteresFonte - 1) / kCaracteresFonte));
        if (linhas > livres) {
            saida += quebra + linhaTitulos;
            livres = kLinhasPorPagina - 1;
        }
        saida += tabela.substr(inicio, fim + 4 - inicio);
        livres -= linhas;
        inicio = fim + 4;
    }
    return saida + tabela.substr(inicio);
}

}  // namespace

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
    TabelasTitulos(modelo, configuracao);
    TabelasDados(modelo, configuracao);
}

void KVRelatorioDados::TabelasTitulos(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao) {
    const std::vector<int> variaveis = VariaveisMostradas(modelo, configuracao.mostrarVariaveis);
    const int n = static_cast<int>(variaveis.size());
    const int g = (n + kVariaveisPorGrupo - 1) / kVariaveisPorGrupo;
    grupos["rd_grupo_dados"] = std::vector<std::string>(static_cast<size_t>(g));
    auto& lista = grupos["rd_tabela_titulos"];
    for (int k = 0; k < g; ++k) {
        const int m = std::min(kVariaveisPorGrupo, n - kVariaveisPorGrupo * k);
        KVTabelaRtf& tabela = tabelasTitulos.emplace_back();
        tabela.Redimensionar(m + 3, 1);
        tabela.DefinirTexto(0, 0, "No");
        tabela.DefinirTexto(1, 0, EscaparRtf("Endereço"));
        tabela.DefinirTexto(2, 0, "Fonte");
        for (int i = 0; i < m; ++i) {
            const int v = variaveis[static_cast<size_t>(kVariaveisPorGrupo * k + i)];
            tabela.DefinirTexto(3 + i, 0, EscaparRtf(modelo->variaveis[static_cast<size_t>(v)].nome));
        }
        DefinirColunas(tabela, m);
        lista.push_back(tabela.GerarRtf());
    }
}

void KVRelatorioDados::TabelasDados(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao) {
    const std::vector<int> variaveis = VariaveisMostradas(modelo, configuracao.mostrarVariaveis);
    const std::vector<int> dados = DadosMostrados(modelo, configuracao.mostrarDados);
    const int n = static_cast<int>(variaveis.size());
    const int g = (n + kVariaveisPorGrupo - 1) / kVariaveisPorGrupo;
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
    for (int k = 0; k < g; ++k) {
        const int m = std::min(kVariaveisPorGrupo, n - kVariaveisPorGrupo * k);
        KVTabelaRtf& tabela = tabelasDados.emplace_back();
        tabela.Redimensionar(m + 3, r);
        tabela.BordasHorizontais(true);
        DefinirColunas(tabela, m);
        for (int j = 0; j < r; ++j) {
            const int d = dados[static_cast<size_t>(j)];
            const Dado& dado = modelo->dados[static_cast<size_t>(d)];
            const int p = configuracao.renumerar ? j : d;
            tabela.DefinirTexto(0, j, (dado.considerado ? "" : "*") + std::to_string(p + 1));
            tabela.DefinirAlinhamento(0, j, KVTabelaRtf::alDireita);
            tabela.DefinirTexto(1, j, enderecos[static_cast<size_t>(j)]);
            tabela.DefinirTexto(2, j, fontes[static_cast<size_t>(j)]);
            for (int i = 0; i < m; ++i) {
                const size_t v = static_cast<size_t>(variaveis[static_cast<size_t>(kVariaveisPorGrupo * k + i)]);
                const double valor = v < dado.valores.size() ? dado.valores[v] : 0.0;
                tabela.DefinirTexto(3 + i, j, RealParaStdStringRtf(valor, 2, 2));
                tabela.DefinirAlinhamento(3 + i, j, KVTabelaRtf::alDireita);
            }
        }
        std::string& titulos = grupos["rd_tabela_titulos"][static_cast<size_t>(k)];
        lista.push_back(paginas.Paginar(tabela.GerarRtf(), titulos, k == 0, enderecos, fontes));
    }
}
