// The projection window on the baltimore ln(PRICE) model: typed values, estimates and
// intervals, arbitrage, interval valuation, table and chart, checks of typed values, the
// network's estimate, copying, hidden loading for the reports and the "Projetar..." command.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <QApplication>
#include <QChart>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QValueAxis>
#include <QHelpEvent>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <cstring>

#include "AreaTransferenciaTeste.h"
#include "AmbienteQt.h"
#include "Capturas.h"
#include "MarcasEixos.h"
#include "ModeloLucas.h"
#include "shell/ApoioShell.h"
#include "ApoioProjecao.h"
#include "DigitacaoProjetar.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "projection/InstalarProjecao.h"
#include "projection/Projetar.h"
#include "services/ServicosVizinhos.h"

namespace {

std::string Texto(const QLineEdit* e) { return e->text().toStdString(); }
std::string Celula(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text().toStdString() : std::string();
}

using apoio::Digitar;
using apoio::DigitarReferencia;

struct JanelaBaltimore : ::testing::Test {
    JanelaBaltimore() {
        AplicacaoTeste();
        modelo = apoio::ModeloBaltimoreLn();
        fm = std::make_unique<TfmProjetar>();
        fm->CarregarModelo(modelo.get(), false);
    }
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmProjetar> fm;
};

}  // namespace

// R's figures (tests/engine/test_projecao.cpp): median 75.549, confidence 63.0186/90.5713,
// prediction 43.9870/129.7583; mode and mean shifted by −s² and s²/2.
TEST_F(JanelaBaltimore, EstimativasIntervalosArbitrioEAvaliacao) {
    EXPECT_TRUE(Celula(fm->sgVariaveis, 0, 2).empty());
    EXPECT_FALSE(modelo->modoProjecao);
    fm->cbResultado->setCurrentIndex(EstatisticaMediana);
    DigitarReferencia(*fm);
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    ASSERT_TRUE(modelo->modoProjecao);
    EXPECT_TRUE(modelo->modificado);
    EXPECT_EQ(fm->sgVariaveis->currentRow(), 8);  // Enter on the last row keeps it

    EXPECT_EQ(Texto(fm->edResultado), "75,55");
    EXPECT_EQ(Celula(fm->sgVariaveis, 9, 2), "75,55");
    EXPECT_EQ(Texto(fm->edYminResultado), "63,02");
    EXPECT_EQ(Texto(fm->edYmaxResultado), "90,57");
    EXPECT_EQ(Texto(fm->edYminPredicao), "43,99");
    EXPECT_EQ(Texto(fm->edYmaxPredicao), "129,76");
    EXPECT_NEAR(fm->yMinConfianca, 63.018641575523, 1e-8);
    EXPECT_NEAR(fm->yMaxConfianca, 90.5712553852719, 1e-8);
    EXPECT_NEAR(fm->yMinPredicao, 43.9870045773823, 1e-8);
    EXPECT_NEAR(fm->yMaxPredicao, 129.758266901958, 1e-8);
    EXPECT_EQ(fm->GetYMaxPredicao(), ArredondarDuasCasas(129.758266901958));
    // The typed values stay with the model.
    const auto referencia = apoio::LinhaReferencia();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(modelo->variaveis[i].valorProjetar, referencia[i]);

    // The arbitrage field stands on the shown 75,55.
    EXPECT_NEAR(fm->minimoArbitrado, 64.2175, 1e-9);
    EXPECT_NEAR(fm->maximoArbitrado, 86.8825, 1e-9);
    EXPECT_NEAR(fm->yMinIntervalarConfianca, 64.2175, 1e-9);
    EXPECT_NEAR(fm->yMaxIntervalarConfianca, 86.8825, 1e-9);
    EXPECT_NEAR(fm->yMinIntervalarPredicao, 64.2175, 1e-9);
    EXPECT_NEAR(fm->yMaxIntervalarPredicao, 86.8825, 1e-9);
    fm->tbPercentualArbitrio->setValue(1000);
    EXPECT_NEAR(fm->valorArbitrado, 83.105, 1e-9);
    EXPECT_EQ(Texto(fm->edPercentualArbitrio), "10");
    EXPECT_NEAR(fm->yMinIntervalarConfianca, 70.5745, 1e-4);
    EXPECT_NEAR(fm->yMaxIntervalarConfianca, 86.8825, 1e-9);
    EXPECT_NEAR(fm->yMinIntervalarPredicao, 64.2175, 1e-9);
    EXPECT_NEAR(fm->yMaxIntervalarPredicao, 86.8825, 1e-9);
    fm->cbEscolhaAvaliacaoIntervalar->setCurrentIndex(1);
    EXPECT_EQ(Texto(fm->edYminAvaliacaoIntervalar), "64,22");

    // The projected row of the table: amplitude 36,47 % (16,59 + 19,88), grade II.
    const int l = fm->linhaTabela;
    EXPECT_EQ(Celula(fm->sgTabela, l, 4), "36,47 %");
    EXPECT_EQ(Celula(fm->sgTabela, l, 5), "16,59 %");
    EXPECT_EQ(Celula(fm->sgTabela, l, 6), "19,88 %");
    EXPECT_EQ(fm->coresTabela[static_cast<size_t>(l)], FaixaAmplitude::Amarela);
    EXPECT_EQ(fm->sgTabela->item(l, 4)->background().color(), QColor(255, 255, 0));
    EXPECT_TRUE(fm->sgTabela->item(l, 1)->font().bold());
    EXPECT_EQ(fm->sgTabela->item(l, 1)->foreground().color(), QColor(Qt::blue));

    // The other statistics.
    struct Caso {
        int estatistica;
        const char *valor, *minimo, *maximo;
    };
    const Caso casos[] = {{EstatisticaModa, "64,57", "53,86", "77,41"}, {EstatisticaMedia, "81,72", "68,17", "97,97"}};
    for (const Caso& c : casos) {
        fm->cbResultado->setCurrentIndex(c.estatistica);
        EXPECT_EQ(Texto(fm->edResultado), c.valor);
        EXPECT_EQ(Texto(fm->edYminResultado), c.minimo);
        EXPECT_EQ(Texto(fm->edYmaxResultado), c.maximo);
        EXPECT_EQ(fm->resultadoEscolhido, c.estatistica);
        EXPECT_EQ(fm->NomeResultado(), NomeResultado(c.estatistica));
        EXPECT_EQ(fm->TextoResultado(), NomeResultado(c.estatistica) + ":\n");
    }
}

