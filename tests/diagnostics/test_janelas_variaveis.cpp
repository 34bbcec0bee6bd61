// The variable charts, isolated-variable and correlations windows driven offscreen on the
// baltimore sample calculated with ln(PRICE) on NROOM NBATH PATIO FIREPL AC GAR AGE LOTSZ SQFT.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include "AmbienteQt.h"
#include "AreaTransferenciaTeste.h"
#include "BotaoDireito.h"
#include "Capturas.h"
#include "ApoioDiagnosticos.h"
#include "ModeloLucas.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/InstalarDiagnosticos.h"
#include "diagnostics/IsolarVariavel.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "shell/ApoioShell.h"
#include "shell/Main.h"
#include "shell/Sumario.h"
#include "services/ServicosVizinhos.h"

namespace {

struct JanelasVariaveis : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;
};

QStringList Itens(QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// --- variable charts ----------------------------------------------------------------------

TEST_F(JanelasVariaveis, GraficosListasFormaETendencia) {
    auto m = diag::BaltimoreCalculado();
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    // The axes' variables title the grid's value columns, which are wide enough for them.
    for (int c : {2, 3})
        EXPECT_GE(w.sgDados->columnWidth(c), w.sgDados->horizontalHeader()->sectionSizeHint(c)) << c;
    EXPECT_EQ(w.cbEixoX->count(), 10);
    EXPECT_EQ(w.cbEixoY->currentText(), "PRICE");
    EXPECT_EQ(Itens(w.cbTransformacaoY), (QStringList{"y", "1/y", "ln(y)", "y²", "y½", "1/y²", "1/y½"}));
    w.cbEixoX->setCurrentIndex(4);  // AC: a 0/1 dummy
    EXPECT_EQ(Itens(w.cbTransformacaoX), (QStringList{"x", "x²", "x½"}));
    EXPECT_TRUE(w.rbFormaModelo->isEnabled());

    // "Modelo" takes ln(PRICE) from the equation; "Escolhida" lets the lists be changed.
    w.cbEixoX->setCurrentIndex(6);  // AGE
    w.rbFormaModelo->setChecked(true);
    EXPECT_EQ(w.cbTransformacaoY->currentData().toInt(), TransfLn);
    EXPECT_FALSE(w.cbTransformacaoY->isEnabled());
    EXPECT_EQ(w.tabela->Cabecalho(3).toStdString(), "ln(PRICE)");
    w.rbFormaEscolhida->setChecked(true);
    EXPECT_TRUE(w.cbTransformacaoX->isEnabled());
    // "Direta" after every showing.
    w.Exibir(m.get(), false);
    EXPECT_TRUE(w.rbFormaDireta->isChecked());
    EXPECT_FALSE(w.cbTransformacaoX->isEnabled());
    EXPECT_EQ(w.cbTransformacaoY->currentData().toInt(), TransfX);

    // The trend line: a simple regression of PRICE on NROOM, 21 points from min to max.
    std::vector<double> x, y;
    for (const Dado& d : m->dados) {
        x.push_back(d.valores[0]);
        y.push_back(d.valores[9]);
    }
    const diag::Ajuste aj = diag::MinimosQuadrados({x}, y);
    const QList<QPointF> linha = w.sProjecao->points();
    ASSERT_EQ(linha.size(), 21);
    EXPECT_DOUBLE_EQ(linha.front().x(), *std::min_element(x.begin(), x.end()));
    EXPECT_DOUBLE_EQ(linha.back().x(), *std::max_element(x.begin(), x.end()));
    for (const QPointF& p : linha) EXPECT_NEAR(p.y(), aj.b[1] + aj.b[0] * p.x(), 1e-9);
    EXPECT_EQ(w.sDados->Quantidade(), 211);
    EXPECT_EQ(w.lblMinimoX->text(), "3,00");
}

TEST_F(JanelasVariaveis, GraficosSeparacaoPorDicotomica) {
    auto m = diag::BaltimoreCalculado();
    m->variaveis[4].casasDecimais = 0;  // AC written without decimals
    m->variaveis[4].decimaisProprios = true;
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    EXPECT_EQ(Itens(w.cbDicotomica), (QStringList{"PATIO", "FIREPL", "AC"}));
    w.cbDicotomica->setCurrentIndex(2);
    w.chkDicotomica->setChecked(true);
    EXPECT_EQ(w.lbMenor->text(), "Igual a 0");
    EXPECT_EQ(w.lbMaior->text(), "Igual a 1");
    int semAc = 0;
    for (const Dado& d : m->dados) semAc += d.valores[4] == 0.0;
    EXPECT_EQ(w.sDados->QuantidadeVermelhos(), semAc);
    EXPECT_EQ(w.sProjecaoDicotomicaMenor->count(), 21);
    EXPECT_EQ(w.sProjecaoDicotomicaMaior->count(), 21);
    w.chkProjecaoDicotomicaMenor->setChecked(false);
    EXPECT_FALSE(w.sProjecaoDicotomicaMenor->isVisible());
    EXPECT_TRUE(w.sProjecaoDicotomicaMaior->isVisible());

    // Only two data with AC: that group has no line, the other keeps its own.
    int comAc = 0;
    for (Dado& d : m->dados)
        if (d.valores[4] == 1.0 && ++comAc > 2) d.valores[4] = 0.0;
    m->variaveis[4].media = 2.0 / 211.0;
    w.Exibir(m.get(), false);
    w.cbDicotomica->setCurrentIndex(2);
    EXPECT_EQ(w.sProjecaoDicotomicaMaior->count(), 0);
    EXPECT_EQ(w.sProjecaoDicotomicaMenor->count(), 21);

    // A constant split variable names only the value that occurs.
    for (Dado& d : m->dados) d.valores[4] = 1.0;
    m->variaveis[4].media = 1.0;
    w.Exibir(m.get(), false);
    w.cbDicotomica->setCurrentIndex(w.cbDicotomica->findText("AC"));
    EXPECT_EQ(w.lbMenor->text(), "");
    EXPECT_EQ(w.lbMaior->text(), "Igual a 1");
    EXPECT_EQ(w.sProjecaoDicotomicaMenor->count() + w.sProjecaoDicotomicaMaior->count(), 0);
}

TEST_F(JanelasVariaveis, GraficosGradeCopiaOrdenacaoEMarcas) {
    auto m = apoio::ModeloDeColunas({{9, 10, 2}, {1, 2, 3}, {5, 6, 8}}, {"A", "B", "PRICE"});
    m->dados[0].endereco = "Rua 1";
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    EXPECT_FALSE(w.rbFormaModelo->isEnabled());
    w.CliqueCabecalho(1);  // mark all …
    w.AlternarMarca(0);    // … and unmark one: the mark-all title empties
    const QStringList linhas = QString::fromStdString(TextoCopiadoPor([&] {
                                   CopiarTextoAreaTransferencia("");
                                   w.Copiar1Click();
                               })).split('\n');
    ASSERT_EQ(linhas.size(), 4);
    for (const QString& l : linhas) EXPECT_EQ(l.split('\t').size(), 5) << l.toStdString();
    EXPECT_EQ(linhas[0], "+\t\tA\tPRICE\tEndereço");
    EXPECT_EQ(linhas[1], "1\t\t9,00\t5,00\tRua 1");

    // Sorted by number, not text: "10,00" after "9,00"; marks follow their data.
    w.CliqueCabecalho(2);
    EXPECT_EQ(w.tabela->Texto(1, 2), "9,00");
    EXPECT_EQ(w.tabela->Texto(2, 2), "10,00");
    EXPECT_EQ(w.tabela->Cabecalho(2), "A+");
    EXPECT_EQ(w.tabela->Cabecalho(0), "");
    EXPECT_EQ(w.tabela->Texto(2, 1), "*");  // datum 2
    EXPECT_EQ(w.tabela->Texto(1, 1), "");   // datum 1, unmarked
    w.CliqueCabecalho(2);
    EXPECT_EQ(w.tabela->Cabecalho(2), "A-");
    EXPECT_EQ(w.tabela->Texto(0, 2), "10,00");
    // A click on a point toggles its datum's mark wherever the row went.
    w.sDadosClick(1);
    EXPECT_EQ(w.tabela->Texto(w.tabela->LinhaDoDado(1), 1), "*");
    w.sDadosClick(-1);  // an empty cell's number names nothing
    w.sDadosClick(99);

    // A name ending in "-" is no sort mark.
    m->variaveis[1].nome = "Preço-m2";
    w.Exibir(m.get(), false);
    w.cbEixoX->setCurrentIndex(1);
    EXPECT_EQ(w.tabela->Cabecalho(2), "Preço-m2");
    w.CliqueCabecalho(2);
    EXPECT_EQ(w.tabela->Cabecalho(2), "Preço-m2+");
    EXPECT_EQ(w.tabela->Texto(0, 2), "1,00");

    // Marks of one model do not reach another with as many data.
    auto outro = apoio::ModeloDeColunas({{1, 2, 3}, {4, 5, 6}}, {"C", "PRICE"});
    w.AlternarMarca(0);
    w.Exibir(outro.get(), false);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(w.tabela->Texto(r, 1), "");
}

TEST_F(JanelasVariaveis, GraficosSemDadosNemVariaveis) {
    auto m = apoio::ModeloDeColunas({{1, 2, 3}, {4, 5, 6}}, {"C", "PRICE"});
    for (Dado& d : m->dados) d.considerado = false;
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    EXPECT_EQ(w.lblMinimoX->text(), "");
    EXPECT_EQ(w.sProjecao->count(), 0);
    EXPECT_EQ(w.cbDicotomica->currentText(), "Nenhuma");
    for (Variavel& v : m->variaveis) v.habilitada = false;
    for (Dado& d : m->dados) d.considerado = true;
    w.Exibir(m.get(), false);
    EXPECT_EQ(w.cbEixoX->count(), 0);
    w.rbFormaEscolhida->setChecked(true);
    w.CliqueCabecalho(2);
    w.Copiar1Click();
    EXPECT_EQ(w.tabela->NumLinhas(), 0);
}

// "Dados" unticked: the group keeps only its check-box line, a 20-pixel strip, and the chart takes the room;
// ticked again, grid and split come back.
TEST_F(JanelasVariaveis, GraficosDadosRecolhidoDaOEspacoAoGrafico) {
    auto m = diag::BaltimoreCalculado();
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int grafico = w.cGrafico->height(), dados = w.gbDados->height();
    ASSERT_GT(dados, 100);
    const auto clicar = [&] {
        QTest::mouseClick(w.chkDados, Qt::LeftButton, {}, QPoint(8, w.chkDados->height() / 2));
        QCoreApplication::processEvents();
    };
    clicar();
    ASSERT_FALSE(w.chkDados->isChecked());
    EXPECT_FALSE(w.sgDados->isVisible());
    EXPECT_FALSE(w.sgDado->isVisible());
    EXPECT_TRUE(w.chkDados->isVisible());
    EXPECT_EQ(w.gbDados->height(), 20);
    EXPECT_TRUE(w.gbDados->rect().contains(w.chkDados->geometry().center()));
    // Each check box of the strip whole, not cut by the group's frame.
    for (QCheckBox* c : {w.chkDados, w.chkOutrosValores}) {
        EXPECT_GE(c->height(), c->minimumSizeHint().height()) << c->objectName().toStdString();
        EXPECT_TRUE(w.gbDados->contentsRect().contains(c->geometry())) << c->objectName().toStdString();
    }
    EXPECT_GE(w.cGrafico->height(), grafico + dados - 20 - 2);
    Capturar(w, "graficos_dados_recolhidos.png");
    clicar();
    ASSERT_TRUE(w.chkDados->isChecked());
    EXPECT_TRUE(w.sgDados->isVisible());
    EXPECT_TRUE(w.sgDado->isVisible());
    EXPECT_EQ(w.gbDados->height(), dados);
    EXPECT_EQ(w.cGrafico->height(), grafico);
}

// The right button on the data grid opens its copy menu and leaves the current row, the datum
// shown beside it and the rows' marks as they were.
TEST_F(JanelasVariaveis, GraficosBotaoDireitoNaGradeSoAbreOMenu) {
    auto m = diag::BaltimoreCalculado();
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.sgDados->viewport(), Qt::LeftButton, {}, w.sgDados->visualRect(w.tabela->index(1, 1)).center());
    ASSERT_EQ(w.tabela->Texto(1, 1), "*");
    const auto estado = [&] {
        QStringList dado;
        for (int r = 0; r < w.sgDado->rowCount(); ++r) dado << (w.sgDado->item(r, 1) ? w.sgDado->item(r, 1)->text() : "");
        return std::make_tuple(w.sgDados->currentIndex().row(), w.sgDados->selectionModel()->selectedIndexes().size(),
                               dado.join('|').toStdString(), w.tabela->Texto(1, 1), w.tabela->Texto(2, 1));
    };
    const auto antes = estado();
    ASSERT_EQ(std::get<0>(antes), 1);
    for (const QModelIndex& celula : {w.tabela->index(2, 2), w.tabela->index(2, 1), w.tabela->index(1, 1)})
        EXPECT_EQ(ClicarComBotaoDireito(w.sgDados, celula), QStringList{"&Copiar..."}) << celula.row() << "," << celula.column();
    EXPECT_EQ(estado(), antes);
}

