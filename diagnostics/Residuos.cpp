/*
 * Shows the residual analysis of a calculated model: a table with one row per analysed datum above
 * a chart of standardized residuals against the calculated or the observed value, with a side
 * panel listing the selected datum's variables. CarregarModelo takes the model's counts and resets
 * the marks, and AtualizarAnalise then recomputes `analise` for the chosen analysis type and
 * variable, reshapes the table and the axes, and calls PreencherTabela. PreencherTabela maps each
 * row to its place among the considered data, which is how Cook's distances are indexed, and
 * queues the points until the chart is on screen. Table cells are formatted only when drawn,
 * through TextoCelula. Double-clicking a row marks its datum to be disregarded when a shown window
 * closes, and column 1 holds "*" label marks that name points on the chart.
 */
#include "diagnostics/Residuos.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>

#include "diagnostics/BarraDado.h"
#include "diagnostics/DistanciaCook.h"
#include "diagnostics/ErrosJanela.h"
#include "diagnostics/Outliers.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Grafico3D.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
// Chart background, also used on the highlighted table columns; kCookAlto fills Cook cells whose
// distance is at least 1; kRedeValores fills columns 3 to 5 of a neural-network analysis.
const QColor kFundoGrafico(232, 236, 253);   // 16641256
const QColor kCookAlto(240, 120, 0);         // 30960
const QColor kRedeValores(249, 248, 204);    // 13433081
// One heading per table column; columns 0 (datum number) and 1 (label mark) have none, and several
// others are split into two-line titles by the constructor.
const char* const kTitulos[11] = {"",         "",         "Valor Observado",   "Valor Calculado",  "Resíduo",          "Resíduo Relativo",
                                  "Resíduo sobre DP", "Variação Total", "Variação Residual", "Variação Explicada", "Cook"};

// QString::fromStdString reads the bytes as UTF-8, so accented texts such as "Resíduo" must be
// UTF-8 encoded.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Adds a text-only tool button to the bar, checkable when marcavel is true; the button is the
// bar's child, so the bar owns it.
QToolButton* Botao(QToolBar* barra, const QString& nome, const QString& texto, bool marcavel) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setCheckable(marcavel);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(b);
    return b;
}

// Cook's distances read "0,00" in the general format whenever they are small, as they are on
// large samples: a cell of the column tells its distance to four significant digits as its
// tooltip.
class DicaCook : public QObject {
public:
    // The filter is the grid's child, so it lives exactly as long as the grid. distancia maps a
    // view row to its distance, or to nullptr when that row has none.
    DicaCook(QTableView* grade, std::function<const double*(int linha)> distancia)
        : QObject(grade), grade_(grade), distancia_(std::move(distancia)) {
        grade->viewport()->installEventFilter(this);
    }
    // Consumes only tooltip events over column 10 whose row has a finite distance; any other event
    // returns false, so the view handles it as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* ajuda = static_cast<QHelpEvent*>(e);
        const QModelIndex i = grade_->indexAt(ajuda->pos());
        const double* d = i.isValid() && i.column() == 10 ? distancia_(i.row()) : nullptr;
        if (!d || !std::isfinite(*d)) return false;
        QToolTip::showText(ajuda->globalPos(), QString::fromStdString(TextoCookDetalhado(*d)), grade_->viewport(),
                           grade_->visualRect(i));
        return true;
    }

private:
    QTableView* grade_;
    std::function<const double*(int)> distancia_;
};
}  // namespace

TfmResiduos* fmResiduos() {
    // One window for the program, child of the main window (made again if that went).
    return JanelaUnica<TfmResiduos>();
}

