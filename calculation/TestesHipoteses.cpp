/*
 * Shows the hypothesis-test window for a calculated model. A grid lists the enabled variables with
 * scale, mean, observed t and growth, beside two tabs, non-linear and linear, each with its own
 * chart, toolbar and equation text. Mostrar must run first: it checks the model, resets to the
 * non-linear tab and the first row, fills the grid, draws both charts for row 0 and writes both
 * equation texts. Choosing a row redraws both charts for that variable, and switching tabs
 * rewrites the growth column for the other kind. Each page's toolbar toggles point labels and the
 * 3D settings of its own chart.
 */
#include "calculation/TestesHipoteses.h"

#include <QAreaSeries>
#include <QChart>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <exception>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grafico3D.h"
#include "platform/ui/GradeLinhasRecusadas.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "projection/EquacaoProjetada.h"
#include "projection/RegrasProjecao.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
const QColor kFundoGrafico(232, 236, 253);  // 16641256
const QColor kFundoDica(255, 255, 225);     // clInfoBk
const QColor kSelecionada(226, 232, 252);   // 16574690
const QColor kCrescimento(5, 40, 92);       // 6039557
// Turns a std::string into a QString, reading its bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The growth text's colour (CorCrescimento): blue as expected, red against, else black.
QColor CorTexto(int cor) { return cor > 0 ? QColor(Qt::blue) : cor < 0 ? QColor(Qt::red) : QColor(Qt::black); }

// Runs f and turns any std::exception into an error box, so a failure inside a signal handler ends
// in a message instead of propagating out.
template <class F>
void Protegido(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
    }
}

// Adds a checkable tool button to the bar. AtualizarRotulos and Habilitar3D read its checked
// state.
QToolButton* Botao(QToolBar* barra, const QString& nome, const QString& texto) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setCheckable(true);
    barra->addWidget(b);
    return b;
}

// The spin box starts disabled; Habilitar3D enables it only in non-orthogonal 3D.
QSpinBox* Giro(QToolBar* barra, const QString& nome, int minimo, int maximo, int valor, const QString& dica) {
    auto* s = new QSpinBox(barra);
    s->setObjectName(nome);
    s->setToolTip(dica);
    s->setRange(minimo, maximo);
    s->setValue(valor);
    s->setEnabled(false);
    barra->addWidget(s);
    return s;
}
}  // namespace

// Returns the single window instance that JanelaUnica holds for this type.
TfmEquacao* fmEquacao() {
    return JanelaUnica<TfmEquacao>();
}

TfmEquacao::TfmEquacao(QWidget* pai) : QDialog(pai) {
    setObjectName("fmEquacao");
    setWindowTitle("Testes das Hipóteses");
    resize(1000, 600);
    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName("Splitter1");
    raiz->addWidget(divisor);

    // The dependent's row (the last) cannot be chosen.
    sgEquacao = new GradeLinhasRecusadas(0, 5, divisor, [n = &numVariaveis](int linha) { return linha >= *n - 1; });
    sgEquacao->setObjectName("sgEquacao");
    sgEquacao->setHorizontalHeaderLabels({"Variável", "Escala", "Valor Médio", "T. Observado", "Crescimento\nNão Linear"});
    sgEquacao->verticalHeader()->hide();
    sgEquacao->verticalHeader()->setDefaultSectionSize(18);
    sgEquacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgEquacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgEquacao->setSelectionMode(QAbstractItemView::SingleSelection);
    const int larguras[5] = {80, 55, 110, 95, 95};
    for (int c = 0; c < 5; ++c) sgEquacao->setColumnWidth(c, larguras[c]);
    QFont negrito = sgEquacao->horizontalHeader()->font();
    negrito.setBold(true);
    sgEquacao->horizontalHeaderItem(4)->setFont(negrito);
    sgEquacao->setMinimumWidth(440);
    sgEquacao->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgEquacao);
    connect(sgEquacao, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu;
        menu.addAction("&Copiar...", [this] { Copiar1Click(); });
        menu.exec(sgEquacao->viewport()->mapToGlobal(p));
    });
    // The new row is handled under Protegido, so a failed drawing shows a message and leaves the
    // grid usable.
    connect(sgEquacao, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        Protegido([&] { sgEquacaoClick(r); });
    });
    divisor->addWidget(sgEquacao);

    pcEquacao = new QTabWidget(divisor);
    pcEquacao->setObjectName("pcEquacao");
    // The non-linear page must be tab 0 and the linear page tab 1, because PaginaLinear tests for
    // index 1.
    pcEquacao->addTab(MontarPagina(naoLinear, false), "Não Linear");
    pcEquacao->addTab(MontarPagina(linear, true), "Linear");
    pcEquacao->widget(0)->setObjectName("tsNaoLinear");
    pcEquacao->widget(1)->setObjectName("tsLinear");
    connect(pcEquacao, &QTabWidget::currentChanged, this, [this] { Protegido([&] { pcEquacaoChange(); }); });
    divisor->addWidget(pcEquacao);
    // Only the tabs grow when the window is widened; the grid keeps its width.
    divisor->setStretchFactor(1, 1);
}

