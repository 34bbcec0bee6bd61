// Enter and Esc in every dialog of the program, run modally (exec() driven from a timer):
// the focus goes to each edit, spin box and combo in turn, Enter is pressed and then Esc.
// Enter may press only the window's own default button (or what that control's Enter is
// for); Esc presses the window's cancel button, or closes a window that has none.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "ApoioShell.h"
#include "calculation/Calculo.h"
#include "calculation/SelecionarEquacao.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/ApoioDiagnosticos.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/DurbinWatson.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/InstalarDiagnosticos.h"
#include "diagnostics/Outliers.h"
#include "diagnostics/Residuos.h"
#include "editing/AnalisarDados.h"
#include "editing/BancoVariaveis.h"
#include "editing/DialogosSimulacao.h"
#include "editing/IncluirVariavel.h"
#include "editing/JanelaDados.h"
#include "editing/JanelasOperacoes.h"
#include "editing/import/ImportarExcel.h"
#include "engine/Apoio.h"
#include "engine/ModeloCalculo.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "projection/Projetar.h"
#include "app/InstalarAvaliacao.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/other/RelatorioAntigo.h"
#include "shell/JanelaSenha.h"
#include "shell/Propriedades.h"
#include "services/ServicosVizinhos.h"
#include "shell/Sobre.h"

namespace {

// What a window ties to the two keys.
struct Teclas {
    std::string padrao;    // the default button (Enter), or none
    std::string cancelar;  // the cancel button (Esc), or none: Esc closes the window
    // Controls whose own Enter presses a button: control name -> button name.
    std::vector<std::pair<std::string, std::string>> proprios;
};

std::string Nome(const QObject* o) { return o->objectName().toStdString(); }

// The controls that take the focus and the keys: line edits (not those inside a spin box or
// a combo), spin boxes and combos, shown and enabled.
std::vector<QWidget*> Controles(QDialog& d) {
    std::vector<QWidget*> r;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (w->window() != &d || !w->isVisible() || !w->isEnabled()) continue;
        const bool edit = qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                          !qobject_cast<QComboBox*>(w->parentWidget());
        if (edit || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) r.push_back(w);
    }
    return r;
}

// Runs every dialog met through exec(), once per control, acting from a timer; dialogs
// opened by the one under test are closed at once.
class Varredura {
public:
    explicit Varredura(Teclas teclas) : teclas_(std::move(teclas)) {
        anterior_ = DefinirExecutorModal([this](QDialog& d) { return Executar(d); });
    }
    ~Varredura() { DefinirExecutorModal(std::move(anterior_)); }

    std::string janela;   // the dialog swept
    int controles = -1;   // how many controls it had
    int aninhados = 0;    // dialogs opened from it

private:
    int Executar(QDialog& d) {
        if (!janela.empty()) {
            ++aninhados;
            return QDialog::Rejected;
        }
        janela = Nome(&d);
        if (!teclas_.padrao.empty()) {
            auto* b = d.findChild<QPushButton*>(QString::fromStdString(teclas_.padrao));
            EXPECT_TRUE(b && b->isDefault()) << janela << ": " << teclas_.padrao << " is the default button";
        }
        int resultado = QDialog::Rejected;
        for (int i = 0; controles < 0 || i < std::max(controles, 1); ++i) {
            QTimer::singleShot(0, &d, [this, &d, i] {
                const std::vector<QWidget*> cs = Controles(d);
                if (controles < 0) controles = static_cast<int>(cs.size());
                Testar(d, i < static_cast<int>(cs.size()) ? cs[static_cast<size_t>(i)] : nullptr);
                if (d.isVisible()) d.done(QDialog::Rejected);
            });
            resultado = d.exec();
        }
        return resultado;
    }

