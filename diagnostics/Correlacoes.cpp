#include "diagnostics/Correlacoes.h"

#include <QAbstractSeries>
#include <QAction>
#include <QBarCategoryAxis>
#include <QFontMetricsF>
#include <QBarSeries>
#include <QGraphicsObject>
#include <QPainter>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

#include "diagnostics/ErrosJanela.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
const QColor kFundo(232, 236, 253);      // 16641256
const QColor kAzulClaro(187, 221, 255);  // 16768443
const QColor kAmareloClaro(255, 255, 128);  // 8454143

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The title over the names column.
const char* const kTituloNomes = "    Variável";

// Value cells right-aligned; the chosen variable's row and column highlighted.
class DelegadoCorrelacoes : public QStyledItemDelegate {
public:
    DelegadoCorrelacoes(TfmCorrelacoes* janela) : QStyledItemDelegate(janela), janela_(janela) {}
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (indice.column() < 1) return;
        opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        const int i = indice.row() + 1, j = indice.column();  // both 1-based variables
        const int s = janela_->variavelSelecionada + 1;
        if (i != s && j != s) return;
        opcao->backgroundBrush = i > j ? kAmareloClaro : i < j ? kAzulClaro : QColor(Qt::darkRed);
    }

private:
    TfmCorrelacoes* janela_;
};

// The table keeps the title "Variável" over its title column, in the corner between the
// two title bars.
class GradeCorrelacoes : public QTableWidget {
public:
    GradeCorrelacoes(int linhas, int colunas, QWidget* pai) : QTableWidget(linhas, colunas, pai) {
        titulo = new QLabel(kTituloNomes, this);
        titulo->setObjectName("lbTituloNomes");
        titulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        titulo->setAutoFillBackground(true);
    }
    QLabel* titulo;

protected:
    void updateGeometries() override {
        QTableWidget::updateGeometries();
        titulo->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    }
};

// The values of a bar set written over its bars' ends (under them for negative values), each
// on a box of its own back colour, so that it reads the same over the plot's background and
// over a bar that reaches the plot's edge, where it is drawn inside the bar. In the set's label
// font, which the window shrinks to fit the bars.
class MarcasComFundo : public QGraphicsObject {
public:
    MarcasComFundo(QChart* grafico, QBarSeries* serie, QBarSet* conjunto, const QColor& fundo)
        : QGraphicsObject(grafico), grafico_(grafico), serie_(serie), conjunto_(conjunto), fundo_(fundo) {
        setObjectName("marcasComFundo");
        setZValue(10);
        auto redesenhar = [this] { update(); };
        connect(grafico, &QChart::plotAreaChanged, this, redesenhar);
        connect(conjunto, &QBarSet::valuesAdded, this, redesenhar);
        connect(conjunto, &QBarSet::valuesRemoved, this, redesenhar);
        connect(conjunto, &QBarSet::valueChanged, this, redesenhar);
        connect(conjunto, &QBarSet::labelFontChanged, this, redesenhar);
        for (QAbstractAxis* eixo : serie->attachedAxes()) {
            if (auto* v = qobject_cast<QValueAxis*>(eixo)) connect(v, &QValueAxis::rangeChanged, this, redesenhar);
            if (auto* c = qobject_cast<QBarCategoryAxis*>(eixo)) {
                connect(c, &QBarCategoryAxis::rangeChanged, this, redesenhar);
                connect(c, &QBarCategoryAxis::categoriesChanged, this, redesenhar);
            }
        }
    }
    // Where each value's box stands, in the chart's coordinates (empty for a bar off the plot).
    QRectF Caixa(int i) const {
        const QRectF area = grafico_->plotArea();
        const double v = conjunto_->at(i);
        const QPointF fim = grafico_->mapToPosition(QPointF(i, v), serie_);
        if (fim.x() < area.left() || fim.x() > area.right()) return {};
        const QFontMetricsF m(conjunto_->labelFont());
        QRectF caixa(0, 0, m.horizontalAdvance(Texto(i)) + 4, m.height());
        caixa.moveCenter(QPointF(fim.x(), 0));
        // Clear of the bar's end (and of the chosen variable's red line at 0).
        if (v >= 0) caixa.moveBottom(fim.y() - 3);
        else caixa.moveTop(fim.y() + 3);
        if (caixa.top() < area.top()) caixa.moveTop(area.top());
        if (caixa.bottom() > area.bottom()) caixa.moveBottom(area.bottom());
        return caixa;
    }
    QString Texto(int i) const { return QString::number(conjunto_->at(i)); }
    QRectF boundingRect() const override { return grafico_->rect(); }
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!serie_->isVisible() || !serie_->chart()) return;
        pintor->setFont(conjunto_->labelFont());
        for (int i = 0; i < conjunto_->count(); ++i) {
            const QRectF caixa = Caixa(i);
            if (caixa.isEmpty()) continue;
            pintor->fillRect(caixa, fundo_);
            pintor->setPen(conjunto_->labelColor());
            pintor->drawText(caixa, Qt::AlignCenter, Texto(i));
        }
    }

