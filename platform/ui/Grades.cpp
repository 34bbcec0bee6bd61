#include "platform/ui/Grades.h"
#include "platform/ui/GradeDados.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {
std::string Celula(QTableWidget* g, int linha, int coluna) {
    const QTableWidgetItem* item = g->item(linha, coluna);
    return item ? item->text().toStdString() : std::string();
}

// A row is moved as the texts of all its cells.
QStringList Linha(QTableWidget* g, int linha) {
    QStringList textos;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* item = g->item(linha, c);
        textos << (item ? item->text() : QString());
    }
    return textos;
}

void DefinirLinha(QTableWidget* g, int linha, const QStringList& textos) {
    for (int c = 0; c < g->columnCount(); ++c) {
        QTableWidgetItem* item = g->item(linha, c);
        if (!item) {
            item = new QTableWidgetItem;
            g->setItem(linha, c, item);
        }
        item->setText(c < textos.size() ? textos[c] : QString());
    }
}
}  // namespace

void OrdenarLinhas(QTableWidget* g, int lo, int hi, int coluna, bool ascendente, TStringGridOrderer& ord) {
    if (!g || coluna < 0 || coluna >= g->columnCount()) return;
    lo = std::max(lo, 0);
    hi = std::min(hi, g->rowCount() - 1);
    if (hi <= lo) return;
    // Each row's text and key are read once.
    struct Entrada {
        std::string texto;
        double chave = 0.0;
        int linha = 0;
    };
    std::vector<Entrada> entradas;
    bool porChave = true;
    for (int r = lo; r <= hi; ++r) {
        Entrada e{Celula(g, r, coluna), 0.0, r};
        double k = 0.0;
        if (porChave && ord.ChaveOrdenacao(e.texto, coluna, k))
            e.chave = std::isnan(k) ? std::numeric_limits<double>::lowest() : k;
        else
            porChave = false;
        entradas.push_back(std::move(e));
    }
    if (porChave) {
        std::stable_sort(entradas.begin(), entradas.end(), [&](const Entrada& a, const Entrada& b) {
            return ascendente ? a.chave < b.chave : b.chave < a.chave;
        });
    } else {
        // Strictly before: the other is not "not smaller".
        std::stable_sort(entradas.begin(), entradas.end(), [&](const Entrada& a, const Entrada& b) {
            return ascendente ? !ord.CompararLinhas(a.texto, b.texto, coluna)
                              : !ord.CompararLinhas(b.texto, a.texto, coluna);
        });
    }
    std::vector<QStringList> linhas;
    linhas.reserve(entradas.size());
    for (const Entrada& e : entradas) linhas.push_back(Linha(g, e.linha));
    for (size_t i = 0; i < linhas.size(); ++i) DefinirLinha(g, lo + static_cast<int>(i), linhas[i]);
}

void OrdenarGrade(QTableWidget* g, int coluna, bool ascendente, TStringGridOrderer& ord) {
    if (!g || g->rowCount() < 2 || coluna < 0 || coluna >= g->columnCount()) return;
    OrdenarLinhas(g, 0, g->rowCount() - 1, coluna, ascendente, ord);
}

void FecharEditorSobreGrade(QWidget* editor, QAbstractItemView* grade) {
    if (grade) grade->setFocus(Qt::OtherFocusReason);
    if (editor) editor->hide();
}

namespace {
class FiltroBotaoDireito : public QObject {
public:
    explicit FiltroBotaoDireito(QAbstractItemView* grade) : QObject(grade) { grade->viewport()->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
        case QEvent::MouseMove: {
            // A drag with the left button held as well stays the left button's.
            const Qt::MouseButtons botoes = static_cast<QMouseEvent*>(e)->buttons();
            return (botoes & Qt::RightButton) && !(botoes & Qt::LeftButton);
        }
        default:
            return false;
        }
    }
};
}  // namespace

