#include "platform/ui/Grafico3D.h"

#include <QAbstractTextDocumentLayout>
#include <QAreaSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QImage>
#include <QLegend>
#include <QLocale>
#include <QLineSeries>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTextDocument>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui/Graficos.h"

namespace {

// Above every item of the chart (Qt Charts keeps its own below 20).
constexpr qreal ZDesenho = 50;

QPointF Q(const Ponto2D& p) { return {p.x, p.y}; }

QValueAxis* EixoValores(const QAbstractSeries* serie, Qt::Orientation orientacao) {
    for (QAbstractAxis* e : const_cast<QAbstractSeries*>(serie)->attachedAxes())
        if (e->orientation() == orientacao) return qobject_cast<QValueAxis*>(e);
    return nullptr;
}

// The flat screen coordinate of a value on a value axis, along the plot area.
double PosicaoEixo(const QValueAxis* eixo, const QRectF& area, double valor) {
    const double faixa = eixo->max() - eixo->min();
    double t = faixa > 0 ? (valor - eixo->min()) / faixa : 0.5;
    if (eixo->isReverse()) t = 1 - t;
    return eixo->orientation() == Qt::Horizontal ? area.left() + t * area.width() : area.bottom() - t * area.height();
}

// The values the axis puts its ticks on, as Qt Charts does for a value axis.
std::vector<double> Marcas(const QValueAxis* eixo) {
    std::vector<double> marcas;
    const double a = eixo->min(), b = eixo->max();
    if (!(b > a)) return marcas;
    if (eixo->tickType() == QValueAxis::TicksDynamic && eixo->tickInterval() > 0) {
        const double passo = eixo->tickInterval();
        const double folga = passo * 1e-9;
        double v = eixo->tickAnchor() + std::ceil((a - eixo->tickAnchor()) / passo - 1e-9) * passo;
        for (int i = 0; v <= b + folga && i < 1000; ++i, v += passo) marcas.push_back(std::abs(v) < folga ? 0.0 : v);
    } else {
        const int n = std::max(2, eixo->tickCount());
        for (int i = 0; i < n; ++i) marcas.push_back(a + (b - a) * i / (n - 1));
    }
    return marcas;
}

// A tick's label as the axis writes it: its printf-like format, in the chart's locale when it
// localises its numbers.
QString TextoMarca(const QChart* grafico, const QValueAxis* eixo, double valor) {
    const QLocale local = grafico->localizeNumbers() ? grafico->locale() : QLocale::c();
    static const QRegularExpression padrao(QStringLiteral("%[+\\-# 0]*\\d*(?:\\.(\\d+))?([fgeGE])"));
    const QString formato = eixo->labelFormat();
    const QRegularExpressionMatch m = padrao.match(formato);
    if (!m.hasMatch()) return local.toString(valor, 'g', 6);
    const int casas = m.captured(1).isEmpty() ? 6 : m.captured(1).toInt();
    const QString numero = local.toString(valor, m.captured(2).at(0).toLatin1(), casas);
    return formato.left(m.capturedStart()) + numero + formato.mid(m.capturedEnd());
}

QColor Misturar(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                            static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                            static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t),
                            static_cast<float>(a.alphaF() * (1 - t) + b.alphaF() * t));
}

// Twice the signed area of the polygon on the screen; positive where its corners go round as
// the flat chart's plot area does (left top, right top, right bottom).
double AreaOrientada(const QPolygonF& p) {
    double s = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % p.size()];
        s += a.x() * b.y() - b.x() * a.y();
    }
    return s;
}

// One marker of a series: a disc (its face on the front of the box) with its side going back
// into the box, as the projection draws it near the plot's centre. On a raster it is drawn
// once into a picture stamped on every point; other devices (the report's metafile) get the
// polygons.
struct Marcador {
    QPolygonF frente, fundo;  // about the point
    QColor cor;
    QPen borda;

    void Desenhar(QPainter& p, const QPointF& onde) const {
        p.setPen(Qt::NoPen);
        p.setBrush(cor.darker(150));
        p.drawPolygon(fundo.translated(onde));
        for (int i = 0; i < frente.size(); ++i) {
            const int j = (i + 1) % frente.size();
            p.drawPolygon(QPolygonF{frente[i], frente[j], fundo[j], fundo[i]}.translated(onde));
        }
        p.setPen(borda);
        p.setBrush(cor);
        p.drawPolygon(frente.translated(onde));
    }

