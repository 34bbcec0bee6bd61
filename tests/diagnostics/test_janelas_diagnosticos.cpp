// The diagnostic windows driven offscreen on the baltimore sample calculated with ln(PRICE)
// on NROOM NBATH PATIO FIREPL AC GAR AGE LOTSZ SQFT.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QValueAxis>
#include <QStyle>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <functional>

#include "AreaTransferenciaTeste.h"
#include "BotaoDireito.h"
#include "Capturas.h"
#include "ApoioDiagnosticos.h"
#include "calculation/InstalarCalculo.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/DurbinWatson.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/InstalarDiagnosticos.h"
#include "diagnostics/IsolarVariavel.h"
#include "diagnostics/Outliers.h"
#include "diagnostics/Residuos.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "shell/ApoioShell.h"
#include "services/ServicosVizinhos.h"
#include "shell/Sumario.h"

namespace {

struct Janelas : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;
};

// The size of a number as the table shows it.
double Tamanho(const QString& texto) { return std::fabs(LerNumeroAtual(texto.toStdString())); }

int Vermelhos(const TModelo& m) {
    int n = 0;
    const diag::Ajuste aj = diag::AjusteDoModelo(m, true);
    const double s = std::sqrt(aj.s2);
    int k = 0;
    for (const Dado& d : m.dados)
        if (d.considerado) n += std::fabs((std::log(d.valores.back()) - aj.ajustados[k++]) / s) > 2;
    return n;
}

// Both modes of the chart, each switched to with its button on the shown window: one point
// per row at the row's abscissa and standardised residual, inside the axes; a click on a
// point marks its datum.
TEST_F(Janelas, ResiduosPontosDoGraficoNosDoisModosEUmClique) {
    TfmResiduos w;
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Loaded into the open window: the axes take the sample's ranges before its points come.
    auto m = diag::BaltimoreCalculado();
    w.CarregarModelo(m.get(), false);
    for (const bool calculado : {false, true}) {
        QTest::mouseClick(w.tbCalculado, Qt::LeftButton);
        ASSERT_EQ(w.tbCalculado->isChecked(), calculado);
        PontosNumerados* pontos = calculado ? w.sDados2 : w.sDados;
        EXPECT_TRUE(pontos->Anexado());
        EXPECT_FALSE((calculado ? w.sDados : w.sDados2)->Anexado());
        ASSERT_EQ(pontos->Quantidade(), 211);
        const auto* x = qobject_cast<QValueAxis*>(w.Grafico()->axes(Qt::Horizontal).value(0));
        const auto* y = qobject_cast<QValueAxis*>(w.Grafico()->axes(Qt::Vertical).value(0));
        ASSERT_TRUE(x && y);
        for (QXYSeries* s : {pontos->Azuis(), pontos->Vermelhos()}) {
            ASSERT_GT(s->count(), 0);
            for (int i : {0, s->count() / 2, s->count() - 1}) {
                const LinhaResiduo& l = w.analise.linhas[static_cast<size_t>(pontos->Numero(s, i) - 1)];
                EXPECT_EQ(s->at(i), QPointF(calculado ? l.abscissaCalculado : l.abscissaObservado, l.padronizado));
                EXPECT_EQ(s == pontos->Vermelhos(), std::fabs(l.padronizado) > 2) << i;
                EXPECT_TRUE(s->at(i).x() >= x->min() && s->at(i).x() <= x->max()) << i;
                EXPECT_TRUE(s->at(i).y() >= y->min() && s->at(i).y() <= y->max()) << i;
            }
        }
    }
    // The point farthest from the axis of zero stands alone: a click on it marks its datum.
    QXYSeries* vermelhos = w.sDados2->Vermelhos();
    int longe = 0;
    for (int i = 1; i < vermelhos->count(); ++i)
        if (std::fabs(vermelhos->at(i).y()) > std::fabs(vermelhos->at(longe).y())) longe = i;
    const int linha = w.LinhaDoDado(w.sDados2->Numero(vermelhos, longe));
    ASSERT_EQ(w.tabela->Texto(linha, 1), "");
    const QPointF ponto = w.Grafico()->mapToPosition(vermelhos->at(longe), vermelhos);
    QTest::mouseClick(w.cVariavel->viewport(), Qt::LeftButton, {}, w.cVariavel->mapFromScene(w.Grafico()->mapToScene(ponto)));
    EXPECT_EQ(w.tabela->Texto(linha, 1), "*");
}

