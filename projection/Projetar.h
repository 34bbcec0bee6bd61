#pragma once
// TfmProjetar: the window "Projetar". The user types one value per independent variable of
// the model's current equation and reads the estimate of the chosen statistic with its 80 %
// confidence and prediction intervals, the arbitrage field of ±15 %, the interval valuation,
// the chart and table of the estimate along one variable and the neural network's estimate.
// The reports load it hidden (CarregarModelo(m, false)) and read its members, getters,
// texts and charts.
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QTableWidget>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Dado.h"
#include "projection/RegrasProjecao.h"

class QChart;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPushButton;
class QScatterSeries;
class QSlider;
class QSpinBox;
class QToolButton;
class QValueAxis;
class KVGraficoView;
class BuscaMenorIntervalo;
class ProjetorLinhas;
class PontosNumerados;
struct PontoNumerado;
class TModelo;

// The variables grid: only the value cells of the independent rows can be entered; moving
// away from a typed value asks the window first, and Enter reaches the window.
class GradeVariaveis : public QTableWidget {
public:
    explicit GradeVariaveis(QWidget* pai = nullptr);
    using QTableWidget::edit;
    std::function<bool(int linha, int coluna)> podeSelecionar;            // the cell may become current
    std::function<bool(int linha)> confirmarValor;                       // leaving a value cell
    std::function<void()> enter;                                          // Enter on a value cell
    std::function<void(int linha)> edicaoIniciada;                        // an editor opens
    std::function<void(int linha)> edicaoDesfeita;                        // Esc on an editor
    bool suspenso = false;  // moves made by the window itself are not checked
    // Closes the editor open on the current cell, with its text written to the cell (gravar) as
    // leaving the window's focus would, or dropped: no move, no Enter.
    void FecharEditor(bool gravar = true);

protected:
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) override;
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) override;
    // A cell that cannot be entered takes no click and is never selected (a release there
    // selects nothing either: it is left to the view, which asks selectionCommand).
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& indice,
                                                         const QEvent* evento = nullptr) const override;
    // The view selects the cell it moved to after the move itself; only the current cell is
    // ever selected, so that a refused move leaves no other cell looking current.
    void setSelection(const QRect& retangulo, QItemSelectionModel::SelectionFlags comando) override;

private:
    bool Recusada(const QModelIndex& indice) const;
    void MarcarAtual(const QModelIndex& indice);
    bool revertendo_ = false;
};

// The simulations list: the highlight is on the loaded simulation's row and nowhere else
// (on no row while a new simulation is typed), whatever the mouse or the keys do; a click
// only tells the window its row.
class GradeSimulacoes : public QTableWidget {
public:
    explicit GradeSimulacoes(QWidget* pai = nullptr);
    std::function<int()> linhaCarregada;  // the loaded simulation's row from 0, −1 for none
    bool suspenso = false;                // set while the window refills the list
    void Destacar();

protected:
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& indice,
                                                         const QEvent* evento = nullptr) const override;

private:
    bool destacando_ = false;
};

class TfmProjetar : public QDialog {
public:
    explicit TfmProjetar(QWidget* pai = nullptr);
    ~TfmProjetar() override;

    // Loads the model (which must hold a current equation), recomputes its stored values to
    // project and, with mostrar, shows the window modally.
    void CarregarModelo(TModelo* modelo, bool mostrar);
    // Binds the window to the model (the texts below read it); another model drops the
    // rows prepared for the last one.
    void SetModelo(TModelo* m);

