#include "platform/ui/Grades.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <limits>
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
