#pragma once
// The dialogs that change a model's rows or variables: "Operar Dados", "Operar Variáveis",
// "Excluir Variáveis" and "Transformar Código Alocado em Dicotômica de Grupo". Each is
// wiring over the functions of OperacoesModelo.h.
#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TModelo;

class TfmOperarDados : public QDialog {
public:
    explicit TfmOperarDados(QWidget* owner);
    // Shows the dialog modally; true when some row was excluded, disregarded or converted.
    bool Executar(TModelo* modelo);

    void OperandoB(bool valor);
    void OperandoC(bool valor);
    void AcaoVerdadeiro(int acao);
    void AcaoFalso(int acao);
    int AcaoEscolhidaVerdadeiro() const;
    int AcaoEscolhidaFalso() const;
    void cbOperadorChange();
    void chkVerdadeiroClick();
    void chkFalsoClick();
    bool ValorValido(QLineEdit* edit);  // "Valor inválido !" and the focus back when not
    void btAplicarClick();

    QListWidget* lbVariaveisA = nullptr;
    QListWidget* lbVariaveisB = nullptr;
    QListWidget* lbVariaveisC = nullptr;
    QRadioButton* rbValorB = nullptr;
    QRadioButton* rbVariavelB = nullptr;
    QLineEdit* edValorComparacaoB = nullptr;
    QRadioButton* rbValorC = nullptr;
    QRadioButton* rbVariavelC = nullptr;
    QLineEdit* edValorComparacaoC = nullptr;
    QComboBox* cbOperador = nullptr;
    QCheckBox* chkVerdadeiro = nullptr;
    QRadioButton* rbExcluirV = nullptr;
    QRadioButton* rbDesconsiderarV = nullptr;
    QRadioButton* rbConverterV = nullptr;
    QLineEdit* edValorConversaoV = nullptr;
    QCheckBox* chkFalso = nullptr;
    QRadioButton* rbExcluirF = nullptr;
    QRadioButton* rbDesconsiderarF = nullptr;
    QRadioButton* rbConverterF = nullptr;
    QLineEdit* edValorConversaoF = nullptr;
    QPushButton* btAplicar = nullptr;
    QPushButton* btCancelar = nullptr;

private:
    TModelo* modelo_ = nullptr;
    bool alterado_ = false;
};

class TfmOperarVariaveis : public QDialog {
public:
    explicit TfmOperarVariaveis(QWidget* owner);
    // Shows the dialog modally; true when a variable was created.
    bool Executar(TModelo* modelo);

    void OperandoValor(bool valor);
    void cbOperadorChange();
    void MontarFormula();
    QString Formula() const;
    void btAplicarClick();

    QListWidget* lbVariaveisA = nullptr;
    QRadioButton* rbVariavel = nullptr;
    QListWidget* lbVariaveisB = nullptr;
    QRadioButton* rbValor = nullptr;
    QLineEdit* edValorOperando = nullptr;
    QComboBox* cbOperador = nullptr;
    QLineEdit* edNomeVariavel = nullptr;
    QPushButton* btAplicar = nullptr;
    QPushButton* btCancelar = nullptr;
    QLabel* lbFormula = nullptr;  // the status bar's formula

private:
    void ListarVariaveis();
    TModelo* modelo_ = nullptr;
    bool alterado_ = false;
};

class TfmExcluirVariaveis : public QDialog {
public:
    explicit TfmExcluirVariaveis(QWidget* owner);
    // Shows the dialog modally; true when some variable was deleted.
    bool Executar(TModelo* modelo);
    void chkTodasClick();
    void btExcluirClick();

    QListWidget* clbVariaveis = nullptr;
    QCheckBox* chkTodas = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btCancelar = nullptr;

private:
    TModelo* modelo_ = nullptr;
    bool excluiu_ = false;
};

class TfmCodigoParaDicotomica : public QDialog {
public:
    explicit TfmCodigoParaDicotomica(QWidget* owner);
    // Notice "Não existem códigos alocados no modelo!" for a model without code variables;
    // otherwise shows the dialog modally. The caller reads the model's modified flag.
    void Executar(TModelo* modelo);
    void Limpar();
    void ListarCodigosAlocados();
    int ColunaDaVariavel() const;
    void PreencherGrade();
    bool Validar() const;
    void cbEscolherCodigoAlocadoChange();
    void AtualizarBotao();
    void btTransformarClick();

    QComboBox* cbEscolherCodigoAlocado = nullptr;
    QLineEdit* edNomeGrupo = nullptr;
    QPushButton* btTransformar = nullptr;
    QPushButton* btCancelar = nullptr;
    QTableWidget* tsDicotomicas = nullptr;

private:
    TModelo* modelo_ = nullptr;
    std::vector<int> colunas_;     // model index of each listed code variable
    std::vector<double> codigos_;
    bool preenchendo_ = false;
};