    // --- the row to project and the typed values -------------------------------------
    // One value per enabled variable (the dependent's 0), read from the grid; an empty
    // value cell tells the user and gives a row without values.
    Dado DadoProjetado(bool avisar = true);
    // The typed value of a row (grid row, 0 the first variable) lies outside the sample's
    // exact range over the considered rows.
    bool ForaDaAmostra(int linha);
    bool ValidarValor(int linha);
    bool NoDominio(int linha, int equacao);
    bool VerificarDominio(int linha);
    bool EquacaoNoDominio(int equacao);
    bool InterpolacaoDicotomica(int linha);
    bool InterpolacaoCodigoAjustado(int linha);
    // What leaving a value cell does: the typed text read, written back with the
    // variable's format and checked; false keeps the user on the cell.
    bool ConfirmarValor(int linha);
    // Enter on the grid: the current value confirmed, the next row, the projection step.
    void TeclaEnter();
    // An editor opened on the value cell of the row (the text before it is kept).
    void IniciarEdicao(int linha);
    // A value typed and not yet accepted ends as leaving its cell would end it: the editor
    // closed, the value read and checked. False when it is refused: the editor is back on its
    // cell and the caller computes nothing.
    bool EncerrarEdicao();
    // The value being typed is dropped (the cell is about to be written by the window).
    void DescartarEdicao();
    // Esc on the row's editor: the cell gets back its text from before the edit.
    void DesfazerEdicao(int linha);

    // --- computation ----------------------------------------------------------------
    void AtualizarProjecao();
    void Recalcular();
    void CalcularResultados();
    void AvaliacaoIntervalar();
    void AtualizarArbitrio();
    void ProjecaoRedeNeural();
    void Grafico();
    void PontosAmostra(int v);
    // The chart along the independent variable `indice`, recomputed (for the reports).
    QChart* GraficoDaVariavel(int indice);
    bool PontosValidos();

    // --- the narrowest-interval equation and the extrapolation limits ----------------
    // Names, in lbAnalise, the stored equation with the narrowest confidence interval for
    // the typed values (blue: the one in use; red: another), once the stored equations are
    // complete. The model's current equation is restored on every path.
    void ProcurarMenorIntervalo();
    // "&Clique aqui para analisar": refits every stored equation, with progress and cancel,
    // inside the calculation bracket, then runs the projection step with the search.
    void btProcurarClick();
    // Messages of the sample limits per row, the percentages, and the frontier rules.
    void VerificarExtrapolacao();
    // The rows (the dependent's with incluirDependente) whose typed value lies outside the
    // sample's exact range.
    unsigned NumVariaveisExtrapoladas(bool incluirDependente);

    // --- simulations ------------------------------------------------------------------
    // Rows of sgSimulacoes count from 1 (the newest); row r shows the simulation at index
    // count − r.
    Dado SimulacaoDaJanela();
    bool SalvarNovaSimulacao(bool incrementar);
    void SalvarSimulacaoAtual();
    void IncluirCopiaSimulacao(Dado simulacao, bool incrementar);
    void NovaSimulacao();
    void ProporIdentificador();
    void CarregarSimulacao();
    int IndiceSimulacao(int linha) const;
    void HabilitarBotoesSimulacao();
    void DesabilitarBotoesSimulacao();
    void btSalvarSimulacaoClick();
    void btCancelarClick();
    void btCopiarClick();
    void btExcluirClick();
    void btImportarClick();
    // A click remembers the row for a double-click; the highlight stays on the loaded one.
    void sgSimulacoesSelectCell(int linha);
    void sgSimulacoesDblClick();
    void tlButtonExportProjectClick();

    // --- arbitrage ------------------------------------------------------------------
    void tbPercentualArbitrioChange();
    void edValorArbitradoExit();
    void AplicarPercentualArbitrio();

    // --- copying --------------------------------------------------------------------
    void CopiarTodaTabela();
    void CopiarLinhaAtual();
    void CopiarLinhaAtualComCabecalhos();

    // --- texts of the chosen statistic (cbResultado) --------------------------------
    int Estatistica() const;  // 0 "Moda", 1 "Mediana", 2 "Média"
    std::string NomeResultado() const;
    double CorrecaoResultado() const;
    std::string TextoResultado() const;
    // The current equation solved for the dependent (projection/EquacaoProjetada.h) under
    // the statistic chosen here; "" while no model with a calculated equation is bound.
    std::string TextoEquacaoProjetada() const;
    std::string TextoEquacaoProjetadaRelatorio(bool rtf) const;