// Where a cell's text stands in its cell on the screen: the first and last columns of dark
// pixels, from the cell's left edge.
std::pair<int, int> TextoNaCelula(QTableView* grade, int linha, int coluna) {
    const QRect r = grade->visualRect(grade->model()->index(linha, coluna)).adjusted(1, 1, -2, -2);
    const QImage img = grade->viewport()->grab(r).toImage();
    int primeira = -1, ultima = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) < 110) {
                if (primeira < 0) primeira = x;
                ultima = x;
                break;
            }
    return {primeira, img.width() - 1 - ultima};
}

// On the Lucas rows, shown: the address starts at its cell's left edge while the numbers end
// at their right edge; "Opções" unticked with the mouse leaves a 20-pixel strip whose box
// ticks it again, and the chart takes the room meanwhile.
TEST_F(JanelasVariaveis, GraficosEnderecoAEsquerdaEOpcoesRecolhidas) {
    auto m = lucas::Calculado();
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int linha : {1, 2, 150}) {
        w.sgDados->scrollTo(w.tabela->index(linha, 0));
        const auto [esquerda, direita] = TextoNaCelula(w.sgDados, linha, 4);
        ASSERT_GE(esquerda, 0) << linha;
        EXPECT_LE(esquerda, 6) << linha;
        EXPECT_GT(direita, 40) << linha;
        for (int coluna : {0, 2, 3}) {
            const auto [e, d] = TextoNaCelula(w.sgDados, linha, coluna);
            ASSERT_GE(e, 0) << linha << ' ' << coluna;
            EXPECT_LE(d, 6) << linha << ' ' << coluna;
        }
    }
    Capturar(w, "graficos_endereco.png");

    auto* caixa = w.findChild<QGroupBox*>("gbOpcoes");
    ASSERT_TRUE(caixa);
    const int aberta = caixa->height(), grafico = w.cGrafico->height(), divisor = w.divisor->height();
    const auto clicar = [&] {
        QTest::mouseClick(w.chkOpcoes, Qt::LeftButton, {}, QPoint(8, w.chkOpcoes->height() / 2));
        QCoreApplication::processEvents();
    };
    clicar();
    ASSERT_FALSE(w.chkOpcoes->isChecked());
    EXPECT_EQ(caixa->height(), 20);
    EXPECT_FALSE(w.pnOpcoes->isVisible());
    EXPECT_TRUE(w.chkOpcoes->isVisible());
    EXPECT_TRUE(caixa->rect().contains(w.chkOpcoes->geometry().center()));
    EXPECT_GE(w.chkOpcoes->height(), w.chkOpcoes->minimumSizeHint().height());  // whole, not cut by the frame
    EXPECT_TRUE(caixa->contentsRect().contains(w.chkOpcoes->geometry()));
    EXPECT_EQ(w.divisor->height(), divisor + aberta - 20);
    EXPECT_GT(w.cGrafico->height(), grafico);
    Capturar(w, "graficos_opcoes_recolhidas.png");
    clicar();
    ASSERT_TRUE(w.chkOpcoes->isChecked());
    EXPECT_TRUE(w.pnOpcoes->isVisible());
    EXPECT_EQ(caixa->height(), aberta);
    EXPECT_EQ(w.cGrafico->height(), grafico);
}