// The label mark of a row as a person sets it, by a click on its cell beside the datum number:
// a dot, and nothing else, in that cell; no number of the table reads as a negative zero.
TEST_F(Janelas, ResiduosMarcaDeRotuloENenhumZeroNegativo) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QModelIndex celula = w.tabela->index(1, 1);
    QTest::mouseClick(w.sgResiduos->viewport(), Qt::LeftButton, {}, w.sgResiduos->visualRect(celula).center());
    EXPECT_EQ(w.tabela->Texto(1, 1), "*");
    ASSERT_EQ(w.sgResiduos->currentIndex().row(), 1);
    QTest::qWait(100);
    // The selected row draws its texts white: the cell holds the black dot on the selection's
    // colour and no white "*".
    const QImage imagem = w.sgResiduos->viewport()->grab(w.sgResiduos->visualRect(celula)).toImage();
    int brancos = 0, pretos = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor cor = imagem.pixelColor(x, y);
            brancos += cor.red() + cor.green() + cor.blue() > 600;
            pretos += cor.red() + cor.green() + cor.blue() < 150;
        }
    EXPECT_EQ(brancos, 0);
    EXPECT_GT(pretos, 20);
    Capturar(w, "residuos-rotulo.png");
    for (int analise = 0; analise < 4; ++analise) {
        w.cbAnalise->setCurrentIndex(analise);
        for (int r = 0; r < w.tabela->NumLinhas(); ++r)
            for (int c = 2; c < w.tabela->columnCount(); ++c) {
                const QString t = w.tabela->Texto(r, c);
                ASSERT_FALSE(t.startsWith("-") && !t.contains(QRegularExpression("[1-9]"))) << analise << " " << r << " " << c << " " << t.toStdString();
            }
    }
}

// Loaded while not on the screen (as the reports load it), the chart read for rendering
// holds every point, the red ones drawn red; shown afterwards it holds them once.
// The right button on the table opens its copy menu: the current row and the datum view stay,
// and a label mark is not toggled, on the shown row or another.
TEST_F(Janelas, ResiduosBotaoDireitoNaTabelaSoAbreOMenu) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.sgResiduos->viewport(), Qt::LeftButton, {}, w.sgResiduos->visualRect(w.tabela->index(4, 1)).center());
    ASSERT_EQ(w.tabela->Texto(4, 1), "*");
    const auto estado = [&] {
        QStringList dado;
        for (int r = 0; r < w.sgDado->rowCount(); ++r) dado << (w.sgDado->item(r, 1) ? w.sgDado->item(r, 1)->text() : "");
        return std::make_tuple(w.sgResiduos->currentIndex().row(), w.sgResiduos->selectionModel()->selectedIndexes().size(),
                               dado.join('|').toStdString(), w.sbDado[0]->text().toStdString(), w.tabela->Texto(4, 1),
                               w.tabela->Texto(8, 1));
    };
    const auto antes = estado();
    ASSERT_EQ(std::get<0>(antes), 4);
    for (const QModelIndex& celula : {w.tabela->index(8, 3), w.tabela->index(8, 1), w.tabela->index(4, 1)})
        EXPECT_EQ(ClicarComBotaoDireito(w.sgResiduos, celula), QStringList{"Copiar Tabela"}) << celula.row() << "," << celula.column();
    EXPECT_EQ(estado(), antes);
    Capturar(w, "residuos_botao_direito.png");
}

