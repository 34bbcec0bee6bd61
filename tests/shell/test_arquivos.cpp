/*
 * Exercises the program's model files through the main window: opening the example, save and save
 * as, closing with a save prompt, failing and refused saves, password-protected models, two
 * windows on one file, and texts the file format cannot hold. Each test builds the windows with
 * JanelasDoPrograma and scripts the user. RespostasRoteirizadas answers message boxes and records
 * them, ArquivosRoteirizados answers file-name dialogs, and RoteiroModal drives modal dialogs.
 * Models go under a temporary test folder through Caminho and are read back with TModelo to check
 * what reached the disk.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <memory>

#include "AreaTransferenciaTeste.h"
#include "ApoioShell.h"
#include "model/ModeloArquivo.h"
#include "model/Senha.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/ArquivoModeloShell.h"
#include "shell/Sumario.h"
#include "shell/ArquivosRecentes.h"
#include "shell/JanelaSenha.h"

namespace fs = std::filesystem;

namespace {
// Creates the "modelos" folder on each call so that saving there can succeed; the file itself is
// not created.
std::string Caminho(const char* nome) {
    const fs::path pasta = PastaTemporariaTeste() / "modelos";
    fs::create_directories(pasta);
    return (pasta / nome).string();
}
}  // namespace

TEST(Arquivos, ModeloDeExemploNaJanelaDeDocumento) {
    JanelasDoPrograma j;
    ASSERT_TRUE(MainForm->AbrirModelo(KV_EXEMPLO, true));
    TfmSumario* s = MainForm->sumarioAtual;
    ASSERT_NE(s, nullptr);
    // The title is the model's name followed by its path in brackets.
    EXPECT_EQ(s->windowTitle().toStdString(), std::string("Baltimore 1978 - [") + KV_EXEMPLO + "]");
    EXPECT_EQ(MainForm->recentes->Lista().front(), KV_EXEMPLO);
    EXPECT_FALSE(s->modelo->modificado);
    // A freshly opened model can be saved but not projected.
    EXPECT_TRUE(MainForm->Acao("FileSave")->isEnabled());
    EXPECT_FALSE(MainForm->Acao("projetarAction")->isEnabled());

    auto rotulo = [s](const char* nome) { return s->findChild<QLabel*>(nome)->text().toStdString(); };
    EXPECT_EQ(rotulo("lblVariaveisTotal"), "16");
    EXPECT_EQ(rotulo("lblVariaveisConsideradas"), "14");  // X and Y are kept out
    EXPECT_EQ(rotulo("lblDadosTotal"), "211");
    EXPECT_EQ(rotulo("lblDadosConsiderados"), "211");
    // 211 data less the 14 variables considered gives the 197 degrees shown.
    EXPECT_EQ(rotulo("lblGrausConsiderados"), "197");
    EXPECT_TRUE(s->pnResultados->isHidden());

    QTableWidget* grade = s->sgVariaveis;
    ASSERT_EQ(grade->rowCount(), 16);
    EXPECT_EQ(grade->item(0, 1)->text(), "NROOM");
    EXPECT_EQ(grade->item(13, 0)->text(), "*");
    EXPECT_EQ(grade->item(13, 1)->text(), "X");
    EXPECT_EQ(grade->item(15, 1)->text(), "PRICE");
    EXPECT_EQ(s->modelo->variaveis.back().dependente, "S");
    EXPECT_EQ(s->modelo->dados[1].valores[15], 113.0);  // the second sale's price

    EXPECT_EQ(TextoCopiadoPor([&] { s->CopiarDadoscomotexto1Click(); }), "Variáveis\nTotal: 16\nConsideradas: 14\n\nDados\nTotal: 211\nConsiderados: 211\n");
    const std::string variaveis = TextoCopiadoPor([&] { s->Copiarvariveis1Click(); });
    // rfind at position 0 matches only at the start, so this checks the header and first row as a
    // prefix; each row keeps one column per header, empty ones included.
    EXPECT_EQ(variaveis.rfind("\tVariável\tEscala\tT. Observado\tSignificância (%)\tDet. Ajustado\n\tNROOM\tAuto\t\t\t\n", 0), 0u);
    EXPECT_NE(variaveis.find("\n*\tX\t\t\t\t\n"), std::string::npos);
    const std::string fim = "\n\tPRICE\tAuto\t\t\t";  // no line feed after the last row
    EXPECT_EQ(variaveis.substr(variaveis.size() - fim.size()), fim);
}

TEST(Arquivos, SalvarComoAbrirEFecharSalvando) {
    JanelasDoPrograma j;
    TModelo* m = ModeloPequeno("Casas");
    TfmSumario* janela = MainForm->CriarSumario(m);
    m->editado = true;
    const std::string primeiro = Caminho("casas.kvr");
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(primeiro);
    MainForm->Acao("FileSave")->trigger();  // never saved: asks for a name
    ASSERT_TRUE(fs::exists(primeiro));
    EXPECT_FALSE(m->modificado);
    EXPECT_FALSE(m->editado);
    EXPECT_EQ(m->nomeArquivo, primeiro);
    EXPECT_EQ(MainForm->recentes->Lista().front(), primeiro);

    const std::string segundo = Caminho("casas-2.kvr");
    arquivos.Planejar(segundo);
    m->modificado = true;
    MainForm->Acao("FileSaveAs")->trigger();
    // Save As offers the current file name as its initial choice.
    EXPECT_EQ(arquivos.pedidos.back().nomeInicial, primeiro);
    EXPECT_EQ(janela->windowTitle().toStdString(), "Casas - [" + segundo + "]");
    // The recent list keeps the newest file first.
    EXPECT_EQ(MainForm->recentes->Lista()[0], segundo);
    EXPECT_EQ(MainForm->recentes->Lista()[1], primeiro);
    EXPECT_FALSE(m->modificado);

    // After saving, closing asks nothing; a change made afterwards is saved on "Sim".
    RespostasRoteirizadas respostas;
    m->variaveis[0].nome = "AREA_UTIL";
    m->modificado = true;
    respostas.Planejar(RespostaMensagem::Sim);
    // Closing with a change asks once; "Sim" saves to the name held, the second file, which the
    // reopening below proves.
    janela->close();
    Processar();
    EXPECT_TRUE(MainForm->Janelas().empty());
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"O Modelo foi modificado, você deseja salvar ?"});

    ASSERT_TRUE(MainForm->AbrirModelo(segundo, true));
    TModelo* relido = MainForm->modeloAtual;
    ASSERT_NE(relido, nullptr);
    EXPECT_EQ(relido->variaveis[0].nome, "AREA_UTIL");
    // ModeloPequeno has four rows, and all of them come back.
    EXPECT_EQ(relido->NumDados(), 4);
    EXPECT_FALSE(relido->modificado);
}

TEST(Arquivos, SalvarQueFalhaDizPorQue) {
    JanelasDoPrograma j;
    TModelo* m = ModeloPequeno();
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    // A path under a folder that does not exist, so the write fails.
    const std::string invalido = (PastaTemporariaTeste() / "nao-existe" / "x.kvr").string();
    m->nomeArquivo = invalido;
    MainForm->FileSaveExecute();
    EXPECT_EQ(respostas.Ultimo().rfind("Impossível salvar o arquivo !", 0), 0u);
    // A failed save leaves the model marked as changed.
    EXPECT_TRUE(m->modificado);
    // The path that failed is not put at the head of the recent list.
    EXPECT_TRUE(MainForm->recentes->Lista().empty() || MainForm->recentes->Lista().front() != invalido);

    // Read-only access refuses to save, and nothing changes.
    m->acesso = "leitura";
    m->nomeArquivo = Caminho("leitura.kvr");
    MainForm->FileSaveExecute();
    EXPECT_EQ(respostas.Ultimo(), MsgSemPermissao);
    EXPECT_FALSE(fs::exists(m->nomeArquivo));
    EXPECT_TRUE(m->modificado);
}

TEST(Arquivos, ModeloProtegidoPedeASenha) {
    JanelasDoPrograma j;
    const std::string caminho = Caminho("protegido.kvr");
    {
        // The protected file is written directly through TModelo, with a read password and a full
        // password, before any window opens it.
        TModelo m;
        std::unique_ptr<TModelo> base(ModeloPequeno("Protegido"));
        m.nomeModelo = base->nomeModelo;
        m.variaveis = base->variaveis;
        m.dados = base->dados;
        m.protecao = "P";
        m.senhaLeitura = CifrarSenha("olhar", 1000);
        m.senhaCompleta = CifrarSenha("mexer", 1000);
        ASSERT_TRUE(m.Salvar(caminho));
    }
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    // digitar returns a script for the password dialog: fill the box and press Button1. If the
    // dialog is still up or not accepted, Button2 closes it so the open call can return.
    auto digitar = [](const char* texto) {
        return [texto](QDialog& d) {
            auto& s = static_cast<TfmSenha&>(d);
            s.senha->setText(texto);
            s.Button1->click();
            if (d.isVisible() || d.result() != QDialog::Accepted) s.Button2->click();
            return d.result();
        };
    };
    roteiro.Planejar(digitar("errada"));
    // A wrong password shows one message and opens no window.
    EXPECT_FALSE(MainForm->AbrirModelo(caminho, true));
    EXPECT_TRUE(MainForm->Janelas().empty());
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Senha Incorreta !"});

    roteiro.Planejar(digitar("olhar"));
    ASSERT_TRUE(MainForm->AbrirModelo(caminho, true));
    EXPECT_EQ(MainForm->modeloAtual->acesso, "leitura");
    // Each of the two opens showed the password dialog once.
    EXPECT_EQ(roteiro.executados, (std::vector<std::string>{"fmSenha", "fmSenha"}));

    // Only a full-access password: an empty box reads the model, and writing still takes the password.
    const std::string soCompleta = Caminho("so-completa.kvr");
    {
        TModelo m;
        m.nomeModelo = "Só completa";
        m.protecao = "P";
        m.senhaCompleta = CifrarSenha("mexer", 1000);
        ASSERT_TRUE(m.Salvar(soCompleta));
    }
    respostas.Limpar();
    // With no read password set, an empty box gives read access and a message saying so.
    roteiro.Planejar(digitar(""));
    ASSERT_TRUE(MainForm->AbrirModelo(soCompleta, true));
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Acesso somente leitura !"});
    EXPECT_EQ(MainForm->modeloAtual->acesso, "leitura");
    // A read-only model refuses to save even when Salvar is called directly.
    EXPECT_FALSE(MainForm->modeloAtual->Salvar(soCompleta));
    roteiro.Planejar(digitar("mexer"));
    ASSERT_TRUE(MainForm->AbrirModelo(soCompleta, true));
    EXPECT_EQ(MainForm->modeloAtual->acesso, "completo");
}

// Two document windows hold one file. A window that would save over what the other saved
// asks first: Esc's answer ("Cancelar") saves nothing, on closing too; "Não" replaces the
// file; Enter's ("Sim") saves under another name. Saving over its own save asks nothing.
TEST(Arquivos, SalvarSobreOQueOutraJanelaSalvouPerguntaAntes) {
    JanelasDoPrograma j;
    const std::string arquivo = Caminho("compartilhado.kvr");
    {
        std::unique_ptr<TModelo> m(ModeloPequeno("Casas"));
        ASSERT_TRUE(m->Salvar(arquivo));
    }
    ASSERT_TRUE(MainForm->AbrirModelo(arquivo, false));
    TfmSumario* primeira = MainForm->sumarioAtual;
    ASSERT_TRUE(MainForm->AbrirModelo(arquivo, false));
    TfmSumario* segunda = MainForm->sumarioAtual;
    ASSERT_NE(primeira, segunda);
    // Making the window active and calling FormActivate is what points FileSave at that window's
    // model.
    auto editarESalvar = [](TfmSumario* janela, int variavel, const std::string& texto) {
        janela->modelo->variaveis[static_cast<size_t>(variavel)].descricao = texto;
        janela->modelo->modificado = true;
        MainForm->mdiArea->setActiveSubWindow(janela);
        janela->FormActivate();
        MainForm->Acao("FileSave")->trigger();
    };
    auto descricoes = [](const std::string& nome) {
        // Reads the file fresh, without training, and returns the descriptions of the first two
        // variables.
        TModelo m(TModelo::SemTreinamento{});
        EXPECT_TRUE(m.Carregar(nome)) << nome;
        return std::vector<std::string>{m.variaveis[0].descricao, m.variaveis[1].descricao};
    };
    RespostasRoteirizadas respostas;

    editarESalvar(primeira, 0, "primeira");
    // A window that saves over its own last save asks nothing.
    editarESalvar(primeira, 0, "primeira, de novo");
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_EQ(descricoes(arquivo), (std::vector<std::string>{"primeira, de novo", ""}));

    editarESalvar(segunda, 1, "segunda");  // no answer planned: the box's cancel button
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    // The question names the file and offers Sim, Não and Cancelar.
    EXPECT_EQ(respostas.mostradas[0].texto, PerguntaArquivoAlterado(arquivo));
    EXPECT_EQ(respostas.mostradas[0].texto.rfind("O arquivo foi alterado por outro programa desde que foi aberto", 0), 0u);
    EXPECT_EQ(respostas.mostradas[0].botoes, BotoesMensagem::SimNaoCancelar);
    EXPECT_EQ(respostas.mostradas[0].tipo, TipoMensagem::Pergunta);
    EXPECT_EQ(descricoes(arquivo), (std::vector<std::string>{"primeira, de novo", ""}));
    // Cancelled, so the model stays changed and the file keeps the first window's text.
    EXPECT_TRUE(segunda->modelo->modificado);

    // Closing: "Sim" to saving, then "Cancelar" to replacing keeps the window and its changes.
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Sim);
    segunda->close();
    Processar();
    EXPECT_EQ(respostas.Textos(),
              (std::vector<std::string>{"O Modelo foi modificado, você deseja salvar ?", PerguntaArquivoAlterado(arquivo)}));
    // Cancelling the replace question also cancels the close, so both windows remain.
    ASSERT_EQ(MainForm->Janelas().size(), 2u);
    EXPECT_TRUE(segunda->modelo->modificado);
    EXPECT_EQ(descricoes(arquivo), (std::vector<std::string>{"primeira, de novo", ""}));

    // "Não": the file is replaced, as asked.
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Nao);
    editarESalvar(segunda, 1, "segunda");
    EXPECT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_FALSE(segunda->modelo->modificado);
    // With "Não" the second window's whole model replaces the file, so the first variable's
    // description goes back to empty.
    EXPECT_EQ(descricoes(arquivo), (std::vector<std::string>{"", "segunda"}));

    // The first window is now the one asked. "Sim" saves under the name chosen; the shared
    // file keeps what the second window saved; the first window takes the new name.
    respostas.Limpar();
    const std::string outro = Caminho("compartilhado-primeira.kvr");
    ArquivosRoteirizados arquivos;
    respostas.Planejar(RespostaMensagem::Sim);  // the dialog cancelled: nothing saved
    // The second window saved last, so the first window is now the one asked.
    editarESalvar(primeira, 0, "primeira, terceira vez");
    EXPECT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_TRUE(primeira->modelo->modificado);
    // With no name chosen in the file dialog, the model stays changed and nothing is written.
    EXPECT_FALSE(fs::exists(outro));
    respostas.Planejar(RespostaMensagem::Sim);
    arquivos.Planejar(outro);
    editarESalvar(primeira, 0, "primeira, terceira vez");
    EXPECT_EQ(respostas.mostradas.size(), 2u);
    ASSERT_EQ(arquivos.pedidos.size(), 2u);
    // The file dialog starts at the shared file's name.
    EXPECT_EQ(arquivos.pedidos.back().nomeInicial, arquivo);
    EXPECT_EQ(descricoes(outro), (std::vector<std::string>{"primeira, terceira vez", ""}));
    EXPECT_EQ(descricoes(arquivo), (std::vector<std::string>{"", "segunda"}));
    EXPECT_EQ(primeira->modelo->nomeArquivo, outro);
    EXPECT_EQ(primeira->windowTitle().toStdString(), "Casas - [" + outro + "]");
    EXPECT_FALSE(primeira->modelo->modificado);
    EXPECT_EQ(respostas.semResposta, 2);
}

// Texts the model file cannot hold are shown before the save writes anything: "Não" leaves
// no file and the model unsaved; "Sim" saves with "?" in their place.
TEST(Arquivos, SalvarMostraAntesOsTextosQueOArquivoNaoComporta) {
    JanelasDoPrograma j;
    TModelo* m = ModeloPequeno("Casas");
    MainForm->CriarSumario(m);
    // Characters the file cannot hold, in a description and in an address.
    m->variaveis[0].descricao = "Ω 中文 😀";
    m->dados[2].endereco = "Rua 😀";
    m->nomeArquivo = Caminho("simbolos.kvr");
    fs::remove(m->nomeArquivo);
    m->modificado = true;
    RespostasRoteirizadas respostas;
    respostas.Planejar(RespostaMensagem::Nao);
    MainForm->FileSaveExecute();
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    const Mensagem& pergunta = respostas.mostradas[0];
    EXPECT_EQ(pergunta.botoes, BotoesMensagem::SimNao);
    // Items are listed with one-based numbers: variable index 0 is "variável 1" and data row 2 is
    // "dado 3".
    EXPECT_NE(pergunta.texto.find("- variável 1 (\"AREA\"), descrição: \"Ω 中文 😀\"\n"), std::string::npos)
        << pergunta.texto;
    EXPECT_NE(pergunta.texto.find("- dado 3, endereço: \"Rua 😀\"\n"), std::string::npos) << pergunta.texto;
    // With "Não" nothing is written.
    EXPECT_FALSE(fs::exists(m->nomeArquivo));
    EXPECT_TRUE(m->modificado);

    respostas.Planejar(RespostaMensagem::Sim);
    MainForm->FileSaveExecute();
    EXPECT_EQ(respostas.mostradas.size(), 2u);
    ASSERT_TRUE(fs::exists(m->nomeArquivo));
    EXPECT_FALSE(m->modificado);
    TModelo relido(TModelo::SemTreinamento{});
    ASSERT_TRUE(AbrirArquivoModelo(relido, m->nomeArquivo));
    // Each character that cannot be held becomes one "?", and the spaces are kept: Ω gives one,
    // the two ideographs give two, and the emoji gives one.
    EXPECT_EQ(relido.variaveis[0].descricao, "? ?? ?");
    EXPECT_EQ(relido.dados[2].endereco, "Rua ?");
}