// --- isolated variable ----------------------------------------------------------------------

TEST_F(JanelasVariaveis, IsoladaEstatisticasGradeERankings) {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    m->variaveis[7].transformacao = TransfLn;  // ln(LOTSZ)
    m->variaveis[9].transformacao = TransfLn;
    diag::Calcular(*m);
    TfmIsolarVariavel w;
    w.Executar(m.get(), false);
    ASSERT_EQ(w.melhoresEquacoes.size(), 9u);
    EXPECT_EQ(w.sgVariaveis->rowCount(), 10);
    EXPECT_FALSE(w.sgVariaveis->item(9, 0)->flags() & Qt::ItemIsSelectable);
    w.sgVariaveis->setCurrentCell(9, 0);  // the dependent is refused
    EXPECT_EQ(w.sgVariaveis->currentRow(), 0);
    EXPECT_EQ(w.variavelSelecionada, 0);
    EXPECT_EQ(w.cmbTipoGrafico->currentIndex(), 1);
    // Every variable opens on the last equation with its code in the model.
    for (size_t p = 0; p < 9; ++p) {
        const CodigoTransformacao codigo = p == 7 ? TransfLn : TransfX;
        const ListaEquacoes& l = w.melhoresEquacoes[p].equacoes;
        const int e = w.equacaoSelecionada[p];
        EXPECT_EQ(l[static_cast<size_t>(e)]->transformacoes[0], codigo) << p;
        for (size_t i = static_cast<size_t>(e) + 1; i < l.size(); ++i) EXPECT_NE(l[i]->transformacoes[0], codigo);
    }

    // The adjusted dependent of AGE: mean of ln(PRICE) + residual of ln(PRICE) on the others.
    w.sgVariaveis->setCurrentCell(6, 0);
    ASSERT_EQ(w.indiceVariavelSelecionada, 6);
    std::vector<std::vector<double>> outras;
    std::vector<double> y;
    for (int c = 0; c < 9; ++c) {
        if (c == 6) continue;
        outras.emplace_back();
        for (const Dado& d : m->dados)
            outras.back().push_back(c == 7 ? std::log(d.valores[7]) : d.valores[static_cast<size_t>(c)]);
    }
    double media = 0;
    for (const Dado& d : m->dados) y.push_back(std::log(d.valores[9]));
    for (double v : y) media += v / static_cast<double>(y.size());
    const diag::Ajuste aj = diag::MinimosQuadrados(outras, y);
    ASSERT_EQ(w.pontos[6].size(), 211u);
    for (size_t i = 0; i < 211; ++i) {
        EXPECT_NEAR(w.pontos[6][i][1], media + y[i] - aj.ajustados[i], 1e-9);
        EXPECT_EQ(w.pontos[6][i][0], m->dados[i].valores[6]);
    }
    EXPECT_EQ(w.tabela->NumLinhas(), 211);
    EXPECT_EQ(w.tabela->Cabecalho(2).toStdString(), "AGE");
    EXPECT_EQ(w.edEquacao->text().left(8), "PRICE = ");
    w.cmbTipoGrafico->setCurrentIndex(0);
    EXPECT_EQ(w.edEquacao->text().toStdString(), TextoEquacaoLinear(w.Equacao()));
    EXPECT_EQ(w.tabela->Cabecalho(3).toStdString(), "ln(PRICE)");
    EXPECT_EQ(w.sDadosCalculados->count(), 20);

    // Rankings: significance from the largest; a choice shows that equation.
    QComboBox* sig = w.combos[RankSignificancia];
    ASSERT_EQ(sig->count(), static_cast<int>(w.melhoresEquacoes[6].equacoes.size()));
    for (int i = 1; i < sig->count(); ++i) {
        const auto& l = w.melhoresEquacoes[6].equacoes;
        EXPECT_GE(1 - l[sig->itemData(i - 1).toInt()]->nivelConfiancaF, 1 - l[sig->itemData(i).toInt()]->nivelConfiancaF);
    }
    const int ultima = w.combos[RankDesvioLinear]->itemData(w.combos[RankDesvioLinear]->count() - 1).toInt();
    w.EscolherEquacao(ultima);
    EXPECT_EQ(w.lbEquacaoEscolhida->text(), QString::number(ultima + 1));

    // Curve points as typed, up to the most a curve has; labels by datum number, empty
    // numbers ignored.
    w.edPontos->setText("2000000000");
    EXPECT_EQ(w.sDadosCalculados->count(), kMaximoPontosCurva);
    w.AlternarRotulo(5);
    EXPECT_EQ(w.tabela->Texto(w.tabela->LinhaDoDado(5), 1), "*");
    w.AlternarRotulo(-1);
    w.AlternarRotulo(212);
    // Sorting by the residual column uses its absolute value.
    w.CliqueCabecalho(4);
    double anterior = 0;
    for (int r = 0; r < w.tabela->NumLinhas(); ++r) {
        const double v = std::fabs(LerNumeroAtual(w.tabela->Texto(r, 4).toStdString()));
        EXPECT_GE(v, anterior);
        anterior = v;
    }
    EXPECT_EQ(w.tabela->Texto(w.tabela->LinhaDoDado(5), 1), "*");
    const QStringList copia = QString::fromStdString(w.TextoCopia()).split('\n');
    EXPECT_EQ(copia.size(), 212);
    EXPECT_EQ(copia[w.tabela->LinhaDoDado(5) + 1].split('\t').size(), 5);
    EXPECT_EQ(copia[w.tabela->LinhaDoDado(5) + 1].split('\t')[1], "");

    // A variable whose search kept no equation shows nothing rather than record 0.
    w.melhoresEquacoes[6].equacoes.clear();
    w.SelecionarVariavel(6);
    EXPECT_EQ(w.lblDesvioLinear->text(), "");
    EXPECT_EQ(w.edEquacao->text(), "");
    EXPECT_EQ(w.sDadosCalculados->count(), 0);
    EXPECT_EQ(w.sDados->Quantidade(), 0);
    EXPECT_EQ(w.combos[RankF]->count(), 0);
}

