/*
 * Tests the progress window, the password dialog and the about box against the program's windows
 * that the ApoioShell helpers set up. RoteiroModal runs each planned lambda on the next modal
 * dialog and uses its return as that dialog's result, and RespostasRoteirizadas records each
 * message shown. The progress tests check that the window blocks other input, clamps its position,
 * keeps a cancel request and goes away only when its owner drops it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ApoioShell.h"
#include "engine/ServicosCalculo.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/Progresso.h"
#include "shell/Sobre.h"
#include "shell/JanelaSenha.h"

TEST(Progresso, AvancoCancelamentoEFases) {
    AplicacaoTeste();
    // Range 0 to 10; with false the window shows at once, while true, as for oculto below, builds
    // it hidden.
    TfmProgresso p(nullptr, "Calculando equações", 0, 10, false);
    EXPECT_TRUE(p.isVisible());
    // While it shows, the rest of the program takes no input: no window can be closed and
    // no other computation started.
    EXPECT_EQ(QApplication::activeModalWidget(), &p);
    EXPECT_EQ(p.gbMensagem->title(), "Calculando equações");
    p.Avancar(4);
    EXPECT_EQ(p.pbAndamento->value(), 4);
    p.DefinirPosicao(25);  // beyond the maximum: full
    EXPECT_EQ(p.pbAndamento->value(), 10);
    p.btCancelar->click();
    // A second click leaves cancelado set, so the flag does not toggle.
    p.btCancelar->click();
    EXPECT_TRUE(p.cancelado);
    p.Configurar("Normalizando...", 0, 3);  // a new phase keeps the request
    EXPECT_TRUE(p.cancelado);
    EXPECT_EQ(p.pbAndamento->value(), 0);
    EXPECT_FALSE(p.close());  // only the computation removes it
    p.btEsconder->click();
    EXPECT_FALSE(p.isVisible());
    // A hidden window still follows the computation's progress.
    p.Avancar(1);
    EXPECT_EQ(p.pbAndamento->value(), 1);

    TfmProgresso oculto(nullptr, "Recalculando resultados...", 0, 5, true);
    EXPECT_FALSE(oculto.isVisible());
}

TEST(Progresso, ComputacaoDoMotorUsaAJanela) {
    JanelasDoPrograma j;
    // The engine asks the installed services for its progress; the window is then found on
    // MainForm by object name, and resetting the pointer removes it.
    std::unique_ptr<ProgressoCalculo> p = ServicosCalculoInstalados().criarProgresso("Calculando equações", 0, 3, false);
    auto* janela = MainForm->findChild<TfmProgresso*>("fmProgresso");
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    p->Avancar(2);
    EXPECT_EQ(janela->pbAndamento->value(), 2);
    EXPECT_FALSE(p->Cancelado());
    janela->btCancelar->click();
    EXPECT_TRUE(p->Cancelado());
    p.reset();
    EXPECT_EQ(MainForm->findChild<TfmProgresso*>("fmProgresso"), nullptr);
}

TEST(Senha, CompletoPrimeiroLeituraOuCancelado) {
    AplicacaoTeste();
    struct Caso {
        std::string leitura, completa, digitada, resposta;
    };
    // Fields are read password, full password, typed text, expected answer; e.g. "igual" matches
    // both and gives "completo", so the full password wins, while typing "" against an empty read
    // password gives "leitura".
    const Caso casos[] = {
        {"ler", "tudo", "tudo", "completo"}, {"ler", "tudo", "ler", "leitura"},
        {"igual", "igual", "igual", "completo"}, {"ler", "", "", "completo"},
        {"", "tudo", "", "leitura"},
    };
    for (const Caso& c : casos) {
        RespostasRoteirizadas respostas;
        RoteiroModal roteiro;
        // Runs when PedirSenha opens the dialog modally: it types, presses Button1 and returns the
        // dialog's result.
        roteiro.Planejar([&](QDialog& d) {
            auto& s = static_cast<TfmSenha&>(d);
            s.senha->setText(QString::fromStdString(c.digitada));
            s.Button1->click();
            return d.result();
        });
        TfmSenha senha(nullptr);
        EXPECT_EQ(senha.PedirSenha(c.leitura, c.completa), c.resposta) << c.digitada;
        EXPECT_EQ(respostas.Ultimo(), c.resposta == "completo" ? "Acesso completo !" : "Acesso somente leitura !");
    }

    // A wrong password (letter case counts) keeps the dialog open; cancelling gives nothing.
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& s = static_cast<TfmSenha&>(d);
        s.senha->setText("TUDO");
        s.Button1->click();
        EXPECT_EQ(respostas.Ultimo(), "Senha Incorreta !");
        EXPECT_EQ(s.senha->text(), "TUDO");
        // Button2 closes the dialog with no access, so PedirSenha returns an empty string.
        s.Button2->click();
        return d.result();
    });
    TfmSenha senha(nullptr);
    EXPECT_EQ(senha.PedirSenha("ler", "tudo"), "");
}

TEST(Sobre, VersaoEEnderecos) {
    JanelasDoPrograma j;
    EXPECT_EQ(fmAboutBox->lblVersao->text(), "Versão: 1.6.8");
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) { return d.result(); });
    roteiro.Planejar([](QDialog& d) { return d.result(); });
    MainForm->Acao("HelpAboutAction")->trigger();
    MainForm->Acao("HelpAboutAction")->trigger();
    EXPECT_EQ(roteiro.executados, (std::vector<std::string>{"fmAboutBox", "fmAboutBox"}));
    EXPECT_EQ(fmAboutBox->lblVersao->text(), "Versão: 1.6.8");
    // Records the addresses to open in place of opening them; the e-mail address gets a "mailto:"
    // prefix.
    AberturasRegistradas aberturas;
    fmAboutBox->stSiteClick();
    fmAboutBox->stEmailClick();
    EXPECT_EQ(aberturas.abertos, (std::vector<std::string>{EnderecoSite, std::string("mailto:") + EnderecoEmail}));
}
