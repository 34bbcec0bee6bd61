#include "shell/EstatisticasSumario.h"

#include <limits>

#include "engine/TabelasEstatisticas.h"
#include "model/Modelo.h"

// Until the engine's statistics of the calculated model are linked in, the deviations are
// shown as not available (NaN).
bool ModeloCalculadoSumario(const TModelo& modelo) { return modelo.calculado; }
double ErroPadraoSumario(const TModelo&) { return std::numeric_limits<double>::quiet_NaN(); }
double ErroPadraoOriginalSumario(const TModelo&) { return std::numeric_limits<double>::quiet_NaN(); }
double ProbabilidadeStudentSumario(int gl, double t) { return ProbabilidadeStudent(gl, t); }

#include "shell/SumarioConteudo.h"

// Until the network's training state is linked in, the status line stays empty.
EstadoRede EstadoRedeModelo(TModelo&) { return EstadoRede{}; }