// Every diagnostics grid with a copy menu, shown: the right button, on another row than the one
// chosen with the left button, on the label column and on the chosen row itself, opens the
// menu and moves neither the current cell nor the selection, nor toggles a mark; the menu's
// copy, chosen after a right press elsewhere, copies what it copied before.
TEST_F(Janelas, GradesComMenuBotaoDireitoSoAbreOMenu) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos residuos;
    residuos.CarregarModelo(m.get(), false);
    TfmVariaveis variaveis;
    variaveis.Exibir(m.get(), false);
    TfmIsolarVariavel isolada;
    isolada.Executar(m.get(), false);
    TfmAderencia aderencia;
    aderencia.Mostrar(m.get(), false);
    TfmCorrelacoes correlacoes;
    correlacoes.Calcular(m.get(), false);
    const struct {
        const char* nome;
        QWidget* janela;
        QAbstractItemView* grade;
        QStringList menu;
        QString copiar;
        std::function<void()> copiarDireto;
    } casos[] = {
        {"residuos", &residuos, residuos.sgResiduos, {"Copiar Tabela"}, "Copiar Tabela", [&] { residuos.CopiarTavela1Click(); }},
        {"variaveis", &variaveis, variaveis.sgDados, {"&Copiar..."}, "&Copiar...", [&] { variaveis.Copiar1Click(); }},
        {"isolada", &isolada, isolada.sgDados, {"&Copiar Tabela"}, "&Copiar Tabela",
         [&] { CopiarTextoAreaTransferencia(isolada.TextoCopia()); }},
        {"aderencia", &aderencia, aderencia.sgDados, {"&Copiar..."}, "&Copiar...", [&] { aderencia.Copiar1Click(); }},
        {"correlacoes", &correlacoes, correlacoes.sgCorrelacoes,
         {"Visualizar &Relatório...", "&Copiar como Figura...", "Copiar como Texto..."}, "Copiar como Texto...",
         [&] { correlacoes.CopiarcomoTexto1Click(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.janela->resize(1000, 700);
        c.janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.janela));
        if (c.janela == &aderencia) QTest::mouseClick(aderencia.btDados, Qt::LeftButton);  // the grid is hidden until asked for
        QAbstractItemView* g = c.grade;
        ASSERT_TRUE(g->isVisible());
        QAbstractItemModel* modelo = g->model();
        QWindow* janela = c.janela->windowHandle();
        const QPoint escolhida = janela->mapFromGlobal(g->viewport()->mapToGlobal(g->visualRect(modelo->index(2, 2)).center()));
        QTest::mouseClick(janela, Qt::LeftButton, {}, escolhida);
        const auto estado = [&] {
            QList<QPair<int, int>> selecao;
            for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) selecao.append({i.row(), i.column()});
            std::sort(selecao.begin(), selecao.end());
            return std::make_tuple(g->currentIndex().row(), g->currentIndex().column(), selecao);
        };
        const auto antes = estado();
        ASSERT_EQ(std::get<0>(antes), 2);
        const std::string copia = TextoCopiadoPor(c.copiarDireto);
        ASSERT_FALSE(copia.empty());
        for (const QModelIndex& celula : {modelo->index(5, 3), modelo->index(5, 1), modelo->index(2, 1), modelo->index(2, 2)}) {
            EXPECT_EQ(ClicarComBotaoDireito(g, celula), c.menu) << celula.row() << "," << celula.column();
            EXPECT_EQ(estado(), antes) << celula.row() << "," << celula.column();
        }
        EXPECT_EQ(TextoCopiadoPor([&] { EXPECT_TRUE(EscolherNoMenuDoBotaoDireito(g, modelo->index(6, 3), c.copiar)) << c.copiar.toStdString(); }), copia);
        EXPECT_EQ(estado(), antes);
        Capturar(*c.janela, (std::string("botao_direito_") + c.nome + ".png").c_str());
        c.janela->hide();
    }
}

TEST_F(Janelas, ResiduosCarregadaOcultaDesenhaTodosOsPontos) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    ASSERT_FALSE(w.isVisible());
    auto pontosNoGrafico = [&w] {
        int n = 0;
        for (QAbstractSeries* s : w.Grafico()->series())
            if (s == w.sDados2->Azuis() || s == w.sDados2->Vermelhos()) n += static_cast<QXYSeries*>(s)->count();
        return n;
    };
    EXPECT_EQ(pontosNoGrafico(), 211);
    EXPECT_EQ(w.sDados2->Vermelhos()->count(), Vermelhos(*m));
    const QImage imagem = RenderizarGrafico(w.Grafico(), 700, 250);
    int vermelhos = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) vermelhos += imagem.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_GT(vermelhos, 0);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(pontosNoGrafico(), 211);
    EXPECT_EQ(w.sDados2->Vermelhos()->count(), Vermelhos(*m));
}

