#pragma once
// The rules of the projection window that need no window: the arbitrage field, the interval
// valuation, the precision band of an interval's width, the sweep of the chart variable, the
// domain of a transformation, the questions about typed values and the texts that name the
// chosen statistic.
#include <string>
#include <vector>

class TModelo;

// Statistic of the estimate: 0 "Moda", 1 "Mediana", 2 "Média".
constexpr int EstatisticaModa = 0;
constexpr int EstatisticaMediana = 1;
constexpr int EstatisticaMedia = 2;

// A member rounded for the reports: floor(x·100 + 0.5)·0.01 in extended precision.
double ArredondarDuasCasas(double x);

// --- arbitrage field (track-bar positions are hundredths of a percent, −1500 … 1500) ----
constexpr int PosicaoArbitrioMaxima = 1500;

struct CampoArbitrio {
    double minimo = 0.0;     // e × 0.85
    double maximo = 0.0;     // e × 1.15
    double arbitrado = 0.0;  // e × (posição × 0.0001 + 1)
};
// Around the shown estimate e.
CampoArbitrio CalcularCampoArbitrio(double estimadoMostrado, int posicao);
// The position of a typed arbitrated value: (v / e − 1) × 10000 truncated toward zero and
// kept within ±1500; 0 when e is 0 or the quotient is no number.
int PosicaoDoValorArbitrado(double valor, double estimadoMostrado);
// A typed percentage kept within ±15, and its position (× 100 truncated toward zero).
double LimitarPercentualArbitrio(double percentual);
int PosicaoDoPercentual(double percentualLimitado);

// --- interval valuation ---------------------------------------------------------------
struct Intervalo {
    double minimo = 0.0;
    double maximo = 0.0;
};
struct AvaliacaoIntervalar {
    Intervalo confianca;
    Intervalo predicao;
};
// Each interval moved to centre on the arbitrated value (when the position is not 0), and
// each bound clipped to the arbitrage field, which stays centred on the estimate.
AvaliacaoIntervalar CalcularAvaliacaoIntervalar(double estimado, int posicao, const CampoArbitrio& campo,
                                                const Intervalo& confianca, const Intervalo& predicao);

// --- width of an interval in percent of its estimate, and its precision band --------------
enum class FaixaAmplitude { Nenhuma, Verde, Amarela, Laranja, Vermelha };
struct PercentuaisIntervalo {
    bool estimativaZero = false;  // the three are written "0 %"
    float amplitude = 0.0f;       // pMin + pMax
    double minimo = 0.0;          // |100 − inferior × 100 / y|
    double maximo = 0.0;          // |100 − superior × 100 / y|
    FaixaAmplitude faixa = FaixaAmplitude::Nenhuma;
};
PercentuaisIntervalo CalcularPercentuais(double estimativa, double inferior, double superior);
// ≤ 30 green (grade III), ≤ 40 yellow (II), ≤ 50 orange-red (I), above red; 0 or less: none.
FaixaAmplitude FaixaDaAmplitude(float amplitude);

// --- chart sweep --------------------------------------------------------------------------
enum TipoGrafico { GraficoProjecao = 0, GraficoPontosMinimo = 1, GraficoPontosMaximo = 2 };
// A typed count of points is taken from 2 on; a count above PontosMaximos (no sweep could
// be looked at, or waited for) draws PontosMaximos. The up-down's arrows step within
// PontosSetasMinimo … PontosSetasMaximo.
constexpr int PontosMinimos = 2;
constexpr int PontosMaximos = 10000;
constexpr int PontosSetasMinimo = 5;
constexpr int PontosSetasMaximo = 500;
// The count an arrow (passos > 0 up, < 0 down) gives from the count shown, which is brought
// within the arrows' limits first.
int PassoPontos(int pontos, int passos);
// The divisor that stands for 0 where a kind divides.
constexpr double ZeroGrafico = 0.000001;

// The x of the sweep: from min(lo, x0) to max(hi, x0) in `pontos` (kept within 2 … 10000)
// evenly spaced points computed by index, the last one exactly on the upper end; where the
// kind divides, an x of 0 becomes 0.000001.
std::vector<double> PontosVarredura(double lo, double hi, double x0, int pontos, int tipo);
// y scaled by the chart kind at x: kind 1 y / x, kind 2 y × x (x = 0 counts as 0.000001
// where it divides), kind 0 unchanged.
double EscalarPorTipo(int tipo, double y, double x);

// --- typed values -------------------------------------------------------------------------
// The value lies in the domain of the transformation (code, exponent of a power).
bool ValorNoDominio(int codigo, double parametro, double valor);
// The question before an extrapolation of a variable of that kind.
std::string PerguntaExtrapolacao(int tipoVariavel);
// The question before an interpolation (dichotomous kinds 6 and 7, adjusted code 10);
// empty for the kinds that are never asked.
std::string PerguntaInterpolacao(int tipoVariavel);
bool TipoDicotomico(int tipoVariavel);

// --- the chosen statistic in texts ----------------------------------------------------------
std::string NomeResultado(int estatistica);
// The correction the statistic adds to the fitted value of a dependent in ln form: −s² for
// the mode, s²/2 for the mean, 0 otherwise (also with no model or no equation).
double CorrecaoResultado(const TModelo* modelo, int estatistica);
// "Moda:\n" / "Média:\n" when that correction exceeds DBL_EPSILON in size, else "".
std::string TextoResultado(const TModelo* modelo, int estatistica);