// Lays out a vertical splitter with the residual table above and the chart panel below, adds the
// datum bar, and connects the signals, each handler running inside ExecutarProtegido. It ends with
// DescartarCalculos, so the window starts with no Cook distances and no interval points.
TfmResiduos::TfmResiduos(QWidget* pai) : QDialog(pai) {
    setObjectName("fmResiduos");
    setWindowTitle("Resíduos");
    resize(1000, 600);
    setMinimumWidth(750);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName("spTabelaGrafico");
    divisor_ = divisor;
    raiz->addWidget(divisor, 1);

    // Eleven columns: datum number, label mark, then nine values ending with Cook's distance in
    // column 10.
    tabela = new ModeloGradeDados(11, this);
    for (int c = 0; c < 11; ++c) tabela->DefinirCabecalho(c, kTitulos[c]);
    tabela->DefinirTitulo(2, "Valor", "Observado");
    tabela->DefinirTitulo(3, "Valor", "Calculado");
    tabela->DefinirTitulo(5, "Resíduo", "Relativo");
    tabela->DefinirTitulo(6, "Resíduo", "sobre DP");
    tabela->DefinirTitulo(7, "Variação", "Total");
    tabela->DefinirTitulo(8, "Variação", "Residual");
    tabela->DefinirTitulo(9, "Variação", "Explicada");
    // Sort key taken from a cell's text and column under the current analysis type; it is 0 when
    // no model is loaded.
    tabela->chave = [this](const QString& t, int c) {
        return modelo ? ChaveOrdenacaoResiduos(*modelo, t.toStdString(), c, Tipo()) : 0.0;
    };
    // The grid sizes a column from the rows LinhasMedidas names instead of measuring every row.
    tabela->linhasMedidas = [this](int c) { return LinhasMedidas(c); };
    // Column 4 is always bold and column 7 is bold for a network analysis; every column except the
    // number is right-aligned. Cook cells of 1 or more turn orange. Rows marked for disregarding
    // are drawn grey from column 2 onward.
    tabela->estilo = [this](int r, int c, EstiloCelulaGrade& e) {
        const bool rede = Tipo() == TipoAnaliseResiduos::RedeNeural;
        e.negrito = c == 4 || (rede && c == 7);
        e.direita = c != 0;
        if (!rede && c == 6) {
            e.fundo = kFundoGrafico;
            e.texto = Qt::black;
        }
        if (rede && c >= 3 && c <= 8) {
            e.fundo = c >= 6 ? kFundoGrafico : kRedeValores;
            e.texto = Qt::black;
        }
        // CookDaLinha gives NaN when a row has no distance, and NaN >= 1.0 is false, so such cells
        // keep the default background.
        if (!rede && c == 10 && CookDaLinha(tabela->Origem(r)) >= 1.0) e.fundo = kCookAlto;
        const int n = NumeroDaLinha(r);
        // marcados is indexed by datum number minus one; a number of 0 (row not found) fails the n
        // >= 1 test.
        if (c >= 2 && n >= 1 && n <= static_cast<int>(marcados.size()) && marcados[n - 1]) e.texto = Qt::gray;
    };
    // Cook's column sorts by the distances, not by their rounded texts.
    tabela->chaveDaOrigem = [this](int origem, int coluna) {
        // Any other column, and any missing or non-finite distance, yields NaN.
        const double* d = coluna == 10 ? CookDaOrigem(origem) : nullptr;
        return d && std::isfinite(*d) ? *d : std::numeric_limits<double>::quiet_NaN();
    };
    sgResiduos = CriarGradeDados(tabela, divisor);
    sgResiduos->setObjectName("sgResiduos");
    // A view row is mapped through Origem to its analysis row, so tooltips follow the row after
    // sorting; a row out of range gives no tooltip.
    new DicaCook(sgResiduos, [this](int linha) {
        return linha >= 0 && linha < tabela->NumLinhas() ? CookDaOrigem(tabela->Origem(linha)) : nullptr;
    });
    // Column 1 only shows "*", so it is kept narrow.
    sgResiduos->setColumnWidth(0, 40);
    sgResiduos->setColumnWidth(1, 14);
    for (int c = 2; c < 11; ++c) sgResiduos->setColumnWidth(c, 78);
    // The right button only opens the menu, which offers a copy of the table.
    sgResiduos->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgResiduos);
    connect(sgResiduos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("Copiar Tabela", [this] { CopiarTavela1Click(); });
        menu.exec(sgResiduos->viewport()->mapToGlobal(p));
    });
    // A double click toggles whether the row's datum is disregarded when the window closes.
    connect(sgResiduos, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { ExecutarProtegido([&] { sgResiduosDblClick(i.row()); }); });
    // A single click in column 1 toggles that row's label mark on the chart.
    connect(sgResiduos, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 1) ExecutarProtegido([&] { AlternarRotulo(i.row()); });
    });
    connect(sgResiduos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ExecutarProtegido([&] { CliqueCabecalho(c); }); });
    // While CarregarModelo sets up, carregando_ is true and row changes do not refill the datum
    // panel; CarregarModelo selects row 0 itself afterwards.
    connect(sgResiduos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!carregando_) ExecutarProtegido([&] { PreencherDado(atual.row()); });
            });

    auto* pnGraficos = new QWidget(divisor);
    pnGraficos->setObjectName("pnGraficos");
    auto* vg = new QVBoxLayout(pnGraficos);
    vg->setContentsMargins(0, 0, 0, 0);
    vg->setSpacing(0);
    tbGrafico = new QToolBar("Gráfico", pnGraficos);
    tbGrafico->setObjectName("tbGrafico");
    vg->addWidget(tbGrafico);
    tbCalculado = Botao(tbGrafico, "tbCalculado", "Calculado", true);
    tbCalculado->setChecked(true);
    tbGrafico->addSeparator();
    tb3D = Botao(tbGrafico, "tb3D", "3D", true);
    tbOrtogonal = Botao(tbGrafico, "tbOrtogonal", "Ortogonal", true);
    // Elevation and rotation spin boxes, limited to 270 to 360 and disabled until a 3D,
    // non-orthogonal view is chosen (AtualizarHabilitacao3D).
    auto giro = [this](const char* nome, int valor) {
        auto* s = new QSpinBox(tbGrafico);
        s->setObjectName(nome);
        s->setRange(270, 360);
        s->setValue(valor);
        s->setEnabled(false);
        tbGrafico->addWidget(s);
        return s;
    };
    udElevacao = giro("udElevacao", 339);
    udRotacao = giro("udRotacao", 348);
    // Zoom of the 3D view, from 1 to 500 with 100 at start, enabled together with the two angles.
    edZoom = new QSpinBox(tbGrafico);
    edZoom->setObjectName("edZoom");
    edZoom->setRange(1, 500);
    edZoom->setValue(100);
    edZoom->setEnabled(false);
    tbGrafico->addWidget(edZoom);
    udElevacao->setToolTip("Elevação");
    udRotacao->setToolTip("Rotação");
    edZoom->setToolTip("Zoom");
    tbGrafico->addSeparator();
    tbGrafico->addWidget(new QLabel("  Variável ", tbGrafico));
    cbVariavel = new QComboBox(tbGrafico);
    cbVariavel->setObjectName("cbVariavel");
    cbVariavel->setMinimumContentsLength(12);
    tbGrafico->addWidget(cbVariavel);
    tbGrafico->addSeparator();
    tbGrafico->addWidget(new QLabel(" Análise ", tbGrafico));
    cbAnalise = new QComboBox(tbGrafico);
    cbAnalise->setObjectName("cbAnalise");
    // Tipo() casts the selected index directly to TipoAnaliseResiduos, so this order must match
    // that enum: index 3, "Rede Neural", is RedeNeural.
    cbAnalise->addItems({"Mista", "Linear", "Não Linear", "Rede Neural"});
    tbGrafico->addWidget(cbAnalise);
    tbDado = Botao(tbGrafico, "tbDado", "Dado", true);
    tbDado->setChecked(true);
    // Outliers and Cook are one-shot actions, so these two buttons are not checkable.
    tbOutliers = Botao(tbGrafico, "tbOutliers", "Outliers", false);
    btnCook = Botao(tbGrafico, "btnCook", "Cook", false);

    pnGraficoVariavel = new QWidget(pnGraficos);
    pnGraficoVariavel->setObjectName("pnGraficoVariavel");
    auto* hg = new QHBoxLayout(pnGraficoVariavel);
    hg->setContentsMargins(0, 0, 0, 0);
    cVariavel = new KVGraficoView(pnGraficoVariavel);
    cVariavel->setObjectName("cVariavel");
    QChart* g = cVariavel->chart();
    g->setBackgroundBrush(kFundoGrafico);
    g->setPlotAreaBackgroundBrush(kFundoGrafico);
    g->setPlotAreaBackgroundVisible(true);
    g->legend()->setAlignment(Qt::AlignLeft);
    g->setLocale(QLocale());
    g->setLocalizeNumbers(true);
    eixoX = new QValueAxis(g);
    eixoY = new QValueAxis(g);
    eixoX->setGridLineVisible(false);
    g->addAxis(eixoX, Qt::AlignBottom);
    g->addAxis(eixoY, Qt::AlignLeft);
    EixosRedondos(g);
    // A change in plot area size recomputes how many x tick labels fit.
    connect(g, &QChart::plotAreaChanged, this, [this] { AjustarMarcasX(); });
    // Three horizontal lines at -2, 0 and +2 residual standard deviations; AjustarEixos sets their
    // ends to the x range. Their legend entries are hidden.
    const char* nomesFixos[3] = {"Fixo -2", "Fixo 0", "Fixo +2"};
    for (int i = 0; i < 3; ++i) {
        sFixo[i] = new QLineSeries(g);
        sFixo[i]->setName(nomesFixos[i]);
        QPen caneta(QColor(Qt::yellow).darker(110));
        caneta.setWidth(2);
        sFixo[i]->setPen(caneta);
        AnexarSerie(g, sFixo[i]);
        for (auto* m : g->legend()->markers(sFixo[i])) m->setVisible(false);
    }
    // Observed and calculated points of the same data. Only one set is attached at a time:
    // observed starts detached, and CarregarModelo attaches the calculated set.
    sDados = new PontosNumerados(g, "Observado", 6);
    sDados2 = new PontosNumerados(g, "Calculado", 6);
    sDados->Anexar(false);
    // Red points of a confidence interval added by AdicionarIntervaloConfianca; DescartarCalculos
    // empties this series, and it has no legend entry.
    sIntervaloConfianca = new QScatterSeries(g);
    sIntervaloConfianca->setName("IntervConf");
    sIntervaloConfianca->setColor(Qt::red);
    sIntervaloConfianca->setMarkerSize(9);
    AnexarSerie(g, sIntervaloConfianca);
    for (auto* m : g->legend()->markers(sIntervaloConfianca)) m->setVisible(false);
    // Clicking a point of either set toggles the label mark of that datum's table row.
    sDados->aoClicar = sDados2->aoClicar = [this](int n) { ExecutarProtegido([&] { sDados2Click(n); }); };
    sDados->LigarCliques(cVariavel);
    sDados2->LigarCliques(cVariavel);
    cVariavel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cVariavel, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("&Copiar Gráfico", [this] { CopiarGrfico1Click(); });
        menu.exec(cVariavel->mapToGlobal(p));
    });
    hg->addWidget(cVariavel, 1);
    // Read-only list of the selected datum's enabled variables and values; clicking a row makes
    // that variable the chart's variable.
    sgDado = new QTableWidget(0, 2, pnGraficoVariavel);
    sgDado->setObjectName("sgDado");
    sgDado->setHorizontalHeaderLabels({"Variável", "Valor"});
    sgDado->setFixedWidth(200);
    sgDado->verticalHeader()->hide();
    sgDado->verticalHeader()->setDefaultSectionSize(18);
    sgDado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDado->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgDado->setColumnWidth(0, 80);
    sgDado->horizontalHeader()->setStretchLastSection(true);
    connect(sgDado, &QTableWidget::cellClicked, this, [this](int r, int) { ExecutarProtegido([&] { sgDadoClick(r); }); });
    hg->addWidget(sgDado);
    vg->addWidget(pnGraficoVariavel, 1);
    divisor->addWidget(sgResiduos);
    divisor->addWidget(pnGraficos);
    // Initial heights: the table gets about a third and the chart panel the rest.
    divisor->setSizes({210, 390});

    // BarraDado fills sbDado with the labels that AtualizarBarraDado writes: number, address and
    // observation.
    raiz->addWidget(BarraDado(this, sbDado));

    // Connects a button to a member handler, run inside ExecutarProtegido.
    auto ligar = [this](QToolButton* b, void (TfmResiduos::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { ExecutarProtegido([&] { (this->*f)(); }); });
    };
    ligar(tbCalculado, &TfmResiduos::tbCalculadoClick);
    ligar(tb3D, &TfmResiduos::tb3DClick);
    ligar(tbOrtogonal, &TfmResiduos::tbOrtogonalClick);
    ligar(tbDado, &TfmResiduos::tbDadoClick);
    ligar(tbOutliers, &TfmResiduos::tbOutliersClick);
    ligar(btnCook, &TfmResiduos::btnCookClick);
    // Both combos are changed programmatically during a load; carregando_ keeps those changes from
    // rebuilding the analysis in the middle of it.
    connect(cbAnalise, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) ExecutarProtegido([&] { cbAnaliseChange(); });
    });
    connect(cbVariavel, &QComboBox::currentIndexChanged, this, [this] {
        if (!carregando_) ExecutarProtegido([&] { cbVariavelChange(); });
    });
    // The spin boxes change the chart's 3D view at once, with no recalculation.
    connect(udElevacao, &QSpinBox::valueChanged, this, [this] { udElevacaoChanging(); });
    connect(udRotacao, &QSpinBox::valueChanged, this, [this] { udRotacaoChanging(); });
    connect(edZoom, &QSpinBox::valueChanged, this, [this] { edZoomChange(); });
    DescartarCalculos();
}

