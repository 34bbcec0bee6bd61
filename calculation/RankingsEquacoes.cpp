/*
 * Builds what the equation chooser displays from a list of evaluated equation records.
 * MontarRankings numbers the records and sorts them eight ways; each ranking item pairs a display
 * text with the record's 0-based position. The remaining functions describe one record against the
 * model: its transformations as text, one row per enabled variable, and the statistics texts keyed
 * by label name. Positions in a record count enabled variables in model order with the dependent
 * last, so every per-variable function walks model.variaveis and skips disabled ones.
 */
#include "calculation/RankingsEquacoes.h"

#include <algorithm>
#include <cmath>

#include "engine/TabelasEstatisticas.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "services/SumarioConteudo.h"

namespace {
// mostrada points into chavesEscritas, which must outlive the sort.
struct Entrada {
    double chave;
    const std::string* mostrada;  // the key as the ranking writes it
    int posicao;
};
}  // namespace

Rankings MontarRankings(ListaEquacoes& lista) {
    const int n = static_cast<int>(lista.size());
    // The 1-based numbers written here match the "n - " prefix of every ranking text.
    for (int i = 0; i < n; ++i) lista[static_cast<size_t>(i)]->numero = i + 1;

    // The texts of each record, written once and shared by the rankings that show them; and
    // each key as it is written there.
    std::vector<std::string> desvios(n), determinacoes(n), ajustadas(n), correlacoes(n), fs(n);
    std::array<std::vector<std::string>, NumRankings> chavesEscritas;
    for (auto& c : chavesEscritas) c.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ResultadoEquacao& r = *lista[static_cast<size_t>(i)];
        const std::string numero = std::to_string(i + 1) + " - ";
        const std::string s = FormatarDesvio(r.s), sOriginal = FormatarDesvio(r.sOriginal);
        const std::string r2 = FormatarCoeficiente(r.r2), r2Original = FormatarCoeficiente(r.r2Original);
        const std::string f = FormatarF(r.f), significancia = FormatarSignificancia(1.0 - r.nivelConfiancaF);
        desvios[i] = numero + s + " / " + sOriginal;
        determinacoes[i] = numero + r2 + " / " + r2Original;
        ajustadas[i] = numero + FormatarCoeficiente(r.r2Ajustado);
        correlacoes[i] = numero + FormatarCoeficiente(r.r);
        fs[i] = numero + f + " / " + significancia;
        // Written keys in RankingEquacao order; this order must match definicoes. The adjusted and
        // correlation keys are cut from their texts after the number prefix.
        const std::string escritas[NumRankings] = {s, sOriginal, r2, r2Original, ajustadas[i].substr(numero.size()),
                                                   correlacoes[i].substr(numero.size()), f, significancia};
        for (int k = 0; k < NumRankings; ++k) chavesEscritas[k][static_cast<size_t>(i)] = escritas[k];
    }
    struct Definicao {
        double (*chave)(const ResultadoEquacao&);
        bool crescente;
        const std::vector<std::string>* textos;
    };
    // Both deviations rank ascending and every other key descending; the two deviation rankings
    // share one text, as do the two determination rankings and the two F rankings.
    const Definicao definicoes[NumRankings] = {
        {[](const ResultadoEquacao& r) { return r.s; }, true, &desvios},
        {[](const ResultadoEquacao& r) { return r.sOriginal; }, true, &desvios},
        {[](const ResultadoEquacao& r) { return r.r2; }, false, &determinacoes},
        {[](const ResultadoEquacao& r) { return r.r2Original; }, false, &determinacoes},
        {[](const ResultadoEquacao& r) { return r.r2Ajustado; }, false, &ajustadas},
        {[](const ResultadoEquacao& r) { return r.r; }, false, &correlacoes},
        {[](const ResultadoEquacao& r) { return r.f; }, false, &fs},
        {[](const ResultadoEquacao& r) { return 1.0 - r.nivelConfiancaF; }, false, &fs},
    };
    Rankings rankings;
    std::vector<Entrada> entradas(static_cast<size_t>(n));
    for (int k = 0; k < NumRankings; ++k) {
        const Definicao& d = definicoes[k];
        for (int i = 0; i < n; ++i)
            entradas[static_cast<size_t>(i)] = {d.chave(*lista[static_cast<size_t>(i)]), &chavesEscritas[k][static_cast<size_t>(i)], i};
        // Equations whose values read the same are tied, whatever the last digits the ranking
        // does not show (the search and the evaluation may differ there): they keep their
        // numbered order. Writing a value is monotonic, so the ties are runs of the key's order
        // and the order stays strict. NaN keys go last.
        std::stable_sort(entradas.begin(), entradas.end(), [&](const Entrada& a, const Entrada& b) {
            // A NaN key sorts after any number, and two NaNs are equivalent, so they keep their
            // list order at the end.
            if (std::isnan(a.chave) || std::isnan(b.chave)) return !std::isnan(a.chave) && std::isnan(b.chave);
            // Keys that write to the same text are equivalent, so stable_sort keeps their numbered
            // order, e.g. 0.5000001 and 0.5 if both format alike.
            if (*a.mostrada == *b.mostrada) return false;
            return d.crescente ? a.chave < b.chave : a.chave > b.chave;
        });
        auto& itens = rankings[static_cast<size_t>(k)];
        itens.reserve(static_cast<size_t>(n));
        // Each item takes its own record's text and original position, not those of its rank.
        for (const Entrada& e : entradas) itens.push_back({(*d.textos)[static_cast<size_t>(e.posicao)], e.posicao});
    }
    return rankings;
}

