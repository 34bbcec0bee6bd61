/*
 * Works on one regressor against the dependent. It writes a single-regressor equation as text in
 * its fitted and back-transformed forms, and samples that equation as a curve in both scales. It
 * also ranks a list of fitted equations by each criterion, picks a default equation, and builds a
 * two-variable model from the regressor and fitted dependent values. The text and curve functions
 * read only an EquacaoIsolada. Rankings and EquacaoPadrao read only ResultadoEquacao entries.
 * ModeloIsolado copies from a const model into a new one.
 */
#include "diagnostics/CalculosIsolarVariavel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/Modelo.h"
#include "diagnostics/CalculosVariaveis.h"
#include "model/TextoNumeros.h"

// Only the first 'x' in the label is replaced by the name; a label without 'x' is returned
// unchanged.
std::string RotuloComNome(CodigoTransformacao codigo, double parametro, const std::string& nome) {
    std::string r = RotuloTransformacaoX(codigo, FormatarGeral(parametro));
    const size_t p = r.find('x');
    if (p != std::string::npos) r.replace(p, 1, nome);
    return r;
}

std::string TextoEquacaoLinear(const EquacaoIsolada& e) {
    return RotuloComNome(e.cd, e.pd, e.dependente) + " = " + FormatarCoeficiente(e.b1) + " * " +
           RotuloComNome(e.c0, e.p0, e.variavel) + " + " + FormatarCoeficiente(e.b0);
}

std::string TextoEquacaoNaoLinear(const EquacaoIsolada& e) {
    const std::string x = RotuloComNome(e.c0, e.p0, e.variavel);
    const std::string b0 = FormatarCoeficiente(e.b0), b1 = FormatarCoeficiente(e.b1);
    // The term follows its head after one more blank, whatever the slope's sign: a negative
    // slope stands two blanks after the head's " + ".
    const std::string termo = " " + b1 + " * " + x;
    std::string cabeca, meio = termo, cauda;
    // Each case writes the dependent solved back from the fitted line, so cabeca + meio + cauda
    // reads as the inverse of cd applied to b0 + b1·x. For example, TransfInverso gives "1 / ( b0
    // +  b1 * x )".
    switch (e.cd) {
        case TransfInverso: cabeca = "1 / ( " + b0 + " + "; cauda = " )"; break;
        case TransfLn:
            // For ln, the intercept is back-transformed by Destransformar and written as a factor
            // in front of either a power of the variable's own name or an exponential of the term.
            cabeca = " " + FormatarCoeficiente(Destransformar(TransfLn, e.b0, e.pd)) + " * ";
            meio = e.c0 == TransfLn ? " " + e.variavel + " ^ " + b1 : " e ^ (" + b1 + " * " + x + " ) ";
            break;
        case TransfQuadrado: cabeca = " ( " + b0 + " + "; cauda = " ) ^ 0,5"; break;
        case TransfRaiz: cabeca = " ( " + b0 + " + "; cauda = " ) ^ 2"; break;
        case TransfInversoQuadrado: cabeca = "1 / ( " + b0 + " + "; cauda = " ) ^ 0,5"; break;
        case TransfInversoRaiz: cabeca = "1 / ( " + b0 + " + "; cauda = " ) ^ 2"; break;
        default:
            // Codes after TransfInversoRaiz take their exponent from pd, written as
            // FormatarGeral(1/pd); for example, pd 2 is written as 1/2.
            if (e.cd > TransfInversoRaiz) {
                cabeca = " ( " + b0 + " + ";
                cauda = " ) ^ " + FormatarGeral(1.0 / e.pd);
            } else {
                cabeca = " " + FormatarCoeficiente(Destransformar(e.cd, e.b0, e.pd)) + " + ";
            }
    }
    return e.dependente + " = " + cabeca + meio + cauda;
}

// Accepts only a whole decimal text of at least 2 with nothing after it, so "", "1" and "5x" give
// 0. Larger counts stop at kMaximoPontosCurva.
int PontosCurva(const std::string& texto) {
    if (texto.empty()) return 0;
    char* fim = nullptr;
    const long long v = std::strtoll(texto.c_str(), &fim, 10);
    if (fim == texto.c_str() || *fim != '\0' || v < 2) return 0;
    return static_cast<int>(std::min<long long>(v, kMaximoPontosCurva));
}

CurvaIsolada CalcularCurva(const EquacaoIsolada& e, double minimo, double maximo, int n) {
    CurvaIsolada c;
    if (!(maximo > minimo)) return c;
    for (double x : AbscissasFaixa(minimo, maximo, n)) {
        const double t = Transformar(e.c0, x, e.p0);
        const double y = t * e.b1 + e.b0;
        // Each series keeps its points independently: an x outside the transformation's domain
        // drops only from the linear series, and a y outside the inverse's domain drops only from
        // the back-transformed one.
        if (std::isfinite(t) && std::isfinite(y)) c.linear.emplace_back(t, y);
        const double yo = Destransformar(e.cd, y, e.pd);
        if (std::isfinite(x) && std::isfinite(yo)) c.naoLinear.emplace_back(x, yo);
    }
    return c;
}

