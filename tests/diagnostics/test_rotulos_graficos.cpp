// The labels of the analysis windows' charts read back from their drawing, on the screen and
// at a report's size: no two overprint, none is cut away or hidden under what is drawn after
// it, and each says what it should (one mark per two-valued bar, every correlation chart's
// names readable, the box in depth at the ends of its controls).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ApoioDiagnosticos.h"
#include "Capturas.h"
#include "DesenhoGravado.h"
#include "ModeloLucas.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/Correlacoes.h"
#include "platform/ui/Grafico3D.h"
#include "platform/ui/Graficos.h"
#include "shell/ApoioShell.h"

namespace {

struct RotulosGraficos : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
};

void Exibir(QWidget& w) {
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
}

// The chart as its view shows it, read back; its picture left for a person to look at.
std::unique_ptr<DesenhoGravado> Ler(KVGraficoView* vista, const std::string& nome) {
    QApplication::processEvents();
    // What the event loop deletes before the next paint (the axes a chart filled again gave up).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QSize tamanho = vista->size();
    if (const auto pasta = PastaCapturas(); !pasta.empty())
        RenderizarGrafico(vista->chart(), tamanho.width(), tamanho.height())
            .save(QString::fromStdString((pasta / (nome + ".png")).string()));
    return GravarGrafico(vista->chart(), tamanho.width(), tamanho.height());
}

// Qt Charts' own label of a point: "x, y".
bool RotuloDeCanto(const QString& t) {
    static const QRegularExpression canto(QStringLiteral("^-?[\\d.,]+, -?[\\d.,]+$"));
    return canto.match(t).hasMatch();
}

// The marks of the two bars: each bar's estimate once, nothing else of the bars, the two not
// over each other (nor over any other text, where the chart has its window's room).
void ConferirBarras(const DesenhoGravado& d, const TfmEquacao::Pagina& p, const std::string& onde, bool todos = true) {
    SCOPED_TRACE(onde);
    const auto textos = TextosVisiveis(d);
    const QStringList lidos = Textos(textos);
    ASSERT_EQ(p.ultimo.barras.size(), 2u);
    std::vector<TextoDesenhado> marcas;
    for (const auto& b : p.ultimo.barras) {
        EXPECT_EQ(lidos.count(QString::fromStdString(b.rotulo)), 1) << b.rotulo;
        for (const TextoDesenhado& t : textos)
            if (t.texto.toStdString() == b.rotulo) marcas.push_back(t);
    }
    for (const QString& t : lidos) EXPECT_FALSE(RotuloDeCanto(t)) << t.toStdString();
    EXPECT_EQ(Sobrepostos(todos ? textos : marcas), "");
}

}  // namespace

// "Valores" down on a 0/1 variable: each bar shows its estimate once, on both pages, on the
// screen and in the complete report's small chart (the report draws the window's chart).
TEST_F(RotulosGraficos, BarrasDeDoisValoresUmaMarcaCada) {
    struct Caso {
        const char* nome;
        std::unique_ptr<TModelo> modelo;
        int linha;
        std::vector<std::string> marcas;  // non-linear page
    };
    std::vector<Caso> casos;
    casos.push_back({"baltimore-patio", diag::BaltimoreCalculado(), 2, {}});
    casos.push_back({"lucas-s1994", lucas::Calculado(), 0, {}});
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TfmEquacao w;
        w.Mostrar(c.modelo.get(), false);
        Exibir(w);
        w.sgEquacao->setCurrentCell(c.linha, 0);
        QTest::mouseClick(w.naoLinear.tbValores, Qt::LeftButton);
        ASSERT_TRUE(w.naoLinear.tbValores->isChecked());
        ConferirBarras(*Ler(w.naoLinear.grafico, std::string("barras-") + c.nome + "-naolinear"), w.naoLinear, "Não Linear");
        w.pcEquacao->setCurrentIndex(1);
        QTest::mouseClick(w.linear.tbValores, Qt::LeftButton);
        ConferirBarras(*Ler(w.linear.grafico, std::string("barras-") + c.nome + "-linear"), w.linear, "Linear");
        // "Valores" up: no marks.
        QTest::mouseClick(w.linear.tbValores, Qt::LeftButton);
        for (const QString& t : Textos(TextosVisiveis(*Ler(w.linear.grafico, std::string("barras-") + c.nome + "-sem-valores"))))
            for (const auto& b : w.linear.ultimo.barras) EXPECT_NE(t.toStdString(), b.rotulo);
        // The report's small chart, "Valores" still down on the non-linear page.
        w.pcEquacao->setCurrentIndex(0);
        QChart* relatorio = w.GraficoNaoLinear(c.linha);
        // (At 230 × 130 the axes' own labels are cut short by Qt Charts: only the marks are
        // read there.)
        ConferirBarras(*GravarGrafico(relatorio, 230, 130), w.naoLinear, "relatório", false);
        if (const auto pasta = PastaCapturas(); !pasta.empty())
            RenderizarGrafico(relatorio, 230, 130)
                .save(QString::fromStdString((pasta / (std::string("barras-") + c.nome + "-relatorio.png")).string()));
    }
}

