#pragma once
// The outliers of a calculated model, without widgets: the considered rows whose residual,
// in standard deviations of the fit, reaches a threshold.
#include <string>
#include <vector>

class TModelo;

struct LinhaOutlier {
    int numero = 0;  // model index + 1
    std::string endereco;
    double residuo = 0.0;
    double residuoSobreDP = 0.0;
};

// "Linear" (naoLinear false): residual of the transformed dependent over s; "Não Linear":
// residual in the dependent's own scale over s_o. A row is listed when |r/s| ≥ faixa; with a
// standard deviation of 0 (or not a number) no quotient is a number and nothing is listed.
// Throws "Modelo não calculado" for a model without results.
std::vector<LinhaOutlier> CalcularOutliers(const TModelo& modelo, bool naoLinear, double faixa);