private:
    QChart* grafico_;
    QBarSeries* serie_;
    QBarSet* conjunto_;
    QColor fundo_;
};

KVGraficoView* Grafico(QWidget* pai, const char* nome) {
    auto* v = new KVGraficoView(pai);
    v->setObjectName(nome);
    QChart* g = v->chart();
    g->setBackgroundBrush(kFundo);
    g->setPlotAreaBackgroundBrush(kFundo);
    g->setPlotAreaBackgroundVisible(true);
    g->legend()->hide();
    return v;
}
}  // namespace

TfmCorrelacoes* fmCorrelacoes() {
    return JanelaUnica<TfmCorrelacoes>();
}

TfmCorrelacoes::TfmCorrelacoes(QWidget* pai) : QDialog(pai) {
    setObjectName("fmCorrelacoes");
    setWindowTitle("Correlações");
    resize(1000, 600);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* divisor = new QSplitter(Qt::Vertical, this);
    raiz->addWidget(divisor);

    gbTabelaCorrelacoes = new QGroupBox(divisor);
    gbTabelaCorrelacoes->setObjectName("gbTabelaCorrelacoes");
    auto* vt = new QVBoxLayout(gbTabelaCorrelacoes);
    auto* linha = new QHBoxLayout;
    chkCorrelacoes = new QCheckBox("Tabela de Correlações (valores em percentual)", gbTabelaCorrelacoes);
    chkCorrelacoes->setObjectName("chkCorrelacoes");
    chkCorrelacoes->setChecked(true);
    auto* btOtimizar = new QToolButton(gbTabelaCorrelacoes);
    btOtimizarLarguras_ = btOtimizar;
    btOtimizar->setObjectName("btOtimizarLarguras");
    btOtimizar->setText("<");
    btOtimizar->setToolTip("Otimizar a largura das colunas");
    linha->addWidget(chkCorrelacoes);
    linha->addStretch(1);
    linha->addWidget(btOtimizar);
    vt->addLayout(linha);
    // The names stay in view however the table scrolls: those of the columns are its title
    // row, those of the rows its title column, under the title "Variável" in the corner.
    auto* grade = new GradeCorrelacoes(0, 2, gbTabelaCorrelacoes);
    sgCorrelacoes = grade;
    lbTituloNomes = grade->titulo;
    sgCorrelacoes->setObjectName("sgCorrelacoes");
    sgCorrelacoes->verticalHeader()->setDefaultSectionSize(sgCorrelacoes->fontMetrics().height() + 4);
    sgCorrelacoes->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgCorrelacoes->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgCorrelacoes->verticalHeader()->setMinimumWidth(105);
    sgCorrelacoes->verticalHeader()->setHighlightSections(false);
    sgCorrelacoes->horizontalHeader()->setHighlightSections(false);
    sgCorrelacoes->setCornerButtonEnabled(false);
    sgCorrelacoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCorrelacoes->setSelectionMode(QAbstractItemView::NoSelection);
    sgCorrelacoes->setItemDelegate(new DelegadoCorrelacoes(this));
    sgCorrelacoes->setColumnWidth(0, 90);
    sgCorrelacoes->setHorizontalHeaderItem(0, new QTableWidgetItem("Forma Linear"));
    sgCorrelacoes->setHorizontalHeaderItem(1, new QTableWidgetItem(""));
    vt->addWidget(sgCorrelacoes);

    pmCorrelacoes = new QMenu(this);
    QAction* relatorio = pmCorrelacoes->addAction("Visualizar &Relatório...");
    relatorio->setObjectName("miVisualizarRelatorio");
    relatorio->setEnabled(false);  // the report is reached through the report chooser
    pmCorrelacoes->addAction("&Copiar como Figura...", this, [this] { ExecutarProtegido([&] { Copiar1Click(); }); });
    pmCorrelacoes->addAction("Copiar como Texto...", this, [this] { ExecutarProtegido([&] { CopiarcomoTexto1Click(); }); });
    sgCorrelacoes->setContextMenuPolicy(Qt::CustomContextMenu);
    BotaoDireitoSoAbreMenu(sgCorrelacoes);
    connect(sgCorrelacoes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmCorrelacoes->exec(sgCorrelacoes->viewport()->mapToGlobal(p)); });
    // A click on a name in the title column chooses the variable of the charts.
    sgCorrelacoes->verticalHeader()->setSectionsClickable(true);
    connect(sgCorrelacoes->verticalHeader(), &QHeaderView::sectionPressed, this,
            [this](int r) { ExecutarProtegido([&] { SelecionarVariavel(r); }); });

    auto* pnGraficos = new QSplitter(Qt::Horizontal, divisor);
    pnGraficos->setObjectName("pnGraficos");
    auto montar = [&](const char* nome, const char* nomeCheck, KVGraficoView*& vista, QCheckBox*& vertical,
                      void (TfmCorrelacoes::*copiar)(), void (TfmCorrelacoes::*girar)()) {
        auto* w = new QWidget(pnGraficos);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        vista = Grafico(w, nome);
        vertical = new QCheckBox("Vertical", w);
        vertical->setObjectName(nomeCheck);
        l->addWidget(vista, 1);
        l->addWidget(vertical);
        vista->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(vista, &QWidget::customContextMenuRequested, this, [this, vista, copiar](const QPoint& p) {
            QMenu menu;
            menu.addAction("&Copiar Gráfico", [this, copiar] { ExecutarProtegido([&] { (this->*copiar)(); }); });
            menu.exec(vista->mapToGlobal(p));
        });
        connect(vertical, &QCheckBox::toggled, this, [this, girar] { ExecutarProtegido([&] { (this->*girar)(); }); });
        // Resized, a chart may have room for its names across, or no longer.
        connect(vista->chart(), &QChart::plotAreaChanged, this,
                [this, vista, vertical] { GirarNomes(vista, vertical->isChecked()); });
    };
    montar("cIsoladas", "chkVerticalIsoladas", cIsoladas, chkVerticalIsoladas, &TfmCorrelacoes::CopiarGrfico1Click,
           &TfmCorrelacoes::chkVerticalIsoladasClick);
    montar("cInfluencia", "chkVerticalInfluencia", cInfluencia, chkVerticalInfluencia, &TfmCorrelacoes::MenuItem1Click,
           &TfmCorrelacoes::chkVerticalInfluenciaClick);
    divisor->addWidget(gbTabelaCorrelacoes);
    divisor->addWidget(pnGraficos);
    divisor->setSizes({290, 310});
    connect(chkCorrelacoes, &QCheckBox::toggled, this, [this] { chkCorrelacoesClick(); });
    connect(btOtimizar, &QToolButton::clicked, this, [this] { btOtimizarLargurasClick(); });
}

