#pragma once
// "Aderência": observed against calculated values of a calculated model's dependent with
// their trend line, the value table beside the chart, and the histogram of the
// standardised residuals under the standard normal density.
#include <QDialog>

#include <unordered_set>

#include "diagnostics/CalculosAderencia.h"

class QAreaSeries;
class QCheckBox;
class QChart;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTableView;
class KVGraficoView;
class ModeloGradeDados;
class PontosNumerados;
class RotulosPontos;
class TModelo;

class TfmAderencia : public QDialog {
public:
    explicit TfmAderencia(QWidget* pai = nullptr);

    // Fills the window for the model (which must be calculated); shows it modally when asked.
    void Mostrar(TModelo* modelo, bool mostrar);
    void PreencherTabela();
    void CalcularRegressao();
    void DesenharCurvaNormal();
    void PreencherHistograma();
    int NumLinhas() const { return valores.NumLinhas(); }
    // Table row (from 0) of a datum number; -1 when none.
    int LinhaDoDado(int numero) const;

    void btDadosClick();
    void CliqueCabecalho(int coluna);
    void AlternarRotulo(int linha);
    void sValoresClick(int numero);
    void chkMarcasClick();
    void miRelatorioClick();
    void Copiar1Click();

    TModelo* modelo = nullptr;
    ValoresAderencia valores;
    std::vector<ClasseHistograma> classes;

    ModeloGradeDados* tabela = nullptr;
    QTableView* sgDados = nullptr;
    KVGraficoView* cValores = nullptr;
    KVGraficoView* cFrequencia = nullptr;
    QPushButton* btDados = nullptr;
    PontosNumerados* sValores = nullptr;
    QLineSeries* sRegressao = nullptr;
    QAreaSeries* sFrequencia = nullptr;
    QLineSeries* sNormal = nullptr;
    QScatterSeries* sMeiosClasses = nullptr;
    RotulosPontos* rotulosClasses = nullptr;
    QSpinBox* edIntervalos = nullptr;
    QCheckBox* chkMarcas = nullptr;

private:
    void AtualizarRotulos();
    TModelo* modeloMarcas_ = nullptr;
};

TfmAderencia* fmAderencia();
