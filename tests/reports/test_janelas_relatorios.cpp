// The report windows shown on the screen and driven by the mouse and the keyboard: the
// appraisal-data dialog on the Baltimore sample and on the Lucas County sales, and the
// rich-text report window's "Salvar como", with the save dialog scripted and with the real one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ApoioRelatorios.h"
#include "Capturas.h"
#include "ModeloLucas.h"
#include "app/InstalarAvaliacao.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "projection/ApoioProjecao.h"
#include "projection/Projetar.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/other/RelatoriosTexto.h"

namespace fs = std::filesystem;

namespace {

// Runs the dialog's own exec(); the step acts on it once it is shown and active, and closes
// it if it is still open.
int ExecutarMostrado(QDialog& d, const std::function<void()>& passo, const std::function<int()>& executar) {
    QTimer::singleShot(0, &d, [&] {
        EXPECT_TRUE(EsperarAtiva(d));
        passo();
        if (d.isVisible()) d.done(QDialog::Rejected);
    });
    return executar();
}

QPoint Centro(const QTableWidget* g, int linha, int coluna) {
    return g->visualRect(g->model()->index(linha, coluna)).center();
}

// A model projected at one of its rows, its projection window and the dialog on both.
struct Avaliacao {
    Avaliacao(std::unique_ptr<TModelo> m, const std::vector<double>& linha) : modelo(std::move(m)) {
        for (size_t i = 0; i < linha.size(); ++i) modelo->variaveis[i].valorProjetar = linha[i];
        modelo->modoProjecao = true;
        modelo->estimativaProjecao = 1;  // the median
        projetar = std::make_unique<TfmProjetar>();
        projetar->CarregarModelo(modelo.get(), false);
        dialogo = std::make_unique<TfmPreRelatorioAvaliacao>();
        dialogo->SetProjetar(LeitorDaJanela(projetar.get()));
        dialogo->SetModelo(modelo.get());
    }
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmProjetar> projetar;
    std::unique_ptr<TfmPreRelatorioAvaliacao> dialogo;
};

struct CasoAvaliacao {
    const char* nome;
    std::function<std::unique_ptr<Avaliacao>()> criar;
};

void PrintTo(const CasoAvaliacao& c, std::ostream* saida) { *saida << c.nome; }

std::unique_ptr<Avaliacao> Baltimore() {
    return std::make_unique<Avaliacao>(apoio::ModeloBaltimoreLn(), apoio::LinhaReferencia());
}

// The Lucas sales projected at their tenth sale.
std::unique_ptr<Avaliacao> Lucas() {
    auto m = lucas::Calculado();
    const std::vector<double> linha = m->dados.at(9).valores;
    return std::make_unique<Avaliacao>(std::move(m), linha);
}

class DadosDaAvaliacao : public ::testing::TestWithParam<CasoAvaliacao> {
protected:
    DadosDaAvaliacao() { AplicacaoTeste(); }
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas mensagens;
};

// Opened, the first variable is the area, read from its projected value, and the other
// value's edit is off. A variable's name refuses the mouse: a click, a double click and the
// letters typed after leave the current justification where it was; a justification's cell
// takes the click and the typing. "Outro valor" chosen with the keys takes a typed area.
TEST_P(DadosDaAvaliacao, AreaDaPrimeiraVariavelENomesQueRecusamOMouse) {
    const std::unique_ptr<Avaliacao> a = GetParam().criar();
    TfmPreRelatorioAvaliacao& d = *a->dialogo;
    const std::string primeira = a->modelo->variaveis[static_cast<size_t>(a->modelo->IndiceVariavel(0))].nome;
    const double valorDaPrimeira = a->modelo->variaveis[static_cast<size_t>(a->modelo->IndiceVariavel(0))].valorProjetar;
    ExecutarMostrado(
        d,
        [&] {
            EXPECT_EQ(d.cbVariavelArea->currentIndex(), 0);
            EXPECT_EQ(d.cbVariavelArea->currentText().toStdString(), primeira);
            EXPECT_FALSE(d.edValorArea->isEnabled());
            EXPECT_FALSE(d.lblValor->isEnabled());
            EXPECT_EQ(d.GetArea(), valorDaPrimeira);
            EXPECT_EQ(d.lblValorArbitrado->text().toStdString(),
                      "R$ " + FormatarNumeroAtual(d.GetValorCalculado(), 2));
            if (valorDaPrimeira > 0) {
                EXPECT_DOUBLE_EQ(d.GetValorCalculado(), valorDaPrimeira * a->projetar->valorArbitrado);
            }
            Capturar(d, (std::string("dados_avaliacao_") + GetParam().nome + ".png").c_str());

            GradeJustificativas* g = d.sgJustificativas;
            ASSERT_GE(g->rowCount(), 4);
            QWidget* celulas = g->viewport();
            auto atual = [g] { return std::make_pair(g->currentRow(), g->currentColumn()); };
            QTest::mouseClick(celulas, Qt::LeftButton, {}, Centro(g, 1, 1));
            ASSERT_EQ(atual(), std::make_pair(1, 1));
            for (const int linha : {2, 0, 1}) {
                SCOPED_TRACE(linha);
                QTest::mouseClick(celulas, Qt::LeftButton, {}, Centro(g, linha, 0));
                EXPECT_EQ(atual(), std::make_pair(1, 1));
                QTest::mouseDClick(celulas, Qt::LeftButton, {}, Centro(g, linha, 0));
                EXPECT_EQ(atual(), std::make_pair(1, 1));
                EXPECT_EQ(g->selectedItems(), QList<QTableWidgetItem*>{g->item(1, 1)});
                EXPECT_EQ(QApplication::focusWidget(), g) << "no editor opened on a name";
            }
            Capturar(d, (std::string("dados_avaliacao_") + GetParam().nome + "_nomes_clicados.png").c_str());
            // A name's first letter typed then goes into the current justification, not to
            // the name.
            const QString letra = g->item(2, 0)->text().left(1);
            QTest::keyClick(g, letra.at(0).toLatin1());
            EXPECT_EQ(atual(), std::make_pair(1, 1));
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor != g);
            QTest::keyClicks(editor, "o");
            QTest::keyClick(editor, Qt::Key_Return);  // written, and down a row
            EXPECT_EQ(g->item(1, 1)->text(), letra + "o");
            EXPECT_EQ(atual(), std::make_pair(2, 1));

            // A justification's cell is taken by a click and written by a double click.
            QTest::mouseClick(celulas, Qt::LeftButton, {}, Centro(g, 3, 1));
            EXPECT_EQ(atual(), std::make_pair(3, 1));
            QTest::mouseDClick(celulas, Qt::LeftButton, {}, Centro(g, 3, 1));
            editor = QApplication::focusWidget();
            ASSERT_TRUE(editor && editor != g);
            QTest::keyClicks(editor, "mercado");
            QTest::keyClick(editor, Qt::Key_Return);
            EXPECT_EQ(g->item(3, 1)->text().toStdString(), "mercado");

            // "Outro valor", the combo's last item, chosen from the keyboard.
            d.cbVariavelArea->setFocus();
            QTest::keyClick(d.cbVariavelArea, Qt::Key_End);
            EXPECT_EQ(d.cbVariavelArea->currentText().toStdString(), "Outro valor");
            EXPECT_TRUE(d.edValorArea->isEnabled());
            QTest::mouseClick(d.edValorArea, Qt::LeftButton);
            QTest::keyClicks(d.edValorArea, "120");
            EXPECT_EQ(d.GetArea(), 120);
            QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
        },
        [&] { return d.Executar() ? 1 : 0; });
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.GetArea(), 120);
    const auto& lista = a->modelo->dadosAvaliacao.justificativas;
    ASSERT_GT(lista.size(), 3u);
    EXPECT_EQ(lista[3], "mercado");
    EXPECT_EQ(lista[2], "");
    EXPECT_EQ(QString::fromStdString(lista[1]).size(), 2);
    EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
}

