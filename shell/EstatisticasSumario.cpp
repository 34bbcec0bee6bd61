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

#include <mutex>

#include "shell/SumarioConteudo.h"

EstadoRede EstadoRedeModelo(TModelo& modelo) {
    // The network's state is shared with the training thread: read it under its lock.
    std::lock_guard<MutexRede> trava(modelo.mutexRede);
    EstadoRede e;
    e.invalida = modelo.redeInvalida;
    e.razaoTreino = modelo.razaoTempoTreino;
    e.restanteMs = modelo.tempoRestanteTreino;
    e.dadosConsiderados = modelo.NumDadosHabilitados();
    e.criteriosSatisfeitos = modelo.criteriosAtingidos;
    return e;
}
