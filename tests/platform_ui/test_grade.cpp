#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTableWidget>

#include "AmbienteQt.h"
#include "platform/ui/Grades.h"

namespace {
struct OrdemNumerica : TStringGridOrderer {
    bool CompararLinhas(const std::string& a, const std::string& b, int) override {
        return std::stod(a) >= std::stod(b);
    }
};

void Preencher(QTableWidget& g, const std::vector<std::pair<std::string, std::string>>& linhas) {
    g.setColumnCount(2);
    g.setRowCount(static_cast<int>(linhas.size()));
    for (int r = 0; r < g.rowCount(); ++r) {
        g.setItem(r, 0, new QTableWidgetItem(QString::fromStdString(linhas[r].first)));
        g.setItem(r, 1, new QTableWidgetItem(QString::fromStdString(linhas[r].second)));
    }
}

std::vector<std::string> Coluna(const QTableWidget& g, int c) {
    std::vector<std::string> v;
    for (int r = 0; r < g.rowCount(); ++r) v.push_back(g.item(r, c)->text().toStdString());
    return v;
}
}  // namespace

TEST(Grade, OrdenaLinhasInteirasNosDoisSentidos) {
    AplicacaoTeste();
    QTableWidget g;
    Preencher(g, {{"c", "10"}, {"a", "2"}, {"e", "7.5"}, {"b", "-1"}, {"d", "2"}, {"f", "100"}});
    OrdemNumerica ordem;
    OrdenarGrade(&g, 1, true, ordem);
    EXPECT_EQ(Coluna(g, 1), (std::vector<std::string>{"-1", "2", "2", "7.5", "10", "100"}));
    EXPECT_EQ(g.item(0, 0)->text(), "b");  // the whole row moved
    EXPECT_EQ(g.item(5, 0)->text(), "f");
    OrdenarGrade(&g, 1, false, ordem);
    EXPECT_EQ(Coluna(g, 1), (std::vector<std::string>{"100", "10", "7.5", "2", "2", "-1"}));
    EXPECT_EQ(g.item(2, 0)->text(), "e");
}

TEST(Grade, UmaLinhaOuNenhumaNaoMuda) {
    AplicacaoTeste();
    OrdemNumerica ordem;
    QTableWidget vazia;
    Preencher(vazia, {});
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
    AjustarLarguraColunas(&g, 500, 0, 0);
    EXPECT_EQ(g.columnWidth(0), 504);
    EXPECT_EQ(g.columnWidth(1), 504);
    g.setColumnWidth(0, 40);
    AjustarLarguraColunas(&g, 2, 0, 1);  // column 0 untouched
    EXPECT_EQ(g.columnWidth(0), 40);
    EXPECT_EQ(g.columnWidth(1), fm.horizontalAdvance("um texto bem mais comprido") + 4);
    AjustarLarguraColunas(&g, 2, 1, 0);  // from the second row on: the title is the widest
    EXPECT_EQ(g.columnWidth(0), std::max(fm.horizontalAdvance("Título"), fm.horizontalAdvance("x")) + 4);
}
