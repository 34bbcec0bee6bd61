#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QCoreApplication>

#include <filesystem>
#include <fstream>

#include "AreaTransferenciaTeste.h"
#include "AmbienteQt.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Configuracoes.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/Traducao.h"

TEST(Mensagens, RoteiroRegistraTextosERespondeNaOrdem) {
    AplicacaoTeste();
    // While the script lives it records every message shown; planned answers are used in order,
    // one per question, and Avisar uses none, so "primeira ?" still gets the first planned Nao.
    RespostasRoteirizadas roteiro;
    roteiro.Planejar(RespostaMensagem::Nao);
    roteiro.Planejar(RespostaMensagem::Sim);
    Avisar("aviso sem pergunta");
    EXPECT_EQ(Perguntar("primeira ?", BotoesMensagem::SimNao), RespostaMensagem::Nao);
    EXPECT_EQ(Perguntar("segunda ?", BotoesMensagem::SimNaoCancelar), RespostaMensagem::Sim);
    // Nothing planned: the question gets the cancel button of its set and is counted.
    EXPECT_EQ(Perguntar("terceira ?", BotoesMensagem::SimNaoCancelar), RespostaMensagem::Cancelar);
    // A Sim/Não set has no cancel button, so the unplanned question gets Não; both unplanned
    // questions are counted, giving 2.
    EXPECT_EQ(Perguntar("quarta ?", BotoesMensagem::SimNao), RespostaMensagem::Nao);
    EXPECT_EQ(roteiro.semResposta, 2);
    EXPECT_EQ(roteiro.Textos(),
              (std::vector<std::string>{"aviso sem pergunta", "primeira ?", "segunda ?", "terceira ?", "quarta ?"}));
    // Each record keeps the box's title as well: a question is titled "Confirmação", a plain
    // notice carries the program name.
    EXPECT_EQ(roteiro.mostradas[1].titulo, "Confirmação");
    EXPECT_EQ(roteiro.mostradas[0].titulo, "KV-Norvex");
}

TEST(Mensagens, RoteirosAninhadosDevolvemOAnterior) {
    AplicacaoTeste();
    RespostasRoteirizadas externo;
    {
        // The inner script takes the messages while it lives; once it is destroyed the outer one
        // receives again, so "dentro" never reaches externo.
        RespostasRoteirizadas interno;
        Avisar("dentro");
        EXPECT_EQ(interno.Textos().size(), 1u);
    }
    Avisar("fora");
    EXPECT_EQ(externo.Textos(), std::vector<std::string>{"fora"});
}

TEST(ExecucaoModal, PassoConduzODialogoESemPassoRejeita) {
    AplicacaoTeste();
    QDialog dialogo;
    dialogo.setObjectName("dlgTeste");
    auto* ok = new QPushButton("OK", &dialogo);
    QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);

    RoteiroModal roteiro;
    // A step receives the dialog ExecutarModal was given and returns its result code; clicking OK
    // runs accept(), so the result is Accepted.
    roteiro.Planejar([&](QDialog& d) {
        EXPECT_EQ(&d, &dialogo);
        ok->click();
        return d.result();
    });
    EXPECT_EQ(ExecutarModal(dialogo), QDialog::Accepted);
    EXPECT_EQ(ExecutarModal(dialogo), QDialog::Rejected);  // result reset, no step left
    EXPECT_EQ(roteiro.semRoteiro, 1);
    // The name of each dialog run is logged, whether a step handled it or not.
    EXPECT_EQ(roteiro.executados, (std::vector<std::string>{"dlgTeste", "dlgTeste"}));
}

TEST(DialogosArquivo, FiltroERoteiro) {
    AplicacaoTeste();
    // The patterns show once: a description that holds them already is kept as it is.
    EXPECT_EQ(FiltroDialogo("KV-Norvex (*.kvr)|*.kvr|Todos os Arquivos (*.*)|*.*"),
              "KV-Norvex (*.kvr);;Todos os Arquivos (*.*)");
    // A bare description gets its patterns appended in parentheses, semicolons turned into spaces;
    // separate filters are joined with ";;".
    EXPECT_EQ(FiltroDialogo("Planilhas|*.xls;*.xlsx"), "Planilhas (*.xls *.xlsx)");
    // A description that does not already hold its patterns gets them appended, even when it is
    // itself "*.*".
    EXPECT_EQ(FiltroDialogo("Kelmar (*.csv)|*.csv|*.*|*.*"), "Kelmar (*.csv);;*.* (*.*)");
    EXPECT_EQ(FiltroDialogo("Planilhas (*.xls;*.xlsx)|*.xls;*.xlsx"), "Planilhas (*.xls *.xlsx)");

    ArquivosRoteirizados roteiro;
    roteiro.Planejar("/tmp/a.kvr");
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Salvar;
    pedido.nomeInicial = "Modelo.kvr";
    // Each call takes the next planned path; with none left it returns nullopt and counts it, and
    // every request is kept in pedidos.
    EXPECT_EQ(EscolherArquivo(nullptr, pedido), std::optional<std::string>("/tmp/a.kvr"));
    EXPECT_EQ(EscolherArquivo(nullptr, pedido), std::nullopt);
    EXPECT_EQ(roteiro.semResposta, 1);
    ASSERT_EQ(roteiro.pedidos.size(), 2u);
    EXPECT_EQ(roteiro.pedidos[0].nomeInicial, "Modelo.kvr");
}