QWidget* TfmEquacao::MontarPagina(Pagina& p, bool ehLinear) {
    // The suffix separates the two pages' object names, for example "tbValoresN" on the non-linear
    // page and "tbValores" on the linear one.
    const QString s = ehLinear ? "" : "N";
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    auto* divisor = new QSplitter(Qt::Vertical, pagina);
    v->addWidget(divisor);
    auto* painel = new QWidget(divisor);
    auto* vp = new QVBoxLayout(painel);
    vp->setContentsMargins(0, 0, 0, 0);
    vp->setSpacing(0);
    auto* barra = new QToolBar("Gráfico", painel);
    barra->setObjectName(ehLinear ? "ToolBar1" : "tbGrafico");
    vp->addWidget(barra);
    p.tbValores = Botao(barra, "tbValores" + s, "Valores");
    p.tbMedio = Botao(barra, "tbMedio" + s, "Valor Médio");
    p.tb3D = Botao(barra, "tb3D" + s, "3D");
    p.tbOrtogonal = Botao(barra, "tbOrtogonal" + s, "Ortogonal");
    p.tbOrtogonal->setEnabled(false);
    // Elevation and rotation run from 270 to 360 and start at 339 and 348. Zoom runs from 1 to 500
    // and starts at 100.
    p.udElevacao = Giro(barra, "udElevacao" + s, 270, 360, 339, "Elevação");
    p.udRotacao = Giro(barra, "udRotacao" + s, 270, 360, 348, "Rotação");
    p.edZoom = Giro(barra, "edZoom" + s, 1, 500, 100, "Zoom");
    // Only the non-linear page gets the step box, and it is a single member, so the non-linear
    // page may be built only once. Changing the step redraws both charts for the current row.
    if (!ehLinear) {
        barra->addSeparator();
        barra->addWidget(new QLabel(" Passos ", barra));
        edPassosInterpolacao = new QSpinBox(barra);
        edPassosInterpolacao->setObjectName("edPassosInterpolacao");
        edPassosInterpolacao->setRange(10, 200);
        edPassosInterpolacao->setValue(20);
        barra->addWidget(edPassosInterpolacao);
        connect(edPassosInterpolacao, &QSpinBox::valueChanged, this,
                [this] { Protegido([&] { sgEquacaoClick(sgEquacao->currentRow()); }); });
    }
    p.grafico = new KVGraficoView(painel);
    p.grafico->setObjectName(ehLinear ? "cGrafico" : "cGraficoN");
    p.grafico->setMinimumHeight(260);
    QChart* g = p.grafico->chart();
    PrepararGrafico(g, {.fundo = kFundoGrafico, .fundoPlotagem = Qt::white, .numerosLocais = true});
    EixosRedondos(g);
    p.sValores = new QLineSeries(g);
    QPen preta(Qt::black);
    preta.setWidth(2);
    p.sValores->setPen(preta);
    p.sValores->setPointsVisible(true);
    p.sValores->setName("Valores");
    AnexarSerie(g, p.sValores);
    p.sCrescimento = new QLineSeries(g);
    p.sCrescimento->setColor(kCrescimento);
    p.sCrescimento->setPointsVisible(true);
    p.sCrescimento->setName("Valor Acrescido");
    AnexarSerie(g, p.sCrescimento);
    p.sMedio = new QScatterSeries(g);
    p.sMedio->setColor(Qt::yellow);
    p.sMedio->setBorderColor(Qt::darkGreen);
    p.sMedio->setMarkerSize(9);
    p.sMedio->setName("Valor Médio");
    AnexarSerie(g, p.sMedio);
    // Each bar carries one mark, its height, centred over its top (a bar's own point
    // labels would name its four corners).
    for (QLineSeries*& topo : p.topos) {
        topo = new QLineSeries(g);
        topo->setPen(Qt::NoPen);
        topo->setPointsVisible(false);
        topo->setPointLabelsClipping(false);
        topo->setPointLabelsColor(Qt::black);
        topo->setName("Valores Dicotômica");
        AnexarSerie(g, topo);
    }
    // These attach labels to the points of one series; AtualizarRotulos fills and clears them.
    p.rotulosValores = new RotulosPontos(g, p.sValores);
    p.rotulosMedio = new RotulosPontos(g, p.sMedio);
    MenuCopiarGrafico(p.grafico);
    vp->addWidget(p.grafico, 1);
    p.equacao = new QTextEdit(divisor);
    p.equacao->setObjectName(ehLinear ? "reEquacao" : "reEquacaoN");
    p.equacao->setReadOnly(true);
    QPalette paleta = p.equacao->palette();
    paleta.setColor(QPalette::Base, kFundoDica);
    p.equacao->setPalette(paleta);
    divisor->addWidget(painel);
    divisor->addWidget(p.equacao);
    divisor->setSizes({380, 160});

    // pp is the address of a member page, and the connections use this as their context, so the
    // lambdas never outlive the page they point to.
    Pagina* pp = &p;
    connect(p.tbValores, &QToolButton::clicked, this, [this, pp] { AtualizarRotulos(*pp); });
    connect(p.tbMedio, &QToolButton::clicked, this, [this, pp] { AtualizarRotulos(*pp); });
    // Each control sets one thing of its chart's 3D view.
    auto vista = [pp](auto mudar) {
        Vista3D v = pp->grafico->Vista3DAtual();
        mudar(v);
        pp->grafico->DefinirVista3D(v);
    };
    connect(p.tb3D, &QToolButton::clicked, this, [this, pp, vista] {
        vista([pp](Vista3D& v) { v.ligado = pp->tb3D->isChecked(); });
        // After 3D is toggled, the enabled state of Ortogonal and of the spin boxes is recomputed.
        Habilitar3D(*pp);
    });
    connect(p.tbOrtogonal, &QToolButton::clicked, this, [this, pp, vista] {
        vista([pp](Vista3D& v) { v.ortogonal = pp->tbOrtogonal->isChecked(); });
        Habilitar3D(*pp);
    });
    connect(p.udElevacao, &QSpinBox::valueChanged, this, [vista](int e) { vista([e](Vista3D& v) { v.elevacao = e; }); });
    connect(p.udRotacao, &QSpinBox::valueChanged, this, [vista](int r) { vista([r](Vista3D& v) { v.rotacao = r; }); });
    connect(p.edZoom, &QSpinBox::valueChanged, this, [vista](int z) { vista([z](Vista3D& v) { v.zoom = z; }); });
    return pagina;
}

