#pragma once
// "Resíduos": the residual table and chart of a calculated model in four analyses, Cook's
// distance, marks for disregarding rows and for labelling points, the datum view.
#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/AnaliseResiduos.h"
#include "model/Formatadores.h"
#include "platform/ui/Grades.h"

class QChart;
struct Vista3D;
class QComboBox;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QSpinBox;
class QTableView;
class QTableWidget;
class QToolBar;
class QToolButton;
class QValueAxis;
class KVGraficoView;
class ModeloGradeDados;
class PontosNumerados;
struct PontoNumerado;
class QShowEvent;
class TModelo;

class TfmResiduos : public QDialog {
public:
    explicit TfmResiduos(QWidget* pai = nullptr);
    ~TfmResiduos() override;

    // Loads the model (which must be calculated), fills table and chart; with mostrar runs
    // the window modally and then offers to disregard the marked rows.
    void CarregarModelo(TModelo* modelo, bool mostrar);
    void AtualizarAnalise();
    void DescartarCalculos();
    double SomaQuadradosResiduosLinear() const;
    double SomaQuadradosResiduosNaoLinear() const;
    void AdicionarIntervaloConfianca(double minimo, double maximo, double estimado);
    void ConfirmarCook();
    void MostrarColunaCook(int coluna);
    void OrdenarTabela(int coluna, bool crescente);
    void ReaplicarOrdenacao();
    void DesconsiderarMarcados();
    // Table row (from 0) of a datum number; -1 when none.
    int LinhaDoDado(int numero) const;
    void AtualizarBarraDado(const std::string& numero, const std::string& endereco, const std::string& observacao);
    // The chart with every point of the sample (put in now if they were waiting for the
    // window to be shown): the way to the chart for drawing or rendering it.
    QChart* Grafico() const;

    // Handlers.
    void cbAnaliseChange();
    void cbVariavelChange();
    void tbCalculadoClick();
    void btnCookClick();
    void sgResiduosDblClick(int linha);
    void AlternarRotulo(int linha);
    void CliqueCabecalho(int coluna);
    void SelecionarLinha(int linha);
    void sDados2Click(int numero);
    void sgDadoClick(int linha);
    void tbDadoClick();
    void tb3DClick();
    void tbOrtogonalClick();
    void udElevacaoChanging();
    void udRotacaoChanging();
    void edZoomChange();
    void CopiarGrfico1Click();
    void CopiarTavela1Click();
    void tbOutliersClick();

    TModelo* modelo = nullptr;
    int numDados = 0;
    int numDadosConsiderados = 0;
    int numVariaveis = 0;
    int numVariaveisHabilitadas = 0;
    int variavelSelecionada = 0;
    int indiceVariavelSelecionada = 0;
    std::vector<unsigned char> marcados;
    int numMarcados = 0;
    std::vector<double> distanciasCook;
    std::string tituloGrafico;
    bool calcularCook = true;
    AnaliseResiduos analise;

    ModeloGradeDados* tabela = nullptr;
    QTableView* sgResiduos = nullptr;
    QToolBar* tbGrafico = nullptr;
    QToolButton* tbCalculado = nullptr;
    QToolButton* tb3D = nullptr;
    QToolButton* tbOrtogonal = nullptr;
    QSpinBox* udElevacao = nullptr;
    QSpinBox* udRotacao = nullptr;
    QSpinBox* edZoom = nullptr;
    QComboBox* cbVariavel = nullptr;
    QComboBox* cbAnalise = nullptr;
    QToolButton* tbDado = nullptr;
    QToolButton* tbOutliers = nullptr;
    QToolButton* btnCook = nullptr;
    KVGraficoView* cVariavel = nullptr;
    QTableWidget* sgDado = nullptr;
    QLabel* sbDado[3] = {nullptr, nullptr, nullptr};
    PontosNumerados* sDados = nullptr;   // observed-value mode
    PontosNumerados* sDados2 = nullptr;  // calculated-value mode
    QLineSeries* sFixo[3] = {nullptr, nullptr, nullptr};
    QScatterSeries* sIntervaloConfianca = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // Puts the waiting points into their series, on the chart laid out at its current size.
    void PorPontosPendentes() const;
    void AtualizarIndiceVariavel();
    void PreencherVariaveis();
    void PreencherTabela();
    void AjustarEixos();
    void AtualizarRotulosGrafico();
    void AtualizarHabilitacao3D();
    void MudarVista3D(const std::function<void(Vista3D&)>& mudar);
    void PreencherDado(int linha);
    int NumeroDaLinha(int linha) const;
    // The table's cells and their widths from the analysis and the distances shown, by the
    // row's place in the analysis.
    QString TextoCelula(int origem, int coluna) const;
    std::vector<int> LinhasMedidas(int coluna) const;
    const double* CookDaOrigem(int origem) const;
    double CookDaLinha(int origem) const;  // not a number when none
    TipoAnaliseResiduos Tipo() const;
    QWidget* pnGraficoVariavel = nullptr;
    class QSplitter* divisor_ = nullptr;
    QList<int> tamanhos_;
    QValueAxis* eixoX = nullptr;
    QValueAxis* eixoY = nullptr;
    TModelo* modeloMarcas_ = nullptr;
    bool carregando_ = false;
    // Per row of the analysis, its place among the model's considered rows (-1: none); the
    // Cook's distances the table shows.
    std::vector<int> posicoesLinhas_;
    std::vector<double> cookMostrado_;
    // The most ticks of the x axis whose labels stand apart in the plot's width.
    void AjustarMarcasX();
    KVFormatters formatadoresTabela_;
    // The sample's points of a window not shown yet: each series lays its points out at every
    // new size of the chart, so they go in once the chart has its size on the screen, or
    // when the chart is read before that.
    mutable std::vector<PontoNumerado> pendentesObservados_, pendentesCalculados_;
    mutable bool pontosPendentes_ = false;
};

// The window of the program (created on first use).
TfmResiduos* fmResiduos();
