// The documents the program writes, opened by a word processor: LibreOffice converts them
// to PDF and the text comes back literally. Skipped where LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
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
// of its own colour where the window puts it, the axes' titles and ticks still text; the
// same page whether the points are few (a record each) or thousands (one picture under the
// grid): each of the 30 spots drawn once, then 196 times.
TEST(LibreOffice, PontosDoGraficoNoPdf) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftoppm") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    AplicacaoTeste();
    const fs::path pasta = PastaNova("libreoffice-pontos");
    struct Mancha {
        QPointF centro;
        int area;
    };
    struct Pagina {
        std::vector<Mancha> azuis, vermelhas;
        std::string texto;
        uintmax_t bytes = 0;
    };
    auto pagina = [&](int vezes) {
        Pagina resultado;
        QChart grafico;
        PrepararGrafico(&grafico, {.fundo = Qt::white, .tituloX = "Calculado", .tituloY = "Observado"});
        PontosNumerados pontos(&grafico, "Observado");
        std::vector<PontoNumerado> amostra;
        // Ten columns of three, far apart; the last column red. Drawn again, a spot moves by
        // a few hundredths of a pixel each time.
        for (int k = 0; k < vezes; ++k)
            for (int i = 0; i < 30; ++i)
                amostra.push_back({i / 3 + (k % 14 - 6.5) * 4e-4, i % 3 + (k / 14 - 6.5) * 5e-4, i + 1, i >= 27});
        pontos.Preencher(amostra);
        DefinirFaixasEixos(&grafico, -1, 10, -1, 3);
        const std::string nome = "pontos" + std::to_string(vezes);
        GravarArquivo(pasta / (nome + ".rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}" +
                                                   GraficoParaRtf(&grafico, 700, 250) + "\\par}");
        resultado.bytes = fs::file_size(pasta / (nome + ".rtf"));
        std::string log;
        EXPECT_TRUE(ConverterComLibreOffice(pasta, "pdf", nome + ".rtf", log)) << log;
        EXPECT_EQ(std::system(("cd '" + pasta.string() + "' && pdftoppm -r 300 -png -singlefile " + nome + ".pdf " + nome).c_str()), 0);
        QImage imagem(QString::fromStdString((pasta / (nome + ".png")).string()));
        if (imagem.isNull()) return resultado;
        imagem = imagem.convertToFormat(QImage::Format_RGB32);
        auto manchas = [&](auto cor) {
            std::vector<Mancha> encontradas;
            std::vector<char> visto(size_t(imagem.width()) * size_t(imagem.height()), 0);
            for (int y = 0; y < imagem.height(); ++y)
                for (int x = 0; x < imagem.width(); ++x) {
                    if (visto[size_t(y) * size_t(imagem.width()) + size_t(x)] || !cor(imagem.pixel(x, y))) continue;
                    QPointF soma;
                    int area = 0;
                    std::vector<QPoint> pilha{{x, y}};
                    visto[size_t(y) * size_t(imagem.width()) + size_t(x)] = 1;
                    while (!pilha.empty()) {
                        const QPoint p = pilha.back();
                        pilha.pop_back();
                        soma += p;
                        ++area;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                const int qx = p.x() + dx, qy = p.y() + dy;
                                if (qx < 0 || qy < 0 || qx >= imagem.width() || qy >= imagem.height()) continue;
                                char& v = visto[size_t(qy) * size_t(imagem.width()) + size_t(qx)];
                                if (v || !cor(imagem.pixel(qx, qy))) continue;
                                v = 1;
                                pilha.push_back({qx, qy});
                            }
                    }
                    encontradas.push_back({soma / area, area});
                }
            return encontradas;
        };
        resultado.azuis = manchas([](QRgb c) { return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110; });
        resultado.vermelhas = manchas([](QRgb c) { return qRed(c) > 150 && qBlue(c) < 110 && qGreen(c) < 110; });
        resultado.texto = TextoPdf(pasta / (nome + ".pdf"));
        return resultado;
    };
    const Pagina poucos = pagina(1), muitos = pagina(196);
    for (const Pagina* p : {&poucos, &muitos}) {
        EXPECT_EQ(p->azuis.size(), 27u);
        EXPECT_EQ(p->vermelhas.size(), 3u);
        EXPECT_NE(p->texto.find("Calculado"), std::string::npos) << p->texto;
        EXPECT_NE(p->texto.find("Observado"), std::string::npos) << p->texto;
    }
    // 5 880 points: one picture, a file hardly larger than that of 30.
    EXPECT_LT(muitos.bytes, poucos.bytes + 40000);
    // The dots at the same places (within a fifth of a millimetre), of about the same size
    // (the picture's are solid to the edge, whole pixels, and a spot's copies spread over one).
    auto mesmas = [](const std::vector<Mancha>& a, const std::vector<Mancha>& b) {
        if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " e " << b.size() << " manchas";
        for (const Mancha& m : a) {
            const bool achada = std::any_of(b.begin(), b.end(), [&m](const Mancha& n) {
                return std::hypot(m.centro.x() - n.centro.x(), m.centro.y() - n.centro.y()) < 2.5 &&
                       n.area >= m.area / 2 && n.area <= m.area * 5 / 2;
            });
            if (!achada) {
                const auto perto = std::min_element(b.begin(), b.end(), [&m](const Mancha& n, const Mancha& o) {
                    return std::hypot(m.centro.x() - n.centro.x(), m.centro.y() - n.centro.y()) <
                           std::hypot(m.centro.x() - o.centro.x(), m.centro.y() - o.centro.y());
                });
                return testing::AssertionFailure() << "a mancha de " << m.area << " pixels em " << m.centro.x() << ", "
                                                   << m.centro.y() << "; a mais perto, de " << perto->area << " em "
                                                   << perto->centro.x() << ", " << perto->centro.y();
            }
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(mesmas(poucos.azuis, muitos.azuis));
    EXPECT_TRUE(mesmas(poucos.vermelhas, muitos.vermelhas));
}

}  // namespace
