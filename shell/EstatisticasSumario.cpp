#include "shell/EstatisticasSumario.h"

#include <limits>

#include "model/Modelo.h"

// Until the engine's statistics are linked in, the deviations and the coefficients'
// significance are shown as not available (NaN).
bool ModeloCalculadoSumario(const TModelo& modelo) { return modelo.calculado; }
double ErroPadraoSumario(const TModelo&) { return std::numeric_limits<double>::quiet_NaN(); }
double ErroPadraoOriginalSumario(const TModelo&) { return std::numeric_limits<double>::quiet_NaN(); }
double ProbabilidadeStudentSumario(int, double) { return std::numeric_limits<double>::quiet_NaN(); }

#include "shell/SumarioConteudo.h"

// Until the network's training state is linked in, the status line stays empty.
EstadoRede EstadoRedeModelo(TModelo&) { return EstadoRede{}; }
