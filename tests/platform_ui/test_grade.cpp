/*
 * These tests cover the grid helpers on a QTableWidget. OrdenarGrade moves whole rows by one
 * column's order, using either a text comparison or a numeric key per row. AjustarLarguraColunas
 * sizes columns from their widest text or a minimum, TextoNumerico decides which texts count as
 * numbers, and BotaoDireitoSoAbreMenu makes the right button only request the menu. Preencher
 * fills a two-column grid from text pairs, and Coluna reads one column back. Each test calls
 * AplicacaoTeste before it builds any widget.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>

#include "AmbienteQt.h"
#include "platform/ui/Grades.h"

namespace {
struct OrdemNumerica : TStringGridOrderer {
    bool CompararLinhas(const std::string& a, const std::string& b, int) override {
        // std::stod throws on a text that does not start with a number, so every cell this orderer
        // compares must hold one. Equal values compare true.
        return std::stod(a) >= std::stod(b);
    }
};

void Preencher(QTableWidget& g, const std::vector<std::pair<std::string, std::string>>& linhas) {
    g.setColumnCount(2);
    g.setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < g.rowCount(); ++r) {
        // setItem hands each new item to the grid, so nothing here deletes them.
        g.setItem(r, 0, new QTableWidgetItem(QString::fromStdString(linhas[r].first)));
        g.setItem(r, 1, new QTableWidgetItem(QString::fromStdString(linhas[r].second)));
    }
}

std::vector<std::string> Coluna(const QTableWidget& g, int c) {
    std::vector<std::string> v;
    // Every cell was filled by Preencher, so item() is not null here.
    for (int r = 0; r < g.rowCount(); ++r) v.push_back(g.item(r, c)->text().toStdString());
    return v;
}
}  // namespace

TEST(Grade, OrdenaLinhasInteirasNosDoisSentidos) {
    AplicacaoTeste();
    QTableWidget g;
    // A text sort would put "100" before "2". Rows a and d tie at 2, and "-1" must come first.
    Preencher(g, {{"c", "10"}, {"a", "2"}, {"e", "7.5"}, {"b", "-1"}, {"d", "2"}, {"f", "100"}});
    OrdemNumerica ordem;
    OrdenarGrade(&g, 1, true, ordem);
    EXPECT_EQ(Coluna(g, 1), (std::vector<std::string>{"-1", "2", "2", "7.5", "10", "100"}));
    // Column 0 moving with column 1 shows that whole rows are reordered, not single cells.
    EXPECT_EQ(g.item(0, 0)->text(), "b");  // the whole row moved
    EXPECT_EQ(g.item(5, 0)->text(), "f");
    OrdenarGrade(&g, 1, false, ordem);
    EXPECT_EQ(Coluna(g, 1), (std::vector<std::string>{"100", "10", "7.5", "2", "2", "-1"}));
    // Descending gives 100, 10, 7.5, so row e (7.5) lands at index 2.
    EXPECT_EQ(g.item(2, 0)->text(), "e");
}

TEST(Grade, UmaLinhaOuNenhumaNaoMuda) {
    AplicacaoTeste();
    OrdemNumerica ordem;
    QTableWidget vazia;
    Preencher(vazia, {});
    // An empty grid and a single row must come through a sort unchanged, in either direction.
    OrdenarGrade(&vazia, 1, true, ordem);
    EXPECT_EQ(vazia.rowCount(), 0);
    QTableWidget uma;
    Preencher(uma, {{"x", "3"}});
    OrdenarGrade(&uma, 1, false, ordem);
    EXPECT_EQ(uma.item(0, 0)->text(), "x");
}

TEST(Grade, AjustaLarguraPeloMaiorTextoOuMinimo) {
    AplicacaoTeste();
    QTableWidget g;
    Preencher(g, {{"curto", "um texto bem mais comprido"}, {"x", "y"}});
    g.setHorizontalHeaderLabels({"Título", "B"});
    const QFontMetrics fm(g.font());
    // The third and fourth arguments act as the first row and first column measured. Here the
    // minimum of 500 beats both texts, and each width becomes 500 plus a margin of 4.
    AjustarLarguraColunas(&g, 500, 0, 0);
    EXPECT_EQ(g.columnWidth(0), 504);
    EXPECT_EQ(g.columnWidth(1), 504);
    g.setColumnWidth(0, 40);
    AjustarLarguraColunas(&g, 2, 0, 1);  // column 0 untouched
    EXPECT_EQ(g.columnWidth(0), 40);
    // The longer text now beats the minimum of 2, so the width is its advance plus the same 4.
    EXPECT_EQ(g.columnWidth(1), fm.horizontalAdvance("um texto bem mais comprido") + 4);
    AjustarLarguraColunas(&g, 2, 1, 0);  // from the second row on: the title is the widest
    // Skipping row 0 drops "curto", leaving only "x" and the header "Título" to measure.
    EXPECT_EQ(g.columnWidth(0), std::max(fm.horizontalAdvance("Título"), fm.horizontalAdvance("x")) + 4);
}

namespace {
// Keys by number; a text that is no number gets the fixed lowest key.
struct OrdemPorChave : TStringGridOrderer {
    int chaves = 0;
    // The throw proves that OrdenarGrade sorts by ChaveOrdenacao's keys whenever it returns true,
    // and never compares texts.
    bool CompararLinhas(const std::string&, const std::string&, int) override { throw std::logic_error("texts"); }
    bool ChaveOrdenacao(const std::string& t, int, double& k) override {
        ++chaves;
        try {
            k = std::stod(t);
        } catch (...) {
            // Texts "x" and "-" get NaN as their key.
            k = std::nan("");
        }
        return true;
    }
};
}  // namespace

TEST(Grade, OrdemEstavelChaveUmaVezPorLinhaETextoSemNumero) {
    AplicacaoTeste();
    QTableWidget g;
    Preencher(g, {{"a", "2"}, {"b", "x"}, {"c", "1"}, {"d", "2"}, {"e", "-"}, {"f", "2"}});
    OrdemPorChave ordem;
    OrdenarGrade(&g, 1, false, ordem);
    // Descending puts the three 2s first, in their original order a, d, f, then c at 1, then the
    // keyless b and e last.
    EXPECT_EQ(Coluna(g, 0), (std::vector<std::string>{"a", "d", "f", "c", "b", "e"}));  // ties keep their order
    // Six calls for six rows means each row's key is computed once, not once per comparison.
    EXPECT_EQ(ordem.chaves, 6);
    OrdenarGrade(&g, 1, true, ordem);
    // Ascending puts the NaN rows b and e first, and the ties still keep their order.
    EXPECT_EQ(Coluna(g, 0), (std::vector<std::string>{"b", "e", "c", "a", "d", "f"}));
    // Already sorted, a large grid stays fast and keeps its order (the old quicksort went n deep).
    QTableWidget grande;
    std::vector<std::pair<std::string, std::string>> linhas;
    // Column 1 holds i/3, already ascending in runs of three equal values, so a stable sort must
    // leave every row where it is.
    for (int i = 0; i < 20000; ++i) linhas.push_back({std::to_string(i), std::to_string(i / 3)});
    Preencher(grande, linhas);
    OrdemNumerica numerica;
    OrdenarGrade(&grande, 1, true, numerica);
    EXPECT_EQ(grande.item(19999, 0)->text(), "19999");
    EXPECT_EQ(grande.item(1, 0)->text(), "1");
}

// What the grids take for a number when they size their columns: the texts the formatters
// write (any separators, signs, exponents, percentages) and nothing that reads as words.
TEST(Grade, TextosNumericosDasGrades) {
    const std::pair<const char*, bool> casos[] = {
        {"-23.767,45", true}, {"1,234.5", true}, {"+0,5", true}, {"1e-07", true}, {"2,5E+09", true},
        {"100,00 %", true},   {"12%", true},     {" 42 ", true},  {"NaN", true},     {"-Inf", true},
        {"1 234,5", true},    {"", false},        {"*", false},    {"-", false},       {"x", false},
        {"ln(x)", false},     {"Rua do Ouvidor, 12", false},      {"1e", false},      {"12 m²", false},
        {"S000001", false},   {"1,2,3a", false},
    };
    // The streamed text names the failing case in the output.
    for (const auto& [texto, numero] : casos) EXPECT_EQ(TextoNumerico(QString::fromUtf8(texto)), numero) << texto;
}

// The right button over a grid opens its menu and changes nothing else, however it is
// pressed; the left button still selects. The grid's last press was on the same cell, so a
// right release reaching the grid would also count as a click there.
TEST(Grade, BotaoDireitoSoAbreOMenu) {
    AplicacaoTeste();
    struct Caso {
        const char* nome;
        // The function gets the window, the centre of one cell and the centre of the next row's
        // cell.
        std::function<void(QWindow*, QPoint, QPoint)> pressionar;  // on a cell, and on another
    };
    const Caso casos[] = {
        {"clique",
         [](QWindow* j, QPoint p, QPoint) {
             QTest::mousePress(j, Qt::RightButton, {}, p);
             QTest::mouseRelease(j, Qt::RightButton, {}, p);
         }},
        {"duplo", [](QWindow* j, QPoint p, QPoint) { QTest::mouseDClick(j, Qt::RightButton, {}, p); }},
        {"arrasto",
         [](QWindow* j, QPoint p, QPoint outro) {
             QTest::mousePress(j, Qt::RightButton, {}, p);
             QTest::mouseMove(j, outro);
             QTest::mouseRelease(j, Qt::RightButton, {}, outro);
         }},
    };
    // Every press style is tried under both single and extended selection.
    for (const auto modo : {QAbstractItemView::SingleSelection, QAbstractItemView::ExtendedSelection}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (modo == QAbstractItemView::SingleSelection ? " simples" : " estendida"));
            QTableWidget g;
            Preencher(g, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}});
            g.setSelectionBehavior(QAbstractItemView::SelectRows);
            g.setSelectionMode(modo);
            g.setContextMenuPolicy(Qt::CustomContextMenu);
            BotaoDireitoSoAbreMenu(&g);
            std::vector<int> menus, cliques;
            QObject::connect(&g, &QWidget::customContextMenuRequested, [&](const QPoint& p) { menus.push_back(g.rowAt(p.y())); });
            QObject::connect(&g, &QTableWidget::cellClicked, [&](int r, int) { cliques.push_back(r); });
            g.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
            QWindow* janela = g.windowHandle();
            // QTest acts on the window, so the cell centre is mapped from viewport coordinates to
            // the grid's own.
            const auto ponto = [&](int r) { return g.viewport()->mapTo(&g, g.visualRect(g.model()->index(r, 1)).center()); };
            QTest::mouseClick(janela, Qt::LeftButton, {}, ponto(1));
            ASSERT_EQ(g.currentRow(), 1);
            // The left click selects row 1. Clearing the record leaves only clicks caused by the
            // right-button presses.
            cliques.clear();
            // Row 1 is the current row, where a stray right release would count as a click. Row 3
            // is a different row.
            for (const int r : {1, 3}) {
                c.pressionar(janela, ponto(r), ponto(r + 1));
                EXPECT_EQ(g.currentRow(), 1) << r;
                EXPECT_EQ(g.selectionModel()->selectedRows().value(0).row(), 1) << r;
                EXPECT_EQ(g.selectionModel()->selectedRows().size(), 1) << r;
                EXPECT_TRUE(cliques.empty()) << r;
                // The menu must have been requested over row r itself.
                EXPECT_FALSE(menus.empty() || menus.back() != r) << r;
            }
            // After all the right presses, the left button still moves the selection.
            QTest::mouseClick(janela, Qt::LeftButton, {}, ponto(3));
            EXPECT_EQ(g.currentRow(), 3);
            EXPECT_EQ(g.selectionModel()->selectedRows().value(0).row(), 3);
        }
    }
}
