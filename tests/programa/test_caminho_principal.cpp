// The program's main road driven as a person drives it, on shown windows (xcb under ctest):
// the sample opened from the tool bar, "Calcular" with the consistency window left by Esc and
// the chooser's "Aplicar", the directed equation of the reference, the residuals, "Projetar"
// with the reference property typed, and the appraisal report written to a file. With
// KV_CAPTURAS set to a folder, the run leaves there the pictures of the document window and of
// the projection window and the appraisal report it wrote. Modal
// windows are acted on inside their own exec(), from a timer of the event loop, as the user's
// clicks and keys arrive.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AmbienteQt.h"
#include "ApoioPrograma.h"
#include "Capturas.h"
#include "calculation/Calculo.h"
#include "calculation/SelecionarEquacao.h"
#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"
#include "platform/ui/AbrirExterno.h"
#include "app/InstalarPrograma.h"
#include "shell/Main.h"

namespace fs = std::filesystem;

namespace {

// Acts on the dialog named `nome` once it runs modally: a timer of the event loop looks at
// the window on top. A step that leaves its dialog open is closed after a while (and fails),
// so that a fault never hangs the run.
class PassoModal {
public:
    PassoModal(std::string nome, std::function<void(QDialog&)> passo) : nome_(std::move(nome)), passo_(std::move(passo)) {
        relogio_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Olhar(); });
        timer_.start(25);
    }
    bool executado = false;

private:
    void Olhar() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName().toStdString() != nome_ || !d->isVisible()) return;
        if (!executado) {
            executado = true;
            relogio_.restart();
            passo_(*d);  // may run nested event loops: this timer keeps looking meanwhile
            return;
        }
        if (relogio_.elapsed() > 20000) {
            ADD_FAILURE() << nome_ << " ficou aberta depois do passo";
            d->reject();
        }
    }
    std::string nome_;
    std::function<void(QDialog&)> passo_;
    QTimer timer_;
    QElapsedTimer relogio_;
};

}  // namespace

