// Pictures as PNG picture groups, charts as metafiles.
#include <gtest/gtest.h>

#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QScatterSeries>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "ApoioRelatorios.h"
#include "VerificadorRtf.h"
#include "platform/ui/Grafico3D.h"
#include "platform/ui/Graficos.h"
#include "reports/engine/ImagensRtf.h"

namespace {

// The metafile of a chart's picture group, and its records' functions in order.
QByteArray WmfDoGrupo(const std::string& grupo) {
    const size_t inicio = grupo.find(' ') + 1;
    return QByteArray::fromHex(QByteArray::fromStdString(grupo.substr(inicio, grupo.size() - 1 - inicio)));
}
std::vector<int> RegistrosWmf(const QByteArray& wmf) {
    std::vector<int> funcoes;
    auto palavra = [&](qsizetype i) { return int(uchar(wmf[i])) | int(uchar(wmf[i + 1])) << 8; };
    for (qsizetype i = 18; i + 6 <= wmf.size();) {
        const qsizetype tamanho = (palavra(i) | qsizetype(palavra(i + 2)) << 16) * 2;
        funcoes.push_back(palavra(i + 4));
        if (tamanho < 6) break;
        i += tamanho;
    }
    return funcoes;
}

QImage FiguraDoGrupo(const std::string& grupo, int& goalL, int& goalA) {
    const size_t espaco = grupo.find(' ');
    EXPECT_EQ(std::sscanf(grupo.c_str(), "\n{\\pict\\pngblip\\picwgoal%d\\pichgoal%d", &goalL, &goalA), 2);
    const std::string hex = grupo.substr(espaco + 1, grupo.size() - espaco - 2);
    QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex));
    return QImage::fromData(bytes, "PNG");
}

// A report's chart, whatever its size, is a metafile placed at that size, whose labels are
// text; the chart keeps its own colours.
TEST(ImagensRtf, GraficoComoMetarquivoSemMudarSuasCores) {
    AplicacaoTeste();
    QChart grafico;
    auto* serie = new QScatterSeries;
    for (int i = 0; i < 50; ++i) serie->append(i, (i * 37) % 11);
    grafico.addSeries(serie);
    grafico.createDefaultAxes();
    grafico.axes(Qt::Vertical).first()->setTitleText("Valores Calculados");
    grafico.setBackgroundBrush(QColor(30, 30, 60));
    grafico.setPlotAreaBackgroundBrush(QColor(200, 0, 0));
    grafico.setPlotAreaBackgroundVisible(true);

    const std::string grupo = GraficoParaRtf(&grafico, 700, 250);
    ASSERT_FALSE(grupo.empty());
    int w = 0, h = 0, l = 0, a = 0;
    ASSERT_EQ(std::sscanf(grupo.c_str(), "\n{\\pict\\wmetafile8\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d", &w, &h, &l, &a), 4)
        << grupo.substr(0, 80);
    EXPECT_EQ(w, 18521);  // 700 px at 96 dpi in hundredths of a millimetre
    EXPECT_EQ(l, 18521 / 2);
    EXPECT_EQ(a, 6615 / 2);
    const size_t inicio = grupo.find(' ') + 1;
    const QByteArray wmf = QByteArray::fromHex(QByteArray::fromStdString(grupo.substr(inicio, grupo.size() - 1 - inicio)));
    EXPECT_TRUE(wmf.contains("Valores Calculados"));
    // The whole drawing inside the metafile's 16-bit window: laid out at 2100 × 750, its
    // extent keeps that shape instead of being cut at 32767 units across.
    ASSERT_GT(wmf.size(), 46);
    auto palavra = [&wmf](int i) { return static_cast<uint8_t>(wmf[i]) | static_cast<uint8_t>(wmf[i + 1]) << 8; };
    ASSERT_EQ(palavra(40), 0x020C);  // SetWindowExt, after the header, SetMapMode and SetWindowOrg
    EXPECT_NEAR(static_cast<double>(palavra(44)) / palavra(42), 2100.0 / 750.0, 0.01);
    EXPECT_FALSE(wmf.contains("..."));
    // Each colour gets its own value back.
    EXPECT_EQ(grafico.backgroundBrush().color(), QColor(30, 30, 60));
    EXPECT_EQ(grafico.plotAreaBackgroundBrush().color(), QColor(200, 0, 0));

    // Into the goodness-of-fit template: a sound document.
    RelatorioTeste r(TemplateAderencia, TagsRelatorioAderencia());
    r.pastaTemplates = PastaTemplatesInstalados();
    r.valores["rad_grafico_valores"] = grupo;
    r.valores["rad_grafico_frequencia"] = GraficoParaRtf(&grafico, 0, 0);
    r.Gerar((PastaNova("grafico") / "g.rtf").string());
    EXPECT_EQ(VerificarRtf(r.Documento()), "");
}

