#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <set>
#include <stdexcept>

#include <filesystem>

#include "ApoioShell.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/FimSessao.h"
#include "platform/ui/Impressao.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"
#include "shell/Propriedades.h"
#include "shell/Sobre.h"
#include "shell/Sumario.h"
#include "shell/ArquivosRecentes.h"

namespace {
const char* const GrupoModelo[] = {"calcularAction", "editarDadosAction", "FileSave", "FileSaveAs", "propriedadesAction",
                                   "Dados2", "CopiarTabela1", "CopiarVariveis1"};
const char* const GrupoResultados[] = {"equacoesAction", "projetarAction", "residuosAction", "Sinttico1", "Aderncia2"};

void EsperarGrupos(bool modelo, bool resultados) {
    for (const char* n : GrupoModelo) EXPECT_EQ(MainForm->Acao(n)->isEnabled(), modelo) << n;
    for (const char* n : GrupoResultados) EXPECT_EQ(MainForm->Acao(n)->isEnabled(), resultados) << n;
    EXPECT_FALSE(MainForm->Acao("regressaoEspacialAction")->isEnabled());
    for (const char* n : {"FileNew", "FileOpen", "FileExit", "relatoriosAction", "HelpAboutAction"})
        EXPECT_TRUE(MainForm->Acao(n)->isEnabled()) << n;
}

bool FecharPrograma() {
    QCloseEvent evento;
    QApplication::sendEvent(MainForm, &evento);
    Processar();
    return evento.isAccepted();
}
}  // namespace

TEST(JanelaPrincipal, GruposDeAcoesSeguemOEstadoDoModelo) {
    JanelasDoPrograma j;
    EsperarGrupos(false, false);
    EXPECT_FALSE(MainForm->Acao("homogeinizacaoAction")->isVisible() &&
                 MainForm->findChild<QAction*>("AdicionarHomogeinizacao")->isVisible());
    TfmSumario* a = MainForm->CriarSumario(ModeloPequeno("A"));
    EsperarGrupos(true, false);
    EXPECT_EQ(a->windowTitle(), "A - []");

    TModelo* calculado = ModeloPequeno("B");
    calculado->calculado = true;
    TfmSumario* b = MainForm->CriarSumario(calculado);
    EXPECT_EQ(MainForm->modeloAtual, calculado);
    EsperarGrupos(true, true);
    calculado->regressaoEspacialAtiva = true;
    MainForm->HabilitarAcoesResultados();
    EXPECT_TRUE(MainForm->Acao("regressaoEspacialAction")->isEnabled());
    calculado->regressaoEspacialAtiva = false;

    a->FormActivate();  // activating the other window follows its model
    EXPECT_EQ(MainForm->modeloAtual, a->modelo);
    EsperarGrupos(true, false);

    RespostasRoteirizadas respostas;
    respostas.Planejar(RespostaMensagem::Nao);
    respostas.Planejar(RespostaMensagem::Nao);
    a->close();
    Processar();
    EXPECT_EQ(MainForm->Janelas().size(), 1u);
    EXPECT_EQ(MainForm->modeloAtual, b->modelo);  // the remaining window took over
    b->close();
    Processar();
    EXPECT_EQ(MainForm->modeloAtual, nullptr);
    EXPECT_EQ(MainForm->sumarioAtual, nullptr);
    EsperarGrupos(false, false);
}

