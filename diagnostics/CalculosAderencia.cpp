/*
 * Turns a calculated model into goodness-of-fit series. CalcularValoresAderencia walks the
 * considered rows once and fills parallel vectors of datum number, observed value, calculated
 * value, residual and standardised residual. RetaRegressaoAderencia fits calculated on observed
 * values from those vectors. Histograma bins the standardised residuals, and CurvaNormal supplies
 * a fixed density curve to draw over them. Only the first call reads the model.
 */
#include "diagnostics/CalculosAderencia.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"

ValoresAderencia CalcularValoresAderencia(const TModelo& m) {
    if (!m.Calculado() || !m.EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    ValoresAderencia v;
    // dep is the dependent's position among the enabled variables and iDep is its index in the
    // stored values; the two differ whenever some variable is disabled.
    const int dep = m.NumVariaveisHabilitadas() - 1;
    const int iDep = m.NumVariaveis() - 1;
    const double s = m.ErroPadrao();
    const size_t n = static_cast<size_t>(m.NumDadosHabilitados());
    v.numeros.reserve(n);
    v.observados.reserve(n);
    v.calculados.reserve(n);
    v.residuos.reserve(n);
    v.residuosPadronizados.reserve(n);
    for (int i = 0; i < m.NumDados(); ++i) {
        const Dado& d = m.dados[i];
        if (!d.considerado) continue;
        const double y = d.valores[iDep];
        const double t = m.Estimativa(d, dep, false);
        const double c = m.Estimativa(d, dep, true);
        // A zero s or a non-finite quotient leaves NaN, so Histograma skips that row instead of
        // counting an infinite residual.
        double z = s != 0.0 ? (m.TransformarValorPosicao(y, dep) - t) / s : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(z)) z = std::numeric_limits<double>::quiet_NaN();
        v.numeros.push_back(i + 1);
        v.observados.push_back(y);
        v.calculados.push_back(c);
        v.residuos.push_back(y - c);
        v.residuosPadronizados.push_back(z);
    }
    return v;
}

std::vector<PontoGrafico> RetaRegressaoAderencia(const ValoresAderencia& v) {
    std::vector<PontoGrafico> reta;
    double sx = 0, sy = 0, mn = 0, mx = 0;
    int n = 0;
    for (size_t i = 0; i < v.observados.size(); ++i) {
        const double x = v.observados[i], y = v.calculados[i];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (n == 0) mn = mx = x;
        mn = std::min(mn, x);
        mx = std::max(mx, x);
        sx += x;
        sy += y;
        ++n;
    }
    // Equal observed values would give sxx = 0 and no slope, so no line is drawn.
    if (n == 0 || !(mx > mn)) return reta;
    const double xm = sx / n, ym = sy / n;
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < v.observados.size(); ++i) {
        const double x = v.observados[i], y = v.calculados[i];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        sxy += (x - xm) * (y - ym);
        sxx += (x - xm) * (x - xm);
    }
    // The slope comes from centred sums and the line passes through the means. For example, the
    // points (1,2) and (3,4) give xm 2, ym 3, b 1 and a 1.
    const double b = std::fabs(sxx) > 0 ? sxy / sxx : 0.0;
    const double a = ym - b * xm;
    const double passo = (mx - mn) * 0.05;
    // The line has 21 points. The last one is mx itself, so rounding in mn + 20·passo cannot stop
    // the line short of the largest observed value.
    for (int i = 0; i <= 20; ++i) {
        const double x = i == 20 ? mx : mn + i * passo;
        reta.push_back({x, b * x + a});
    }
    return reta;
}

std::vector<PontoGrafico> CurvaNormal() {
    std::vector<PontoGrafico> curva;
    const double fator = 1.0 / std::sqrt(6.283185307179586);
    for (int i = 0; i <= 60; ++i) {
        const double x = -3.0 + 0.1 * i;
        curva.push_back({x, fator * std::exp(-x * x / 2.0)});
    }
    return curva;
}

std::vector<ClasseHistograma> Histograma(const std::vector<double>& z, int k) {
    std::vector<ClasseHistograma> classes;
    std::vector<double> validos;
    for (double v : z)
        if (std::isfinite(v)) validos.push_back(v);
    if (k < 1 || validos.empty()) return classes;
    const auto [pmin, pmax] = std::minmax_element(validos.begin(), validos.end());
    const double mn = *pmin, mx = *pmax;
    // When all values are equal, largura is 0: every class collapses to [mn, mn] and every value
    // goes to class 0.
    const double largura = (mx - mn) / k;
    classes.resize(static_cast<size_t>(k));
    for (int j = 0; j < k; ++j) {
        classes[j].inicio = mn + j * largura;
        classes[j].fim = mn + (j + 1) * largura;
    }
    for (double v : validos) {
        int j = 0;
        if (largura > 0) {
            // The first class whose upper boundary reaches the value (lower class on a boundary).
            j = static_cast<int>(std::ceil((v - mn) / largura)) - 1;
            // ceil − 1 finds the class directly. For example, with mn 0 and largura 1, v 2 goes to
            // class 1 ([1,2]) and v 2.5 to class 2. The minimum gives −1 and is clamped to 0, and
            // the two loops below correct disagreements caused by rounding in the stored
            // boundaries.
            j = std::clamp(j, 0, k - 1);
            while (j > 0 && v <= classes[j - 1].fim) --j;
            while (j < k - 1 && v > classes[j].fim) ++j;
        }
        ++classes[j].contagem;
    }
    for (ClasseHistograma& c : classes) {
        c.frequencia = static_cast<double>(c.contagem) / static_cast<double>(validos.size());
        c.rotulo = FormatarGeral(c.inicio) + " a " + FormatarGeral(c.fim);
    }
    return classes;
}
