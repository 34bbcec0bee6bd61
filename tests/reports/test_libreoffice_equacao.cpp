// The reports of a chosen equation opened by a word processor and the workbooks by a
// spreadsheet: LibreOffice turns them into PDF and CSV, whose texts and numbers are
// compared. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <vector>
#include <string>

#include "NumeroCsv.h"
#include "ApoioRelatorios.h"
#include "TextoPdf.h"
#include "ApoioRelatoriosEquacao.h"
#include "reports/engine/TextoRtf.h"
#include "app/FontesJanelas.h"
#include "reports/other/RelatorioAderencia.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/other/RelatorioCompleto.h"
#include "reports/other/RelatorioExcel.h"
#include "reports/other/DocumentoRtf.h"

#include <QTextEdit>

namespace fs = std::filesystem;

namespace {

void Converter(const fs::path& pasta, const std::string& formato, const std::string& arquivos) {
    std::string log;
    ASSERT_TRUE(ConverterComLibreOffice(pasta, formato, arquivos, log)) << log;
}

TEST(LibreOfficeEquacao, RelatoriosEPlanilhasAbertos) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice_equacao");
    auto modelo = ExemploCalculado();
    modelo->nomeModelo = "Baltimore " + TextoTraicoeiro().substr(0, 20);
    DefinirFonteCorrelacoes(GradeCorrelacoesTeste);

    KVRelatorioSintetico completo;
    completo.pastaTemplates = PastaTemplatesInstalados();
    completo.Preencher(modelo.get(), ColetarFontesCompleto(modelo.get()), ConfiguracaoRelatorio(), "", "");
    completo.Gerar((pasta / "completo.rtf").string());
    KVRelatorioAderencia aderencia;
    aderencia.pastaTemplates = PastaTemplatesInstalados();
    aderencia.Preencher(ConfiguracaoRelatorio(), "", "", "");
    aderencia.Gerar((pasta / "aderencia.rtf").string());
    TfmOldReport janela;
    janela.Escrever(RelatorioCorrelacoesTexto(GradeCorrelacoesTeste(modelo.get())), nullptr);
    GravarArquivo(pasta / "correlacoes.rtf", ParaQuebrasCrLf(DocumentoParaRtf(*janela.reRelatorio->document())));
    ConfiguracaoRelatorio c;
    KVRelatorioExcel().ExportarDados(modelo.get(), c, (pasta / "dados.xlsx").string());
    DefinirFonteCorrelacoes({});

    Converter(pasta, "pdf", "completo.rtf aderencia.rtf correlacoes.rtf");
    const std::string textoCompleto = TextoPdf(pasta / "completo.pdf");
    for (const char* trecho : {"0,52723", "24,90584", "117.021,84", "ln(y)", "-40", "SQFT", "Baltimore \\ { } $$rs_nome_mode"})
        EXPECT_NE(textoCompleto.find(trecho), std::string::npos) << trecho;
    EXPECT_NE(TextoPdf(pasta / "aderencia.pdf").find("Aderência"), std::string::npos);
    EXPECT_NE(TextoPdf(pasta / "correlacoes.pdf").find("Correlações entre variáveis"), std::string::npos);

    Converter(pasta, "'csv:Text - txt - csv (StarCalc):44,34,76'", "dados.xlsx");
    if (!fs::exists(pasta / "dados.csv")) GTEST_SKIP() << "LibreOffice Calc (libreoffice-calc-nogui) não está instalado";
    const std::string csv = LerArquivo(pasta / "dados.csv");
    EXPECT_EQ(csv.rfind("Desconsiderado/a,", 0), 0u) << csv.substr(0, 200);
    EXPECT_NE(csv.find(",Dado,Endereço,Observação,"), std::string::npos);
    // Every value of the sample as the spreadsheet reads it.
    std::istringstream linhas(csv);
    std::string linha;
    std::getline(linhas, linha);
    std::getline(linhas, linha);
    size_t d = 0;
    for (; std::getline(linhas, linha); ++d) {
        std::vector<std::string> campos;
        std::istringstream l(linha);
        for (std::string campo; std::getline(l, campo, ',');) campos.push_back(campo);
        ASSERT_EQ(campos.size(), 14u) << linha;
        EXPECT_EQ(campos[1], std::to_string(d + 1));
        size_t coluna = 4;
        for (size_t j = 0; j < modelo->variaveis.size(); ++j)
            if (modelo->variaveis[j].habilitada) {
                EXPECT_EQ(NumeroCsv(campos[coluna++]), modelo->dados[d].valores[j]) << linha;
            }
    }
    EXPECT_EQ(d, 211u);
}

