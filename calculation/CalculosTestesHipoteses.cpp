/*
 * Computes what the hypothesis-tests window shows for the model's current equation: estimates with
 * one enabled independent variable moved and the others at their means, the percentage growth such
 * a move causes, the grid rows and the chart series. Positions count only enabled variables in
 * model order, and the dependent takes the last position k−1. EstimarEquacao is the core that
 * Crescimento, the grid and the chart all call, so they share one scale choice through the linear
 * and naoTransformado flags. The estimate and both builders reach the equation through Equacao,
 * which throws for a model without a usable equation.
 */
#include "calculation/CalculosTestesHipoteses.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/core/NumeroTexto.h"
#include "model/Transformacoes.h"

namespace {
// Throws MsgModeloNaoCalculado when the model is not calculated, has no current equation, or that
// equation holds fewer positions than there are enabled variables; later indexing by position up
// to k−1 relies on this check.
const ResultadoEquacao& Equacao(const TModelo& m) {
    const ResultadoEquacao* e = m.EquacaoCorrente();
    if (!m.Calculado() || !e || e->NumPosicoes() < m.NumVariaveisHabilitadas())
        throw std::runtime_error(MsgModeloNaoCalculado);
    return *e;
}

std::string Parametro15(double p) {
    return TextoGeral(p, 15);
}

// Builds the transformation label with its parameter at 15 digits, then puts the variable name in
// place of the first 'x'; a label without an 'x' comes back unchanged.
std::string RotuloComNome(const ResultadoEquacao& e, int posicao, const std::string& nome) {
    std::string r = RotuloTransformacaoX(e.transformacoes[posicao], Parametro15(e.parametros[posicao]));
    const size_t x = r.find('x');
    if (x != std::string::npos) r.replace(x, 1, nome);
    return r;
}
}  // namespace

// Sums coefficient·Transformar over the first k−1 enabled variables, then adds the last model
// variable's coefficient as the constant. For k=3 and posicao 0 this gives c0·T0(valor) +
// c1·T1(mean1) + constant. With posicao k−1 no independent variable matches, so every one stays at
// its mean.
double EstimarEquacao(const TModelo& m, int posicao, double valor, bool naoTransformado) {
    const ResultadoEquacao& e = Equacao(m);
    const int k = m.NumVariaveisHabilitadas();
    double s = 0.0;
    int i = 0;
    // i counts enabled variables only, so it stays aligned with the equation's positions; the i <
    // k−1 bound stops before the dependent.
    for (int v = 0; v < m.NumVariaveis() && i < k - 1; ++v) {
        const Variavel& var = m.variaveis[v];
        if (!var.habilitada) continue;
        const double x = i == posicao ? valor : var.media;
        s += var.coeficiente * Transformar(e.transformacoes[i], x, e.parametros[i]);
        ++i;
    }
    s += m.variaveis.back().coeficiente;
    // Destransformar with the dependent's transformation and parameter turns the sum back into the
    // dependent's own units.
    return naoTransformado ? Destransformar(e.transformacoes[k - 1], s, e.parametros[k - 1]) : s;
}

// A variable with no considered rows also counts as two-valued, because the loop finds nothing to
// refuse.
bool VariavelDoisValores(const TModelo& m, int indice) {
    const double mn = m.MinimoVariavel(indice), mx = m.MaximoVariavel(indice);
    for (const Dado& d : m.dados)
        if (d.considerado && d.valores[indice] != mn && d.valores[indice] != mx) return false;
    return true;
}

