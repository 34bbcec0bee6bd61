#pragma once
// Charts as Windows metafiles: lines, areas and texts kept as drawing records, so that a
// small chart prints sharp at any size and a word processor keeps its labels as text.
#include <string>

class QChart;

// The chart laid out at largura × altura pixels and drawn into a metafile (no placeable
// header, map mode anisotropic, 20 units a pixel, fewer where the coordinates would not fit
// 16 bits); "" when nothing could be drawn. Points the chart stamps as a picture are drawn
// as circles, a record each; thousands of them, as one bitmap of pixelsNuvem (at most 1)
// pixels a pixel of the chart, its white transparent, in their place among the drawings.
// Other pictures and gradients are left out; texts keep their font family, size and angle.
std::string GraficoParaWmf(QChart* grafico, int largura, int altura, double pixelsNuvem = 1.0);

// Units of the metafile's window per pixel of the chart.
inline constexpr int kUnidadesWmfPorPixel = 20;
