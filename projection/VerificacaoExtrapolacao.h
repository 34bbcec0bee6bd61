#pragma once
// The extrapolation limits of the appraisal standard for the typed property: each value's
// distance beyond the sample (50 % under the minimum, 100 % over the maximum), its percentage
// of the exceeded limit, and how far the estimate moves when the values outside the sample
// are put back on its frontier (15 % a warning, 20 % an error).
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern const char* const MsgLimiteMinimo;     // 50 % under the sample minimum
extern const char* const MsgLimiteMaximo;     // 100 % over the sample maximum
extern const char* const MsgFronteira15;      // the estimate 15 % from the frontier's
extern const char* const MsgFronteira20;      // 20 %; the frontier's estimate follows it

struct EntradaExtrapolacao {
    // Per independent variable, in the grid's order: the typed value and the sample's exact
    // minimum and maximum over the considered rows.
    std::vector<double> valores, minimos, maximos;
    double estimadoMostrado = 0.0;  // D: the estimate as the window shows it
};

struct ResultadoExtrapolacao {
    std::vector<std::string> mensagens;  // per variable: "", MsgLimiteMinimo or MsgLimiteMaximo
    std::vector<double> percentuais;     // per variable, never negative; 0 inside or at a zero limit
    std::vector<bool> abaixoDoMinimo;    // per variable: strictly under the minimum
    std::vector<double> linhaFronteira;  // the values with those outside moved to the frontier
    int extrapoladas = 0;                // values outside the sample's exact range
    bool estimouFronteira = false;       // F could be computed (no math error)
    double estimativaFronteira = 0.0;    // F
    bool aviso15 = false;                // the yellow warning
    bool extrapolacaoFronteira = false;  // the red error (a 20 % rule fired)
    double percentualFronteira = 0.0;    // F·100 / D − 100 while the error stands, else 0
};

// `estimar` gives the central value of the chosen statistic for a row of independent values,
// or nothing when the estimate met a math error (then the frontier rules are not applied, or
// the per-variable pass ends).
ResultadoExtrapolacao CalcularExtrapolacao(
    const EntradaExtrapolacao& entrada,
    const std::function<std::optional<double>(const std::vector<double>&)>& estimar);