    // Enter and then Esc in the control (or Esc alone in a window without controls).
    void Testar(QDialog& d, QWidget* controle) {
        std::vector<std::string> clicados;
        QObject contexto;  // drops the connections when this test is over
        for (QPushButton* b : d.findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, &contexto, [&clicados, b] { clicados.push_back(Nome(b)); });
        const std::string onde = janela + ", " + (controle ? Nome(controle) + " (" + controle->metaObject()->className() + ")" : "");
        // Shown, no button has made itself the default.
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            if (Nome(b) != teclas_.padrao) {
                EXPECT_FALSE(b->isDefault()) << onde << ": " << Nome(b) << " is a default";
            }
        }
        if (controle) {
            controle->setFocus();
            QTest::keyClick(controle, Qt::Key_Return);
            std::set<std::string> permitidos;
            std::string proprio;
            for (const auto& [c, b] : teclas_.proprios)
                if (c == Nome(controle)) proprio = b;
            if (!teclas_.padrao.empty()) permitidos.insert(teclas_.padrao);
            if (!proprio.empty()) permitidos.insert(proprio);
            for (const std::string& b : clicados) {
                EXPECT_TRUE(permitidos.count(b)) << onde << ": Enter pressed " << b;
            }
            if (permitidos.empty()) {
                EXPECT_TRUE(d.isVisible()) << onde << ": Enter closed the window";
            }
            if (!teclas_.padrao.empty() && proprio.empty()) {
                EXPECT_EQ(clicados, std::vector<std::string>{teclas_.padrao}) << onde << ": Enter";
            }
            if (!d.isVisible()) return;
            clicados.clear();
        }
        QWidget* alvo = controle ? controle : (d.focusWidget() ? d.focusWidget() : &d);
        QTest::keyClick(alvo, Qt::Key_Escape);
        if (!teclas_.cancelar.empty()) {
            EXPECT_EQ(clicados, std::vector<std::string>{teclas_.cancelar}) << onde << ": Esc";
            const QPushButton* marcado = BotaoCancelar(d);
            EXPECT_TRUE(marcado && Nome(marcado) == teclas_.cancelar) << onde;
        } else {
            EXPECT_TRUE(clicados.empty()) << onde << ": Esc pressed " << clicados.front();
        }
        EXPECT_FALSE(d.isVisible()) << onde << ": Esc left the window open";
    }

    Teclas teclas_;
    ExecutorModal anterior_;
};

struct Caso {
    const char* nome;
    Teclas teclas;
    std::function<void(TModelo&)> abrir;
};

class TeclasJanelas : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        AplicacaoTeste();
        modelo = diag::BaltimoreCalculado();
    }
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;
    AberturasRegistradas aberturas;
    ArquivosRoteirizados arquivos;
    std::unique_ptr<TModelo> modelo;
};

TEST_P(TeclasJanelas, EnterSoNoBotaoPadraoEscCancela) {
    const Caso& caso = GetParam();
    Varredura v(caso.teclas);
    caso.abrir(*modelo);
    EXPECT_FALSE(v.janela.empty()) << caso.nome << " was not shown";
    std::cout << caso.nome << ": " << v.controles << " controls, " << v.aninhados << " dialogs opened from it\n";
    // The windows with edits where Enter used to press a button nobody chose.
    for (const char* comEdicoes : {"Projetar", "IsolarVariavel", "Outliers", "Calcular", "SelecionarEquacao", "Senha"}) {
        if (std::string(caso.nome) == comEdicoes) {
            EXPECT_GT(v.controles, 0);
        }
    }
}

Dado Simulacao(const TModelo& m) {
    Dado d(static_cast<int>(m.variaveis.size()), 1.0);
    d.endereco = "Rua A, 1";
    return d;
}

