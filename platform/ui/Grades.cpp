#include "platform/ui/Grades.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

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
    auto antes = [&](const std::string& x, const std::string& y) {
        return ascendente ? ord.CompararLinhas(x, y, coluna) : ord.CompararLinhas(y, x, coluna);
    };
    const std::string pivo = Celula(g, lo, coluna);
    const QStringList linhaPivo = Linha(g, lo);
    int i = lo;
    int j = hi;
    while (i < j) {
        while (antes(Celula(g, j, coluna), pivo) && i < j) --j;
        if (i != j) DefinirLinha(g, i++, Linha(g, j));
        while (antes(pivo, Celula(g, i, coluna)) && i < j) ++i;
        if (i != j) DefinirLinha(g, j--, Linha(g, i));
    }
    DefinirLinha(g, i, linhaPivo);
    if (lo < i) OrdenarLinhas(g, lo, i - 1, coluna, ascendente, ord);
    if (i < hi) OrdenarLinhas(g, i + 1, hi, coluna, ascendente, ord);
}

void OrdenarGrade(QTableWidget* g, int coluna, bool ascendente, TStringGridOrderer& ord) {
    if (!g || g->rowCount() < 2 || coluna < 0 || coluna >= g->columnCount()) return;
    OrdenarLinhas(g, 0, g->rowCount() - 1, coluna, ascendente, ord);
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