    // --- results of the last extrapolation check, for the reports --------------------
    // One element per enabled independent variable, in the grid's order.
    const std::vector<double>& GetPercentuaisExtrapolacao() const { return percentuaisExtrapolacao; }
    const std::vector<bool>& GetAbaixoDoMinimo() const { return abaixoDoMinimo; }
    bool GetExtrapolacaoFronteira() const { return extrapolacaoFronteira; }
    double GetPercentualFronteira() const { return percentualFronteira; }

    // --- getters: the members rounded to two decimals -------------------------------
    double GetYMinPredicao() const { return ArredondarDuasCasas(yMinPredicao); }
    double GetYMaxPredicao() const { return ArredondarDuasCasas(yMaxPredicao); }
    double GetYMinConfianca() const { return ArredondarDuasCasas(yMinConfianca); }
    double GetYMaxConfianca() const { return ArredondarDuasCasas(yMaxConfianca); }
    double GetMinimoArbitrado() const { return ArredondarDuasCasas(minimoArbitrado); }
    double GetMaximoArbitrado() const { return ArredondarDuasCasas(maximoArbitrado); }
    double GetValorArbitrado() const { return ArredondarDuasCasas(valorArbitrado); }
    double GetValorEstimado() const { return ArredondarDuasCasas(valorEstimado); }
    double GetYMaxIntervalarConfianca() const { return ArredondarDuasCasas(yMaxIntervalarConfianca); }
    double GetYMinIntervalarConfianca() const { return ArredondarDuasCasas(yMinIntervalarConfianca); }
    double GetYMaxIntervalarPredicao() const { return ArredondarDuasCasas(yMaxIntervalarPredicao); }
    double GetYMinIntervalarPredicao() const { return ArredondarDuasCasas(yMinIntervalarPredicao); }

    // --- controls -------------------------------------------------------------------
    GradeVariaveis* sgVariaveis;
    QTableWidget* sgTabela;
    GradeSimulacoes* sgSimulacoes;
    QLineEdit *edIdentificador, *edEndereco, *edObservacao;
    QComboBox* cbResultado;
    QLineEdit *edResultado, *edYminResultado, *edYmaxResultado, *edYminPredicao, *edYmaxPredicao;
    QComboBox* cbConfianca;
    QLineEdit *edMinimoArbitrado, *edMaximoArbitrado, *edValorArbitrado, *edPercentualArbitrio;
    QSlider* tbPercentualArbitrio;
    QComboBox* cbEscolhaAvaliacaoIntervalar;
    QLineEdit *edYminAvaliacaoIntervalar, *edYmaxAvaliacaoIntervalar;
    QLabel* lbAnalise;
    QPushButton* btProcurar;
    QLineEdit* edRedeNeural;
    QPushButton* btFechar;
    QWidget* pnSpatialRegression;
    QLineEdit *edPosX, *edPosY;
    QToolButton* tlButtonExportProject;
    QLabel *lbAvisoExtrapolacaoDependente, *lbErroExtrapolacaoDependente, *lbErroExtrapolacao;
    QPushButton *btSalvarSimulacao, *btCancelar, *btCopiar, *btImportar, *btExcluir;
    QComboBox *cbTipoGrafico, *cbVariavelGrafico, *cbDados;
    QSpinBox* edPontos;
    KVGraficoView* cGrafico;
    QLineSeries *sValores, *sMinimo, *sMaximo;
    QScatterSeries* sValorCalculado;
    // The sample's points, each numbered with its row (from 1), as light markers.
    PontosNumerados *sDadosCalculados, *sDadosObservados;
    QValueAxis *eixoX, *eixoY;

