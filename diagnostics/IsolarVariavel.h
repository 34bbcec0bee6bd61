#pragma once
// "Variável Isolada": per independent variable of a calculated model, the dependent adjusted
// for the other variables against it, the chosen equation's curve and statistics, eight
// rankings of its equations, a grid whose double-clicked rows are offered for disregard on
// closing, and the export of the pair as a new model.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/CalculosIsolarVariavel.h"
#include "engine/ModeloCalculo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class KVGraficoView;
class ModeloGradeDados;
class PontosNumerados;
class TModelo;

// The up-down beside an edit of a whole number: its arrows step the edit's number by one and
// stop at their own limits; a number typed in the edit stays as typed. An arrow starts from
// the edit's number (brought within the limits), or from the last position when the edit
// holds no whole number. Neither arrow takes the focus from the edit.
class SetasInteiro : public QWidget {
public:
    SetasInteiro(QLineEdit* companheiro, int minimo, int maximo, int posicao, QWidget* pai = nullptr);
    void Passo(int passo);
    int Posicao() const { return posicao_; }
    QToolButton* acima = nullptr;
    QToolButton* abaixo = nullptr;

private:
    QLineEdit* companheiro_;
    int minimo_, maximo_, posicao_;
};

class TfmIsolarVariavel : public QDialog {
public:
    explicit TfmIsolarVariavel(QWidget* pai = nullptr);
    ~TfmIsolarVariavel() override;

    // Refuses a model that is not calculated ("Modelo não calculado"). With mostrar false the
    // window is filled but not shown, and the disregard question is left to the caller
    // (DesconsiderarMarcados).
    void Executar(TModelo* modelo, bool mostrar = true);
    void Preparar();
    void MostrarEstatisticas(int posicao);
    void PreencherCombos(int posicao);
    void MostrarCombo(QComboBox* combo, bool abrir);
    void SelecionarVariavel(int linha);  // a row of sgVariaveis (0: first variable)
    void EscolherEquacao(int posicaoLista);
    void MostrarEquacao(bool linear);
    void PreencherPontos();
    void PreencherCurvas();
    void AtualizarProjecoes();
    void PreencherDicotomicas();
    void AtualizarBarraDado(int indice);
    void DesconsiderarMarcados();
    EquacaoIsolada Equacao() const;
    const ResultadoEquacao* EquacaoSelecionada() const;
    std::string TextoCopia() const;
    int NumeroDaLinha(int linha) const;

    // Handlers.
    void cmbTipoGraficoChange();
    void edPontosChange();
    // Whether edPontos holds a whole number greater than 1.
    bool PontosValidos() const;
    void sgDadosDblClick(int linha);
    void AlternarRotulo(int numero);
    void CliqueCabecalho(int coluna);
    void btExportarModeloClick();
    void chkDicotomicaClick();

    // Where the exported model goes: a new document window of the main window by default.
    std::function<void(std::unique_ptr<TModelo>)> abrirModeloExportado;

    std::vector<STRUCT_MELHORES_EQUACOES> melhoresEquacoes;
    PontosIsolados pontos;
    std::vector<bool> marcados;
    int numMarcados = 0;
    int numVariaveis = 0;
    int numDados = 0;
    int numVariaveisHabilitadas = 0;
    int variavelSelecionada = 0;
    int indiceVariavelSelecionada = 0;
    std::vector<int> equacaoSelecionada;
    TModelo* modelo = nullptr;
    std::vector<unsigned char> rotulos;  // per datum of the model: label shown
    int colunaOrdenada = -1;
    bool ordemCrescente = true;

    QTableWidget* sgVariaveis = nullptr;
    ModeloGradeDados* tabela = nullptr;
    QTableView* sgDados = nullptr;
    QLabel* lbEquacaoEscolhida = nullptr;
    QLabel* lblDesvioLinear = nullptr;
    QLabel* lblDesvioNLinear = nullptr;
    QLabel* lblFCalculado = nullptr;
    QLabel* lblSignificancia = nullptr;
    QLabel* lblCoefDeterminacaoLinear = nullptr;
    QLabel* lblCoefDeterminacaoNLinear = nullptr;
    QLabel* lblPercentuais[3] = {nullptr, nullptr, nullptr};
    QLabel* lblCoefCorrelacaoLinear = nullptr;
    QLabel* lblCoefCorrelacaoNLinear = nullptr;
    QLabel* lblOutliersLinear = nullptr;
    QLabel* lblOutliersNLinear = nullptr;
    QComboBox* combos[NumRankings] = {};  // cmbDesvioLinear … cmbSignificancia
    QComboBox* cmbTipoGrafico = nullptr;
    QLineEdit* edEquacao = nullptr;
    QComboBox* cmbDadosAMostrar = nullptr;
    QLineEdit* edPontos = nullptr;
    SetasInteiro* udPontos = nullptr;
    QPushButton* btExportarModelo = nullptr;
    QCheckBox* chkDicotomica = nullptr;
    QComboBox* cbDicotomica = nullptr;
    QLabel* lbMenor = nullptr;
    QLabel* lbMaior = nullptr;
    QCheckBox* chkProjecaoDicotomicaMenor = nullptr;
    QCheckBox* chkProjecaoDicotomicaMaior = nullptr;
    KVGraficoView* cGrafico = nullptr;
    PontosNumerados* sDados = nullptr;
    PontosNumerados* sDadosNaoLinear = nullptr;
    QLineSeries* sDadosCalculados = nullptr;
    QLineSeries* sDadosCalculadosNaoLinear = nullptr;
    QLineSeries* sProjecaoDicotomicaMenor = nullptr;
    QLineSeries* sProjecaoDicotomicaMaior = nullptr;
    QLabel* sbDado[3] = {nullptr, nullptr, nullptr};

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Limpar();
    // Every ranking gives its place back to its value.
    void OcultarCombos();
    void AtualizarRotulos();
    void AjustarEixos();
    void ColocarTitulos();
    bool Linear() const;
    bool carregando_ = false;
    std::string tituloX_, tituloY_;
    // Each ranking shares its place with its value label (page 0 the value, 1 the combo).
    QStackedWidget* pilhas_[NumRankings] = {};
};

TfmIsolarVariavel* fmIsolarVariavel();
