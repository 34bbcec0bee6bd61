/*
 * Shared chart helpers built on Qt Charts, grouped in sections. A chart view tells clicks apart
 * from rubber-band drags and hands each click, in chart coordinates, to handlers registered per
 * owner. The chart can be drawn at any size into an image or onto the clipboard, and points can be
 * found by screen distance. Paired blue and red series carry a datum number per point, with labels
 * drawn by RotulosPontos items. Value axes can be kept on round ticks by re-ticking them on every
 * range change, which DefinirFaixaEixo and zooming both go through.
 */
#include "platform/ui/Graficos.h"

#include <QAbstractAxis>
#include <QChart>
#include <QPen>
#include <QLabel>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QFontMetricsF>
#include <QLocale>
#include <QLogValueAxis>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>

#include <algorithm>
#include <limits>

#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Grafico3D.h"

// The rectangle rubber band is the view's only zoom, since wheel events are swallowed below.
KVGraficoView::KVGraficoView(QChart* grafico, QWidget* pai) : QChartView(grafico, pai) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
}

// The view takes ownership of the new chart, as QChartView does with any chart it is given.
KVGraficoView::KVGraficoView(QWidget* pai) : KVGraficoView(new QChart(), pai) {}

void KVGraficoView::DesfazerZoom() {
    if (chart()) chart()->zoomReset();
}

// Accepted and dropped: the wheel neither zooms or scrolls the chart nor reaches the parent
// widget.
void KVGraficoView::wheelEvent(QWheelEvent* evento) { evento->accept(); }

// Handlers run in the order they were registered; the owner is kept so that a handler whose owner
// is gone is skipped and later dropped.
void KVGraficoView::AoClicar(QObject* dono, TratadorClique tratador) {
    tratadores_.emplace_back(dono, std::move(tratador));
}

// The press position is kept so the release can tell a click from a rubber-band drag.
void KVGraficoView::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() == Qt::LeftButton) {
        inicioClique_ = evento->position();
        pressionado_ = true;
    }
    QChartView::mousePressEvent(evento);
}

// A click is a left release following a left press here, moved less than DistanciaArrasto in
// Manhattan length; for example a move of 2 across and 1 down counts 3.
void KVGraficoView::mouseReleaseEvent(QMouseEvent* evento) {
    const bool clique = evento->button() == Qt::LeftButton && pressionado_ &&
                        (evento->position() - inicioClique_).manhattanLength() < DistanciaArrasto;
    if (evento->button() == Qt::LeftButton) pressionado_ = false;
    if (!clique) return QChartView::mouseReleaseEvent(evento);
    // The rubber band opened by the press closes without zooming (into the pixel or two the
    // hand moved); a press the view did not take for the band is released as usual.
    QRubberBand* faixa = findChild<QRubberBand*>();
    if (faixa && faixa->isVisible()) {
        faixa->hide();
        evento->accept();
    } else {
        QChartView::mouseReleaseEvent(evento);
    }
    // View coordinates go to the scene and then to the chart, the frame that mapToPosition and
    // PosicoesTela give positions in.
    if (chart()) Clicar(chart()->mapFromScene(mapToScene(evento->position().toPoint())));
}

// Handlers whose owner has been deleted are removed before the round.
void KVGraficoView::Clicar(const QPointF& posicao) {
    tratadores_.erase(std::remove_if(tratadores_.begin(), tratadores_.end(), [](const auto& t) { return t.first.isNull(); }),
                      tratadores_.end());
    // A copy: a handler may add others or delete its owner.
    const auto tratadores = tratadores_;
    // The owner is checked again because an earlier handler may have deleted it; the first handler
    // returning true takes the click and the rest are not asked.
    for (const auto& t : tratadores)
        if (!t.first.isNull() && t.second && t.second(posicao)) return;
}

