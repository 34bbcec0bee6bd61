#pragma once
// What every chart of the program needs: a view that leaves the mouse wheel alone and zooms
// with a rectangle, copying as a picture, a picture drawn offscreen for the reports, and
// labels on chosen points that follow the axes.
#include <QChartView>
#include <QGraphicsObject>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

class QChart;
class QXYSeries;

// A chart view of the program's windows: antialiased, zoom by dragging a rectangle with the
// left button (the right button zooms back out), the mouse wheel neither scrolls nor zooms.
class KVGraficoView : public QChartView {
public:
    explicit KVGraficoView(QChart* grafico, QWidget* pai = nullptr);
    explicit KVGraficoView(QWidget* pai = nullptr);

    // Back to the axes' own ranges (a window calls it when it fills the chart again).
    void DesfazerZoom();

protected:
    void wheelEvent(QWheelEvent* evento) override;
};

// The chart drawn at largura × altura pixels on white, whether its window is shown, hidden
// or never had a view. The chart's own size is left as it was.
QImage RenderizarGrafico(QChart* grafico, int largura, int altura);

// The chart as its view shows it, onto the clipboard as a picture.
void CopiarGraficoAreaTransferencia(QChartView* vista);

// Index of the series' point nearest on screen to a position given in the series' values
// (as the series' clicked signal hands it); -1 for an empty series.
int PontoMaisProximo(const QXYSeries* serie, const QPointF& valor);

// Texts drawn beside chosen points of one series (the datum number of marked data, say).
// Only points given a text are labelled, so a series of tens of thousands of points stays
// light; labels follow zooming, resizing and axis changes. It is an item of the chart and goes
// with it; deleting it earlier removes the labels.
class RotulosPontos : public QGraphicsObject {
public:
    RotulosPontos(QChart* grafico, QXYSeries* serie);

    // An empty text removes the point's label.
    void Definir(int indice, const QString& texto);
    void Limpar();
    QString Texto(int indice) const { return rotulos.value(indice); }
    int Quantidade() const { return static_cast<int>(rotulos.size()); }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

private:
    void Redesenhar() { update(); }

    QChart* grafico;
    QXYSeries* serie;
    QHash<int, QString> rotulos;
};