TEST_F(Janelas, ResiduosQuatroAnalisesMarcasEOrdenacao) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    EXPECT_EQ(w.tabela->NumLinhas(), 211);
    EXPECT_EQ(w.tabela->Cabecalho(0), "+");
    EXPECT_EQ(w.cbVariavel->currentText(), "PRICE");
    EXPECT_EQ(w.Grafico()->title(), "Análise Mista<br>Valor calculado versus resíduo padronizado");
    EXPECT_EQ(w.sDados2->QuantidadeVermelhos(), Vermelhos(*m));
    EXPECT_TRUE(w.sDados2->Anexado());
    EXPECT_FALSE(w.sDados->Anexado());
    EXPECT_TRUE(w.sgResiduos->isColumnHidden(10));

    // A label mark follows its datum through a change of analysis and a sort.
    w.AlternarRotulo(4);
    ASSERT_EQ(w.tabela->Texto(4, 1), "*");
    w.cbAnalise->setCurrentIndex(1);
    EXPECT_EQ(w.Grafico()->title().left(14), "Análise Linear");
    EXPECT_EQ(w.tabela->Texto(w.LinhaDoDado(5), 1), "*");
    // "Rede Neural" with an invalid network: estimate 0, relative residual 100 %.
    w.cbAnalise->setCurrentIndex(3);
    EXPECT_EQ(w.tabela->columnCount(), 9);
    EXPECT_EQ(w.tabela->Texto(0, 6), "0,00");
    EXPECT_EQ(w.tabela->Texto(0, 8), "100,00 %");
    EXPECT_FALSE(w.cbVariavel->isEnabled());
    EXPECT_FALSE(w.btnCook->isEnabled());
    EXPECT_EQ(w.tabela->Cabecalho(6), "Resíduo sobre DP");  // stored headers stay
    w.cbAnalise->setCurrentIndex(2);
    EXPECT_EQ(w.tabela->columnCount(), 11);
    EXPECT_TRUE(w.cbVariavel->isEnabled());
    EXPECT_EQ(w.tabela->Texto(w.LinhaDoDado(5), 1), "*");

    // First click on "Resíduo": largest size first; the marker is in the copy text.
    w.CliqueCabecalho(4);
    EXPECT_EQ(w.tabela->Cabecalho(4), "Resíduo-");
    EXPECT_EQ(w.tabela->Cabecalho(0), "");
    for (int r = 1; r < w.tabela->NumLinhas(); ++r)
        ASSERT_GE(Tamanho(w.tabela->Texto(r - 1, 4)), Tamanho(w.tabela->Texto(r, 4))) << r;
    const std::string copia = TextoCopiadoPor([&] { w.CopiarTavela1Click(); });
    EXPECT_EQ(std::count(copia.begin(), copia.end(), '\n'), 211);
    EXPECT_EQ(copia.find("\t\tValor Observado\tValor Calculado\tRes"), 0u);
    EXPECT_NE(copia.find("Resíduo-\t"), std::string::npos);
    // Another variable rebuilds in datum order and sorts again by the marked column.
    w.cbVariavel->setCurrentIndex(6);
    EXPECT_EQ(w.tabela->Cabecalho(4), "Resíduo-");
    EXPECT_EQ(w.analise.tituloEixoX, "AGE");
    // The chart for the reports: 700 × 250 while hidden, with the interval points.
    w.AdicionarIntervaloConfianca(50, 80, 60);
    EXPECT_EQ(w.sIntervaloConfianca->count(), 3);
    EXPECT_FALSE(RenderizarGrafico(w.Grafico(), 700, 250).isNull());
    EXPECT_NEAR(w.SomaQuadradosResiduosLinear(), 201 * std::pow(m->ErroPadrao(), 2), 1e-9);
    // Another model clears the label marks.
    auto outro = diag::BaltimoreCalculado();
    w.CarregarModelo(outro.get(), false);
    for (int r = 0; r < w.tabela->NumLinhas(); ++r) ASSERT_EQ(w.tabela->Texto(r, 1), "") << r;
    EXPECT_EQ(w.sIntervaloConfianca->count(), 0);
}

TEST_F(Janelas, CookPerguntaAcimaDeCemDadosEOrdenaPelaDistancia) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.CliqueCabecalho(2);
    respostas.Planejar(RespostaMensagem::Sim);
    w.btnCookClick();
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_EQ(respostas.mostradas[0].texto, "O Modelo tem mais de 100 dados, você deseja calcular a distância de Cook ?");
    EXPECT_EQ(respostas.mostradas[0].titulo, "Confirmação");
    EXPECT_EQ(servicos.progresso.mensagem, "Calculando distância de Cook");
    EXPECT_FALSE(w.sgResiduos->isColumnHidden(10));
    EXPECT_FALSE(w.btnCook->isEnabled());
    const double maior = *std::max_element(w.distanciasCook.begin(), w.distanciasCook.end());
    EXPECT_EQ(w.tabela->Texto(0, 10).toStdString(), FormatarGeral(maior));  // most influential first
    EXPECT_EQ(w.tabela->Cabecalho(2), "Valor Observado-");                   // the marker stays
    // Forgotten (as the equation chooser asks); "Não" then leaves the column hidden.
    w.DescartarCalculos();
    respostas.Planejar(RespostaMensagem::Nao);
    w.btnCookClick();
    EXPECT_TRUE(w.distanciasCook.empty());
    EXPECT_TRUE(w.sgResiduos->isColumnHidden(10));
    EXPECT_FALSE(w.btnCook->isEnabled());
    // 100 considered rows: no question; 101: asked.
    for (int i = 100; i < 211; ++i) m->dados[i].considerado = false;
    diag::Calcular(*m);
    respostas.Limpar();
    w.CarregarModelo(m.get(), false);
    w.btnCookClick();
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_FALSE(w.distanciasCook.empty());
    m->dados[100].considerado = true;
    diag::Calcular(*m);
    w.CarregarModelo(m.get(), false);
    respostas.Planejar(RespostaMensagem::Nao);
    w.btnCookClick();
    EXPECT_EQ(respostas.mostradas.size(), 1u);
}