TEST(JanelaPrincipal, NovoModeloPeloDialogoDePropriedades) {
    JanelasDoPrograma j;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& p = static_cast<TfmPropriedades&>(d);
        for (const char* nome : {"AREA", "PRECO"}) {
            p.varNomeEdit->setText(nome);
            p.addVarButton->click();
        }
        p.PageControl1->setCurrentIndex(1);
        p.SelecionarVariavel(1);
        p.modeloVarsListBoxClick();
        p.varDepCheckBox->click();
        p.okButton->click();
        return d.result();
    });
    MainForm->FileNewExecute();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmPropriedades"});
    ASSERT_EQ(MainForm->Janelas().size(), 1u);
    TfmSumario* janela = MainForm->Janelas()[0];
    EXPECT_EQ(janela->windowTitle(), "MODELO0 - []");
    EXPECT_EQ(MainForm->modeloAtual, janela->modelo);
    EXPECT_TRUE(janela->modelo->modificado);
    EXPECT_EQ(janela->modelo->variaveis.back().dependente, "S");
    // The data editor is asked for at once; until it exists the user is told so.
    EXPECT_EQ(respostas.Ultimo(), "\"Editar Dados\" ainda não está disponível nesta versão do KV-Norvex.");

    // Cancelling leaves no window and the current model as it was.
    roteiro.Planejar([](QDialog& d) {
        static_cast<TfmPropriedades&>(d).calcelButton->click();
        return d.result();
    });
    MainForm->FileNewExecute();
    EXPECT_EQ(MainForm->Janelas().size(), 1u);
    EXPECT_EQ(MainForm->modeloAtual, janela->modelo);
    EXPECT_EQ(fmPropriedades->modelo, janela->modelo);
}

TEST(JanelaPrincipal, FecharOProgramaPerguntaPorModeloModificado) {
    JanelasDoPrograma j;
    MainForm->CriarSumario(ModeloPequeno("A"));
    MainForm->CriarSumario(ModeloPequeno("B"));
    RespostasRoteirizadas respostas;
    respostas.Planejar(RespostaMensagem::Nao);
    respostas.Planejar(RespostaMensagem::Cancelar);
    EXPECT_FALSE(FecharPrograma());
    EXPECT_EQ(respostas.Textos(), (std::vector<std::string>{"O Modelo foi modificado, você deseja salvar ?",
                                                           "O Modelo foi modificado, você deseja salvar ?"}));
    EXPECT_EQ(respostas.mostradas[0].botoes, BotoesMensagem::SimNaoCancelar);
    EXPECT_EQ(MainForm->Janelas().size(), 2u);

    // A model without changes closes without a question.
    for (TfmSumario* s : MainForm->Janelas()) s->modelo->modificado = false;
    respostas.Limpar();
    EXPECT_TRUE(FecharPrograma());
    EXPECT_TRUE(respostas.Textos().empty());
    EXPECT_TRUE(MainForm->Janelas().empty());
}

TEST(JanelaPrincipal, SalvarQueFalhaMantemAsMarcas) {
    JanelasDoPrograma j;
    TModelo* m = ModeloPequeno("A");
    TfmSumario* janela = MainForm->CriarSumario(m);
    m->editado = true;
    m->nomeArquivo = (PastaTemporariaTeste() / "pasta-que-nao-existe" / "a.kvr").string();
    const std::vector<std::string> recentesAntes = MainForm->recentes->Lista();
    RespostasRoteirizadas respostas;
    MainForm->FileSaveExecute();
    EXPECT_FALSE(respostas.Textos().empty());  // the writer said why
    EXPECT_TRUE(m->modificado);
    EXPECT_TRUE(m->editado);
    EXPECT_EQ(MainForm->recentes->Lista(), recentesAntes);

    // Closing: "Sim" and a save that fails keep the window open.
    respostas.Planejar(RespostaMensagem::Sim);
    EXPECT_FALSE(FecharPrograma());
    EXPECT_EQ(MainForm->Janelas().size(), 1u);
    EXPECT_TRUE(m->modificado);

    // Never saved: cancelling the save dialog keeps it open with a message.
    m->nomeArquivo.clear();
    ArquivosRoteirizados arquivos;
    respostas.Planejar(RespostaMensagem::Sim);
    EXPECT_FALSE(janela->FormCloseQuery());
    EXPECT_EQ(respostas.Ultimo(), "O modelo não foi salvo !");
    ASSERT_EQ(arquivos.pedidos.size(), 1u);
    EXPECT_EQ(arquivos.pedidos[0].nomeInicial, "Modelo.kvr");
    // Save with the dialog cancelled changes nothing.
    MainForm->FileSaveExecute();
    EXPECT_TRUE(m->nomeArquivo.empty());
    EXPECT_TRUE(m->modificado);
    // A name chosen for it where the save fails does not become its file: the caption
    // claims no file and the next save asks again.
    const std::string falha = (PastaTemporariaTeste() / "pasta-que-nao-existe" / "b.kvr").string();
    arquivos.Planejar(falha);
    MainForm->FileSaveExecute();
    EXPECT_TRUE(m->nomeArquivo.empty());
    EXPECT_EQ(janela->windowTitle(), "A - []");
    arquivos.Planejar(falha);
    respostas.Planejar(RespostaMensagem::Sim);
    EXPECT_FALSE(janela->FormCloseQuery());
    EXPECT_TRUE(m->nomeArquivo.empty());
    EXPECT_TRUE(m->modificado);
    EXPECT_EQ(arquivos.pedidos.size(), 4u);
}

