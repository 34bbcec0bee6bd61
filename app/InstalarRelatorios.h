#pragma once
// The report windows in the program: the settings dialog, the chooser, the rich-text
// report window, and the report kinds that exist so far.
#include <functional>

class TModelo;
class TfmConfigurarRelatorio;
class TfmEscolherRelatorio;
class TfmOldReport;

// Fills the report entries of Servicos(); modeloAtual gives the model of the active
// document window (null when none is open).
void InstalarJanelasRelatorios(std::function<TModelo*()> modeloAtual);

// The single instances, created on first use as children of the main window.
TfmConfigurarRelatorio* fmConfigurarRelatorio();
TfmEscolherRelatorio* fmEscolherRelatorio();
TfmOldReport* fmOldReport();