TEST_F(Janelas, CookQueNaoPodeSerCalculadoMostraOTextoDoMotor) {
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5, 6, 7}, {0, 0, 1, 0, 0, 0, 0}, {2, 3, 7, 4, 6, 5, 9}}, {"A", "D", "Y"});
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.btnCookClick();
    EXPECT_EQ(respostas.Ultimo(), "Impossível calcular, a variável \"D\" é constante !");
    EXPECT_TRUE(w.distanciasCook.empty());
    EXPECT_TRUE(servicos.progresso.fechado);
    EXPECT_TRUE(w.sgResiduos->isColumnHidden(10));
}

// Cook's column reads each row's distance by its place among the considered rows: with rows
// disregarded before it, datum n shows the distance of place n − 1 less those rows, and only
// the places whose distance reaches 1 are painted, after a sort as before it.
TEST_F(Janelas, CookPelaPosicaoEntreOsDadosConsiderados) {
    auto m = diag::BaltimoreCalculado();
    const std::vector<int> fora{3, 10, 150};  // datum numbers
    for (int n : fora) m->dados[static_cast<size_t>(n - 1)].considerado = false;
    diag::Calcular(*m);
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    ASSERT_EQ(w.tabela->NumLinhas(), 208);
    w.distanciasCook.resize(208);
    for (size_t p = 0; p < w.distanciasCook.size(); ++p) w.distanciasCook[p] = 0.01 * static_cast<double>(p);
    w.MostrarColunaCook(10);
    w.CliqueCabecalho(4);
    for (int r = 0; r < w.tabela->NumLinhas(); ++r) {
        const int n = w.tabela->Texto(r, 0).toInt();
        const int p = n - 1 - static_cast<int>(std::count_if(fora.begin(), fora.end(), [n](int f) { return f < n; }));
        ASSERT_EQ(w.tabela->Texto(r, 10).toStdString(), FormatarGeral(0.01 * p)) << n;
        const QVariant fundo = w.tabela->data(w.tabela->index(r, 10), Qt::BackgroundRole);
        ASSERT_EQ(fundo.isValid() && fundo.value<QColor>() == QColor(240, 120, 0), p >= 100) << n;
    }
}

// Through the main window: two rows marked for disregard, answered "Sim" and "Não".
TEST_F(Janelas, DesconsiderarMarcadosReabreCalcular) {
    JanelasDoPrograma programa;
    const ServicosVizinhos antes = Servicos();
    InstalarJanelasDiagnosticos();
    int calcular = 0;
    Servicos().calcular = [&](TModelo*) { ++calcular; };
    for (RespostaMensagem resposta : {RespostaMensagem::Nao, RespostaMensagem::Sim}) {
        TModelo* m = diag::BaltimoreCalculado().release();
        MainForm->CriarSumario(m);
        RoteiroModal roteiro;
        roteiro.Planejar([](QDialog& d) {
            auto& w = static_cast<TfmResiduos&>(d);
            w.sgResiduosDblClick(w.LinhaDoDado(3));
            w.sgResiduosDblClick(w.LinhaDoDado(8));
            w.sgResiduosDblClick(w.LinhaDoDado(9));
            w.sgResiduosDblClick(w.LinhaDoDado(9));  // twice: unmarked again
            return 0;
        });
        respostas.Limpar();
        respostas.Planejar(resposta);
        MainForm->Acao("residuosAction")->trigger();
        ASSERT_EQ(roteiro.executados, std::vector<std::string>{"fmResiduos"});
        ASSERT_FALSE(respostas.mostradas.empty());
        EXPECT_EQ(respostas.mostradas[0].texto,
                  "Existe(m) 2 dado(s) marcado(s) para ser(em) desconsiderado(s). Deseja realmente desconsiderá-lo(s) ?");
        const bool sim = resposta == RespostaMensagem::Sim;
        EXPECT_EQ(m->dados[2].considerado, !sim);
        EXPECT_EQ(m->dados[7].considerado, !sim);
        EXPECT_TRUE(m->dados[8].considerado);
        EXPECT_EQ(m->Calculado(), !sim);
        EXPECT_EQ(calcular, sim ? 1 : 0);
    }
    // A model without results is refused plainly.
    TModelo* cru = apoio::ModeloBaltimore({"AGE"}).release();
    MainForm->CriarSumario(cru);
    respostas.Limpar();
    MainForm->residuosActionExecute();
    ASSERT_FALSE(respostas.mostradas.empty());
    EXPECT_EQ(respostas.mostradas.front().texto, "Modelo não calculado");
    Servicos() = antes;
}

