#pragma once
// Cook's distance of every considered row of a calculated model: how far the fitted
// values of all considered rows, in the dependent's own scale, move when the current
// equation is refitted without that row, over p·s².
#include <vector>

class TModelo;

// One entry per data row of the model: entry k is the distance of the k-th considered row,
// the entries past the considered rows are 0; a distance that is undefined (p·s² = 0) is not
// a number. The distance is that of the current equation's least-squares fit, also while a
// spatial model fitted over it is in use.
//
// The refit without each row comes from one factorisation of the full fit (no model copy,
// no engine per row). With an untransformed dependent it is the closed form
// e²h / (p·s²·(1 − h)²), linear in the rows; a transformed dependent moves every fitted value
// back to its own scale, quadratic in the rows, which are then spread over the cores.
// Shows the installed progress window ("Calculando distância de Cook"); a cancel gives an
// empty vector. A refit that cannot be done (too few rows, a variable constant without the
// row, a singular fit) throws std::runtime_error with the engine's text before any distance
// is computed.
std::vector<double> CalcularDistanciaCook(const TModelo& modelo);

// The same by refitting a working copy of the model through the engine once per row; slow,
// kept as the reference the fast form is checked against. No progress window.
std::vector<double> CalcularDistanciaCookReajuste(const TModelo& modelo);
