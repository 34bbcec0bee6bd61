/*
 * Runs each clearing callback that is set in Servicos() and skips any that is not.
 */
#include "shell/SinalModelo.h"

#include "services/ServicosVizinhos.h"

void CSinalSlot::Emitir() {
    if (Servicos().limparPreRelatorio) Servicos().limparPreRelatorio();
    if (Servicos().limparAnaliseDados) Servicos().limparAnaliseDados();
}