TEST_F(Janelas, OutliersLimiarTextoInvalidoEEscala) {
    auto m = diag::BaltimoreCalculado();
    TfmOutliers w;
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog&) { return 0; });
    w.Executar(m.get());
    EXPECT_EQ(w.edFaixaOutlier->text(), "2,00");
    EXPECT_EQ(w.lblTotal->text().toInt(), Vermelhos(*m));
    EXPECT_EQ(w.tabela->NumLinhas(), Vermelhos(*m));
    w.edFaixaOutlier->setText("");  // while typing: threshold 0, every datum
    EXPECT_EQ(w.lblTotal->text(), "211");
    EXPECT_FALSE(w.edFaixaOutlierExit());
    EXPECT_EQ(respostas.Ultimo(), "Valor Inválido");
    w.edFaixaOutlier->setText("1,999");
    EXPECT_TRUE(w.edFaixaOutlierExit());
    EXPECT_EQ(w.edFaixaOutlier->text(), "2,00");
    EXPECT_DOUBLE_EQ(w.faixaOutlier, 1.999);
    w.rbNaoLinear->click();
    for (const auto& l : w.linhas) EXPECT_NEAR(l.residuo / m->ErroPadraoOriginal(), l.residuoSobreDP, 1e-9);
    w.edFaixaOutlier->setText("1000");
    EXPECT_EQ(w.lblTotal->text(), "0");
    EXPECT_EQ(w.tabela->NumLinhas(), 1);  // one empty row
    EXPECT_EQ(w.tabela->Texto(0, 0), "");
}

TEST_F(Janelas, AderenciaGraficosTabelaEMarcas) {
    auto m = diag::BaltimoreCalculado();
    TfmAderencia w;
    w.Mostrar(m.get(), false);
    EXPECT_EQ(w.sValores->Quantidade(), 211);
    EXPECT_EQ(w.sRegressao->count(), 21);
    EXPECT_EQ(w.sNormal->count(), 61);
    EXPECT_EQ(w.classes.size(), 6u);
    EXPECT_EQ(w.sFrequencia->upperSeries()->count(), 14);
    w.edIntervalos->setValue(500);
    EXPECT_EQ(w.classes.size(), 500u);
    EXPECT_FALSE(RenderizarGrafico(w.cValores->chart(), 700, 250).isNull());
    EXPECT_FALSE(RenderizarGrafico(w.cFrequencia->chart(), 700, 250).isNull());
    // Marks by datum number, kept through a sort and a refill of the same model.
    w.sValoresClick(10);
    EXPECT_EQ(w.tabela->Texto(w.LinhaDoDado(10), 1), "*");
    w.CliqueCabecalho(4);
    EXPECT_EQ(w.tabela->Cabecalho(4), "Resíduo+");
    w.CliqueCabecalho(4);
    EXPECT_EQ(w.tabela->Cabecalho(4), "Resíduo-");
    EXPECT_EQ(w.tabela->Texto(w.LinhaDoDado(10), 1), "*");
    m->dados[0].considerado = false;
    diag::Calcular(*m);
    w.Mostrar(m.get(), false);
    EXPECT_EQ(w.tabela->Texto(w.LinhaDoDado(10), 1), "*");
    // The marker matches the rows: sorted again after the refill.
    for (int r = 1; r < w.tabela->NumLinhas(); ++r)
        ASSERT_GE(Tamanho(w.tabela->Texto(r - 1, 4)), Tamanho(w.tabela->Texto(r, 4))) << r;
    const std::string copia = TextoCopiadoPor([&] { w.Copiar1Click(); });
    EXPECT_EQ(std::count(copia.begin(), copia.end(), '\n'), 210);
    // Another model: marks cleared.
    auto outro = diag::BaltimoreCalculado();
    w.Mostrar(outro.get(), false);
    for (int r = 0; r < w.tabela->NumLinhas(); ++r) ASSERT_EQ(w.tabela->Texto(r, 1), "");
    w.miRelatorioClick();
    EXPECT_EQ(respostas.Ultimo(), "\"Visualizar Relatório\" ainda não está disponível nesta versão do KV-Norvex.");
}

// Shown, the values chart has no title ("Dados" is hidden): its plot starts higher than the
// histogram's, which keeps "Distribuição de Freqüência".
TEST_F(Janelas, AderenciaGraficoDosValoresSemTitulo) {
    auto m = diag::BaltimoreCalculado();
    TfmAderencia w;
    w.Mostrar(m.get(), false);
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.cValores->chart()->title(), "");
    EXPECT_EQ(w.cFrequencia->chart()->title(), "Distribuição de Freqüência");
    EXPECT_LT(w.cValores->chart()->plotArea().top() + 10, w.cFrequencia->chart()->plotArea().top());
    Capturar(w, "aderencia_sem_titulo.png");
}

