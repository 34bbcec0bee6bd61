// The documents the program writes, opened by a word processor: LibreOffice converts them
// to PDF and the text comes back literally. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ApoioRelatorios.h"
#include "TextoPdf.h"
#include "model/Modelo.h"
#include "platform/ui/Graficos.h"
#include "reports/engine/ImagensRtf.h"
#include "reports/engine/TextoRtf.h"
#include "reports/other/DocumentoRtf.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/other/RelatorioDados.h"

namespace fs = std::filesystem;

namespace {

TEST(LibreOffice, DocumentosConvertidosMostramOsTextosLiterais) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice");
    const std::string literal = "\\ { } $$rs_nome_modelo Ação € – “”";

    // The data report with the texts through a title, a variable name and an address.
    TModelo modelo;
    for (const char* nome : {"AREA", "PRECO"}) {
        Variavel v;
        v.nome = nome;
        modelo.variaveis.push_back(v);
    }
    modelo.variaveis[0].nome = "Var " + literal;
    Dado d(2, 0.0);
    d.valores = {1234.5, 99.25};
    d.endereco = "Rua " + literal + " 😀";
    modelo.dados.push_back(d);
    ConfiguracaoRelatorio c;
    c.tituloDados = "Título " + literal;
    KVRelatorioDados dados;
    dados.pastaTemplates = PastaTemplatesInstalados();
    dados.Preencher(&modelo, c, "");
    dados.Gerar((pasta / "dados.rtf").string());

    // The complete template with a value in a tag, a group member and a chart.
    QChart grafico;
    auto* serie = new QLineSeries;
    serie->append({{0, 1}, {1, 3}, {2, 2}});
    grafico.addSeries(serie);
    grafico.createDefaultAxes();
    RelatorioTeste completo(TemplateCompleto, TagsRelatorioCompleto());
    completo.pastaTemplates = PastaTemplatesInstalados();
    completo.valores["rs_nome_modelo"] = EscaparRtf("Modelo " + literal);
    completo.valores["rs_imagem_aderencia"] = GraficoParaRtf(&grafico, 700, 250);
    completo.grupos["rs_grupo_variaveis"] = {""};
    completo.grupos["rs_nome_var"] = {EscaparRtf("Membro " + literal)};
    completo.Gerar((pasta / "completo.rtf").string());

    // A document saved by the rich-text window's writer.
    TfmOldReport janela;
    janela.Iniciar("Sintético", nullptr);
    janela.EscreverTitulo("Janela " + literal);
    janela.EscreverItem("Item");
    GravarArquivo(pasta / "janela.rtf", ParaQuebrasCrLf(DocumentoParaRtf(*janela.reRelatorio->document())));

    std::string log;
    ASSERT_TRUE(ConverterComLibreOffice(pasta, "pdf", "dados.rtf completo.rtf janela.rtf", log)) << log;
    for (const char* nome : {"dados.pdf", "completo.pdf", "janela.pdf"}) {
        ASSERT_TRUE(fs::exists(pasta / nome)) << nome;
        EXPECT_EQ(LerArquivo(pasta / nome).rfind("%PDF", 0), 0u);
    }
    const std::string textoDados = Compacto(TextoPdf(pasta / "dados.pdf"));
    EXPECT_NE(textoDados.find(Compacto("Título " + literal)), std::string::npos) << textoDados;
    EXPECT_NE(textoDados.find(Compacto("Rua " + literal)), std::string::npos) << textoDados;
    EXPECT_NE(textoDados.find("1.234,50"), std::string::npos) << textoDados;
    const std::string textoCompleto = Compacto(TextoPdf(pasta / "completo.pdf"));
    EXPECT_NE(textoCompleto.find(Compacto("Modelo " + literal)), std::string::npos) << textoCompleto;
    EXPECT_NE(textoCompleto.find(Compacto("Membro " + literal)), std::string::npos);
    EXPECT_NE(textoCompleto.find(Compacto("Variação (escala transformada)")), std::string::npos);
    EXPECT_NE(Compacto(TextoPdf(pasta / "dados.pdf")).find(Compacto("Rua " + literal + " 😀")), std::string::npos);
    EXPECT_NE(Compacto(TextoPdf(pasta / "janela.pdf")).find(Compacto("Janela " + literal)), std::string::npos);
}

// The sample's points of a report's chart, as a reader's PDF shows them: every point a dot
// of its own colour where the window puts it, the axes' titles and ticks still text.
TEST(LibreOffice, PontosDoGraficoNoPdf) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftoppm") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice-pontos");
    QChart grafico;
    PrepararGrafico(&grafico, {.fundo = Qt::white, .tituloX = "Calculado", .tituloY = "Observado"});
    PontosNumerados pontos(&grafico, "Observado");
    std::vector<PontoNumerado> amostra;
    // Ten columns of three, far apart; the last column red.
    for (int i = 0; i < 30; ++i) amostra.push_back({double(i / 3), double(i % 3), i + 1, i >= 27});
    pontos.Preencher(amostra);
    DefinirFaixasEixos(&grafico, -1, 10, -1, 3);
    GravarArquivo(pasta / "pontos.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}" +
                                            GraficoParaRtf(&grafico, 700, 250) + "\\par}");
    std::string log;
    ASSERT_TRUE(ConverterComLibreOffice(pasta, "pdf", "pontos.rtf", log)) << log;
    ASSERT_EQ(std::system(("cd '" + pasta.string() + "' && pdftoppm -r 150 -png -f 1 -l 1 pontos.pdf pagina").c_str()), 0);
    QImage pagina;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename().string().rfind("pagina", 0) == 0) pagina.load(QString::fromStdString(e.path().string()));
    ASSERT_FALSE(pagina.isNull());
    pagina = pagina.convertToFormat(QImage::Format_RGB32);
    auto manchas = [&](auto cor) {
        std::vector<char> visto(size_t(pagina.width()) * size_t(pagina.height()), 0);
        int n = 0;
        for (int y = 0; y < pagina.height(); ++y)
            for (int x = 0; x < pagina.width(); ++x) {
                if (visto[size_t(y) * size_t(pagina.width()) + size_t(x)] || !cor(pagina.pixel(x, y))) continue;
                ++n;
                std::vector<QPoint> pilha{{x, y}};
                visto[size_t(y) * size_t(pagina.width()) + size_t(x)] = 1;
                while (!pilha.empty()) {
                    const QPoint p = pilha.back();
                    pilha.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int qx = p.x() + dx, qy = p.y() + dy;
                            if (qx < 0 || qy < 0 || qx >= pagina.width() || qy >= pagina.height()) continue;
                            char& v = visto[size_t(qy) * size_t(pagina.width()) + size_t(qx)];
                            if (v || !cor(pagina.pixel(qx, qy))) continue;
                            v = 1;
                            pilha.push_back({qx, qy});
                        }
                }
            }
        return n;
    };
    EXPECT_EQ(manchas([](QRgb c) { return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110; }), 27);
    EXPECT_EQ(manchas([](QRgb c) { return qRed(c) > 150 && qBlue(c) < 110 && qGreen(c) < 110; }), 3);
    const std::string texto = TextoPdf(pasta / "pontos.pdf");
    EXPECT_NE(texto.find("Calculado"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Observado"), std::string::npos) << texto;
}

}  // namespace