std::vector<ItensRanking> Rankings(const ListaEquacoes& lista) {
    struct Entrada {
        double chave;
        int posicao;
    };
    std::vector<ItensRanking> r(NumRankings);
    const int c = static_cast<int>(lista.size());
    for (int k = 0; k < NumRankings; ++k) {
        std::vector<Entrada> e;
        e.reserve(static_cast<size_t>(c));
        for (int i = 0; i < c; ++i) {
            const ResultadoEquacao& q = *lista[static_cast<size_t>(i)];
            const double sig = 1.0 - q.nivelConfiancaF;
            const double chaves[NumRankings] = {q.s, q.sOriginal, q.r2, q.r2Original, q.r, q.rOriginal, q.f, sig};
            e.push_back({chaves[k], i});
        }
        // Only the two deviation rankings put the smallest key first; every other ranking,
        // significance included, puts the largest first.
        const bool ascendente = k == RankDesvioLinear || k == RankDesvioNaoLinear;
        // A strict order with keys that are no number last, whichever the direction.
        std::stable_sort(e.begin(), e.end(), [ascendente](const Entrada& a, const Entrada& b) {
            // Testing a for NaN before b keeps the order strict. Two NaNs compare as equal and
            // keep their list order through stable_sort.
            if (std::isnan(a.chave)) return false;
            if (std::isnan(b.chave)) return true;
            return ascendente ? a.chave < b.chave : a.chave > b.chave;
        });
        for (const Entrada& x : e) {
            const ResultadoEquacao& q = *lista[static_cast<size_t>(x.posicao)];
            std::string t = std::to_string(x.posicao + 1) + " - ";
            if (k <= RankDesvioNaoLinear)
                t += FormatarDesvio(q.s) + " / " + FormatarDesvio(q.sOriginal);
            else if (k <= RankDeterminacaoNaoLinear)
                t += FormatarCoeficiente(q.r2) + " / " + FormatarCoeficiente(q.r2Original);
            else if (k <= RankCorrelacaoNaoLinear)
                t += FormatarCoeficiente(q.r) + " / " + FormatarCoeficiente(q.rOriginal);
            else
                t += FormatarF(q.f) + " / " + FormatarSignificancia(1.0 - q.nivelConfiancaF);
            r[static_cast<size_t>(k)].emplace_back(x.posicao, std::move(t));
        }
    }
    return r;
}

// Returns the last equation whose first two codes are codigo and TransfX, and 0 when none matches
// or the list is empty.
int EquacaoPadrao(const ListaEquacoes& lista, CodigoTransformacao codigo) {
    int escolhida = 0;
    for (size_t i = 0; i < lista.size(); ++i) {
        const ResultadoEquacao& q = *lista[i];
        if (q.transformacoes.size() >= 2 && q.transformacoes[0] == codigo && q.transformacoes[1] == TransfX)
            escolhida = static_cast<int>(i);
    }
    return escolhida;
}

std::unique_ptr<TModelo> ModeloIsolado(const TModelo& m, int indice, const std::vector<std::array<double, 2>>& pontos,
                                       CodigoTransformacao cd, double pd) {
    auto novo = std::make_unique<TModelo>();
    novo->variaveis.push_back(m.variaveis.at(static_cast<size_t>(indice)));
    Variavel dep = m.variaveis.at(static_cast<size_t>(m.IndiceDependente()));
    dep.nome += " isolada";
    novo->variaveis.push_back(dep);
    size_t k = 0;
    for (const Dado& d : m.dados) {
        Dado c = d;
        c.valores.clear();
        // Points pair with considered rows in order: the k-th considered row takes pontos[k], with
        // its y back-transformed by cd. Rows that are not considered, and considered rows beyond
        // the last point, get two zeros but keep their other fields.
        if (d.considerado && k < pontos.size()) {
            c.valores.push_back(d.valores[static_cast<size_t>(indice)]);
            c.valores.push_back(Destransformar(cd, pontos[k][1], pd));
            ++k;
        } else {
            c.valores.assign(2, 0.0);
        }
        novo->dados.push_back(std::move(c));
    }
    // The stored means are over the new model's own considered rows.
    for (size_t v = 0; v < 2; ++v) {
        double soma = 0;
        int n = 0;
        for (const Dado& d : novo->dados)
            if (d.considerado) {
                soma += d.valores[v];
                ++n;
            }
        // With no considered row, the mean is set to 0 instead of dividing by zero.
        novo->variaveis[v].media = n > 0 ? soma / n : 0.0;
    }
    novo->modificado = true;
    return novo;
}
