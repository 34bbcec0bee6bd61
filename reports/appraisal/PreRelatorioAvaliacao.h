#pragma once
// "Dados da Avaliação": what the appraisal report needs beyond the model's equation — the
// property's address and municipality, whether the dependent is a unit or a total value,
// the area, the rounded appraisal value, the justifications and the reference date. The
// typed data belong to the model: the dialog shows those of its model and gives them back
// on every close ("Cancelar" keeps what was typed, it only declines the report).
#include <QDialog>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "reports/appraisal/DadosRelatorioAvaliacao.h"

class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TModelo;

// What the dialog reads of the projection window, as it stands when asked: the arbitrated
// value, the names of the window's variable rows (the independents, then the dependent) and
// the model the window is bound to.
struct ProjecaoLida {
    double valorArbitrado = 0;
    std::vector<std::string> variaveis;
    TModelo* modelo = nullptr;
};
using LeitorProjecao = std::function<ProjecaoLida()>;

// The justification grid: only column 1 can be entered, by the keys or by the mouse (a
// press on a variable's name changes nothing); Enter goes down a row (staying on the last
// one), and outside column 1 it acts as Tab.
class GradeJustificativas : public QTableWidget {
public:
    explicit GradeJustificativas(QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyboardSearch(const QString& busca) override;

private:
    // Whether the pointer is on a cell that may not become current (a variable's name).
    bool Recusada(const QPoint& ponto) const;
    bool pressaoRecusada = false;
};

class TfmPreRelatorioAvaliacao : public QDialog {
public:
    explicit TfmPreRelatorioAvaliacao(QWidget* pai = nullptr);

    // Fills the dialog from the model and the projection window, runs it modally and
    // writes the typed data back into the model. True when confirmed with OK.
    bool Executar();
    // Empties the dialog's controls and copies; the model's data are not touched.
    void Limpar();
    void SetProjetar(LeitorProjecao leitor) { projetar = std::move(leitor); }
    void SetModelo(TModelo* m) { modelo = m; }
    TModelo* Modelo() const { return modelo; }

    const std::vector<std::string>& GetJustificativas() const { return justificativas; }
    const std::string& GetJustificativaValorArbitrado() const { return justificativaValorArbitrado; }
    const std::string& GetEndereco() const { return endereco; }
    const std::string& GetMunicipio() const { return municipio; }
    // The typed value when above 1e-7, otherwise the computed one.
    double GetValorAvaliacao() const;
    double GetValorCalculado() const;
    double GetArea() const { return area; }
    int GetIndiceVariavelArea() const;
    // The choices as the report reads them.
    EscolhasAvaliacao Escolhas() const;

    // --- handlers -----------------------------------------------------------------------
    void btnOkClick();
    void btnCancelarClick();
    void cbVariavelAreaChange();
    void AtualizarArea();
    void AtualizarValorArbitrado();

    // --- controls -----------------------------------------------------------------------
    QGroupBox* gbDadosDoImovel;
    QLineEdit *edEndereco, *edMunicipio;
    QGroupBox* rgDependente;
    QButtonGroup* itensDependente;
    QRadioButton *rbValorUnitario, *rbValorTotal;
    QGroupBox* gbArea;
    QComboBox* cbVariavelArea;
    QLabel* lblValor;
    QLineEdit* edValorArea;
    QGroupBox* gbAvaliacaoIntervalar;
    QCheckBox *cbAvaliacaoIntervalar, *cbGraficosVariaveis;
    QLabel* lblJustificativaValorArbitrado;
    QPlainTextEdit* memoJustificativaValorArbitrado;
    QLabel *Label4, *Label1, *lblValorArbitrado;
    QLineEdit* edValorAvaliacao;
    QGroupBox* GroupBox1;
    QCalendarWidget* mcalPRCalendario;
    GradeJustificativas* sgJustificativas;
    QPushButton *btnOk, *btnCancelar;

protected:
    void done(int resultado) override;

private:
    void CarregarDados();
    // Reads the typed value; false (value 0) when the text is no number.
    bool LerValorAvaliacao();
    void Coletar();
    int IndiceDependente() const;

    std::vector<std::string> justificativas;
    std::string justificativaValorArbitrado;
    std::string endereco;
    std::string municipio;
    double valorAvaliacao = 0;
    double area = 0;
    bool confirmado = false;
    bool carregando = false;
    bool coletado = false;
    LeitorProjecao projetar;
    TModelo* modelo = nullptr;
};