    // --- members --------------------------------------------------------------------
    TModelo* modelo = nullptr;
    std::string textoAntesEdicao;
    std::vector<bool> pontosNumerados;
    std::vector<FaixaAmplitude> coresTabela;
    ResultadoProjecao resultados{};
    bool edicaoIniciada = false;
    int resultadoEscolhido = -1;
    bool extrapolacaoFronteira = false;
    double percentualFronteira = 0.0;
    int simulacaoAtual = 0;
    int simulacaoSelecionada = 0;
    double yMinPredicao = 0, yMaxPredicao = 0, yMinConfianca = 0, yMaxConfianca = 0;
    double minimoArbitrado = 0, maximoArbitrado = 0, valorArbitrado = 0, valorEstimado = 0;
    double yMaxIntervalarConfianca = 0, yMinIntervalarConfianca = 0;
    double yMaxIntervalarPredicao = 0, yMinIntervalarPredicao = 0;
    int linhaTabela = 0;
    std::vector<double> percentuaisExtrapolacao;
    std::vector<bool> abaixoDoMinimo;
    // Clicks on the chart's points (the chart view's clicks reach these): a sample point by
    // its row number (from 1), the arbitrated point.
    void CliqueAmostra(int numero);
    void CliqueValorCalculado();
    void NumerarTodos(bool numerar);
    void cbDadosChange();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void MontarJanela();
    void RolarParaLinhaProjetada();
    void LimparResultados();
    void LimparEditsResultados();
    bool ProjetorPronto();
    // Runs one projection of a row through the projector inside the calculation bracket;
    // false (results cleared, the user told) on an engine or math error.
    bool ExecutarNoCalculo(const std::function<void()>& trabalho);
    void ProjetarLinha(bool predicao, ResultadoProjecao& r);
    void LinhaTabela(int linha, double x);
    void PercentuaisTabela(const double* trio, int linha);
    void PintarGradeVariaveis();
    void PintarTabela();
    void PreencherSimulacoes();
    void TitulosEixos();
    void AtualizarRotulosAmostra();
    // The axes over the sweep's lines and the sample's points on the chart (or the cloud
    // given), with a margin.
    void EnquadrarGrafico(const std::vector<PontoNumerado>* nuvem = nullptr);
    std::string NomeVariavelLinha(int linha) const;
    std::string TextoCelula(const QTableWidget* grade, int linha, int coluna) const;
    void DefinirCelula(QTableWidget* grade, int linha, int coluna, const std::string& texto);
    int LinhaDependente() const { return sgVariaveis->rowCount() - 1; }
    double Minimo(int indice);
    double Maximo(int indice);
    void Limites();
    std::vector<double> minimos_, maximos_;
    bool Projetado() const;
    void DestacarSimulacaoAtual();
    void MostrarAvisoLinha(int linha);
    // What the model keeps of a projection (its file holds it): the flag and the values to
    // project. The model is marked modified only when this changes.
    struct EstadoProjecao {
        bool projetado = false;
        std::vector<double> valores;
        bool operator==(const EstadoProjecao& o) const;
    };
    EstadoProjecao EstadoDoModelo() const;
    EstadoProjecao estadoConhecido_;
    // Before a simulation is made of what the window shows: an open edit ended as Enter ends
    // it, and the figures brought to the values in the grid. False when a value is refused.
    bool ProjetarAntesDaSimulacao();
    // The settings the figures shown were computed under, put back when a recompute is refused.
    struct Ajustes {
        int estatistica = -1, variavel = -1, tipo = -1, confianca = -1, pontos = -1;
    };
    Ajustes ajustesMostrados_;
    void GuardarAjustes();
    void RestaurarAjustes();
    // A typed value whose magnitude the computation cannot hold is refused with a message.
    bool ForaDaFaixaNumerica(int linha, const std::string& texto);
    bool ProjecaoTransborda(int linha);

    std::unique_ptr<ProjetorLinhas> projetor_;
    // The search's table over the sample; one per load (the sample cannot change meanwhile).
    std::unique_ptr<BuscaMenorIntervalo> busca_;
    bool mudandoPosicao_ = false;
    // The estimate under which the user typed the arbitrated value (NaN: none typed); the
    // value stays as typed while the estimate does, since the slider keeps only hundredths
    // of a percent.
    double estimativaDoDigitado_ = std::numeric_limits<double>::quiet_NaN();
    int linhaEdicao_ = -1;
};

extern TfmProjetar* fmProjetar;
