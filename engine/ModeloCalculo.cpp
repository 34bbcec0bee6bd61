// The engine's frame (construction, working storage, row order) and its least-squares
// kernel: transformation of the engine's copy of the data, normal equations, R², residuals,
// residual bands, t values and the Durbin-Watson statistic.
#include "engine/ModeloCalculo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "engine/AjusteRapido.h"
#include "engine/NucleoAjuste.h"
#include "model/ModeloArquivo.h"
#include "model/Transformacoes.h"
#include "platform/core/ErroMatematico.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// a / b, recording a division by zero instead of performing it.
double DividirSinalizando(double a, double b) {
    if (b == 0.0) {
        SinalizarErroMatematico(TipoErroMatematico::Singularidade);
        if (a == 0.0 || std::isnan(a)) return NaN;
        return std::copysign(std::numeric_limits<double>::infinity(), a) * std::copysign(1.0, b);
    }
    return a / b;
}

double RaizSinalizando(double x) {
    if (x < 0.0) {
        SinalizarErroMatematico(TipoErroMatematico::Dominio);
        return NaN;
    }
    return std::sqrt(x);
}

}  // namespace

int CompararValores(const LinhaCalculo* a, const LinhaCalculo* b) {
    const double va = a->valores[a->variavelOrdem];
    const double vb = b->valores[b->variavelOrdem];
    if (va > vb) return 1;
    if (va < vb) return -1;
    return a->indice > b->indice ? 1 : -1;
}

// ---------------------------------------------------------------------------------------
// Construction

