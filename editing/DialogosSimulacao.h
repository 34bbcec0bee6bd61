#pragma once
// The two dialogs with which the projection window deletes its saved simulations and adds
// one to the sample, and the functions that run them and apply their answers.
#include <QDialog>

#include "model/Dado.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TModelo;

// "Deseja excluir a simulação selecionada?", with "Excluir Todas".
class TfmExcluirSimulacao : public QDialog {
public:
    explicit TfmExcluirSimulacao(QWidget* owner);
    void Reiniciar();  // "Excluir Todas" unchecked, not confirmed
    void ckExcluirTudoClick();
    void btExcluirClick();
    bool confirmado = false;

    QLabel* lbPergunta = nullptr;
    QCheckBox* ckExcluirTudo = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btCancelar = nullptr;
};

// "Importar Simulação aos Dados": address, remark and the observed value of the dependent
// for a simulation that joins the sample.
class TfmImportarSimulacao : public QDialog {
public:
    explicit TfmImportarSimulacao(QWidget* owner);
    // Shows the dialog for the simulation; nothing is shown for one without values.
    void Executar(const Dado& simulacao);
    bool GetConfirmado() const { return confirmado_; }
    Dado& GetDado() { return dado_; }
    void Limpar();
    // Takes the typed texts; a value that is no number says "Valor inválido !" and the dialog
    // stays open.
    void btOkClick();

    QLineEdit* edEndereco = nullptr;
    QLineEdit* edObservacao = nullptr;
    QLineEdit* edValor = nullptr;
    QLabel* lbValorSimulado = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancelar = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Dado dado_;
    bool confirmado_ = false;
};

// Asks about deleting the simulation at `indice` (or all of them) and deletes what was
// confirmed; true when something was deleted.
bool ExcluirSimulacaoPerguntando(TModelo& modelo, int indice);
// Runs the import dialog on the simulation at `indice` and, when confirmed, appends the
// prepared row to the sample as a disregarded datum; true when it was appended.
bool ImportarSimulacaoPerguntando(TModelo& modelo, int indice);
