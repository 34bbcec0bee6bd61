/*
 * Keeps one process-wide set of calculation services behind a mutex: installing replaces it, and
 * reading returns a copy made under the same lock.
 */
#include "engine/ServicosCalculo.h"

#include <mutex>

namespace {
std::mutex mutexServicos;
// Built on first use, so a read before any install gets the defaults, the executable's tables
// included.
ServicosCalculo& Instalados() {
    static ServicosCalculo servicos;
    return servicos;
}
}  // namespace

void InstalarServicosCalculo(ServicosCalculo servicos) {
    std::lock_guard<std::mutex> trava(mutexServicos);
    Instalados() = std::move(servicos);
}

ServicosCalculo ServicosCalculoInstalados() {
    std::lock_guard<std::mutex> trava(mutexServicos);
    return Instalados();
}
