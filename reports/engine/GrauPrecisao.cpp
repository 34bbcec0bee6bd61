/*
 * Maps an interval width to a precision grade, and a grade to its Roman-numeral caption.
 */
#include "reports/engine/GrauPrecisao.h"

#include <cmath>

int GrauDaAmplitude(double amplitude) {
    if (!std::isfinite(amplitude) || amplitude < 0) return 0;
    // Rounding to hundredths comes first: 30.004 gives floor(3000.9) = 3000, grade III, while
    // 30.006 gives 3001, grade II.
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