// The complete report's equation, longer than a line, never wraps inside an exponent: each
// stays whole ("X6^-0,008588", "2,718^(0,000039 * X21)").
TEST(LibreOfficeEquacao, EquacaoQuebraSoEntreTermos) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice_equacao_quebras");
    auto modelo = ExemploCalculado();
    DefinirFonteCorrelacoes(GradeCorrelacoesTeste);
    FontesRelatorioCompleto fontes = ColetarFontesCompleto(modelo.get());
    std::string equacao = "PRICE = 8,5";
    for (int i = 1; i <= 12; ++i)
        equacao += " *\r\n\tX" + std::to_string(i) + " ^ -0,00" + std::to_string(i) + "588 *\r\n\te ^ (0,0000" +
                   std::to_string(i) + "9 * X" + std::to_string(20 + i) + " )";
    fontes.equacaoRelatorio = equacao;
    KVRelatorioSintetico completo;
    completo.pastaTemplates = PastaTemplatesInstalados();
    completo.Preencher(modelo.get(), fontes, ConfiguracaoRelatorio(), "", "");
    completo.Gerar((pasta / "completo.rtf").string());
    DefinirFonteCorrelacoes({});
    Converter(pasta, "pdf", "completo.rtf");

    // The lines of the first pages, their words joined by blanks (a line starts where the
    // text goes back to the left); non-breaking blanks and hyphens read as plain ones.
    ASSERT_EQ(std::system(("pdftotext -bbox -f 1 -l 2 '" + (pasta / "completo.pdf").string() + "' '" +
                           (pasta / "completo.html").string() + "'").c_str()),
              0);
    const std::string html = LerArquivo(pasta / "completo.html");
    static const std::regex palavra(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<std::string> linhasTexto(1);
    double anterior = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), palavra), fim; it != fim; ++it) {
        const double x = NumeroCsv((*it)[1]);
        if (x < anterior) linhasTexto.emplace_back();
        anterior = NumeroCsv((*it)[2]);
        linhasTexto.back() += " " + (*it)[3].str();
    }
    for (std::string& l : linhasTexto) {
        for (size_t p; (p = l.find("\xc2\xa0")) != std::string::npos;) l.replace(p, 2, " ");
        for (size_t p; (p = l.find("\xe2\x80\x91")) != std::string::npos;) l.replace(p, 3, "-");
        for (size_t p; (p = l.find("\xe2\x81\xa0")) != std::string::npos;) l.erase(p, 3);
        l += " ";
    }
    // The line holding the text; a base ("X1") only where no digit follows it.
    auto linhaDe = [&](const std::string& trecho, bool base = false) {
        for (size_t l = 0; l < linhasTexto.size(); ++l)
            for (size_t p = linhasTexto[l].find(trecho); p != std::string::npos; p = linhasTexto[l].find(trecho, p + 1))
                if (!base || (linhasTexto[l][p - 1] == ' ' && !std::isdigit(static_cast<unsigned char>(linhasTexto[l][p + trecho.size()]))))
                    return int(l);
        ADD_FAILURE() << trecho << " not in the PDF";
        return -1;
    };
    std::string todas;
    for (const std::string& l : linhasTexto) todas += l + "\n";
    std::set<int> linhas;
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(linhaDe("0,00" + n + "588"), linhaDe("-0,00" + n + "588")) << todas;
        EXPECT_EQ(linhaDe("(0,0000" + n + "9"), linhaDe("X" + std::to_string(20 + i) + " )")) << todas;
        linhas.insert(linhaDe("X" + n, true));
    }
    EXPECT_GE(linhas.size(), 2u);  // the equation did wrap
}

}  // namespace