TEST(Configuracoes, EscoposSeparadosEGravacaoRecusada) {
    AplicacaoTeste();
    const auto base = PastaTemporariaTeste() / "cfg-escopos";
    // User and system scopes live in separate folders, so a key written in one is not read from
    // the other.
    DefinirPastasConfiguracao((base / "u").string(), (base / "s").string());
    EXPECT_EQ(LerConfiguracao(EscopoConfiguracao::Usuario, "Dravon website"), "");
    EXPECT_TRUE(GravarConfiguracao(EscopoConfiguracao::Usuario, "Dravon website", "a.exemplo"));
    EXPECT_TRUE(GravarConfiguracao(EscopoConfiguracao::Sistema, "Proxy server port", "8080"));
    EXPECT_EQ(LerConfiguracao(EscopoConfiguracao::Usuario, "Dravon website"), "a.exemplo");
    EXPECT_EQ(LerConfiguracao(EscopoConfiguracao::Sistema, "Dravon website"), "");
    EXPECT_EQ(LerConfiguracao(EscopoConfiguracao::Usuario, "Proxy server port"), "");
    EXPECT_EQ(ArquivoConfiguracao(EscopoConfiguracao::Usuario), (base / "u" / "KV-Norvex" / "KV-Norvex.ini").string());

    // A scope whose folder cannot be created refuses the write (even as root).
    std::filesystem::create_directories(base);
    // A plain file where a folder must be created makes the creation fail whatever the
    // permissions.
    std::ofstream(base / "arquivo") << "x";
    DefinirPastasConfiguracao((base / "u").string(), (base / "arquivo" / "s").string());
    EXPECT_FALSE(GravarConfiguracao(EscopoConfiguracao::Sistema, "Proxy server port", "1"));
    EXPECT_EQ(LerConfiguracao(EscopoConfiguracao::Sistema, "Proxy server port"), "");
    // Points both scopes back to the usual test folders, so later tests in the process do not use
    // the refused path.
    DefinirPastasConfiguracao((PastaTemporariaTeste() / "config").string(), (PastaTemporariaTeste() / "sistema").string());
}

TEST(AbrirExterno, RegistroSemAbrir) {
    AplicacaoTeste();
    // While the register lives, each target, path or URL, is recorded in order and reported as
    // opened without launching anything.
    AberturasRegistradas registro;
    EXPECT_TRUE(AbrirComAplicativoPadrao("/opt/kv/KV-Norvex.pdf"));
    EXPECT_TRUE(AbrirComAplicativoPadrao("mailto:contato@exemplo.com"));
    EXPECT_EQ(registro.abertos, (std::vector<std::string>{"/opt/kv/KV-Norvex.pdf", "mailto:contato@exemplo.com"}));
}

TEST(AreaTransferencia, TextoEImagemSubstituemOConteudo) {
    AplicacaoTeste();
    // The text read back keeps its accents and newlines exactly.
    EXPECT_EQ(TextoCopiadoPor([] { CopiarTextoAreaTransferencia("Variáveis\nTotal: 3\n"); }), "Variáveis\nTotal: 3\n");
    QImage imagem(8, 4, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    // The image comes back with its size and pixel colour, so an 8 × 4 red fill reads as 8 × 4
    // red.
    const QImage lida = ImagemCopiadaPor([&] { CopiarImagemAreaTransferencia(imagem); });
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), QSize(8, 4));
    EXPECT_EQ(QColor(lida.pixel(1, 1)), QColor(Qt::red));
}

TEST(Traducao, TextosDoToolkitEmPortugues) {
    // The file dialogs and standard buttons speak the program's language.
    AplicacaoTeste();
    // ASSERT stops the test here, since none of the translations below can match without the
    // installed catalogue.
    ASSERT_TRUE(InstalarTraducaoToolkit());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Procurar em:");
    // The file dialog's type column, missing from the toolkit's catalogue.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Pasta");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), "Unidade");
    // A source text without an entry comes back unchanged.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Elsewhere"), "Elsewhere");
}
