#include "reports/engine/ImagensRtf.h"

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QImage>

#include <string_view>

#include "platform/ui/Graficos.h"
#include "reports/engine/TextoRtf.h"

int PixelsParaCentesimosMm(int pixels) {
    return static_cast<int>((static_cast<long long>(pixels) * 2540 + (pixels >= 0 ? 48 : -48)) / 96);
}

std::string ImagemParaRtf(const QImage& imagem, int largura, int altura) {
    if (imagem.isNull()) return {};
    QImage desenho = (largura != 0 && altura != 0 && largura > 0 && altura > 0)
                         ? imagem.scaled(largura, altura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         : imagem;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!desenho.save(&buffer, "PNG") || png.isEmpty()) return {};
    return PictRtf(BytesParaHex(std::string_view(png.constData(), static_cast<size_t>(png.size()))),
                   PixelsParaCentesimosMm(desenho.width()), PixelsParaCentesimosMm(desenho.height()), 1);
}

std::string GraficoParaRtf(QChart* grafico, int largura, int altura) {
    if (!grafico) return {};
    if (largura == 0 || altura == 0) {
        largura = static_cast<int>(grafico->size().width());
        altura = static_cast<int>(grafico->size().height());
    }
    if (largura <= 0 || altura <= 0) return {};
    // White behind the chart for the picture only; each colour gets its own value back.
    const QBrush fundo = grafico->backgroundBrush();
    const QBrush fundoArea = grafico->plotAreaBackgroundBrush();
    grafico->setBackgroundBrush(Qt::white);
    grafico->setPlotAreaBackgroundBrush(Qt::white);
    const QImage imagem = RenderizarGrafico(grafico, largura, altura);
    grafico->setPlotAreaBackgroundBrush(fundoArea);
    grafico->setBackgroundBrush(fundo);
    return ImagemParaRtf(imagem, 0, 0);
}
