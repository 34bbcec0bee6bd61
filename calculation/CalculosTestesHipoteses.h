#pragma once
// What the hypothesis-tests window shows of the current equation, without widgets: the
// estimate with one variable moved and the others at their means, the growth of the estimate
// a change of a variable causes, the grid's texts and the points of the two charts.
#include <array>
#include <string>
#include <vector>

class TModelo;

// The estimate with the enabled variable at `posicao` set to `valor` and every other
// independent variable at its mean; transformed scale, or the dependent's own units with
// naoTransformado. At the dependent's own position: the estimate at the means.
double EstimarEquacao(const TModelo& modelo, int posicao, double valor, bool naoTransformado);

// Every considered row holds the variable's minimum or its maximum.
bool VariavelDoisValores(const TModelo& modelo, int indiceVariavel);

struct CrescimentoVariavel {
    bool valido = false;      // the position names an enabled independent variable
    bool doisValores = false;
    double de = 0.0, ate = 0.0;  // untransformed
    double e0 = 0.0, e1 = 0.0;
    double percentual = 0.0;  // (e1 − e0)/e0·100; 0 when e0 is 0 or the result is no number
};

// Two-valued: from the minimum to the maximum; otherwise from the mean to the mean plus a
// tenth of the range. linear: estimates in the transformed scale.
CrescimentoVariavel Crescimento(const TModelo& modelo, int posicao, bool linear);

// Three significant digits shown with two decimals and " %"; 1000 or more in scientific
// notation ("1,23E+003 %"); the current decimal separator.
std::string TextoCrescimento(double percentual);

// Colour of a growth text against the variable's expected direction ("Positivo",
// "Negativo", anything else): 1 blue (as expected), −1 red (against), 0 black.
int CorCrescimento(const std::string& esperado, const std::string& texto);

struct LinhaTestesHipoteses {
    std::array<std::string, 5> celulas;  // "Variável", "Escala", "Valor Médio", "T. Observado", "Crescimento"
    bool doisValores = false;
    bool dependente = false;
    int corCrescimento = 0;  // CorCrescimento of the growth text
};

// One row per enabled variable in model order, the dependent last. Throws "Modelo não
// calculado" for a model without a current equation.
std::vector<LinhaTestesHipoteses> LinhasTestesHipoteses(const TModelo& modelo, bool linear);

struct PontoRotulado {
    double x = 0.0, y = 0.0;
    std::string rotulo;
};

struct GraficoEquacao {
    bool doisValores = false;
    std::vector<PontoRotulado> valores;      // the curve (none for a two-valued variable)
    std::vector<PontoRotulado> barras;       // two-valued: at the minimum (red) and maximum (blue)
    std::vector<PontoRotulado> medio;        // the mean point (none for a two-valued variable)
    std::vector<PontoRotulado> crescimento;  // (from, e0), (to, e1), (from, e1)
    std::string titulo, tituloX, tituloY;
};

// passos below 1 are taken as 1; the curve's points are min + i·step while below the maximum,
// step = (max − min)/passos; points whose estimate is no number are left out.
GraficoEquacao CalcularGraficoEquacao(const TModelo& modelo, int posicao, bool linear, int passos);
