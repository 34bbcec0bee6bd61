#pragma once
// How many ticks the axes of a chart lay out: counted on the scene (one label item per tick)
// and worked out from each value axis' settings as Qt Charts works them out, so that a window
// test sees an axis about to lay out thousands of ticks even before it is drawn.
#include <QChart>
#include <QGraphicsItemGroup>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

// Tick label items in the chart's scene (the axes' labels sit in groups of their own; titles
// do not).
inline int RotulosMarcasNaCena(QChart* grafico) {
    if (!grafico || !grafico->scene()) return 0;
    int n = 0;
    for (QGraphicsItem* item : grafico->scene()->items())
        if (dynamic_cast<QGraphicsTextItem*>(item) && item->parentItem() &&
            item->parentItem()->type() == QGraphicsItemGroup::Type)
            ++n;
    return n;
}

// The ticks the value axis lays out over its range with its settings (a dynamic interval
// counted, not walked).
inline double MarcasDoEixo(const QValueAxis* eixo) {
    if (eixo->tickType() == QValueAxis::TicksFixed) return eixo->tickCount();
    const double intervalo = eixo->tickInterval();
    if (!(intervalo > 0)) return INFINITY;
    return std::floor((eixo->max() - eixo->min()) / intervalo) + 1;
}

// The most ticks any value axis of the chart lays out, and the tick labels on its scene,
// whichever is more.
inline double MarcasDispostas(QChart* grafico) {
    double maior = RotulosMarcasNaCena(grafico);
    for (QAbstractAxis* e : grafico->axes())
        if (auto* v = qobject_cast<QValueAxis*>(e)) maior = std::max(maior, MarcasDoEixo(v));
    return maior;
}
