// The model file between two instances of the program, and a file with empty values, driven
// as a person drives the program on shown windows. The two instances are two processes on
// one X display: this test program is the first, and starts itself again as the second.
// With KV_CAPTURAS set, the run leaves there the question about a file changed by another
// program as its box shows it, and the consistency window listing the empty values.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "ApoioPrograma.h"
#include "Capturas.h"
#include "calculation/Calculo.h"
#include "editing/AnalisarDados.h"
#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "shell/ArquivoModeloShell.h"
#include "shell/Main.h"

namespace fs = std::filesystem;

namespace {

// The file the second instance works on, named in its environment.
constexpr const char* ArquivoDoSegundo = "KV_TESTE_ARQUIVO_DO_SEGUNDO";

// Acts on the modal window named `nome` (a message box: no name) once it runs in its exec():
// a timer of the event loop looks at the window on top. A window left open by its step is closed after a while (and
// the test fails), so that a fault never hangs the run.
class NaJanelaModal {
public:
    NaJanelaModal(std::string nome, std::function<void(QWidget&)> passo)
        : nome_(std::move(nome)), passo_(std::move(passo)) {
        relogio_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Olhar(); });
        timer_.start(25);
    }
    bool executado = false;

private:
    void Olhar() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        if (nome_.empty() ? !qobject_cast<QMessageBox*>(w) : w->objectName().toStdString() != nome_) return;
        if (!executado) {
            executado = true;
            relogio_.restart();
            passo_(*w);
            return;
        }
        if (relogio_.elapsed() > 20000) {
            ADD_FAILURE() << nome_ << " ficou aberta depois do passo";
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        }
    }
    std::string nome_;
    std::function<void(QWidget&)> passo_;
    QTimer timer_;
    QElapsedTimer relogio_;
};

// Ctrl+S, typed into the main window.
void SalvarPeloTeclado() {
    ASSERT_TRUE(EsperarAtiva(*MainForm));
    QTest::keyClick(Foco(MainForm), Qt::Key_S, Qt::ControlModifier);
}

// The descriptions of the first two variables as the file holds them.
std::vector<std::string> Descricoes(const std::string& arquivo) {
    TModelo m(TModelo::SemTreinamento{});
    EXPECT_TRUE(m.Carregar(arquivo)) << arquivo;
    if (m.NumVariaveis() < 2) return {};
    return {m.variaveis[0].descricao, m.variaveis[1].descricao};
}

}  // namespace

// The second instance's part: it opens the file named in its environment from the tool bar,
// changes the first variable's description and saves with Ctrl+S; any message it is shown
// fails it. Run by the test below in a process of its own; skipped otherwise.
TEST(DoisProgramas, PapelDoSegundo) {
    const char* arquivo = std::getenv(ArquivoDoSegundo);
    if (!arquivo || !*arquivo) GTEST_SKIP() << "a parte do segundo programa de DoisProgramas.QuemSalvaPorUltimoPergunta";
    Programa programa;
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(std::string(arquivo));
    ClicarFerramenta("FileOpen");
    TModelo* m = MainForm->modeloAtual;
    ASSERT_TRUE(m);
    m->variaveis[0].descricao = "do segundo programa";
    m->modificado = true;
    SalvarPeloTeclado();
    EXPECT_FALSE(m->modificado);
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
}

// Two instances open one model file; the second edits and saves it while the first holds it
// open; the first then edits something else and saves. It asks before replacing the file:
// Esc's answer ("Cancelar") keeps the second's save, "Sim" saves under another name. The box
// on the screen has "Sim" under Enter and "Cancelar" under Esc.
TEST(DoisProgramas, QuemSalvaPorUltimoPergunta) {
    if (std::getenv(ArquivoDoSegundo)) GTEST_SKIP() << "no segundo programa";
    Programa programa;
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    const fs::path pasta = PastaTemporariaTeste() / "dois-programas";
    fs::create_directories(pasta);
    const std::string arquivo = (pasta / "modelo.kvr").string();
    fs::copy_file(KV_EXEMPLO, arquivo, fs::copy_options::overwrite_existing);
    arquivos.Planejar(arquivo);
    ClicarFerramenta("FileOpen");
    TModelo* m = MainForm->modeloAtual;
    ASSERT_TRUE(m);
    const std::vector<std::string> antes = Descricoes(arquivo);
    ASSERT_EQ(antes.size(), 2u);
    const std::vector<std::string> doSegundo{"do segundo programa", antes[1]};

    QProcess segundo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(ArquivoDoSegundo, QString::fromStdString(arquivo));
    segundo.setProcessEnvironment(ambiente);
    segundo.setProcessChannelMode(QProcess::MergedChannels);
    segundo.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=DoisProgramas.PapelDoSegundo", "--gtest_brief=1"});
    ASSERT_TRUE(segundo.waitForFinished(60000));
    ASSERT_EQ(segundo.exitCode(), 0) << segundo.readAll().toStdString();
    ASSERT_EQ(Descricoes(arquivo), doSegundo);

    m->variaveis[1].descricao = "do primeiro programa";
    m->modificado = true;
    SalvarPeloTeclado();  // no answer planned: the box's cancel button
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{PerguntaArquivoAlterado(arquivo)});
    EXPECT_EQ(Descricoes(arquivo), doSegundo);
    EXPECT_TRUE(m->modificado);

    // The box itself: Enter's button is the safe "Sim", Esc answers "Cancelar" and saves nothing.
    {
        RespondedorMensagens roteiro = DefinirRespondedorMensagens({});
        NaJanelaModal caixa("", [](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text().toStdString().rfind("O arquivo foi alterado por outro programa", 0), 0u);
            ASSERT_TRUE(box->defaultButton());
            EXPECT_EQ(box->defaultButton()->text().toStdString(), "&Sim");
            Capturar(w, "arquivo-alterado.png");
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        SalvarPeloTeclado();
        EXPECT_TRUE(caixa.executado);
        DefinirRespondedorMensagens(std::move(roteiro));
    }
    EXPECT_EQ(Descricoes(arquivo), doSegundo);
    EXPECT_TRUE(m->modificado);

    // "Sim": saved under the name chosen, which the window takes; the file keeps the second's.
    const std::string outro = (pasta / "modelo-primeiro.kvr").string();
    mensagens.Limpar();
    mensagens.Planejar(RespostaMensagem::Sim);
    arquivos.Planejar(outro);
    SalvarPeloTeclado();
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{PerguntaArquivoAlterado(arquivo)});
    EXPECT_EQ(Descricoes(outro), (std::vector<std::string>{antes[0], "do primeiro programa"}));
    EXPECT_EQ(Descricoes(arquivo), doSegundo);
    EXPECT_EQ(m->nomeArquivo, outro);
    EXPECT_FALSE(m->modificado);
}

