#pragma once
// "Editar Dados": the data editor of a model's sample. A grid over a working copy
// (TabelaDados): the mark and number columns stay at the left while the rest scrolls
// sideways; typing, pasting, copying, rows, marks, sorting by a header, undo and redo.
// Closing writes the grid into the model by the closing rules; "Cancelar" discards it and
// "Salvar" writes it and saves the model.
#include <QAbstractTableModel>
#include <QDialog>

#include "editing/TabelaDados.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;
class TModelo;

// The grid's rows and columns as Qt sees them: one row per shown row, the columns of
// TabelaDados; cells are formatted only when they are painted.
class ModeloGradeEditor : public QAbstractTableModel {
public:
    explicit ModeloGradeEditor(TabelaDados& tabela, QObject* pai = nullptr) : QAbstractTableModel(pai), tabela_(tabela) {}
    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    void Recarregar();
    void Mudou();

private:
    TabelaDados& tabela_;
};

class TfmDados : public QDialog {
public:
    explicit TfmDados(QWidget* owner);

    // Loads the model, shows the editor modally; the caller learns from the model's edited
    // flag whether the sample changed.
    void Executar(TModelo* modelo);

    // The commands, as the keys, buttons and menus reach them.
    void AbrirEditor(const QString& caractere = QString());  // empty: the cell's text, selected
    bool ConfirmarEdicao(bool enter);  // Enter (true) or Tab; false when the text is no number
    void CancelarEdicao();
    void TeclaGrade(int tecla);        // Enter, Tab or F2 on the grid
    void tbEnterClick();
    void tbCopiarClick();
    void tbColarClick();
    void tbAdicionarLinhaClick();
    void tbRemoverLinhaClick();
    void tbDesfazerClick();
    void tbRefazerClick();
    void Considerartodososdados1Click();
    void Desconsiderartodososdados1Click();
    void Inverterdadosconsiderados1Click();
    void Excluirdadosdesconsiderados1Click();
    void btOtimizarLargurasClick();
    void ClicarCabecalho(int coluna);
    void ClicarMarca(int linha);
    void SelecionarLinhas(int de, int ate);
    void sbSalvarClick();
    void sbFecharClick();
    void sbCancelarClick();
    bool FormCloseQuery();

    void DefinirCelulaAtual(int linha, int coluna);
    int LinhaAtual() const;
    int ColunaAtual() const;
    bool EnterParaBaixo() const { return enterParaBaixo_; }

    TabelaDados tabela;
    ModeloGradeEditor* grade = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbEnter = nullptr;
    QToolButton* tbAdicionarLinha = nullptr;
    QToolButton* tbRemoverLinha = nullptr;
    QToolButton* tbCopiar = nullptr;
    QToolButton* tbColar = nullptr;
    QToolButton* tbDesfazer = nullptr;
    QToolButton* tbRefazer = nullptr;
    QPushButton* sbSalvar = nullptr;
    QPushButton* sbFechar = nullptr;
    QPushButton* sbCancelar = nullptr;
    QPushButton* btOtimizarLarguras = nullptr;
    QTableView* sgDados = nullptr;   // address, remark, coordinates and values
    QTableView* sgFixas = nullptr;   // the mark and the number, always in view
    QLineEdit* edDado = nullptr;
    QMenu* pmDados = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Atualizar();        // after a change of the cells
    void Reestruturar();     // after rows came or went
    void AtualizarBotoes();
    void AtualizarIndicadorOrdem();
    void LarguraColunas();
    void AlargarColunasValores();

    TModelo* modelo_ = nullptr;
    bool enterParaBaixo_ = false;
    bool cancelado_ = false;
    bool fechando_ = false;
    bool salvou_ = false;    // "Salvar" wrote the rows into the model during this run
    int linhaEditor_ = -1;
    int colunaEditor_ = -1;
    std::vector<int> largurasSalvas_;
    int linhaArrasto_ = -1;
    bool arrastou_ = false;
};

// "Editar Dados...": a new editor for this use, on the model.
void EditarDados(TModelo* modelo);
