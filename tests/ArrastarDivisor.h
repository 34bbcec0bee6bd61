#pragma once
// A splitter's handle dragged sideways with the left button as a person drags it: pressed at
// its centre, moved in two steps and released dx pixels away (the handle moves under the
// pointer, so each point is mapped from where the press began on the screen).
#include <QPoint>
#include <QSplitterHandle>
#include <QTest>

inline void ArrastarDivisor(QSplitterHandle* alca, int dx) {
    const QPoint inicio = alca->mapToGlobal(alca->rect().center());
    const auto ate = [&](int d) { return alca->mapFromGlobal(inicio + QPoint(d, 0)); };
    QTest::mousePress(alca, Qt::LeftButton, {}, ate(0));
    QTest::mouseMove(alca, ate(dx / 2));
    QTest::mouseMove(alca, ate(dx));
    QTest::mouseRelease(alca, Qt::LeftButton, {}, ate(dx));
}