TEST(ImagensRtf, FiguraEsticadaOuVazia) {
    AplicacaoTeste();
    QImage original(412, 118, QImage::Format_RGB32);
    original.fill(Qt::blue);
    int l = 0, a = 0;
    EXPECT_EQ(FiguraDoGrupo(ImagemParaRtf(original, 206, 59), l, a).size(), QSize(206, 59));
    EXPECT_EQ(l, 5450 / 2);
    EXPECT_EQ(FiguraDoGrupo(ImagemParaRtf(original, 206, 0), l, a).size(), QSize(412, 118));
    EXPECT_EQ(ImagemParaRtf(QImage(), 10, 10), "");
    EXPECT_EQ(GraficoParaRtf(nullptr, 10, 10), "");
    EXPECT_EQ(PixelsParaCentesimosMm(96), 2540);
}

}  // namespace

// A chart in depth goes into the report's metafile in depth: the box, the series as solids
// (points as polygons, which a metafile keeps where a stamped picture would be lost) and the
// axes' labels and titles as text.
TEST(ImagensRtf, GraficoEmProfundidadeNoMetarquivo) {
    AplicacaoTeste();
    QChart grafico;
    auto [x, y] = PrepararGrafico(&grafico, {.fundo = QColor(232, 236, 253), .numerosLocais = true,
                                             .titulo = "PRICE = f( AGE )", .tituloX = "AGE", .tituloY = "PRICE"});
    EixosRedondos(&grafico);
    QLineSeries* linha = NovaLinha(&grafico, Qt::black, "Valores");
    linha->setPointsVisible(true);
    for (int i = 0; i <= 20; ++i) linha->append(i * 7.0, 50.0 * std::exp(-0.009 * i * 7.0));
    DefinirFaixasEixos(&grafico, 0, 140, 10, 55);
    const std::string plano = GraficoPequenoParaRtf(&grafico, 230, 130);

    Vista3D vista;
    vista.ligado = true;
    DefinirVista3D(&grafico, vista);
    const std::string fundo = GraficoPequenoParaRtf(&grafico, 230, 130);
    ASSERT_NE(fundo, plano);
    auto metarquivo = [](const std::string& rtf) {
        const size_t inicio = rtf.find(' ') + 1;
        return QByteArray::fromHex(QByteArray::fromStdString(rtf.substr(inicio, rtf.size() - 1 - inicio)));
    };
    const QByteArray wmf = metarquivo(fundo);
    for (const char* texto : {"PRICE", "AGE", "100", "50"}) EXPECT_TRUE(wmf.contains(texto)) << texto;
    // Polygon records (function 0x0324): the walls, the ribbon's pieces and a solid per point.
    EXPECT_GT(wmf.count(QByteArray("\x24\x03", 2)), metarquivo(plano).count(QByteArray("\x24\x03", 2)) + 21 * 10);
    // The chart comes back from the report as it was shown.
    EXPECT_EQ(Vista3DDoGrafico(&grafico), vista);
    EXPECT_EQ(grafico.backgroundBrush().color(), QColor(232, 236, 253));
}

