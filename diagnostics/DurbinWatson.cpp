/*
 * Builds the single Durbin-Watson window and shows it. A caller clears it with Limpar, adds one
 * row per variable with AdicionarLinha, then calls Mostrar, which widens the window to fit the
 * texts and runs it modally. The table never has fewer than one row, so primeiraLinhaUsada lets
 * the first added row take over the blank row that Limpar leaves.
 */
#include "diagnostics/DurbinWatson.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

TfrmDWatson* frmDWatson() {
    return JanelaUnica<TfrmDWatson>();
}

TfrmDWatson::TfrmDWatson(QWidget* pai) : QDialog(pai) {
    setObjectName("frmDWatson");
    setWindowTitle("Durbin Watson");
    resize(360, 361);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    sgDWatson = new QTableWidget(1, 3, this);
    sgDWatson->setObjectName("sgDWatson");
    sgDWatson->setHorizontalHeaderLabels({"Variável", "Durbin Watson", "DW explicada"});
    sgDWatson->verticalHeader()->hide();
    sgDWatson->verticalHeader()->setDefaultSectionSize(19);
    sgDWatson->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgDWatson->setColumnWidth(0, 80);
    sgDWatson->setColumnWidth(1, 90);
    sgDWatson->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(sgDWatson);
    Limpar();
}

// Resets the table to one blank row rather than to none. Clearing the flag makes the next
// AdicionarLinha fill that row.
void TfrmDWatson::Limpar() {
    primeiraLinhaUsada = false;
    sgDWatson->setRowCount(1);
    for (int c = 0; c < 3; ++c) sgDWatson->setItem(0, c, new QTableWidgetItem());
}

void TfrmDWatson::AdicionarLinha(const std::string& variavel, const std::string& valor, const std::string& veredicto) {
    // The first line after Limpar reuses the blank row and each later line appends one, so three
    // calls give three rows, not four.
    if (primeiraLinhaUsada)
        sgDWatson->setRowCount(sgDWatson->rowCount() + 1);
    else
        primeiraLinhaUsada = true;
    const int r = sgDWatson->rowCount() - 1;
    const std::string textos[3] = {variavel, valor, veredicto};
    for (int c = 0; c < 3; ++c) sgDWatson->setItem(r, c, new QTableWidgetItem(QString::fromStdString(textos[c])));
}

void TfrmDWatson::Mostrar() {
    AjustarColunasNumericas(sgDWatson);
    // The names and verdicts whole ("Auto-regressão positiva 98%"): the window widens to the
    // table's columns.
    sgDWatson->resizeColumnToContents(0);
    sgDWatson->setColumnWidth(0, std::max(80, sgDWatson->columnWidth(0)));
    QHeaderView* titulos = sgDWatson->horizontalHeader();
    // Column 2 stretches, so its current width shows nothing about its text. The verdicts need the
    // wider of the column's contents hint and its header hint.
    const int veredictos = std::max(static_cast<const QAbstractItemView*>(sgDWatson)->sizeHintForColumn(2), titulos->sectionSizeHint(2));
    const int largura = sgDWatson->columnWidth(0) + sgDWatson->columnWidth(1) + veredictos +
                        sgDWatson->verticalScrollBar()->sizeHint().width() + 2 * sgDWatson->frameWidth();
    // Here the window only grows, never shrinks. The scroll bar and both frame edges are counted
    // so that the last column is not cut.
    if (width() < largura) resize(largura, height());
    ExecutarModal(*this);
}