    // The picture and where the point is in it.
    std::pair<QImage, QPointF> Imagem() const {
        const QRectF caixa = frente.boundingRect().united(fundo.boundingRect()).adjusted(-2, -2, 2, 2);
        QImage imagem(static_cast<int>(std::ceil(caixa.width())) + 1, static_cast<int>(std::ceil(caixa.height())) + 1,
                      QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        Desenhar(p, -caixa.topLeft());
        return {imagem, -caixa.topLeft()};
    }
};

Marcador FazerMarcador(const Projecao3D& proj, const QPointF& centro, double raio, const QColor& cor, const QPen& borda) {
    const QPointF o = Q(proj(centro.x(), centro.y(), 0));
    const QPointF ex = Q(proj(centro.x() + raio, centro.y(), 0)) - o;
    const QPointF ey = Q(proj(centro.x(), centro.y() + raio, 0)) - o;
    const QPointF atras = Q(proj(centro.x(), centro.y(), std::min(raio * 1.5, proj.Profundidade()))) - o;
    constexpr int lados = 16;
    Marcador m{{}, {}, cor, borda};
    for (int i = 0; i < lados; ++i) {
        const double t = 2 * std::numbers::pi * i / lados;
        const QPointF q = std::cos(t) * ex + std::sin(t) * ey;
        m.frente << q;
        m.fundo << q + atras;
    }
    return m;
}

}  // namespace

// --- the item that paints the chart in depth ----------------------------------------------

class Desenho3D : public QGraphicsObject {
public:
    explicit Desenho3D(QChart* grafico) : QGraphicsObject(grafico), grafico_(grafico) {
        setZValue(ZDesenho);
        setVisible(false);
        connect(grafico, &QChart::plotAreaChanged, this, [this] {
            prepareGeometryChange();
            update();
        });
    }

    static Desenho3D* De(const QChart* grafico) {
        if (!grafico) return nullptr;
        for (QGraphicsItem* i : grafico->childItems())
            if (auto* d = dynamic_cast<Desenho3D*>(i)) return d;
        return nullptr;
    }

    const Vista3D& Vista() const { return vista_; }
    void Definir(const Vista3D& vista) {
        if (vista.ligado != vista_.ligado) {
            // The legend stays over the drawing in depth; back to its own place when flat.
            QLegend* legenda = grafico_->legend();
            if (vista.ligado) {
                zLegenda_ = legenda->zValue();
                legenda->setZValue(ZDesenho + 1);
            } else {
                legenda->setZValue(zLegenda_);
            }
        }
        vista_ = vista;
        setVisible(vista.ligado);
        update();
    }

    Projecao3D Projecao() const {
        const QRectF a = grafico_->plotArea();
        return Projecao3D(a.left(), a.top(), a.width(), a.height(), vista_);
    }

    QRectF boundingRect() const override { return grafico_->rect(); }
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void Fundo(QPainter& p) const;
    void Titulo(QPainter& p) const;
    void Caixa(QPainter& p, const Projecao3D& proj) const;
    void Eixo(QPainter& p, const Projecao3D& proj, const QValueAxis* eixo) const;
    void Areas(QPainter& p, const Projecao3D& proj, QAreaSeries* serie) const;
    void Fita(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const;
    void Pontos(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const;
    void Rotulos(QPainter& p, const Projecao3D& proj) const;

    QChart* grafico_;
    Vista3D vista_;
    qreal zLegenda_ = 0;
};

void Desenho3D::paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!vista_.ligado) return;
    QPainter& p = *pintor;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Projecao3D proj = Projecao();
    Fundo(p);
    Titulo(p);
    Caixa(p, proj);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        for (QAbstractAxis* e : grafico_->axes(o))
            if (auto* v = qobject_cast<QValueAxis*>(e); v && v->isVisible()) Eixo(p, proj, v);
    // As Qt Charts stacks them: areas, then lines, then points.
    const auto series = grafico_->series();
    for (QAbstractSeries* s : series)
        if (auto* a = qobject_cast<QAreaSeries*>(s); a && a->isVisible()) Areas(p, proj, a);
    for (QAbstractSeries* s : series)
        if (s->type() == QAbstractSeries::SeriesTypeLine && s->isVisible()) Fita(p, proj, static_cast<QXYSeries*>(s));
    for (QAbstractSeries* s : series)
        if ((s->type() == QAbstractSeries::SeriesTypeLine || s->type() == QAbstractSeries::SeriesTypeScatter) &&
            s->isVisible())
            Pontos(p, proj, static_cast<QXYSeries*>(s));
    Rotulos(p, proj);
    p.restore();
}

