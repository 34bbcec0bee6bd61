// The reports of a chosen equation opened by a word processor and the workbooks by a
// spreadsheet: LibreOffice turns them into PDF and CSV, whose texts and numbers are
// compared. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "projection/EquacaoProjetada.h"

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

// The complete report's equation, longer than a line, wraps only between its terms: a base
// and its exponent stay together and each exponent whole ("X10^-0,010588",
// "2,718^(0,000039 * X21)"), on an equation of many terms written as the projection writes
// it for the reports (subscripted indices).
TEST(LibreOfficeEquacao, EquacaoQuebraSoEntreTermos) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice_equacao_quebras");
    auto modelo = ExemploCalculado();
    DefinirFonteCorrelacoes(GradeCorrelacoesTeste);
    FontesRelatorioCompleto fontes = ColetarFontesCompleto(modelo.get());
    // 30 regressors, powers and exponentials in turn, the dependent in logarithms; the terms
    // as they must read on one line each (blanks aside).
    EntradaEquacaoProjetada e;
    std::vector<std::string> termos;
    // Coefficients of several widths, so that the line ends fall at many places of the terms.
    for (int i = 0; i < 30; ++i) {
        const double escala = std::pow(10.0, i % 4);
        const double c = i % 2 == 0 ? -0.001059 * (i + 1) * escala : (i % 4 == 1 ? 0.000039 : -0.000041) * (i + 1) * escala;
        const std::string x = "X" + std::to_string(i + 1), numero = NumeroFixoSistema(c, 6);
        const std::string fim = i < 29 ? " ) *" : " )";
        e.coeficientes.push_back(c);
        e.modelos.push_back(i % 2 == 0 ? "x ^ c *" : (i % 3 == 0 ? "e ^ (c * 1/x" : "e ^ (c * x") + fim);
        e.nomes.push_back("V" + std::to_string(i));
        termos.push_back(i % 2 == 0 ? x + numero : "2,718(" + numero + "*" + (i % 3 == 0 ? "1/" : "") + x + ")");
    }
    e.coeficientes.push_back(8.5);
    e.modelos.push_back("c * ");
    e.nomes.push_back("Y");
    fontes.equacaoRelatorio = MontarEquacaoProjetadaRelatorio(e, true);
    KVRelatorioSintetico completo;
    completo.pastaTemplates = PastaTemplatesInstalados();
    completo.Preencher(modelo.get(), fontes, ConfiguracaoRelatorio(), "", "");
    completo.Gerar((pasta / "completo.rtf").string());
    DefinirFonteCorrelacoes({});
    // The equation's paragraph as the report wrote it, again after leads of 1 to 23 more
    // characters ("8,5000…"), so that the line ends fall at every place of the terms.
    constexpr int kLeituras = 24;
    std::string rtf = LerArquivo(pasta / "completo.rtf");
    const size_t constante = rtf.find("Y = 8,500000 * ");
    ASSERT_NE(constante, std::string::npos);
    const size_t inicioParagrafo = rtf.rfind("\\pard", constante), fimParagrafo = rtf.find("\\par\r\n", constante) + 6;
    const std::string paragrafo = rtf.substr(inicioParagrafo, fimParagrafo - inicioParagrafo);
    std::string copias;
    for (int k = 1; k < kLeituras; ++k) {
        std::string c = paragrafo;
        c.insert(constante - inicioParagrafo + 12, std::string(static_cast<size_t>(k), '0'));
        copias += c;
    }
    rtf.insert(fimParagrafo, copias);
    GravarArquivo(pasta / "completo.rtf", rtf);
    Converter(pasta, "pdf", "completo.rtf");

    // The lines of the first pages, blanks left out: a line is the words of the text's own
    // size on one level with the smaller ones (indices, exponents) whose middle lies within
    // them, read from left to right.
    ASSERT_EQ(std::system(("pdftotext -bbox -f 1 -l 5 '" + (pasta / "completo.pdf").string() + "' '" +
                           (pasta / "completo.html").string() + "'").c_str()),
              0);
    const std::string html = LerArquivo(pasta / "completo.html");
    struct Palavra {
        double x0, y0, x1, y1;
        std::string texto;
    };
    static const std::regex palavra(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<std::string> linhas;
    for (size_t inicio = html.find("<page"); inicio != std::string::npos;) {
        const size_t fim = html.find("<page", inicio + 1);
        const std::string pagina = html.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
        inicio = fim;
        std::vector<Palavra> palavras;
        std::map<long, int> alturas;  // the text's size is the most frequent height
        for (std::sregex_iterator it(pagina.begin(), pagina.end(), palavra), f; it != f; ++it) {
            palavras.push_back({NumeroCsv((*it)[1]), NumeroCsv((*it)[2]), NumeroCsv((*it)[3]), NumeroCsv((*it)[4]), (*it)[5]});
            ++alturas[std::lround((palavras.back().y1 - palavras.back().y0) * 10)];
        }
        if (palavras.empty()) continue;
        const double altura = std::max_element(alturas.begin(), alturas.end(), [](const auto& a, const auto& b) {
                                  return a.second < b.second;
                              })->first / 10.0 - 0.2;
        std::vector<std::pair<double, double>> niveis;  // of the words of the text's size
        std::vector<std::vector<const Palavra*>> daLinha;
        for (const Palavra& w : palavras) {
            if (w.y1 - w.y0 < altura) continue;
            size_t n = 0;
            while (n < niveis.size() && std::abs(niveis[n].first - w.y0) > 1) ++n;
            if (n == niveis.size()) niveis.emplace_back(w.y0, w.y1), daLinha.emplace_back();
            daLinha[n].push_back(&w);
        }
        for (const Palavra& w : palavras) {
            if (w.y1 - w.y0 >= altura) continue;
            const double meio = (w.y0 + w.y1) / 2;
            for (size_t n = 0; n < niveis.size(); ++n)
                if (meio >= niveis[n].first && meio <= niveis[n].second) daLinha[n].push_back(&w);
        }
        for (auto& l : daLinha) {
            std::sort(l.begin(), l.end(), [](const Palavra* a, const Palavra* b) { return a->x0 < b->x0; });
            linhas.emplace_back();
            for (const Palavra* w : l) linhas.back() += w->texto;
        }
    }
    // Non-breaking hyphens and minus signs read as hyphens, non-breaking blanks and joiners
    // as nothing.
    std::string todas;
    for (std::string& l : linhas) {
        for (const char* s : {"\xc2\xa0", "\xe2\x81\xa0", "\xe2\x80\x8c", "\xe2\x80\x8d", " "})
            for (size_t p; (p = l.find(s)) != std::string::npos;) l.erase(p, std::string(s).size());
        for (const char* s : {"\xe2\x80\x91", "\xe2\x88\x92"})
            for (size_t p; (p = l.find(s)) != std::string::npos;) l.replace(p, 3, "-");
        todas += l + "\n";
    }
    // Every term whole in each of the paragraphs, and each paragraph on several lines.
    auto vezes = [&](const std::string& t) {
        int n = 0;
        for (const std::string& l : linhas)
            for (size_t p = l.find(t); p != std::string::npos; p = l.find(t, p + 1)) ++n;
        return n;
    };
    for (const std::string& t : termos) EXPECT_EQ(vezes(t), kLeituras) << t << " cut in two:\n" << todas;
    EXPECT_EQ(vezes("Y=8,5"), kLeituras) << todas;
    EXPECT_GT(std::count_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.find("*X") != std::string::npos; }),
              3 * kLeituras) << todas;  // the equation wraps
}

}  // namespace
