#include "reports/appraisal/DadosRelatorioAvaliacao.h"

#include <cmath>

double ArredondarCentavos(double valor) { return std::floor(valor * 100.0 + 0.5) * 0.01; }

int GrauDaAmplitude(double amplitude) {
    if (!std::isfinite(amplitude) || amplitude < 0) return 0;
    const double centesimos = std::floor(amplitude * 100.0 + 0.5);
    if (centesimos <= 3000) return 3;
    if (centesimos <= 4000) return 2;
    if (centesimos <= 5000) return 1;
    return 0;
}

const char* TextoGrauPrecisao(int grau) {
    switch (grau) {
        case 3: return "III";
        case 2: return "II";
        case 1: return "I";
        default: return "";
    }
}

PrecisaoIntervalo CalcularPrecisao(double estimado, double inferior, double superior) {
    PrecisaoIntervalo p;
    if (!(std::isfinite(estimado) && estimado > 0)) return p;
    const double amplitude = (superior - inferior) / estimado * 100.0;
    if (!std::isfinite(amplitude)) return p;
    p.valida = true;
    p.amplitude = amplitude;
    p.grau = GrauDaAmplitude(amplitude);
    return p;
}
