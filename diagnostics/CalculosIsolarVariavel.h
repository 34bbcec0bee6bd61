#pragma once
// The isolated-variable analysis without widgets: equation texts, the curve of an equation,
// the rankings of a variable's equations, its default equation and the exported model.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Transformacoes.h"

class TModelo;

// The label of a transformed variable with its name in place of the first "x"
// ("ln(Área)", "Área^0,50"); a label without "x" is used unchanged.
std::string RotuloComNome(CodigoTransformacao codigo, double parametro, const std::string& nome);

// One equation of the pair: the isolated variable (name, code, parameter), the slope and
// intercept, and the dependent (name, code and parameter in the model's current equation).
struct EquacaoIsolada {
    std::string variavel;
    CodigoTransformacao c0 = TransfX;
    double p0 = 1.0;
    double b1 = 0.0;
    double b0 = 0.0;
    std::string dependente;
    CodigoTransformacao cd = TransfX;
    double pd = 1.0;
};

// "Y = b1 * X + b0" in the transformed scales.
std::string TextoEquacaoLinear(const EquacaoIsolada& e);
// The equation solved for the dependent in its own scale.
std::string TextoEquacaoNaoLinear(const EquacaoIsolada& e);

// Number of curve points as typed: a whole number greater than 1, used as it is up to
// kMaximoPontosCurva (a larger one draws that many); 0 when the text is no such number.
constexpr int kMaximoPontosCurva = 10000;
int PontosCurva(const std::string& texto);

// The curve of the equation from minimo to maximo at n points: in the transformed scales
// (linear) and in the variables' own (non-linear). Points that are not finite are skipped.
struct CurvaIsolada {
    std::vector<std::pair<double, double>> linear, naoLinear;
};
CurvaIsolada CalcularCurva(const EquacaoIsolada& e, double minimo, double maximo, int n);

// The eight rankings of a variable's equations, in the order of the window's combos:
// s, non-linear s, R², non-linear R², R, non-linear R, F, significance. Each item is the
// 0-based position of an equation in the list with its text.
enum RankingIsolada : int {
    RankDesvioLinear,
    RankDesvioNaoLinear,
    RankDeterminacaoLinear,
    RankDeterminacaoNaoLinear,
    RankCorrelacaoLinear,
    RankCorrelacaoNaoLinear,
    RankF,
    RankSignificancia,
    NumRankings
};
using ItensRanking = std::vector<std::pair<int, std::string>>;
std::vector<ItensRanking> Rankings(const ListaEquacoes& lista);

// Position of the equation a variable opens on: the last of the list whose code for the
// variable equals the code given and whose dependent code is 1; 0 when none.
int EquacaoPadrao(const ListaEquacoes& lista, CodigoTransformacao codigo);

// The exported pair as a new model: a copy of the variable at `indice` and of the dependent
// (named with " isolada"), every datum of the analysed model with its stored value of the
// variable and the adjusted dependent in its own scale (0 and 0 when not considered), means
// recomputed, marked modified. `pontos` holds one entry per considered datum.
std::unique_ptr<TModelo> ModeloIsolado(const TModelo& m, int indice, const std::vector<std::array<double, 2>>& pontos,
                                       CodigoTransformacao cd, double pd);