INSTANTIATE_TEST_SUITE_P(Modelos, DadosDaAvaliacao,
                         ::testing::Values(CasoAvaliacao{"baltimore", Baltimore}, CasoAvaliacao{"lucas", Lucas}),
                         [](const auto& info) { return std::string(info.param.nome); });

// "Salvar como" ends the report window whether the file was written or the save dialog was
// cancelled; the text stays in the window until the next report. A file that cannot be written
// keeps the window open with its text, and Esc then closes it.
TEST(JanelaRelatorioMostrada, SalvarComoFechaTambemQuandoCancelado) {
    AplicacaoTeste();
    const fs::path pasta = PastaNova("janela_relatorio_mostrada");
    TModelo modelo;
    modelo.nomeArquivo = (pasta / "Casa.kvr").string();
    // Projetar's report of a property whose address was typed only in the appraisal data.
    FontesProjetar fontes;
    fontes.dataHora = "15/12/2026 10:00";
    fontes.identificador = "Casa 1";
    fontes.enderecoAvaliacao = "Rua das Palmeiras, 40";
    fontes.municipio = "Campinas/SP";
    fontes.variaveis = {{"NROOM", "7"}, {"AGE", "20"}};
    fontes.estatistica = "Mediana";
    fontes.confianca = "80 %";
    fontes.dependente = "PRICE";
    fontes.medio = "75,55";
    fontes.minimo = "63,02";
    fontes.maximo = "90,57";
    fontes.amplitude = 36.47;
    TfmOldReport janela;
    janela.Escrever(RelatorioProjetarTexto(fontes), &modelo);
    ASSERT_TRUE(janela.reRelatorio->toPlainText().contains(QString::fromUtf8("Endereço: Rua das Palmeiras, 40")));
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;

    struct Caso {
        const char* descricao;
        std::optional<std::string> destino;
        bool fechada;
    };
    const Caso casos[] = {{"cancelled", std::nullopt, true},
                          {"written", (pasta / "p.rtf").string(), true},
                          {"no such folder", (pasta / "nao-existe" / "p.rtf").string(), false},
                          {"a folder that takes no file", std::string("/proc/p.rtf"), false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        arquivos.Planejar(c.destino);
        mensagens.Limpar();
        bool aberta = false;
        ExecutarMostrado(
            janela,
            [&] {
                if (!c.destino) Capturar(janela, "relatorio_projetar.png");
                QTest::mouseClick(janela.btSalvar, Qt::LeftButton);
                aberta = janela.isVisible();
                if (aberta) QTest::keyClick(janela.reRelatorio, Qt::Key_Escape);
                EXPECT_FALSE(janela.isVisible()) << "Esc closes the window";
            },
            [&] { return janela.Mostrar(); });
        EXPECT_EQ(aberta, !c.fechada);
        EXPECT_EQ(arquivos.pedidos.back().nomeInicial, (pasta / "Casa (Projetar).rtf").string());
        EXPECT_TRUE(janela.reRelatorio->toPlainText().contains("PRICE Mediana: 75,55"));
        EXPECT_EQ(mensagens.mostradas.size(), c.fechada ? 0u : 1u) << mensagens.Ultimo();
        if (c.destino) {
            EXPECT_EQ(fs::exists(*c.destino), c.fechada);
        }
    }
}

// "Salvar como" through the file dialog itself: the proposed name is replaced by one typed
// without ".rtf", and the file is written under that name as typed, in RTF all the same.
TEST(JanelaRelatorioMostrada, NomeDigitadoSemExtensaoUsadoComoEsta) {
    AplicacaoTeste();
    const fs::path pasta = PastaNova("janela_relatorio_sem_extensao");
    TModelo modelo;
    modelo.nomeArquivo = (pasta / "Casa.kvr").string();
    TfmOldReport janela;
    janela.Iniciar("Sintético", &modelo);
    janela.EscreverTitulo("Resumo");
    janela.EscreverLinha("linha do resumo");
    RespostasRoteirizadas mensagens;
    std::string proposto;
    ExecutarMostrado(
        janela,
        [&] {
            QTimer::singleShot(0, qApp, [&] {
                QFileDialog* dialogo = nullptr;
                const bool ativo = QTest::qWaitFor([&] {
                    dialogo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    return dialogo && dialogo->isActiveWindow();
                });
                if (!ativo) {
                    ADD_FAILURE() << "no file dialog";
                    return;
                }
                auto* nome = dialogo->findChild<QLineEdit*>("fileNameEdit");
                if (!nome) {
                    ADD_FAILURE() << "no file name edit";
                    return dialogo->reject();
                }
                proposto = nome->text().toStdString();
                QTest::keyClick(nome, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(nome, "laudo");
                Capturar(*dialogo, "salvar_como_sem_extensao.png");
                QTest::keyClick(nome, Qt::Key_Return);
                if (dialogo->isVisible()) {
                    ADD_FAILURE() << "the file dialog stayed open";
                    dialogo->reject();
                }
            });
            QTest::mouseClick(janela.btSalvar, Qt::LeftButton);
            EXPECT_FALSE(janela.isVisible());
        },
        [&] { return janela.Mostrar(); });
    EXPECT_EQ(proposto, "Casa (Sintético).rtf");
    ASSERT_TRUE(fs::exists(pasta / "laudo"));
    EXPECT_FALSE(fs::exists(pasta / "laudo.rtf"));
    const std::string rtf = LerArquivo(pasta / "laudo");
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 40);
    EXPECT_NE(rtf.find("linha do resumo"), std::string::npos);
    EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
}

}  // namespace
