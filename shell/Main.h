#pragma once
// The program's main window: menus, tool bar and actions, the document windows of the
// open models, the calculation bracket and the recent files.
#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/EstadoCalculo.h"

class PedidoFimSessao;
class QAction;
class QMdiArea;
class QMenu;
class QToolBar;
class TArquivosRecentes;
class TVerificarAtualizacao;
class TfmAboutBox;
class TfmPropriedades;
class TfmSplash;
class TfmSumario;
class TModelo;

class TMainForm : public QMainWindow {
public:
    TMainForm();
    ~TMainForm() override;

    // Action groups.
    void HabilitarAcoesModelo();
    void DesabilitarAcoesModelo();
    void HabilitarAcoesResultados();
    void DesabilitarAcoesResultados();

    // A new empty model, handed to the properties dialog; the caller owns it.
    TModelo* NovoModelo();
    // A document window that takes the model; marks it modified so that closing asks to save.
    // A model without a name gets the one the properties dialog proposes for a new model.
    TfmSumario* CriarSumario(TModelo* modelo);
    // Opens a model file in a new document window; nothing is left behind when it fails.
    bool AbrirModelo(const std::string& caminho, bool adicionarRecente);
    void AdicionarRecente(const std::string& caminho);
    void AdicionarItemRecente(const std::string& caminho);

    // Saves the model under the name; on success the name enters the recent files and the
    // model's change marks are cleared; on failure everything stays as it was. When another
    // program has written the file since the model read or wrote it, asks first: another
    // name, replace, or nothing saved (false).
    bool SalvarModelo(TModelo& modelo, const std::string& caminho);
    // The save dialog; nothing when cancelled. An empty proposal keeps the dialog's last name.
    std::optional<std::string> EscolherNomeSalvar(const std::string& proposta);

    // Calculation bracket and math errors.
    void IniciarCalculo();
    void TerminarCalculo();
    // Records a math error; true when it counts as handled (inside a calculation).
    bool TratarErroMatematico(TipoErroMatematico tipo);
    // Whether a math error happened since the bracket was opened.
    bool HouveErroNoCalculo();

    void FormCreate();
    // The first-show sequence: opens the file named on the command line, or asks for one.
    void FormResize();

    // Handlers.
    void FileNewExecute();
    void FileOpenExecute();
    void FileSaveExecute();
    void FileSaveAsExecute();
    void FileExitExecute();
    void AbrirRecente1Click(const std::string& caminho);
    void HelpAboutActionExecute();
    void calcularActionExecute();
    void editarDadosActionExecute();
    void equacoesActionExecute();
    void equacaoActionExecute();
    void residuosActionExecute();
    void isolarVariaveisActionExecute();
    void outliersActionExecute();
    void projetarActionExecute();
    void exibirVarActionExecute();
    void aderenciaActionExecute();
    void correlacoesActionExecute();
    void propriedadesActionExecute();
    void excluirVarActionExecute();
    void inserirVarActionExecute();
    void operarDadosActionExecute();
    void operarVarActionExecute();
    void CdAlocadoParaDicotomicaGrupoClick();
    void configurarActionExecute();
    void importarExcelActionExecute();
    void configurarRelatoriosActionExecute();
    void relatoriosActionExecute();
    void ConfigurarImpressora1Click();
    void ExportarSimuladora1Click();
    void ExportarparaoOstria1Click();

    // The desktop session ending: every modified model asks to be saved, as when the program
    // closes; "Cancelar" in any keeps the session from ending.
    void FimDaSessao(PedidoFimSessao& pedido);

    // Called by a document window as it closes.
    void JanelaFechada(TfmSumario* janela);
    std::vector<TfmSumario*> Janelas() const;
    TfmSumario* JanelaDoModelo(const TModelo* modelo) const;

    // The action or menu item with that object name.
    QAction* Acao(const char* nome) const;

    // Command-line arguments, the program's name first.
    std::vector<std::string> argumentos;

    EstadoCalculo calculo;
    bool primeiroResize = true;
    std::unique_ptr<TArquivosRecentes> recentes;
    std::unique_ptr<TVerificarAtualizacao> atualizacao;
    TfmSumario* sumarioAtual = nullptr;
    TModelo* modeloAtual = nullptr;

    QMdiArea* mdiArea = nullptr;
    QMenu* AbrirRecente1 = nullptr;
    QToolBar* ToolBar2 = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    QAction* NovaAcao(const char* nome, const QString& texto, void (TMainForm::*manipulador)());
    void MontarAcoes();
    void MontarMenus();
    void MontarBarra();
    void ServirJanelas();
    void RefrescarAtual();
    void ResultadosDescartados();
    void Relatorio(int tipo, bool recarregar);
    void FormClose();

    std::string nomeSaveDialog_ = "Modelo.kvr";
    bool fechando_ = false;
    // The models were asked about as the session ends: the close that follows does not ask
    // again, unless the user goes on working (the session's end was called off).
    bool sessaoRespondida_ = false;
};

// The application's windows, created once at start-up.
extern TMainForm* MainForm;
extern TfmSplash* fmSplash;
extern TfmAboutBox* fmAboutBox;
extern TfmPropriedades* fmPropriedades;

// Creates the main window and the application-wide windows, in order.
void CriarJanelasAplicacao();
// Destroys them (the main window last).
void DestruirJanelasAplicacao();