const Caso kCasos[] = {
    // The shell.
    {"Senha", {"Button1", "Button2", {}}, [](TModelo&) { TfmSenha(nullptr).PedirSenha("a", "b"); }},
    {"Propriedades", {"okButton", "calcelButton", {}},
     [](TModelo& m) {
         TfmPropriedades p(nullptr);
         p.modelo = &m;
         p.Mostrar(true, 1);
     }},
    {"Sobre", {}, [](TModelo&) { TfmAboutBox s(nullptr); ExecutarModal(s); }},
    // Calculation.
    {"Calcular", {"closeButton", "closeButton", {}}, [](TModelo& m) { TfmCalc(nullptr).Mostrar(&m); }},
    {"SelecionarEquacao", {"Button1", "", {}},
     [](TModelo& m) {
         TModuloCalculo motor(&m, false, false);
         TfmSelecionarEquacao(nullptr).Executar(&m, m.equacoes, 10, 211, {}, true, false, &motor);
     }},
    {"TestesHipoteses", {}, [](TModelo& m) { TfmEquacao().Mostrar(&m, true); }},
    // Editing.
    {"Dados", {}, [](TModelo& m) { TfmDados(nullptr).Executar(&m); }},
    {"OperarDados", {"", "btCancelar", {}}, [](TModelo& m) { TfmOperarDados(nullptr).Executar(&m); }},
    {"OperarVariaveis", {"", "btCancelar", {}}, [](TModelo& m) { TfmOperarVariaveis(nullptr).Executar(&m); }},
    {"ExcluirVariaveis", {"", "btCancelar", {}}, [](TModelo& m) { TfmExcluirVariaveis(nullptr).Executar(&m); }},
    {"CodigoParaDicotomica", {"", "btCancelar", {}},
     [](TModelo& m) {
         m.variaveis[5].tipo = 5;  // GAR as an allocated code
         TfmCodigoParaDicotomica(nullptr).Executar(&m);
     }},
    {"ExcluirSimulacao", {"", "btCancelar", {}},
     [](TModelo&) {
         TfmExcluirSimulacao e(nullptr);
         e.Reiniciar();
         ExecutarModal(e);
     }},
    {"ImportarSimulacao", {"", "btCancelar", {{"edValor", "btOk"}}},
     [](TModelo& m) { TfmImportarSimulacao(nullptr).Executar(Simulacao(m)); }},
    {"IncluirVariavel", {"", "btCancelar", {}}, [](TModelo& m) { TfmIncluirVariavel().Executar(&m); }},
    {"BancoVariaveis", {"", "tbFechar", {}}, [](TModelo&) { TfmConfigurar().Executar(); }},
    {"ImportarExcel", {"", "btFechar", {}}, [](TModelo&) { TfmImportarExcel().Executar(); }},
    {"AnalisarDados", {},
     [](TModelo& m) {
         TfmAnalizarDados a;
         a.Analisar(&m, false);
         ExecutarModal(a);
     }},
    // Diagnostics.
    {"Residuos", {}, [](TModelo& m) { TfmResiduos().CarregarModelo(&m, true); }},
    {"Outliers", {"", "btFechar", {}}, [](TModelo& m) { TfmOutliers().Executar(&m); }},
    {"GraficosVariaveis", {}, [](TModelo& m) { TfmVariaveis().Exibir(&m, true); }},
    // (through its command: its header and the chooser's name the same rankings)
    {"IsolarVariavel", {},
     [](TModelo& m) {
         const ServicosVizinhos antes = Servicos();
         InstalarJanelasDiagnosticos();
         Servicos().isolarVariavel(&m);
         Servicos() = antes;
     }},
    {"Aderencia", {}, [](TModelo& m) { TfmAderencia().Mostrar(&m, true); }},
    {"Correlacoes", {}, [](TModelo& m) { TfmCorrelacoes().Calcular(&m, true); }},
    {"DurbinWatson", {}, [](TModelo&) { TfrmDWatson().Mostrar(); }},
    // Projection.
    {"Projetar", {"", "btFechar", {}}, [](TModelo& m) { TfmProjetar().CarregarModelo(&m, true); }},
    // Reports.
    {"PreRelatorioAvaliacao", {},
     [](TModelo& m) {
         TfmProjetar projetar;
         projetar.CarregarModelo(&m, false);
         TfmPreRelatorioAvaliacao d;
         d.SetProjetar(LeitorDaJanela(&projetar));
         d.SetModelo(&m);
         d.Executar();
     }},
    {"ConfigurarRelatorio", {"", "btCancelar", {}}, [](TModelo&) { TfmConfigurarRelatorio c; ExecutarModal(c); }},
    {"EscolherRelatorio", {"", "btFechar", {}},
     [](TModelo& m) {
         TfmEscolherRelatorio e([&m] { return &m; }, [](QWidget*) {}, nullptr);
         ExecutarModal(e);
     }},
    {"RelatorioAntigo", {"", "btCancelar", {}},
     [](TModelo& m) {
         TfmOldReport r;
         r.Iniciar("Resumo", &m);
         r.Mostrar();
     }},
};

INSTANTIATE_TEST_SUITE_P(TodasAsJanelas, TeclasJanelas, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

// The mechanism itself on a small dialog: no automatic default, Enter on a focused button
// presses that button, Esc follows the cancel button (and does nothing while it is
// disabled).
TEST(TeclasDialogos, SemPadraoAutomaticoBotaoComFocoECancelar) {
    AplicacaoTeste();
    QDialog d;
    auto* edit = new QLineEdit(&d);
    auto* apagar = new QPushButton("Apagar", &d);
    auto* cancelar = new QPushButton("Cancelar", &d);
    edit->move(0, 0);
    apagar->move(0, 30);
    cancelar->move(0, 60);
    MarcarBotaoCancelar(cancelar);
    std::vector<std::string> clicados;
    QObject::connect(apagar, &QPushButton::clicked, [&] { clicados.push_back("Apagar"); });
    QObject::connect(cancelar, &QPushButton::clicked, [&] {
        clicados.push_back("Cancelar");
        d.reject();
    });
    QTimer::singleShot(0, &d, [&] {
        EXPECT_FALSE(apagar->isDefault());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(clicados.empty());
        apagar->setFocus();
        QTest::keyClick(apagar, Qt::Key_Return);
        EXPECT_EQ(clicados, std::vector<std::string>{"Apagar"});
        // The focus has passed through a button: still no default.
        QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicados.size(), 1u);
        cancelar->setEnabled(false);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        cancelar->setEnabled(true);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(clicados, (std::vector<std::string>{"Apagar", "Cancelar"}));
        if (d.isVisible()) d.done(QDialog::Accepted);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

}  // namespace
