#pragma once
// The calculation dialog "Calcular": the transformation of each considered variable
// ("Dirigido"), the transformation tests, criterion, method and number of equations to
// keep, the search with the consistency analysis before it and the equation chooser after
// it; and, on its second page, the settings and controls of the model's neural network.
#include <QDialog>

#include <string>
#include <vector>

#include "calculation/RegrasTransformacao.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TModelo;

// Most equations one search may keep for the choice.
inline constexpr int MaxEquacoesArmazenadas = 10000;

inline constexpr const char* MsgErroCalculo = "Ocorreu um erro durante o cálculo, verifique os dados amostrais";
inline constexpr const char* MsgNumeroEquacoes = "Você deve digitar um número maior que zero";

class TfmCalc : public QDialog {
public:
    explicit TfmCalc(QWidget* owner = nullptr);

    // Loads `modelo` into the dialog (resets the enabled variables' codes).
    void CarregarModelo();
    // Loads the model and runs the dialog modally.
    int Mostrar(TModelo* modelo);

    // --- regression page ---------------------------------------------------------------
    void calcButtonClick();
    void btRecalcularEquacaoClick();
    void closeButtonClick() { reject(); }
    void edEquacoesExit();
    // The transformation editor: row r is the r-th enabled variable.
    std::vector<std::string> varsValueListEditorGetPickList(int linha) const;
    // The cell of row `linha` was left with `texto`: the cell ends with the validated text
    // and the variable's code with that text's code.
    void varsValueListEditorValidate(int linha, const std::string& texto);
    void varsValueListEditorSelectCell(int linha);
    void btModificarTodasClick();
    void cmbTransformacaoChange(int item);
    void cmbTransformacaoExit();

    // --- network page ------------------------------------------------------------------
    void Button1Click();  // "Treinar rede neural"
    void Button2Click();  // "Reset"
    void Button3Click();  // "Parar treinamento"

    void reject() override;
    void done(int resultado) override;

    TModelo* modelo = nullptr;
    bool equacaoAnteriorDisponivel = false;
    CargaCalculo carga;  // possuiZero, possuiNegativo, two-valued flags, previous codes

    QTabWidget* pcPrincipal = nullptr;
    QGroupBox* dirigidoGroupBox = nullptr;
    QTableWidget* varsValueListEditor = nullptr;
    QPlainTextEdit* varDescMemo = nullptr;
    QPushButton* btModificarTodas = nullptr;
    QComboBox* cmbTransformacao = nullptr;
    QCheckBox* chkInvX = nullptr;
    QCheckBox* chkLnX = nullptr;
    QCheckBox* chkX2 = nullptr;
    QCheckBox* chkX1_2 = nullptr;
    QCheckBox* chkInvX2 = nullptr;
    QCheckBox* chkInvX1_2 = nullptr;
    QGroupBox* rgSelecao = nullptr;
    QRadioButton* rbLinear = nullptr;
    QRadioButton* rbNaoLinear = nullptr;
    QLineEdit* edEquacoes = nullptr;
    QCheckBox* chkMetodoSimplificado = nullptr;
    QCheckBox* chkAnalizarConsistencia = nullptr;
    QCheckBox* chkReconsiderarDados = nullptr;
    QCheckBox* chkReconsiderarVariaveis = nullptr;
    QPushButton* calcButton = nullptr;
    QPushButton* btRecalcularEquacao = nullptr;
    QPlainTextEdit* calculoMemo = nullptr;
    QPushButton* closeButton = nullptr;

    QLineEdit* edRazaoTempoTreinamento = nullptr;
    QLineEdit* edNroNeuronios = nullptr;
    QLineEdit* edTaxaAprendizagem = nullptr;
    QLineEdit* edInerciaAprendizagem = nullptr;
    QLineEdit* edErroMedio = nullptr;
    QLineEdit* edErroMaximo = nullptr;
    QLineEdit* edErroMedioPorc = nullptr;
    QLineEdit* edErroMaximoPorc = nullptr;
    QCheckBox* cbErroMedio = nullptr;
    QCheckBox* cbErroMaximo = nullptr;
    QCheckBox* cbErroMedioPorc = nullptr;
    QCheckBox* cbErroMaximoPorc = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

private:
    QWidget* MontarPaginaRegressao();
    QWidget* MontarPaginaRede();
    void CarregarRede();
    bool EhDependente(int linha) const;
    int VariavelDaLinha(int linha) const;
    void DefinirTextoLinha(int linha, const std::string& texto);
    bool carregando_ = false;
};

// The program's one calculation dialog, created on first use.
TfmCalc* JanelaCalculo();

// "Equações...": the stored equations of a calculated model in the chooser, refitted first
// when their statistics are not current, the current one preselected; the model takes the
// one applied when it differs from its current equation or was fine-adjusted.
void RevisarEquacoes(TModelo* modelo);
