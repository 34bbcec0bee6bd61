// Estimates and intervals for a row to project: the transformed estimate, the half-width of
// the confidence and prediction intervals, and the three estimates brought back to the
// dependent's own scale.
#include "engine/ProjecaoIntervalos.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/ModeloCalculo.h"
#include "model/Transformacoes.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr const char* MsgErroInvertendo = "Erro invertendo matriz";

}  // namespace

IntervaloEstimativa DestransformarIntervalo(int codigo, double p, double centro, double a, double b) {
    IntervaloEstimativa r;
    r.estimativa = Destransformar(codigo, centro, p);
    auto inversa = [&](double y) { return Destransformar(codigo, y, p); };
    const bool contemZero = a <= 0.0 && 0.0 <= b;
    switch (codigo) {
    case TransfQuadrado:
    case TransfRaiz:
    case TransfInversoQuadrado:
    case TransfInversoRaiz: {
        // Inverses of |y|: increasing in |y| for y² and y½, decreasing with a pole at 0 for
        // 1/y² and 1/y½.
        const bool polo = codigo == TransfInversoQuadrado || codigo == TransfInversoRaiz;
        const double menor = contemZero ? 0.0 : std::min(std::fabs(a), std::fabs(b));
        const double maior = std::max(std::fabs(a), std::fabs(b));
        const double noMenor = polo && menor == 0.0 ? Inf : inversa(menor);
        const double noMaior = polo && maior == 0.0 ? Inf : inversa(maior);
        r.inferior = std::min(noMenor, noMaior);
        r.superior = std::max(noMenor, noMaior);
        break;
    }
    default: {
        // Inverses that keep the sign: monotone, with a pole at 0 for 1/y and a negative
        // power, where each side runs off to its own infinity.
        const bool polo = codigo == TransfInverso ||
                          (codigo != TransfX && codigo != TransfLn && p < 0.0);
        if (polo && contemZero) {
            if (a < 0.0 && b > 0.0) {
                r.inferior = -Inf;
                r.superior = Inf;
            } else if (b > 0.0) {  // (0, b]
                r.inferior = inversa(b);
                r.superior = Inf;
            } else if (a < 0.0) {  // [a, 0)
                r.inferior = -Inf;
                r.superior = inversa(a);
            } else {  // the interval is the pole itself
                r.inferior = r.superior = r.estimativa;
            }
            break;
        }
        const double ia = inversa(a), ib = inversa(b);
        r.inferior = std::min(ia, ib);
        r.superior = std::max(ia, ib);
        break;
    }
    }
    // The centre lies inside the interval, so its inverse lies between the bounds; this
    // keeps it so against the last bit of rounding.
    if (r.estimativa < r.inferior) r.inferior = r.estimativa;
    if (r.estimativa > r.superior) r.superior = r.estimativa;
    return r;
}

double TModuloCalculo::EstimativaTransformada(Dado* linha) {
    const int k = numVariaveis;
    const double y = modelo->Estimativa(*linha, k - 1, false);
    for (int j = 0; j < k - 1; ++j)
        linha->valores[j] =
            Transformar(modelo->TransformacaoVariavel(j), linha->valores[j], modelo->ParametroVariavel(j));
    return y;
}

double TModuloCalculo::SemiAmplitudeIntervalo(Dado* linha, bool predicao) {
    const int k = numVariaveis, n = numDados;
    const int m = k - 1;
    // The inverse of the independent variables' centred cross products and their means, as
    // Projetar left them for the current equation; a failed inversion left it marked.
    if (static_cast<int>(matrizInversa.size()) < m || m < 1 || std::isnan(matrizInversa[0][0]))
        throw std::runtime_error(MsgErroInvertendo);
    const double t = ValorStudent();
    return SemiAmplitudeDaInversa(matrizInversa, somasColunas.data(), linha->valores.data(), m, n, predicao,
                                  modelo->ErroPadrao(), t);
}

double SemiAmplitudeDaInversa(const MatrizCalculo& inversa, const double* medias, const double* valores, int m, int n,
                              bool predicao, double s, double t) {
    std::vector<double> x(m);
    for (int a = 0; a < m; ++a) x[a] = valores[a] - medias[a];
    double q = 0.0;
    for (int a = 0; a < m; ++a) {
        double sa = 0.0;
        for (int b = 0; b < m; ++b) sa += inversa[a][b] * x[b];
        q += x[a] * sa;
    }
    q += 1.0 / n;
    if (predicao) q += 1.0;
    // A negative q can only come from rounding.
    if (!(q >= 0.0)) return 0.0;
    return s * t * std::sqrt(q);
}

void TModuloCalculo::Projetar(Dado* linha, ResultadoProjecao& resultado, bool predicao) {
    const int k = numVariaveis, n = numDados;
    for (int j = 0; j < k; ++j) {
        codigos[j] = modelo->TransformacaoVariavel(j);
        parametros[j] = modelo->ParametroVariavel(j);
    }
    // A singular design is refused before anything else is done.
    PrepararAjuste(n, k, codigos);
    for (int j = 0; j < k; ++j) somasColunas[j] /= n;
    for (int a = 0; a < k - 1; ++a)
        std::copy(matrizCentrada[a].begin(), matrizCentrada[a].begin() + (k - 1), matrizInversa[a].begin());
    if (!InverterMatriz(matrizInversa, k - 1)) {
        // Partly reduced: marked so that no interval is taken from it.
        matrizInversa[0][0] = std::numeric_limits<double>::quiet_NaN();
        throw std::runtime_error(MsgErroInvertendo);
    }

    // Worked out on a copy of the row: an error leaves the caller's row and result as they
    // were.
    Dado copia = *linha;
    ResultadoProjecao r{};
    const double y = EstimativaTransformada(&copia);
    const double s = modelo->ErroPadrao();
    r[ProjMediana] = r[ProjTransformada] = y;
    r[ProjModa] = r[ProjTransformadaModa] = y - s * s;
    r[ProjMedia] = r[ProjTransformadaMedia] = y + s * s / 2.0;
    const double h = SemiAmplitudeIntervalo(&copia, predicao);

    const int codigo = codigos[k - 1];
    const double parametro = parametros[k - 1];
    // Only a dependent in logarithms has three different estimates; otherwise all three are
    // the median.
    if (codigo != TransfLn) r[ProjModa] = r[ProjMedia] = y;
    for (const int c : {ProjModa, ProjMediana, ProjMedia}) {
        const IntervaloEstimativa e = DestransformarIntervalo(codigo, parametro, r[c], r[c] - h, r[c] + h);
        r[c] = e.estimativa;
        r[c + 1] = e.inferior;
        r[c + 2] = e.superior;
    }
    *linha = std::move(copia);
    resultado = r;
}