TfmResiduos::~TfmResiduos() = default;

// Pending points are placed before the chart is handed out, so a reader never sees it without
// points.
QChart* TfmResiduos::Grafico() const {
    PorPontosPendentes();
    return cVariavel->chart();
}

void TfmResiduos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The chart view has its size by now; the chart takes it before the points go in.
    PorPontosPendentes();
}

// Activating the chart's layout first gives the plot area its final size, so the points are laid
// out once, at their final place. The pending lists are emptied so the next fill starts clean.
void TfmResiduos::PorPontosPendentes() const {
    if (!pontosPendentes_) return;
    pontosPendentes_ = false;
    QChart* g = cVariavel->chart();
    if (QGraphicsLayout* disposicao = g->layout()) disposicao->activate();
    sDados->Preencher(pendentesObservados_);
    sDados2->Preencher(pendentesCalculados_);
    pendentesObservados_ = {};
    pendentesCalculados_ = {};
}

// An empty combo gives index -1 and a combo not yet built gives none; both map to 0, the first
// analysis type.
TipoAnaliseResiduos TfmResiduos::Tipo() const {
    const int i = cbAnalise ? cbAnalise->currentIndex() : 0;
    return static_cast<TipoAnaliseResiduos>(i < 0 ? 0 : i);
}

