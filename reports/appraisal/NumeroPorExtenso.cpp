/*
 * Spells an amount of money in Portuguese words by cutting the whole reais into groups of three
 * digits. ValorPorExtenso rounds to cents and splits out billions, millions, thousands and units.
 * Each non-zero group becomes words through GrupoPorExtenso, which relies on CentenaPorExtenso.
 * The groups are joined with commas, and the last comma turns into "e" where the last group has
 * none of its own. Finally the currency word and the centavos are appended.
 */
#include "reports/appraisal/NumeroPorExtenso.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Index 10 is empty because ten is spelled from kDezenas. Indices 11 to 19 hold the teens, which
// replace the tens-plus-units form.
const char* const kUnidades[20] = {"",      "um",      "dois",     "três",      "quatro",
                                   "cinco", "seis",    "sete",     "oito",      "nove",
                                   "",      "onze",    "doze",     "treze",     "quatorze",
                                   "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[10] = {"", "dez", "vinte", "trinta", "quarenta", "cinquenta",
                                  "sessenta", "setenta", "oitenta", "noventa"};
const char* const kCentenas[10] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                   "seiscentos", "setecentos", "oitocentos", "novecentos"};

}  // namespace

std::string KVNumeroPorExtenso::CentenaPorExtenso(int n) const {
    if (n <= 0 || n > 999) return {};
    // Only exactly 100 is "cem". Other numbers in the hundreds use "cento", so 101 gives "cento e
    // um".
    if (n == 100) return "cem";
    const int c = n / 100, d = (n / 10) % 10, u = n % 10, r = n % 100;
    std::string texto = kCentenas[c];
    // Example: 245 gives "duzentos e quarenta e cinco". 305 has no tens, so the "e" comes from the
    // units branch: "trezentos e cinco". 200 gives just "duzentos".
    if (d != 0 && !texto.empty()) texto += " e ";
    if (r >= 11 && r <= 19) {
        texto += kUnidades[r];
    } else if (u == 0) {
        texto += kDezenas[d];
    } else {
        texto += kDezenas[d];
        if (d != 0 || c > 0) texto += " e ";
        texto += kUnidades[u];
    }
    return texto;
}

std::string KVNumeroPorExtenso::GrupoPorExtenso(int n, const std::string& singular, const std::string& plural) const {
    if (n <= 0) return {};
    // The singular is used only for exactly 1: "um milhão" but "dois milhões". The units group
    // passes empty words, leaving a trailing blank that ValorPorExtenso strips.
    return CentenaPorExtenso(n) + " " + (n == 1 ? singular : plural);
}

std::string KVNumeroPorExtenso::ValorPorExtenso(double valor) const {
    if (!std::isfinite(valor)) return {};
    // Whole cents first, so that 1.999 is two reais and not one real with a hundred centavos.
    const double centavosTotais = std::floor(valor * 100.0 + 0.5);
    // Amounts rounding below one centavo (negatives included) give an empty text. So do amounts
    // reaching 1e14 centavos, which is a trillion reais, so the groups never need a trillions
    // slot.
    if (centavosTotais < 1.0 || centavosTotais >= 1e14) return {};
    const auto total = static_cast<std::int64_t>(centavosTotais);
    const std::int64_t inteiro = total / 100;
    const int centavos = static_cast<int>(total % 100);
    const int u = static_cast<int>(inteiro % 1000);
    const int t = static_cast<int>((inteiro / 1000) % 1000);
    const int m = static_cast<int>((inteiro / 1000000) % 1000);
    const int b = static_cast<int>((inteiro / 1000000000) % 1000);

    std::vector<std::string> partes;
    for (std::string parte : {GrupoPorExtenso(b, "bilhão", "bilhões"), GrupoPorExtenso(m, "milhão", "milhões"),
                              GrupoPorExtenso(t, "mil", "mil"), GrupoPorExtenso(u, "", "")})
        if (!parte.empty()) partes.push_back(std::move(parte));

    std::string texto;
    // Example: 2005 gives the parts "dois mil" and "cinco ". These join as "dois mil, cinco ", and
    // the blank is then stripped.
    for (size_t i = 0; i < partes.size(); ++i) texto += partes[i] + (i + 1 < partes.size() ? ", " : "");
    while (!texto.empty() && texto.back() == ' ') texto.pop_back();
    if (!partes.empty()) {
        // The last group joins with "e" unless it holds an "e" of its own.
        if (partes.back().find(" e ") == std::string::npos) {
            // Example: 1 200 345 keeps its commas, since the last part "trezentos e quarenta e
            // cinco" already has an "e". By contrast, "dois mil, cinco" becomes "dois mil e
            // cinco".
            const auto virgula = texto.rfind(',');
            if (virgula != std::string::npos) texto.replace(virgula, 1, " e");
        }
        if (inteiro == 1) texto += " real";
        else if (u == 0 && t == 0 && (m > 0 || b > 0)) texto += " de reais";
        else texto += " reais";
    }
    if (centavos > 0) {
        // Example: 2.5 gives "dois reais com cinquenta centavos", while 0.01 alone gives "um
        // centavo".
        if (!texto.empty()) texto += " com ";
        texto += CentenaPorExtenso(centavos) + (centavos == 1 ? " centavo" : " centavos");
    }
    return texto;
}
