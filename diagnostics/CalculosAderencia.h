#pragma once
// Goodness of fit of a calculated model, without widgets: observed against calculated values
// of the dependent with their trend line, and the histogram of the standardised residuals
// under the standard normal density.
#include <string>
#include <vector>

class TModelo;

struct ValoresAderencia {
    std::vector<int> numeros;                  // datum numbers (model index + 1)
    std::vector<double> observados;            // stored dependent
    std::vector<double> calculados;            // the equation's value, own scale
    std::vector<double> residuos;              // observed − calculated
    std::vector<double> residuosPadronizados;  // transformed scale over s; not a number when s is 0
    int NumLinhas() const { return static_cast<int>(numeros.size()); }
};

struct PontoGrafico {
    double x = 0.0;
    double y = 0.0;
};

// Throws "Modelo não calculado" for a model without results.
ValoresAderencia CalcularValoresAderencia(const TModelo& modelo);

// The least-squares line of calculated on observed values: min + i·step for i = 0..20
// (step a twentieth of the observed range); empty without values or with equal observed values.
std::vector<PontoGrafico> RetaRegressaoAderencia(const ValoresAderencia& valores);

// 61 points of the standard normal density from −3 to 3 in steps of 0.1.
std::vector<PontoGrafico> CurvaNormal();

struct ClasseHistograma {
    double inicio = 0.0, fim = 0.0;
    int contagem = 0;
    double frequencia = 0.0;  // contagem / number of residuals that are numbers
    std::string rotulo;       // "inicio a fim"
};

// The residuals that are numbers counted into k classes of equal width between their minimum
// and maximum, a value on a boundary in the lower class and one that rounding puts past the
// last boundary in the last class. Empty for k < 1 or no residual that is a number.
std::vector<ClasseHistograma> Histograma(const std::vector<double>& residuosPadronizados, int k);