// A negative position, or k−1 (the dependent) or beyond, returns the default with valido false.
// Example for a variable that is not two-valued: mean 50, min 10, max 110 gives de 50 and ate 50 +
// 0.1·100 = 60.
CrescimentoVariavel Crescimento(const TModelo& m, int posicao, bool linear) {
    CrescimentoVariavel c;
    const int k = m.NumVariaveisHabilitadas();
    if (posicao < 0 || posicao >= k - 1) return c;
    // IndiceVariavel maps the enabled position to the model index used for min, max and mean,
    // while EstimarEquacao keeps taking the position.
    const int indice = m.IndiceVariavel(posicao);
    const double mn = m.MinimoVariavel(indice), mx = m.MaximoVariavel(indice);
    c.valido = true;
    c.doisValores = VariavelDoisValores(m, indice);
    if (c.doisValores) {
        c.de = mn;
        c.ate = mx;
    } else {
        c.de = m.variaveis[indice].media;
        c.ate = c.de + 0.1 * (mx - mn);
    }
    // linear asks for the transformed scale, so untransformed estimates are requested only when it
    // is false.
    c.e0 = EstimarEquacao(m, posicao, c.de, !linear);
    c.e1 = EstimarEquacao(m, posicao, c.ate, !linear);
    // An e0 of zero, or a non-finite ratio, is reported as 0 % rather than as no number.
    const double g = c.e0 != 0.0 ? (c.e1 - c.e0) / c.e0 * 100.0 : 0.0;
    c.percentual = std::isfinite(g) ? g : 0.0;
    return c;
}

std::string TextoCrescimento(double v) {
    std::string texto;
    if (!std::isfinite(v)) return "-";
    // Rounded to three significant digits first, then written with two decimals.
    double arredondado = v;
    // Example: v = 12.345 gives ordem 1 and escala 10, so round(123.45)/10 = 12.3. Zero skips the
    // rounding because log10 of 0 has no finite value.
    if (v != 0.0) {
        const int ordem = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        const double escala = std::pow(10.0, 2 - ordem);
        arredondado = std::round(v * escala) / escala;
    }
    // This branch formats the unrounded v and left-pads the digits after 'E' and its sign to
    // three, so "1.23E+03" becomes "1.23E+003".
    if (std::fabs(arredondado) >= 1000.0) {
        std::string s = TextoCientifico(v, 2, true);  // d.ddE+xx → d,ddE+0xx
        const size_t e = s.find('E');
        std::string expoente = s.substr(e + 2);
        while (expoente.size() < 3) expoente = "0" + expoente;
        texto = s.substr(0, e + 2) + expoente;
    } else {
        texto = TextoFixo(arredondado, 2);
    }
    // Reads the current decimal separator as whatever lies between the "0" and the "5" of 0.5
    // written with one decimal; a result of two characters or fewer falls back to ",". Only the
    // first '.' is replaced.
    const std::string meio = FormatarNumeroAtual(0.5, 1);
    const std::string separador = meio.size() > 2 ? meio.substr(1, meio.size() - 2) : ",";
    const size_t ponto = texto.find('.');
    if (ponto != std::string::npos) texto.replace(ponto, 1, separador);
    // A small negative value that rounds to zero would read "-0,00"; it is shown as "0,00".
    if (texto == "-0" + separador + "00") texto = "0" + separador + "00";
    return texto + " %";
}

// A '-' anywhere in the text marks the growth as negative, so "0,00 %" counts as positive.
int CorCrescimento(const std::string& esperado, const std::string& texto) {
    const bool negativo = texto.find('-') != std::string::npos;
    if (esperado == "Positivo") return negativo ? -1 : 1;
    if (esperado == "Negativo") return negativo ? 1 : -1;
    return 0;
}

// Dependent row: y label and the estimate at all means in the dependent's units, with cells 3 and
// 4 left empty. Independent rows add the two values or the mean, the t value, and the coloured
// growth text.
std::vector<LinhaTestesHipoteses> LinhasTestesHipoteses(const TModelo& m, bool linear) {
    const ResultadoEquacao& e = Equacao(m);
    const int k = m.NumVariaveisHabilitadas();
    std::vector<LinhaTestesHipoteses> linhas;
    int i = 0;
    for (int v = 0; v < m.NumVariaveis() && i < k; ++v) {
        const Variavel& var = m.variaveis[v];
        if (!var.habilitada) continue;
        LinhaTestesHipoteses l;
        l.celulas[0] = var.nome;
        const std::string parametro = FormatarGeral(e.parametros[i]);
        if (i == k - 1) {
            l.dependente = true;
            l.celulas[1] = RotuloTransformacaoY(e.transformacoes[i], parametro);
            l.celulas[2] = FormatarGeral(EstimarEquacao(m, i, 0.0, true));
        } else {
            l.celulas[1] = RotuloTransformacaoX(e.transformacoes[i], parametro);
            // VariavelDoisValores and the min/max lookups take the model index v, while
            // Crescimento and EstimarEquacao take the enabled position i.
            l.doisValores = VariavelDoisValores(m, v);
            l.celulas[2] = l.doisValores
                               ? m.FormatarValor(v, m.MinimoVariavel(v)) + " ou " + m.FormatarValor(v, m.MaximoVariavel(v))
                               : FormatarGeral(var.media);
            l.celulas[3] = FormatarT(var.valorT);
            l.celulas[4] = TextoCrescimento(Crescimento(m, i, linear).percentual);
            l.corCrescimento = CorCrescimento(var.crescimento, l.celulas[4]);
        }
        linhas.push_back(l);
        ++i;
    }
    return linhas;
}