TEST(JanelaPrincipal, AberturaQueFalhaNaoDeixaNada) {
    JanelasDoPrograma j;
    TfmSumario* a = MainForm->CriarSumario(ModeloPequeno("A"));
    MainForm->recentes->Adicionar("/nao/existe.kvr");
    RespostasRoteirizadas respostas;
    MainForm->AbrirRecente1Click("/nao/existe.kvr");
    EXPECT_FALSE(respostas.Textos().empty());
    EXPECT_EQ(MainForm->Janelas().size(), 1u);
    EXPECT_EQ(MainForm->modeloAtual, a->modelo);
    EXPECT_EQ(MainForm->recentes->Lista().front(), "/nao/existe.kvr");
    EXPECT_EQ(MainForm->AbrirRecente1->actions().size(), static_cast<int>(MainForm->recentes->Lista().size()));

    // An item shows its path exactly, "&" included, and opens that path.
    MainForm->recentes->Adicionar("/nao/Laudos & Avaliações/b.kvr");
    QAction* item = MainForm->AbrirRecente1->actions().front();
    EXPECT_EQ(item->iconText(), QString("/nao/Laudos & Avaliações/b.kvr"));
    respostas.Limpar();
    item->trigger();
    EXPECT_NE(respostas.Ultimo().find("Laudos & Avaliações"), std::string::npos) << respostas.Ultimo();
}

TEST(JanelaPrincipal, LinhaDeComandoSemUmArquivoPedeUm) {
    JanelasDoPrograma j;
    ArquivosRoteirizados arquivos;
    MainForm->primeiroResize = true;
    MainForm->argumentos = {"kv-norvex", "a.kvr", "b.kvr"};
    MainForm->FormResize();
    MainForm->FormResize();  // only once
    ASSERT_EQ(arquivos.pedidos.size(), 1u);
    EXPECT_EQ(arquivos.pedidos[0].tipo, PedidoArquivo::Tipo::Abrir);
    EXPECT_TRUE(MainForm->Janelas().empty());
    EsperarGrupos(false, false);
}

TEST(JanelaPrincipal, ComandosSemJanelaDizemQueNaoExistemAinda) {
    JanelasDoPrograma j;
    RespostasRoteirizadas respostas;
    MainForm->Acao("relatoriosAction")->trigger();
    EXPECT_EQ(respostas.Ultimo(), "Você precisa abrir um modelo para gerar relatórios !");
    MainForm->CriarSumario(ModeloPequeno());
    respostas.Limpar();
    MainForm->Acao("calcularAction")->trigger();
    MainForm->Acao("importarExcelAction")->trigger();
    EXPECT_EQ(respostas.Textos(),
              (std::vector<std::string>{"\"Calcular\" ainda não está disponível nesta versão do KV-Norvex.",
                                        "\"Importar do Excel\" ainda não está disponível nesta versão do KV-Norvex."}));
}