TEST_F(JanelasVariaveis, IsoladaDesconsiderarEExportar) {
    auto m = diag::BaltimoreCalculado();
    TfmIsolarVariavel w;
    std::unique_ptr<TModelo> exportado;
    w.abrirModeloExportado = [&](std::unique_ptr<TModelo> n) { exportado = std::move(n); };
    for (RespostaMensagem resposta : {RespostaMensagem::Nao, RespostaMensagem::Sim}) {
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            auto& j = static_cast<TfmIsolarVariavel&>(d);
            for (int n : {3, 8, 9, 12, 12}) j.sgDadosDblClick(j.tabela->LinhaDoDado(n));
            j.sgVariaveis->setCurrentCell(1, 0);
            j.btExportarModelo->click();
            return 0;
        });
        respostas.Limpar();
        respostas.Planejar(resposta);
        w.Executar(m.get());
        ASSERT_EQ(respostas.mostradas.size(), 1u);
        EXPECT_EQ(respostas.mostradas[0].texto,
                  "Existe(m) 3 dado(s) marcado(s) para ser(em) desconsiderado(s). Deseja realmente desconsiderá-lo(s) ?");
        ASSERT_TRUE(exportado);
        EXPECT_EQ(exportado->variaveis[0].nome, "NBATH");
        EXPECT_EQ(exportado->variaveis[1].nome, "PRICE isolada");
        EXPECT_TRUE(exportado->modificado);
        if (resposta == RespostaMensagem::Nao) {
            EXPECT_TRUE(m->Calculado());
            EXPECT_EQ(m->NumDadosHabilitados(), 211);
        }
    }
    EXPECT_FALSE(m->Calculado());
    EXPECT_EQ(m->NumDadosHabilitados(), 208);
    EXPECT_FALSE(m->dados[7].considerado);
    // The export taken from that model: unconsidered rows keep their place with 0 and 0.
    exportado.reset();
    diag::Calcular(*m);
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        static_cast<TfmIsolarVariavel&>(d).btExportarModelo->click();
        return 0;
    });
    w.Executar(m.get());
    ASSERT_TRUE(exportado);
    EXPECT_EQ(exportado->NumDados(), 211);
    EXPECT_EQ(exportado->dados[7].valores, (std::vector<double>{0.0, 0.0}));
    EXPECT_FALSE(exportado->dados[7].considerado);
    EXPECT_NEAR(exportado->dados[0].valores[1], std::exp(w.pontos[0][0][1]), 1e-9);
}

