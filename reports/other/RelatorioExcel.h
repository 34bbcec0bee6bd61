#pragma once
// Workbooks of a model (.xlsx): its sample ("Dados Excel") or its saved simulations with
// their estimates and 80 % confidence bounds. Texts go in as literal strings (never
// formulas), numbers as doubles; a number that is not finite leaves its cell blank. The
// workbook is built apart and written as every file of the program is (GravacaoArquivo.h):
// on any failure nothing is left behind and the target is intact.
#include <string>

#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"

class QWidget;
class TModelo;

class KVRelatorioExcel {
public:
    // The sample: the variables and rows the settings show. Throws ErroRelatorio.
    void ExportarDados(const TModelo* modelo, const ConfiguracaoRelatorio& configuracao, const std::string& arquivo);
    // The saved simulations under the statistic (0 "Moda", 1 "Mediana", 2 "Média"): one
    // engine set up for all of them. Throws ErroRelatorio, and the engine's errors.
    void ExportarProjecao(TModelo* modelo, int estatistica, const std::string& arquivo);

    // The worksheet's name: without * / \ : ? [ ], apostrophes trimmed at both ends, at
    // most 31 characters; "Planilha1" for a name left empty or reserved ("History").
    static std::string NomePlanilha(const std::string& nome);

    const TModelo* modelo = nullptr;
};

// The proposed file: the model file without a real ".kvr", plus the suffix; the suffix
// alone without its leading blank for a model never saved.
std::string NomeArquivoExcel(const std::string& arquivoModelo, const std::string& sufixo);

// The whole commands: for the simulations "Modelo não calculado" when the model has no
// results (the sample needs none); a save dialog
// (.xlsx); the export; the written file opened, or a notice naming it when nothing can
// open it. Every failure is told and leaves no file. False when cancelled or failed.
bool ExportarDadosExcel(QWidget* pai, TModelo* modelo, const ConfiguracaoRelatorio& configuracao);
bool ExportarSimulacoesExcel(QWidget* pai, TModelo* modelo, int estatistica);
