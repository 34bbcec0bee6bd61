#include "platform/ui/Graficos.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QFontMetricsF>
#include <QLogValueAxis>
#include <QPainter>
#include <QValueAxis>
#include <QWheelEvent>
#include <QXYSeries>

#include <limits>

#include "platform/ui/AreaTransferencia.h"

KVGraficoView::KVGraficoView(QChart* grafico, QWidget* pai) : QChartView(grafico, pai) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
}

KVGraficoView::KVGraficoView(QWidget* pai) : KVGraficoView(new QChart(), pai) {}

void KVGraficoView::DesfazerZoom() {
    if (chart()) chart()->zoomReset();
}

void KVGraficoView::wheelEvent(QWheelEvent* evento) { evento->accept(); }

QImage RenderizarGrafico(QChart* grafico, int largura, int altura) {
    if (!grafico || largura <= 0 || altura <= 0) return {};
    QImage imagem(largura, altura, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::white);

    // A chart without a view gets a scene of its own for the drawing only.
    QGraphicsScene* cena = grafico->scene();
    QGraphicsScene cenaPropria;
    const bool emprestada = cena == nullptr;
    if (emprestada) {
        cena = &cenaPropria;
        cena->addItem(grafico);
    }
    const QRectF antes = grafico->geometry();
    const auto animacoes = grafico->animationOptions();
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->setGeometry(QRectF(antes.topLeft(), QSizeF(largura, altura)));
    if (grafico->layout()) grafico->layout()->activate();
    {
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        cena->render(&pintor, QRectF(0, 0, largura, altura), grafico->sceneBoundingRect());
    }
    grafico->setGeometry(antes);
    if (grafico->layout()) grafico->layout()->activate();
    grafico->setAnimationOptions(animacoes);
    if (emprestada) cena->removeItem(grafico);
    return imagem;
}

void CopiarGraficoAreaTransferencia(QChartView* vista) {
    if (!vista || !vista->chart()) return;
    const QSize tamanho = vista->isVisible() ? vista->size() : vista->chart()->size().toSize();
    CopiarImagemAreaTransferencia(RenderizarGrafico(vista->chart(), tamanho.width(), tamanho.height()));
}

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
        const double d = (t.x() - alvo.x()) * (t.x() - alvo.x()) + (t.y() - alvo.y()) * (t.y() - alvo.y());
        if (d < menor) {
            menor = d;
            melhor = i;
        }
    }
    return melhor;
}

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

QRectF RotulosPontos::boundingRect() const { return grafico->rect(); }

void RotulosPontos::paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!serie->isVisible() || !serie->chart()) return;
    const QRectF area = grafico->plotArea();
    pintor->setPen(Qt::black);
    const QFontMetricsF medidas(pintor->font());
    for (auto it = rotulos.cbegin(); it != rotulos.cend(); ++it) {
        if (it.key() < 0 || it.key() >= serie->count()) continue;
        const QPointF p = grafico->mapToPosition(serie->at(it.key()), serie);
        if (!area.contains(p)) continue;
        pintor->drawText(p + QPointF(4, -medidas.descent() - 2), it.value());
    }
}