// Each record is copy-constructed into its own unique_ptr, so later edits to the list leave the
// copy unchanged.
ListaEquacoes CopiarEquacoes(const ListaEquacoes& lista) {
    ListaEquacoes copia;
    copia.reserve(lista.size());
    for (const auto& r : lista) copia.push_back(std::make_unique<ResultadoEquacao>(*r));
    return copia;
}

namespace {
// The transformation of the variable at position i of the record, as the variable list writes it.
std::string RotuloTransformacao(const ResultadoEquacao& r, int i) {
    // Power transformations show their exponent; other codes use their plain name. Position k−1 is
    // the dependent and takes the y-form.
    const int k = r.NumPosicoes();
    const int codigo = r.transformacoes[static_cast<size_t>(i)];
    const std::string expoente = FormatarGeral(r.parametros[static_cast<size_t>(i)]);
    const bool dependente = i == k - 1;
    if (codigo == TransfPotencia) return dependente ? RotuloPotenciaY(expoente) : RotuloPotenciaX(expoente);
    return dependente ? NomeTransformacaoY(codigo) : NomeTransformacaoX(codigo);
}
}  // namespace

// Stops once the record's positions run out; the lines are joined by '\n' with no trailing
// newline.
std::string TransformacoesEquacao(const TModelo& modelo, const ResultadoEquacao& r) {
    std::string texto;
    int i = 0;
    for (const Variavel& v : modelo.variaveis) {
        if (!v.habilitada) continue;
        if (i >= r.NumPosicoes()) break;
        if (!texto.empty()) texto += '\n';
        texto += v.nome + ": " + RotuloTransformacao(r, i);
        ++i;
    }
    return texto;
}