// A model file with empty values (NaN) in two variables: "Calcular" shows the consistency
// window, which names each empty cell by its data; left by Esc, the calculation fails with a
// message that names them too.
TEST(ValoresVazios, ConsistenciaECalcularNomeiamOsDados) {
    if (std::getenv(ArquivoDoSegundo)) GTEST_SKIP() << "no segundo programa";
    Programa programa;
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    const fs::path pasta = PastaTemporariaTeste() / "vazios";
    fs::create_directories(pasta);
    const std::string arquivo = (pasta / "vazios.kvr").string();
    {
        TModelo m(TModelo::SemTreinamento{});
        ASSERT_TRUE(m.Carregar(KV_EXEMPLO));
        const double vazio = std::numeric_limits<double>::quiet_NaN();
        const int sqft = m.IndiceVariavelPorNome("SQFT");
        const int preco = m.IndiceVariavelPorNome("PRICE");
        ASSERT_GE(sqft, 0);
        ASSERT_GE(preco, 0);
        m.dados[2].valores[static_cast<size_t>(sqft)] = vazio;
        m.dados[4].valores[static_cast<size_t>(preco)] = vazio;
        m.dados[16].valores[static_cast<size_t>(preco)] = vazio;
        ASSERT_TRUE(m.Salvar(arquivo));
    }
    arquivos.Planejar(arquivo);
    ClicarFerramenta("FileOpen");
    ASSERT_TRUE(MainForm->modeloAtual);
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});

    std::vector<std::vector<std::string>> vazios;
    {
        NaJanelaModal calc("fmCalc", [](QWidget& d) { Clicar(static_cast<TfmCalc&>(d).calcButton); });
        NaJanelaModal consistencia("fmAnalizarDados", [&](QWidget& d) {
            auto& j = static_cast<TfmAnalizarDados&>(d);
            for (int r = 0; r < j.sgAnalise->rowCount(); ++r) {
                std::vector<std::string> linha;
                for (int c = 1; c <= 3; ++c) linha.push_back(j.sgAnalise->item(r, c)->text().toStdString());
                if (linha[2].find("vazio") != std::string::npos) vazios.push_back(linha);
            }
            Capturar(d, "consistencia-vazios.png");
            QTest::keyClick(Foco(&d), Qt::Key_Escape);
        });
        NaJanelaModal escolha("fmSelecionarEquacao", [](QWidget& d) {
            ADD_FAILURE() << "equações escolhidas de dados vazios";
            static_cast<QDialog&>(d).reject();
        });
        ClicarFerramenta("calcularAction");
        EXPECT_TRUE(calc.executado && consistencia.executado);
    }
    EXPECT_EQ(vazios, (std::vector<std::vector<std::string>>{{"SQFT", "Dados", "Valor vazio no dado 3"},
                                                                {"PRICE", "Dados", "Valores vazios nos dados 5 e 17"}}));
    ASSERT_EQ(mensagens.Textos().size(), 1u);
    EXPECT_EQ(mensagens.Ultimo().rfind(MsgErroCalculo, 0), 0u) << mensagens.Ultimo();
    EXPECT_NE(mensagens.Ultimo().find("\nSQFT: Valor vazio no dado 3\nPRICE: Valores vazios nos dados 5 e 17\n"),
              std::string::npos)
        << mensagens.Ultimo();
    EXPECT_FALSE(MainForm->modeloAtual->Calculado());
}