TEST_F(JanelasVariaveis, IsoladaRecusas) {
    TfmIsolarVariavel w;
    auto naoCalculado = apoio::ModeloBaltimore(diag::Regressores());
    EXPECT_THROW(w.Executar(naoCalculado.get(), false), std::runtime_error);
    auto m = apoio::ModeloBaltimore({"AGE"});
    diag::Calcular(*m);
    RoteiroModal roteiro;
    w.Executar(m.get());
    EXPECT_EQ(respostas.Ultimo(), "Não é possível fazer esta análise, verifique o número de variáveis independentes !");
    EXPECT_TRUE(roteiro.executados.empty());
}

// "Pontos" on the window shown modally, typed into as a person does: leaving the edit with a
// text that is no whole number above 1 gives the focus back to it, by Tab as by a click on the
// variable list (which then changes nothing); 2 and 1 000 are drawn as typed; the arrows
// beside it step within 5..500 and leave the focus in the edit.
TEST_F(JanelasVariaveis, IsoladaPontosRecusaSaidaSemNumeroValido) {
    auto m = diag::BaltimoreCalculado();
    TfmIsolarVariavel w;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            ASSERT_TRUE(EsperarAtiva(w));
            auto focado = [] { return QApplication::focusWidget(); };
            auto digitar = [&](const char* texto) {
                QTest::mouseClick(w.edPontos, Qt::LeftButton);
                ASSERT_EQ(focado(), w.edPontos);
                QTest::keyClick(focado(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(focado(), texto);
            };
            ASSERT_TRUE(w.udPontos && w.udPontos->isVisible());
            EXPECT_EQ(w.udPontos->Posicao(), 20);
            const int variavel = w.variavelSelecionada;
            for (const char* invalido : {"x", "1"}) {
                digitar(invalido);
                QTest::keyClick(focado(), Qt::Key_Tab);
                EXPECT_TRUE(QTest::qWaitFor([&] { return focado() == w.edPontos; }, 500)) << invalido;
                const QRect celula = w.sgVariaveis->visualItemRect(w.sgVariaveis->item(variavel + 2, 0));
                QTest::mouseClick(w.sgVariaveis->viewport(), Qt::LeftButton, {}, celula.center());
                QTest::qWait(50);
                EXPECT_EQ(focado(), w.edPontos) << invalido;
                EXPECT_EQ(w.variavelSelecionada, variavel) << invalido;
                EXPECT_EQ(w.edPontos->text(), invalido);
            }
            // The curve keeps its 20 points meanwhile; whole numbers above 1 are drawn as typed.
            EXPECT_EQ(w.sDadosCalculadosNaoLinear->count(), 20);
            for (const auto& [texto, pontos] : {std::pair{"2", 2}, std::pair{"1000", 1000}}) {
                digitar(texto);
                EXPECT_EQ(w.sDadosCalculadosNaoLinear->count(), pontos);
            }
            // The arrows start from the number typed, brought within their limits.
            QTest::mouseClick(w.udPontos->abaixo, Qt::LeftButton);
            EXPECT_EQ(w.edPontos->text(), "499");
            digitar("3");
            QTest::mouseClick(w.udPontos->acima, Qt::LeftButton);
            EXPECT_EQ(w.edPontos->text(), "6");
            EXPECT_EQ(w.sDadosCalculadosNaoLinear->count(), 6);
            EXPECT_EQ(focado(), w.edPontos);
            // A valid number lets the focus go, and the list's click reaches the list.
            QTest::keyClick(focado(), Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return focado() != w.edPontos; }, 500));
            const QRect celula = w.sgVariaveis->visualItemRect(w.sgVariaveis->item(variavel + 2, 0));
            QTest::mouseClick(w.sgVariaveis->viewport(), Qt::LeftButton, {}, celula.center());
            EXPECT_EQ(w.variavelSelecionada, variavel + 2);
            Capturar(w, "isolada_pontos.png");
            d.done(0);
        });
        return d.exec();
    });
    w.Executar(m.get());
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmIsolarVariavel"});
}

