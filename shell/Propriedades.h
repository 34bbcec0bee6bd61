#pragma once
// The model-properties dialog: the model's descriptive data, the creation of a new
// model's variables, the variables' definitions, number formats, the default projection
// estimate and password protection.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TModelo;
struct Variavel;

// The name a model without one gets: "MODELO" followed by the number of document windows open.
std::string NomeModeloNovo(int janelasAbertas);

class TfmPropriedades : public QDialog {
public:
    explicit TfmPropriedades(QWidget* owner);

    // Loads `modelo` into the controls and selects the page; when modal and not already
    // visible, runs the dialog and returns its result (1 for OK), otherwise returns 0.
    int Mostrar(bool modal, int pagina);
    // A new model: creation date today and the default decimals.
    void PrepararNovoModelo();

    Variavel* VariavelSelecionada();
    void SelecionarVariavel(int i);
    int IndiceSelecionado() const;
    void MostrarTipoVariavel(Variavel* v);
    void AplicarTipoVariavel(Variavel* v);
    void PreencherGrupos();

    void okButtonClick();
    void varNomeEditChange();
    void addVarButtonClick();
    void createdVarsListBoxClick();
    void remVarButtonClick();
    void btEscolherVariavelClick();
    void TabSheet2Show();
    void TabSheet3Show();
    void modeloVarsListBoxClick();
    void cbTipoVariavelChange();
    void edTipoVariavelDescricaoChange();
    void crescimentoRadioGroupClick();
    void varDepCheckBoxClick();
    void chkPersonalizarAparenciaClick();
    void casasDecEditChange();
    void descEditChange();
    void protegidoCheckBoxClick();
    void senhaROEditChange();
    void btUsarPadraoClick();

    int indiceVariavel = -1;
    TModelo* modelo = nullptr;
    // How many document windows are open (the name proposed for a new model counts them).
    std::function<int()> contarJanelas;

    QTabWidget* PageControl1 = nullptr;
    // Page 0 "Criação".
    QLineEdit* varNomeEdit = nullptr;
    QPushButton* addVarButton = nullptr;
    QPushButton* remVarButton = nullptr;
    QPushButton* btEscolherVariavel = nullptr;
    QLineEdit* autorEdit = nullptr;
    QLineEdit* nomeEdit = nullptr;
    QDateEdit* dataDateTimePicker = nullptr;
    QPlainTextEdit* infoEdit = nullptr;
    QListWidget* createdVarsListBox = nullptr;
    QLabel* lbVarTotal = nullptr;
    QLineEdit* edArquivo = nullptr;
    // Page 1 "Definição de Variáveis".
    QListWidget* modeloVarsListBox = nullptr;
    QComboBox* cbTipoVariavel = nullptr;
    QLineEdit* edTipoVariavelDescricao = nullptr;
    QComboBox* cmbTipoVariavelDescricao = nullptr;
    QGroupBox* crescimentoRadioGroup = nullptr;
    QRadioButton* rbPositivo = nullptr;
    QRadioButton* rbNegativo = nullptr;
    QCheckBox* varDepCheckBox = nullptr;
    QCheckBox* chkPersonalizarAparencia = nullptr;
    QLineEdit* casasDecEdit = nullptr;
    QPlainTextEdit* descEdit = nullptr;
    // Page 2 "Informações Gerais".
    QCheckBox* protegidoCheckBox = nullptr;
    QGroupBox* gbSenha = nullptr;
    QLineEdit* senhaROEdit = nullptr;
    QLineEdit* senhaRORedEdit = nullptr;
    QLineEdit* senhaRWEdit = nullptr;
    QLineEdit* senhaRWRedEdit = nullptr;
    QLineEdit* edCoeficientesCasasDecimais = nullptr;
    QLineEdit* edDesviosCasasDecimais = nullptr;
    QLineEdit* edFTDurbinCasasDecimais = nullptr;
    QLineEdit* edSignificanciasCasasDecimais = nullptr;
    QLineEdit* edGeralCasasDecimais = nullptr;
    QPushButton* btUsarPadrao = nullptr;
    QComboBox* cmbValorPadraoProjetar = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* calcelButton = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontarCriacao(QWidget* pagina);
    void MontarVariaveis(QWidget* pagina);
    void MontarInformacoes(QWidget* pagina);
    void MostrarControlesDescricao(int item);
    void LigarCasasDecimais(QLineEdit* edit, void (*definir)(TModelo&, int), int (*ler)(const TModelo&));
    void DefinirPagina(int pagina);
    void MarcarModificado();

    int paginaAtual_ = 0;
};
