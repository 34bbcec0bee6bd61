// The documents the program writes, opened by a word processor: LibreOffice converts them
// to PDF and the text comes back literally. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QChart>
#include <QLineSeries>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ApoioRelatorios.h"
#include "TextoPdf.h"
#include "model/Modelo.h"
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

}  // namespace