// --- correlations ---------------------------------------------------------------------------

TEST_F(JanelasVariaveis, CorrelacoesTabelaParaOsRelatorios) {
    auto m = diag::BaltimoreCalculado();
    TfmCorrelacoes w;
    w.Calcular(m.get(), false);
    ASSERT_EQ(w.Linhas(), 11);
    EXPECT_EQ(w.Colunas(), 12);
    EXPECT_EQ(w.Celula(0, 0), "    Variável");
    EXPECT_EQ(w.Celula(0, 1), "Forma Linear");
    EXPECT_EQ(w.Celula(10, 0), "PRICE");
    EXPECT_EQ(w.Celula(7, 0), "AGE");
    EXPECT_EQ(w.Celula(10, 8), "-40");  // isolated AGE–ln(PRICE), below the diagonal
    EXPECT_EQ(w.Celula(7, 11), "-36");  // partial, above it
    EXPECT_EQ(w.Celula(7, 8), "");
    EXPECT_EQ(w.variavelSelecionada, 9);
    EXPECT_EQ(w.cIsoladas->chart()->title(), "Correlações Isoladas para PRICE");
    EXPECT_EQ(w.cInfluencia->chart()->title(), "Correlações Parciais para PRICE");
    w.SelecionarVariavel(6);
    EXPECT_EQ(w.cInfluencia->chart()->title(), "Correlações Parciais para AGE");
    const QStringList linhas = QString::fromStdString(w.TextoCopia()).split('\n');
    EXPECT_EQ(linhas.size(), 11);
    EXPECT_EQ(linhas[10].split('\t').size(), 12);
    bool relatorio = true;
    for (QAction* a : w.pmCorrelacoes->actions())
        if (a->objectName() == "miVisualizarRelatorio") relatorio = a->isEnabled();
    EXPECT_FALSE(relatorio);
    auto naoCalculado = apoio::ModeloBaltimore(diag::Regressores());
    EXPECT_THROW(w.Calcular(naoCalculado.get(), false), std::runtime_error);
    EXPECT_EQ(w.Linhas(), 11);  // the table of the last calculation stays
}

