// The projection window's rules, without the window.
#include "projection/RegrasProjecao.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "model/Modelo.h"
#include "model/Transformacoes.h"

// Adds 0.5 before flooring, so halves round up, toward positive infinity. For example, 1.125 gives
// floor(112.5 + 0.5) = 113, which is 1.13, while −1.125 gives floor(−112.5 + 0.5) = −112, which is
// −1.12. The product and the floor are both taken in long double.
double ArredondarDuasCasas(double x) {
    const long double v = std::floor(static_cast<long double>(x) * 100.0L + 0.5L) * 0.01L;
    return static_cast<double>(v);
}

CampoArbitrio CalcularCampoArbitrio(double e, int posicao) {
    CampoArbitrio c;
    // The position counts hundredths of a percent, so position 250 gives e × 1.025, or 2.5 %
    // above. The field's bounds stay at ±15 % of e whatever the position.
    c.arbitrado = e * (posicao * 0.0001 + 1);
    c.minimo = e * 0.85;
    c.maximo = e * 1.15;
    return c;
}

int PosicaoDoValorArbitrado(double valor, double e) {
    if (e == 0.0) return 0;
    // Example: e 64 and valor 65 give 65/64 = 1.015625, so (0.015625) × 10000 = 156.25, truncated
    // to 156. Likewise valor 125 with e 100 gives 2500, which is clamped to 1500.
    const double p = (valor / e - 1) * 10000;
    // The quotient is NaN or infinite when valor is, or when a tiny e overflows it. std::clamp
    // would pass a NaN straight through.
    if (!std::isfinite(p)) return 0;
    return static_cast<int>(std::clamp(std::trunc(p), double(-PosicaoArbitrioMaxima), double(PosicaoArbitrioMaxima)));
}

double LimitarPercentualArbitrio(double percentual) {
    // std::clamp compares with < only, so a NaN would come back unchanged; it is caught first.
    if (std::isnan(percentual)) return 0.0;
    return std::clamp(percentual, -15.0, 15.0);
}

int PosicaoDoPercentual(double percentual) {
    // Truncates toward zero. For example, 12.345 gives 1234, and −20 is first limited to −15,
    // giving −1500.
    return static_cast<int>(std::trunc(LimitarPercentualArbitrio(percentual) * 100));
}

AvaliacaoIntervalar CalcularAvaliacaoIntervalar(double a, int posicao, const CampoArbitrio& campo,
                                                const Intervalo& confianca, const Intervalo& predicao) {
    // Subtracting a − arbitrado moves an interval centred on the estimate by (arbitrado − a), so
    // it centres on the arbitrated value. At position 0 nothing moves, even if arbitrado differs
    // slightly from a.
    const double deslocamento = posicao != 0 ? a - campo.arbitrado : 0.0;
    auto recortar = [&](const Intervalo& i) {
        const double minimo = i.minimo - deslocamento, maximo = i.maximo - deslocamento;
        Intervalo r;
        // The test reduces to campo.minimo < minimo, so the larger lower bound wins. Example: a
        // 100, field 85…115, interval 90…110 and position 1000 give arbitrated 110, a shifted
        // interval of 100…120, and a result of 100…115.
        r.minimo = a - campo.minimo > a - minimo ? minimo : campo.minimo;
        // The test reduces to maximo < campo.maximo, so the smaller upper bound wins and the
        // result never passes the field.
        r.maximo = campo.maximo - a > maximo - a ? maximo : campo.maximo;
        return r;
    };
    return {recortar(confianca), recortar(predicao)};
}

FaixaAmplitude FaixaDaAmplitude(float amplitude) {
    // The bounds are exclusive, so exactly 30 is still green. Zero, negative or NaN amplitudes
    // fall through to none.
    if (amplitude > 50) return FaixaAmplitude::Vermelha;
    if (amplitude > 40) return FaixaAmplitude::Laranja;
    if (amplitude > 30) return FaixaAmplitude::Amarela;
    if (amplitude > 0) return FaixaAmplitude::Verde;
    return FaixaAmplitude::Nenhuma;
}

PercentuaisIntervalo CalcularPercentuais(double y, double inferior, double superior) {
    PercentuaisIntervalo p;
    // Avoids dividing by zero. The record keeps its zero percentages and band, and only the flag
    // is set.
    if (y == 0.0) {
        p.estimativaZero = true;
        return p;
    }
    // Example: y 200, inferior 180 and superior 230 give |100 − 90| = 10 and |100 − 115| = 15. The
    // amplitude is 25, which is green.
    p.minimo = std::fabs(100 - inferior * 100 / y);
    p.maximo = std::fabs(100 - superior * 100 / y);
    p.amplitude = static_cast<float>(p.minimo + p.maximo);
    p.faixa = FaixaDaAmplitude(p.amplitude);
    return p;
}

