// The rich-text report window: line writers, saving with our RTF writer, printing.
#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AreaTransferenciaTeste.h"
#include "NumeroCsv.h"
#include "TextoPdf.h"
#include "ApoioRelatorios.h"
#include "VerificadorRtf.h"
#include "model/Modelo.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Impressao.h"
#include "platform/ui/Mensagens.h"
#include "reports/engine/TextoRtf.h"
#include "reports/other/DocumentoRtf.h"
#include "reports/other/RelatorioAntigo.h"

namespace fs = std::filesystem;

namespace {
// The page box of an A5 sheet lying on its side, in points.
const char* const CaixaA5Deitada = "/MediaBox [0 0 595.000000 420.000000]";

class JanelaRelatorio : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacaoTeste();
        pasta = PastaNova(::testing::UnitTest::GetInstance()->current_test_info()->name());
        modelo.nomeArquivo = (pasta / "Casa.kvr").string();
        janela.Iniciar("Projetar", &modelo);
        janela.DefinirTabulacoes({100, 200});
        janela.EscreverTitulo("Título");
        janela.EscreverItem("item um");
        janela.EscreverItem("item dois");
        janela.EscreverSubtitulo("Sub");
        janela.EscreverLinha("a\tb\tc");
    }
    QTextBlock Bloco(int n) { return janela.reRelatorio->document()->findBlockByNumber(n); }

    bool aplicacao = (AplicacaoTeste(), true);  // before the window
    fs::path pasta;
    TModelo modelo;
    TfmOldReport janela;
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
};

TEST_F(JanelaRelatorio, EstilosDosEscritoresNaoVazam) {
    ASSERT_EQ(janela.reRelatorio->document()->blockCount(), 6);
    EXPECT_EQ(Bloco(0).text(), "");
    EXPECT_EQ(Bloco(1).text(), QString::fromUtf8("Título"));
    const QTextCharFormat titulo = Bloco(1).begin().fragment().charFormat();
    EXPECT_TRUE(titulo.fontWeight() >= QFont::Bold && titulo.fontUnderline());
    EXPECT_EQ(Bloco(1).textList(), nullptr);
    // Both items in one disc list, neither bold.
    ASSERT_NE(Bloco(2).textList(), nullptr);
    EXPECT_EQ(Bloco(2).textList(), Bloco(3).textList());
    EXPECT_EQ(Bloco(2).textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_LT(Bloco(2).begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // The subheading: underlined, not bold, not bulleted; the plain line after it neither.
    const QTextCharFormat sub = Bloco(4).begin().fragment().charFormat();
    EXPECT_TRUE(sub.fontUnderline());
    EXPECT_LT(sub.fontWeight(), QFont::Bold);
    EXPECT_EQ(Bloco(4).textList(), nullptr);
    EXPECT_FALSE(Bloco(5).begin().fragment().charFormat().fontUnderline());
    EXPECT_EQ(Bloco(5).blockFormat().tabPositions().size(), 2);

    // Shown maximised with the caption that tells how to copy.
    RoteiroModal roteiro;
    QString legenda;
    roteiro.Planejar([&](QDialog& d) {
        legenda = d.windowTitle();
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        return int(QDialog::Rejected);
    });
    janela.Mostrar();
    EXPECT_EQ(legenda, QString::fromUtf8("Pressione Ctrl-A e depois Ctrl-C para copiar o texto"));
}

TEST_F(JanelaRelatorio, SalvarGravaOTextoEditadoComNossoEscritor) {
    janela.EscreverLinha(TextoTraicoeiro());
    QTextCursor cursor(janela.reRelatorio->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" editado");
    // Pasting brings plain text only.
    CopiadoPor(
        [] {
            auto* colado = new QMimeData;
            colado->setHtml("<b>negrito colado</b>");
            colado->setText("colado");
            QGuiApplication::clipboard()->setMimeData(colado);
        },
        [] { return true; });
    janela.reRelatorio->moveCursor(QTextCursor::End);
    janela.reRelatorio->paste();
    EXPECT_TRUE(janela.reRelatorio->toPlainText().endsWith("colado"));

    // Cancelled: the window closes; its text, with the edits, stays until the next report.
    arquivos.Planejar(std::nullopt);
    janela.show();
    janela.btSalvar->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(arquivos.pedidos.back().nomeInicial, (pasta / "Casa (Projetar).rtf").string());
    EXPECT_TRUE(arquivos.pedidos.back().confirmarSobrescrita);
    EXPECT_TRUE(janela.reRelatorio->toPlainText().contains("editado"));

    // A write error is shown with the system's reason, and the window stays. The system's
    // /proc exists and takes no new file, whoever asks (the administrator too).
    janela.show();
    struct Falha {
        fs::path destino;
        const char* motivo;
    };
    for (const Falha& f : {Falha{pasta / "nao-existe" / "r.rtf", "A pasta não existe."},
                           Falha{pasta / (std::string(300, 'n') + ".rtf"), "O nome do arquivo é longo demais."},
                           Falha{"/proc/r.rtf", "A pasta \"/proc\" existe, mas não permite gravar arquivos."}}) {
        SCOPED_TRACE(f.destino.string());
        arquivos.Planejar(f.destino.string());
        janela.btSalvar->click();
        EXPECT_NE(mensagens.Ultimo().find("Não foi possível gravar o relatório"), std::string::npos);
        EXPECT_NE(mensagens.Ultimo().find(f.motivo), std::string::npos) << mensagens.Ultimo();
        EXPECT_TRUE(janela.isVisible());
    }

    const fs::path destino = pasta / "r.rtf";
    arquivos.Planejar(destino.string());
    janela.btSalvar->click();
    EXPECT_FALSE(janela.isVisible());
    const std::string disco = LerArquivo(destino);
    EXPECT_NE(disco.find("\r\n"), std::string::npos);
    const std::string rtf = ParaQuebrasLf(disco);
    EXPECT_EQ(VerificarRtf(rtf), "");
    EXPECT_NE(rtf.find("{\\b\\ul T\\'edtulo}\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\tx2000\\tx4000"), std::string::npos);
    EXPECT_NE(rtf.find("{\\pntext\\bullet\\tab}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\ul Sub}\\par"), std::string::npos);
    EXPECT_NE(rtf.find("a\\tab b\\tab c\\par"), std::string::npos);
    EXPECT_NE(rtf.find(EscaparRtf("\\ { } $$rs_nome_modelo Ação € – “” 😀 fim")), std::string::npos);
    EXPECT_NE(rtf.find(" editado"), std::string::npos);
    EXPECT_NE(rtf.find("colado"), std::string::npos);
    EXPECT_EQ(rtf.find("negrito"), std::string::npos);
    EXPECT_EQ(rtf.find("{\\b colado"), std::string::npos);
}

// "Imprimir" starts from the program's printer as it was set up (here a PDF file on A5
// landscape); the report's margins of one inch hold for that print only.
TEST_F(JanelaRelatorio, ImprimirNaImpressoraDoProgramaComMargensDeUmaPolegada) {
    const fs::path pdf = pasta / "impresso.pdf";
    ImpressoraEmArquivo emArquivo(pdf.string());
    ImpressoraPrograma().setPageSize(QPageSize(QPageSize::A5));
    ImpressoraPrograma().setPageOrientation(QPageLayout::Landscape);
    const QPageLayout configurada = ImpressoraPrograma().pageLayout();
    RoteiroModal roteiro;
    QPrinter* impressoraDoDialogo = nullptr;
    roteiro.Planejar([&](QDialog& d) {
        impressoraDoDialogo = dynamic_cast<QPrintDialog&>(d).printer();
        return int(QDialog::Accepted);
    });
    janela.btImprimir->click();
    EXPECT_EQ(impressoraDoDialogo, &ImpressoraPrograma());
    ASSERT_TRUE(fs::exists(pdf));
    const std::string conteudo = LerArquivo(pdf);
    EXPECT_EQ(conteudo.rfind("%PDF", 0), 0u);
    EXPECT_NE(conteudo.find(CaixaA5Deitada), std::string::npos);
    // The job is named after the model file.
    const std::string utf16("\0C\0a\0s\0a\0.\0k\0v\0r", 16);
    EXPECT_TRUE(conteudo.find("Casa.kvr") != std::string::npos || conteudo.find(utf16) != std::string::npos);
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"PrintDialog1"});
    EXPECT_TRUE(ImpressoraPrograma().pageLayout().isEquivalentTo(configurada));

    // Cancelled: nothing printed.
    fs::remove(pdf);
    janela.btImprimir->click();
    EXPECT_FALSE(fs::exists(pdf));
}

