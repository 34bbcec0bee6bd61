/*
 * Lists the considered rows of a calculated model whose residual, divided by the fit's standard
 * deviation, reaches faixa in absolute value, with residuals taken in the transformed scale or in
 * the dependent's own.
 */
#include "diagnostics/CalculosOutliers.h"

#include <cmath>
#include <stdexcept>

#include "model/Modelo.h"

std::vector<LinhaOutlier> CalcularOutliers(const TModelo& m, bool naoLinear, double faixa) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    std::vector<LinhaOutlier> lista;
    const double s = naoLinear ? m.ErroPadraoOriginal() : m.ErroPadrao();
    // A standard deviation that is zero, negative or not finite returns an empty list before any
    // row is read.
    if (!(s > 0.0) || !std::isfinite(s)) return lista;
    // The dependent is taken as the last enabled position and as the last model index.
    const int dep = m.NumVariaveisHabilitadas() - 1;
    const int iDep = m.NumVariaveis() - 1;
    for (int i = 0; i < m.NumDados(); ++i) {
        const Dado& d = m.dados[i];
        if (!d.considerado) continue;
        const double y = d.valores[iDep];
        const double r = naoLinear ? y - m.Estimativa(d, dep, true)
                                   : m.TransformarValorPosicao(y, dep) - m.Estimativa(d, dep, false);
        const double q = r / s;
        if (std::isnan(q) || !(std::fabs(q) >= faixa)) continue;
        lista.push_back({i + 1, d.endereco, r, q});
    }
    return lista;
}
