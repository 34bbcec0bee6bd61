#include "shell/SinalModelo.h"

#include "shell/ServicosVizinhos.h"

void CSinalSlot::Emitir() {
    if (Servicos().limparPreRelatorio) Servicos().limparPreRelatorio();
    if (Servicos().limparAnaliseDados) Servicos().limparAnaliseDados();
}