void BotaoDireitoSoAbreMenu(QAbstractItemView* grade) {
    if (!grade || grade->property("kvBotaoDireitoSoMenu").toBool()) return;
    grade->setProperty("kvBotaoDireitoSoMenu", true);
    new FiltroBotaoDireito(grade);
}

void AjustarLarguraColunas(QTableWidget* g, int larguraMinima, int primeiraLinha, int primeiraColuna) {
    if (!g) return;
    const QFontMetrics fm(g->font());
    for (int c = std::max(0, primeiraColuna); c < g->columnCount(); ++c) {
        int largura = larguraMinima;
        if (const QTableWidgetItem* titulo = g->horizontalHeaderItem(c))
            largura = std::max(largura, fm.horizontalAdvance(titulo->text()));
        for (int r = std::max(0, primeiraLinha); r < g->rowCount(); ++r)
            if (const QTableWidgetItem* item = g->item(r, c))
                largura = std::max(largura, fm.horizontalAdvance(item->text()));
        g->setColumnWidth(c, largura + 4);
    }
}

// --- numeric columns wide enough for their values ------------------------------------------

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <unordered_map>

bool TextoNumerico(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    if (t == "NaN" || t == "Inf" || t == "-Inf") return true;
    int i = 0;
    const int n = static_cast<int>(t.size());
    if (t[i] == '-' || t[i] == '+' || t[i] == QChar(0x2212)) ++i;
    bool digito = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c.isDigit()) digito = true;
        else if (c == '.' || c == ',' || c == ' ' || c == QChar(0xA0) || c == QChar(0x202F) || c == '\'') continue;
        else break;
    }
    if (!digito) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
        const int inicio = i;
        while (i < n && t[i].isDigit()) ++i;
        if (i == inicio) return false;
    }
    while (i < n && t[i].isSpace()) ++i;
    if (i < n && t[i] == '%') ++i;
    return i == n;
}