int PassoPontos(int pontos, int passos) {
    // The count is widened to long long so that inicio + passos cannot overflow int for extreme
    // steps. A shown count of 2 stepped up once becomes 5 + 1 = 6.
    const long long inicio = std::clamp(pontos, PontosSetasMinimo, PontosSetasMaximo);
    return static_cast<int>(std::clamp<long long>(inicio + passos, PontosSetasMinimo, PontosSetasMaximo));
}

std::vector<double> PontosVarredura(double lo, double hi, double x0, int pontos, int tipo) {
    // n is at least 2, so the division by n − 1 never meets zero. Example: lo 0, hi 10, x0 12 and
    // pontos 3 give the range 0…12, a step of 6, and xs 0, 6, 12. Kind 1 turns the 0 into
    // 0.000001.
    const int n = std::clamp(pontos, PontosMinimos, PontosMaximos);
    lo = std::min(lo, x0);
    hi = std::max(hi, x0);
    const double passo = (hi - lo) / (n - 1);
    std::vector<double> xs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Each x is computed from its index rather than by a running sum, and the last x is pinned
        // to hi. This keeps rounding from leaving the end short of hi.
        double x = i == n - 1 ? hi : lo + i * passo;
        if (tipo == GraficoPontosMinimo && x == 0.0) x = ZeroGrafico;
        xs[static_cast<size_t>(i)] = x;
    }
    return xs;
}

double EscalarPorTipo(int tipo, double y, double x) {
    // Kind 1 divides and kind 2 multiplies. Kind 0, and any other value, returns y untouched.
    if (tipo == GraficoPontosMinimo) return y / (x == 0.0 ? ZeroGrafico : x);
    if (tipo == GraficoPontosMaximo) return y * x;
    return y;
}

bool ValorNoDominio(int codigo, double p, double v) {
    // A NaN value fails for every transformation code, including the ones that otherwise accept
    // everything.
    if (std::isnan(v)) return false;
    switch (codigo) {
    case TransfInverso:
    case TransfInversoQuadrado: return v != 0.0;
    case TransfLn:
    case TransfInversoRaiz: return v > 0.0;
    case TransfRaiz: return v >= 0.0;
    case TransfAuto:
    case TransfX:
    case TransfQuadrado: return true;
    default:
        // A power: a negative base needs a whole exponent, and 0 a non-negative one.
        if (v < 0.0 && p != std::trunc(p)) return false;
        if (v == 0.0 && p < 0.0) return false;
        return true;
    }
}

bool TipoDicotomico(int tipo) { return tipo == 6 || tipo == 7; }

std::string PerguntaExtrapolacao(int tipo) {
    // Kind 5 is asked about only before an extrapolation. PerguntaInterpolacao does not name it.
    const char* nome = TipoDicotomico(tipo) ? "Dicotômica" : tipo == 10 ? "Código Ajustado" : tipo == 5 ? "Código Alocado" : nullptr;
    if (!nome) return "Deseja extrapolar ?";
    return std::string("A norma brasileira não permite extrapolação de variáveis do tipo ") + nome +
           ".\n\nDeseja extrapolar mesmo assim ?";
}

std::string PerguntaInterpolacao(int tipo) {
    const char* nome = TipoDicotomico(tipo) ? "Dicotômica" : tipo == 10 ? "Código Ajustado" : nullptr;
    // An empty text means no question is asked before interpolating.
    if (!nome) return {};
    return std::string("A norma brasileira não permite interpolação de variáveis do tipo ") + nome +
           ".\n\nDeseja interpolar mesmo assim ?";
}

std::string NomeResultado(int estatistica) {
    switch (estatistica) {
    case EstatisticaModa: return "Moda";
    case EstatisticaMediana: return "Mediana";
    case EstatisticaMedia: return "Média";
    default: return {};
    }
}

double CorrecaoResultado(const TModelo* modelo, int estatistica) {
    // Without a model or a current equation, no correction applies.
    if (!modelo || !modelo->EquacaoCorrente()) return 0.0;
    try {
        // DependenteLogaritmica may throw. Any std::exception is treated as "not logarithmic",
        // giving 0.
        if (!modelo->DependenteLogaritmica()) return 0.0;
    } catch (const std::exception&) {
        return 0.0;  // an equation that does not match the variables
    }
    const double s = modelo->ErroPadrao();
    // With standard error s 0.2, the mode gets −0.04, the mean 0.02 and the median 0.
    if (estatistica == EstatisticaModa) return -(s * s);
    if (estatistica == EstatisticaMedia) return s * s * 0.5;
    return 0.0;
}

std::string TextoResultado(const TModelo* modelo, int estatistica) {
    // The label appears only when the statistic changes the value. The median, or a dependent not
    // in ln form, gets no label.
    if (std::fabs(CorrecaoResultado(modelo, estatistica)) > DBL_EPSILON) return NomeResultado(estatistica) + ":\n";
    return {};
}
