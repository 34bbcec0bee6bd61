#pragma once
// The computations behind the variable charts and the isolated-variable analysis, without
// widgets: the transformations a variable may take, the two-valued variables, straight
// trend lines and evenly spaced abscissas.
#include <utility>
#include <vector>

#include "model/Transformacoes.h"

class TModelo;

// What the considered values of a variable hold.
struct PerfilValores {
    bool temZero = false;
    bool temNegativo = false;
    bool doisValores = true;  // at most two distinct values
    int considerados = 0;
};
PerfilValores AnalisarValores(const TModelo& m, int indice);

// Codes offered for the variable at a model index, in the list's order: "x", "1/x", "ln",
// "x²", "x½", "1/x²", "1/x½" where defined on every considered value, then the power (9) when
// the model is calculated and its current equation raises the variable to one.
std::vector<CodigoTransformacao> CodigosOferecidos(const TModelo& m, int indice);

// Enabled variables (model indices) whose considered values take at most two distinct
// values; none without a considered datum.
std::vector<int> VariaveisDicotomicas(const TModelo& m);

// n abscissas from min to max, x_i = min + i·(max − min)/(n − 1); the last is max itself.
std::vector<double> AbscissasFaixa(double minimo, double maximo, int n);

using PontosLinha = std::vector<std::pair<double, double>>;

// Least-squares straight line of y on x drawn at 21 points from the smallest to the largest
// x. Empty with fewer than minimoPontos pairs, without spread in x or with a value that is
// not finite.
PontosLinha LinhaTendencia(const std::vector<double>& x, const std::vector<double>& y, int minimoPontos = 1);

// Transformation code and parameter of an enabled position in the model's current equation;
// (1, 1.0) when the model is not calculated.
std::pair<CodigoTransformacao, double> CodigoEquacao(const TModelo& m, int posicao);
