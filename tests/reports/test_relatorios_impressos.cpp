// The reports as a client reads them: every kind written for the sample model, converted to
// PDF by LibreOffice in one run, and read back as text, page by page and word by word.
// Skipped, with the reason, where LibreOffice or poppler-utils is not installed.
#include <gtest/gtest.h>

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsLayout>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QTextEdit>
#include <QValueAxis>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "NumeroCsv.h"
#include "ApoioRelatorios.h"
#include "ApoioRelatoriosEquacao.h"
#include "model/Modelo.h"
#include "platform/core/Separadores.h"
#include "platform/ui/Graficos.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/engine/ImagensRtf.h"
#include "app/InstalarRelatorios.h"
#include "reports/engine/TextoRtf.h"
#include "reports/other/DocumentoRtf.h"
#include "app/FontesJanelas.h"
#include "reports/other/RelatorioAderencia.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/other/RelatorioCompleto.h"
#include "reports/other/RelatorioDados.h"
#include "reports/other/RelatoriosTexto.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

bool Existe(const char* programa) {
    return std::system(("command -v " + std::string(programa) + " >/dev/null 2>&1").c_str()) == 0;
}

// Without white space, so that lines wrapped inside narrow cells compare whole.
std::string Compacto(const std::string& t) {
    std::string s;
    for (char c : t)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f') s += c;
    return s;
}