// Shown by "Projetar...", the window's combos and points box answer while it is open: the
// statistic moves the estimate (mode 64,57 → mean 81,72, the reference figures above), the
// chart variable moves the sweep, "Mostrar dados" shows the sample, the points box resizes it.
TEST_F(JanelaBaltimore, CombosRespondemComAJanelaAberta) {
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog&) {
        DigitarReferencia(*fm);
        EXPECT_EQ(Texto(fm->edResultado), "64,57");
        fm->cbResultado->setCurrentIndex(EstatisticaMedia);
        EXPECT_EQ(Texto(fm->edResultado), "81,72");

        const double xNroom = fm->sValores->at(0).x();
        fm->cbVariavelGrafico->setCurrentIndex(6);  // AGE, sample 0 … 148
        EXPECT_NE(fm->sValores->at(0).x(), xNroom);
        const int pontos = fm->sValores->count();
        fm->edPontos->setValue(fm->edPontos->value() + 10);
        EXPECT_GT(fm->sValores->count(), pontos);
        fm->cbDados->setCurrentIndex(1);
        EXPECT_TRUE(fm->sDadosObservados->Anexado());
        return 0;
    });
    fm->CarregarModelo(modelo.get(), true);
    EXPECT_EQ(roteiro.executados.size(), 1u);
}

// The sample's points show as soon as they are chosen, with nothing projected: the axes take
// the cloud, and the points follow the chart's variable.
TEST_F(JanelaBaltimore, PontosDaAmostraSemProjecao) {
    fm->resize(1100, 750);
    fm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
    ASSERT_FALSE(modelo->modoProjecao);
    const auto cobre = [&](const PontosNumerados* pontos) {
        const QXYSeries* s = pontos->Azuis();
        for (int i = 0; i < s->count(); ++i) {
            const QPointF p = s->at(i);
            if (p.x() < fm->eixoX->min() || p.x() > fm->eixoX->max() || p.y() < fm->eixoY->min() || p.y() > fm->eixoY->max())
                return false;
        }
        return true;
    };
    fm->cbDados->setCurrentIndex(1);
    EXPECT_TRUE(fm->sDadosObservados->Anexado());
    ASSERT_EQ(fm->sDadosObservados->Quantidade(), 211);
    EXPECT_EQ(fm->sDadosObservados->Azuis()->at(0).x(), modelo->dados[0].valores[0]);  // NROOM
    EXPECT_TRUE(cobre(fm->sDadosObservados));
    fm->cbVariavelGrafico->setCurrentIndex(6);  // AGE
    ASSERT_EQ(fm->sDadosObservados->Quantidade(), 211);
    const double idade = modelo->dados[0].valores[6];
    EXPECT_EQ(fm->sDadosObservados->Azuis()->at(0).x(), idade == 0 ? 0.000001 : idade);
    EXPECT_TRUE(cobre(fm->sDadosObservados));
    EXPECT_TRUE(fm->eixoX->titleText().startsWith("AGE"));
    fm->cbDados->setCurrentIndex(2);
    EXPECT_FALSE(fm->sDadosObservados->Anexado());
    ASSERT_EQ(fm->sDadosCalculados->Quantidade(), 211);
    EXPECT_TRUE(cobre(fm->sDadosCalculados));
    QCoreApplication::processEvents();
}

