// The spatial regression window and the main window's spatial commands, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>
#include <fstream>

#include "AreaTransferenciaTeste.h"
#include "AmbienteQt.h"
#include "PipeTeste.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/Main.h"
#include "services/ServicosVizinhos.h"
#include "spatial/ApoioEspacial.h"
#include "spatial/InstalarEspacial.h"
#include "spatial/JanelaRegressaoEspacial.h"

namespace {

QStringList Titulos(QTableView* g) {
    QStringList t;
    for (int c = 0; c < g->model()->columnCount(); ++c) t << g->model()->headerData(c, Qt::Horizontal).toString();
    return t;
}

QString Celula(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }

class JanelaEspacial : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        m = apoio::Baltimore({"NROOM", "AGE", "SQFT"});
        janela = std::make_unique<TfmRegressaoEspacial>();
        janela->SetModelo(m.get());
        janela->CalcularDistancias();
    }
    std::unique_ptr<TModelo> m;
    std::unique_ptr<TfmRegressaoEspacial> janela;
    RespostasRoteirizadas respostas;
};

TEST_F(JanelaEspacial, DistanciasERecusaDoRaio) {
    QTableView* d = janela->sgDistancias;
    EXPECT_FALSE(d->isHidden());
    ASSERT_EQ(d->model()->rowCount(), 211);
    ASSERT_EQ(d->model()->columnCount(), 212);
    EXPECT_EQ(Titulos(d)[0], "Dado");
    EXPECT_EQ(Titulos(d)[211], "211");
    EXPECT_EQ(Celula(d, 4, 0), "5");
    // Plane coordinates: five decimals, so short distances never show as 0.
    EXPECT_TRUE(QRegularExpression("^\\d[\\d.]*,\\d{5}$").match(Celula(d, 0, 2)).hasMatch()) << Celula(d, 0, 2).toStdString();
    EXPECT_GT(janela->GetDistanciaMinima(), 0.0);

    EXPECT_FALSE(janela->CalcularRegressaoEspacial(janela->GetDistanciaMinima(), true));
    EXPECT_EQ(respostas.Ultimo(), "A distância máxima deve ser maior que o limite mínimo!");

    // Another model without distances: refused, whatever limit the window showed before.
    auto outro = apoio::Baltimore({"NROOM"});
    janela->SetModelo(outro.get());
    EXPECT_FALSE(janela->CalcularRegressaoEspacial(1e9, true));
    EXPECT_EQ(respostas.Ultimo(), "Você primeiro deve calcular a matriz de distâncias!");
}