namespace {
// Shows a cell's whole text as its tooltip where the column cuts it.
class DicaTextoCortado : public QObject {
public:
    explicit DicaTextoCortado(QTableView* grade) : QObject(grade), grade_(grade) {
        grade->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* ajuda = static_cast<QHelpEvent*>(e);
        const QModelIndex indice = grade_->indexAt(ajuda->pos());
        if (!indice.isValid()) return false;
        // A tooltip of the cell's own goes first.
        if (!indice.data(Qt::ToolTipRole).toString().isEmpty()) return false;
        const QString texto = indice.data(Qt::DisplayRole).toString();
        if (!texto.isEmpty() && LarguraCelula(grade_, indice) > grade_->visualRect(indice).width()) {
            QToolTip::showText(ajuda->globalPos(), texto, grade_->viewport(), grade_->visualRect(indice));
            return true;
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    // The width the cell's delegate asks for its text.
    static int LarguraCelula(QTableView* grade, const QModelIndex& indice) {
        QStyleOptionViewItem opcao;
        opcao.initFrom(grade);
        opcao.font = grade->font();
        opcao.fontMetrics = QFontMetrics(opcao.font);
        opcao.features |= QStyleOptionViewItem::HasDisplay;
        QAbstractItemDelegate* delegado = grade->itemDelegateForIndex(indice);
        return delegado ? delegado->sizeHint(opcao, indice).width() : 0;
    }

private:
    QTableView* grade_;
};

// The width the window gave the column before it was first sized to its values: a column
// widens to show its numbers whole and never falls below the width it was laid out with.
int LarguraProjetada(QTableView* g, int c) {
    QVariantList larguras = g->property("kvLargurasProjetadas").toList();
    while (larguras.size() <= c) larguras.append(-1);
    if (larguras[c].toInt() < 0) {
        larguras[c] = g->columnWidth(c);
        g->setProperty("kvLargurasProjetadas", larguras);
    }
    return larguras[c].toInt();
}

void AjustarColunaNumerica(QTableView* g, int c) {
    QAbstractItemModel* m = g->model();
    if (!m || c < 0 || c >= m->columnCount() || g->isColumnHidden(c)) return;
    // Texts of the same shape (digits taken as "0") and weight draw alike wide: one of each
    // is measured, so that tens of thousands of rows cost little.
    std::unordered_map<quint64, int> formas;
    bool algum = false;
    // A grid over a source of its own names the rows that stand for its widths.
    std::vector<int> medidas;
    auto* grade = dynamic_cast<ModeloGradeDados*>(m);
    if (grade && grade->linhasMedidas) {
        for (int origem : grade->linhasMedidas(c)) {
            const int r = grade->LinhaDaOrigem(origem);
            if (r >= 0) medidas.push_back(r);
        }
    } else {
        medidas.resize(static_cast<size_t>(m->rowCount()));
        std::iota(medidas.begin(), medidas.end(), 0);
    }
    for (const int r : medidas) {
        const QModelIndex indice = m->index(r, c);
        const QString texto = indice.data(Qt::DisplayRole).toString();
        if (texto.isEmpty()) continue;
        if (!TextoNumerico(texto)) {
            if (texto.trimmed().isEmpty()) continue;
            return;
        }
        algum = true;
        quint64 forma = 1469598103934665603ull;  // FNV-1a over the shape
        for (const QChar ch : texto) {
            forma ^= ch.isDigit() ? quint64('0') : quint64(ch.unicode());
            forma *= 1099511628211ull;
        }
        const QVariant fonte = indice.data(Qt::FontRole);
        if (fonte.isValid() && fonte.value<QFont>().bold()) forma ^= 0x9e3779b97f4a7c15ull;
        formas.emplace(forma, r);
    }
    if (!algum) return;
    // The grid line is part of the column.
    const int linhaGrade = g->showGrid() ? 1 : 0;
    int largura = std::max(LarguraProjetada(g, c), g->horizontalHeader()->sectionSizeHint(c));
    for (const auto& [forma, linha] : formas)
        largura = std::max(largura, DicaTextoCortado::LarguraCelula(g, m->index(linha, c)) + linhaGrade);
    g->setColumnWidth(c, largura);
}
}  // namespace

void AjustarColunasNumericas(QTableView* g, int primeiraColuna) {
    if (!g || !g->model()) return;
    // One tooltip filter per grid.
    if (!g->property("kvDicaTextoCortado").toBool()) {
        new DicaTextoCortado(g);
        g->setProperty("kvDicaTextoCortado", true);
    }
    for (int c = std::max(0, primeiraColuna); c < g->model()->columnCount(); ++c) AjustarColunaNumerica(g, c);
}

void AcompanharColunasNumericas(QTableView* g) {
    if (!g || !g->model()) return;
    AjustarColunasNumericas(g);
    QAbstractItemModel* m = g->model();
    QObject::connect(m, &QAbstractItemModel::modelReset, g, [g] { AjustarColunasNumericas(g); });
    // A new title widens its column when it needs more room than the values.
    QObject::connect(m, &QAbstractItemModel::headerDataChanged, g, [g](Qt::Orientation o, int primeira, int ultima) {
        if (o != Qt::Horizontal) return;
        for (int c = std::max(0, primeira); c <= ultima && c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            const int titulo = g->horizontalHeader()->sectionSizeHint(c);
            if (titulo > g->columnWidth(c)) g->setColumnWidth(c, titulo);
        }
    });
    // A column written anew; a change across columns repaints styles and leaves texts alone.
    QObject::connect(m, &QAbstractItemModel::dataChanged, g, [g](const QModelIndex& a, const QModelIndex& b) {
        if (a.column() != b.column()) return;
        if (a.row() != b.row()) return AjustarColunaNumerica(g, a.column());
        // One cell: its column widens when the new number needs it.
        if (g->isColumnHidden(a.column()) || !TextoNumerico(a.data(Qt::DisplayRole).toString())) return;
        const int largura = DicaTextoCortado::LarguraCelula(g, a) + (g->showGrid() ? 1 : 0);
        if (largura > g->columnWidth(a.column())) g->setColumnWidth(a.column(), largura);
    });
}