// On the first projection of a window just shown, the table's projected row is its top row.
TEST_F(JanelaBaltimore, LinhaProjetadaNoTopoDaTabela) {
    fm->resize(1100, 750);
    fm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
    fm->cbVariavelGrafico->setCurrentIndex(6);  // AGE 20: the projected row well down the sweep
    DigitarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    QCoreApplication::processEvents();
    ASSERT_GT(fm->linhaTabela, 0);
    ASSERT_GT(fm->sgTabela->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(fm->sgTabela->rowAt(0), fm->linhaTabela);
    // And again after a change that rebuilds the table.
    fm->edPontos->setValue(fm->edPontos->value() + 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(fm->sgTabela->rowAt(0), fm->linhaTabela);
}

TEST_F(JanelaBaltimore, ValorArbitradoEPercentualDigitados) {
    DigitarReferencia(*fm);
    fm->cbResultado->setCurrentIndex(EstatisticaMediana);
    ASSERT_EQ(Texto(fm->edMinimoArbitrado), "64,22");

    struct Caso {
        const char* texto;
        const char* mensagem;  // "" accepted
    };
    const Caso casos[] = {{"abc", "Valor inválido !"},
                          {"64,21", "Valor fora da faixa permitida !"},
                          {"86,89", "Valor fora da faixa permitida !"},
                          {"64,22", ""},
                          {"80", ""}};
    for (const Caso& c : casos) {
        respostas.Limpar();
        fm->edValorArbitrado->setText(c.texto);
        fm->edValorArbitradoExit();
        EXPECT_EQ(respostas.Ultimo(), c.mensagem) << c.texto;
    }
    // 80 against the shown 75,55: the track bar and the interval valuation follow.
    EXPECT_EQ(fm->tbPercentualArbitrio->value(), 589);
    EXPECT_EQ(fm->valorArbitrado, 80);
    const double deslocamento = fm->valorEstimado - 80;
    EXPECT_NEAR(fm->yMinIntervalarConfianca, fm->yMinConfianca - deslocamento, 1e-9);

    // A typed percentage is applied when the edit is left, within ±15.
    respostas.Limpar();
    fm->edPercentualArbitrio->setText("20");
    fm->AplicarPercentualArbitrio();
    EXPECT_EQ(fm->tbPercentualArbitrio->value(), 1500);
    EXPECT_EQ(Texto(fm->edPercentualArbitrio), "15,00");
    EXPECT_NEAR(fm->valorArbitrado, 75.55 * 1.15, 1e-9);
    fm->edPercentualArbitrio->setText("-");
    fm->AplicarPercentualArbitrio();
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Valor inválido !"});
    EXPECT_EQ(fm->tbPercentualArbitrio->value(), 1500);
}

// Every sweep point is the engine's own Projetar of its row, inside, above and below the
// sample; the projected row stands before the first point not below the typed value.
TEST_F(JanelaBaltimore, VarreduraIgualAoMotorPontoAPonto) {
    DigitarReferencia(*fm);
    fm->cbResultado->setCurrentIndex(EstatisticaMediana);
    struct Caso {
        const char* valor;  // of NROOM (sample 3 … 10)
        double x0;
    };
    const Caso casos[] = {{"7", 7}, {"12", 12}, {"1", 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        respostas.Planejar(RespostaMensagem::Sim);  // to extrapolate, asked outside the sample
        Digitar(*fm, 0, c.valor);
        respostas.planejadas.clear();
        const int n = fm->sValores->count();
        EXPECT_TRUE(n == 20 || n == 21);
        EXPECT_EQ(fm->sgTabela->rowCount(), n + 1);
        for (int i = 0; i < n; ++i) {
            const QPointF p = fm->sValores->at(i);
            Dado linha;
            linha.valores = apoio::LinhaReferencia();
            linha.valores[0] = p.x();
            TModuloCalculo motor(modelo.get(), false, false);
            ResultadoProjecao r;
            motor.Projetar(&linha, r, false);
            const double y = p.y();
            EXPECT_EQ(std::memcmp(&r[ProjMediana], &y, sizeof(double)), 0) << i;
            EXPECT_EQ(fm->sMinimo->at(i).y(), r[ProjMedianaInferior]);
            EXPECT_EQ(fm->sMaximo->at(i).y(), r[ProjMedianaSuperior]);
        }
        const int l = fm->linhaTabela;
        EXPECT_EQ(Celula(fm->sgTabela, l, 0), FormatarGeral(c.x0));
        if (l > 0) {
            EXPECT_LT(fm->sValores->at(l - 1).x(), c.x0);
        }
        EXPECT_GE(fm->sValores->at(l).x(), c.x0);
    }
    // Above the maximum the projected row comes just before the last point; below the
    // minimum it is the first row.
    EXPECT_EQ(fm->linhaTabela, 0);
    respostas.Planejar(RespostaMensagem::Sim);
    Digitar(*fm, 0, "12");
    EXPECT_EQ(fm->linhaTabela, fm->sValores->count() - 1);

    // "Pontos de Mínimo" along PATIO (sample 0 … 1): x = 0 stands as 0.000001.
    fm->cbVariavelGrafico->setCurrentIndex(2);
    fm->cbTipoGrafico->setCurrentIndex(GraficoPontosMinimo);
    const QPointF primeiro = fm->sValores->at(0);
    EXPECT_EQ(primeiro.x(), 0.000001);
    Dado linha;
    linha.valores = apoio::LinhaReferencia();
    linha.valores[0] = 12;
    linha.valores[2] = 0.000001;
    TModuloCalculo motor(modelo.get(), false, false);
    ResultadoProjecao r;
    motor.Projetar(&linha, r, false);
    EXPECT_EQ(primeiro.y(), r[ProjMediana] / 0.000001);
}

// The questions by kind of variable and case; No restores the former text and keeps the
// user on the cell.
TEST_F(JanelaBaltimore, PerguntasDosValoresDigitados) {
    modelo->variaveis[2].tipo = 6;   // PATIO, dichotomous
    modelo->variaveis[0].tipo = 10;  // NROOM, adjusted code
    modelo->variaveis[5].tipo = 5;   // GAR, allocated code
    modelo->variaveis[6].tipo = 3;   // AGE
    fm->CarregarModelo(modelo.get(), false);
    struct Caso {
        int linha;
        const char* antes;
        const char* digitado;
        const char* pergunta;  // "" none
    };
    const Caso casos[] = {
        {2, "", "1", ""},
        {2, "", "0,5", "A norma brasileira não permite interpolação de variáveis do tipo Dicotômica.\n\nDeseja interpolar mesmo assim ?"},
        {2, "", "2", "A norma brasileira não permite extrapolação de variáveis do tipo Dicotômica.\n\nDeseja extrapolar mesmo assim ?"},
        {2, "2,00", "2", ""},  // unchanged outside the range: asked when it was typed
        {0, "", "7", ""},
        {0, "", "11", "A norma brasileira não permite extrapolação de variáveis do tipo Código Ajustado.\n\nDeseja extrapolar mesmo assim ?"},
        {0, "", "7,5", "A norma brasileira não permite interpolação de variáveis do tipo Código Ajustado.\n\nDeseja interpolar mesmo assim ?"},
        {5, "", "4", "A norma brasileira não permite extrapolação de variáveis do tipo Código Alocado.\n\nDeseja extrapolar mesmo assim ?"},
        {5, "", "1,5", ""},
        {6, "", "149", "Deseja extrapolar ?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        for (const bool sim : {true, false}) {
            respostas.Limpar();
            fm->sgVariaveis->item(c.linha, 2)->setText(c.antes);
            Digitar(*fm, c.linha, c.digitado, false);
            fm->textoAntesEdicao = c.antes;
            if (sim) respostas.Planejar(RespostaMensagem::Sim);
            const bool aceito = fm->ConfirmarValor(c.linha);
            if (!*c.pergunta) {
                EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
                EXPECT_TRUE(aceito);
                respostas.planejadas.clear();
                break;
            }
            ASSERT_EQ(respostas.mostradas.size(), 1u);
            EXPECT_EQ(respostas.mostradas[0].texto, c.pergunta);
            EXPECT_EQ(respostas.mostradas[0].titulo, "Confirmação");
            EXPECT_EQ(aceito, sim);
            if (!sim) {
                EXPECT_EQ(Celula(fm->sgVariaveis, c.linha, 2), c.antes);
            }
        }
    }
}

TEST_F(JanelaBaltimore, GrupoDeDicotomicasComOMesmoCoeficiente) {
    for (int i : {2, 3}) {  // PATIO and FIREPL in one group
        modelo->variaveis[i].tipo = 7;
        modelo->variaveis[i].detalheTipo = "G";
    }
    fm->CarregarModelo(modelo.get(), false);
    Digitar(*fm, 2, "1", false);
    EXPECT_TRUE(fm->ConfirmarValor(2));
    Digitar(*fm, 3, "1", false);
    respostas.Planejar(RespostaMensagem::Sim);
    EXPECT_TRUE(fm->ConfirmarValor(3));
    EXPECT_EQ(respostas.Textos(),
              std::vector<std::string>{"Coeficiente já usado para o grupo de dicotômicas.\n\nDeseja continuar mesmo assim?"});
    EXPECT_EQ(Celula(fm->sgVariaveis, 3, 2), "1,00");  // Yes keeps both
}

// A stored 0 of a variable in ln(x) is outside the domain: one message, the cell emptied,
// nothing projected.
TEST(JanelaProjetar, ValorGuardadoForaDoDominio) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    auto m = apoio::ModeloBaltimore(apoio::VariaveisBaltimore());
    apoio::DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, TransfLn, 1, TransfLn});
    const auto referencia = apoio::LinhaReferencia();
    for (int i = 0; i < 9; ++i) m->variaveis[i].valorProjetar = referencia[i];
    m->variaveis[7].valorProjetar = 0;
    m->modoProjecao = true;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Valor fora da faixa de domínio da função !"});
    EXPECT_EQ(Celula(fm.sgVariaveis, 7, 2), "");
    EXPECT_FALSE(m->modoProjecao);
    EXPECT_EQ(Texto(fm.edResultado), "");
}