TEST_F(JanelaEspacial, AjustesDefasagemEErroNasGrades) {
    const double raio = janela->GetDistanciaMinima() * 1.5;
    janela->SetTipoModelo(0);
    ASSERT_TRUE(janela->CalcularRegressaoEspacial(raio, true));
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_FALSE(janela->sgPesos->isHidden());
    EXPECT_EQ(janela->lbIndiceMoranI->text().toStdString(), FormatarCoeficiente(m->iMoran));
    EXPECT_TRUE(janela->lbAutocorrelation->text().endsWith(" %"));

    QTableView* valores = janela->sgModeloDefasagem;
    EXPECT_EQ(Titulos(valores), (QStringList{"Dado", "NROOM", "AGE", "SQFT", "W * (PRICE)", "Observado", "Clássico",
                                             "Espacial"}));
    ASSERT_EQ(valores->model()->rowCount(), 211);
    EXPECT_EQ(Celula(valores, 0, 5).toStdString(), m->FormatarValor(3, m->dados[0].valores[3]));
    EXPECT_EQ(Celula(valores, 0, 4).toStdString(), m->FormatarValor(3, m->dados[0].dependenteDefasado));
    QTableView* coef = janela->sgCoeficientesDefasagem;
    ASSERT_EQ(coef->model()->rowCount(), 5);
    EXPECT_EQ(Celula(coef, 3, 0), "constante");
    EXPECT_EQ(Celula(coef, 4, 0), "W * (PRICE)");
    EXPECT_EQ(Celula(coef, 4, 1).toStdString(), FormatarCoeficiente(m->modelosEspaciais[0].rho));

    janela->SetTipoModelo(1);
    ASSERT_TRUE(janela->CalcularRegressaoEspacial(raio, true));
    QTableView* coefErro = janela->sgCoeficientesErro;
    EXPECT_EQ(Celula(coefErro, 4, 0), "lambda");
    EXPECT_EQ(Titulos(janela->sgModeloErro)[4], "W * (PRICE)");
    // The lag column of the error grid keeps what the lag fit left.
    EXPECT_EQ(Celula(janela->sgModeloErro, 0, 4), Celula(valores, 0, 4));

    // "&Copiar": the selected rectangle, cells by tabs, rows by line feeds.
    coefErro->selectionModel()->select(
        QItemSelection(coefErro->model()->index(0, 0), coefErro->model()->index(1, 1)), QItemSelectionModel::Select);
    const std::string esperado = "NROOM\t" + Celula(coefErro, 0, 1).toStdString() + "\nAGE\t" +
                                 Celula(coefErro, 1, 1).toStdString();
    EXPECT_EQ(janela->TextoSelecao(coefErro), esperado);
    emit coefErro->customContextMenuRequested(QPoint(5, 5));
    janela->pmTabela->hide();
    EXPECT_EQ(TextoCopiadoPor([&] { janela->findChild<QAction*>("Copiar1")->trigger(); }), esperado);

    // The variables and the lag column are tinted light blue.
    janela->resize(854, 444);
    janela->pcMatrizes->setCurrentWidget(janela->tsModeloErro);
    janela->show();
    const QImage imagem = janela->sgModeloErro->viewport()->grab().toImage();
    const QModelIndex azul = janela->sgModeloErro->model()->index(0, 2), branco = janela->sgModeloErro->model()->index(0, 5);
    EXPECT_EQ(QColor(imagem.pixel(janela->sgModeloErro->visualRect(azul).topLeft() + QPoint(3, 3))), QColor(226, 232, 252));
    EXPECT_NE(QColor(imagem.pixel(janela->sgModeloErro->visualRect(branco).topLeft() + QPoint(3, 3))),
              QColor(226, 232, 252));
    janela->hide();
}

TEST_F(JanelaEspacial, ErroDoAjusteAvisaENaoPreenche) {
    for (Dado& d : m->dados) d.valores[1] = 10;  // AGE constant
    EXPECT_FALSE(janela->CalcularRegressaoEspacial(janela->GetDistanciaMinima() * 1.5, true));
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_NE(respostas.Ultimo().find("AGE"), std::string::npos);
    EXPECT_FALSE(m->modelosEspaciais[0].calculado);
    EXPECT_EQ(janela->sgModeloDefasagem->model()->rowCount(), 0);
}

TEST_F(JanelaEspacial, MostrarAbreNaAbaDoModelo) {
    RoteiroModal roteiro;
    int aba = -1;
    roteiro.Planejar([&](QDialog&) { return aba = janela->pcMatrizes->currentIndex(), 1; });
    roteiro.Planejar([&](QDialog&) { return aba = janela->pcMatrizes->currentIndex(), 1; });
    m->tipoModeloEspacial = 1;
    janela->Mostrar(m.get(), true);
    EXPECT_EQ(aba, 3);
    janela->Mostrar(m.get(), false);
    EXPECT_EQ(aba, 0);
    EXPECT_EQ(roteiro.executados, (std::vector<std::string>{"fmRegressaoEspacial", "fmRegressaoEspacial"}));
}

// --- the main window's commands ------------------------------------------------------------------

class ComandosEspaciais : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        InstalarJanelasEspaciais();
        CriarJanelasAplicacao();
        MainForm->primeiroResize = false;
    }
    void TearDown() override {
        DestruirJanelasAplicacao();
        Servicos() = ServicosVizinhos();
    }
    RespostasRoteirizadas respostas;
};

