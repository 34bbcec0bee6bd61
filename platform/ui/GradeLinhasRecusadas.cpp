#include "platform/ui/GradeLinhasRecusadas.h"

#include <QMouseEvent>

GradeLinhasRecusadas::GradeLinhasRecusadas(int linhas, int colunas, QWidget* pai, std::function<bool(int)> recusada)
    : QTableWidget(linhas, colunas, pai), recusada_(std::move(recusada)) {}

QModelIndex GradeLinhasRecusadas::moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) {
    const QModelIndex destino = QTableWidget::moveCursor(acao, modificadores);
    return destino.isValid() && recusada_(destino.row()) ? currentIndex() : destino;
}

void GradeLinhasRecusadas::mousePressEvent(QMouseEvent* e) {
    if (!SobreRecusada(e)) QTableWidget::mousePressEvent(e);
}

void GradeLinhasRecusadas::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!SobreRecusada(e)) QTableWidget::mouseDoubleClickEvent(e);
}

// A drag onto the row would select it as it went.
void GradeLinhasRecusadas::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() == Qt::NoButton || !SobreRecusada(e)) QTableWidget::mouseMoveEvent(e);
}

// A drag that began on a row that can be chosen and ends on a refused one: its release would
// select the refused row (clearing the highlight, as the row cannot be selected).
QItemSelectionModel::SelectionFlags GradeLinhasRecusadas::selectionCommand(const QModelIndex& indice,
                                                                           const QEvent* evento) const {
    if (indice.isValid() && recusada_(indice.row())) return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(indice, evento);
}

bool GradeLinhasRecusadas::SobreRecusada(const QMouseEvent* e) const {
    const QModelIndex i = indexAt(e->position().toPoint());
    return i.isValid() && recusada_(i.row());
}