void Desenho3D::Fundo(QPainter& p) const {
    p.fillRect(grafico_->rect(), Qt::white);
    p.setPen(grafico_->backgroundPen());
    p.setBrush(grafico_->backgroundBrush());
    const qreal r = grafico_->backgroundRoundness();
    const QRectF fundo = grafico_->rect().adjusted(0.5, 0.5, -0.5, -0.5);
    if (r > 0) p.drawRoundedRect(fundo, r, r);
    else p.drawRect(fundo);
}

void Desenho3D::Titulo(QPainter& p) const {
    if (grafico_->title().isEmpty()) return;
    QTextDocument doc;
    doc.setDefaultFont(grafico_->titleFont());
    QTextOption opcao;
    opcao.setAlignment(Qt::AlignHCenter);
    doc.setDefaultTextOption(opcao);
    doc.setHtml(grafico_->title());
    // Where the chart's layout puts it: at the top of the contents, across their width.
    QRectF area = grafico_->rect() - grafico_->margins().toMarginsF();
    if (QGraphicsLayout* leiaute = grafico_->layout()) {
        qreal e = 0, t = 0, d = 0, b = 0;
        leiaute->getContentsMargins(&e, &t, &d, &b);
        area = area.adjusted(e, t, -d, -b);
    }
    doc.setTextWidth(area.width());
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.palette.setColor(QPalette::Text, grafico_->titleBrush().color());
    p.save();
    p.translate(area.topLeft());
    doc.documentLayout()->draw(&p, contexto);
    p.restore();
}

void Desenho3D::Caixa(QPainter& p, const Projecao3D& proj) const {
    const QRectF a = grafico_->plotArea();
    const double d = proj.Profundidade();
    auto P = [&](double x, double y, double z) { return Q(proj(x, y, z)); };
    const double l = a.left(), r = a.right(), t = a.top(), b = a.bottom();
    const QPolygonF fundo{P(l, t, d), P(r, t, d), P(r, b, d), P(l, b, d)};
    const QPolygonF esquerda{P(l, t, 0), P(l, t, d), P(l, b, d), P(l, b, 0)};
    const QPolygonF piso{P(l, b, d), P(r, b, d), P(r, b, 0), P(l, b, 0)};
    const QBrush corFundo = grafico_->isPlotAreaBackgroundVisible() ? grafico_->plotAreaBackgroundBrush()
                                                                    : grafico_->backgroundBrush();
    const QPen contorno(QColor(128, 128, 128), 1);
    p.setPen(contorno);
    // The walls are seen from inside the box: each is drawn when its inner face is toward us.
    if (AreaOrientada(fundo) > 0) {
        p.setBrush(corFundo);
        p.drawPolygon(fundo);
    }
    if (AreaOrientada(esquerda) > 0) {
        p.setBrush(Qt::white);
        p.drawPolygon(esquerda);
    }
    if (AreaOrientada(piso) > 0) {
        p.setBrush(corFundo.color().isValid() ? Misturar(corFundo.color(), Qt::gray, 0.25) : QColor(Qt::lightGray));
        p.drawPolygon(piso);
    }
    // The grid on the walls: a vertical axis' lines across the back wall and the left wall,
    // a horizontal one's across the back wall and the floor.
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        for (QAbstractAxis* e : grafico_->axes(o)) {
            auto* v = qobject_cast<QValueAxis*>(e);
            if (!v || !v->isVisible() || !v->isGridLineVisible()) continue;
            p.setPen(v->gridLinePen());
            for (double m : Marcas(v)) {
                const double s = PosicaoEixo(v, a, m);
                if (o == Qt::Vertical) {
                    p.drawPolyline(QPolygonF{P(l, s, 0), P(l, s, d), P(r, s, d)});
                } else {
                    p.drawPolyline(QPolygonF{P(s, b, 0), P(s, b, d), P(s, t, d)});
                }
            }
        }
}