GraficoEquacao CalcularGraficoEquacao(const TModelo& m, int posicao, bool linear, int passos) {
    const ResultadoEquacao& e = Equacao(m);
    const int k = m.NumVariaveisHabilitadas();
    GraficoEquacao g;
    if (posicao < 0 || posicao >= k - 1) return g;
    const int indice = m.IndiceVariavel(posicao);
    const Variavel& var = m.variaveis[indice];
    const Variavel& dep = m.variaveis.back();
    const double mn = m.MinimoVariavel(indice), mx = m.MaximoVariavel(indice);
    g.doisValores = VariavelDoisValores(m, indice);
    // T moves x onto the transformed axis only when linear, and estimar matches that on y, so both
    // axes share one scale.
    auto T = [&](double x) { return linear ? Transformar(e.transformacoes[posicao], x, e.parametros[posicao]) : x; };
    auto estimar = [&](double x) { return EstimarEquacao(m, posicao, x, !linear); };
    // Points with a non-finite coordinate are dropped silently, so any series can end up shorter
    // or empty.
    auto adicionar = [](std::vector<PontoRotulado>& serie, double x, double y, std::string rotulo) {
        if (std::isfinite(x) && std::isfinite(y)) serie.push_back({x, y, std::move(rotulo)});
    };

    if (g.doisValores) {
        const double e0 = estimar(mn), e1 = estimar(mx);
        adicionar(g.barras, T(mn), e0, FormatarGeral(e0));
        adicionar(g.barras, T(mx), e1, FormatarGeral(e1));
    } else {
        // Example: min 0, max 10, passos 4 gives step 2.5 and points at 0, 2.5, 5 and 7.5; the
        // maximum itself is never plotted. A zero or non-finite step leaves the curve empty.
        const int n = passos < 1 ? 1 : passos;
        const double passo = (mx - mn) / n;
        if (passo > 0 && std::isfinite(passo))
            for (int i = 0; i < n; ++i) {
                const double x = mn + i * passo;
                if (!(x < mx)) break;
                adicionar(g.valores, T(x), estimar(x), FormatarGeral(T(x)));
            }
        adicionar(g.medio, T(var.media), estimar(var.media), FormatarGeral(T(var.media)));
        const CrescimentoVariavel c = Crescimento(m, posicao, linear);
        // The third point pairs the starting x with the ending estimate, drawing the two legs of a
        // right triangle from (de, e0) to (ate, e1).
        adicionar(g.crescimento, T(c.de), c.e0, FormatarGeral(T(c.de)));
        adicionar(g.crescimento, T(c.ate), c.e1, FormatarGeral(T(c.ate)));
        adicionar(g.crescimento, T(c.de), c.e1, FormatarGeral(T(c.de)));
    }
    // Linear titles use the transformation labels with names filled in; otherwise they use the
    // plain variable names.
    if (linear) {
        const std::string rx = RotuloComNome(e, posicao, var.nome);
        const std::string ry = RotuloComNome(e, k - 1, dep.nome);
        g.titulo = ry + " = f( " + rx + " ) ";
        g.tituloX = rx;
        g.tituloY = ry;
    } else {
        g.titulo = dep.nome + " = f( " + var.nome + " ) ";
        g.tituloX = var.nome;
        g.tituloY = dep.nome;
    }
    return g;
}