// Emptying a value clears the results and the flag: a later change of setting projects
// nothing. Rows loaded for another model start empty.
TEST_F(JanelaBaltimore, ValorApagadoEOutroModelo) {
    DigitarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    Digitar(*fm, 4, "", false);
    EXPECT_TRUE(fm->ConfirmarValor(4));
    EXPECT_FALSE(modelo->modoProjecao);
    EXPECT_EQ(Texto(fm->edResultado), "");
    EXPECT_EQ(fm->sValores->count(), 0);
    respostas.Limpar();
    fm->cbResultado->setCurrentIndex((fm->cbResultado->currentIndex() + 1) % 3);
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_EQ(Texto(fm->edResultado), "");

    DigitarReferencia(*fm);
    auto outro = apoio::ModeloBaltimoreLn();
    fm->CarregarModelo(outro.get(), false);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(Celula(fm->sgVariaveis, r, 2), "") << r;
    EXPECT_EQ(Texto(fm->edResultado), "");
    EXPECT_EQ(Celula(fm->sgVariaveis, 0, 0), "NROOM");
    EXPECT_EQ(Celula(fm->sgVariaveis, 9, 1), "ln(y)");
}

TEST(JanelaProjetar, ErroDoMotorInformadoEResultadosLimpos) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    auto m = apoio::ModeloDeColunas({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 1, 4, 1, 5}}, {"A", "B", "Y"});
    auto e = std::make_unique<ResultadoEquacao>(3);
    e->transformacoes = {1, 1, 1};
    e->coeficientes = {0.5, 0.25, 1};
    e->s = 1;
    m->equacoes.push_back(std::move(e));
    m->equacaoAtual = 1;
    m->calculado = true;
    m->variaveis[0].valorProjetar = 2;
    m->variaveis[1].valorProjetar = 3;
    m->modoProjecao = true;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Erro invertendo matriz"});
    EXPECT_FALSE(m->modoProjecao);
    EXPECT_EQ(Texto(fm.edResultado), "");
}

TEST_F(JanelaBaltimore, RedeNeuralNaoTreinadaETreinada) {
    DigitarReferencia(*fm);
    EXPECT_EQ(Texto(fm->edRedeNeural), "0,00");  // never trained: 0 with PRICE's decimals
    struct Caso {
        double vies;  // of the output: its value is 1 / (1 + e^−vies)
        const char* esperado;
    };
    const Caso casos[] = {{std::log(0.25), "3,50"}, {std::log(4.0), "165,00"}};  // 0.2 and 0.8: PRICE's range
    for (const Caso& c : casos) {
        modelo->InstalarPesosRede(9, 1, 1, std::vector<double>(10, 0.0), {0.0, c.vies});
        fm->Recalcular();
        EXPECT_EQ(Texto(fm->edRedeNeural), c.esperado);
    }
}

TEST_F(JanelaBaltimore, RedeNeuralTreinadaEstimaAsLinhasDaAmostra) {
    // Trained by hand with the model's defaults (the thread waits on the mutex meanwhile);
    // the values of a sample row typed in the window give the network's own output for
    // that row's column of the training set.
    {
        std::lock_guard trava(modelo->mutexRede);
        modelo->IniciarTreinamento();
        modelo->tempoRestanteTreino = std::int64_t{1} << 50;
        TModelo::EstadoTreinamento estado;
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(modelo->CicloTreinamento(estado));
        modelo->tempoRestanteTreino = 0;
    }
    const classMatrix treino = modelo->MontarDadosTreinamento();  // column c: the c-th considered row
    std::vector<int> linhas;
    for (int i = 0; i < modelo->NumDados(); ++i)
        if (modelo->dados[static_cast<size_t>(i)].considerado) linhas.push_back(i);
    for (const unsigned c : {0u, 57u, 130u}) {
        const Dado& d = modelo->dados[static_cast<size_t>(linhas[c])];
        for (int r = 0; r < 9; ++r) {
            const int i = modelo->IndiceVariavel(r);
            Digitar(*fm, r, modelo->FormatarValor(i, d.valores[static_cast<size_t>(i)]));
        }
        double saida;
        {
            std::lock_guard trava(modelo->mutexRede);
            modelo->rede.Propagate(treino.SubMatrix(0, c, 9, 1));
            saida = modelo->DesescalarSaidaRede(modelo->rede.GetOutput().Data()[0]);
        }
        EXPECT_EQ(Texto(fm->edRedeNeural), modelo->FormatarValorPorNome("PRICE", saida)) << "row " << linhas[c];
    }
}

TEST_F(JanelaBaltimore, CopiaDaTabela) {
    DigitarReferencia(*fm);
    fm->sgTabela->setCurrentCell(fm->linhaTabela, 0);
    const std::string linha = TextoCopiadoPor([&] { fm->CopiarLinhaAtual(); });
    EXPECT_EQ(std::count(linha.begin(), linha.end(), '\t'), 6);
    EXPECT_EQ(linha.find('\n'), std::string::npos);
    EXPECT_EQ(linha.substr(0, linha.find('\t')), "7,00");

    EXPECT_EQ(TextoCopiadoPor([&] { fm->CopiarLinhaAtualComCabecalhos(); }), "NROOM\tValor\tMínimo\tMáximo\tAmplitude\t% Mínimo\t% Máximo\n" + linha);

    const std::string tudo = TextoCopiadoPor([&] { fm->CopiarTodaTabela(); });
    EXPECT_EQ(std::count(tudo.begin(), tudo.end(), '\n'), fm->sgTabela->rowCount() + 1);
    EXPECT_EQ(tudo.back(), '\n');
}