// With many variables (the 18 columns of the Lucas sales) every name of both correlation
// charts, stood upright by the "Vertical" boxes, is read whole, or named in the chart's tip
// when it has no room; the values over the bars never overprint; a correlation in % never
// passes ±100 on the axis.
TEST_F(RotulosGraficos, CorrelacoesNomesLegiveisEEixoAteCem) {
    struct Caso {
        const char* nome;
        std::unique_ptr<TModelo> modelo;
    };
    std::vector<Caso> casos;
    casos.push_back({"baltimore", diag::BaltimoreCalculado()});
    casos.push_back({"lucas-18", lucas::Calculado({"TLA", "lotsize", "age", "yrbuilt", "rooms", "beds", "baths",
                                                   "halfbaths", "frontage", "depth", "garagesqft", "avalue", "s1994",
                                                   "s1995", "s1996", "s1997", "s1998"})});
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TfmCorrelacoes w;
        w.Calcular(c.modelo.get(), false);
        Exibir(w);
        for (QCheckBox* vertical : {w.chkVerticalIsoladas, w.chkVerticalInfluencia})
            QTest::mouseClick(vertical, Qt::LeftButton, {}, QPoint(8, vertical->height() / 2));
        for (int s : {w.matriz.k - 1, 0, 2}) {
            w.SelecionarVariavel(s);
            for (KVGraficoView* vista : {w.cIsoladas, w.cInfluencia}) {
                const std::string nome = std::string("correlacoes-") + c.nome + "-" + vista->objectName().toStdString() +
                                         "-" + std::to_string(s);
                SCOPED_TRACE(nome);
                const auto d = Ler(vista, nome);
                const auto textos = TextosVisiveis(*d);
                const QStringList todos = Textos(textos);
                EXPECT_EQ(Sobrepostos(textos), "");
                for (const QString& t : todos)
                    EXPECT_FALSE(t.contains(QChar(0x2026)) || t.contains("...")) << t.toStdString();
                int inteiros = 0;
                for (const std::string& n : w.matriz.nomes) {
                    const QString q = QString::fromStdString(n);
                    inteiros += todos.contains(q);
                    EXPECT_TRUE(todos.contains(q) || vista->toolTip().contains(q)) << n;
                }
                EXPECT_GE(inteiros, std::min<int>(w.matriz.k, 9));
                auto* eixo = qobject_cast<QValueAxis*>(vista->chart()->axes(Qt::Vertical).value(0));
                ASSERT_NE(eixo, nullptr);
                EXPECT_GE(eixo->min(), -100);
                EXPECT_LE(eixo->max(), 100);
            }
        }
        // The table folded away: its check box stays whole on the strip left.
        QTest::mouseClick(w.chkCorrelacoes, Qt::LeftButton, {}, QPoint(8, w.chkCorrelacoes->height() / 2));
        QApplication::processEvents();
        ASSERT_FALSE(w.chkCorrelacoes->isChecked());
        EXPECT_EQ(w.chkCorrelacoes->visibleRegion().boundingRect(), w.chkCorrelacoes->rect());
        EXPECT_TRUE(w.gbTabelaCorrelacoes->contentsRect().contains(w.chkCorrelacoes->geometry()));
        Capturar(w, (std::string("correlacoes-") + c.nome + "-tabela-recolhida.png").c_str());
    }
}