// "Ortogonal" is enabled in 3D and then shows the chart's own orthogonal setting; elevation,
// rotation and zoom are enabled in 3D when not orthogonal.
void TfmEquacao::Habilitar3D(Pagina& p) {
    const bool tres = p.tb3D->isChecked();
    p.tbOrtogonal->setEnabled(tres);
    if (tres) p.tbOrtogonal->setChecked(p.grafico->Vista3DAtual().ortogonal);
    // For example, 3D on with Ortogonal checked leaves all three spin boxes disabled.
    const bool giros = tres && !p.tbOrtogonal->isChecked();
    p.udElevacao->setEnabled(giros);
    p.udRotacao->setEnabled(giros);
    p.edZoom->setEnabled(giros);
}

// Index 1 is the "Linear" tab, as added in the constructor.
bool TfmEquacao::PaginaLinear() const { return pcEquacao->currentIndex() == 1; }

void TfmEquacao::Mostrar(TModelo* m, bool mostrar) {
    // A null, uncalculated or equation-less model throws runtime_error with MsgModeloNaoCalculado,
    // so callers must catch it.
    if (!m || !m->Calculado() || !m->EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    // The model's formatters are made current before any number is turned into text.
    DefinirFormatadoresAtuais(&m->formatadores);
    modelo = m;
    // numVariaveis bounds both the grid's row predicate and sgEquacaoClick.
    numVariaveis = m->NumVariaveisHabilitadas();
    {
        // The tab reset is done without signals so that pcEquacaoChange does not rewrite the
        // growth column of a grid that has not been filled yet.
        const QSignalBlocker b(pcEquacao);
        pcEquacao->setCurrentIndex(0);
    }
    PreencherGrade();
    {
        const QSignalBlocker b(sgEquacao);
        // The row is set without signals; the drawing for row 0 is done explicitly just below.
        sgEquacao->setCurrentCell(0, 0);
    }
    linhaAtual_ = 0;
    DesenharGraficos(0);
    EscreverEquacao();
    // With mostrar false, the window is filled but not shown.
    if (mostrar) ExecutarModal(*this);
}

void TfmEquacao::PreencherGrade() {
    const bool lin = PaginaLinear();
    // The rows are built for the page on display, which Mostrar has just set to the non-linear
    // one.
    const auto linhas = LinhasTestesHipoteses(*modelo, lin);
    const QSignalBlocker b(sgEquacao);
    sgEquacao->setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < static_cast<int>(linhas.size()); ++r) {
        const LinhaTestesHipoteses& l = linhas[r];
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(Q(l.celulas[c]));
            if (c >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (l.doisValores) item->setBackground(kFundoDica);
            if (c == 4) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
                item->setForeground(CorTexto(l.corCrescimento));
            }
            // The dependent's row is also made unselectable in each cell, on top of the grid's row
            // predicate.
            if (l.dependente) item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
            sgEquacao->setItem(r, c, item);
        }
    }
    sgEquacao->horizontalHeaderItem(4)->setText(lin ? "Crescimento\nLinear" : "Crescimento\nNão Linear");
    AjustarColunasNumericas(sgEquacao);
    // The names and scales whole ("x^-0,25"), the columns no narrower than they open.
    for (int c : {0, 1}) {
        const int antes = sgEquacao->columnWidth(c);
        sgEquacao->resizeColumnToContents(c);
        sgEquacao->setColumnWidth(c, std::max(antes, sgEquacao->columnWidth(c)));
    }
    sgEquacao->resizeColumnToContents(2);
    // Column 2 fits its contents but is never narrower than 110.
    sgEquacao->setColumnWidth(2, std::max(sgEquacao->columnWidth(2), 110));
}