// The chart is laid out at the requested size, drawn, and then returned to its own geometry and
// animation options, so a shown chart does not stay resized.
void DesenharGraficoNoTamanho(QChart* grafico, QPainter& pintor, int largura, int altura) {
    // A chart without a view gets a scene of its own for the drawing only.
    QGraphicsScene* cena = grafico->scene();
    // The scene is removed from at the end because a destroyed QGraphicsScene deletes the items
    // still in it, and this one would otherwise delete the chart.
    QGraphicsScene cenaPropria;
    const bool emprestada = cena == nullptr;
    if (emprestada) {
        cena = &cenaPropria;
        cena->addItem(grafico);
    }
    const QRectF antes = grafico->geometry();
    const auto animacoes = grafico->animationOptions();
    // With animations on, the relayout would animate toward the new size instead of reaching it
    // before the render.
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->setGeometry(QRectF(antes.topLeft(), QSizeF(largura, altura)));
    if (grafico->layout()) grafico->layout()->activate();
    // The chart's scene rectangle is scaled into the requested rectangle of the painter.
    cena->render(&pintor, QRectF(0, 0, largura, altura), grafico->sceneBoundingRect());
    grafico->setGeometry(antes);
    if (grafico->layout()) grafico->layout()->activate();
    grafico->setAnimationOptions(animacoes);
    if (emprestada) cena->removeItem(grafico);
}

QImage RenderizarGrafico(QChart* grafico, int largura, int altura) {
    // A null chart or a size of zero or less gives a null QImage.
    if (!grafico || largura <= 0 || altura <= 0) return {};
    QImage imagem(largura, altura, QImage::Format_ARGB32_Premultiplied);
    // The white fill keeps any transparent part of the chart white rather than transparent in the
    // copy.
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    DesenharGraficoNoTamanho(grafico, pintor, largura, altura);
    return imagem;
}

void CopiarGraficoAreaTransferencia(QChartView* vista) {
    if (!vista || !vista->chart()) return;
    // A shown view is copied at its widget size; a hidden one at the size its chart last had.
    const QSize tamanho = vista->isVisible() ? vista->size() : vista->chart()->size().toSize();
    CopiarImagemAreaTransferencia(RenderizarGrafico(vista->chart(), tamanho.width(), tamanho.height()));
}

// Nearest point by screen distance with no tolerance: -1 only for a null or empty series. The flat
// mapToPosition is used, or the raw values when the series is on no chart. Ties keep the lower
// index because the comparison is strict.
int PontoMaisProximo(const QXYSeries* serie, const QPointF& valor) {
    if (!serie || serie->count() == 0) return -1;
    QChart* grafico = serie->chart();
    // Compared on screen, so that axes of very different scales weigh alike.
    const QPointF alvo = grafico ? grafico->mapToPosition(valor, const_cast<QXYSeries*>(serie)) : valor;
    int melhor = -1;
    double menor = std::numeric_limits<double>::infinity();
    for (int i = 0; i < serie->count(); ++i) {
        const QPointF p = serie->at(i);
        const QPointF t = grafico ? grafico->mapToPosition(p, const_cast<QXYSeries*>(serie)) : p;
        // Squared distances are compared, so no square root is needed.
        const double d = (t.x() - alvo.x()) * (t.x() - alvo.x()) + (t.y() - alvo.y()) * (t.y() - alvo.y());
        if (d < menor) {
            menor = d;
            melhor = i;
        }
    }
    return melhor;
}

// Nearest point within tolerancia pixels of a chart position, as drawn now (flat or in depth
// through PosicoesTela), or -1. Hidden series and series on no chart never match.
int PontoNaPosicao(const QXYSeries* serie, const QPointF& posicao, double tolerancia) {
    QChart* grafico = serie ? serie->chart() : nullptr;
    if (!grafico || !serie->isVisible()) return -1;
    const PosicoesTela tela(grafico, serie);
    int melhor = -1;
    // For example, a tolerance of 6 starts the bound at 36, so a point 5 pixels away (25) is
    // taken. With <=, an equally distant later point replaces an earlier one.
    double menor = tolerancia * tolerancia;
    for (int i = 0; i < serie->count(); ++i) {
        const QPointF t = tela(serie->at(i));
        const double d = (t.x() - posicao.x()) * (t.x() - posicao.x()) + (t.y() - posicao.y()) * (t.y() - posicao.y());
        if (d <= menor) {
            menor = d;
            melhor = i;
        }
    }
    return melhor;
}