void Desenho3D::Eixo(QPainter& p, const Projecao3D& proj, const QValueAxis* eixo) const {
    const QRectF a = grafico_->plotArea();
    const bool horizontal = eixo->orientation() == Qt::Horizontal;
    // Along the box's front edge: the bottom one for x, the left one for y.
    auto ponto = [&](double s) {
        return horizontal ? Q(proj(s, a.bottom(), 0)) : Q(proj(a.left(), s, 0));
    };
    const QPointF inicio = horizontal ? ponto(a.left()) : ponto(a.bottom());
    const QPointF fim = horizontal ? ponto(a.right()) : ponto(a.top());
    if (eixo->isLineVisible()) {
        p.setPen(eixo->linePen());
        p.drawLine(inicio, fim);
    }
    // Outward from the box: down from the bottom edge, left from the left edge.
    const QPointF fora = horizontal ? QPointF(0, 1) : QPointF(-1, 0);
    const QFontMetricsF medidas(eixo->labelsFont());
    double alcance = 0;  // how far the labels reach out from the edge
    p.setFont(eixo->labelsFont());
    for (double m : Marcas(eixo)) {
        const QPointF q = ponto(PosicaoEixo(eixo, a, m));
        if (eixo->isLineVisible()) {
            p.setPen(eixo->linePen());
            p.drawLine(q, q + 5 * fora);
        }
        if (!eixo->labelsVisible()) continue;
        const QString texto = TextoMarca(grafico_, eixo, m);
        const QRectF caixa = medidas.boundingRect(texto);
        QRectF onde;
        if (horizontal) {
            onde = QRectF(q.x() - caixa.width() / 2, q.y() + 7, caixa.width(), medidas.height());
            alcance = std::max(alcance, 7 + medidas.height());
        } else {
            onde = QRectF(q.x() - 7 - caixa.width(), q.y() - medidas.height() / 2, caixa.width(), medidas.height());
            alcance = std::max(alcance, 7 + caixa.width());
        }
        p.setPen(eixo->labelsBrush().color());
        p.drawText(onde, Qt::AlignCenter, texto);
    }
    if (!eixo->isTitleVisible() || eixo->titleText().isEmpty()) return;
    QTextDocument doc;
    doc.setDefaultFont(eixo->titleFont());
    doc.setHtml(eixo->titleText());
    doc.setDocumentMargin(0);
    const QSizeF tamanho = doc.size();
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.palette.setColor(QPalette::Text, eixo->titleBrush().color());
    const QPointF meio = (inicio + fim) / 2 + (alcance + 4) * fora;
    p.save();
    if (horizontal) {
        p.translate(meio.x() - tamanho.width() / 2, meio.y());
    } else {
        p.translate(meio.x() - tamanho.height(), meio.y() + tamanho.width() / 2);
        p.rotate(-90);
    }
    doc.documentLayout()->draw(&p, contexto);
    p.restore();
}

