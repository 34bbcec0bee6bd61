#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTest>

#include "ApoioShell.h"
#include "platform/core/Pastas.h"
#include "platform/ui/Mensagens.h"
#include "shell/Ajuda.h"
#include "shell/PropriedadesModelo.h"
#include "services/JanelaUnica.h"

namespace {

void Disparar(const char* acao) {
    auto* a = MainForm->findChild<QAction*>(acao);
    ASSERT_NE(a, nullptr) << acao;
    a->trigger();
    Processar();
}

// The text of the line the reader sees first: the top of the page as scrolled.
std::string TextoNoTopo(QTextBrowser& navegador) {
    return navegador.cursorForPosition(QPoint(10, 10)).block().text().trimmed().toStdString();
}

QString TextoManual() {
    QFile f(QString(KV_TEST_DATA_DIR) + "/" + ArquivoManual);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// Both entries of the Ajuda menu open the one manual window: the topics at the table of
// contents, the manual at its first page; the window is the program's, not a new one each time.
TEST(Ajuda, EntradasAbremOManualNaAncora) {
    JanelasDoPrograma j;
    RespostasRoteirizadas respostas;
    Disparar("HelpContents");
    auto* janela = MainForm->findChild<TfmAjuda*>("fmAjuda");
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->isWindow());
    EXPECT_EQ(janela->windowTitle(), "Manual do Usuário - KV-Norvex");
    const QUrl topicos = janela->navegador->source();
    EXPECT_EQ(topicos.fileName(), ArquivoManual);
    EXPECT_EQ(topicos.fragment(), AncoraConteudo);
    EXPECT_GT(janela->navegador->verticalScrollBar()->value(), 0) << "the contents follow the first page";
    EXPECT_EQ(TextoNoTopo(*janela->navegador), "Conteúdo");

    Disparar("HelpManual");
    EXPECT_EQ(MainForm->findChildren<QWidget*>("fmAjuda").size(), 1);
    EXPECT_EQ(janela->navegador->source().fragment(), AncoraInicio);
    EXPECT_EQ(TextoNoTopo(*janela->navegador), "KV-Norvex - Manual do Usuário");
    EXPECT_TRUE(janela->btVoltar->isEnabled());
    janela->btVoltar->click();
    EXPECT_EQ(TextoNoTopo(*janela->navegador), "Conteúdo");
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    // Esc in the page closes the window. Its shortcut answers in the active window only, which
    // can lose the focus between the activation and the key: the key is pressed again then.
    janela->activateWindow();
    janela->navegador->setFocus();
    for (int tentativa = 0; tentativa < 5 && janela->isVisible(); ++tentativa) {
        ASSERT_TRUE(EsperarAtiva(*janela));
        QTest::keyClick(janela->navegador, Qt::Key_Escape);
        Processar();
    }
    EXPECT_FALSE(janela->isVisible());
}

TEST(Ajuda, ManualAusenteDizOndeOProcurou) {
    JanelasDoPrograma j;
    RespostasRoteirizadas respostas;
    const std::string ausente = (PastaTemporariaTeste() / "sem-manual" / ArquivoManual).string();
    JanelaUnica<TfmAjuda>()->caminho = ausente;
    for (const char* acao : {"HelpContents", "HelpManual"}) {
        respostas.Limpar();
        Disparar(acao);
        ASSERT_EQ(respostas.mostradas.size(), 1u) << acao;
        EXPECT_NE(respostas.Ultimo().find("O manual do usuário não foi encontrado"), std::string::npos);
        EXPECT_NE(respostas.Ultimo().find(ausente), std::string::npos);
        EXPECT_EQ(respostas.mostradas[0].tipo, TipoMensagem::Aviso);
        EXPECT_FALSE(JanelaUnica<TfmAjuda>()->isVisible());
    }
}

// The shipped manual: the two anchors the menu asks for, every link inside it leads to a
// place of the document, and every picture it shows is shipped beside it and readable.
TEST(Ajuda, ManualDistribuidoSemLigacoesQuebradas) {
    const QString html = TextoManual();
    ASSERT_FALSE(html.isEmpty()) << KV_TEST_DATA_DIR << "/" << ArquivoManual;

    QSet<QString> ancoras;
    QRegularExpression nomes(R"re((?:name|id)\s*=\s*"([^"]+)")re");
    for (auto it = nomes.globalMatch(html); it.hasNext();) ancoras.insert(it.next().captured(1));
    EXPECT_TRUE(ancoras.contains(AncoraConteudo));
    EXPECT_TRUE(ancoras.contains(AncoraInicio));

    QRegularExpression ligacoes(R"re(href\s*=\s*"([^"]*)")re");
    int internas = 0;
    for (auto it = ligacoes.globalMatch(html); it.hasNext();) {
        const QString alvo = it.next().captured(1);
        ASSERT_TRUE(alvo.startsWith('#')) << alvo.toStdString() << ": the manual links only inside itself";
        EXPECT_TRUE(ancoras.contains(alvo.mid(1))) << alvo.toStdString();
        ++internas;
    }
    EXPECT_GT(internas, 0);

    QRegularExpression figuras(R"re(<img[^>]*src\s*=\s*"([^"]+)")re");
    int imagens = 0;
    for (auto it = figuras.globalMatch(html); it.hasNext();) {
        const QString arquivo = it.next().captured(1);
        EXPECT_FALSE(arquivo.contains('/')) << arquivo.toStdString() << ": pictures lie beside the manual";
        const QImage figura(QString(KV_TEST_DATA_DIR) + "/" + arquivo);
        EXPECT_FALSE(figura.isNull()) << arquivo.toStdString();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(PastaExecutavel()) + "/" + arquivo))
            << arquivo.toStdString() << " is not installed beside the executable";
        ++imagens;
    }
    EXPECT_GT(imagens, 0);
}

// The manual's table of variable kinds names exactly the kinds of the "Tipo" list, and says of
// "Dados Excel" what that report writes: the sample, not the results.
TEST(Ajuda, ManualDizOQueOProgramaFaz) {
    const QString html = TextoManual();
    const int inicio = html.indexOf("<a name=\"tipos\">");
    ASSERT_GE(inicio, 0);
    const QString tabela = html.mid(inicio, html.indexOf("</table>", inicio) - inicio);
    QSet<QString> manual;
    const QRegularExpression primeiraCelula("<tr><td>([^<]+)</td>");
    for (auto it = primeiraCelula.globalMatch(tabela); it.hasNext();)
        for (const QString& tipo : it.next().captured(1).split(", ")) manual.insert(tipo.trimmed());
    QSet<QString> lista;
    for (const char* tipo : ItensTipoVariavel) lista.insert(QString::fromUtf8(tipo));
    EXPECT_EQ(manual, lista);
    const int excel = html.indexOf("<tr><td>Dados Excel</td>");
    ASSERT_GE(excel, 0);
    const QString linha = html.mid(excel, html.indexOf("</tr>", excel) - excel);
    EXPECT_FALSE(linha.contains("a amostra e os resultados")) << linha.toStdString();
}
