#pragma once
// What the reports read from the analysis windows: each window is refreshed hidden for the
// model and its texts, numbers and charts are taken as it shows them. Also the report
// kinds of this folder, installed into the chooser.
#include <functional>
#include <string>
#include <vector>

#include "reports/other/RelatorioCompleto.h"
#include "reports/other/RelatoriosTexto.h"

class QChart;
class TModelo;
class TfmProjetar;

// The correlations window, computed hidden for the model: its grid's texts, row 0 and
// column 1 headings, column 0 the names (n + 1 rows of n + 2 cells).
using FonteCorrelacoes = std::function<std::vector<std::vector<std::string>>(TModelo*)>;
void DefinirFonteCorrelacoes(FonteCorrelacoes fonte);
bool TemFonteCorrelacoes();

// The projection window's equation texts: the projected equation (one term a line) and
// the equation for reports (rtf: subscripts as RTF), of the model the window is bound to.
struct TextosEquacaoProjecao {
    std::function<std::string(TfmProjetar&)> projetada;
    std::function<std::string(TfmProjetar&, bool rtf)> relatorio;
};
void DefinirTextosEquacaoProjecao(TextosEquacaoProjecao textos);

// A chart as a picture group of that size; "" when it could not be drawn. With
// semLegenda the legend is hidden for the drawing and shown as before afterwards, also
// when the drawing fails.
std::string GraficoRtf(QChart* grafico, int largura, int altura, bool semLegenda = false);

// Today as the complete report's date line ("Data: 07/03/2025"), and the date and time
// as the text reports' second line ("14/12/2026 11:42").
std::string LinhaDataHoje();
std::string DataHoraAtual();

// The windows refreshed hidden, in this order: hypothesis tests, correlations,
// consistency analysis, residuals, goodness of fit; then read.
FontesRelatorioCompleto ColetarFontesCompleto(TModelo* modelo);
FontesSintetico ColetarFontesSintetico(TModelo* modelo);
// Lines 11 to 14 at the window's confidence; the frontier and the grade at 80 %, after
// which the window's confidence is restored (on every path).
FontesProjetar ColetarFontesProjetar(TfmProjetar& janela, TModelo* modeloAtivo);

// The report kinds of this folder, and the projection's export of its simulations.
void InstalarRelatoriosOutros();
