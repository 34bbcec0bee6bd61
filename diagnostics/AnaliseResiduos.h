#pragma once
// The residual analysis of a calculated model, without widgets: per considered row the
// observed and calculated value of a chosen variable, the residual, the relative residual,
// the dependent's standardised residual and the row's shares of the variations, in one of
// four scales; the sums of squared residuals the reports read; and the sort keys of the
// residual table's texts.
#include <string>
#include <vector>

class TModelo;

enum class TipoAnaliseResiduos { Mista = 0, Linear = 1, NaoLinear = 2, RedeNeural = 3 };

// A number that is not finite comes out as "-".
std::string TextoNumeroDiagnostico(double valor);
// A Cook's distance to four significant digits (at least the general format's decimals).
std::string TextoCookDetalhado(double distancia);

struct LinhaResiduo {
    int numero = 0;         // the row's place in the sample, from 1
    double observado = 0;   // o
    double calculado = 0;   // c
    double residuo = 0;     // o − c
    double relativo = 0;    // 100·r/o, 0 when o is 0
    double padronizado = 0; // the dependent's standardised residual (not a number: no point)
    double abscissaObservado = 0;
    double abscissaCalculado = 0;
    double variacaoTotal = 0;     // shares in %, not a number when undefined
    double variacaoResidual = 0;
    double variacaoExplicada = 0;
    double estimativaRede = 0;    // "Rede Neural" only
    double residuoRede = 0;
    double relativoRede = 0;
};

struct AnaliseResiduos {
    TipoAnaliseResiduos tipo = TipoAnaliseResiduos::Mista;
    int posicaoSelecionada = 0;
    std::vector<LinhaResiduo> linhas;
    std::string tituloAnalise;  // "Análise Mista"…
    std::string tituloEixoX;
    // Ranges already widened by a tenth of their width at each end.
    double minResiduo = -2.5, maxResiduo = 2.5;
    double minCalculado = 0, maxCalculado = 0;
    double minObservado = 0, maxObservado = 0;
};

// Throws std::runtime_error("Modelo não calculado") for a model without results and
// std::out_of_range for a position that names no enabled variable. "Rede Neural" always
// analyses the dependent.
AnaliseResiduos CalcularAnaliseResiduos(TModelo& modelo, TipoAnaliseResiduos tipo, int posicaoSelecionada);

// The texts of table columns 2 to 10 of a row ("Rede Neural": 2 to 8), formatted with
// the current formatters; column 10 (Cook) is left empty here.
std::vector<std::string> CelulasResiduo(const LinhaResiduo& linha, TipoAnaliseResiduos tipo);
// The text of one of those columns, and the number it shows (not a number for column 10).
std::string CelulaResiduo(const LinhaResiduo& linha, TipoAnaliseResiduos tipo, int coluna);
double ValorCelulaResiduo(const LinhaResiduo& linha, TipoAnaliseResiduos tipo, int coluna);

// The label of the chosen variable's transformation with its name for x.
std::string RotuloEixoX(const TModelo& modelo, int posicao);

double SomaQuadradosResiduosLinear(const TModelo& modelo);
double SomaQuadradosResiduosNaoLinear(const TModelo& modelo);

// Sort key of a residual table text: column 0 the leading number, column 1 nothing, 2 and 3
// the value, 4 and 6 its size, 5 and 7–9 the size of a percentage, 10 the value; in "Rede
// Neural" 6 the value, 7 its size, 8 the size of a percentage. A text that is no number
// gets the lowest key and never throws.
double ChaveOrdenacaoResiduos(const TModelo& modelo, const std::string& texto, int coluna,
                              TipoAnaliseResiduos tipo);
