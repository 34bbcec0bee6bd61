#include "reports/engine/ImagensRtf.h"

#include <QBuffer>
#include <QByteArray>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QValueAxis>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/ui/Graficos.h"
#include "reports/engine/MetarquivoWmf.h"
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
    // Every chart of a report is printed by the same rule as the small ones: fonts sized for
    // the page, round ticks as many as the picture has room for, labels as text.
    return GraficoPequenoParaRtf(grafico, largura, altura);
}

namespace {

QFont FontePixels(const QFont& base, int pixels, bool negrito) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

}  // namespace

GraficoParaImpressao::GraficoParaImpressao(QChart* g, int largura, int altura)
    : grafico(g), fonteTitulo(g->titleFont()), legenda(g->legend() && g->legend()->isVisible()),
      fonteLegenda(g->legend() ? g->legend()->font() : QFont()), margens(g->margins()) {
    for (QAbstractAxis* e : g->axes()) {
        const auto* valores = qobject_cast<QValueAxis*>(e);
        Eixo eixo{e, e->labelsFont(), e->titleFont(), valores ? valores->tickCount() : -1,
                  valores ? valores->minorTickCount() : -1};
        if (valores) {
            eixo.tipoMarcas = valores->tickType();
            eixo.ancora = valores->tickAnchor();
            eixo.intervalo = valores->tickInterval();
            eixo.formato = valores->labelFormat();
            eixo.maximoRedondas = MaximoMarcasRedondas(valores);
        }
        eixos.push_back(eixo);
    }
    // Laid out at three times the page size, a 24-pixel label prints at about 6 points.
    grafico->setTitleFont(FontePixels(fonteTitulo, 27, true));
    // A small picture has no room for a legend; a wide one keeps it, in the print's size.
    const bool grande = largura >= kLarguraComLegenda;
    if (grafico->legend()) {
        if (grande) grafico->legend()->setFont(FontePixels(fonteLegenda, 24, false));
        else grafico->legend()->setVisible(false);
    }
    // Round ticks as many as the picture has room for: four across and five up a small one.
    const int marcasX = std::clamp(largura / 90, 4, 8), marcasY = altura >= 200 ? 6 : 5;
    // Room on the right for the last tick label, which stands centred on the axis's end.
    grafico->setMargins(QMargins(6, 6, 45, 6));
    for (const Eixo& e : eixos) {
        e.eixo->setLabelsFont(FontePixels(e.rotulos, 24, false));
        e.eixo->setTitleFont(FontePixels(e.titulo, 24, false));
        if (auto* valores = qobject_cast<QValueAxis*>(e.eixo)) {
            // A few round ticks, as on the screen.
            valores->setTickCount(e.eixo->orientation() == Qt::Horizontal ? 3 : 4);
            valores->setMinorTickCount(0);
            if (valores->type() == QAbstractAxis::AxisTypeValue)
                MarcasRedondas(valores, e.eixo->orientation() == Qt::Horizontal ? marcasX : marcasY);
        }
    }
}

GraficoParaImpressao::~GraficoParaImpressao() {
    grafico->setTitleFont(fonteTitulo);
    if (grafico->legend()) {
        grafico->legend()->setFont(fonteLegenda);
        grafico->legend()->setVisible(legenda);
    }
    grafico->setMargins(margens);
    for (const Eixo& e : eixos) {
        e.eixo->setLabelsFont(e.rotulos);
        e.eixo->setTitleFont(e.titulo);
        if (auto* valores = qobject_cast<QValueAxis*>(e.eixo); valores && e.marcas >= 0) {
            valores->setTickCount(e.marcas);
            valores->setMinorTickCount(e.marcasMenores);
            if (valores->type() != QAbstractAxis::AxisTypeValue) continue;
            if (e.maximoRedondas > 0) {
                MarcasRedondas(valores, e.maximoRedondas);
                continue;
            }
            SemMarcasRedondas(valores);
            valores->setTickAnchor(e.ancora);
            valores->setTickInterval(e.intervalo);
            valores->setTickType(static_cast<QValueAxis::TickType>(e.tipoMarcas));
            valores->setLabelFormat(e.formato);
        }
    }
}

std::string GraficoPequenoParaRtf(QChart* grafico, int largura, int altura) {
    if (!grafico || largura <= 0 || altura <= 0) return {};
    std::string wmf;
    {
        const GraficoParaImpressao impressao(grafico, largura, altura);
        const QBrush fundo = grafico->backgroundBrush();
        const QBrush fundoArea = grafico->plotAreaBackgroundBrush();
        grafico->setBackgroundBrush(Qt::white);
        grafico->setPlotAreaBackgroundBrush(Qt::white);
        // A large cloud of points as a bitmap of under 300 pixels an inch on the page (placed
        // below at half the width in twips), which a PDF writer keeps as it is, not resampled.
        const double polegadas = PixelsParaCentesimosMm(largura) / 2.0 / 1440.0;
        const double pixelsNuvem = 288.0 * polegadas / (largura * GraficoParaImpressao::kLeiaute);
        wmf = GraficoParaWmf(grafico, largura * GraficoParaImpressao::kLeiaute, altura * GraficoParaImpressao::kLeiaute,
                             pixelsNuvem);
        grafico->setPlotAreaBackgroundBrush(fundoArea);
        grafico->setBackgroundBrush(fundo);
    }
    if (wmf.empty()) return {};
    // The metafile's own size in hundredths of a millimetre, and its place on the page.
    const int w = PixelsParaCentesimosMm(largura), h = PixelsParaCentesimosMm(altura);
    return "\n{\\pict\\wmetafile8\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + "\\picwgoal" +
           std::to_string(w / 2) + "\\pichgoal" + std::to_string(h / 2) + "\\picscalex100\\picscaley100 " +
           BytesParaHex(wmf) + "}";
}