// A child item of the chart, drawn above the series at z 10, that repaints whenever the plot area,
// the points or the series' visibility change.
RotulosPontos::RotulosPontos(QChart* grafico, QXYSeries* serie)
    : QGraphicsObject(grafico), grafico(grafico), serie(serie) {
    setZValue(10);
    auto redesenhar = [this] { update(); };
    connect(grafico, &QChart::plotAreaChanged, this, redesenhar);
    connect(serie, &QXYSeries::pointsReplaced, this, redesenhar);
    connect(serie, &QXYSeries::pointReplaced, this, redesenhar);
    connect(serie, &QXYSeries::pointRemoved, this, redesenhar);
    connect(serie, &QXYSeries::visibleChanged, this, redesenhar);
    // Zooming changes the axes' ranges; axes may be attached after the labels are made.
    auto seguirEixos = [this] {
        for (QAbstractAxis* eixo : this->serie->attachedAxes()) {
            if (auto* v = qobject_cast<QValueAxis*>(eixo))
                connect(v, &QValueAxis::rangeChanged, this, &RotulosPontos::Redesenhar, Qt::UniqueConnection);
            else if (auto* l = qobject_cast<QLogValueAxis*>(eixo))
                connect(l, &QLogValueAxis::rangeChanged, this, &RotulosPontos::Redesenhar, Qt::UniqueConnection);
        }
    };
    seguirEixos();
    connect(grafico, &QChart::plotAreaChanged, this, seguirEixos);
}

// Keys are point indices in the series; an empty text removes the label.
void RotulosPontos::Definir(int indice, const QString& texto) {
    if (texto.isEmpty())
        rotulos.remove(indice);
    else
        rotulos.insert(indice, texto);
    update();
}

void RotulosPontos::Limpar() {
    rotulos.clear();
    update();
}

// The whole chart, so labels can be drawn anywhere on it.
QRectF RotulosPontos::boundingRect() const { return grafico->rect(); }

// Example: a point at (100, 50), text 30 wide, plot right edge 120: the base x 104 gives 134 past
// 120, so x becomes max(left, 100 − 4 − 30) = 66.
QPointF PosicaoRotulo(const QPointF& ponto, qreal largura, const QFontMetricsF& medidas, const QRectF& area) {
    // Up and to the right of the point; to its left where the text would pass the plot's
    // right edge, below it where it would pass the top.
    QPointF base = ponto + QPointF(4, -medidas.descent() - 2);
    if (base.x() + largura > area.right()) base.setX(std::max(area.left(), ponto.x() - 4 - largura));
    if (base.y() - medidas.ascent() < area.top()) base.setY(ponto.y() + medidas.ascent() + 2);
    return base;
}

// Labels are placed with the flat mapToPosition. Indices no longer in the series and points
// outside the plot area are skipped.
void RotulosPontos::paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!serie->isVisible() || !serie->chart()) return;
    const QRectF area = grafico->plotArea();
    pintor->setPen(Qt::black);
    const QFontMetricsF medidas(pintor->font());
    for (auto it = rotulos.cbegin(); it != rotulos.cend(); ++it) {
        if (it.key() < 0 || it.key() >= serie->count()) continue;
        const QPointF p = grafico->mapToPosition(serie->at(it.key()), serie);
        if (!area.contains(p)) continue;
        pintor->drawText(PosicaoRotulo(p, medidas.boundingRect(it.value()).width(), medidas, area), it.value());
    }
}

// --- points that carry a datum number, bars at numeric x, series on and off a chart ------

#include <QAreaSeries>
#include <QEvent>
#include <QLineSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QScatterSeries>
#include <cmath>