double TfmEquacao::Estimar(int posicao, double valor, bool naoTransformado) const {
    return EstimarEquacao(*modelo, posicao, valor, naoTransformado);
}

double TfmEquacao::Crescimento(int posicao, bool desenhar, bool lin) {
    // The growth is computed first; desenhar also redraws that page's chart for the variable
    // before the percentage is returned.
    const CrescimentoVariavel c = ::Crescimento(*modelo, posicao, lin);
    if (desenhar) DesenharGrafico(lin, posicao);
    return c.percentual;
}

std::string TfmEquacao::TextoCrescimento(int posicao) const {
    // The growth shown is of the kind on the current page.
    return ::TextoCrescimento(::Crescimento(*modelo, posicao, PaginaLinear()).percentual);
}

void TfmEquacao::EscreverEquacao() {
    linear.equacao->setPlainText(Q(modelo->TextoEquacao()));
    // The equation in the variables' own units, for the statistic the projection window
    // shows (the median until it is opened).
    const int estatistica = Servicos().estatisticaProjecao ? Servicos().estatisticaProjecao() : 1;
    naoLinear.equacao->clear();
    QTextCursor cursor(naoLinear.equacao->document());
    QTextCharFormat destaque;
    destaque.setFontWeight(QFont::Bold);
    destaque.setFontUnderline(true);
    // A bold, underlined result line comes first. The projected equation follows with a fresh
    // plain format, so the highlight does not carry over into it.
    cursor.insertText(Q(TextoResultado(modelo, estatistica)), destaque);
    cursor.insertText(Q(TextoEquacaoProjetada(modelo, estatistica)), QTextCharFormat());
}

