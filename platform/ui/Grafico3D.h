#pragma once
// A chart drawn in depth. Qt Charts lays a chart out and draws it in two dimensions only; a
// chart given a 3D view (platform/ui/Projecao3D.h) keeps that layout and its series, and an item
// of its own, over the flat drawing, paints the chart again as a box: background and title,
// the back wall in the plot's colour, the left wall and the floor, the grid on the walls, the
// axes with their ticks, labels and titles along the box's front edges, every series with the
// box's depth (lines as ribbons, points as small discs with a side, areas as solids) and the
// labels of chosen points. The positions come from the chart's own axes (mapToPosition) through
// the projection, so the turned chart reads the same values as the flat one. With the view
// off the item is hidden and the chart draws exactly as before. Being part of the chart, the
// depth goes wherever the chart is drawn: its view, RenderizarGrafico and the clipboard.
#include <QPointF>

#include <optional>

#include "platform/ui/Projecao3D.h"

class QAbstractSeries;
class QChart;

// Gives the chart the view (ligado false: flat, as Qt Charts draws it).
void DefinirVista3D(QChart* grafico, const Vista3D& vista);
// The chart's view; the default one (off) for a chart never given one.
Vista3D Vista3DDoGrafico(const QChart* grafico);

// Where the points of one series of the chart are on the screen (in the chart's coordinates)
// as it is drawn now: mapToPosition for a flat chart, that position carried through the
// projection (on the box's front face) in depth. Taken once for many points.
class PosicoesTela {
public:
    PosicoesTela(QChart* grafico, const QAbstractSeries* serie);
    QPointF operator()(const QPointF& valor) const;
    // The position the flat chart gives the point.
    QPointF Plana(const QPointF& valor) const;

private:

    QChart* grafico_;
    QAbstractSeries* serie_;
    // The flat position as an affine function of the values (value axes), when it is one.
    bool afim_ = false;
    QPointF origem_, porX_, porY_;
    std::optional<Projecao3D> projecao_;
};