TModuloCalculo::TModuloCalculo(TModelo* m, bool todasVariaveis, bool todosDados)
    : modelo(m), servicos(ServicosCalculoInstalados()) {
    equacaoEscolhida = nullptr;
    ajusteFinoFeito = false;

    const int k = todasVariaveis ? modelo->NumVariaveis() : modelo->NumVariaveisHabilitadas();
    const int n = todosDados ? modelo->NumDados() : modelo->NumDadosHabilitados();
    if (k >= n) throw std::runtime_error("Número de dados insuficiente");
    // The kernel needs a dependent and at least one independent variable.
    if (k < 2)
        throw std::runtime_error(
            "Impossível calcular, o modelo precisa de ao menos uma variável independente além da dependente !");
    numVariaveis = k;
    numDados = n;

    try {
        for (int i = 0; i < modelo->NumVariaveis(); ++i)
            if (todasVariaveis || modelo->variaveis[i].habilitada) indicesVariaveis.push_back(i);
        for (int i = 0; i < modelo->NumDados(); ++i)
            if (todosDados || modelo->dados[i].considerado) indicesDados.push_back(i);

        codigosModelo.assign(k, 0);
        AlocarAreasTrabalho();
        temZero.assign(k, false);
        temNegativo.assign(k, false);
        doisValores.assign(k, true);
        std::vector<double> total(k, 0.0), minimo(k),
            maximo(k);

        auto valor = [&](int r, int p) {
            return modelo->dados[indicesDados[r]]
                .valores[indicesVariaveis[p]];
        };

        for (int p = 0; p < k; ++p) {
            const Variavel& var = modelo->variaveis[indicesVariaveis[p]];
            nomes.push_back(var.nome);
            codigosModelo[p] = var.transformacao;
            double mn = valor(0, p), mx = mn;
            for (int r = 1; r < n; ++r) {
                const double x = valor(r, p);
                if (x < mn) mn = x;
                if (x > mx) mx = x;
            }
            if (mn == mx)
                throw std::runtime_error("Impossível calcular, a variável \"" + var.nome + "\" é constante !");
            minimo[p] = mn;
            maximo[p] = mx;
        }

        for (int r = 0; r < n; ++r) {
            for (int p = 0; p < k; ++p) {
                const double x = valor(r, p);
                linhasOriginais[r][p] = x;
                total[p] += x;
                if (x == 0.0) temZero[p] = true;
                if (x < 0.0) temNegativo[p] = true;
                if (x != minimo[p] && x != maximo[p])
                    doisValores[p] = false;
            }
        }
        for (int p = 0; p < k; ++p)
            modelo->variaveis[indicesVariaveis[p]].media =
                total[p] / n;

        fixas.assign(k, false);
        melhoresCodigos.assign(k, 0);
        for (int p = 0; p < k; ++p)
            parametros[p] =
                modelo->variaveis[indicesVariaveis[p]].parametro;
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}

TModuloCalculo::TModuloCalculo(int k, int n, bool linhas, const TModuloCalculo* origem)
    : numVariaveis(k), numDados(n), origem_(origem) {
    try {
        AlocarAreasTrabalho(linhas);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}

void TModuloCalculo::AlocarAreasTrabalho(bool linhas) {
    const int k = numVariaveis, n = numDados;
    if (linhas) {
        if (!origem_) AlocarLinhas(linhasOriginais);
        AlocarLinhas(linhasTransformadas);
    }
    AlocarMatriz(matrizTrabalho);
    AlocarMatriz(matrizCentrada);
    AlocarMatriz(matrizProdutos);
    AlocarMatriz(matrizAuxiliar);
    AlocarMatriz(matrizInversa);
    // An engine without rows (the fits without one variable) only solves the full fit's
    // cross products less a variable's: it needs no per-row arrays either.
    if (linhas) {
        residuosOrdenados.assign(n, 0.0);
        residuos.assign(n, 0.0);
    }
    codigos.assign(k, 0);
    coeficientes.assign(k, 0.0);
    somas.assign(k, 0.0);
    valoresT.assign(k, 0.0);
    somasColunas.assign(k, 0.0);
    parametros.assign(k, 0.0);
}

TModuloCalculo::~TModuloCalculo() = default;

unsigned TModuloCalculo::NucleosBusca() const {
    return tarefasBusca > 0 ? static_cast<unsigned>(tarefasBusca) : std::max(1u, std::thread::hardware_concurrency());
}

void BlocoLinhas::Alocar(int n, int k) {
    std::vector<double> valores(static_cast<size_t>(n) * static_cast<size_t>(k), 0.0);
    valores_ = std::move(valores);
    n_ = static_cast<size_t>(n);
    k_ = static_cast<size_t>(k);
}

void BlocoLinhas::Liberar() {
    std::vector<double>().swap(valores_);
    n_ = k_ = 0;
}

void TModuloCalculo::AlocarLinhas(BlocoLinhas& destino) {
    try {
        destino.Alocar(numDados, numVariaveis);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}

void TModuloCalculo::LiberarLinhas(BlocoLinhas& linhas) { linhas.Liberar(); }

void TModuloCalculo::AlocarMatriz(MatrizCalculo& destino) {
    try {
        destino.assign(numVariaveis, std::vector<double>(numVariaveis, 0.0));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(MsgMemoriaInsuficiente);
    }
}

void TModuloCalculo::LiberarMatriz(MatrizCalculo& matriz) { MatrizCalculo().swap(matriz); }

// ---------------------------------------------------------------------------------------
// Kernel

bool TModuloCalculo::MinimosQuadrados(int n, int k, std::span<const int> cod, std::span<double> coef) {
    PrepararAjuste(n, k, cod);
    return ResolverSistema(k, coef);
}

void TModuloCalculo::PrepararAjuste(int n, int k, std::span<const int> cod) {
    const BlocoLinhas& originais = Originais();
    for (int r = 0; r < n; ++r) {
        const double* x = originais[r];
        double* t = linhasTransformadas[r];
        for (int j = 0; j < k; ++j) t[j] = Transformar(cod[j], x[j], parametros[j]);
    }
    if (!ProdutosDaTabela(k, n, cod)) ProdutosCruzados(matrizCentrada, matrizProdutos, k, n);
}

bool TModuloCalculo::ProdutosDaTabela(int k, int n, std::span<const int> cod) {
    const TabelaAjusteRapido* t = tabelaProdutos_;
    if (!t || t->k != k || t->n != n) return false;
    colunasTabela_.resize(k);
    int* c = colunasTabela_.data();
    if (!t->Colunas(cod, parametros, c)) return false;
    // A product or a sum that overflowed, or met an infinity or a NaN, leaves a sum that is
    // not finite: with every sum finite, ProdutosCruzados would have raised no flag.
    const size_t nc = t->numColunas;
    for (int i = 0; i < k; ++i) {
        if (!std::isfinite(t->totais[c[i]])) return false;
        for (int j = i; j < k; ++j)
            if (!std::isfinite(t->centrados[c[i] * nc + c[j]])) return false;
    }
    for (int j = 0; j < k; ++j) somasColunas[j] = t->totais[c[j]];
    for (int i = 0; i < k; ++i)
        for (int j = i; j < k; ++j) {
            matrizCentrada[i][j] = matrizCentrada[j][i] = t->centrados[c[i] * nc + c[j]];
            matrizProdutos[i][j] = matrizProdutos[j][i] = matrizCentrada[i][j] + somasColunas[i] * somasColunas[j] / n;
        }
    return true;
}

bool TModuloCalculo::ResolverSistema(int k, std::span<double> coef) {
    for (int i = 0; i < k; ++i)
        std::copy(matrizCentrada[i].begin(), matrizCentrada[i].end(), matrizTrabalho[i].begin());
    if (!nucleo::EliminarESubstituir(matrizTrabalho, k, coef.data())) {
        SinalizarErroMatematico(TipoErroMatematico::Singularidade);
        std::fill(coef.begin(), coef.begin() + (k - 1), NaN);
        return false;
    }
    return true;
}

void TModuloCalculo::SomarColunas(std::span<double> totais, int k, int n) {
    for (int j = 0; j < k; ++j) totais[j] = 0.0;
    for (int r = 0; r < n; ++r) {
        const double* t = linhasTransformadas[r];
        for (int j = 0; j < k; ++j) totais[j] += t[j];
    }
}

void TModuloCalculo::ProdutosCruzados(MatrizCalculo& centrada, MatrizCalculo& produtos, int k, int n) {
    // First pass: the totals and the means; second: the centred products.
    SomarColunas(somasColunas, k, n);
    medias_.resize(k);
    centrados_.resize(k);
    for (int j = 0; j < k; ++j) medias_[j] = nucleo::Media(somasColunas[j], n);
    for (int i = 0; i < k; ++i) std::fill(centrada[i].begin(), centrada[i].end(), 0.0);
    double* d = centrados_.data();
    for (int r = 0; r < n; ++r) {
        const double* x = linhasTransformadas[r];
        for (int j = 0; j < k; ++j) d[j] = x[j] - medias_[j];
        for (int i = 0; i < k; ++i) {
            const double di = d[i];
            double* c = centrada[i].data();
            for (int j = i; j < k; ++j) c[j] += di * d[j];
        }
    }
    // The raw products from them: Σxy = Σ (x − x̄)(y − ȳ) + Tx·Ty / n.
    for (int i = 0; i < k; ++i)
        for (int j = i; j < k; ++j) {
            centrada[j][i] = centrada[i][j];
            produtos[i][j] = produtos[j][i] = centrada[i][j] + somasColunas[i] * somasColunas[j] / n;
        }
}

double TModuloCalculo::CoeficienteDeterminacao(std::span<const double> totais, std::span<double> coef,
                                               std::span<double> res, int dependente, int escala, double* f,
                                               int n, int k) {
    double sst;
    if (escala == 1) {
        double total = 0.0;
        const BlocoLinhas& originais = Originais();
        for (int r = 0; r < n; ++r) total += originais[r][k - 1];
        sst = nucleo::SomaQuadradosTotal(
            [&](int r) { return originais[r][k - 1]; }, total, n);
    } else {
        sst = nucleo::SomaQuadradosTotal(
            [&](int r) { return linhasTransformadas[r][k - 1]; },
            totais[k - 1], n);
    }
    coef[k - 1] = nucleo::Intercepto(coef.data(), totais.data(), k, n);
    const double sse = CalcularResiduos(res, coef, dependente, n, k, escala);
    const double ssr = sst - sse;
    if (escala == 0 && f) *f = DividirSinalizando(ssr / (k - 1), sse / (n - k));
    return DividirSinalizando(ssr, sst);
}

double TModuloCalculo::CalcularResiduos(std::span<double> res, std::span<const double> coef, int, int n, int k,
                                        int escala) {
    // Around the means of the totals in `somas`: estimate = mean of Y + Σ b·(x − mean).
    const long errosAntes = ContagemErrosMatematicos();
    const BlocoLinhas& originais = Originais();
    medias_.resize(k);
    for (int j = 0; j < k; ++j) medias_[j] = nucleo::Media(somas[j], n);
    const double* m = medias_.data();
    double sse = 0.0;
    for (int r = 0; r < n; ++r) {
        const double* x = linhasTransformadas[r];
        const double c = nucleo::EstimativaCentrada(coef.data(), [&](int j) { return x[j] - m[j]; }, k);
        const double e = escala == 0 ? (x[k - 1] - m[k - 1]) - c
                                     : Destransformar(codigos[k - 1], m[k - 1] + c, parametros[k - 1]) -
                                           originais[r][k - 1];
        res[r] = e;
        sse += e * e;
    }
    somaQuadradosResiduos = sse;
    errosResiduos_ = ContagemErrosMatematicos() - errosAntes;
    return sse;
}

namespace {

using v4d = double __attribute__((vector_size(32)));
using v4l = long long __attribute__((vector_size(32)));

// Rows r .. r + R − 1 of group g's fits, each row's estimate on its own (R chains of
// additions side by side), their squares added to soma in the order of the rows.
template <int R>
__attribute__((always_inline)) inline void LinhasSomasSem(const BlocoLinhas& linhas, int r, int k,
                                                          const double* m, const double* b, v4l fitas, int antes,
                                                          int depois, double* xc, v4d& soma) {
    const int termos = k - 2;
    for (int q = 0; q < R; ++q) {
        const double* x = linhas[r + q];
        double* c = xc + q * k;
        for (int j = 0; j < k; ++j) c[j] = x[j] - m[j];
    }
    auto difundido = [](double v) { return v4d{v, v, v, v}; };
    v4d e[R];
    for (int q = 0; q < R; ++q) e[q] = v4d{0.0, 0.0, 0.0, 0.0};
    // Before the group's first fit every lane reads column j, from its last fit on column
    // j + 1; only the terms between take each lane's own (j + 1 once j reaches its fit).
    int j = 0;
    for (; j < antes; ++j) {
        v4d bj;
        __builtin_memcpy(&bj, b + 4 * j, sizeof bj);
        for (int q = 0; q < R; ++q) e[q] = e[q] + bj * difundido(xc[q * k + j]);
    }
    for (; j < depois; ++j) {
        v4d bj;
        __builtin_memcpy(&bj, b + 4 * j, sizeof bj);
        const v4l adiante = v4l{j, j, j, j} >= fitas;
        for (int q = 0; q < R; ++q)
            e[q] = e[q] + bj * (adiante ? difundido(xc[q * k + j + 1]) : difundido(xc[q * k + j]));
    }
    for (; j < termos; ++j) {
        v4d bj;
        __builtin_memcpy(&bj, b + 4 * j, sizeof bj);
        for (int q = 0; q < R; ++q) e[q] = e[q] + bj * difundido(xc[q * k + j + 1]);
    }
    for (int q = 0; q < R; ++q) {
        const v4d d = difundido(xc[q * k + k - 1]) - e[q];
        soma = soma + d * d;
    }
}

// The residual sums of squares of the fits without each variable, four fits side by side:
// lane l of group g is fit a = 4g + l (the last group's spare lanes repeat its last fit),
// whose term j reads the centred column j, or j + 1 from j = a on (past the variable left
// out). Each lane does the scalar operations in the scalar order; sse gets four sums per
// group. xc holds four rows.
__attribute__((always_inline)) inline void CorpoSomasSem(const BlocoLinhas& linhas, int n, int k,
                                                         const double* m, const double* coefs, int grupos, double* xc,
                                                         double* sse) {
    const int termos = k - 2, ultimoAjuste = k - 2;
    for (int g = 0; g < grupos; ++g) {
        const double* b = coefs + static_cast<size_t>(g) * termos * 4;
        const v4l fitas = {std::min(4 * g, ultimoAjuste), std::min(4 * g + 1, ultimoAjuste),
                           std::min(4 * g + 2, ultimoAjuste), std::min(4 * g + 3, ultimoAjuste)};
        const int antes = std::min(4 * g, termos), depois = std::min(4 * g + 3, termos);
        v4d soma = {0.0, 0.0, 0.0, 0.0};
        int r = 0;
        for (; r + 4 <= n; r += 4) LinhasSomasSem<4>(linhas, r, k, m, b, fitas, antes, depois, xc, soma);
        for (; r < n; ++r) LinhasSomasSem<1>(linhas, r, k, m, b, fitas, antes, depois, xc, soma);
        __builtin_memcpy(sse + 4 * g, &soma, sizeof soma);
    }
}

__attribute__((target("avx2"))) void SomasSemAvx2(const BlocoLinhas& linhas, int n, int k,
                                                  const double* m, const double* coefs, int grupos, double* xc,
                                                  double* sse) {
    CorpoSomasSem(linhas, n, k, m, coefs, grupos, xc, sse);
}

void SomasSemBase(const BlocoLinhas& linhas, int n, int k, const double* m, const double* coefs,
                  int grupos, double* xc, double* sse) {
    CorpoSomasSem(linhas, n, k, m, coefs, grupos, xc, sse);
}

}  // namespace

void TModuloCalculo::CoeficientesDeterminacaoSem(const double* inclinacoes, double* r2) {
    // For each fit without variable a, what CoeficienteDeterminacao in the transformed scale
    // gives on an engine of one variable less whose rows hold the other columns, with the
    // same operations in the same order: the dependent's total sum of squares, then per row
    // the centred estimate Σ b·(x − x̄) over the kept variables in their order and the
    // residual's square added to its sum; then the F ratio (only its division by zero is
    // recorded) and R². A value less its mean is the same in every fit, and the rows are
    // read once for all of them.
    const int k = numVariaveis, n = numDados, ka = k - 1, ajustes = k - 1, termos = k - 2;
    const double sst = nucleo::SomaQuadradosTotal([&](int r) { return linhasTransformadas[r][k - 1]; },
                                                  somasColunas[k - 1], n);
    medias_.resize(k);
    centrados_.resize(static_cast<size_t>(4) * k);
    for (int j = 0; j < k; ++j) medias_[j] = nucleo::Media(somasColunas[j], n);
    // Each group's slopes lane by lane, term by term.
    const int grupos = (ajustes + 3) / 4;
    coeficientesSem_.assign(static_cast<size_t>(grupos) * termos * 4, 0.0);
    for (int g = 0; g < grupos; ++g)
        for (int l = 0; l < 4; ++l) {
            const int a = std::min(4 * g + l, ajustes - 1);
            for (int j = 0; j < termos; ++j) {
                const size_t i = (static_cast<size_t>(g) * termos + j) * 4 + l;
                coeficientesSem_[i] = inclinacoes[static_cast<size_t>(a) * termos + j];
            }
        }
    somasSem_.resize(static_cast<size_t>(grupos) * 4);
    const auto somas = InstrucoesFaixasEmUso() == InstrucoesFaixas::Base ? &SomasSemBase : &SomasSemAvx2;
    somas(linhasTransformadas, n, k, medias_.data(), coeficientesSem_.data(), grupos, centrados_.data(),
          somasSem_.data());
    for (int a = 0; a < ajustes; ++a) {
        const double sseA = somasSem_[static_cast<size_t>(a)];
        const double ssr = sst - sseA;
        DividirSinalizando(ssr / (ka - 1), sseA / (n - ka));
        r2[a] = DividirSinalizando(ssr, sst);
    }
}

void TModuloCalculo::FaixasResiduos(std::span<const double> res, double s, int faixas[3], int* acima2, int n) {
    int c1 = 0, c2 = 0, c3 = 0, a2 = 0;
    if (s == 0.0) SinalizarErroMatematico(TipoErroMatematico::Singularidade);
    for (int r = 0; r < n; ++r) {
        const double e = res[r];
        const double z = s != 0.0 ? std::fabs(e / s) : (e == 0.0 ? NaN : std::numeric_limits<double>::infinity());
        if (z <= 1.0) ++c1;
        if (z <= 1.64) ++c2;
        if (z <= 1.96) ++c3;
        if (z > 2.0) ++a2;
    }
    faixas[0] = c1 * 100 / n;
    faixas[1] = c2 * 100 / n;
    faixas[2] = c3 * 100 / n;
    *acima2 = a2;
}

void TModuloCalculo::CalcularValoresT(std::span<double> t, std::span<const double> coef, double s, int k, int) {
    for (int i = 0; i < k; ++i) {
        matrizAuxiliar[i] = matrizCentrada[i];
        matrizInversa[i] = matrizProdutos[i];
    }
    for (int i = 0; i < k; ++i) matrizTrabalho[i] = matrizAuxiliar[i];
    std::vector<double> coluna(k, 0.0);
    for (int i = 0; i < k; ++i) {
        for (int r = 0; r < k; ++r) matrizAuxiliar[r] = matrizTrabalho[r];
        for (int c = 0; c < k; ++c) {
            matrizAuxiliar[k - 1][c] = 0.0;
            matrizAuxiliar[c][k - 1] = 0.0;
        }
        matrizAuxiliar[k - 1][i] = 1.0;
        matrizAuxiliar[i][k - 1] = 1.0;
        if (!nucleo::EliminarESubstituir(matrizAuxiliar, k, coluna.data())) {
            SinalizarErroMatematico(TipoErroMatematico::Singularidade);
            std::fill(coluna.begin(), coluna.end(), NaN);
        }
        for (int r = 0; r < k - 1; ++r) matrizInversa[r][i] = coluna[r];
        matrizInversa[k - 1][i] = 0.0;
    }
    for (int i = 0; i < k - 1; ++i) {
        double c = matrizInversa[i][i];
        if (c == 0.0) c = 0.0001;
        const double radicando = s * (std::fabs(c) * s);
        t[i] = DividirSinalizando(coef[i], RaizSinalizando(radicando));
    }
    t[k - 1] = 0.0;  // no t value for the dependent's position
}

namespace {

// The place of a value in the Durbin-Watson order, as an unsigned key: numbers ascending
// (−0 and +0 alike), then every value that is not a number.
uint64_t ChaveOrdem(double x) {
    if (std::isnan(x)) return UINT64_MAX;
    if (x == 0.0) x = 0.0;
    const uint64_t b = std::bit_cast<uint64_t>(x);
    return (b >> 63) != 0 ? ~b : b | (uint64_t{1} << 63);
}

}  // namespace

void TModuloCalculo::OrdemDosValores(const double* valores, int n, std::vector<int>& ordem) {
    // Ascending value (ChaveOrdem), equal values in ascending place: a total order, which a
    // stable radix sort of the places, taken in ascending order, gives byte by byte from
    // the lowest; a byte all keys share changes nothing and is passed over.
    chavesOrdem_.resize(n);
    chavesAuxiliares_.resize(n);
    ordem.resize(n);
    lugaresAuxiliares_.resize(n);
    uint64_t iguais = ~uint64_t{0}, primeira = n > 0 ? ChaveOrdem(valores[0]) : 0;
    for (int r = 0; r < n; ++r) {
        chavesOrdem_[r] = ChaveOrdem(valores[r]);
        iguais &= ~(chavesOrdem_[r] ^ primeira);
        ordem[r] = r;
    }
    uint64_t* chaves = chavesOrdem_.data();
    uint64_t* outrasChaves = chavesAuxiliares_.data();
    int* lugares = ordem.data();
    int* outrosLugares = lugaresAuxiliares_.data();
    for (int deslocamento = 0; deslocamento < 64; deslocamento += 8) {
        if (((iguais >> deslocamento) & 0xFF) == 0xFF) continue;
        int contagem[257] = {};
        for (int r = 0; r < n; ++r) ++contagem[((chaves[r] >> deslocamento) & 0xFF) + 1];
        for (int d = 0; d < 256; ++d) contagem[d + 1] += contagem[d];
        for (int r = 0; r < n; ++r) {
            const int destino = contagem[(chaves[r] >> deslocamento) & 0xFF]++;
            outrasChaves[destino] = chaves[r];
            outrosLugares[destino] = lugares[r];
        }
        std::swap(chaves, outrasChaves);
        std::swap(lugares, outrosLugares);
    }
    if (lugares != ordem.data()) std::copy(lugares, lugares + n, ordem.data());
}

// The row orders one run of evaluations has met, by (variable, code, exponent). The engine's
// rows are the same throughout a run, so a transformed column, and its order, depends on
// those three alone; the engines of a run share what any of them has sorted.
class TModuloCalculo::OrdensColunas {
public:
    // The order of the rows by variable v under the code and exponent, sorted by `ordenar`
    // (which fills the vector it is given) the first time it is asked for.
    template <class Ordenar>
    const std::vector<int>& Ordem(int v, int codigo, double parametro, Ordenar&& ordenar) {
        const uint64_t bits = std::bit_cast<uint64_t>(parametro);
        {
            std::lock_guard<std::mutex> trava(mutex_);
            for (const auto& e : ordens_)
                if (e->variavel == v && e->codigo == codigo && e->parametro == bits) return e->ordem;
        }
        auto nova = std::make_unique<Entrada>();
        nova->variavel = v;
        nova->codigo = codigo;
        nova->parametro = bits;
        ordenar(nova->ordem);
        std::lock_guard<std::mutex> trava(mutex_);
        // Another engine may have sorted the same column meanwhile: the same order.
        for (const auto& e : ordens_)
            if (e->variavel == v && e->codigo == codigo && e->parametro == bits) return e->ordem;
        ordens_.push_back(std::move(nova));
        return ordens_.back()->ordem;
    }

private:
    struct Entrada {
        int variavel = 0;
        int codigo = 0;
        uint64_t parametro = 0;
        std::vector<int> ordem;
    };
    std::mutex mutex_;
    std::vector<std::unique_ptr<Entrada>> ordens_;
};

std::shared_ptr<TModuloCalculo::OrdensColunas> TModuloCalculo::NovasOrdens() { return std::make_shared<OrdensColunas>(); }

double TModuloCalculo::EstatisticaDurbinWatson(int k, int n, std::span<const int> cod, std::span<const double> res) {
    const int v = variavelOrdem;
    colunas_.resize(n);
    const BlocoLinhas& originais = Originais();
    for (int r = 0; r < n; ++r) colunas_[r] = Transformar(cod[v], originais[r][v], parametros[v]);
    return DurbinWatsonOrdenado(k, n, v, colunas_.data(), res);
}

double TModuloCalculo::DurbinWatsonOrdenado(int k, int n, int v, const double* coluna, std::span<const double> res) {
    // Each row's value of v (for the dependent, the estimate Y − e).
    const double* valores = coluna;
    if (v == k - 1) {
        estimativas_.resize(n);
        for (int r = 0; r < n; ++r) estimativas_[r] = coluna[r] - res[r];
        valores = estimativas_.data();
    }
    OrdemDosValores(valores, n, lugares_);
    for (int i = 0; i < n; ++i) residuosOrdenados[i] = res[lugares_[i]];
    return SomaDurbinWatson(n);
}

double TModuloCalculo::DurbinWatsonVariavel(int k, int n, int v, std::span<const double> res) {
    // Variable v's transformed column, in colunas_.
    auto coluna = [&] {
        colunas_.resize(n);
        for (int r = 0; r < n; ++r) colunas_[r] = linhasTransformadas[r][v];
        return colunas_.data();
    };
    if (v == k - 1 || !ordens_) return DurbinWatsonOrdenado(k, n, v, coluna(), res);
    const std::vector<int>& ordem =
        ordens_->Ordem(v, codigos[v], parametros[v], [&](std::vector<int>& o) { OrdemDosValores(coluna(), n, o); });
    for (int i = 0; i < n; ++i) residuosOrdenados[i] = res[ordem[i]];
    return SomaDurbinWatson(n);
}

double TModuloCalculo::SomaDurbinWatson(int n) const {
    double numerador = 0.0, denominador = 0.0;
    for (int r = 1; r < n; ++r) {
        const double d = residuosOrdenados[r] - residuosOrdenados[r - 1];
        numerador += d * d;
    }
    for (int r = 0; r < n; ++r) denominador += residuosOrdenados[r] * residuosOrdenados[r];
    if (denominador == 0.0) denominador = 0.0001;
    return numerador / denominador;
}

bool TModuloCalculo::AjustarCombinacao(int escala, double& valor) {
    const long antes = ContagemErrosMatematicos();
    const int n = numDados, k = numVariaveis;
    if (!MinimosQuadrados(n, k, codigos, coeficientes)) return false;
    SomarColunas(somas, k, n);
    double f = 0.0;
    const double r2 = CoeficienteDeterminacao(somas, coeficientes, residuos, k - 1, escala, &f, n, k);
    if (ContagemErrosMatematicos() != antes) return false;
    // SST = 0 has already been recorded as a division by zero.
    if (!nucleo::AjusteUtil(1.0, somaQuadradosResiduos, r2)) return false;
    valor = nucleo::RaizComSinal(r2);
    return true;
}