// Maps a view row, through the grid's sort order (Origem), to its analysis row and returns that
// row's datum number; any out-of-range step gives 0.
int TfmResiduos::NumeroDaLinha(int linha) const {
    if (linha < 0 || linha >= tabela->NumLinhas()) return 0;
    const size_t o = static_cast<size_t>(tabela->Origem(linha));
    return o < analise.linhas.size() ? analise.linhas[o].numero : 0;
}

// Analysis row, then place among considered data, then distance. With data 1 and 3 disregarded,
// datum 5 has place 2 and reads cookMostrado_[2]. The result is nullptr when the datum is not
// considered (place -1) or the column shows no distances (cookMostrado_ empty).
const double* TfmResiduos::CookDaOrigem(int origem) const {
    if (origem < 0 || static_cast<size_t>(origem) >= posicoesLinhas_.size()) return nullptr;
    const int p = posicoesLinhas_[static_cast<size_t>(origem)];
    return p >= 0 && static_cast<size_t>(p) < cookMostrado_.size() ? &cookMostrado_[static_cast<size_t>(p)] : nullptr;
}

double TfmResiduos::CookDaLinha(int origem) const {
    const double* d = CookDaOrigem(origem);
    return d ? *d : std::numeric_limits<double>::quiet_NaN();
}

// Column 0 is the datum number and column 10 the shown Cook distance, which is empty when there is
// none; every other column comes from CelulaResiduo under the analysis type. The global current
// formatters are swapped for the copy taken at fill time and restored before returning.
QString TfmResiduos::TextoCelula(int origem, int coluna) const {
    if (origem < 0 || static_cast<size_t>(origem) >= analise.linhas.size()) return {};
    const LinhaResiduo& l = analise.linhas[static_cast<size_t>(origem)];
    if (coluna == 0) return QString::number(l.numero);
    if (coluna == 1) return {};  // the label marks are stored
    // In the model's formats as the table was filled, whichever are current when drawn.
    KVFormatters* atuais = FormatadoresAtuais();
    DefinirFormatadoresAtuais(const_cast<KVFormatters*>(&formatadoresTabela_));
    QString texto;
    if (coluna == 10) {
        if (const double* d = CookDaOrigem(origem)) texto = Q(TextoNumeroDiagnostico(*d));
    } else {
        texto = Q(CelulaResiduo(l, analise.tipo, coluna));
    }
    DefinirFormatadoresAtuais(atuais);
    return texto;
}

// Column 0 measures only the last analysis row; column 1 measures none. Example: values -3.2, 0.5,
// 12.7 and NaN give the rows of -3.2, 12.7 and the NaN, three rows measured instead of four. Ties
// keep the first row found, because the comparisons are strict.
std::vector<int> TfmResiduos::LinhasMedidas(int coluna) const {
    // Numbers are written with fixed decimals: the widest texts of a column are those of its
    // largest and its smallest value; a text that is no number ("-") is measured too.
    const int n = static_cast<int>(analise.linhas.size());
    if (coluna == 0) return n ? std::vector<int>{n - 1} : std::vector<int>{};
    if (coluna == 1) return {};
    int menor = -1, maior = -1, semNumero = -1;
    double vMenor = 0.0, vMaior = 0.0;
    for (int o = 0; o < n; ++o) {
        double v;
        if (coluna == 10) {
            const double* d = CookDaOrigem(o);
            if (!d) continue;
            v = *d;
        } else {
            v = ValorCelulaResiduo(analise.linhas[static_cast<size_t>(o)], analise.tipo, coluna);
        }
        if (!std::isfinite(v)) {
            if (semNumero < 0) semNumero = o;
            continue;
        }
        if (menor < 0 || v < vMenor) menor = o, vMenor = v;
        if (maior < 0 || v > vMaior) maior = o, vMaior = v;
    }
    std::vector<int> linhas;
    for (int o : {menor, maior, semNumero})
        if (o >= 0) linhas.push_back(o);
    return linhas;
}

// Clears the computed distances and the interval points; the shown column copy cookMostrado_ is
// left to PreencherTabela and MostrarColunaCook.
void TfmResiduos::DescartarCalculos() {
    distanciasCook.clear();
    if (sIntervaloConfianca) sIntervaloConfianca->clear();
}