// Numbering by row number (a click on the chart reaches CliqueAmostra with it, see
// test_grafico_projetar.cpp) and from the chart's menu.
TEST_F(JanelaBaltimore, NumeracaoDosPontosDaAmostra) {
    DigitarReferencia(*fm);
    fm->cbDados->setCurrentIndex(2);
    EXPECT_TRUE(fm->sDadosCalculados->Anexado());
    EXPECT_FALSE(fm->sDadosObservados->Anexado());
    ASSERT_EQ(fm->sDadosCalculados->Quantidade(), 211);
    const QXYSeries* azuis = fm->sDadosCalculados->Azuis();
    EXPECT_EQ(fm->sDadosCalculados->Numero(azuis, 2), 3);
    fm->CliqueAmostra(3);
    EXPECT_TRUE(fm->pontosNumerados[2]);
    EXPECT_EQ(fm->sDadosCalculados->Rotulo(azuis, 2), "3");
    fm->CliqueAmostra(3);
    EXPECT_FALSE(fm->pontosNumerados[2]);
    EXPECT_EQ(fm->sDadosCalculados->QuantidadeRotulos(), 0);
    fm->NumerarTodos(true);
    EXPECT_EQ(fm->sDadosCalculados->QuantidadeRotulos(), 211);
    // The flags cover every row, and a click never reaches past them.
    fm->pontosNumerados.resize(1);
    fm->CliqueAmostra(3);
    fm->CliqueAmostra(0);
    EXPECT_EQ(fm->pontosNumerados.size(), 1u);
}

// The reports load the window hidden and read it.
TEST(JanelaProjetar, CargaOcultaParaOsRelatorios) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    auto m = apoio::ModeloBaltimoreLn();
    const auto referencia = apoio::LinhaReferencia();
    for (int i = 0; i < 9; ++i) m->variaveis[i].valorProjetar = referencia[i];
    m->modoProjecao = true;
    m->estimativaProjecao = EstatisticaMediana;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    EXPECT_TRUE(roteiro.executados.empty());
    EXPECT_FALSE(fm.isVisible());
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_TRUE(m->modoProjecao);
    EXPECT_EQ(fm.GetValorEstimado(), ArredondarDuasCasas(fm.valorEstimado));
    EXPECT_NEAR(fm.GetValorEstimado(), 75.55, 1e-12);
    EXPECT_NEAR(fm.GetYMinConfianca(), 63.02, 1e-12);
    EXPECT_NEAR(fm.GetYMaxConfianca(), 90.57, 1e-12);
    EXPECT_NEAR(fm.GetMinimoArbitrado(), 64.22, 1e-12);
    EXPECT_NEAR(fm.GetYMaxIntervalarConfianca(), 86.88, 1e-12);

    for (int v = 0; v < 8; ++v) {
        QChart* grafico = fm.GraficoDaVariavel(v);
        ASSERT_NE(grafico, nullptr);
        EXPECT_EQ(fm.eixoX->titleText(), fm.cbVariavelGrafico->itemText(v) + " - Valor Estimado e Intervalo de Confiança");
    }
    const QImage imagem = RenderizarGrafico(fm.GraficoDaVariavel(0), 700, 250);
    ASSERT_EQ(imagem.size(), QSize(700, 250));
    int azuis = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++azuis;
        }
    EXPECT_GT(azuis, 100);  // the estimate's line is drawn
    EXPECT_FALSE(fm.isVisible());
}

TEST(JanelaProjetar, ComandoProjetarAbreAJanela) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    std::string titulo;
    roteiro.Planejar([&](QDialog& d) {
        titulo = d.windowTitle().toStdString();
        return 0;
    });
    const auto anterior = Servicos().projetar;
    InstalarJanelasProjecao();
    ASSERT_TRUE(Servicos().projetar);
    auto m = apoio::ModeloBaltimoreLn();
    Servicos().projetar(m.get());
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmProjetar"});
    EXPECT_EQ(titulo, "Projetar");
    delete fmProjetar;
    Servicos().projetar = anterior;
}

// A value whose estimate the arithmetic cannot give (the exponential of ln(PRICE) for a
// LOTSZ far outside the sample) is named, before any extrapolation question, and the former
// value keeps its results.
TEST_F(JanelaBaltimore, ErroMatematicoNomeiaOValor) {
    DigitarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    const std::string estimativa = Texto(fm->edResultado);
    const int pontos = fm->sValores->count();
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Sim);  // should the extrapolation be asked
    Digitar(*fm, 7, "1000000");                 // LOTSZ
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Valor de LOTSZ fora da faixa numérica do cálculo !"});
    EXPECT_TRUE(modelo->modoProjecao);
    EXPECT_EQ(Celula(fm->sgVariaveis, 7, 2), "60,00");
    EXPECT_EQ(Texto(fm->edResultado), estimativa);
    EXPECT_EQ(fm->sValores->count(), pontos);
}