namespace {
// Returns the chart's first axis of that orientation, creating a value axis at the bottom or left
// when there is none, so calling it can add an axis.
QAbstractAxis* PrimeiroEixo(QChart* g, Qt::Orientation o) {
    const auto eixos = g->axes(o);
    if (!eixos.isEmpty()) return eixos.first();
    auto* novo = new QValueAxis(g);
    g->addAxis(novo, o == Qt::Horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    return novo;
}
}  // namespace

// Does nothing for a series already on this chart. Otherwise the series is added and attached to
// the first horizontal and vertical axes, which are created if needed.
void AnexarSerie(QChart* g, QAbstractSeries* s) {
    if (!g || !s) return;
    if (s->chart() == g) return;
    g->addSeries(s);
    s->attachAxis(PrimeiroEixo(g, Qt::Horizontal));
    s->attachAxis(PrimeiroEixo(g, Qt::Vertical));
}

// A 2-pixel line in the given colour, already on the chart, owned by the chart as its parent.
QLineSeries* NovaLinha(QChart* g, const QColor& cor, const char* nome) {
    auto* s = new QLineSeries(g);
    s->setObjectName(nome);
    QPen caneta(cor);
    caneta.setWidth(2);
    s->setPen(caneta);
    AnexarSerie(g, s);
    return s;
}

// A 12 by 12 label with a radius of 6 in its style sheet, shown as a round colour swatch.
QLabel* AmostraCor(QWidget* pai, const QColor& cor) {
    auto* l = new QLabel(pai);
    l->setFixedSize(12, 12);
    l->setStyleSheet(QString("background:%1; border-radius:6px;").arg(cor.name()));
    return l;
}

// After removeSeries the chart no longer owns the series, so it is reparented to dono to be
// deleted with it.
void DesanexarSerie(QChart* g, QAbstractSeries* s, QObject* dono) {
    if (!g || !s || s->chart() != g) return;
    g->removeSeries(s);
    s->setParent(dono);
}

// Both ranges go through DefinirFaixaEixo, creating the first axes if the chart has none.
void DefinirFaixasEixos(QChart* g, double xMin, double xMax, double yMin, double yMax) {
    DefinirFaixaEixo(PrimeiroEixo(g, Qt::Horizontal), xMin, xMax);
    DefinirFaixaEixo(PrimeiroEixo(g, Qt::Vertical), yMin, yMax);
}

namespace {
QImage Circulo(const QColor& cor, qreal tamanho) {
    const int lado = std::max(3, static_cast<int>(std::lround(tamanho)));
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    p.drawEllipse(QRectF(0.5, 0.5, lado - 1.0, lado - 1.0));
    return imagem;
}

}  // namespace

// Two pen-less line series draw only their disc markers, blue and red, under one name. They are
// attached before their label items are made, so the items find their axes at once.
PontosNumerados::PontosNumerados(QChart* g, const QString& titulo, qreal tamanho)
    : QObject(g), grafico_(g), azuis_(new QLineSeries(this)), vermelhos_(new QLineSeries(this)) {
    for (auto* s : {azuis_, vermelhos_}) {
        s->setPen(Qt::NoPen);
        s->setName(titulo);
        s->setMarkerSize(tamanho);
    }
    azuis_->setColor(Qt::blue);
    vermelhos_->setColor(Qt::red);
    azuis_->setLightMarker(Circulo(Qt::blue, tamanho));
    vermelhos_->setLightMarker(Circulo(Qt::red, tamanho));
    Anexar(true);
    rotulosAzuis_ = new RotulosPontos(g, azuis_);
    rotulosVermelhos_ = new RotulosPontos(g, vermelhos_);
}

// A number of 0 or less means no point was hit, so the click returns false and passes to the next
// handler.
void PontosNumerados::LigarCliques(KVGraficoView* vista) {
    vista->AoClicar(this, [this](const QPointF& posicao) {
        const int n = NumeroNaPosicao(posicao);
        if (n <= 0) return false;
        if (aoClicar) aoClicar(n);
        return true;
    });
}

// Returns the datum number of the nearest drawn point within tolerance across both colours, or 0.
// It relies on each number list staying index-aligned with its series, which Preencher keeps.
int PontosNumerados::NumeroNaPosicao(const QPointF& posicao, double tolerancia) const {
    int melhor = 0;
    double menor = tolerancia * tolerancia;
    for (const QXYSeries* s : {azuis_, vermelhos_}) {
        if (s->chart() != grafico_ || !s->isVisible()) continue;
        const auto& numeros = s == azuis_ ? numerosAzuis_ : numerosVermelhos_;
        // Where the point is drawn, flat or in depth.
        const PosicoesTela tela(grafico_, s);
        for (int i = 0; i < s->count(); ++i) {
            const QPointF t = tela(s->at(i));
            const double d = (t.x() - posicao.x()) * (t.x() - posicao.x()) + (t.y() - posicao.y()) * (t.y() - posicao.y());
            if (d <= menor) {
                menor = d;
                melhor = numeros[static_cast<size_t>(i)];
            }
        }
    }
    return melhor;
}

// Points with a non-finite coordinate are dropped together with their number, so points and
// numbers stay aligned. A stored label rule is applied again to the new points.
void PontosNumerados::Preencher(const std::vector<PontoNumerado>& pontos) {
    QList<QPointF> a, v;
    numerosAzuis_.clear();
    numerosVermelhos_.clear();
    for (const PontoNumerado& p : pontos) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        (p.vermelho ? v : a).append(QPointF(p.x, p.y));
        (p.vermelho ? numerosVermelhos_ : numerosAzuis_).push_back(p.numero);
    }
    azuis_->replace(a);
    vermelhos_->replace(v);
    if (regra_) AtualizarRotulos(regra_);
    else {
        rotulosAzuis_->Limpar();
        rotulosVermelhos_->Limpar();
    }
}