void TfmCorrelacoes::Calcular(TModelo* m, bool mostrar) {
    if (!m) throw std::runtime_error(MsgModeloNaoCalculado);
    matriz = CalcularCorrelacoes(*m);  // refuses a model that is not calculated
    modelo = m;
    const int k = matriz.k;
    variavelSelecionada = k - 1;
    sgCorrelacoes->setRowCount(k);
    sgCorrelacoes->setColumnCount(k + 1);
    auto escrever = [this](int r, int c, const std::string& t) {
        auto* item = sgCorrelacoes->item(r, c);
        if (!item) sgCorrelacoes->setItem(r, c, item = new QTableWidgetItem);
        item->setText(Q(t));
        item->setFlags(Qt::ItemIsEnabled);
    };
    for (int j = 0; j < k; ++j) {
        sgCorrelacoes->setVerticalHeaderItem(j, new QTableWidgetItem(Q(matriz.nomes[j])));
        sgCorrelacoes->setHorizontalHeaderItem(j + 1, new QTableWidgetItem(Q(matriz.nomes[j])));
        escrever(j, 0, matriz.formas[j]);
        for (int i = 0; i < k; ++i) escrever(j, i + 1, i == j ? std::string() : TextoPercentual(matriz.valores[j][i]));
    }
    for (int c = 1; c < k + 1; ++c) sgCorrelacoes->setColumnWidth(c, 70);
    sgCorrelacoes->scrollToTop();
    sgCorrelacoes->horizontalScrollBar()->setValue(0);
    MostrarGraficos();
    if (mostrar) ExecutarModal(*this);
}