TEST_F(Janelas, TestesHipotesesDuasPaginasEBarrasDePatio) {
    auto m = diag::BaltimoreCalculado();
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    ASSERT_EQ(w.sgEquacao->rowCount(), 10);
    EXPECT_EQ(w.sgEquacao->item(6, 4)->text(), "-12,20 %");
    EXPECT_EQ(w.sgEquacao->item(6, 4)->foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(w.sgEquacao->item(2, 2)->text(), "0,00 ou 1,00");
    EXPECT_EQ(w.pcEquacao->currentIndex(), 0);
    EXPECT_EQ(w.sgEquacao->horizontalHeaderItem(4)->text(), "Crescimento\nNão Linear");
    EXPECT_EQ(w.naoLinear.sValores->count(), 20);
    EXPECT_EQ(w.TextoCrescimento(6), "-12,20 %");
    // PATIO: red and blue bars on both pages, no curve.
    w.sgEquacao->setCurrentCell(2, 0);
    for (auto* p : {&w.naoLinear, &w.linear}) {
        ASSERT_EQ(p->barras.size(), 2u);
        EXPECT_EQ(p->barras[0]->color(), QColor(Qt::red));
        EXPECT_EQ(p->barras[1]->color(), QColor(Qt::blue));
        EXPECT_EQ(p->sValores->count(), 0);
    }
    // The dependent's row cannot be chosen.
    w.sgEquacao->setCurrentCell(9, 0);
    EXPECT_EQ(w.sgEquacao->currentRow(), 2);
    // "Linear": the growth column in the transformed scale, and back.
    w.pcEquacao->setCurrentIndex(1);
    EXPECT_EQ(w.sgEquacao->horizontalHeaderItem(4)->text(), "Crescimento\nLinear");
    EXPECT_NE(w.sgEquacao->item(6, 4)->text(), "-12,20 %");
    w.pcEquacao->setCurrentIndex(0);
    EXPECT_EQ(w.sgEquacao->item(6, 4)->text(), "-12,20 %");
    // More steps redraw the curve; the report's chart.
    w.sgEquacao->setCurrentCell(6, 0);
    w.edPassosInterpolacao->setValue(40);
    EXPECT_EQ(w.naoLinear.sValores->count(), 40);
    QChart* g = w.GraficoNaoLinear(6);
    EXPECT_EQ(g->title(), "PRICE = f( AGE ) ");
    EXPECT_FALSE(RenderizarGrafico(g, 700, 250).isNull());
    EXPECT_NE(w.linear.equacao->toPlainText().toStdString().find("PRICE"), std::string::npos);
    // "Não Linear": the equation in the variables' own units, for the median (which under
    // ln(y) needs no title of its own).
    const std::string naoLinear = w.naoLinear.equacao->toPlainText().toStdString();
    EXPECT_EQ(naoLinear.rfind("PRICE =\n", 0), 0u) << naoLinear;
    EXPECT_NE(naoLinear.find("e ^ (0,059516049 * NROOM )"), std::string::npos) << naoLinear;
}

// Under 1/PRICE every slope changes sign in the transformed scale: each page colours the
// growth it shows against the expected direction (AGE "Negativo", NROOM "Positivo").
TEST_F(Janelas, TestesHipotesesCoresDaPaginaMostrada) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    m->variaveis.back().transformacao = TransfInverso;
    m->variaveis[6].crescimento = "Negativo";
    m->variaveis[0].crescimento = "Positivo";
    diag::Calcular(*m);
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto cor = [&](int r) { return w.sgEquacao->item(r, 4)->foreground().color(); };
    const auto negativo = [&](int r) { return w.sgEquacao->item(r, 4)->text().contains('-'); };
    for (int pagina : {0, 1, 0}) {
        w.pcEquacao->setCurrentIndex(pagina);
        EXPECT_EQ(negativo(6), pagina == 0) << pagina;
        EXPECT_EQ(cor(6), negativo(6) ? QColor(Qt::blue) : QColor(Qt::red)) << pagina;
        EXPECT_EQ(cor(0), negativo(0) ? QColor(Qt::red) : QColor(Qt::blue)) << pagina;
        EXPECT_EQ(cor(1), QColor(Qt::black)) << pagina;
    }
}

