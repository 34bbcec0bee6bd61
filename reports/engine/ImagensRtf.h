#pragma once
// Charts and pictures as RTF picture groups (PNG data, sizes taken at 96 dpi).
#include <QFont>
#include <QString>
#include <QMargins>

#include <string>
#include <vector>

class QAbstractAxis;
class QChart;
class QImage;

// The picture, redrawn stretched to largura × altura pixels when both are non-zero, as a
// PNG picture group; "" for an empty picture.
std::string ImagemParaRtf(const QImage& imagem, int largura, int altura);

// The chart of a report, a picture of largura × altura pixels on the page (its own size when
// either is 0): printed as GraficoPequenoParaRtf prints it; "" when nothing could be drawn.
// The chart's colours are left as they were; the clipboard is not touched.
std::string GraficoParaRtf(QChart* grafico, int largura, int altura);

// A chart for print (a picture of largura × altura pixels on the page, at 96 dpi): a
// metafile, sharp at any zoom and with its labels as text, laid out at three times that size
// with fonts that print at about 6 points and round ticks as many as the size has room for,
// and placed at largura × altura. A picture narrower than kLarguraComLegenda has no legend.
// The chart's own fonts, ticks, legend and colours are given back.
std::string GraficoPequenoParaRtf(QChart* grafico, int largura, int altura);

// While it lives, a chart wears what GraficoPequenoParaRtf prints it with for a picture of
// largura × altura (print-sized fonts, round ticks, no legend on a small one; 0 × 0 for the
// small charts of the complete report); everything is given back when it goes.
class GraficoParaImpressao {
public:
    static constexpr int kLeiaute = 3;  // laid out at three times the size on the page
    static constexpr int kLarguraComLegenda = 400;

    explicit GraficoParaImpressao(QChart* grafico, int largura = 0, int altura = 0);
    ~GraficoParaImpressao();
    GraficoParaImpressao(const GraficoParaImpressao&) = delete;
    GraficoParaImpressao& operator=(const GraficoParaImpressao&) = delete;

private:
    struct Eixo {
        QAbstractAxis* eixo;
        QFont rotulos, titulo;
        int marcas;  // -1 for an axis without a tick count
        int marcasMenores;
        // How a value axis placed its ticks before the print's round ones.
        int tipoMarcas = 0;
        double ancora = 0.0, intervalo = 0.0;
        QString formato{};
        int maximoRedondas = 0;
    };
    QChart* grafico;
    QFont fonteTitulo;
    bool legenda;
    QFont fonteLegenda;
    QMargins margens;
    std::vector<Eixo> eixos;
};

// Pixels at 96 dpi in hundredths of a millimetre, rounded to the nearest.
int PixelsParaCentesimosMm(int pixels);
