/*
 * Installs each subsystem's windows, the reports reading the main form's current model (null while
 * there is no main form), and creates the shell's windows last.
 */
#include "app/InstalarPrograma.h"

#include "app/InstalarRelatorios.h"
#include "calculation/InstalarCalculo.h"
#include "diagnostics/InstalarDiagnosticos.h"
#include "editing/InstalarEdicao.h"
#include "projection/InstalarProjecao.h"
#include "shell/Main.h"
#include "spatial/InstalarEspacial.h"

void InstalarPrograma() {
    InstalarJanelasEspaciais();
    InstalarJanelasEdicao();
    InstalarJanelasCalculo();
    InstalarJanelasRelatorios([] { return MainForm ? MainForm->modeloAtual : nullptr; });
    InstalarJanelasProjecao();
    InstalarJanelasDiagnosticos();
    CriarJanelasAplicacao();
}