int TfmCorrelacoes::Linhas() const { return sgCorrelacoes->rowCount() + 1; }
int TfmCorrelacoes::Colunas() const { return sgCorrelacoes->columnCount() + 1; }

std::string TfmCorrelacoes::Celula(int linha, int coluna) const {
    if (linha < 0 || coluna < 0) return {};
    if (linha == 0 && coluna == 0) return kTituloNomes;
    const QTableWidgetItem* i = linha == 0    ? sgCorrelacoes->horizontalHeaderItem(coluna - 1)
                                : coluna == 0 ? sgCorrelacoes->verticalHeaderItem(linha - 1)
                                              : sgCorrelacoes->item(linha - 1, coluna - 1);
    return i ? i->text().toStdString() : std::string();
}

void TfmCorrelacoes::SelecionarVariavel(int variavel) {
    if (variavel < 0 || variavel >= matriz.k) return;
    variavelSelecionada = variavel;
    MostrarGraficos();
}

void TfmCorrelacoes::PreencherGrafico(KVGraficoView* vista, const QString& titulo, bool isoladas) {
    QChart* g = vista->chart();
    vista->DesfazerZoom();
    g->setTitle(titulo);
    // The series and its axes are made once and filled again at each call. Axes taken off a
    // chart leave their drawing to the event loop to delete, and the modal run that follows
    // a new calculation never goes back to that loop: the old names and numbers would stay
    // drawn under the new ones, and show once the charts are resized.
    auto* serie = g->series().isEmpty() ? nullptr : qobject_cast<QBarSeries*>(g->series().first());
    if (!serie) {
        serie = new QBarSeries(g);
        auto* conjunto = new QBarSet(isoladas ? "Isoladas" : "Parciais");
        conjunto->setColor(isoladas ? QColor(Qt::yellow) : QColor(Qt::blue));
        conjunto->setLabelColor(Qt::black);
        serie->append(conjunto);
        // Each value over the end of its bar, where a short bar leaves it whole and clear of
        // the names under the axis. The partial correlations' values stand on light blue
        // boxes, readable over the blue bars.
        serie->setLabelsVisible(isoladas);
        serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        serie->setBarWidth(0.9);
        g->addSeries(serie);
        auto* eixoX = new QBarCategoryAxis(g);
        auto* eixoY = new QValueAxis(g);
        eixoY->setLabelFormat("%d");
        g->addAxis(eixoX, Qt::AlignBottom);
        g->addAxis(eixoY, Qt::AlignLeft);
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
        // The chosen variable's own bar, of height 0, which the chart would not draw: a red
        // line across its place at 0, with its value over it.
        auto* marca = new QLineSeries(g);
        marca->setPen(QPen(Qt::red, 3));
        auto* zero = new QScatterSeries(g);
        zero->setMarkerSize(1);
        zero->setColor(Qt::transparent);
        zero->setBorderColor(Qt::transparent);
        zero->setPointLabelsFormat("@yPoint");
        zero->setPointLabelsColor(Qt::black);
        zero->setPointLabelsVisible(isoladas);
        for (QXYSeries* xy : std::initializer_list<QXYSeries*>{marca, zero}) {
            g->addSeries(xy);
            xy->attachAxis(eixoX);
            xy->attachAxis(eixoY);
        }
        // The chosen variable's 0 among the others, on its box.
        if (!isoladas) new MarcasComFundo(g, serie, conjunto, kAzulClaro);
    }
    QBarSet* valores = serie->barSets().first();
    auto* eixoX = qobject_cast<QBarCategoryAxis*>(g->axes(Qt::Horizontal).first());
    auto* eixoY = qobject_cast<QValueAxis*>(g->axes(Qt::Vertical).first());
    const int s = variavelSelecionada;
    valores->remove(0, valores->count());
    QStringList categorias;
    int menor = 0, maior = 0;
    for (int j = 0; j < matriz.k; ++j) {
        categorias << Q(matriz.nomes[j]);
        const int v = j == s ? 0 : PercentualInteiro(isoladas ? matriz.Isolada(j, s) : matriz.Parcial(j, s));
        *valores << v;
        menor = std::min(menor, v);
        maior = std::max(maior, v);
    }
    const auto series = g->series();
    if (auto* marca = qobject_cast<QLineSeries*>(series.value(1)))
        marca->replace(QList<QPointF>{{s - serie->barWidth() / 2, 0}, {s + serie->barWidth() / 2, 0}});
    if (auto* zero = qobject_cast<QScatterSeries*>(series.value(2))) zero->replace(QList<QPointF>{{double(s), 0}});
    // The whole list replaced: no name of the previous model stays.
    eixoX->setCategories(categorias);
    // Ten points of room past the longest bar, on tens, never past ±100 %.
    auto dezenas = [](int v) { return std::clamp(v, -100, 100); };
    const int baixo = std::min(menor, 0) - 10, alto = std::max(maior, 0) + 10;
    DefinirFaixaEixo(eixoY, dezenas(baixo - ((baixo % 10) + 10) % 10), dezenas(alto + (10 - ((alto % 10) + 10) % 10) % 10));
    EixosRedondos(g);
    GirarNomes(vista, (isoladas ? chkVerticalIsoladas : chkVerticalInfluencia)->isChecked());
}

void TfmCorrelacoes::GirarNomes(KVGraficoView* vista, bool vertical) {
    QChart* g = vista->chart();
    const auto eixos = g->axes(Qt::Horizontal);
    auto* eixo = eixos.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(eixos.first());
    if (!eixo || eixo->count() == 0) return;
    // Each name's share of the plot: the chart spaces the names as the bars' edges, one more
    // than the bars (turning the names leaves the plot's width as it is).
    const qreal plot = g->plotArea().width() > 0 ? g->plotArea().width() : vista->width() - 90.0;
    const qreal largura = plot / (eixo->count() + 1);
    // The box alone turns the names: upright when ticked, across when not. Names that do not
    // fit their share that way get smaller letters, down to the smallest readable. Upright, a
    // name needs its line's height of the share; across, its width; either with the axis'
    // padding and the text's margins.
    constexpr int menor = 7;
    auto reduzir = [](QFont fonte, const std::function<bool(const QFontMetricsF&)>& cabe) {
        if (cabe(QFontMetricsF(fonte))) return std::make_pair(fonte, true);
        int pixels = QFontInfo(fonte).pixelSize();
        do fonte.setPixelSize(--pixels);
        while (pixels > menor && !cabe(QFontMetricsF(fonte)));
        return std::make_pair(fonte, cabe(QFontMetricsF(fonte)));
    };
    const QStringList nomes = eixo->categories();
    const auto [fonte, cabem] = reduzir(vista->font(), [&](const QFontMetricsF& m) {
        if (vertical) return std::ceil(m.height()) + 10 <= largura;
        for (const QString& nome : nomes)
            if (m.horizontalAdvance(nome) + 14 > largura) return false;
        return true;
    });
    if (eixo->labelsFont() != fonte) eixo->setLabelsFont(fonte);
    if (eixo->labelsAngle() != (vertical ? -90 : 0)) eixo->setLabelsAngle(vertical ? -90 : 0);
    // Names that find no room even so (cut short by the chart) are named in the chart's tip.
    vista->setToolTip(cabem ? QString() : "Variáveis: " + nomes.join(", "));
    // The values stand across over their bars (upright, a value over a short bar would reach
    // down into it), in letters small enough for the widest to fit its bar.
    for (QAbstractSeries* s : g->series())
        if (auto* barras = qobject_cast<QBarSeries*>(s)) {
            const qreal barra = plot / eixo->count() * barras->barWidth();
            for (QBarSet* conjunto : barras->barSets()) {
                const QFont letras = reduzir(vista->font(), [&](const QFontMetricsF& m) {
                    for (int i = 0; i < conjunto->count(); ++i)
                        if (m.horizontalAdvance(QString::number(conjunto->at(i))) + 4 > barra) return false;
                    return true;
                }).first;
                if (conjunto->labelFont() != letras) conjunto->setLabelFont(letras);
                // The chosen variable's 0 in the same letters.
                for (QAbstractSeries* t : g->series())
                    if (auto* zero = qobject_cast<QScatterSeries*>(t); zero && zero->pointLabelsFont() != letras)
                        zero->setPointLabelsFont(letras);
            }
            if (barras->labelsAngle() != 0) barras->setLabelsAngle(0);
        }
}

