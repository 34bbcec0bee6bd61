#pragma once
// "Importar do Excel...": opens a workbook, shows a worksheet's used range, lets the user
// mark the names, the values, the addresses and the remarks, and builds a new model.
#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

#include "editing/import/ImportacaoPlanilha.h"
#include "platform/planilha/LeitorPlanilha.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// The used range of one worksheet, read cell by cell only as the view asks.
class ModeloGradePlanilha : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Definir(const LeitorPlanilha* leitor, int planilha);
    // The marked block of values (n variables across): its cells that would be imported as
    // 0 are shaded. A block of no variables marks nothing.
    void MarcarBloco(const FaixaImportacao& dados, int numVariaveis);
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    const LeitorPlanilha* leitor = nullptr;
    int planilha = -1;
    IntervaloPlanilha intervalo;
    std::string decimal = ",", milhar = ".";
    FaixaImportacao bloco;
    int variaveisBloco = 0;
};

class TfmImportarExcel : public QDialog {
public:
    explicit TfmImportarExcel(QWidget* pai = nullptr);
    ~TfmImportarExcel() override;

    // Resets the dialog and shows it modally.
    int Executar();

    void FormShow();
    void btProcurarClick();
    // Opens the workbook, read in the reader process while the dialog stays responsive
    // ("Cancelar" stops the reading); false after a message, the dialog as it was.
    bool AbrirArquivo(const std::string& caminho);
    // Reads the open workbook again as it is on disk now (the user may have corrected and
    // saved it meanwhile), keeping the worksheet, the markings and the grid's selection
    // where they still fit; false after a message, or when the reading was cancelled.
    bool ReabrirArquivo();
    bool Lendo() const { return lendo; }
    void reject() override;
    void ListarPlanilhas();
    void LerPlanilha();
    void cbPlanilhasChange();
    void sbMarcarVariaveisClick();
    void sbMarcarDadosClick();
    void sbMarcarEnderecosClick();
    void sbMarcarObservacoesClick();
    void btMostrarVariaveisClick();
    void btMostrarDadosClick();
    void btMostrarEnderecosClick();
    void btMostrarObservacoesClick();
    void btImportarClick();
    // Fills the new model from the marked ranges; false after a message (nothing created).
    bool Importar(TModelo* modelo);

    // Controls, by the names the program's code uses.
    QLineEdit* edArquivo;
    QPushButton* btProcurar;
    QComboBox* cbPlanilhas;
    QTableView* sgConteudo;
    struct LinhaFaixa {
        QPushButton* mostrar;
        QLineEdit* primeira;
        QLineEdit* ultima;
        QComboBox* disposicao;  // "Linhas", "Colunas"
        QLabel* rotulo;         // "Linha: " / "Coluna: "
        QLineEdit* complemento;
        QPushButton* marcar;
    };
    LinhaFaixa variaveis, dados, enderecos, observacoes;
    QLabel* numVariaveis;  // status panel 1
    QLabel* numDados;      // status panel 3
    QPushButton* btImportar;
    QPushButton* btFechar;

    QLabel* lbLeitura;     // "Lendo a planilha..." while the reader works
    std::size_t orcamentoBytes = std::size_t(1) << 30;
    LimitesLeitura limitesLeitura;  // time and memory of the reader process

private:
    SelecaoGrade Selecao() const;
    void Selecionar(const SelecaoGrade& s);
    FaixaImportacao Faixa(const LinhaFaixa& l) const;
    void MostrarFaixa(LinhaFaixa& l, const FaixaImportacao& f);
    bool FaixaDigitada(const LinhaFaixa& l, FaixaImportacao& f) const;
    void AtualizarRotulo(LinhaFaixa& l);

    // The workbook of a path, read in the reader process; null after a message or a cancel.
    std::unique_ptr<LeitorPlanilha> LerArquivo(const std::string& caminho);

    std::unique_ptr<LeitorPlanilha> leitor;
    std::string caminhoLido;  // the file `leitor` was read from
    ModeloGradePlanilha* grade;
    bool lendo = false, cancelarLeitura = false;
};