// The chart in depth at each end of its controls: the tick labels and titles stay in the
// picture, none over another, none under a wall or ribbon drawn after it; the three boxes say
// what they set.
TEST_F(RotulosGraficos, Vista3DNosExtremos) {
    auto m = diag::BaltimoreCalculado();
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    Exibir(w);
    TfmEquacao::Pagina& p = w.naoLinear;
    EXPECT_EQ(p.udElevacao->toolTip(), "Elevação");
    EXPECT_EQ(p.udRotacao->toolTip(), "Rotação");
    EXPECT_EQ(p.edZoom->toolTip(), "Zoom");
    QTest::mouseClick(p.tbValores, Qt::LeftButton);
    QTest::mouseClick(p.tb3D, Qt::LeftButton);
    ASSERT_TRUE(p.udElevacao->isEnabled());
    struct Vista {
        int elevacao, rotacao, zoom;
        const char* nome;
    };
    const Vista vistas[] = {{339, 348, 100, "padrao"},          {270, 348, 100, "elevacao-270"},
                            {270, 270, 100, "elevacao-270-rotacao-270"}, {360, 270, 100, "rotacao-270"},
                            {339, 348, 150, "zoom-150"},        {339, 348, 500, "zoom-500"},
                            {339, 348, 50, "zoom-50"},          {270, 270, 50, "elevacao-270-rotacao-270-zoom-50"}};
    for (const auto& [linha, variavel, eixoY] : {std::tuple{6, "AGE", "PRICE"}, std::tuple{2, "PATIO", "PRICE"}}) {
        w.sgEquacao->setCurrentCell(linha, 0);
        for (const Vista& v : vistas) {
            const std::string nome = std::string("3d-") + variavel + "-" + v.nome;
            SCOPED_TRACE(nome);
            p.udElevacao->setValue(v.elevacao);
            p.udRotacao->setValue(v.rotacao);
            p.edZoom->setValue(v.zoom);
            const auto d = Ler(p.grafico, nome);
            const auto textos = TextosVisiveis(*d);
            const QStringList todos = Textos(textos);
            EXPECT_EQ(Sobrepostos(textos), "");
            EXPECT_EQ(Encobertos(*d, textos), "");
            EXPECT_EQ(ForaDoDesenho(*d, textos), "");
            // Both axes' titles, and tick labels.
            EXPECT_TRUE(todos.contains(variavel)) << todos.join(" ; ").toStdString();
            EXPECT_TRUE(todos.contains(eixoY)) << todos.join(" ; ").toStdString();
            static const QRegularExpression numero(QStringLiteral("^-?[\\d.]+(,\\d+)?$"));
            EXPECT_GE(todos.filter(numero).size(), 3) << todos.join(" ; ").toStdString();
        }
    }
}

// The histogram's class labels, "Intervalos de Classe" ticked with the mouse, where classes
// side by side are empty (the tails, at height 0) and where the labels are wider than their
// classes: no label over another, none over the axes, each class labelled once while the
// plot has room.
TEST_F(RotulosGraficos, AderenciaRotulosDeClassesVaziasSemSobreposicao) {
    struct Caso {
        const char* nome;
        std::unique_ptr<TModelo> modelo;
    };
    std::vector<Caso> casos;
    casos.push_back({"baltimore", diag::BaltimoreCalculado()});
    casos.push_back({"lucas", lucas::Calculado()});
    for (Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TfmAderencia w;
        w.Mostrar(c.modelo.get(), false);
        Exibir(w);
        QTest::mouseClick(w.chkMarcas, Qt::LeftButton, {}, QPoint(8, w.chkMarcas->height() / 2));
        ASSERT_TRUE(w.chkMarcas->isChecked());
        // The fewest classes with two empty ones side by side.
        int k = 6;
        auto vaziasLadoALado = [&] {
            for (size_t j = 1; j < w.classes.size(); ++j)
                if (w.classes[j - 1].frequencia == 0 && w.classes[j].frequencia == 0) return true;
            return false;
        };
        for (; k <= 40; ++k) {
            w.edIntervalos->setValue(k);
            if (vaziasLadoALado()) break;
        }
        ASSERT_LE(k, 40);
        const auto d = Ler(w.cFrequencia, std::string("aderencia-classes-") + c.nome + "-" + std::to_string(k));
        const auto textos = TextosVisiveis(*d);
        EXPECT_EQ(Sobrepostos(textos), "");
        const QStringList lidos = Textos(textos);
        for (const ClasseHistograma& classe : w.classes)
            EXPECT_EQ(lidos.count(QString::fromStdString(classe.rotulo)), 1) << classe.rotulo;
        // Many narrow classes: those labels that find room, none over another.
        w.edIntervalos->setValue(60);
        const auto muitas = TextosVisiveis(*Ler(w.cFrequencia, std::string("aderencia-classes-") + c.nome + "-60"));
        EXPECT_EQ(Sobrepostos(muitas), "");
        EXPECT_GE(Textos(muitas).filter(" a ").size(), 6);
        Capturar(w, (std::string("aderencia-classes-") + c.nome + ".png").c_str());
    }
}