// Throws MsgModeloNaoCalculado unless the model exists, is calculated and has a current equation.
// It makes the model's formatters current, resets the per-load state, builds the analysis and
// selects the first row. When mostrar is true it runs the window modally and afterwards offers to
// disregard the marked data. Disregard marks are cleared on the way in and on the way out; label
// marks are cleared only when the model changes.
void TfmResiduos::CarregarModelo(TModelo* m, bool mostrar) {
    if (!m || !m->Calculado() || !m->EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    DefinirFormatadoresAtuais(&m->formatadores);
    if (m != modeloMarcas_) {
        // Another model: no label mark of the previous one survives.
        tabela->DefinirColuna(1, std::vector<QString>(static_cast<size_t>(tabela->NumLinhas())));
        tabela->DefinirCabecalho(1, QString());
        modeloMarcas_ = m;
    }
    modelo = m;
    numDadosConsiderados = m->NumDadosHabilitados();
    numVariaveisHabilitadas = m->NumVariaveisHabilitadas();
    numVariaveis = m->NumVariaveis();
    numDados = m->NumDados();
    DescartarCalculos();
    // The first Cook request of this load is computed, asking first when there are more than 100
    // data.
    calcularCook = true;
    marcados.assign(static_cast<size_t>(numDados), 0);
    numMarcados = 0;
    // Starts on the last enabled variable.
    variavelSelecionada = numVariaveisHabilitadas - 1;
    AtualizarIndiceVariavel();
    carregando_ = true;
    PreencherVariaveis();
    tbCalculado->setChecked(true);
    tbCalculado->setText("Calculado");
    // Points of a previous load are not laid out again on the way.
    sDados->Preencher({});
    sDados2->Preencher({});
    sDados->Anexar(false);
    sDados2->Anexar(true);
    tituloGrafico = "Valor calculado versus resíduo padronizado";
    // Selecting the first analysis type while carregando_ is set fires no handler;
    // AtualizarAnalise then runs once, explicitly.
    cbAnalise->setCurrentIndex(0);
    carregando_ = false;
    tabela->MarcarSomente(0, true);
    AtualizarAnalise();
    SelecionarLinha(0);
    if (mostrar) {
        ExecutarModal(*this);
        DescartarCalculos();
        DesconsiderarMarcados();
    }
    marcados.assign(static_cast<size_t>(numDados), 0);
    numMarcados = 0;
}

// variavelSelecionada counts only enabled variables; IndiceVariavel turns it into the model's own
// index.
void TfmResiduos::AtualizarIndiceVariavel() { indiceVariavelSelecionada = modelo->IndiceVariavel(variavelSelecionada); }

// Signals are blocked so that refilling the combo does not rebuild the analysis. Combo positions
// equal positions among enabled variables.
void TfmResiduos::PreencherVariaveis() {
    const QSignalBlocker b(cbVariavel);
    cbVariavel->clear();
    for (const Variavel& v : modelo->variaveis)
        if (v.habilitada) cbVariavel->addItem(Q(v.nome));
    cbVariavel->setCurrentIndex(variavelSelecionada);
}

// Orthogonal is available only in 3D and outside a network analysis; the angles and zoom only in
// 3D and not orthogonal.
void TfmResiduos::AtualizarHabilitacao3D() {
    const bool regressao = Tipo() != TipoAnaliseResiduos::RedeNeural;
    tbOrtogonal->setEnabled(regressao && tb3D->isChecked());
    const bool giros = regressao && tb3D->isChecked() && !tbOrtogonal->isChecked();
    udElevacao->setEnabled(giros);
    udRotacao->setEnabled(giros);
    edZoom->setEnabled(giros);
}

// Rebuilds everything that depends on the analysis type or variable. A network analysis forces the
// last variable, hides the chart panel and shows 9 columns; any other type shows the panel and 11
// columns. Label marks are carried over by datum number, the sort order is reapplied, and the
// chart labels are refreshed.
void TfmResiduos::AtualizarAnalise() {
    if (!modelo) return;
    DefinirFormatadoresAtuais(&modelo->formatadores);
    // Label marks survive a rebuild of the same rows, kept by datum number.
    std::unordered_set<int> rotulos;
    // Marks are read only when the table holds one row per considered datum, so a stale table from
    // another load contributes none.
    if (tabela->NumLinhas() == numDadosConsiderados)
        for (int r = 0; r < tabela->NumLinhas(); ++r)
            if (tabela->Texto(r, 1) == "*") {
                const int n = NumeroDaLinha(r);
                if (n >= 1 && n <= numDados) rotulos.insert(n);
            }
    const bool rede = Tipo() == TipoAnaliseResiduos::RedeNeural;
    if (rede) {
        const QSignalBlocker b(cbVariavel);
        cbVariavel->setCurrentIndex(cbVariavel->count() - 1);
        variavelSelecionada = numVariaveisHabilitadas - 1;
        AtualizarIndiceVariavel();
        // Sizes are saved only while the panel is shown, or when none are saved yet, so the
        // squeezed layout never replaces them.
        if (pnGraficoVariavel->isVisible() || tamanhos_.isEmpty()) tamanhos_ = divisor_->sizes();
        pnGraficoVariavel->hide();
        // The table takes the height the chart leaves.
        const int total = tamanhos_.value(0) + tamanhos_.value(1);
        // With saved heights 210 and 390 and a toolbar 30 high, the table gets 570 and the toolbar
        // row 30.
        divisor_->setSizes({total - tbGrafico->sizeHint().height(), tbGrafico->sizeHint().height()});
        if (tabela->columnCount() != 9) tabela->DefinirNumeroColunas(9);
        tabela->DefinirTitulo(6, "Valor RN", "Calculado");
        tabela->DefinirTitulo(7, "Residuo RN");
        tabela->DefinirTitulo(8, "Residuo RN", "Relativo");
    } else {
        if (pnGraficoVariavel->isHidden() && !tamanhos_.isEmpty()) {
            pnGraficoVariavel->show();
            divisor_->setSizes(tamanhos_);
        }
        pnGraficoVariavel->show();
        // A new column count resets the grid, which the new rows reset again.
        if (tabela->columnCount() != 11) tabela->DefinirNumeroColunas(11);
        tabela->DefinirTitulo(6, "Resíduo", "sobre DP");
        tabela->DefinirTitulo(7, "Variação", "Total");
        tabela->DefinirTitulo(8, "Variação", "Residual");
        for (int c = 9; c < 11; ++c) sgResiduos->setColumnWidth(c, 78);
    }
    // A network analysis has no variable chart, so the variable, chart, Cook and outlier controls
    // are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{cbVariavel, tbCalculado, tb3D, tbDado, tbOutliers, btnCook})
        w->setEnabled(!rede);
    AtualizarHabilitacao3D();

    analise = CalcularAnaliseResiduos(*modelo, Tipo(), variavelSelecionada);
    if (!rede) {
        // The axes take their new ranges while the chart holds no points: the points are
        // laid out once, when they are put in, not again at each end of each axis.
        sDados->Preencher({});
        sDados2->Preencher({});
        cVariavel->DesfazerZoom();
        AjustarEixos();
    }
    PreencherTabela();
    // Only the 11-column table has a Cook column.
    if (!rede) MostrarColunaCook(10);
    // Marks go back onto whichever rows now hold those datum numbers, since rows may have changed
    // order or content.
    if (!rotulos.empty()) {
        std::vector<QString> textos(static_cast<size_t>(tabela->NumLinhas()));
        for (int r = 0; r < tabela->NumLinhas(); ++r)
            if (rotulos.count(NumeroDaLinha(r))) textos[static_cast<size_t>(r)] = "*";
        tabela->DefinirColuna(1, textos);
    }
    ReaplicarOrdenacao();
    AtualizarRotulosGrafico();
    // For a network analysis the axes are set only after the table is filled, with the chart
    // hidden.
    if (rede) {
        cVariavel->DesfazerZoom();
        AjustarEixos();
    }
}

// Rebuilds the row-to-place map for Cook's distances, points the grid at TextoCelula for lazy
// formatting, and builds the chart points. It returns before touching the chart for a network
// analysis. cookMostrado_ is cleared, so the Cook column shows nothing until MostrarColunaCook
// copies distances again.
void TfmResiduos::PreencherTabela() {
    const bool rede = analise.tipo == TipoAnaliseResiduos::RedeNeural;
    // Each row's place among the considered rows (Cook's distances are by that place), in
    // one pass over the model's rows.
    std::vector<int> posicaoDoDado(modelo->dados.size(), -1);
    for (size_t i = 0, p = 0; i < modelo->dados.size(); ++i)
        if (modelo->dados[i].considerado) posicaoDoDado[i] = static_cast<int>(p++);
    posicoesLinhas_.assign(analise.linhas.size(), -1);
    for (size_t o = 0; o < analise.linhas.size(); ++o) {
        const int n = analise.linhas[o].numero;
        if (n >= 1 && static_cast<size_t>(n) <= posicaoDoDado.size()) posicoesLinhas_[o] = posicaoDoDado[static_cast<size_t>(n - 1)];
    }
    cookMostrado_.clear();
    // Cells are formatted later, so they need a copy of the formats in force now.
    formatadoresTabela_ = modelo->formatadores;
    // The cells are formatted from the analysis when drawn.
    tabela->DefinirFonte(static_cast<int>(analise.linhas.size()),
                         [this](int origem, int coluna) { return TextoCelula(origem, coluna); });
    std::vector<PontoNumerado> observados, calculados;
    observados.reserve(analise.linhas.size());
    calculados.reserve(analise.linhas.size());
    for (const LinhaResiduo& l : analise.linhas) {
        if (!rede && std::isfinite(l.padronizado)) {
            // Strictly beyond ±2: 2.0 stays normal, 2.01 is red. Rows whose standardized residual
            // is not finite get no point.
            const bool vermelho = l.padronizado < -2 || l.padronizado > 2;
            observados.push_back({l.abscissaObservado, l.padronizado, l.numero, vermelho});
            calculados.push_back({l.abscissaCalculado, l.padronizado, l.numero, vermelho});
        }
    }
    if (rede) return;
    // The titles first: they take room from the plot area the points are laid out in.
    QChart* g = cVariavel->chart();
    g->setTitle(Q(analise.tituloAnalise) + "<br>" + Q(tituloGrafico));
    eixoY->setTitleText("Resíduo / DP");
    eixoX->setTitleText(Q(analise.tituloEixoX));
    pendentesObservados_ = std::move(observados);
    pendentesCalculados_ = std::move(calculados);
    pontosPendentes_ = true;
    // A window not on the screen gets its points when shown or when its chart is read.
    if (cVariavel->isVisible()) PorPontosPendentes();
}

// The x range follows the Calculado toggle. The fixed lines span it at -2, 0 and +2 (i times 2,
// minus 2), and the y range is that of the residuals.
void TfmResiduos::AjustarEixos() {
    const bool calculado = tbCalculado->isChecked();
    const double a = calculado ? analise.minCalculado : analise.minObservado;
    const double b = calculado ? analise.maxCalculado : analise.maxObservado;
    for (int i = 0; i < 3; ++i) sFixo[i]->replace(QList<QPointF>{{a, -2.0 + 2 * i}, {b, -2.0 + 2 * i}});
    DefinirFaixasEixos(cVariavel->chart(), a, b, analise.minResiduo, analise.maxResiduo);
    AjustarMarcasX();
}

// Fits between 2 and 5 ticks on the x axis. The label width is measured for the largest absolute
// end, written negative and padded by two zeros. Example: a plot 400 wide with labels 60 wide
// gives 6, clamped to 5; 100 wide gives 1, raised to 2; a plot not yet laid out (width 0) gives 5.
// The tick count is reset only when it changes.
void TfmResiduos::AjustarMarcasX() {
    // The widest label is that of the end farthest from zero, with the decimals of the ticks.
    const QString formato = eixoX->labelFormat();
    const qsizetype ponto = formato.indexOf('.');
    const int decimais = ponto >= 0 ? formato.mid(ponto + 1).toInt() : 0;
    const double extremo = std::max(std::fabs(eixoX->min()), std::fabs(eixoX->max()));
    if (!std::isfinite(extremo)) return;
    const QFontMetrics fm(eixoX->labelsFont());
    const int rotulo = fm.horizontalAdvance(cVariavel->chart()->locale().toString(-extremo, 'f', decimais)) +
                       fm.horizontalAdvance("00");
    const qreal largura = cVariavel->chart()->plotArea().width();
    const int cabem = largura > 0 ? static_cast<int>(largura / std::max(1, rotulo)) : 5;
    const int marcas = std::clamp(cabem, 2, 5);
    if (marcas != MaximoMarcasRedondas(eixoX)) MarcasRedondas(eixoX, marcas);
}


// Collects the datum numbers of rows marked "*" and labels those points in both series, whichever
// is attached.
void TfmResiduos::AtualizarRotulosGrafico() {
    std::unordered_set<int> marcadosRotulo;
    for (int r = 0; r < tabela->NumLinhas(); ++r)
        if (tabela->Texto(r, 1) == "*") marcadosRotulo.insert(NumeroDaLinha(r));
    auto regra = [marcadosRotulo](int n) { return marcadosRotulo.count(n) > 0; };
    sDados->AtualizarRotulos(regra);
    sDados2->AtualizarRotulos(regra);
}

void TfmResiduos::cbAnaliseChange() { AtualizarAnalise(); }

// An empty combo (-1) falls back to the first variable.
void TfmResiduos::cbVariavelChange() {
    variavelSelecionada = std::max(0, cbVariavel->currentIndex());
    AtualizarIndiceVariavel();
    AtualizarAnalise();
}

// The button's text names the axis now shown, and the title follows it.
void TfmResiduos::tbCalculadoClick() {
    const bool calculado = tbCalculado->isChecked();
    tbCalculado->setText(calculado ? "Calculado" : "Observado");
    // The points shown leave, the axes take the other range, and the other points come laid
    // out on it once.
    (calculado ? sDados : sDados2)->Anexar(false);
    AjustarEixos();
    (calculado ? sDados2 : sDados)->Anexar(true);
    tituloGrafico = calculado ? "Valor calculado versus resíduo padronizado" : "Valor observado versus resíduo padronizado";
    cVariavel->chart()->setTitle(Q(analise.tituloAnalise) + "<br>" + Q(tituloGrafico));
    AtualizarRotulosGrafico();
}

// Both require a loaded model and delegate to the free functions of the same name.
double TfmResiduos::SomaQuadradosResiduosLinear() const { return ::SomaQuadradosResiduosLinear(*modelo); }
double TfmResiduos::SomaQuadradosResiduosNaoLinear() const { return ::SomaQuadradosResiduosNaoLinear(*modelo); }

// All three points sit at the transformed estimate x; their heights are the transformed maximum
// and minimum, minus x, divided by the standard error, plus 0. Example: s 2, estimate 10, maximum
// 14, minimum 7 after transformation give (10, 2), (10, -1.5) and (10, 0). A zero error or a
// failed transform gives non-finite values, and those points are skipped.
void TfmResiduos::AdicionarIntervaloConfianca(double minimo, double maximo, double estimado) {
    if (!modelo) return;
    const int dep = modelo->NumVariaveisHabilitadas() - 1;
    const double s = modelo->ErroPadrao();
    const double x = modelo->TransformarValorPosicao(estimado, dep);
    const double te = x;
    for (double y : {(modelo->TransformarValorPosicao(maximo, dep) - te) / s,
                     (modelo->TransformarValorPosicao(minimo, dep) - te) / s, 0.0})
        if (std::isfinite(x) && std::isfinite(y)) sIntervaloConfianca->append(x, y);
}

// Above 100 considered data the user's answer decides; otherwise calcularCook keeps the value set
// before the call. Exceptions from the refit propagate to the caller's ExecutarProtegido.
void TfmResiduos::ConfirmarCook() {
    if (numDadosConsiderados > 100)
        calcularCook = Perguntar("O Modelo tem mais de 100 dados, você deseja calcular a distância de Cook ?",
                                 BotoesMensagem::SimNao) == RespostaMensagem::Sim;
    if (!calcularCook) {
        distanciasCook.clear();
        return;
    }
    // Cleared first, so a later request in the same load asks again above 100 data.
    calcularCook = false;
    distanciasCook.clear();
    // A refit that cannot be done leaves no distances; its text is shown by the caller.
    distanciasCook = CalcularDistanciaCook(*modelo);
}

// With no distances the column is hidden and the button stays available outside a network
// analysis. With distances the column is shown and its texts, colours and tooltips read the copy
// held in cookMostrado_.
void TfmResiduos::MostrarColunaCook(int coluna) {
    if (distanciasCook.empty()) {
        btnCook->setEnabled(Tipo() != TipoAnaliseResiduos::RedeNeural);
        sgResiduos->setColumnHidden(coluna, true);
        return;
    }
    btnCook->setEnabled(false);
    sgResiduos->setColumnHidden(coluna, false);
    sgResiduos->setColumnWidth(coluna, 78);
    // The column's texts and colours come from these distances by each row's place.
    cookMostrado_ = distanciasCook;
    tabela->ColunaDaFonte(coluna);
}

// A failed computation leaves no distances. The button is disabled either way, and a successful
// result sorts the table by decreasing distance.
void TfmResiduos::btnCookClick() {
    calcularCook = true;
    const bool ok = ExecutarProtegido([&] { ConfirmarCook(); });
    if (!ok) distanciasCook.clear();
    MostrarColunaCook(10);
    btnCook->setEnabled(false);
    if (!distanciasCook.empty()) OrdenarTabela(10, false);
}

// Sorting puts another datum under the current index, so the datum panel is refreshed.
void TfmResiduos::OrdenarTabela(int coluna, bool crescente) {
    tabela->Ordenar(coluna, crescente);
    PreencherDado(sgResiduos->currentIndex().row());
}

void TfmResiduos::ReaplicarOrdenacao() { tabela->ReaplicarOrdenacao(); }

// A click on the column 1 header toggles every label mark, and the header itself shows "*" when
// all rows are marked. Any other header sorts the grid and selects the first row.
void TfmResiduos::CliqueCabecalho(int coluna) {
    if (coluna == 1) {
        const QString novo = tabela->Cabecalho(1) == "*" ? QString() : QString("*");
        std::vector<QString> textos(static_cast<size_t>(tabela->NumLinhas()), novo);
        tabela->DefinirColuna(1, textos);
        tabela->DefinirCabecalho(1, novo);
        AtualizarRotulosGrafico();
        return;
    }
    tabela->CliqueCabecalho(coluna, false);
    AtualizarIndicadorOrdenacao(sgResiduos);
    SelecionarLinha(0);
}

void TfmResiduos::SelecionarLinha(int linha) {
    if (linha < 0 || linha >= tabela->NumLinhas()) return;
    sgResiduos->setCurrentIndex(tabela->index(linha, 0));
    PreencherDado(linha);
}

// Marks are kept by datum number, so they follow the datum through sorting; the count stays equal
// to the number of set marks, and the redraw greys the row.
void TfmResiduos::sgResiduosDblClick(int linha) {
    const int n = NumeroDaLinha(linha);
    if (n < 1 || n > static_cast<int>(marcados.size())) return;
    marcados[n - 1] = !marcados[n - 1];
    numMarcados += marcados[n - 1] ? 1 : -1;
    tabela->Redesenhar();
}

// A single toggle means not every row is marked, so the header "*" is cleared.
void TfmResiduos::AlternarRotulo(int linha) {
    if (linha < 0 || linha >= tabela->NumLinhas()) return;
    tabela->DefinirTexto(linha, 1, tabela->Texto(linha, 1) == "*" ? QString() : QString("*"));
    tabela->DefinirCabecalho(1, QString());
    sgResiduos->setCurrentIndex(tabela->index(linha, 1));
    AtualizarRotulosGrafico();
}

// Clicking a point whose datum has no row in the table does nothing.
void TfmResiduos::sDados2Click(int numero) {
    const int r = LinhaDoDado(numero);
    if (r < 0) return;
    AlternarRotulo(r);
    sgResiduos->scrollTo(tabela->index(r, 0));
}

int TfmResiduos::LinhaDoDado(int numero) const { return tabela->LinhaDoDado(numero); }

// Asks with the number of marked data; on yes they are set not considered and the model's results
// are cleared, so the model must be calculated again.
void TfmResiduos::DesconsiderarMarcados() {
    if (numMarcados <= 0 || !modelo) return;
    const std::string texto = "Existe(m) " + std::to_string(numMarcados) +
                              " dado(s) marcado(s) para ser(em) desconsiderado(s). Deseja realmente desconsiderá-lo(s) ?";
    if (Perguntar(texto, BotoesMensagem::SimNao) != RespostaMensagem::Sim) return;
    for (size_t i = 0; i < marcados.size() && i < modelo->dados.size(); ++i)
        if (marcados[i]) modelo->dados[i].considerado = false;
    modelo->LimparResultados();
}

void TfmResiduos::AtualizarBarraDado(const std::string& numero, const std::string& endereco,
                                     const std::string& observacao) {
    sbDado[0]->setText(Q("Dado: " + numero));
    sbDado[1]->setText(Q("Endereço: " + endereco));
    sbDado[2]->setText(Q("Observação: " + observacao));
}

// Rows whose datum number is out of range leave the panel unchanged. Only enabled variables are
// listed, so a panel row equals a combo position, and the row of the selected variable is
// highlighted.
void TfmResiduos::PreencherDado(int linha) {
    const int n = NumeroDaLinha(linha);
    if (!modelo || n < 1 || n > numDados) return;
    const Dado& d = modelo->dados[n - 1];
    AtualizarBarraDado(std::to_string(n), d.endereco, d.observacao);
    const QSignalBlocker b(sgDado);
    sgDado->setRowCount(0);
    int r = 0;
    for (int v = 0; v < modelo->NumVariaveis(); ++v) {
        if (!modelo->variaveis[v].habilitada) continue;
        sgDado->insertRow(r);
        sgDado->setItem(r, 0, new QTableWidgetItem(Q(modelo->variaveis[v].nome)));
        auto* valor = new QTableWidgetItem(Q(modelo->FormatarValor(v, d.valores[v])));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgDado->setItem(r, 1, valor);
        ++r;
    }
    AjustarColunasNumericas(sgDado);
    AjustarLarguraPainelDado(sgDado, 200, 80);
    if (variavelSelecionada < sgDado->rowCount()) sgDado->setCurrentCell(variavelSelecionada, 0);
}

// Ignored when the combo is disabled, as in a network analysis. carregando_ mutes the combo's own
// handler, so the analysis is rebuilt once, by the direct call.
void TfmResiduos::sgDadoClick(int linha) {
    if (linha < 0 || linha >= cbVariavel->count() || !cbVariavel->isEnabled()) return;
    carregando_ = true;
    cbVariavel->setCurrentIndex(linha);
    carregando_ = false;
    cbVariavelChange();
}

void TfmResiduos::tbDadoClick() { sgDado->setVisible(tbDado->isChecked()); }

// Reads the chart's current 3D view, applies one change and writes it back, so other settings are
// kept.
void TfmResiduos::MudarVista3D(const std::function<void(Vista3D&)>& mudar) {
    Vista3D v = cVariavel->Vista3DAtual();
    mudar(v);
    cVariavel->DefinirVista3D(v);
}

// "Ortogonal" then shows the chart's own orthogonal setting.
void TfmResiduos::tb3DClick() {
    MudarVista3D([this](Vista3D& v) { v.ligado = tb3D->isChecked(); });
    if (tb3D->isChecked()) tbOrtogonal->setChecked(cVariavel->Vista3DAtual().ortogonal);
    AtualizarHabilitacao3D();
}

void TfmResiduos::tbOrtogonalClick() {
    MudarVista3D([this](Vista3D& v) { v.ortogonal = tbOrtogonal->isChecked(); });
    AtualizarHabilitacao3D();
}

void TfmResiduos::udElevacaoChanging() { MudarVista3D([this](Vista3D& v) { v.elevacao = udElevacao->value(); }); }
void TfmResiduos::udRotacaoChanging() { MudarVista3D([this](Vista3D& v) { v.rotacao = udRotacao->value(); }); }
void TfmResiduos::edZoomChange() { MudarVista3D([this](Vista3D& v) { v.zoom = edZoom->value(); }); }

// Pending points are placed first, so a window not yet shown does not copy an empty chart.
void TfmResiduos::CopiarGrfico1Click() {
    PorPontosPendentes();
    CopiarGraficoAreaTransferencia(cVariavel);
}
void TfmResiduos::CopiarTavela1Click() { CopiarTextoAreaTransferencia(tabela->TextoCopia()); }

// Opens the outliers window modally for the model shown here.
void TfmResiduos::tbOutliersClick() {
    if (modelo) fmOutliers()->Executar(modelo);
}
