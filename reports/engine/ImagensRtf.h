#pragma once
// Charts and pictures as RTF picture groups (PNG data, sizes taken at 96 dpi).
#include <string>

class QChart;
class QImage;

// The picture, redrawn stretched to largura × altura pixels when both are non-zero, as a
// PNG picture group; "" for an empty picture.
std::string ImagemParaRtf(const QImage& imagem, int largura, int altura);

// The chart drawn on white at largura × altura pixels (its own size when either is 0),
// as a PNG picture group; "" when nothing could be drawn. The chart's colours are left as
// they were; the clipboard is not touched.
std::string GraficoParaRtf(QChart* grafico, int largura, int altura);

// Pixels at 96 dpi in hundredths of a millimetre, rounded to the nearest.
int PixelsParaCentesimosMm(int pixels);