TEST(CaminhoPrincipal, DoExemploAoLaudoDeAvaliacao) {
    Programa programa;
    RespostasRoteirizadas mensagens;  // any message would be a fault of the road
    ArquivosRoteirizados arquivos;
    const fs::path pasta = PastaTemporariaTeste() / "caminho";
    fs::create_directories(pasta);
    const fs::path exemplo = pasta / "exemplo.kvr";
    fs::copy_file(KV_EXEMPLO, exemplo, fs::copy_options::overwrite_existing);

    // "Abrir": the sample.
    arquivos.Planejar(exemplo.string());
    ClicarFerramenta("FileOpen");
    TModelo* m = MainForm->modeloAtual;
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->Calculado());

    // "Calcular" with the defaults: the consistency window is left by Esc, the chooser's
    // "Aplicar" applies the first equation.
    {
        PassoModal calc("fmCalc", [](QDialog& d) { Clicar(static_cast<TfmCalc&>(d).calcButton); });
        PassoModal consistencia("fmAnalizarDados", [](QDialog& d) { QTest::keyClick(Foco(&d), Qt::Key_Escape); });
        PassoModal escolha("fmSelecionarEquacao",
                           [](QDialog& d) { Clicar(static_cast<TfmSelecionarEquacao&>(d).Button1); });
        ClicarFerramenta("calcularAction");
        EXPECT_TRUE(calc.executado && consistencia.executado && escolha.executado);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    ASSERT_TRUE(m->Calculado());
    EXPECT_TRUE(MainForm->Acao("projetarAction")->isEnabled());

    // The directed equation of the reference: ln(PRICE) on nine variables, all linear.
    // R: lm(log(PRICE) ~ NROOM + NBATH + PATIO + FIREPL + AC + GAR + AGE + LOTSZ + SQFT), R² 0.5272.
    const std::vector<std::string> nove{"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"};
    for (Variavel& v : m->variaveis) {
        v.habilitada = v.dependente == "S";
        for (const auto& n : nove) v.habilitada = v.habilitada || v.nome == n;
    }
    {
        PassoModal calc("fmCalc", [&](QDialog& d) {
            auto& c = static_cast<TfmCalc&>(d);
            for (const auto& n : nove) c.varsValueListEditorValidate(LinhaDaVariavel(c, n), "x");
            c.varsValueListEditorValidate(LinhaDaVariavel(c, "PRICE"), "ln(y)");
            QTest::mouseClick(c.chkAnalizarConsistencia, Qt::LeftButton);
            EXPECT_FALSE(c.chkAnalizarConsistencia->isChecked());
            Clicar(c.calcButton);
        });
        PassoModal escolha("fmSelecionarEquacao",
                           [](QDialog& d) { Clicar(static_cast<TfmSelecionarEquacao&>(d).Button1); });
        ClicarFerramenta("calcularAction");
        EXPECT_TRUE(calc.executado && escolha.executado);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    ASSERT_TRUE(m->Calculado());
    EXPECT_NEAR(m->r2, 0.5272, 5e-5);
    // The document window, in the users' locale, with the coefficients' six decimals (the
    // least-squares R² of this equation is 0.5272286; R prints 0.5272).
    auto* r2 = MainForm->findChild<QLabel*>("lblCoefDeterminacaoLinear");
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->text().toStdString(), "0,527229");
    Capturar(*MainForm, "documento.png");

    // "Resíduos": looked at and left by Esc; the model stays calculated.
    {
        PassoModal residuos("fmResiduos", [](QDialog& d) { QTest::keyClick(Foco(&d), Qt::Key_Escape); });
        ClicarFerramenta("residuosAction");
        EXPECT_TRUE(residuos.executado);
    }
    EXPECT_TRUE(m->Calculado());

    // "Projetar": the reference property (7, 2, 1, 1, 1, 2, 20, 60, 15) typed into the grid's
    // value cells (the window opens on the first one), Enter after each; no value lies
    // outside the sample, so nothing is asked, and the narrowest-interval search names its
    // equation. The median, chosen from the keyboard after the mode, is R's 75.549 (see
    // tests/engine/test_projecao.cpp).
    const std::map<std::string, double> referencia{{"NROOM", 7}, {"NBATH", 2}, {"PATIO", 1}, {"FIREPL", 1}, {"AC", 1},
                                                   {"GAR", 2},   {"AGE", 20},  {"LOTSZ", 60}, {"SQFT", 15}};
    {
        PassoModal projetar("fmProjetar", [&](QDialog& d) {
            auto& p = static_cast<TfmProjetar&>(d);
            ASSERT_TRUE(EsperarAtiva(d));
            const int linhas = p.sgVariaveis->rowCount() - 1;  // the dependent's row is last
            ASSERT_EQ(linhas, 9);
            for (int r = 0; r < linhas; ++r) {
                EXPECT_EQ(p.sgVariaveis->currentRow(), r);
                const int i = m->IndiceVariavelPorNome(p.sgVariaveis->item(r, 0)->text().toStdString());
                ASSERT_GE(i, 0);
                const std::string valor = m->FormatarValor(i, referencia.at(m->variaveis[static_cast<size_t>(i)].nome));
                Digitar(&d, valor);
                Enter(&d);
                EXPECT_EQ(p.sgVariaveis->item(r, 2)->text().toStdString(), valor) << r;
            }
            EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
            // The narrowest-interval search ran over the equations for the typed property.
            EXPECT_TRUE(p.lbAnalise->text().startsWith(QString::fromUtf8("Equação nº "))) << p.lbAnalise->text().toStdString();
            const QString moda = p.edResultado->text();
            EXPECT_FALSE(moda.isEmpty());
            p.cbResultado->setFocus();
            const int antes = p.cbResultado->currentIndex();
            QTest::keyClick(Foco(&d), Qt::Key_Down);
            EXPECT_NE(p.cbResultado->currentIndex(), antes);
            EXPECT_FALSE(p.edResultado->text().isEmpty());
            EXPECT_NE(p.edResultado->text(), moda);
            EXPECT_EQ(p.edResultado->text().toStdString(), "75,55");
            Capturar(d, "projetar.png");
            QTest::keyClick(Foco(&d), Qt::Key_Escape);
        });
        ClicarFerramenta("projetarAction");
        EXPECT_TRUE(projetar.executado);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});

    // The appraisal data typed into their window, "OK", and the appraisal report written to
    // the file chosen.
    AberturasRegistradas aberturas;
    {
        // PRICE is the whole property's price.
        PassoModal dados("fmPreRelatorioAvaliacao", [&](QDialog& d) { DigitarDadosAvaliacao(d, "Campinas"); });
        arquivos.Planejar((pasta / "laudo").string());
        MainForm->Acao("Avaliao1")->trigger();
        EXPECT_TRUE(dados.executado);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    std::ifstream laudo(pasta / "laudo.rtf", std::ios::binary);
    ASSERT_TRUE(laudo.good());
    std::stringstream texto;
    texto << laudo.rdbuf();
    EXPECT_NE(texto.str().find("Rua Alfa 12"), std::string::npos);
    EXPECT_NE(texto.str().find("Campinas"), std::string::npos);
    if (const fs::path capturas = PastaCapturas(); !capturas.empty())
        fs::copy_file(pasta / "laudo.rtf", capturas / "laudo.rtf", fs::copy_options::overwrite_existing);
}