// The printed page reads as the window shows it: the report's 11-pixel font prints at about
// 8 points and the text starts one inch from the paper's edge, whatever the printer's
// resolution; a long report goes on to a second page.
TEST_F(JanelaRelatorio, ImpressoNoTamanhoDaJanelaComUmaPolegadaDeMargem) {
    if (!ProgramaInstalado("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (int i = 0; i < 80; ++i) janela.EscreverLinha("linha " + std::to_string(i));
    for (const int dpi : {1200, 600, 300, 96}) {
        SCOPED_TRACE(dpi);
        const fs::path pdf = pasta / ("impresso" + std::to_string(dpi) + ".pdf");
        ImpressoraEmArquivo emArquivo(pdf.string());
        ImpressoraPrograma().setResolution(dpi);
        ImpressoraPrograma().setPageSize(QPageSize(QPageSize::A4));
        RoteiroModal roteiro;
        roteiro.Planejar([](QDialog&) { return int(QDialog::Accepted); });
        janela.btImprimir->click();
        const std::vector<PalavraPdf> palavras = PalavrasPdf(pdf);
        ASSERT_FALSE(palavras.empty());
        double esquerda = 1e9, alturaLinha = 0, topo = 1e9;
        int linhas = 0;
        for (const PalavraPdf& w : palavras) {
            esquerda = std::min(esquerda, w.x0);
            topo = std::min(topo, w.y0);
            if (w.texto != "linha") continue;
            ++linhas;
            alturaLinha = w.y1 - w.y0;
        }
        EXPECT_GE(linhas, 80);  // none lost at a page's end
        EXPECT_GE(alturaLinha, 6.0);
        EXPECT_LE(alturaLinha, 14.0);
        EXPECT_NEAR(esquerda, 72.0, 6.0);
        EXPECT_NEAR(topo, 72.0, 8.0);
        EXPECT_GE(palavras.back().pagina, 2);  // two pages
    }
}

}  // namespace