// The grid as the keyboard drives it: Enter in the editor accepts the value and moves on, a
// text that is no number keeps the editor on its cell.
TEST_F(JanelaBaltimore, TecladoNaGrade) {
    fm->show();
    auto teclar = [&](const QString& texto, int tecla) {
        fm->sgVariaveis->edit(fm->sgVariaveis->currentIndex());
        QApplication::processEvents();
        auto* editor = fm->sgVariaveis->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(texto);
        QKeyEvent aperto(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(editor, &aperto);
        QApplication::processEvents();
    };
    fm->sgVariaveis->setCurrentCell(0, 2);
    teclar("7", Qt::Key_Return);
    EXPECT_EQ(Celula(fm->sgVariaveis, 0, 2), "7,00");
    EXPECT_EQ(fm->sgVariaveis->currentRow(), 1);
    teclar("x", Qt::Key_Tab);
    EXPECT_EQ(fm->sgVariaveis->currentRow(), 1);
    const auto* editor = fm->sgVariaveis->findChild<QLineEdit*>();
    EXPECT_TRUE(editor && editor->isVisible());
    fm->hide();
}

// The chart's menu reaches the reports only once a projection stands.
TEST_F(JanelaBaltimore, VisualizarRelatoriosPeloMenuDoGrafico) {
    std::vector<TipoRelatorio> pedidos;
    const auto anterior = Servicos().gerarRelatorio;
    Servicos().gerarRelatorio = [&](TipoRelatorio t) { pedidos.push_back(t); };
    auto acionar = [&](const char* nome) { fm->findChild<QAction*>(nome)->trigger(); };
    acionar("miVisualizarAvaliacao");
    EXPECT_TRUE(pedidos.empty());
    DigitarReferencia(*fm);
    acionar("miVisualizarAvaliacao");
    acionar("miVisualizarProjetar");
    EXPECT_EQ(pedidos, (std::vector<TipoRelatorio>{TipoRelatorio::Avaliacao, TipoRelatorio::Projetar}));
    Servicos().gerarRelatorio = anterior;
}

// The position of a spatial model is checked and read with the model's own separators.
TEST_F(JanelaBaltimore, PosicaoComOsSeparadoresDoModelo) {
    modelo->formatadores.SetSeparadoresPersonalizados(true);
    modelo->formatadores.SetSeparadorDecimal(".");
    modelo->formatadores.SetSeparadorMilhar(",");
    fm->CarregarModelo(modelo.get(), false);
    struct Caso {
        const char *digitado, *fica;
        double valor;
    };
    const Caso casos[] = {{"-23.55", "-23.55", -23.55}, {"", "0", 0}, {"abc", "0", 0}, {"1,046.5", "1,046.5", 1046.5}};
    for (const Caso& c : casos) {
        fm->edPosX->setText(c.digitado);
        emit fm->edPosX->editingFinished();
        EXPECT_EQ(Texto(fm->edPosX), c.fica) << c.digitado;
    }
    DigitarReferencia(*fm);
    fm->edPosY->setText("-46.63");
    EXPECT_EQ(fm->DadoProjetado().posicao.GetLatitude(), 1046.5);
    EXPECT_EQ(fm->DadoProjetado().posicao.GetLongitude(), -46.63);
}

// "Projetar..." of the main window opens the window on the active model, which keeps the
// values typed there.
TEST(JanelaProjetar, AcaoDaJanelaPrincipal) {
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    JanelasDoPrograma janelas;
    const auto anterior = Servicos().projetar;
    InstalarJanelasProjecao();
    TModelo* m = apoio::ModeloBaltimoreLn().release();
    MainForm->CriarSumario(m);
    ASSERT_TRUE(MainForm->Acao("projetarAction")->isEnabled());
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& fm = dynamic_cast<TfmProjetar&>(d);
        EXPECT_EQ(fm.modelo, m);
        DigitarReferencia(fm);
        if (getenv("KV_CAPTURA")) {
            MainForm->resize(1280, 800);
            MainForm->show();
            fm.show();
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            fm.grab().save("/tmp/projetar_programa.png");
            fm.hide();
        }
        return 0;
    });
    MainForm->Acao("projetarAction")->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmProjetar"});
    EXPECT_TRUE(m->modoProjecao);
    EXPECT_EQ(m->variaveis[6].valorProjetar, 20);
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    delete fmProjetar;
    Servicos().projetar = anterior;
}

// On the shown window: the table of the scan shows its numbers whole (each numeric column at
// least its widest value drawn with its cell's font, the projected row's bold one, plus the
// cell's margins); the address
// of a stored simulation, longer than its column, elides and shows whole as the cell's
// tooltip.
TEST(JanelaProjetar, NumerosInteirosEEnderecoNaDica) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    auto m = apoio::ModeloBaltimoreLn();
    Dado simulacao(static_cast<int>(m->variaveis.size()), 1.0);
    simulacao.identificador = "S000001";
    const std::string endereco = "Rua do Professor Doutor Antônio Carlos de Albuquerque Sobrinho, 1234, apto 56";
    simulacao.endereco = endereco;
    m->simulacoes.push_back(simulacao);
    m->proximaSimulacao = 2;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    fm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    DigitarReferencia(fm);
    QApplication::processEvents();

    QTableWidget* t = fm.sgTabela;
    ASSERT_GT(t->rowCount(), 2);
    const int margens = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    for (int c = 0; c < t->columnCount(); ++c) {
        int maior = 0;
        for (int r = 0; r < t->rowCount(); ++r)
            if (const QTableWidgetItem* i = t->item(r, c)) {
                ASSERT_TRUE(i->text().isEmpty() || TextoNumerico(i->text())) << i->text().toStdString();
                maior = std::max(maior, QFontMetrics(i->font()).horizontalAdvance(i->text()));
            }
        EXPECT_GE(t->columnWidth(c), maior + margens) << "coluna " << c;
    }
    // Short numbers keep the table as the window lays it out (the last column stretches).
    const int projetadas[] = {77, 97, 97, 97, 80, 80};
    for (int c = 0; c < 6; ++c) EXPECT_GE(t->columnWidth(c), projetadas[c]) << "coluna " << c;

    QTableWidget* s = fm.sgSimulacoes;
    ASSERT_EQ(Celula(s, 0, 1), endereco);
    const QRect celula = s->visualItemRect(s->item(0, 1));
    ASSERT_LT(celula.width(), QFontMetrics(s->font()).horizontalAdvance(QString::fromStdString(endereco)));
    QHelpEvent dica(QEvent::ToolTip, celula.center(), s->viewport()->mapToGlobal(celula.center()));
    QApplication::sendEvent(s->viewport(), &dica);
    EXPECT_EQ(QToolTip::text().toStdString(), endereco);
    QToolTip::hideText();
}

