#pragma once
// The consistency-analysis window: one row per diagnosis (variable or group, type,
// diagnosis), diagnoses other than "Dados consistentes" in red, the selected diagnosis in
// full below the grid. It carries the analysis (AnaliseConsistencia) that the calculation
// dialog runs before a calculation and the complete report runs hidden.
#include <QDialog>

#include "editing/AnaliseConsistencia.h"

class QGroupBox;
class QPlainTextEdit;
class QSplitter;
class QTableWidget;
class TModelo;

class TfmAnalizarDados : public QDialog {
public:
    explicit TfmAnalizarDados(QWidget* owner = nullptr);

    // Analyses the model; with mostrar, shows the window modally when some row is not
    // "Dados consistentes". Never stops the caller.
    void Analisar(TModelo* modelo, bool mostrar);
    void Limpar() { analise.Limpar(); }
    bool TemMicronumerosidade(int indiceVariavel) const { return analise.TemMicronumerosidade(indiceVariavel); }
    bool FaltamDados() const { return analise.FaltamDados(); }
    int NumInconsistencias() const { return analise.NumInconsistencias(); }
    void sgAnaliseSelectCell(int linha);

    TModelo* modelo = nullptr;
    AnaliseConsistencia analise;

    QGroupBox* gbAnalise = nullptr;
    QTableWidget* sgAnalise = nullptr;
    QSplitter* splTela = nullptr;
    QGroupBox* gbDiagnostico = nullptr;
    QPlainTextEdit* mmDiagnostico = nullptr;

private:
    void PreencherGrade();
};

// The program's one analysis window, created on first use.
TfmAnalizarDados* JanelaAnalisarDados();
