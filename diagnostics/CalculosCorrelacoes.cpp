/*
 * Builds the matrix of isolated and partial correlations of a calculated model's enabled
 * variables, and formats its entries as whole percentages. CalcularCorrelacoes transforms each
 * considered row with the current equation's codes and centres the columns into one symmetric
 * matrix of cross products. It fills the lower triangle with Pearson correlations and, after
 * inverting the part of that matrix with spread, the upper triangle with partial correlations.
 * TextoPercentual and PercentualInteiro share one rounding, so a label and its bar agree.
 */
#include "diagnostics/CalculosCorrelacoes.h"

#include <cmath>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "diagnostics/CalculosVariaveis.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double ArredondarPercentual(double r) {
    // nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(r * 100.0);
}
}  // namespace

std::string TextoPercentual(double r) {
    if (!std::isfinite(r)) return {};
    // For example, r 0.125 gives 12.5, which rounds to 12.
    const double p = ArredondarPercentual(r);
    if (!std::isfinite(p)) return {};
    const long long v = static_cast<long long>(p);
    return std::to_string(v);
}

int PercentualInteiro(double r) {
    if (!std::isfinite(r)) return 0;
    const double p = ArredondarPercentual(r);
    // Values beyond ±1e6 percent give 0, which keeps the cast to int in range.
    return std::isfinite(p) && std::fabs(p) <= 1e6 ? static_cast<int>(p) : 0;
}

MatrizCorrelacoes CalcularCorrelacoes(const TModelo& m) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    MatrizCorrelacoes r;
    for (int v = 0; v < m.NumVariaveis(); ++v)
        if (m.variaveis[static_cast<size_t>(v)].habilitada) r.indices.push_back(v);
    const int k = r.k = static_cast<int>(r.indices.size());
    const int ultima = m.NumVariaveis() - 1;
    std::vector<CodigoTransformacao> codigos(static_cast<size_t>(k));
    std::vector<double> parametros(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
        const auto [c, p] = CodigoEquacao(m, i);
        codigos[i] = c;
        parametros[i] = p;
        r.nomes.push_back(m.variaveis[static_cast<size_t>(r.indices[i])].nome);
        r.formas.push_back(r.indices[i] == ultima ? RotuloTransformacaoY(c, FormatarGeral(p))
                                                  : RotuloTransformacaoX(c, FormatarGeral(p)));
    }
    // Every entry starts as NaN. Only pairs that pass the spread test below are overwritten, and
    // the diagonal is never written.
    r.valores.assign(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), kNaN));

    // Transformed columns of the considered rows, their means and centred cross products.
    std::vector<std::vector<double>> col(static_cast<size_t>(k));
    for (const Dado& d : m.dados) {
        if (!d.considerado) continue;
        for (int i = 0; i < k; ++i)
            col[i].push_back(Transformar(codigos[i], d.valores[static_cast<size_t>(r.indices[i])], parametros[i]));
    }
    const size_t n = col.empty() ? 0 : col[0].size();
    if (n == 0) return r;
    std::vector<double> media(static_cast<size_t>(k), 0.0);
    for (int i = 0; i < k; ++i) {
        for (double x : col[i]) media[i] += x;
        media[i] /= static_cast<double>(n);
        for (double& x : col[i]) x -= media[i];
    }
    MatrizCalculo s(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), 0.0));
    for (int i = 0; i < k; ++i)
        for (int j = 0; j <= i; ++j) {
            double soma = 0;
            const double* a = col[i].data();
            const double* b = col[j].data();
            for (size_t t = 0; t < n; ++t) soma += a[t] * b[t];
            s[i][j] = s[j][i] = soma;
        }
    // A variable with no spread (or a value that is not finite) correlates with nothing.
    std::vector<int> validas;
    // A constant column has s[i][i] = 0. Keeping it would divide by zero in the isolated
    // correlation and make the inverted matrix singular.
    for (int i = 0; i < k; ++i)
        if (std::isfinite(s[i][i]) && s[i][i] > 0.0) validas.push_back(i);
    for (int i : validas)
        for (int j : validas)
            if (i > j) r.valores[i][j] = s[i][j] / std::sqrt(s[i][i] * s[j][j]);

    const int q = static_cast<int>(validas.size());
    if (q < 2) return r;
    MatrizCalculo inv(static_cast<size_t>(q), std::vector<double>(static_cast<size_t>(q)));
    for (int a = 0; a < q; ++a)
        for (int b = 0; b < q; ++b) inv[a][b] = s[validas[a]][validas[b]];
    // If the inversion fails, the upper triangle stays NaN and the isolated correlations already
    // set are kept.
    if (!TModuloCalculo::InverterMatriz(inv, q)) return r;
    for (int a = 0; a < q; ++a)
        for (int b = a + 1; b < q; ++b) {
            const double den = inv[a][a] * inv[b][b];
            // Example: the cross products [[2,1],[1,2]] invert to [[2/3,−1/3],[−1/3,2/3]], so the
            // partial correlation is (1/3)/(2/3) = 0.5. This equals the isolated 1/√4 = 0.5,
            // because there is no other variable to hold fixed.
            const double p = den > 0 ? -inv[a][b] / std::sqrt(den) : kNaN;
            // The clamp absorbs rounding that lands just outside [−1, 1].
            r.valores[validas[a]][validas[b]] = std::isfinite(p) ? std::clamp(p, -1.0, 1.0) : kNaN;
        }
    return r;
}