// A window with the program's icon shown inside the bracket (on X11 that raises "invalid"),
// and any flag window code leaves, is no error of the calculation; the engine's own record is.
TEST(JanelaPrincipal, JanelasNoCalculoNaoSaoErros) {
    JanelasDoPrograma j;
    MainForm->IniciarCalculo();
    {
        QDialog janela;
        janela.setWindowIcon(IconePrograma());
        janela.show();
        for (int i = 0; i < 5; ++i) Processar();
        volatile double zero = 0.0;
        volatile double r = zero / zero;  // as the window system's arithmetic does
        (void)r;
        janela.hide();
    }
    EXPECT_FALSE(MainForm->HouveErroNoCalculo());
    SinalizarErroMatematico(TipoErroMatematico::Dominio);
    EXPECT_TRUE(MainForm->HouveErroNoCalculo());
    MainForm->TerminarCalculo();
}

TEST(JanelaPrincipal, SuporteDoCalculoERegistroDeErros) {
    JanelasDoPrograma j;
    MainForm->TerminarCalculo();
    EXPECT_FALSE(MainForm->TratarErroMatematico(TipoErroMatematico::Dominio));  // outside: not handled
    EXPECT_TRUE(MainForm->calculo.erroDominio);
    MainForm->IniciarCalculo();
    EXPECT_FALSE(MainForm->calculo.erroDominio);
    EXPECT_TRUE(MainForm->TratarErroMatematico(TipoErroMatematico::Singularidade));
    EXPECT_TRUE(MainForm->calculo.erroMatematico && MainForm->calculo.erroSingularidade);
    MainForm->TerminarCalculo();
    EXPECT_FALSE(MainForm->calculo.erroMatematico || MainForm->calculo.calculando);

    // Errors recorded by the computation on this thread reach the bracket.
    MainForm->IniciarCalculo();
    SinalizarErroMatematico(TipoErroMatematico::Estouro);
    EXPECT_TRUE(MainForm->HouveErroNoCalculo());
    EXPECT_TRUE(MainForm->calculo.erroOverflow);
    MainForm->TerminarCalculo();
    EXPECT_FALSE(HouveErroMatematico());
}

// Every command of the tool bar shows a picture of its own, drawn from the program's bundled
// SVG files (the letter squares of before and the desktop's theme play no part).
TEST(JanelaPrincipal, CadaComandoDaBarraTemSeuDesenho) {
    JanelasDoPrograma j;
    auto* barra = MainForm->findChild<QToolBar*>("ToolBar2");
    ASSERT_NE(barra, nullptr);
    MainForm->show();
    Processar();
    std::vector<QImage> desenhos;
    int comandos = 0;
    for (QAction* a : barra->actions()) {
        if (a->isSeparator()) continue;
        ++comandos;
        SCOPED_TRACE(a->objectName().toStdString());
        ASSERT_FALSE(a->icon().isNull());
        const QImage img = a->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull());
        int tinta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) tinta += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        // Lines on a transparent ground: neither empty nor a filled square.
        EXPECT_GT(tinta, 20);
        EXPECT_LT(tinta, img.width() * img.height() * 3 / 4);
        for (size_t i = 0; i < desenhos.size(); ++i) EXPECT_NE(img, desenhos[i]) << "igual ao desenho " << i;
        desenhos.push_back(img);
    }
    EXPECT_EQ(comandos, 22);
    // The bundled file of a command is the one its button shows.
    const QImage novo = QIcon(":/icones/novo.svg").pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(MainForm->Acao("FileNew")->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32), novo);
}

namespace {
// The session manager as the desktop hands it over, with or without leave to ask.
struct SessaoDeTeste : PedidoFimSessao {
    explicit SessaoDeTeste(bool interacao) : interacao(interacao) {}
    bool PermiteInteracao() override { return interacao; }
    void Cancelar() override { ++cancelamentos; }
    bool interacao;
    int cancelamentos = 0;
};
}  // namespace