void TfmEquacao::DesenharGraficos(int posicao) {
    // Both pages are redrawn for the same variable, so switching tabs never shows a stale chart.
    DesenharGrafico(true, posicao);
    DesenharGrafico(false, posicao);
}

void TfmEquacao::DesenharGrafico(bool lin, int posicao) {
    Pagina& p = lin ? linear : naoLinear;
    // The linear page also uses the step count from the non-linear box, and 20 when the box does
    // not exist.
    const int passos = edPassosInterpolacao ? edPassosInterpolacao->value() : 20;
    // The result is kept in ultimo so AtualizarRotulos can relabel points later without
    // recalculating.
    p.ultimo = CalcularGraficoEquacao(*modelo, posicao, lin, passos);
    const GraficoEquacao& g = p.ultimo;
    QChart* c = p.grafico->chart();
    // The bars from the previous drawing are removed from the chart and deleted before new ones
    // are added.
    for (QAreaSeries* b : p.barras) {
        c->removeSeries(b);
        delete b;
    }
    p.barras.clear();
    QList<QPointF> valores, crescimento, medio;
    for (const auto& v : g.valores) valores.append(QPointF(v.x, v.y));
    for (const auto& v : g.crescimento) crescimento.append(QPointF(v.x, v.y));
    for (const auto& v : g.medio) medio.append(QPointF(v.x, v.y));
    p.sValores->replace(valores);
    p.sCrescimento->replace(crescimento);
    p.sMedio->replace(medio);
    for (size_t i = 0; i < 2; ++i) {
        // A top mark is filled only for a two-valued chart that has that bar; otherwise the mark
        // and its text are emptied.
        const bool barra = g.doisValores && i < g.barras.size();
        p.topos[i]->replace(barra ? QList<QPointF>{QPointF(g.barras[i].x, g.barras[i].y)} : QList<QPointF>{});
        // The mark's text as it stands (no placeholders in it).
        p.topos[i]->setPointLabelsFormat(barra ? Q(g.barras[i].rotulo) : QString());
    }
    double xa = 0, xb = 1, ya = 0, yb = 1;
    bool primeiro = true;
    // The first point resets the range to itself, discarding the initial 0 to 1. If no point is
    // included, the axes stay at 0 to 1 plus their margins.
    auto incluir = [&](double x, double y) {
        if (primeiro) {
            xa = xb = x;
            ya = yb = y;
            primeiro = false;
        }
        xa = std::min(xa, x);
        xb = std::max(xb, x);
        ya = std::min(ya, y);
        yb = std::max(yb, y);
    };
    for (const auto& v : g.valores) incluir(v.x, v.y);
    for (const auto& v : g.medio) incluir(v.x, v.y);
    for (const auto& v : g.crescimento) incluir(v.x, v.y);
    if (g.doisValores && g.barras.size() == 2) {
        // The bar width is a quarter of the gap between the two bars, with a floor of 1e-9 so it
        // never reaches zero. Bars at x 0 and 1 are 0.25 wide.
        const double largura = std::max(std::fabs(g.barras[1].x - g.barras[0].x) * 0.25, 1e-9);
        p.barras.push_back(BarraNumerica(c, g.barras[0].x, g.barras[0].y, largura, Qt::red, "Valores Dicotômica"));
        p.barras.push_back(BarraNumerica(c, g.barras[1].x, g.barras[1].y, largura, Qt::blue, "Valores Dicotômica"));
        // The range takes in the bars' outer edges and the zero baseline, so both bars show whole.
        incluir(g.barras[0].x - largura, 0.0);
        incluir(g.barras[1].x + largura, 0.0);
        for (const auto& b : g.barras) incluir(b.x, b.y);
    }
    // The axes get a margin of 5% of the width and 8% of the height. For example, x from 0 to 10
    // gives an axis from −0.5 to 10.5.
    const double dx = (xb - xa) * 0.05, dy = (yb - ya) * 0.08;
    DefinirFaixasEixos(c, xa - dx, xb + dx, ya - dy, yb + dy);
    c->setTitle(Q(g.titulo));
    c->axes(Qt::Horizontal).first()->setTitleText(Q(g.tituloX));
    c->axes(Qt::Vertical).first()->setTitleText(Q(g.tituloY));
    AtualizarRotulos(p);
    p.grafico->DesfazerZoom();
}