// The sample's points, painted on the screen as stamped pictures, go into the report's
// metafile as circles in their colours: one ellipse record per point, under a brush made
// once for each colour; the chart keeps its pictures.
TEST(ImagensRtf, PontosDaAmostraNoMetarquivo) {
    AplicacaoTeste();
    QChart grafico;
    PrepararGrafico(&grafico, {.fundo = Qt::white, .tituloX = "price", .tituloY = "Resíduo / DP"});
    EixosRedondos(&grafico);
    PontosNumerados pontos(&grafico, "Calculado");
    std::vector<PontoNumerado> amostra;
    for (int i = 0; i < 40; ++i)
        amostra.push_back({30000.0 + i * 21000.0, std::sin(i) * 3.0, i + 1, std::fabs(std::sin(i) * 3.0) > 2.0});
    // The same spot twice, in the same colour: drawn once.
    amostra.push_back(amostra[3]);
    amostra.back().numero = 41;
    pontos.Preencher(amostra);
    DefinirFaixasEixos(&grafico, 0, 875000, -4, 4);
    const QImage azul = pontos.Azuis()->lightMarker();

    const std::string rtf = GraficoParaRtf(&grafico, 700, 250);
    const QByteArray wmf = WmfDoGrupo(rtf);
    const auto registros = RegistrosWmf(wmf);
    EXPECT_EQ(std::count(registros.begin(), registros.end(), 0x0418), 40);
    auto pincel = [](QRgb cor) {
        return QByteArray("\x07\x00\x00\x00\xFC\x02\x00\x00", 8) + QByteArray(1, char(qRed(cor))) +
               QByteArray(1, char(qGreen(cor))) + QByteArray(1, char(qBlue(cor)));
    };
    EXPECT_EQ(wmf.count(pincel(qRgb(0, 0, 255))), 1);
    EXPECT_EQ(wmf.count(pincel(qRgb(255, 0, 0))), 1);
    // Every object made is given up again, and no more than two live at once.
    EXPECT_EQ(std::count(registros.begin(), registros.end(), 0x01F0),
              std::count(registros.begin(), registros.end(), 0x02FA) +
                  std::count(registros.begin(), registros.end(), 0x02FC) +
                  std::count(registros.begin(), registros.end(), 0x02FB));
    // On the screen, the same pictures as before.
    EXPECT_EQ(pontos.Azuis()->lightMarker(), azul);
    EXPECT_FALSE(pontos.Azuis()->pointsVisible());
}

// Tens of thousands of points go into the metafile as one bitmap in their colours (8 bits a
// pixel, white and the two colours), the axes' titles still text: a chart of 50 000 points
// under 1 MB of RTF. The chart keeps its series' colours and pictures.
TEST(ImagensRtf, NuvemGrandeNumaFigura) {
    AplicacaoTeste();
    QChart grafico;
    PrepararGrafico(&grafico, {.fundo = Qt::white, .tituloX = "price", .tituloY = "Resíduo / DP"});
    PontosNumerados pontos(&grafico, "Calculado");
    std::vector<PontoNumerado> amostra;
    for (int i = 0; i < 50000; ++i) {
        const double x = std::sin(i * 0.7) * 40.0 + std::sin(i * 1.3) * 50.0, y = std::sin(i * 2.1) * 2.0 + std::sin(i * 0.37);
        amostra.push_back({x, y, i + 1, std::fabs(y) > 2.5});
    }
    pontos.Preencher(amostra);
    DefinirFaixasEixos(&grafico, -100, 100, -4, 4);
    const QImage azul = pontos.Azuis()->lightMarker();

    const std::string rtf = GraficoParaRtf(&grafico, 700, 250);
    EXPECT_LT(rtf.size(), 1000000u);
    const QByteArray wmf = WmfDoGrupo(rtf);
    const auto registros = RegistrosWmf(wmf);
    EXPECT_EQ(std::count(registros.begin(), registros.end(), 0x0418), 0);
    ASSERT_EQ(std::count(registros.begin(), registros.end(), 0x0F43), 1);
    EXPECT_TRUE(wmf.contains("price"));
    // The bitmap's header and palette (blue, green, red, 0), after the record's 22 bytes of
    // raster operation, colour use and boxes.
    const qsizetype figura = wmf.indexOf(QByteArray("\x43\x0F", 2)) + 2;
    auto palavra = [&](qsizetype i) { return int(uchar(wmf[i])) | int(uchar(wmf[i + 1])) << 8; };
    EXPECT_EQ(palavra(figura + 22 + 14), 8);
    EXPECT_EQ(palavra(figura + 22 + 32), 3);
    EXPECT_EQ(wmf.mid(figura + 22 + 40, 12), QByteArray("\xFF\xFF\xFF\0\xFF\0\0\0\0\0\xFF\0", 12));
    // The colours the engine told the cloud's series by are not left in the drawing.
    for (const char* marcada : {"\x01\xFE\x02\0", "\x01\xFE\x03\0"}) EXPECT_FALSE(wmf.contains(QByteArray(marcada, 4)));
    EXPECT_EQ(pontos.Azuis()->color(), QColor(Qt::blue));
    EXPECT_EQ(pontos.Vermelhos()->color(), QColor(Qt::red));
    EXPECT_EQ(pontos.Azuis()->lightMarker(), azul);
    EXPECT_FALSE(pontos.Azuis()->pointsVisible());
}