// The pages of a PDF as text laid out as printed, a label beside its figure (pdftotext ends
// each page with a form feed).
std::vector<std::string> Paginas(const fs::path& pdf) {
    const fs::path txt = fs::path(pdf).replace_extension(".txt");
    EXPECT_EQ(std::system(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    std::vector<std::string> paginas;
    std::string texto = LerArquivo(txt);
    for (size_t p = 0, q; (q = texto.find('\f', p)) != std::string::npos; p = q + 1) paginas.push_back(texto.substr(p, q - p));
    return paginas;
}

// The first page's size in points as pdfinfo gives it ("595.304 x 841.89" for A4).
std::string TamanhoPagina(const fs::path& pdf) {
    const fs::path info = fs::path(pdf).replace_extension(".info");
    EXPECT_EQ(std::system(("pdfinfo '" + pdf.string() + "' > '" + info.string() + "'").c_str()), 0);
    static const std::regex tamanho(R"(Page size:\s+([0-9.]+ x [0-9.]+) pts)");
    const std::string texto = LerArquivo(info);
    std::smatch m;
    return std::regex_search(texto, m, tamanho) ? m[1].str() : texto;
}

struct Palavra {
    double x, y;
    std::string texto;
};

// Each word of the first page with the left and top of its box.
std::vector<Palavra> Palavras(const fs::path& pdf) {
    const fs::path html = fs::path(pdf).replace_extension(".html");
    EXPECT_EQ(std::system(("pdftotext -bbox -f 1 -l 1 -enc UTF-8 '" + pdf.string() + "' '" + html.string() + "'").c_str()),
              0);
    const std::string texto = LerArquivo(html);
    static const std::regex palavra(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<Palavra> saida;
    for (std::sregex_iterator it(texto.begin(), texto.end(), palavra), fim; it != fim; ++it)
        saida.push_back({NumeroCsv((*it)[1]), NumeroCsv((*it)[2]), (*it)[3]});
    return saida;
}

// The sample model's reports and the summary's equation table, written into `pasta`.
void EscreverRelatorios(const fs::path& pasta) {
    auto modelo = ExemploCalculado();
    TModelo* m = modelo.get();
    InstalarJanelasRelatorios([m] { return m; });
    DefinirFonteCorrelacoes(GradeCorrelacoesTeste);
    DefinirTextosEquacaoProjecao({[](TfmProjetar&) { return std::string(); },
                                  [](TfmProjetar&, bool) { return std::string("Y = e^(8,5 + 0,1 X\\sub 1 \\nosupersub)"); }});
    ConfiguracaoRelatorio c;
    c.tituloSintetico = "Completo";
    c.tituloDados = "Dados";
    c.tituloAderencia = "Aderência";
    c.data = true;

    KVRelatorioSintetico completo;
    completo.pastaTemplates = PastaTemplatesInstalados();
    completo.Preencher(m, ColetarFontesCompleto(m), c, "", "Data: 07/03/2025");
    completo.Gerar((pasta / "completo.rtf").string());

    // Every variable and every row: three groups of columns over many pages.
    c.mostrarVariaveis = c.mostrarDados = true;
    KVRelatorioDados dados;
    dados.pastaTemplates = PastaTemplatesInstalados();
    dados.Preencher(m, c, "");
    dados.Gerar((pasta / "dados.rtf").string());

    KVRelatorioAderencia aderencia;
    aderencia.pastaTemplates = PastaTemplatesInstalados();
    aderencia.Preencher(c, "", "", "");
    aderencia.Gerar((pasta / "aderencia.rtf").string());

    // The summary's equation table as the windows fill it for this model.
    FontesSintetico f;
    f.numVariaveis = 16;
    f.numVariaveisConsideradas = 10;
    f.numDados = f.numDadosConsiderados = 211;
    using Linha = std::tuple<std::string, std::string, std::string, std::string>;
    for (const auto& [nome, t, sig, cresc] : std::vector<Linha>{{"NROOM", "1,74", "8,28", "1,71 %"},
                                                                  {"AGE", "-5,53", "0,01", "-12,20 %"},
                                                                  {"SQFT", "0,77", "44,31", "0,64 %"}}) {
        f.variaveis.push_back({"", nome, "x", t, sig});
        f.crescimentos.push_back(cresc);
    }
    f.variaveis.push_back({"", "PRICE", "ln(y)", "", ""});
    f.crescimentos.push_back("");
    TfmOldReport janela;
    janela.Escrever(RelatorioSinteticoTexto(f), m);
    GravarArquivo(pasta / "sintetico.rtf",
                  ParaQuebrasCrLf(DocumentoParaRtf(*janela.reRelatorio->document(), janela.Cabecalho())));

    DefinirFonteCorrelacoes({});
    DefinirTextosEquacaoProjecao({});
    delete fmEscolherRelatorio();
    delete fmConfigurarRelatorio();
    Servicos() = ServicosVizinhos();
}

// Each label says what its figure is: the outliers are not "data not used", the adjusted R²
// is not a significance level, a regressor's term is not its significance, a significance
// at the table's floor is a bound (AGE: 0,0036 % in R, printed "< 0,01"), and a value that
// carries its own label is not labelled twice.
void VerificarRotulosDoCompleto(const std::vector<std::string>& paginas) {
    std::string tudo;
    for (const auto& p : paginas) tudo += Compacto(p);
    for (const char* trecho : {"Dadosutilizadosnomodelo:211", "Dadoscomresíduoacimade2desviospadrão:11",
                               "Coeficientededeterminaçãoajustadodomodelo:0,50606", "Formanaequação:x",
                               "tcalculado:-5,53", "Significância(%):<0,01", "Níveldesignificância:<0,01000",
                               "Impactoesperadonadependente:", "Micronumerosidade:atendida."})
        EXPECT_NE(tudo.find(Compacto(trecho)), std::string::npos) << trecho;
    for (const char* trecho : {"Dadosnãoutilizados", "Níveldesignificância:0,50606", "Significância:x",
                               "Impactoesperado:Impactoesperado", "Micronumerosidade:Micronumerosidade",
                               "Percentual:10%", "Significância(%):0,01"})
        EXPECT_EQ(tudo.find(trecho), std::string::npos) << trecho;
}

// The small chart of each variable keeps its labels as text: its title, its axis titles
// and whole tick labels on round values (35 to 50 by 5 on the vertical axis, 4 to 8 by 2 on
// the horizontal one), never cut to "…".
void VerificarGraficosDasVariaveis(const std::vector<std::string>& paginas) {
    std::string tudo;
    for (const auto& p : paginas) tudo += p;
    for (const char* t : {"…", "..."}) EXPECT_EQ(tudo.find(t), std::string::npos) << t;
    const size_t inicio = tudo.find("PRICE = f( NROOM )");
    ASSERT_NE(inicio, std::string::npos);
    const size_t fim = tudo.find("NBATH", inicio);
    ASSERT_NE(fim, std::string::npos);
    const std::string bloco = tudo.substr(inicio, fim - inicio);
    EXPECT_EQ(NumerosIsolados(bloco), (std::vector<std::string>{"50", "45", "40", "35", "4", "6", "8"})) << bloco;
    EXPECT_NE(Compacto(bloco).find("PRICE"), std::string::npos);
}

// Every value of the first page stands at the same stop, also beside the longest label
// ("Dados com resíduo acima de 2 desvios padrão:").
void VerificarValoresAlinhados(const std::vector<Palavra>& palavras) {
    std::vector<double> valores;
    for (size_t i = 1; i < palavras.size(); ++i) {
        const std::string& t = palavras[i].texto;
        const std::string& antes = palavras[i - 1].texto;
        if (!((t == "amostra:" && antes == "da") || (t == "padrão:" && antes == "desvios") || t == "liberdade:" ||
              t == "ajustado:"))
            continue;
        // The value: the first word to the right on the same line.
        double x = -1;
        for (const Palavra& p : palavras)
            if (std::abs(p.y - palavras[i].y) < 0.5 && p.x > palavras[i].x && (x < 0 || p.x < x)) x = p.x;
        valores.push_back(x);
    }
    ASSERT_EQ(valores.size(), 4u);
    for (double x : valores) EXPECT_NEAR(x, valores[0], 1.0);
}

// The summary fits its first page: the charts' page break is the only one before them.
void VerificarPrimeiraPaginaDoCompleto(const std::vector<std::string>& paginas) {
    ASSERT_GE(paginas.size(), 3u);
    const std::string primeira = Compacto(paginas[0]);
    EXPECT_NE(primeira.find("Escaladavariáveldependente:ln(y)"), std::string::npos) << primeira;
    EXPECT_NE(primeira.find("Desviopadrãodomodelo:"), std::string::npos);
    EXPECT_EQ(Compacto(paginas[1]).rfind("Gráficos", 0), 0u) << paginas[1];
}

// The column titles head every page of the data report, not only the first of each group:
// each page after the first begins with them.
void VerificarTitulosDosDados(const std::vector<std::string>& paginas) {
    ASSERT_GE(paginas.size(), 6u);
    for (size_t i = 0; i < paginas.size(); ++i) {
        const std::string p = Compacto(paginas[i]);
        if (p.find("Relatóriogerado") != std::string::npos && p.size() < 80) continue;  // the closing line alone
        if (i == 0)
            EXPECT_NE(p.find("NoEndereçoFonte"), std::string::npos) << p.substr(0, 200);
        else
            EXPECT_EQ(p.rfind("NoEndereçoFonte", 0), 0u) << "página " << i + 1 << ": " << p.substr(0, 200);
    }
}

// In the summary each column's title stands over its figures: the stops follow the widest
// text of each column as the window draws it.
void VerificarColunasDoSintetico(const std::vector<Palavra>& palavras) {
    std::map<std::string, Palavra> primeira;
    double xSignificancia = -1;  // the equation table's, after the statistics' own
    for (const Palavra& p : palavras) {
        primeira.emplace(p.texto, p);
        if (p.texto == "Significância") xSignificancia = p.x;
    }
    for (const char* t : {"Crescimento", "T-Observado", "8,28", "-12,20", "-5,53", "0,01"})
        ASSERT_TRUE(primeira.count(t)) << t;
    EXPECT_NEAR(primeira.at("T-Observado").x, primeira.at("-5,53").x, 1.0);
    EXPECT_NEAR(xSignificancia, primeira.at("0,01").x, 1.0);
    EXPECT_NEAR(xSignificancia, primeira.at("8,28").x, 1.0);
    EXPECT_NEAR(primeira.at("Crescimento").x, primeira.at("-12,20").x, 1.0);
    EXPECT_LT(xSignificancia, primeira.at("Crescimento").x);
}

// One LibreOffice run for all of them: it is slow to start.
TEST(RelatoriosImpressos, ModeloDeExemploComoUmClienteLe) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("impressos");
    EscreverRelatorios(pasta);
    const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() +
                                " --headless --convert-to pdf completo.rtf dados.rtf aderencia.rtf sintetico.rtf"
                                " >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");

    const std::vector<std::string> completo = Paginas(pasta / "completo.pdf");
    {
        SCOPED_TRACE("completo: rótulos");
        VerificarRotulosDoCompleto(completo);
    }
    {
        SCOPED_TRACE("completo: primeira página");
        VerificarPrimeiraPaginaDoCompleto(completo);
    }
    {
        SCOPED_TRACE("completo: gráficos das variáveis");
        VerificarGraficosDasVariaveis(completo);
    }
    {
        SCOPED_TRACE("completo: tabela de correlações");
        // The table says what its halves hold, and the dependent's form stays on one line.
        std::string tudo, compacto;
        for (const auto& p : completo) tudo += p, compacto += Compacto(p);
        EXPECT_NE(compacto.find(Compacto("Em porcentagem (%): abaixo da diagonal, as correlações isoladas; acima dela, "
                                         "as parciais.")),
                  std::string::npos);
        EXPECT_NE(tudo.find("ln(y)"), std::string::npos);
    }
    {
        SCOPED_TRACE("completo: valores da primeira página alinhados");
        VerificarValoresAlinhados(Palavras(pasta / "completo.pdf"));
    }
    {
        SCOPED_TRACE("completo: gráficos grandes");
        // The observed/calculated chart keeps its axis titles whole, as text.
        std::string tudo;
        for (const auto& p : completo) tudo += Compacto(p);
        for (const char* titulo : {"ValoresObservados", "ValoresCalculados"})
            EXPECT_NE(tudo.find(titulo), std::string::npos) << titulo;
    }
    {
        SCOPED_TRACE("dados");
        VerificarTitulosDosDados(Paginas(pasta / "dados.pdf"));
    }
    {
        SCOPED_TRACE("aderência");
        const std::vector<std::string> aderencia = Paginas(pasta / "aderencia.pdf");
        ASSERT_FALSE(aderencia.empty());
        const std::string texto = Compacto(aderencia[0]);
        EXPECT_NE(texto.find("retade45°"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("aretamarcaaaderênciaperfeita"), std::string::npos);
    }
    {
        SCOPED_TRACE("sintético");
        VerificarColunasDoSintetico(Palavras(pasta / "sintetico.pdf"));
        // The file says which report of which model it is, on A4 as the other reports.
        const std::vector<std::string> sintetico = Paginas(pasta / "sintetico.pdf");
        ASSERT_FALSE(sintetico.empty());
        EXPECT_NE(Compacto(sintetico[0]).find(Compacto("Relatório Sintético — Modelo: Baltimore 1978")), std::string::npos)
            << sintetico[0];
        for (const char* pdf : {"sintetico.pdf", "completo.pdf"})
            EXPECT_EQ(TamanhoPagina(pasta / pdf), "595.304 x 841.89") << pdf;
    }
}

// Each page's words with their boxes, and the pages' height (pdftotext -bbox).
struct PalavraCaixa {
    double x0, y0, x1, y1;
    std::string texto;
};
std::vector<std::vector<PalavraCaixa>> PalavrasPorPagina(const fs::path& pdf, double& altura) {
    const fs::path html = fs::path(pdf).replace_extension(".bbox.html");
    EXPECT_EQ(std::system(("pdftotext -bbox -enc UTF-8 '" + pdf.string() + "' '" + html.string() + "'").c_str()), 0);
    const std::string texto = LerArquivo(html);
    static const std::regex item(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<std::vector<PalavraCaixa>> paginas;
    for (std::sregex_iterator it(texto.begin(), texto.end(), item), fim; it != fim; ++it) {
        if ((*it)[1].matched) {
            altura = NumeroCsv((*it)[2]);
            paginas.emplace_back();
        } else if (!paginas.empty()) {
            paginas.back().push_back({NumeroCsv((*it)[3]), NumeroCsv((*it)[4]), NumeroCsv((*it)[5]), NumeroCsv((*it)[6]), (*it)[7]});
        }
    }
    return paginas;
}

// The sales of Lucas County (prices to 875 000) with long accented addresses, as a data report.
std::unique_ptr<TModelo> LucasComEnderecosLongos() {
    auto m = std::make_unique<TModelo>();
    std::ifstream csv(std::string(KV_TEST_FIXTURES_DIR) + "/lucas-house-400.csv");
    std::string linha;
    std::getline(csv, linha);
    for (size_t p = 0; p < linha.size();) {
        size_t q = linha.find(',', p);
        if (q == std::string::npos) q = linha.size();
        Variavel v;
        v.nome = linha.substr(p + 1, q - p - 2);  // without the quotes
        m->variaveis.push_back(v);
        p = q + 1;
    }
    for (int i = 0; std::getline(csv, linha); ++i) {
        Dado d(static_cast<int>(m->variaveis.size()), 0.0);
        std::istringstream campos(linha);
        std::string campo;
        for (size_t j = 0; std::getline(campos, campo, ',') && j < d.valores.size(); ++j) d.valores[j] = NumeroCsv(campo);
        d.endereco = "Rua Conceição de Araújo, " + std::to_string(100 + i) + (i % 2 ? ", apartamento 12, São João" : "");
        d.observacao = "Anúncio";
        m->dados.push_back(d);
    }
    return m;
}

// Real magnitudes in the data report: no figure, title or word of an address wraps inside
// its cell, the tables stand as far from the right edge of the paper as from the left one,
// every page is filled before the next begins (long accented addresses measured as printed,
// not as escaped), and the titles head every page.
TEST(RelatoriosImpressos, DadosDeMagnitudesReaisEEnderecosLongos) {
    if (!Existe("soffice") || !Existe("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("impressos_lucas");
    auto modelo = LucasComEnderecosLongos();
    ASSERT_EQ(modelo->NumDados(), 400);
    ConfiguracaoRelatorio c;
    c.tituloDados = "Dados";
    c.mostrarVariaveis = c.mostrarDados = true;
    KVRelatorioDados dados;
    dados.pastaTemplates = PastaTemplatesInstalados();
    dados.Preencher(modelo.get(), c, "");
    dados.Gerar((pasta / "dados.rtf").string());
    const std::string comando = "cd '" + pasta.string() + "' && soffice -env:UserInstallation=file://" +
                                (pasta / "perfil").string() + " --headless --convert-to pdf dados.rtf >saida.log 2>&1";
    ASSERT_EQ(std::system(comando.c_str()), 0) << LerArquivo(pasta / "saida.log");

    const std::vector<std::string> paginas = Paginas(pasta / "dados.pdf");
    VerificarTitulosDosDados(paginas);
    std::string tudo;
    for (const auto& p : paginas) tudo += p;
    static const std::regex partido(R"((^|\s),[0-9][0-9](\s|$))");  // ",00" left alone on a line
    EXPECT_FALSE(std::regex_search(tudo, partido));
    for (const char* inteiro : {" 875.000,00", " 53.496,00", "garagesqft", "halfbaths", "frontage"})
        EXPECT_NE(tudo.find(inteiro), std::string::npos) << inteiro;
    // The address column holds its longest word: every second sale's "apartamento" whole, in
    // every group of columns.
    const auto vezes = [&tudo](const std::string& palavra) {
        size_t n = 0;
        for (size_t p = tudo.find(palavra); p != std::string::npos; p = tudo.find(palavra, p + 1)) ++n;
        return n;
    };
    EXPECT_GE(vezes("apartamento "), 200u);
    EXPECT_EQ(vezes("apartamento "), vezes("apartament"));

    double altura = 0;
    const auto caixas = PalavrasPorPagina(pasta / "dados.pdf", altura);
    ASSERT_EQ(caixas.size(), paginas.size());
    double esquerda = 1e9, direita = 0, preenchimento = 0;
    for (size_t i = 0; i < caixas.size(); ++i) {
        double fundo = 0;
        for (const PalavraCaixa& p : caixas[i]) {
            fundo = std::max(fundo, p.y1);
            if (i == 0) continue;  // the note above the tables runs to the text's own margins
            esquerda = std::min(esquerda, p.x0);
            direita = std::max(direita, p.x1);
        }
        // The text's height is the page's less the template's margins of 56,7 points; a
        // page ends short only where the next row, or a group's titles, would not fit.
        if (i + 1 < caixas.size()) preenchimento += (fundo - 56.7) / (altura - 2 * 56.7);
    }
    ASSERT_GE(caixas.size(), 2u);
    EXPECT_GE(preenchimento / static_cast<double>(caixas.size() - 1), 0.85) << caixas.size() << " páginas";
    // A4 is 595,3 points wide: the tables' texts keep the same distance from both edges.
    EXPECT_NEAR(595.3 - direita, esquerda, 8.0) << esquerda << " " << direita;
}

// ---------------------------------------------------------------------------------------

std::vector<std::string> TextosDoGrafico(QChart* grafico) {
    std::vector<std::string> textos;
    for (QGraphicsItem* item : grafico->scene()->items()) {
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            textos.push_back(t->toPlainText().toStdString());
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item); s && s->isVisible())
            textos.push_back(s->text().toStdString());
    }
    return textos;
}

bool AlgumElidido(const std::vector<std::string>& textos) {
    for (const auto& t : textos)
        if (t.find("…") != std::string::npos || t.find("...") != std::string::npos) return true;
    return false;
}

// A chart of a variable block printed at 230 × 130: at that size with the window's fonts
// the ticks are cut short; dressed for print, none is, the ticks fall on round values, and
// the chart gets its own fonts, ticks and legend back. The picture is a metafile placed at the size asked, its labels
// text that a reader (and pdftotext) finds.
TEST(GraficoPequeno, RotulosInteirosEImagemNitida) {
    AplicacaoTeste();
    QChart grafico;
    auto* serie = new QLineSeries;
    serie->append({{500, 120000}, {1500, 150000}, {4500, 210000}});
    grafico.addSeries(serie);
    grafico.createDefaultAxes();
    grafico.setTitle("Preço x Área");
    grafico.axes(Qt::Horizontal).first()->setTitleText("SQFT");
    grafico.axes(Qt::Vertical).first()->setTitleText("PRICE");
    QFont janela;
    janela.setPixelSize(11);
    for (QAbstractAxis* e : grafico.axes()) {
        e->setLabelsFont(janela);
        e->setTitleFont(janela);
        qobject_cast<QValueAxis*>(e)->setLabelFormat("%.2f");
    }
    auto* eixoX = qobject_cast<QValueAxis*>(grafico.axes(Qt::Horizontal).first());
    eixoX->setTickCount(9);
    QGraphicsScene cena;
    cena.addItem(&grafico);
    auto dispor = [&](int w, int h) {
        grafico.setGeometry(0, 0, w, h);
        grafico.layout()->activate();
        return TextosDoGrafico(&grafico);
    };
    EXPECT_TRUE(AlgumElidido(dispor(230, 130)));  // what the report used to print
    {
        const GraficoParaImpressao impressao(&grafico);
        const auto textos = dispor(230 * GraficoParaImpressao::kLeiaute, 130 * GraficoParaImpressao::kLeiaute);
        EXPECT_FALSE(AlgumElidido(textos));
        bool titulo = false;
        for (const auto& t : textos) titulo = titulo || t == "PRICE";
        EXPECT_TRUE(titulo);
    }
    EXPECT_EQ(eixoX->tickCount(), 9);
    EXPECT_EQ(eixoX->tickType(), QValueAxis::TicksFixed);
    EXPECT_EQ(eixoX->labelFormat(), "%.2f");
    EXPECT_EQ(MaximoMarcasRedondas(eixoX), 0);
    EXPECT_EQ(eixoX->labelsFont().pixelSize(), 11);
    EXPECT_TRUE(grafico.legend()->isVisible());
    cena.removeItem(&grafico);

    // The picture: a metafile placed at 230 × 130 whose texts are the chart's labels.
    const std::string rtf = GraficoPequenoParaRtf(&grafico, 230, 130);
    const int w = PixelsParaCentesimosMm(230), h = PixelsParaCentesimosMm(130);
    ASSERT_EQ(rtf.rfind("\n{\\pict\\wmetafile8\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
                            std::to_string(w / 2) + "\\pichgoal" + std::to_string(h / 2) + "\\picscalex100\\picscaley100 ",
                        0),
              0u)
        << rtf.substr(0, 120);
    const size_t inicio = rtf.find(' ') + 1;
    const QByteArray wmf = QByteArray::fromHex(QByteArray::fromStdString(rtf.substr(inicio, rtf.size() - 1 - inicio)));
    ASSERT_GT(wmf.size(), 18);
    EXPECT_EQ(static_cast<uint8_t>(wmf[0]), 1);  // a metafile in memory, version 3
    EXPECT_EQ(static_cast<uint8_t>(wmf[5]), 3);
    // 500 to 4500 and 120000 to 210000 on round steps of 1000 and 20000.
    for (const char* rotulo : {"PRICE", "SQFT", "1000", "4000", "120000", "140000", "200000"})
        EXPECT_TRUE(wmf.contains(rotulo)) << rotulo;
    EXPECT_FALSE(wmf.contains("150000")) << "the old three-interval ticks";
    EXPECT_FALSE(wmf.contains("..."));
}

}  // namespace