TEST_F(Janelas, DurbinWatsonDeCadaJanelaDeDocumento) {
    JanelasDoPrograma programa;
    const ServicosVizinhos antes = Servicos();
    InstalarJanelasDiagnosticos();
    InstalarJanelasCalculo();
    auto preparar = [](const char* nome, double dw) {
        TModelo* m = diag::BaltimoreCalculado().release();
        m->nomeModelo = nome;
        m->durbinWatsonCalculado = true;
        for (Variavel& v : m->variaveis) {
            v.durbinWatson = dw;
            v.veredictoDurbinWatson = "Não auto-regressão 95%";
        }
        return m;
    };
    TfmSumario* a = MainForm->CriarSumario(preparar("A", 1.5));
    TfmSumario* b = MainForm->CriarSumario(preparar("B", 2.25));
    std::vector<std::string> vistos;
    RoteiroModal roteiro;
    for (int i = 0; i < 2; ++i)
        roteiro.Planejar([&](QDialog& d) {
            auto& t = static_cast<TfrmDWatson&>(d);
            EXPECT_EQ(t.sgDWatson->rowCount(), 10);
            vistos.push_back(t.sgDWatson->item(9, 0)->text().toStdString() + " " + t.sgDWatson->item(0, 1)->text().toStdString());
            return 0;
        });
    a->pnDurbinWatsonClick();  // b was refreshed last: each panel still shows its own model
    b->pnDurbinWatsonClick();
    EXPECT_EQ(vistos, (std::vector<std::string>{"PRICE 1,50", "PRICE 2,25"}));
    // The table alone: cleared, then rows in the order given.
    TfrmDWatson t;
    t.AdicionarLinha("X", "1", "v");
    t.Limpar();
    EXPECT_EQ(t.sgDWatson->rowCount(), 1);
    EXPECT_EQ(t.sgDWatson->item(0, 0)->text(), "");
    for (const char* n : {"a", "b", "c"}) t.AdicionarLinha(n, "1", "v");
    EXPECT_EQ(t.sgDWatson->rowCount(), 3);
    EXPECT_EQ(t.sgDWatson->item(2, 0)->text(), "c");
    // The equation chooser's hook makes the residual window forget its distances.
    fmResiduos()->distanciasCook = {1.0};
    fmResiduos()->calcularCook = false;
    Servicos().recalcularCookResiduos();
    EXPECT_TRUE(fmResiduos()->distanciasCook.empty());
    EXPECT_TRUE(fmResiduos()->calcularCook);
    // "Testes das Hipóteses..." from its command.
    RoteiroModal roteiroTestes;
    roteiroTestes.Planejar([](QDialog& d) { return static_cast<TfmEquacao&>(d).sgEquacao->rowCount(); });
    MainForm->Acao("equacaoAction")->trigger();
    EXPECT_EQ(roteiroTestes.executados, std::vector<std::string>{"fmEquacao"});
    Servicos() = antes;
}

}  // namespace

// On the shown residual window, every number of the grid shows whole: each numeric column is
// at least as wide as its widest value drawn with the grid's font plus the cell's margins
// (and as its title); before, the values of a sample priced in reais were cut to
// "-23.767..." at the fixed 78 pixels.
TEST_F(Janelas, ResiduosNumerosInteirosNaGradeMostrada) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    for (Variavel& v : m->variaveis) {
        v.transformacao = TransfX;
        v.tipo = 3;
    }
    for (Dado& d : m->dados) d.valores.back() *= 1000.0;  // thousands of dollars to dollars
    diag::Calcular(*m);
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto conferir = [&](const char* quando) {
        SCOPED_TRACE(quando);
        QTableView* g = w.sgResiduos;
        const QFontMetrics fm(g->font());
        const int margens = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        int numericas = 0;
        for (int c = 0; c < w.tabela->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            int maior = 0;
            bool numerica = true, algum = false;
            for (int r = 0; r < w.tabela->NumLinhas(); ++r) {
                const QString t = w.tabela->Texto(r, c);
                if (t.isEmpty()) continue;
                algum = true;
                numerica = numerica && TextoNumerico(t);
                maior = std::max(maior, fm.horizontalAdvance(t));
            }
            if (!numerica || !algum) continue;
            ++numericas;
            EXPECT_GE(g->columnWidth(c), maior + margens) << "coluna " << c;
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << "coluna " << c;
        }
        EXPECT_GE(numericas, 8);
    };
    conferir("ao abrir");
    w.cbAnalise->setCurrentIndex(1);
    conferir("outra analise");
    // The variable grid beside the chart: names and values of the datum.
    w.sDados2Click(1);
    ASSERT_GT(w.sgDado->rowCount(), 0);
    const QFontMetrics fm(w.sgDado->font());
    for (int r = 0; r < w.sgDado->rowCount(); ++r)
        EXPECT_GT(w.sgDado->columnWidth(1), fm.horizontalAdvance(w.sgDado->item(r, 1)->text())) << r;
}
