/*
 * Rounds report amounts to cents, and grades a confidence interval's width relative to its
 * estimate through GrauDaAmplitude.
 */
#include "reports/appraisal/DadosRelatorioAvaliacao.h"

#include <cmath>

double ArredondarCentavos(double valor) { return std::floor(valor * 100.0 + 0.5) * 0.01; }

PrecisaoIntervalo CalcularPrecisao(double estimado, double inferior, double superior) {
    PrecisaoIntervalo p;
    // Zero, negative, NaN or infinite estimates leave valida false.
    if (!(std::isfinite(estimado) && estimado > 0)) return p;
    const double amplitude = (superior - inferior) / estimado * 100.0;
    if (!std::isfinite(amplitude)) return p;
    p.valida = true;
    p.amplitude = amplitude;
    p.grau = GrauDaAmplitude(amplitude);
    return p;
}
