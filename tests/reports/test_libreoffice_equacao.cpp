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

bool Existe(const char* programa) {
    return std::system(("command -v " + std::string(programa) + " >/dev/null 2>&1").c_str()) == 0;
}

void Converter(const fs::path& pasta, const std::string& formato, const std::string& arquivos) {
    // The CSV it writes takes its decimal point from the locale: the C one, to read it back.
    const std::string comando = "cd '" + pasta.string() + "' && LC_ALL=C.UTF-8 LANG=C.UTF-8 soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to " + formato + " " + arquivos +
                                " >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");
}

std::string TextoPdf(const fs::path& pdf) {
    const fs::path txt = fs::path(pdf).replace_extension(".txt");
    EXPECT_EQ(std::system(("pdftotext -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    return LerArquivo(txt);
}

TEST(LibreOfficeEquacao, RelatoriosEPlanilhasAbertos) {
    if (!Existe("soffice") || !Existe("pdftotext"))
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