// The rule is stored for later fills. A label's key is the point's index in its series and its
// text is the datum number; a null rule leaves no labels.
void PontosNumerados::AtualizarRotulos(const std::function<bool(int)>& mostrar) {
    regra_ = mostrar;
    auto aplicar = [&](RotulosPontos* r, const std::vector<int>& numeros) {
        r->Limpar();
        if (!mostrar) return;
        for (size_t i = 0; i < numeros.size(); ++i)
            if (mostrar(numeros[i])) r->Definir(static_cast<int>(i), QString::number(numeros[i]));
    };
    aplicar(rotulosAzuis_, numerosAzuis_);
    aplicar(rotulosVermelhos_, numerosVermelhos_);
}

// Detached series stay owned by this object, so they can be attached again later.
void PontosNumerados::Anexar(bool anexar) {
    for (auto* s : {azuis_, vermelhos_}) {
        if (anexar)
            AnexarSerie(grafico_, s);
        else
            DesanexarSerie(grafico_, s, this);
    }
    // Only one legend entry for the pair.
    if (anexar)
        for (auto* marcador : grafico_->legend()->markers(vermelhos_)) marcador->setVisible(false);
}

// Only the blue series is checked because Anexar moves both together.
bool PontosNumerados::Anexado() const { return azuis_->chart() == grafico_; }

// Returns 0 for an index outside the series' numbers, and for a series other than the blue one it
// reads the red numbers.
int PontosNumerados::Numero(const QXYSeries* s, int i) const {
    const auto& numeros = s == azuis_ ? numerosAzuis_ : numerosVermelhos_;
    return i >= 0 && static_cast<size_t>(i) < numeros.size() ? numeros[static_cast<size_t>(i)] : 0;
}

QString PontosNumerados::Rotulo(const QXYSeries* s, int i) const {
    return (s == vermelhos_ ? rotulosVermelhos_ : rotulosAzuis_)->Texto(i);
}

int PontosNumerados::QuantidadeRotulos() const { return rotulosAzuis_->Quantidade() + rotulosVermelhos_->Quantidade(); }

QAreaSeries* BarraNumerica(QChart* g, double x, double altura, double largura, const QColor& cor, const QString& nome) {
    auto* alto = new QLineSeries;
    auto* baixo = new QLineSeries;
    alto->append(x - largura / 2, altura);
    alto->append(x + largura / 2, altura);
    baixo->append(x - largura / 2, 0.0);
    baixo->append(x + largura / 2, 0.0);
    auto* area = new QAreaSeries(alto, baixo);
    alto->setParent(area);
    baixo->setParent(area);
    area->setColor(cor);
    area->setBorderColor(cor.darker(130));
    area->setName(nome);
    area->setPointLabelsClipping(false);
    AnexarSerie(g, area);
    return area;
}