// The first estimate on the Lucas County sales, values typed the Brazilian way: the chart
// opens on s1994 (0–1) and the estimate moves it to prices in the tens of thousands; then
// the chart's variable goes from the dummy to lotsize and TLA and back. Every axis lays out a
// few ticks throughout (the first estimate once froze the window for many minutes).
TEST(JanelaProjetar, PrimeiraEstimativaEmEscalaReal) {
    AplicacaoTeste();
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    auto m = lucas::Calculado();
    TfmProjetar fm;
    roteiro.Planejar([&](QDialog&) {
        QChart* g = fm.cGrafico->chart();
        QApplication::processEvents();
        EXPECT_LT(MarcasDispostas(g), 50);
        const char* valores[] = {"1", "12345,5", "1500", "0,3", "0", "0", "0", "0"};
        for (int r = 0; r < 8; ++r) Digitar(fm, r, valores[r]);
        QApplication::processEvents();
        EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
        EXPECT_EQ(m->variaveis[1].valorProjetar, 12345.5);
        // The typed value shows whole, bold as the column draws it.
        QFont negrito = fm.sgVariaveis->font();
        negrito.setBold(true);
        const QString lote = fm.sgVariaveis->item(1, 2)->text();
        EXPECT_EQ(lote.toStdString(), "12.345,50");
        EXPECT_LT(QFontMetrics(negrito).horizontalAdvance(lote), fm.sgVariaveis->columnWidth(2) - 4);
        // So does the estimate in the dependent's row.
        const QString preco = fm.sgVariaveis->item(fm.sgVariaveis->rowCount() - 1, 2)->text();
        EXPECT_EQ(preco, fm.edResultado->text());
        EXPECT_LT(QFontMetrics(negrito).horizontalAdvance(preco), fm.sgVariaveis->columnWidth(2) - 4);
        EXPECT_GT(LerNumeroAtual(Texto(fm.edResultado)), 10000);
        EXPECT_EQ(fm.cbVariavelGrafico->currentIndex(), 0);
        EXPECT_LT(MarcasDispostas(g), 50);
        EXPECT_GE(RotulosMarcasNaCena(g), 4);
        Capturar(fm, "projetar-estimativa.png");
        for (int v : {1, 0, 2, 1, 0}) {
            fm.cbVariavelGrafico->setCurrentIndex(v);
            QApplication::processEvents();
            EXPECT_LT(MarcasDispostas(g), 50) << v;
            EXPECT_GE(RotulosMarcasNaCena(g), 4) << v;
        }
        return 0;
    });
    fm.CarregarModelo(m.get(), true);
    EXPECT_EQ(roteiro.executados.size(), 1u);
}

// ---------------------------------------------------------------------------------------
// The grid as a person drives it on the shown window: real clicks on the cells, keys typed
// into whatever holds the focus.

namespace {

QWidget* Foco(QWidget& janela) {
    QWidget* f = QApplication::focusWidget();
    return f ? f : &janela;
}

// The cell brought into view first, as the person scrolls to it.
void ClicarCelula(QTableWidget* g, int linha, int coluna) {
    g->scrollTo(g->model()->index(linha, coluna));
    QTest::qWait(10);
    const QRect r = g->visualRect(g->model()->index(linha, coluna));
    ASSERT_TRUE(g->viewport()->rect().contains(r.center()));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::qWait(10);
}

// Keys typed one by one, then Enter (an editor commits its text from the event loop).
void Teclar(QWidget& janela, const std::string& texto, bool enter = true) {
    for (const QChar c : QString::fromStdString(texto)) QTest::keyClicks(Foco(janela), QString(c));
    if (!enter) return;
    QTest::keyClick(Foco(janela), Qt::Key_Return);
    QTest::qWait(10);
}

// The reference row typed from the first value cell down, Enter after each value.
void TeclarReferencia(TfmProjetar& fm, const std::vector<std::string>& valores = {"7", "2", "1", "1", "1", "2", "20", "60", "15"}) {
    ClicarCelula(fm.sgVariaveis, 0, 2);
    for (const std::string& v : valores) Teclar(fm, v);
}

struct JanelaBaltimoreNaTela : JanelaBaltimore {
    JanelaBaltimoreNaTela() {
        fm->resize(1100, 750);
        fm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
        EXPECT_TRUE(EsperarAtiva(*fm));
    }
};

std::vector<QModelIndex> Selecionadas(const QTableWidget* g) {
    const QModelIndexList l = g->selectionModel()->selectedIndexes();
    return {l.begin(), l.end()};
}

}  // namespace

// The panel under the grid tells the message of the row the user stands on, shown exactly
// when that row has one: NBATH 11 (sample maximum 5) is 120 % above it. A click on a cell
// that cannot be entered (AGE's minimum) selects nothing: the value cell stays the one
// highlighted, and the next digit typed lands there.
TEST_F(JanelaBaltimoreNaTela, PainelDaLinhaSelecionadaECelulaRecusada) {
    respostas.Planejar(RespostaMensagem::Sim);  // to extrapolate NBATH
    TeclarReferencia(*fm, {"7", "11", "1", "1", "1", "2", "20", "60", "15"});
    ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
    const std::string limite = "O valor extrapolado não pode  ultrapassar em 100% o valor máximo da amostra";
    ASSERT_EQ(Celula(fm->sgVariaveis, 1, 6), limite);
    EXPECT_FALSE(fm->lbErroExtrapolacao->isVisible());  // on SQFT

    ClicarCelula(fm->sgVariaveis, 1, 2);
    EXPECT_EQ(fm->sgVariaveis->currentRow(), 1);
    EXPECT_TRUE(fm->lbErroExtrapolacao->isVisible());
    EXPECT_EQ(fm->lbErroExtrapolacao->text().toStdString(), limite);
    Capturar(*fm, "projetar-painel-extrapolacao.png");

    ClicarCelula(fm->sgVariaveis, 2, 2);  // PATIO: no message
    EXPECT_FALSE(fm->lbErroExtrapolacao->isVisible());
    ClicarCelula(fm->sgVariaveis, 1, 2);
    EXPECT_TRUE(fm->lbErroExtrapolacao->isVisible());

    // PATIO's editor open with a 0, then a click on AGE's minimum.
    ClicarCelula(fm->sgVariaveis, 2, 2);
    Teclar(*fm, "0", false);
    const std::string minimoIdade = Celula(fm->sgVariaveis, 6, 3);
    for (const int coluna : {3, 0, 5}) {
        ClicarCelula(fm->sgVariaveis, 6, coluna);
        EXPECT_FALSE(fm->sgVariaveis->selectionModel()->isSelected(fm->sgVariaveis->model()->index(6, coluna))) << coluna;
        EXPECT_EQ(fm->sgVariaveis->currentIndex(), fm->sgVariaveis->model()->index(2, 2)) << coluna;
        const auto selecionadas = Selecionadas(fm->sgVariaveis);
        ASSERT_EQ(selecionadas.size(), 1u) << coluna;
        EXPECT_EQ(selecionadas[0], fm->sgVariaveis->model()->index(2, 2)) << coluna;
    }
    ClicarCelula(fm->sgVariaveis, 9, 2);  // the dependent's estimate
    EXPECT_EQ(fm->sgVariaveis->currentIndex(), fm->sgVariaveis->model()->index(2, 2));
    Teclar(*fm, "1");
    EXPECT_EQ(Celula(fm->sgVariaveis, 2, 2), "1,00");
    EXPECT_EQ(Celula(fm->sgVariaveis, 6, 3), minimoIdade);
    EXPECT_EQ(fm->sgVariaveis->currentRow(), 3);
    EXPECT_EQ(respostas.mostradas.size(), 1u) << respostas.Ultimo();
}