TEST_F(ComandosEspaciais, RegressaoEHomogeneizacao) {
    auto m = apoio::Baltimore({"NROOM", "AGE", "SQFT"});
    TModelo* modelo = m.release();
    MainForm->CriarSumario(modelo);
    ASSERT_EQ(MainForm->modeloAtual, modelo);

    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog&) { return 0; });
    QAction* regressao = MainForm->Acao("regressaoEspacialAction");
    regressao->setEnabled(true);
    regressao->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmRegressaoEspacial"});
    EXPECT_EQ(JanelaRegressaoEspacial()->modelo, modelo);

    // Homogenising: two variables added, the results discarded.
    QAction* homog = MainForm->Acao("homogeinizacaoAction");
    homog->setEnabled(true);
    homog->trigger();
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    ASSERT_EQ(modelo->NumVariaveis(), 6);
    EXPECT_EQ(modelo->variaveis[3].nome, "Media Local");
    EXPECT_EQ(modelo->variaveis[4].nome, "Num.Vizinhos");
    EXPECT_FALSE(modelo->calculado);
    EXPECT_FALSE(homog->isEnabled());

    // Without results it says why and changes nothing.
    homog->setEnabled(true);
    homog->trigger();
    EXPECT_EQ(modelo->NumVariaveis(), 6);
    EXPECT_EQ(respostas.mostradas.size(), 1u);
}

TEST_F(ComandosEspaciais, CalculoEspacialMostraAAbaDoModelo) {
    // A calculation that fitted the spatial model opens the window on the model's tab; one
    // that left the block as it was does not.
    TModelo* modelo = apoio::Baltimore({"NROOM", "AGE", "SQFT"}).release();
    MainForm->CriarSumario(modelo);
    bool espacial = true;
    Servicos().calcular = [&](TModelo* m) {
        if (!espacial) return;
        m->MontarMatrizDistancias();
        ProgressoEspacial p;
        CalcularRegressaoEspacial(*m, DistanciaMinimaAdmissivel(m->matrizDistancias) * 1.5, true, p);
    };
    RoteiroModal roteiro;
    int aba = -1;
    roteiro.Planejar([&](QDialog&) { return aba = JanelaRegressaoEspacial()->pcMatrizes->currentIndex(), 1; });
    MainForm->Acao("calcularAction")->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmRegressaoEspacial"});
    EXPECT_EQ(aba, 2);
    espacial = false;
    MainForm->Acao("calcularAction")->trigger();
    EXPECT_EQ(roteiro.executados.size(), 1u);
}

TEST_F(ComandosEspaciais, CarregarListagem) {
    const auto arquivo = PastaTemporariaTeste() / "Ofertas.csv";
    std::ofstream(arquivo) << "cabecalho\n"
                           << "\"1\",\"Rua X\",\"-23,5\",\"-46,6\",\"F\",\"100\",\"80\",\"10\",\"1\",\"0\",\"2\","
                              "\"1\",\"0\",\"20\",\"3\",\"3\",\"3\",\"3\",\"200\",\"5000.5\",\n"
                           << "linha ruim\n";
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(arquivo.string());
    arquivos.Planejar(std::nullopt);
    QAction* carregar = MainForm->Acao("CarregarRegressoEspacial1");
    EXPECT_FALSE(carregar->isVisible());
    carregar->trigger();
    ASSERT_NE(MainForm->modeloAtual, nullptr);
    EXPECT_EQ(MainForm->modeloAtual->nomeModelo, "Ofertas");
    EXPECT_EQ(MainForm->modeloAtual->NumDados(), 1);
    EXPECT_EQ(respostas.Ultimo(), "Linhas importadas: 1\nLinhas ignoradas (fora do formato): 1");
    EXPECT_EQ(arquivos.pedidos[0].filtro, "Kelmar (*.csv)|*.csv|Todos os Arquivos (*.*)|*.*");
    // Cancelled: no window.
    const size_t janelas = MainForm->Janelas().size();
    carregar->trigger();
    EXPECT_EQ(MainForm->Janelas().size(), janelas);

    // A named pipe chosen by mistake is refused at once, with a word, and opens no window.
    PipeTeste pipe(PastaTemporariaTeste() / "pipe.csv");
    arquivos.Planejar(pipe.Caminho());
    carregar->trigger();
    EXPECT_FALSE(pipe.Liberado());
    EXPECT_EQ(respostas.Ultimo(), "O nome \"" + pipe.Caminho() +
                                      "\" não é de um arquivo comum (uma pasta, um pipe ou um dispositivo).");
    EXPECT_EQ(MainForm->Janelas().size(), janelas);
}

}  // namespace