namespace {
// Keeps a control in one corner of a view, placing it again whenever the view is resized or shown.
// It is a child of the control, so it goes when the control does.
class SeguidorCanto : public QObject {
public:
    SeguidorCanto(QWidget* controle, QWidget* vista, Qt::Alignment canto)
        : QObject(controle), controle_(controle), vista_(vista), canto_(canto) {
        vista->installEventFilter(this);
        Posicionar();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning false lets the view handle its own resize and show events as usual.
        if (o == vista_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Posicionar();
        return false;
    }

private:
    void Posicionar() {
        controle_->adjustSize();
        // Margins are 8 pixels, with 6 at the top: a 100-wide control in a 400-wide view sits at x
        // 292 when aligned right.
        const int x = (canto_ & Qt::AlignRight) ? vista_->width() - controle_->width() - 8 : 8;
        const int y = (canto_ & Qt::AlignBottom) ? vista_->height() - controle_->height() - 8 : 6;
        controle_->move(x, y);
        controle_->raise();
    }
    QWidget* controle_;
    QWidget* vista_;
    Qt::Alignment canto_;
};
}  // namespace

// The control becomes a child of the view, so it is drawn over the chart and moves with it.
void ManterSobreGrafico(QWidget* controle, QWidget* vista, Qt::Alignment canto) {
    if (controle->parentWidget() != vista) controle->setParent(vista);
    new SeguidorCanto(controle, vista, canto);
    controle->show();
}

// --- value axes on round ticks ------------------------------------------------------------

#include <QLocale>

#include "platform/core/MarcasRedondas.h"

namespace {
// The axis property holding the round-tick maximum; 0 or absent means the rule is off.
constexpr const char* PropriedadeMaximo = "kvMaximoMarcasRedondas";

// More ticks than this an axis never lays out: Qt Charts makes items for every tick of a
// dynamic interval, so an interval left from a narrower range would freeze the window.
constexpr double MaximoMarcasDispostas = 50;

// Re-ticks the axis for its current range. It runs on every minChanged and maxChanged once the
// rule has been given.
void AplicarMarcasRedondas(QValueAxis* eixo) {
    const int maximo = MaximoMarcasRedondas(eixo);
    if (maximo <= 0) {
        // An axis the rule let go keeps its ticks, unless its interval would cover the range
        // with more ticks than can be laid out; it then ticks its ends.
        if (eixo->tickType() == QValueAxis::TicksDynamic &&
            !((eixo->max() - eixo->min()) / eixo->tickInterval() <= MaximoMarcasDispostas)) {
            eixo->setTickType(QValueAxis::TicksFixed);
            eixo->setTickCount(2);
        }
        return;
    }
    const EscalaRedonda escala = CalcularEscalaRedonda(eixo->min(), eixo->max(), maximo);
    if (escala.passo <= 0.0 || escala.marcas.empty()) {
        // No round tick can be told apart: the axis ticks its ends.
        eixo->setTickType(QValueAxis::TicksFixed);
        eixo->setTickCount(2);
        return;
    }
    // Anchor and interval come from the computed round scale; the label format shows its decimal
    // places, so 2 places gives "%.2f".
    eixo->setTickAnchor(escala.primeira);
    eixo->setTickInterval(escala.passo);
    eixo->setTickType(QValueAxis::TicksDynamic);
    eixo->setLabelFormat(QString("%.%1f").arg(escala.casas));
}
}  // namespace

// 0 for a null axis or one that never had the property, since an invalid QVariant converts to 0.
int MaximoMarcasRedondas(const QValueAxis* eixo) {
    return eixo ? eixo->property(PropriedadeMaximo).toInt() : 0;
}

void SemMarcasRedondas(QValueAxis* eixo) {
    if (eixo) eixo->setProperty(PropriedadeMaximo, 0);
}

// A maximum of zero or less becomes 5 ticks for a horizontal axis and 6 for a vertical one. Minor
// ticks are turned off.
void MarcasRedondas(QValueAxis* eixo, int maximoMarcas) {
    if (!eixo) return;
    if (maximoMarcas <= 0) maximoMarcas = eixo->orientation() == Qt::Horizontal ? 5 : 6;
    eixo->setProperty(PropriedadeMaximo, maximoMarcas);
    eixo->setMinorTickCount(0);
    // One connection per axis, however often it is given the rule. Qt Charts lays a new range
    // out on a signal of its own that follows minChanged and maxChanged (rangeChanged comes
    // after the layout), so the ticks of the new range are set on these two, before any item
    // is made for them, whoever changes the range (DefinirFaixaEixo, a zoom).
    if (!eixo->property("kvMarcasRedondasLigadas").toBool()) {
        eixo->setProperty("kvMarcasRedondasLigadas", true);
        // The axis is the connection's context, so the connection ends when the axis is deleted.
        QObject::connect(eixo, &QValueAxis::minChanged, eixo, [eixo] { AplicarMarcasRedondas(eixo); });
        QObject::connect(eixo, &QValueAxis::maxChanged, eixo, [eixo] { AplicarMarcasRedondas(eixo); });
    }
    AplicarMarcasRedondas(eixo);
}

namespace {
// The chart an axis was added to (it owns the axis, directly or through its data set).
QChart* GraficoDoEixo(QAbstractAxis* eixo) {
    // The parent chain is walked because the axis may be owned through an intermediate object
    // rather than by the chart itself.
    for (QObject* o = eixo->parent(); o; o = o->parent())
        if (auto* grafico = qobject_cast<QChart*>(o)) return grafico;
    return nullptr;
}
}  // namespace

void DefinirFaixaEixo(QAbstractAxis* eixo, double minimo, double maximo) {
    // Ends whose difference overflows are ignored as well: from −1e308 to 1e308 the difference is
    // infinite and the axis is left as it was.
    if (!eixo || !std::isfinite(minimo) || !std::isfinite(maximo) || !std::isfinite(maximo - minimo)) return;
    if (minimo > maximo) std::swap(minimo, maximo);
    // Ends a chart cannot tell apart (Qt Charts draws no axis between them) are moved apart
    // around their middle.
    if (maximo - minimo <= std::max(std::fabs(minimo), std::fabs(maximo)) * 1e-10) {
        // The middle is taken from halves so it cannot overflow. Ends of 5 and 5 give a middle of
        // 5 and a slack of max(1, 5e-6) = 1, so the range becomes 4 to 6.
        const double meio = minimo / 2 + maximo / 2;
        const double folga = std::max(1.0, std::fabs(meio) * 1e-6);
        minimo = meio - folga;
        maximo = meio + folga;
    }
    // A zoomed chart is zoomed out first: Qt Charts keeps the ranges from before the zoom and
    // a later zoom reset would put them back over these.
    if (QChart* grafico = GraficoDoEixo(eixo); grafico && grafico->isZoomed()) grafico->zoomReset();
    // A value axis on round ticks gets the ticks of the new range inside this call, on the
    // axis' minChanged and maxChanged, before Qt Charts lays the range out.
    eixo->setRange(minimo, maximo);
}

// Every value axis is put back on round ticks with its stored maximum, and one stored as 0 (never
// set, or cleared by SemMarcasRedondas) gets the default of 5 or 6. Numbers follow the default
// locale unless the chart already localizes them, and point labels are not clipped.
void EixosRedondos(QChart* grafico) {
    if (!grafico) return;
    if (!grafico->localizeNumbers()) {
        grafico->setLocale(QLocale());
        grafico->setLocalizeNumbers(true);
    }
    for (QAbstractAxis* e : grafico->axes())
        if (e->type() == QAbstractAxis::AxisTypeValue)
            MarcasRedondas(static_cast<QValueAxis*>(e), MaximoMarcasRedondas(static_cast<QValueAxis*>(e)));
    for (QAbstractSeries* s : grafico->series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(s)) xy->setPointLabelsClipping(false);
        else if (auto* area = qobject_cast<QAreaSeries*>(s)) area->setPointLabelsClipping(false);
    }
}