// Logging out asks for every modified model as closing the program does; "Cancelar" keeps
// the session and the program; once every model agreed, the close that ends the session
// asks nothing again.
TEST(JanelaPrincipal, FimDaSessaoPerguntaPorModeloModificado) {
    JanelasDoPrograma j;
    MainForm->CriarSumario(ModeloPequeno("A"));
    MainForm->CriarSumario(ModeloPequeno("B"));
    const std::vector<std::string> duas(2, "O Modelo foi modificado, você deseja salvar ?");
    RespostasRoteirizadas respostas;
    respostas.Planejar(RespostaMensagem::Nao);
    respostas.Planejar(RespostaMensagem::Cancelar);
    SessaoDeTeste sessao(true);
    PedirFimSessao(sessao);
    EXPECT_EQ(respostas.Textos(), duas);
    EXPECT_EQ(sessao.cancelamentos, 1);
    EXPECT_EQ(MainForm->Janelas().size(), 2u);

    // Without leave to ask nobody is asked, and the session is not held up.
    respostas.Limpar();
    SessaoDeTeste semInteracao(false);
    PedirFimSessao(semInteracao);
    EXPECT_TRUE(respostas.Textos().empty());
    EXPECT_EQ(semInteracao.cancelamentos, 0);

    // The session called off after the answers: the user goes on working, and closing asks again.
    respostas.Planejar(RespostaMensagem::Nao);
    respostas.Planejar(RespostaMensagem::Nao);
    SessaoDeTeste aceita(true);
    PedirFimSessao(aceita);
    EXPECT_EQ(aceita.cancelamentos, 0);
    EXPECT_EQ(respostas.Textos(), duas);
    QTest::mouseClick(MainForm->mdiArea->viewport(), Qt::LeftButton);
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Cancelar);
    EXPECT_FALSE(FecharPrograma());
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{duas[0]});

    // The session ends: what was answered holds.
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Nao);
    respostas.Planejar(RespostaMensagem::Nao);
    PedirFimSessao(aceita);
    EXPECT_EQ(respostas.Textos(), duas);
    respostas.Limpar();
    EXPECT_TRUE(FecharPrograma());
    EXPECT_TRUE(respostas.Textos().empty());
    EXPECT_TRUE(MainForm->Janelas().empty());
}

