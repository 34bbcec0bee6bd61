/*
 * Inspects a variable's considered values to decide which transformations it may take and whether
 * it is two-valued, reads the current equation's code per position, and builds evenly spaced
 * abscissas with a least-squares trend line drawn over them.
 */
#include "diagnostics/CalculosVariaveis.h"

#include <cmath>

#include "model/Modelo.h"

PerfilValores AnalisarValores(const TModelo& m, int indice) {
    PerfilValores p;
    double primeiro = 0.0, segundo = 0.0;
    int distintos = 0;
    for (const Dado& d : m.dados) {
        if (!d.considerado) continue;
        const double v = d.valores[static_cast<size_t>(indice)];
        ++p.considerados;
        if (v == 0.0) p.temZero = true;
        if (v < 0.0) p.temNegativo = true;
        // Up to two distinct values are remembered; a third clears doisValores, so the values 3,
        // 5, 3, 7 clear it at 7 while 3, 5, 3 keep it.
        if (distintos == 0) {
            primeiro = v;
            distintos = 1;
        } else if (v != primeiro && (distintos < 2 || v != segundo)) {
            if (distintos == 1) {
                segundo = v;
                distintos = 2;
            } else {
                p.doisValores = false;
            }
        }
    }
    // With no considered datum the variable is not two-valued, so VariaveisDicotomicas leaves it
    // out.
    if (p.considerados == 0) p.doisValores = false;
    return p;
}

std::pair<CodigoTransformacao, double> CodigoEquacao(const TModelo& m, int posicao) {
    const ResultadoEquacao* e = m.Calculado() ? m.EquacaoCorrente() : nullptr;
    // A model that is not calculated, a missing current equation or a position outside the
    // equation all give the identity code with parameter 1.
    if (!e || posicao < 0 || posicao >= e->NumPosicoes()) return {TransfX, 1.0};
    return {e->transformacoes[static_cast<size_t>(posicao)], e->parametros[static_cast<size_t>(posicao)]};
}

std::vector<CodigoTransformacao> CodigosOferecidos(const TModelo& m, int indice) {
    const PerfilValores p = AnalisarValores(m, indice);
    // Besides having no zero (and no negative, for ln), 1/x and ln are offered only when the
    // values take more than two distinct values.
    const bool semZero = !p.temZero, semNeg = !p.temNegativo, varios = !p.doisValores || p.considerados == 0;
    std::vector<CodigoTransformacao> c{TransfX};
    if (semZero && varios) c.push_back(TransfInverso);
    if (semZero && semNeg && varios) c.push_back(TransfLn);
    c.push_back(TransfQuadrado);
    if (semNeg) c.push_back(TransfRaiz);
    if (semZero) c.push_back(TransfInversoQuadrado);
    if (semNeg && semZero) c.push_back(TransfInversoRaiz);
    // The power is offered only when the current equation already applies it to this enabled
    // variable.
    if (m.Calculado() && m.variaveis[static_cast<size_t>(indice)].habilitada) {
        const auto [codigo, parametro] = CodigoEquacao(m, m.PosicaoVariavel(indice));
        (void)parametro;
        if (codigo == TransfPotencia) c.push_back(TransfPotencia);
    }
    return c;
}

std::vector<int> VariaveisDicotomicas(const TModelo& m) {
    std::vector<int> r;
    for (int v = 0; v < m.NumVariaveis(); ++v)
        if (m.variaveis[static_cast<size_t>(v)].habilitada && AnalisarValores(m, v).doisValores) r.push_back(v);
    return r;
}

std::vector<double> AbscissasFaixa(double minimo, double maximo, int n) {
    std::vector<double> x;
    if (n < 2 || !std::isfinite(minimo) || !std::isfinite(maximo)) return x;
    x.reserve(static_cast<size_t>(n));
    // For 0 to 10 at n 5 the step is 2.5, giving 0, 2.5, 5, 7.5; the last point is pushed as
    // maximo itself so rounding cannot leave it short.
    const double passo = (maximo - minimo) / (n - 1);
    for (int i = 0; i + 1 < n; ++i) x.push_back(minimo + i * passo);
    x.push_back(maximo);
    return x;
}

PontosLinha LinhaTendencia(const std::vector<double>& x, const std::vector<double>& y, int minimoPontos) {
    PontosLinha linha;
    // Only the first n pairs are used when the vectors differ in length.
    const size_t n = std::min(x.size(), y.size());
    if (n == 0 || static_cast<int>(n) < minimoPontos) return linha;
    double sx = 0, sy = 0, menor = x[0], maior = x[0];
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return linha;
        sx += x[i];
        sy += y[i];
        menor = std::min(menor, x[i]);
        maior = std::max(maior, x[i]);
    }
    // All x equal gives no line, since the slope would divide by zero.
    if (!(maior > menor)) return linha;
    const double mx = sx / static_cast<double>(n), my = sy / static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    if (!(sxx > 0)) return linha;
    // For x 1, 2, 3 and y 2, 4, 6: means 2 and 4, sxy 4, sxx 2, so slope 2 and intercept 0.
    const double b = sxy / sxx, a = my - b * mx;
    for (double xi : AbscissasFaixa(menor, maior, 21)) linha.emplace_back(xi, a + b * xi);
    return linha;
}