// Sets the colours, hides the legend and adds a new value axis at the bottom and one at the left,
// owned by the chart. It returns them as x and y. The plot area falls back to the chart background
// when no valid plot colour is given.
std::pair<QValueAxis*, QValueAxis*> PrepararGrafico(QChart* grafico, const AparenciaGrafico& aparencia) {
    grafico->setBackgroundBrush(aparencia.fundo);
    grafico->setPlotAreaBackgroundBrush(aparencia.fundoPlotagem.isValid() ? aparencia.fundoPlotagem : aparencia.fundo);
    grafico->setPlotAreaBackgroundVisible(true);
    grafico->legend()->hide();
    if (aparencia.numerosLocais) {
        grafico->setLocale(QLocale());
        grafico->setLocalizeNumbers(true);
    }
    if (!aparencia.titulo.isEmpty()) grafico->setTitle(aparencia.titulo);
    auto* x = new QValueAxis(grafico);
    auto* y = new QValueAxis(grafico);
    if (!aparencia.tituloX.isEmpty()) x->setTitleText(aparencia.tituloX);
    if (!aparencia.tituloY.isEmpty()) y->setTitleText(aparencia.tituloY);
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);
    return {x, y};
}

// The extra entries come first and the copy entry last. The menu runs modally at the clicked
// point, and the entries are captured by value.
void MenuCopiarGrafico(QChartView* vista, const QString& copiar, std::vector<EntradaMenuGrafico> antes) {
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(vista, &QWidget::customContextMenuRequested, vista,
                     [vista, copiar, antes = std::move(antes)](const QPoint& p) {
                         QMenu menu;
                         for (const EntradaMenuGrafico& e : antes) menu.addAction(e.first, e.second);
                         menu.addAction(copiar, [vista] { CopiarGraficoAreaTransferencia(vista); });
                         menu.exec(vista->mapToGlobal(p));
                     });
}