// Every enabled variable gets a row, even past the record's positions, where the cells stay empty;
// the dependent gets only its equation.
std::vector<LinhaVariavelEquacao> LinhasVariaveisEquacao(const TModelo& modelo, const ResultadoEquacao& r) {
    std::vector<LinhaVariavelEquacao> linhas;
    const int k = r.NumPosicoes();
    // Degrees of freedom are enabled data minus enabled variables, e.g. 30 data and 4 variables
    // give 26.
    const double gl = static_cast<double>(modelo.NumDadosHabilitados() - modelo.NumVariaveisHabilitadas());
    int i = 0;
    for (const Variavel& v : modelo.variaveis) {
        if (!v.habilitada) continue;
        LinhaVariavelEquacao l;
        l.variavel = v.nome;
        if (i < k) {
            l.equacao = RotuloTransformacao(r, i);
            if (i != k - 1) {
                const double t = r.valoresT[static_cast<size_t>(i)];
                l.tObservado = FormatarT(t);
                // The Student probability of t is turned into a significance percentage: (1 −
                // P)·100.
                l.significancia = FormatarSignificancia((1.0 - ProbabilidadeStudent(gl, t)) * 100.0);
                l.detAjustado = FormatarCoeficiente(r.r2AjustadoSem[static_cast<size_t>(i)]);
            }
        }
        linhas.push_back(std::move(l));
        ++i;
    }
    return linhas;
}

std::vector<std::pair<std::string, std::string>> TextosEstatisticas(const TModelo& modelo, const ResultadoEquacao& r,
                                                                      int numero) {
    std::vector<std::pair<std::string, std::string>> t;
    t.emplace_back("lblCoefDeterminacaoLinear", FormatarCoeficiente(r.r2));
    t.emplace_back("lblCoefDeterminacaoNLinear", FormatarCoeficiente(r.r2Original));
    t.emplace_back("lblCoefDeterminacaoAjustada", FormatarCoeficiente(r.r2Ajustado));
    t.emplace_back("lblCoefCorrelacaoLinear", FormatarCoeficiente(r.r));
    t.emplace_back("lblDesvioLinear", FormatarDesvio(r.s));
    t.emplace_back("lblDesvioNLinear", FormatarDesvio(r.sOriginal));
    t.emplace_back("lblFCalculado", FormatarF(r.f));
    t.emplace_back("lblSignificancia", FormatarSignificancia(1.0 - r.nivelConfiancaF));
    // The bands' legends carry numbers too, written like the figures beside them.
    const auto legendas = LegendasFaixasResiduos();
    for (size_t b = 0; b < legendas.size(); ++b) t.emplace_back("lblFaixa" + std::to_string(b + 1), legendas[b]);
    // Only the first three residue bands get percentage labels, whatever the number of legends.
    for (int b = 0; b < 3; ++b)
        t.emplace_back("lblPercentuais" + std::to_string(b + 1), std::to_string(r.faixasResiduos[b]) + " %");
    t.emplace_back("lblOutliers", std::to_string(r.numAcima2S));
    t.emplace_back("lblOutliersNLinear", std::to_string(r.numAcima2SOriginal));
    // Method codes 1 to 3 map to names; any other code adds no entry for this label.
    if (modelo.metodo >= 1 && modelo.metodo <= 3) {
        static const char* const metodos[] = {"Geral", "Dirigido", "Simplificado"};
        t.emplace_back("lblMetodoCalculo", metodos[modelo.metodo - 1]);
    }
    t.emplace_back("lblCriterioSelecao", modelo.criterio == 0 ? "Linear" : "Não Linear");
    t.emplace_back("lblEquacaoEscolhida", std::to_string(numero));
    // The dependent is the last enabled position. Both Durbin-Watson texts are empty unless the
    // statistic was computed and the record covers that position; the verdict also needs its own
    // vector to be long enough.
    const int dep = modelo.NumVariaveisHabilitadas() - 1;
    const bool dw = modelo.durbinWatsonCalculado && dep >= 0 && dep < r.NumPosicoes();
    t.emplace_back("lbValorDurbin", dw ? FormatarDurbin(r.durbinWatson[static_cast<size_t>(dep)]) : "");
    t.emplace_back("lbDurbinExplicado",
                   dw && dep < static_cast<int>(r.veredictosDurbinWatson.size()) ? r.veredictosDurbinWatson[static_cast<size_t>(dep)] : "");
    return t;
}
