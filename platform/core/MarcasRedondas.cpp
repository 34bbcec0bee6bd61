#include "platform/core/MarcasRedondas.h"

#include <algorithm>
#include <cmath>

namespace {
// Round steps per decade, ascending; 2,5 needs one decimal more than its power of ten.
constexpr double Mantissas[] = {1.0, 2.0, 2.5, 5.0};

int CasasDoPasso(int expoente, double mantissa) {
    const int casas = -expoente + (mantissa == 2.5 ? 1 : 0);
    return std::max(0, casas);
}

// A tick value k * 10^expoente * mantissa, computed from integers so that it carries no
// error piled up by repeated sums, and without a negative zero.
double Marca(double k, double mantissa, int expoente) {
    const double v = expoente >= 0 ? k * mantissa * std::pow(10.0, expoente) : k * mantissa / std::pow(10.0, -expoente);
    return v == 0.0 ? 0.0 : v;
}
}  // namespace

EscalaRedonda CalcularEscalaRedonda(double minimo, double maximo, int maximoMarcas) {
    EscalaRedonda r;
    if (!std::isfinite(minimo) || !std::isfinite(maximo)) return r;
    if (minimo > maximo) std::swap(minimo, maximo);
    maximoMarcas = std::max(2, maximoMarcas);
    const double largura = maximo - minimo;
    if (largura == 0.0) {
        // One tick at the value; the step is the value's own power of ten (1 for zero).
        const int e = minimo == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(minimo))));
        r.passo = std::pow(10.0, e);
        r.primeira = minimo;
        r.casas = std::max(0, -e);
        r.marcas = {minimo};
        return r;
    }
    if (!std::isfinite(largura)) return r;
    // The smallest round step: from a decade below the one that would give a single tick.
    int expoente = static_cast<int>(std::floor(std::log10(largura / maximoMarcas))) - 1;
    const double maiorValor = std::max(std::fabs(minimo), std::fabs(maximo));
    for (int tentativa = 0; tentativa < 12; ++tentativa, ++expoente) {
        for (double m : Mantissas) {
            const double passo = Marca(1.0, m, expoente);
            // Beyond 2^52 steps from zero the ticks can no longer be told apart.
            if (maiorValor / passo > 4.5e15) return r;
            // A tick just outside the range by rounding error alone counts as inside (the
            // error of a quotient grows with its size).
            const double folga = 1e-9 + 1e-14 * maiorValor / passo;
            const double kMin = std::ceil(minimo / passo - folga);
            const double kMax = std::floor(maximo / passo + folga);
            const double n = kMax - kMin + 1;
            if (n > maximoMarcas) continue;
            r.passo = passo;
            r.casas = CasasDoPasso(expoente, m);
            for (double k = kMin; k <= kMax; k += 1.0) r.marcas.push_back(Marca(k, m, expoente));
            r.primeira = r.marcas.empty() ? Marca(kMin, m, expoente) : r.marcas.front();
            return r;
        }
    }
    return r;
}
