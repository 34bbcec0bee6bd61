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
#include <functional>
#include <memory>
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

// The texts drawn over the chart in depth, after everything else so that no wall, ribbon or
// solid hides them. Each goes where it overprints none placed before it and stays inside the
// picture (a zoomed box may reach past it): a tick or point label that finds no room is left
// out; a title moves out from its axis (or in toward the box) until it finds room, and takes
// it from the tick labels when it finds none.
class Rotulador {
public:
    explicit Rotulador(const QRectF& tela) : tela_(tela.adjusted(2, 2, -2, -2)) {}

    // The rectangle moved the least to lie inside the picture.
    QRectF Dentro(QRectF r) const {
        if (r.right() > tela_.right()) r.moveRight(tela_.right());
        if (r.left() < tela_.left()) r.moveLeft(tela_.left());
        if (r.bottom() > tela_.bottom()) r.moveBottom(tela_.bottom());
        if (r.top() < tela_.top()) r.moveTop(tela_.top());
        return r;
    }
    bool Livre(const QRectF& r) const {
        const QRectF folga = r.adjusted(-1, -1, 1, 1);
        return std::none_of(textos_.begin(), textos_.end(), [&](const Texto& t) { return t.caixa.intersects(folga); });
    }
    // A label that may be left out: placed when it has room.
    bool Colocar(const QRectF& caixa, std::function<void(QPainter&, const QRectF&)> desenhar) {
        if (!Livre(caixa)) return false;
        textos_.push_back({caixa, std::move(desenhar), true});
        return true;
    }
    // A title: at the first free place along the way given (positions from the nominal one),
    // else at the nominal place, the labels it would overprint left out.
    void ColocarTitulo(const std::vector<QRectF>& lugares, std::function<void(QPainter&, const QRectF&)> desenhar) {
        if (lugares.empty()) return;
        for (const QRectF& l : lugares)
            if (Livre(l)) {
                textos_.push_back({l, std::move(desenhar), false});
                return;
            }
        const QRectF l = lugares.front();
        const QRectF folga = l.adjusted(-1, -1, 1, 1);
        std::erase_if(textos_, [&](const Texto& t) { return t.opcional && t.caixa.intersects(folga); });
        textos_.push_back({l, std::move(desenhar), false});
    }
    // A series' point label (its format with the point's values) centred over the point at
    // `ponto` on the screen, as Qt Charts draws it; left out when it finds no room. An area
    // series labels its points with its own format, font and colour.
    template <class Serie>
    void ColocarRotuloPonto(const Serie* serie, const QLocale& local, const QPointF& valor, const QPointF& ponto) {
        QString texto = serie->pointLabelsFormat();
        texto.replace(QLatin1String("@xPoint"), local.toString(valor.x()));
        texto.replace(QLatin1String("@yPoint"), local.toString(valor.y()));
        const QFont fonte = serie->pointLabelsFont();
        const QColor cor = serie->pointLabelsColor();
        const QFontMetricsF medidas(fonte);
        const double largura = medidas.horizontalAdvance(texto);
        const QRectF caixa(ponto.x() - largura / 2, ponto.y() - 3 - medidas.height(), largura, medidas.height());
        Colocar(Dentro(caixa), [texto, fonte, cor](QPainter& p, const QRectF& c) {
            p.setFont(fonte);
            p.setPen(cor);
            p.drawText(c, Qt::AlignCenter, texto);
        });
    }
    void Desenhar(QPainter& p) const {
        for (const Texto& t : textos_) t.desenhar(p, t.caixa);
    }

private:
    struct Texto {
        QRectF caixa;
        std::function<void(QPainter&, const QRectF&)> desenhar;
        bool opcional;
    };
    QRectF tela_;
    std::vector<Texto> textos_;
};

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
    void Titulo(Rotulador& r) const;
    void Caixa(QPainter& p, const Projecao3D& proj) const;
    void Eixo(QPainter& p, const Projecao3D& proj, const QValueAxis* eixo) const;
    // Returns how far the labels placed reach out from the axis' edge.
    double RotulosEixo(Rotulador& r, const Projecao3D& proj, const QValueAxis* eixo) const;
    void TituloEixo(Rotulador& r, const Projecao3D& proj, const QValueAxis* eixo, double alcance) const;
    void Areas(QPainter& p, const Projecao3D& proj, QAreaSeries* serie) const;
    void RotulosAreas(Rotulador& r, const Projecao3D& proj, QAreaSeries* serie) const;
    void Fita(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const;
    void Pontos(QPainter& p, const Projecao3D& proj, QXYSeries* serie) const;
    void Rotulos(Rotulador& r, const Projecao3D& proj) const;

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
    Caixa(p, proj);
    std::vector<const QValueAxis*> eixos;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        for (QAbstractAxis* e : grafico_->axes(o))
            if (auto* v = qobject_cast<QValueAxis*>(e); v && v->isVisible()) eixos.push_back(v);
    for (const QValueAxis* e : eixos) Eixo(p, proj, e);
    // As Qt Charts stacks them: areas, then lines, then points.
    const auto series = grafico_->series();
    std::vector<QAreaSeries*> areas;
    for (QAbstractSeries* s : series)
        if (auto* a = qobject_cast<QAreaSeries*>(s); a && a->isVisible()) areas.push_back(a);
    for (QAreaSeries* a : areas) Areas(p, proj, a);
    for (QAbstractSeries* s : series)
        if (s->type() == QAbstractSeries::SeriesTypeLine && s->isVisible()) Fita(p, proj, static_cast<QXYSeries*>(s));
    for (QAbstractSeries* s : series)
        if ((s->type() == QAbstractSeries::SeriesTypeLine || s->type() == QAbstractSeries::SeriesTypeScatter) &&
            s->isVisible())
            Pontos(p, proj, static_cast<QXYSeries*>(s));
    // The texts last: the chart's title, the axes' tick labels, their titles, the points'
    // labels, none over another.
    Rotulador rotulador(grafico_->rect());
    Titulo(rotulador);
    std::vector<double> alcances;
    for (const QValueAxis* e : eixos) alcances.push_back(RotulosEixo(rotulador, proj, e));
    for (size_t i = 0; i < eixos.size(); ++i) TituloEixo(rotulador, proj, eixos[i], alcances[i]);
    for (QAreaSeries* a : areas) RotulosAreas(rotulador, proj, a);
    Rotulos(rotulador, proj);
    rotulador.Desenhar(p);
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

void Desenho3D::Titulo(Rotulador& r) const {
    if (grafico_->title().isEmpty()) return;
    auto doc = std::make_shared<QTextDocument>();
    doc->setDefaultFont(grafico_->titleFont());
    QTextOption opcao;
    opcao.setAlignment(Qt::AlignHCenter);
    doc->setDefaultTextOption(opcao);
    doc->setHtml(grafico_->title());
    // Where the chart's layout puts it: at the top of the contents, across their width.
    QRectF area = grafico_->rect() - grafico_->margins().toMarginsF();
    if (QGraphicsLayout* leiaute = grafico_->layout()) {
        qreal e = 0, t = 0, d = 0, b = 0;
        leiaute->getContentsMargins(&e, &t, &d, &b);
        area = area.adjusted(e, t, -d, -b);
    }
    doc->setTextWidth(area.width());
    // What the text takes of that width, centred.
    const double largura = std::min(area.width(), doc->idealWidth());
    const QRectF caixa(area.left() + (area.width() - largura) / 2, area.top(), largura, doc->size().height());
    const QColor cor = grafico_->titleBrush().color();
    const QPointF origem = area.topLeft();
    r.ColocarTitulo({r.Dentro(caixa)}, [doc, cor, origem, caixa](QPainter& p, const QRectF& onde) {
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.palette.setColor(QPalette::Text, cor);
        p.save();
        p.translate(origem + (onde.topLeft() - caixa.topLeft()));
        doc->documentLayout()->draw(&p, contexto);
        p.restore();
    });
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
    if (!eixo->isLineVisible()) return;
    const QRectF a = grafico_->plotArea();
    const bool horizontal = eixo->orientation() == Qt::Horizontal;
    // Along the box's front edge: the bottom one for x, the left one for y; the ticks outward
    // from the box, down from the bottom edge, left from the left edge.
    auto ponto = [&](double s) { return horizontal ? Q(proj(s, a.bottom(), 0)) : Q(proj(a.left(), s, 0)); };
    const QPointF fora = horizontal ? QPointF(0, 1) : QPointF(-1, 0);
    p.setPen(eixo->linePen());
    p.drawLine(horizontal ? ponto(a.left()) : ponto(a.bottom()), horizontal ? ponto(a.right()) : ponto(a.top()));
    for (double m : Marcas(eixo)) {
        const QPointF q = ponto(PosicaoEixo(eixo, a, m));
        p.drawLine(q, q + 5 * fora);
    }
}

double Desenho3D::RotulosEixo(Rotulador& r, const Projecao3D& proj, const QValueAxis* eixo) const {
    if (!eixo->labelsVisible()) return 0;
    const QRectF a = grafico_->plotArea();
    const bool horizontal = eixo->orientation() == Qt::Horizontal;
    auto ponto = [&](double s) { return horizontal ? Q(proj(s, a.bottom(), 0)) : Q(proj(a.left(), s, 0)); };
    const QFont fonte = eixo->labelsFont();
    const QColor cor = eixo->labelsBrush().color();
    const QFontMetricsF medidas(fonte);
    double alcance = 0;  // how far the labels reach out from the edge
    for (double m : Marcas(eixo)) {
        const QPointF q = ponto(PosicaoEixo(eixo, a, m));
        const QString texto = TextoMarca(grafico_, eixo, m);
        const double largura = medidas.boundingRect(texto).width();
        const QRectF onde = horizontal
                                ? QRectF(q.x() - largura / 2, q.y() + 7, largura, medidas.height())
                                : QRectF(q.x() - 7 - largura, q.y() - medidas.height() / 2, largura, medidas.height());
        // Kept in the picture across the axis; a tick whose place along the axis is out of
        // the picture has no label.
        const QRectF dentro = r.Dentro(onde);
        const QPointF passo = dentro.center() - onde.center();
        if (horizontal ? std::abs(passo.x()) > 0.5 : std::abs(passo.y()) > 0.5) continue;
        if (r.Colocar(dentro, [texto, fonte, cor](QPainter& p, const QRectF& c) {
                p.setFont(fonte);
                p.setPen(cor);
                p.drawText(c, Qt::AlignCenter, texto);
            }))
            alcance = std::max(alcance, 7 + (horizontal ? medidas.height() : largura));
    }
    return alcance;
}

void Desenho3D::TituloEixo(Rotulador& r, const Projecao3D& proj, const QValueAxis* eixo, double alcance) const {
    if (!eixo->isTitleVisible() || eixo->titleText().isEmpty()) return;
    const QRectF a = grafico_->plotArea();
    const bool horizontal = eixo->orientation() == Qt::Horizontal;
    const QPointF inicio = Q(proj(a.left(), a.bottom(), 0));
    const QPointF fim = horizontal ? Q(proj(a.right(), a.bottom(), 0)) : Q(proj(a.left(), a.top(), 0));
    const QPointF fora = horizontal ? QPointF(0, 1) : QPointF(-1, 0);
    auto doc = std::make_shared<QTextDocument>();
    doc->setDefaultFont(eixo->titleFont());
    doc->setHtml(eixo->titleText());
    doc->setDocumentMargin(0);
    const QSizeF tamanho = doc->size();
    const QPointF meio = (inicio + fim) / 2 + (alcance + 4) * fora;
    // Across the axis for x; turned upright, its top to the left, for y.
    const QRectF nominal = horizontal
                               ? QRectF(meio.x() - tamanho.width() / 2, meio.y(), tamanho.width(), tamanho.height())
                               : QRectF(meio.x() - tamanho.height(), meio.y() - tamanho.width() / 2, tamanho.height(),
                                        tamanho.width());
    // Out from the axis first, then in toward the box.
    std::vector<QRectF> lugares;
    for (int sentido : {1, -1})
        for (int passo = sentido > 0 ? 0 : 1; passo <= 40; ++passo) {
            const QRectF l = r.Dentro(nominal.translated(sentido * passo * 2 * fora));
            if (lugares.empty() || lugares.back() != l) lugares.push_back(l);
        }
    const QColor cor = eixo->titleBrush().color();
    r.ColocarTitulo(lugares, [doc, cor, horizontal](QPainter& p, const QRectF& c) {
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.palette.setColor(QPalette::Text, cor);
        p.save();
        if (horizontal) {
            p.translate(c.topLeft());
        } else {
            p.translate(c.left(), c.bottom());
            p.rotate(-90);
        }
        doc->documentLayout()->draw(&p, contexto);
        p.restore();
    });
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
}

void Desenho3D::RotulosAreas(Rotulador& r, const Projecao3D& proj, QAreaSeries* serie) const {
    if (!serie->pointLabelsVisible() || !serie->upperSeries()) return;
    const PosicoesTela plana(grafico_, serie);
    const QLocale local = grafico_->localizeNumbers() ? grafico_->locale() : QLocale::c();
    for (const QPointF& v : serie->upperSeries()->points()) {
        const QPointF f = plana.Plana(v);
        r.ColocarRotuloPonto(serie, local, v, Q(proj(f.x(), f.y(), 0)));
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

void Desenho3D::Rotulos(Rotulador& r, const Projecao3D& proj) const {
    const QRectF area = grafico_->plotArea();
    // The series' own point labels, centred over their points as Qt Charts draws them.
    const QLocale local = grafico_->localizeNumbers() ? grafico_->locale() : QLocale::c();
    for (QAbstractSeries* s : grafico_->series()) {
        auto* xy = qobject_cast<QXYSeries*>(s);
        if (!xy || !xy->isVisible() || !xy->pointLabelsVisible()) continue;
        const PosicoesTela plana(grafico_, xy);
        for (const QPointF& v : xy->points()) {
            const QPointF f = plana.Plana(v);
            if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(f)) continue;
            r.ColocarRotuloPonto(xy, local, v, Q(proj(f.x(), f.y(), 0)));
        }
    }
    const QFont fonte;
    const QFontMetricsF medidas(fonte);
    for (QGraphicsItem* i : grafico_->childItems()) {
        auto* rp = dynamic_cast<RotulosPontos*>(i);
        if (!rp || !rp->Serie()->isVisible() || !rp->Serie()->chart()) continue;
        const PosicoesTela plana(grafico_, rp->Serie());
        const auto& textos = rp->Rotulos();
        for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
            if (it.key() < 0 || it.key() >= rp->Serie()->count()) continue;
            const QPointF q = plana.Plana(rp->Serie()->at(it.key()));
            if (!area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(q)) continue;
            const QPointF t = Q(proj(q.x(), q.y(), 0));
            const QString texto = it.value();
            const double largura = medidas.boundingRect(texto).width();
            const QPointF base = PosicaoRotulo(t, largura, medidas, grafico_->rect());
            const QRectF caixa(base.x(), base.y() - medidas.ascent(), largura, medidas.ascent() + medidas.descent());
            const QRectF dentro = r.Dentro(caixa);
            r.Colocar(dentro, [texto, fonte, base, caixa](QPainter& p, const QRectF& c) {
                p.setFont(fonte);
                p.setPen(Qt::black);
                p.drawText(base + (c.topLeft() - caixa.topLeft()), texto);
            });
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