void TfmCorrelacoes::MostrarGraficos() {
    if (matriz.k == 0) return;
    const QString nome = Q(matriz.nomes[static_cast<size_t>(variavelSelecionada)]);
    PreencherGrafico(cIsoladas, "Correlações Isoladas para " + nome, true);
    PreencherGrafico(cInfluencia, "Correlações Parciais para " + nome, false);
    sgCorrelacoes->viewport()->update();
}

std::string TfmCorrelacoes::TextoCopia() const {
    std::string t;
    for (int r = 0; r < Linhas(); ++r) {
        if (r) t += '\n';
        t += Celula(r, 0);
        for (int c = 1; c < Colunas(); ++c) t += '\t' + Celula(r, c);
    }
    return t;
}

void TfmCorrelacoes::chkCorrelacoesClick() {
    auto* divisor = qobject_cast<QSplitter*>(gbTabelaCorrelacoes->parentWidget());
    if (!chkCorrelacoes->isChecked()) {
        alturaTabela_ = gbTabelaCorrelacoes->height();
        sgCorrelacoes->hide();
        // Only the check box's line stays, 17 pixels high: the box gives up its frame and
        // margins to it, and the charts take the rest.
        margensTabela_ = gbTabelaCorrelacoes->layout()->contentsMargins();
        gbTabelaCorrelacoes->setFlat(true);
        gbTabelaCorrelacoes->setContentsMargins(0, 0, 0, 0);  // after setFlat, which sets the style's
        gbTabelaCorrelacoes->layout()->setContentsMargins(4, 0, 4, 0);
        for (QWidget* w : {static_cast<QWidget*>(chkCorrelacoes), btOtimizarLarguras_}) w->setMaximumHeight(AlturaRecolhida);
        gbTabelaCorrelacoes->setFixedHeight(AlturaRecolhida);
    } else {
        gbTabelaCorrelacoes->setFlat(false);
        gbTabelaCorrelacoes->layout()->setContentsMargins(margensTabela_);
        for (QWidget* w : {static_cast<QWidget*>(chkCorrelacoes), btOtimizarLarguras_}) w->setMaximumHeight(QWIDGETSIZE_MAX);
        gbTabelaCorrelacoes->setMinimumHeight(0);
        gbTabelaCorrelacoes->setMaximumHeight(QWIDGETSIZE_MAX);
        sgCorrelacoes->show();
        // The splitter places its panes: the table gets its height back from the charts.
        if (divisor) {
            QList<int> tamanhos = divisor->sizes();
            const int total = tamanhos.value(0) + tamanhos.value(1);
            divisor->setSizes({alturaTabela_, std::max(0, total - alturaTabela_)});
        } else {
            gbTabelaCorrelacoes->resize(gbTabelaCorrelacoes->width(), alturaTabela_);
        }
    }
}

void TfmCorrelacoes::btOtimizarLargurasClick() {
    // Each value column fits its widest value.
    const QFontMetrics fm(sgCorrelacoes->font());
    for (int c = 1; c < sgCorrelacoes->columnCount(); ++c) {
        int largura = 40;
        for (int r = 0; r < sgCorrelacoes->rowCount(); ++r)
            if (const QTableWidgetItem* item = sgCorrelacoes->item(r, c))
                largura = std::max(largura, fm.horizontalAdvance(item->text()));
        sgCorrelacoes->setColumnWidth(c, largura + 4);
    }
    sgCorrelacoes->setFocus();
}

void TfmCorrelacoes::chkVerticalIsoladasClick() { MostrarGraficos(); }
void TfmCorrelacoes::chkVerticalInfluenciaClick() { MostrarGraficos(); }
void TfmCorrelacoes::Copiar1Click() { CopiarWidgetAreaTransferencia(sgCorrelacoes->viewport()); }
void TfmCorrelacoes::CopiarcomoTexto1Click() { CopiarTextoAreaTransferencia(TextoCopia()); }
void TfmCorrelacoes::CopiarGrfico1Click() { CopiarGraficoAreaTransferencia(cIsoladas); }
void TfmCorrelacoes::MenuItem1Click() { CopiarGraficoAreaTransferencia(cInfluencia); }
