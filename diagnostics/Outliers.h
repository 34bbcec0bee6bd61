#pragma once
// "Outliers": the considered rows of a calculated model whose residual, in standard
// deviations of the fit, reaches a threshold, in the transformed or the own scale.
#include <QDialog>

#include <vector>

#include "diagnostics/CalculosOutliers.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class ModeloGradeDados;
class TModelo;

class TfmOutliers : public QDialog {
public:
    explicit TfmOutliers(QWidget* pai = nullptr);

    // Fills the list for the model (which must be calculated) and shows the window modally.
    void Executar(TModelo* modelo);
    // Fills without showing.
    void Carregar(TModelo* modelo);
    void PreencherTabela();
    void edFaixaOutlierChange();
    // False when the text is no number ("Valor Inválido" shown, the focus kept).
    bool edFaixaOutlierExit();

    TModelo* modelo = nullptr;
    double faixaOutlier = 2.0;
    std::vector<LinhaOutlier> linhas;

    QGroupBox* gdDados = nullptr;
    ModeloGradeDados* tabela = nullptr;
    QTableView* sgDados = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* edFaixaOutlier = nullptr;
    QRadioButton* rbLinear = nullptr;
    QRadioButton* rbNaoLinear = nullptr;
    QPushButton* btFechar = nullptr;

private:
    bool preenchendo_ = false;
};

TfmOutliers* fmOutliers();
