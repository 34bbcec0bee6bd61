/*
 * Checks each typed independent value against the sample's range, then checks the estimate at the
 * sample frontier. The first pass fills per-variable messages, percentages and below-minimum
 * flags. It also builds a frontier row in which each outside value is replaced by the limit it
 * crossed. The caller's estimar callback then prices that row; when more than one value lies
 * outside, it is called again once per outside variable, with only that one put back. A failing
 * callback stops the checks there, keeping whatever was filled so far.
 */
#include "projection/VerificacaoExtrapolacao.h"

#include <cmath>

const char* const MsgLimiteMinimo = "O valor extrapolado não pode  ultrapassar em 50% o valor mínimo da amostra";
const char* const MsgLimiteMaximo = "O valor extrapolado não pode  ultrapassar em 100% o valor máximo da amostra";
const char* const MsgFronteira15 =
    "O valor projetado com a extrapolação de uma variável excede em mais de 15% o valor calculado com o valor na "
    "fronteira máxima - Item 4 de fundamentação: Grau I.";
const char* const MsgFronteira20 =
    "O valor projetado com a extrapolação das variáveis excede em mais de 20% o valor calculado com os valores nas "
    "fronteiras máximas. O valor do modelo para os valores de fronteiras é: ";

namespace {
// With f 100, e counts as outside below 80 or above 120.
bool ForaDe20(double e, double f) { return e > 1.2 * f || e < 0.8 * f; }
}  // namespace

ResultadoExtrapolacao CalcularExtrapolacao(
    const EntradaExtrapolacao& entrada,
    const std::function<std::optional<double>(const std::vector<double>&)>& estimar) {
    ResultadoExtrapolacao r;
    const size_t n = entrada.valores.size();
    r.linhaFronteira = entrada.valores;
    std::vector<bool> fora(n, false);
    for (size_t j = 0; j < n; ++j) {
        const double v = entrada.valores[j], mn = entrada.minimos[j], mx = entrada.maximos[j];
        // For a positive minimum, the limit is half of it: mn 10 flags v below 5. For a negative
        // minimum it is 1.5 × mn: mn −10 flags v below −15. For the maximum, mx 10 flags v above
        // 20, and mx −10 flags v above 10. When both conditions hold, the minimum's message wins.
        if ((mn >= 0 && v < 0.5 * mn) || (mn < 0 && v < mn + 0.5 * mn))
            r.mensagens.push_back(MsgLimiteMinimo);
        else if ((mx >= 0 && v > 2 * mx) || (mx < 0 && v > std::fabs(mx)))
            r.mensagens.push_back(MsgLimiteMaximo);
        else
            r.mensagens.emplace_back();
        // A zero limit has no percentage; a typed 0 beyond a non-zero limit is 100 % from it.
        if (v < mn) {
            r.abaixoDoMinimo.push_back(true);
            // Example: v 4 with mn 10 gives |40 − 100| = 60.
            r.percentuais.push_back(mn == 0 ? 0.0 : std::fabs(v / mn * 100 - 100));
            r.linhaFronteira[j] = mn;
            fora[j] = true;
        } else if (v > mx) {
            r.abaixoDoMinimo.push_back(false);
            r.percentuais.push_back(mx == 0 ? 0.0 : std::fabs(v / mx * 100 - 100));
            r.linhaFronteira[j] = mx;
            fora[j] = true;
        } else {
            r.abaixoDoMinimo.push_back(false);
            r.percentuais.push_back(0.0);
        }
        r.extrapoladas += fora[j] ? 1 : 0;
    }

    // Called once with the frontier row. With no value outside, that row equals the typed values.
    const std::optional<double> f = estimar(r.linhaFronteira);
    if (!f) return r;
    r.estimouFronteira = true;
    const double F = *f, D = entrada.estimadoMostrado;
    r.estimativaFronteira = F;
    // Only a move of more than 15 % either way is judged. Example with F 100 and one variable
    // outside: D 118 is a warning and D 125 an error. With two or more outside, a D between 15 %
    // and 20 % away sets neither flag here.
    if (D > 1.15 * F || D < 0.85 * F) {
        if (r.extrapoladas < 2 && 0.8 * F <= D && D <= 1.2 * F)
            r.aviso15 = true;
        else if (ForaDe20(D, F))
            r.extrapolacaoFronteira = true;
    }
    // With several variables outside, each one alone back at its typed value.
    if (r.extrapoladas > 1) {
        for (size_t j = 0; j < n; ++j) {
            if (!fora[j]) continue;
            std::vector<double> linha = r.linhaFronteira;
            linha[j] = entrada.valores[j];
            const std::optional<double> e = estimar(linha);
            // A failing estimate ends the loop; any error flag already set stays.
            if (!e) break;
            if (ForaDe20(*e, F)) r.extrapolacaoFronteira = true;
        }
    }
    // Example: F 100 and D 125 give 100 × 100 / 125 − 100 = −20.
    r.percentualFronteira = r.extrapolacaoFronteira && D != 0 ? F * 100 / D - 100 : 0.0;
    return r;
}