// A typed value whose magnitude the computation cannot hold is named, and the former value
// with its results stands: 1 followed by 308 zeros (the interval squares it), and a number
// too large to be read at all.
TEST_F(JanelaBaltimoreNaTela, ValorForaDaFaixaNumerica) {
    TeclarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    const std::string estimativa = Texto(fm->edResultado), dependente = Celula(fm->sgVariaveis, 9, 2);
    ASSERT_FALSE(estimativa.empty());
    for (const int zeros : {308, 310}) {
        SCOPED_TRACE(zeros);
        respostas.Limpar();
        ClicarCelula(fm->sgVariaveis, 7, 2);  // LOTSZ
        QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
        Teclar(*fm, "1" + std::string(static_cast<size_t>(zeros), '0'));
        EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Valor de LOTSZ fora da faixa numérica do cálculo !"});
        EXPECT_EQ(Celula(fm->sgVariaveis, 7, 2), "60,00");
        EXPECT_EQ(Celula(fm->sgVariaveis, 9, 2), dependente);
        EXPECT_EQ(Texto(fm->edResultado), estimativa);
        EXPECT_TRUE(modelo->modoProjecao);
        EXPECT_EQ(modelo->variaveis[7].valorProjetar, 60);
        EXPECT_EQ(fm->sgVariaveis->currentRow(), 7);
    }
    // A large value that the computation holds is still projected.
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Sim);  // to extrapolate
    ClicarCelula(fm->sgVariaveis, 7, 2);
    Teclar(*fm, "61");
    EXPECT_EQ(Celula(fm->sgVariaveis, 7, 2), "61,00");
    EXPECT_NE(Texto(fm->edResultado), estimativa);
}

// After a projection, "Salvar" starts a new simulation: the emptied table keeps no colour.
TEST_F(JanelaBaltimoreNaTela, SalvarLimpaAsCoresDaTabela) {
    TeclarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    const auto pintadas = [&] {
        int n = 0;
        for (int r = 0; r < fm->sgTabela->rowCount(); ++r)
            if (const QTableWidgetItem* i = fm->sgTabela->item(r, 4); i && i->background().style() != Qt::NoBrush) ++n;
        return n;
    };
    ASSERT_GT(pintadas(), 0);
    QTest::mouseClick(fm->btSalvarSimulacao, Qt::LeftButton);
    QTest::qWait(10);
    ASSERT_EQ(modelo->NumSimulacoes(), 1);
    EXPECT_EQ(Celula(fm->sgTabela, fm->linhaTabela, 4), "");
    EXPECT_EQ(pintadas(), 0);
    EXPECT_TRUE(fm->coresTabela.empty());
}

// The address, remark and position typed for one model stay with it (the hidden load of the
// reports reads them) and never reach another model's window.
TEST_F(JanelaBaltimoreNaTela, EnderecoDeOutroModelo) {
    TeclarReferencia(*fm);
    QTest::mouseClick(fm->edEndereco, Qt::LeftButton);
    Teclar(*fm, "Rua Alfa 12", false);
    QTest::mouseClick(fm->edObservacao, Qt::LeftButton);
    Teclar(*fm, "fundos", false);
    ASSERT_EQ(Texto(fm->edEndereco), "Rua Alfa 12");
    fm->CarregarModelo(modelo.get(), false);
    EXPECT_EQ(Texto(fm->edEndereco), "Rua Alfa 12");
    EXPECT_EQ(Texto(fm->edObservacao), "fundos");

    auto outro = apoio::ModeloBaltimoreLn();
    fm->CarregarModelo(outro.get(), false);
    EXPECT_EQ(Texto(fm->edEndereco), "");
    EXPECT_EQ(Texto(fm->edObservacao), "");
    EXPECT_EQ(Texto(fm->edPosX), "0");
    EXPECT_EQ(Texto(fm->edIdentificador), "S000001");
}

// Opening "Projetar" on a saved model with its values and closing it changes nothing; nor
// does Enter on a value typed again as it was. A value changed marks the model modified.
TEST(JanelaProjetar, AbrirEFecharNaoModificaOModelo) {
    AplicacaoTeste();
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    auto m = apoio::ModeloBaltimoreLn();
    const auto referencia = apoio::LinhaReferencia();
    for (int i = 0; i < 9; ++i) m->variaveis[i].valorProjetar = referencia[i];
    m->modoProjecao = true;
    m->modificado = false;
    TfmProjetar fm;
    // Run through exec(), the steps from the window's event loop, closed by "Fechar".
    const auto abrir = [&](const std::function<void()>& passos) {
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                EXPECT_TRUE(EsperarAtiva(d));
                passos();
                QTest::mouseClick(fm.btFechar, Qt::LeftButton);
            });
            return d.exec();
        });
        fm.CarregarModelo(m.get(), true);
        EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmProjetar"});
    };
    abrir([] {});
    EXPECT_TRUE(m->modoProjecao);
    EXPECT_FALSE(m->modificado);
    abrir([&] {
        ClicarCelula(fm.sgVariaveis, 6, 2);
        Teclar(fm, "20");
    });
    EXPECT_EQ(Celula(fm.sgVariaveis, 6, 2), "20,00");
    EXPECT_FALSE(m->modificado);
    abrir([&] {
        ClicarCelula(fm.sgVariaveis, 6, 2);
        Teclar(fm, "21");
    });
    EXPECT_EQ(m->variaveis[6].valorProjetar, 21);
    EXPECT_TRUE(m->modificado);
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
}