void TfmEquacao::AtualizarRotulos(Pagina& p) {
    // All labels are cleared first and then refilled only for the series whose button is checked.
    // The top marks show their text only with Valores on and a point present.
    p.rotulosValores->Limpar();
    p.rotulosMedio->Limpar();
    if (p.tbValores->isChecked())
        for (size_t i = 0; i < p.ultimo.valores.size(); ++i)
            p.rotulosValores->Definir(static_cast<int>(i), Q(p.ultimo.valores[i].rotulo));
    if (p.tbMedio->isChecked())
        for (size_t i = 0; i < p.ultimo.medio.size(); ++i)
            p.rotulosMedio->Definir(static_cast<int>(i), Q(p.ultimo.medio[i].rotulo));
    for (QLineSeries* topo : p.topos) topo->setPointLabelsVisible(p.tbValores->isChecked() && topo->count() > 0);
}

// Draws the non-linear chart for posicao into this window's page and hands back that chart.
QChart* TfmEquacao::GraficoNaoLinear(int posicao) {
    DesenharGrafico(false, posicao);
    return naoLinear.grafico->chart();
}

void TfmEquacao::sgEquacaoClick(int linha) {
    if (!modelo) return;
    // The dependent's row cannot be chosen.
    if (linha < 0 || linha >= numVariaveis - 1) {
        const QSignalBlocker b(sgEquacao);
        // A refused row puts the current cell back on the last valid row, with signals blocked so
        // the handler does not run again. With 4 variables, clicking row 3 returns to the previous
        // row.
        sgEquacao->setCurrentCell(linhaAtual_, 0);
        return;
    }
    linhaAtual_ = linha;
    DesenharGraficos(linha);
}

void TfmEquacao::pcEquacaoChange() {
    if (!modelo) return;
    const bool lin = PaginaLinear();
    const int k = numVariaveis;
    // Only the rows before the dependent's are rewritten, and never past the grid's row count.
    for (int r = 0; r + 1 < k && r < sgEquacao->rowCount(); ++r)
        if (QTableWidgetItem* item = sgEquacao->item(r, 4)) {
            const std::string texto = ::TextoCrescimento(::Crescimento(*modelo, r, lin).percentual);
            item->setText(Q(texto));
            // The colour comes from the variable's expected growth compared with the new text;
            // IndiceVariavel maps the grid row to the model's variable index.
            item->setForeground(CorTexto(CorCrescimento(modelo->variaveis[modelo->IndiceVariavel(r)].crescimento, texto)));
        }
    sgEquacao->horizontalHeaderItem(4)->setText(lin ? "Crescimento\nLinear" : "Crescimento\nNão Linear");
}

void TfmEquacao::Copiar1Click() {
    std::string texto;
    for (int c = 0; c < 5; ++c) texto += c ? "\t" : "";
    // Each grid row goes on its own line with its cells separated by tabs; a missing cell adds
    // nothing between its tabs.
    for (int r = 0; r < sgEquacao->rowCount(); ++r) {
        texto += "\n";
        for (int c = 0; c < 5; ++c) {
            if (c) texto += "\t";
            if (const QTableWidgetItem* i = sgEquacao->item(r, c)) texto += i->text().toStdString();
        }
    }
    CopiarTextoAreaTransferencia(texto);
}
