// The reports of a chosen equation opened by a word processor and the workbooks by a
// spreadsheet: LibreOffice turns them into PDF and CSV, whose texts and numbers are
// compared. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace
