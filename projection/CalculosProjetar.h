#pragma once
// What the projection window computes without widgets: the sample's limits over the
// considered rows, the checks of a typed value against the sample and against the domain of
// an equation's transformation, the exact text of a value and the network's input row.
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"

class TModelo;

// The least and greatest value of every variable (by the model's variable index) over the
// considered rows; with no considered row, the largest double and its negative.
struct LimitesAmostra {
    std::vector<double> minimos, maximos;
};
LimitesAmostra CalcularLimitesAmostra(const TModelo& modelo);

// The value of variable i lies in the domain of its transformation in stored equation
// `equacao` (counted from 1); false for a disabled variable, a variable the equation does
// not hold or no such equation.
bool ValorNoDominioEquacao(const TModelo& modelo, int i, int equacao, double valor);

// A dichotomous variable's value that is neither of the sample's two ends.
bool InterpolaDicotomica(const TModelo& modelo, int i, double valor, double minimo, double maximo);
// An adjusted-code variable's value strictly inside the sample's range that no considered
// row takes.
bool InterpolaCodigoAjustado(const TModelo& modelo, int i, double valor, double minimo, double maximo);

// The value written with the model's formatter so that it reads back as the same double:
// with the fewest decimals that do.
std::string TextoExato(const TModelo& modelo, double valor);

// The network's input: one value per variable of the model, the enabled ones taken in order
// from the projected row (one value per enabled variable), the others 0.
std::vector<double> ValoresRedeNeural(const TModelo& modelo, const std::vector<double>& linha);

// A projection's figures (each statistic's estimate with its bounds, in the dependent's own
// scale) that no double holds: one that is not finite, or one that underflowed, below the least
// normal double, 0 included, where its exact value is not 0 (the exponential of a far negative
// log-price, the square of a tiny root, a tiny value to a high power). `semiAmplitude` is the
// intervals' half-width in the transformed scale and `codigo`, `parametro` the dependent's
// transformation. Only the identity, y², y½ and a positive power bring anything back to an
// exact 0, and only a transformed 0: the estimate's own centre, or for a bound a point of its
// interval.
bool ProjecaoForaDaFaixa(const ResultadoProjecao& r, double semiAmplitude, int codigo, double parametro);