TEST_F(JanelasVariaveis, CorrelacoesNomesFicamAVistaAoRolar) {
    auto m = diag::BaltimoreCalculado();
    TfmCorrelacoes w;
    w.Calcular(m.get(), false);
    w.resize(600, 360);  // smaller than the table: it must scroll both ways
    w.show();
    QCoreApplication::processEvents();
    QTableWidget* g = w.sgCorrelacoes;
    // It opens at the top left, not at the dependent's row.
    EXPECT_EQ(g->verticalScrollBar()->value(), 0);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // Scrolled to the far corner, every name is still on screen: those of the columns in the
    // fixed title row, those of the rows in the fixed title column.
    QHeaderView* colunas = g->horizontalHeader();
    QHeaderView* linhas = g->verticalHeader();
    ASSERT_TRUE(colunas->isVisible());
    ASSERT_TRUE(linhas->isVisible());
    EXPECT_EQ(colunas->mapTo(g, QPoint(0, 0)).y(), g->frameWidth());
    EXPECT_EQ(linhas->mapTo(g, QPoint(0, 0)).x(), g->frameWidth());
    const int k = 10;
    const int ultimaLinha = linhas->logicalIndexAt(linhas->viewport()->height() - 2);
    EXPECT_EQ(ultimaLinha, k - 1);
    EXPECT_EQ(g->model()->headerData(ultimaLinha, Qt::Vertical).toString(), "PRICE");
    const int ultimaColuna = colunas->logicalIndexAt(colunas->viewport()->width() - 2);
    EXPECT_EQ(g->model()->headerData(ultimaColuna, Qt::Horizontal).toString(), "PRICE");
    EXPECT_EQ(w.lbTituloNomes->text().trimmed(), "Variável");
    EXPECT_TRUE(w.lbTituloNomes->isVisible());
    // A click on a name in the title column chooses the charts' variable.
    g->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const QPointF ponto(linhas->width() / 2, linhas->sectionViewportPosition(6) + linhas->sectionSize(6) / 2);
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent clique(tipo, ponto, linhas->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(linhas->viewport(), &clique);
    }
    EXPECT_EQ(w.variavelSelecionada, 6);
    EXPECT_EQ(w.cInfluencia->chart()->title(), "Correlações Parciais para AGE");
}

