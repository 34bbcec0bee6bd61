#pragma once
// A grid some of whose rows cannot be chosen (the dependent's row of a list of variables):
// no click, double click or drag on them reaches the grid, and no key moves the current row
// onto them, so the row shown keeps its highlight.
#include <QTableWidget>

#include <functional>

class QMouseEvent;

class GradeLinhasRecusadas : public QTableWidget {
public:
    GradeLinhasRecusadas(int linhas, int colunas, QWidget* pai, std::function<bool(int)> recusada);

protected:
    QModelIndex moveCursor(CursorAction acao, Qt::KeyboardModifiers modificadores) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& indice,
                                                         const QEvent* evento) const override;

private:
    bool SobreRecusada(const QMouseEvent* e) const;
    std::function<bool(int)> recusada_;
};
