/*
 * Builds the consistency window: a four-column grid above a read-only text box in a vertical
 * splitter. Analisar runs the AnaliseConsistencia on the model, PreencherGrade copies its rows
 * into the grid, and moving the current cell copies that row's diagnosis into the text box. The
 * delegate colours each diagnosis whose text differs from TextoDadosConsistentes.
 */
#include "editing/AnalisarDados.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/Modelo.h"
#include "platform/ui/ExecucaoModal.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Diagnoses that are not "Dados consistentes": red text, or a red background when selected.
class DelegadoDiagnostico : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Works on a copy of the style option so the red palette affects only this cell's painting.
    // initStyleOption must run first so that o.text holds the cell's text for the comparison.
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        // Only the diagnosis column is tested, by exact text match; the other three columns of a
        // flagged row keep the normal palette.
        if (indice.column() == 3 && o.text != TextoDadosConsistentes) {
            if (o.state & QStyle::State_Selected) {
                o.palette.setColor(QPalette::Highlight, Qt::red);
                o.palette.setColor(QPalette::HighlightedText, Qt::white);
            } else {
                o.palette.setColor(QPalette::Text, Qt::red);
            }
        }
        QStyledItemDelegate::paint(pintor, o, indice);
    }
};
}  // namespace

TfmAnalizarDados::TfmAnalizarDados(QWidget* owner) : QDialog(owner) {
    setObjectName("fmAnalizarDados");
    setWindowTitle("Análise de consistência de dados");
    resize(1000, 600);

    gbAnalise = new QGroupBox("Análise de dados");
    gbAnalise->setObjectName("gbAnalise");
    sgAnalise = new QTableWidget(0, 4, gbAnalise);
    sgAnalise->setObjectName("sgAnalise");
    sgAnalise->setHorizontalHeaderLabels({"", "Variável", "Tipo", "Diagnóstico"});
    sgAnalise->verticalHeader()->hide();
    sgAnalise->verticalHeader()->setDefaultSectionSize(18);
    sgAnalise->setColumnWidth(0, 15);
    sgAnalise->setColumnWidth(1, 100);
    sgAnalise->setColumnWidth(2, 200);
    sgAnalise->setColumnWidth(3, 350);
    sgAnalise->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgAnalise->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgAnalise->setItemDelegate(new DelegadoDiagnostico(sgAnalise));
    auto* caixaAnalise = new QVBoxLayout(gbAnalise);
    caixaAnalise->addWidget(sgAnalise);

    gbDiagnostico = new QGroupBox("Diagnóstico");
    gbDiagnostico->setObjectName("gbDiagnostico");
    mmDiagnostico = new QPlainTextEdit(gbDiagnostico);
    mmDiagnostico->setObjectName("mmDiagnostico");
    mmDiagnostico->setReadOnly(true);
    auto* caixaDiagnostico = new QVBoxLayout(gbDiagnostico);
    caixaDiagnostico->addWidget(mmDiagnostico);

    splTela = new QSplitter(Qt::Vertical, this);
    splTela->setObjectName("splTela");
    splTela->addWidget(gbAnalise);
    splTela->addWidget(gbDiagnostico);
    // Only the grid's group takes extra height when the window grows; the diagnosis box keeps the
    // size it was given.
    splTela->setStretchFactor(0, 1);
    splTela->setSizes({500, 90});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splTela);

    // The previous cell is ignored. A row of -1, as when the grid is emptied, still reaches the
    // handler, which then clears the text box.
    connect(sgAnalise, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) { sgAnaliseSelectCell(linha); });
}

void TfmAnalizarDados::Analisar(TModelo* m, bool mostrar) {
    modelo = m;
    // With no model the field is set to null, but the analysis and the grid keep what the last
    // call put there.
    if (!m) return;
    analise.Analisar(*m);
    PreencherGrade();
    // The window opens only when at least one row is not consistent, so a clean model passes
    // without stopping the caller.
    if (mostrar && analise.NumInconsistencias() > 0) ExecutarModal(*this);
}

void TfmAnalizarDados::PreencherGrade() {
    mmDiagnostico->clear();
    // Emptying the grid first drops every item of a previous analysis before the new rows are
    // sized.
    sgAnalise->setRowCount(0);
    sgAnalise->setRowCount(static_cast<int>(analise.linhas.size()));
    // Starts from the header's width so the column is never narrower than its title.
    int largura = QFontMetrics(sgAnalise->font()).horizontalAdvance("Diagnóstico");
    for (int r = 0; r < sgAnalise->rowCount(); ++r) {
        const LinhaAnalise& l = analise.linhas[static_cast<size_t>(r)];
        sgAnalise->setItem(r, 0, new QTableWidgetItem());
        sgAnalise->setItem(r, 1, new QTableWidgetItem(Q(l.variavel)));
        sgAnalise->setItem(r, 2, new QTableWidgetItem(Q(l.tipo)));
        sgAnalise->setItem(r, 3, new QTableWidgetItem(Q(l.diagnostico)));
        largura = std::max(largura, QFontMetrics(sgAnalise->font()).horizontalAdvance(Q(l.diagnostico)));
    }
    // The diagnosis column as wide as its widest text (cell padding included).
    sgAnalise->setColumnWidth(3, largura + 5 + 2 * sgAnalise->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6);
}

void TfmAnalizarDados::sgAnaliseSelectCell(int linha) {
    if (linha < 0 || linha >= sgAnalise->rowCount()) {
        mmDiagnostico->clear();
        return;
    }
    // Reads the text from the grid's item, which is the same string the analysis row holds.
    mmDiagnostico->setPlainText(sgAnalise->item(linha, 3)->text());
}

TfmAnalizarDados* JanelaAnalisarDados() {
    return JanelaUnica<TfmAnalizarDados>();
}