// A command that throws shows its message in the error box, and so does any other handler
// that throws; the event loop goes on, with the model and its window as they were.
TEST(JanelaPrincipal, ComandoQueFalhaNaoEncerraOPrograma) {
    JanelasDoPrograma j;
    MainForm->show();
    TModelo* m = ModeloPequeno("A");
    MainForm->CriarSumario(m);
    MainForm->HabilitarAcoesResultados();
    const ServicosVizinhos antes = Servicos();
    Servicos().outliers = [](TModelo*) { throw std::runtime_error("Poucos dados para a análise"); };
    RespostasRoteirizadas respostas;
    bool continuou = false;
    QTimer::singleShot(0, MainForm, [] { MainForm->Acao("outliersAction")->trigger(); });
    QTimer::singleShot(0, MainForm, [] { throw std::length_error("Tabela longa demais"); });
    QTimer::singleShot(0, MainForm, [&] {
        continuou = true;
        QApplication::exit(0);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    Servicos() = antes;
    EXPECT_TRUE(continuou);
    EXPECT_EQ(respostas.Textos(), (std::vector<std::string>{"Poucos dados para a análise", "Tabela longa demais"}));
    for (const Mensagem& mensagem : respostas.mostradas) EXPECT_EQ(mensagem.tipo, TipoMensagem::Erro);
    EXPECT_EQ(MainForm->Janelas().size(), 1u);
    EXPECT_EQ(MainForm->modeloAtual, m);
    EXPECT_TRUE(m->modificado);
    EXPECT_TRUE(MainForm->isVisible());
}

// "Configurar Impressão..." sets up the program's printer (the printer and its page), and
// keeps nothing of a set-up that is cancelled.
TEST(JanelaPrincipal, ConfigurarImpressaoPreparaAImpressoraDoPrograma) {
    JanelasDoPrograma j;
    const std::string pdf = (PastaTemporariaTeste() / "configurada.pdf").string();
    ImpressoraEmArquivo emArquivo((PastaTemporariaTeste() / "inicial.pdf").string());
    RoteiroModal roteiro;
    auto escolher = [&](QPageSize::PageSizeId papel, int resultado) {
        return [&pdf, papel, resultado](QDialog& d) {
            auto* dialogo = dynamic_cast<QPrintDialog*>(&d);
            EXPECT_NE(dialogo, nullptr);
            if (!dialogo) return int(QDialog::Rejected);
            EXPECT_EQ(dialogo->printer(), &ImpressoraPrograma());
            dialogo->printer()->setOutputFileName(QString::fromStdString(pdf));
            dialogo->printer()->setPageSize(QPageSize(papel));
            dialogo->printer()->setPageOrientation(QPageLayout::Landscape);
            return resultado;
        };
    };
    roteiro.Planejar(escolher(QPageSize::A5, QDialog::Accepted));
    MainForm->Acao("ConfigurarImpressora1")->trigger();
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"PrinterSetupDialog1"});
    EXPECT_EQ(ImpressoraPrograma().outputFileName().toStdString(), pdf);
    EXPECT_EQ(ImpressoraPrograma().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(ImpressoraPrograma().pageLayout().orientation(), QPageLayout::Landscape);

    roteiro.Planejar(escolher(QPageSize::Legal, QDialog::Rejected));
    MainForm->Acao("ConfigurarImpressora1")->trigger();
    EXPECT_EQ(ImpressoraPrograma().pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(ImpressoraPrograma().outputFileName().toStdString(), pdf);
}

// A model made without the properties dialog (the exported isolated model) is named as a new
// model is, and its window captioned with that name.
TEST(JanelaPrincipal, ModeloSemNomeGanhaONomeDeUmModeloNovo) {
    JanelasDoPrograma j;
    MainForm->CriarSumario(ModeloPequeno("A"));
    TModelo* exportado = ModeloPequeno("");
    Principal().abrirModeloNovo(exportado);
    EXPECT_EQ(exportado->nomeModelo, "MODELO1");
    EXPECT_EQ(MainForm->sumarioAtual->windowTitle(), "MODELO1 - []");
    EXPECT_EQ(MainForm->modeloAtual, exportado);
}

// Each menu of the bar has a letter of its own under Alt: Alt+A opens "Arquivo" and Alt+U
// "Ajuda" on the shown window.
TEST(JanelaPrincipal, CadaMenuTemSuaLetra) {
    JanelasDoPrograma j;
    MainForm->show();
    ASSERT_TRUE(EsperarAtiva(*MainForm));
    std::set<QChar> letras;
    for (QAction* a : MainForm->menuBar()->actions()) {
        if (!a->isVisible() || !a->menu()) continue;
        const qsizetype i = a->text().indexOf('&');
        ASSERT_GE(i, 0) << a->text().toStdString();
        EXPECT_TRUE(letras.insert(a->text().at(i + 1).toLower()).second) << a->text().toStdString();
    }
    for (const auto& [tecla, titulo] : {std::pair{Qt::Key_A, "Arquivo"}, std::pair{Qt::Key_U, "Ajuda"}}) {
        QTest::keyClick(MainForm, tecla, Qt::AltModifier);
        QMenu* aberto = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000));
        if (!aberto) continue;
        EXPECT_EQ(aberto->title().remove('&'), titulo);
        aberto->close();
    }
}