void Desenho3D::Areas(QPainter& p, const Projecao3D& proj, QAreaSeries* serie) const {
    if (!serie->upperSeries()) return;
    const PosicoesTela plana(grafico_, serie);
    // The area's outline on the front of the box: along the upper series, back along the lower
    // one (or the bottom of the plot).
    QPolygonF contorno;
    const QList<QPointF> alto = serie->upperSeries()->points();
    for (const QPointF& v : alto) contorno << plana.Plana(v);
    if (serie->lowerSeries()) {
        const QList<QPointF> baixo = serie->lowerSeries()->points();
        for (auto it = baixo.crbegin(); it != baixo.crend(); ++it) contorno << plana.Plana(*it);
    } else if (!alto.isEmpty()) {
        const double base = grafico_->plotArea().bottom();
        contorno << QPointF(contorno.last().x(), base) << QPointF(contorno.first().x(), base);
    }
    if (contorno.size() < 3) return;
    if (AreaOrientada(contorno) < 0) std::reverse(contorno.begin(), contorno.end());
    const double d = proj.Profundidade();
    auto P = [&](const QPointF& q, double z) { return Q(proj(q.x(), q.y(), z)); };
    p.setPen(serie->pen());
    // The sides seen from outside, farthest first, then the front.
    std::vector<std::pair<double, QPolygonF>> lados;
    for (int i = 0; i < contorno.size(); ++i) {
        const QPointF& u = contorno[i];
        const QPointF& w = contorno[(i + 1) % contorno.size()];
        QPolygonF lado{P(u, 0), P(u, d), P(w, d), P(w, 0)};
        if (AreaOrientada(lado) > 0) {
            const QPointF m = (u + w) / 2;
            lados.emplace_back(proj.Proximidade(m.x(), m.y(), d / 2), std::move(lado));
        }
    }
    std::sort(lados.begin(), lados.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const QColor cor = serie->brush().color();
    p.setBrush(cor.darker(140));
    for (const auto& l : lados) p.drawPolygon(l.second);
    QPolygonF frente;
    for (const QPointF& q : contorno) frente << P(q, 0);
    p.setBrush(serie->brush());
    p.drawPolygon(frente);

    if (!serie->pointLabelsVisible()) return;
    p.setFont(serie->pointLabelsFont());
    p.setPen(serie->pointLabelsColor());
    const QFontMetricsF medidas(serie->pointLabelsFont());
    const QLocale local = grafico_->localizeNumbers() ? grafico_->locale() : QLocale::c();
    for (const QPointF& v : alto) {
        QString texto = serie->pointLabelsFormat();
        texto.replace(QLatin1String("@xPoint"), local.toString(v.x()));
        texto.replace(QLatin1String("@yPoint"), local.toString(v.y()));
        const QPointF q = P(plana.Plana(v), 0);
        p.drawText(QPointF(q.x() - medidas.horizontalAdvance(texto) / 2, q.y() - medidas.descent() - 3), texto);
    }
}

void Desenho3D::Fita(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const {
    const QPen caneta = serie->pen();
    if (caneta.style() == Qt::NoPen || serie->count() < 2) return;
    const PosicoesTela plana(grafico_, serie);
    const QRectF area = grafico_->plotArea().adjusted(-1, -1, 1, 1);
    const double d = proj.Profundidade();
    const QColor face = Misturar(caneta.color(), Qt::white, 0.45);
    const QPen borda(face.darker(125), 1);
    std::vector<QPointF> planos;
    planos.reserve(static_cast<size_t>(serie->count()));
    for (const QPointF& v : serie->points()) planos.push_back(plana.Plana(v));
    // The ribbon's pieces farthest first, each from the front to the back of the box.
    std::vector<std::pair<double, int>> ordem;
    for (int i = 0; i + 1 < static_cast<int>(planos.size()); ++i) {
        const QPointF& u = planos[static_cast<size_t>(i)];
        const QPointF& w = planos[static_cast<size_t>(i) + 1];
        if (!area.contains(u) || !area.contains(w)) continue;
        const QPointF m = (u + w) / 2;
        ordem.emplace_back(proj.Proximidade(m.x(), m.y(), d / 2), i);
    }
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    p.setPen(borda);
    p.setBrush(face);
    for (const auto& [prox, i] : ordem) {
        const QPointF& u = planos[static_cast<size_t>(i)];
        const QPointF& w = planos[static_cast<size_t>(i) + 1];
        p.drawPolygon(QPolygonF{Q(proj(u.x(), u.y(), 0)), Q(proj(w.x(), w.y(), 0)), Q(proj(w.x(), w.y(), d)),
                                Q(proj(u.x(), u.y(), d))});
    }
    // The front edge in the series' own pen.
    p.setPen(caneta);
    p.setBrush(Qt::NoBrush);
    for (const auto& [prox, i] : ordem) {
        const QPointF& u = planos[static_cast<size_t>(i)];
        const QPointF& w = planos[static_cast<size_t>(i) + 1];
        p.drawLine(Q(proj(u.x(), u.y(), 0)), Q(proj(w.x(), w.y(), 0)));
    }
}

void Desenho3D::Pontos(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const {
    const bool dispersao = serie->type() == QAbstractSeries::SeriesTypeScatter;
    const bool leves = !serie->lightMarker().isNull();
    if (!dispersao && !leves && !serie->pointsVisible()) return;
    if (serie->count() == 0) return;
    const QRectF area = grafico_->plotArea();
    QPen borda = Qt::NoPen;
    if (auto* s = qobject_cast<QScatterSeries*>(serie)) borda = QPen(s->borderColor(), 1);
    const double raio = std::max(1.5, serie->markerSize() / 2);
    const Marcador m = FazerMarcador(proj, area.center(), raio, serie->color(), borda);
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    QImage imagem;
    QPointF centro;
    if (raster) std::tie(imagem, centro) = m.Imagem();
    const PosicoesTela plana(grafico_, serie);
    const QRectF dentro = area.adjusted(-0.5, -0.5, 0.5, 0.5);
    const QList<QPointF> pontos = serie->points();
    for (const QPointF& v : pontos) {
        const QPointF q = plana.Plana(v);
        if (!dentro.contains(q)) continue;
        const QPointF t = Q(proj(q.x(), q.y(), 0));
        if (raster)
            p.drawImage(QPointF(std::round(t.x() - centro.x()), std::round(t.y() - centro.y())), imagem);
        else
            m.Desenhar(p, t);
    }
}

void Desenho3D::Rotulos(QPainter& p, const Projecao3D& proj) const {
    const QRectF area = grafico_->plotArea();
    p.setPen(Qt::black);
    p.setFont(QFont());
    const QFontMetricsF medidas(p.font());
    for (QGraphicsItem* i : grafico_->childItems()) {
        auto* r = dynamic_cast<RotulosPontos*>(i);
        if (!r || !r->Serie()->isVisible() || !r->Serie()->chart()) continue;
        const PosicoesTela plana(grafico_, r->Serie());
        const auto& textos = r->Rotulos();
        for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
            if (it.key() < 0 || it.key() >= r->Serie()->count()) continue;
            const QPointF q = plana.Plana(r->Serie()->at(it.key()));
            if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(q)) continue;
            const QPointF t = Q(proj(q.x(), q.y(), 0));
            p.drawText(PosicaoRotulo(t, medidas.boundingRect(it.value()).width(), medidas, grafico_->rect()), it.value());
        }
    }
}

// --- the chart's setting and where its points are ------------------------------------------

void DefinirVista3D(QChart* grafico, const Vista3D& vista) {
    if (!grafico) return;
    Desenho3D* d = Desenho3D::De(grafico);
    if (!d) {
        if (!vista.ligado) return;
        d = new Desenho3D(grafico);
    }
    d->Definir(vista);
}

Vista3D Vista3DDoGrafico(const QChart* grafico) {
    const Desenho3D* d = Desenho3D::De(grafico);
    return d ? d->Vista() : Vista3D{};
}

PosicoesTela::PosicoesTela(QChart* grafico, const QAbstractSeries* serie)
    : grafico_(grafico), serie_(const_cast<QAbstractSeries*>(serie)) {
    if (grafico_) {
        const QValueAxis* ex = EixoValores(serie, Qt::Horizontal);
        const QValueAxis* ey = EixoValores(serie, Qt::Vertical);
        if (ex && ey && ex->max() > ex->min() && ey->max() > ey->min()) {
            // Value axes map linearly: three positions give every other one.
            origem_ = grafico_->mapToPosition(QPointF(ex->min(), ey->min()), serie_);
            porX_ = (grafico_->mapToPosition(QPointF(ex->max(), ey->min()), serie_) - origem_) / (ex->max() - ex->min());
            porY_ = (grafico_->mapToPosition(QPointF(ex->min(), ey->max()), serie_) - origem_) / (ey->max() - ey->min());
            origem_ -= ex->min() * porX_ + ey->min() * porY_;
            afim_ = true;
        }
        if (const Desenho3D* d = Desenho3D::De(grafico_); d && d->Vista().ligado) projecao_.emplace(d->Projecao());
    }
}

QPointF PosicoesTela::Plana(const QPointF& v) const {
    if (afim_) return origem_ + v.x() * porX_ + v.y() * porY_;
    return grafico_ ? grafico_->mapToPosition(v, serie_) : v;
}

QPointF PosicoesTela::operator()(const QPointF& valor) const {
    const QPointF q = Plana(valor);
    if (!projecao_) return q;
    return Q((*projecao_)(q.x(), q.y(), 0));
}

// --- the view -------------------------------------------------------------------------------

void KVGraficoView::DefinirVista3D(const Vista3D& vista) {
    if (!chart()) return;
    ::DefinirVista3D(chart(), vista);
    // Dragging a rectangle zooms a flat chart only.
    setRubberBand(vista.ligado ? QChartView::NoRubberBand : QChartView::RectangleRubberBand);
    if (vista.ligado) chart()->zoomReset();
}

Vista3D KVGraficoView::Vista3DAtual() const { return Vista3DDoGrafico(chart()); }