TEST_F(JanelasVariaveis, ComandosAbremAsJanelas) {
    const ServicosVizinhos antes = Servicos();
    InstalarJanelasDiagnosticos();
    auto m = diag::BaltimoreCalculado();
    RoteiroModal roteiro;
    for (int i = 0; i < 3; ++i) roteiro.Planejar([](QDialog&) { return 0; });
    Servicos().graficosVariaveis(m.get());
    Servicos().correlacoes(m.get());
    Servicos().isolarVariavel(m.get());
    EXPECT_EQ(roteiro.executados, (std::vector<std::string>{"fmVariaveis", "fmCorrelacoes", "fmIsolarVariavel"}));
    // A model that is not calculated is refused with a message, on every road.
    auto naoCalculado = apoio::ModeloBaltimore(diag::Regressores());
    respostas.Limpar();
    Servicos().correlacoes(naoCalculado.get());
    Servicos().isolarVariavel(naoCalculado.get());
    EXPECT_EQ(respostas.Textos(), (std::vector<std::string>{"Modelo não calculado", "Modelo não calculado"}));
    Servicos() = antes;
}

// Through the main window: "Sim" discards the results and reopens "Calcular" on the analysed
// model; the export opens the pair in a document window of its own, with its caption, as the
// current model, and "Calcular" is not opened on it.
TEST_F(JanelasVariaveis, IsoladaPelaJanelaPrincipal) {
    struct Caso {
        bool desconsiderar, exportar;
        int calcular;  // times "Calcular" opened
    };
    const Caso casos[] = {{true, false, 1}, {false, true, 0}, {true, true, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.desconsiderar) + std::to_string(c.exportar));
        JanelasDoPrograma programa;
        const ServicosVizinhos antes = Servicos();
        InstalarJanelasDiagnosticos();
        int calcular = 0;
        Servicos().calcular = [&](TModelo*) { ++calcular; };
        TModelo* m = diag::BaltimoreCalculado().release();
        MainForm->CriarSumario(m);
        const int janelas = static_cast<int>(MainForm->mdiArea->subWindowList().size());
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            auto& j = static_cast<TfmIsolarVariavel&>(d);
            if (c.desconsiderar) j.sgDadosDblClick(j.tabela->LinhaDoDado(4));
            if (c.exportar) j.btExportarModelo->click();
            else j.reject();
            return 0;
        });
        if (c.desconsiderar) respostas.Planejar(RespostaMensagem::Sim);
        MainForm->Acao("isolarVariaveisAction")->trigger();
        ASSERT_EQ(roteiro.executados, std::vector<std::string>{"fmIsolarVariavel"});
        EXPECT_EQ(m->dados[3].considerado, !c.desconsiderar);
        EXPECT_EQ(m->Calculado(), !c.desconsiderar);
        EXPECT_EQ(calcular, c.calcular);
        const auto lista = MainForm->mdiArea->subWindowList();
        ASSERT_EQ(static_cast<int>(lista.size()), janelas + (c.exportar ? 1 : 0));
        for (QMdiSubWindow* s : lista)
            if (auto* d = dynamic_cast<TfmSumario*>(s); d && d->Modelo() != m) {
                EXPECT_EQ(d->Modelo()->variaveis[1].nome, "PRICE isolada");
                EXPECT_TRUE(d->Modelo()->dados[3].considerado);  // exported before the disregard
                EXPECT_EQ(d->windowTitle().toStdString(), d->Modelo()->TituloJanela());
                EXPECT_EQ(MainForm->modeloAtual, d->Modelo());
            }
        Servicos() = antes;
    }
}

}  // namespace
