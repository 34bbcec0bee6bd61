#pragma once
// The fine adjustment of one variable's transformation to a power x^p, as the equation
// chooser runs it: the scan of exponents around the present one, each trial one fit on the
// engine's data, with a progress window that can stop it. No widgets here.
#include <string>

#include "engine/ServicosCalculo.h"

class TModuloCalculo;

// Trials one adjustment may run; a step that would ask for more is refused.
inline constexpr long MaxTentativasAjuste = 100000;

enum class ResultadoAjuste {
    Dicotomica,  // a two-valued variable: nothing changed
    Cancelado,   // stopped from the progress window: nothing changed
    SemMelhora,  // no exponent beat the present correlation: nothing changed
    Melhorou,    // the record holds the best power, re-evaluated
};

// Number of trials of a scan: the exponents p0 − intervalo + i·passo below p0 + intervalo.
long TentativasAjuste(double intervalo, double passo);

// Checks the chooser's texts (read both before testing either; a text that is not a
// number throws ErroConversao). Returns the message that refuses them, or empty.
std::string ValidarAjuste(const std::string& textoIntervalo, const std::string& textoPasso, double& intervalo,
                          double& passo);

// Scans the exponents for the variable at position v of the record (the record's present
// code gives the start exponent) and, when one gives a strictly greater correlation in the
// criterion's scale, makes the record hold that power and re-evaluates it. Exponents the
// data cannot take are skipped, and the thread's math-error record is left as it was.
ResultadoAjuste AjustarTransformacao(TModuloCalculo& motor, ResultadoEquacao& registro, int v, double intervalo,
                                     double passo, int criterio);
