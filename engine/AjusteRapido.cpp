#include "engine/AjusteRapido.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "engine/NucleoAjuste.h"
#include "model/Transformacoes.h"

TabelaAjusteRapido::TabelaAjusteRapido(const TModuloCalculo& motor,
                                       const std::vector<std::vector<int>>& codigosPorVariavel, int criterioBusca)
    : k(motor.numVariaveis), n(motor.numDados), criterio(criterioBusca), codigos(codigosPorVariavel) {
    base.resize(k);
    for (int v = 0; v < k; ++v) {
        base[v] = numColunas;
        numColunas += static_cast<int>(codigos[v].size());
    }
    const size_t nc = numColunas;
    x.assign(nc * n, 0.0);
    totais.assign(nc, 0.0);
    medias.assign(nc, 0.0);
    centrados.assign(nc * nc, 0.0);
    somaQuadrados.assign(nc, 0.0);
    valida.assign(nc, 1);
    erro.assign(nc, TipoErroMatematico::Singularidade);
    codigoColuna.assign(nc, 0);
    std::vector<int> variavelColuna(nc, 0);

    // Columns and totals, summed over the rows in order as the kernel sums them; then each
    // column less its mean, which is all the fits read of it.
    if (HouveErroMatematico()) LimparErroMatematico();
    for (int v = 0; v < k; ++v) {
        for (size_t d = 0; d < codigos[v].size(); ++d) {
            const int c = base[v] + static_cast<int>(d);
            const int codigo = codigos[v][d];
            codigoColuna[c] = codigo;
            variavelColuna[c] = v;
            double* col = &x[static_cast<size_t>(c) * n];
            for (int r = 0; r < n; ++r)
                col[r] = Transformar(codigo, motor.linhasOriginais[r][v], motor.parametros[v]);
            if (HouveErroMatematico()) {
                valida[c] = 0;
                erro[c] = PrimeiroErroMatematico();
                LimparErroMatematico();
            }
            double total = 0.0;
            for (int r = 0; r < n; ++r) total += col[r];
            totais[c] = total;
            medias[c] = nucleo::Media(total, n);
            somaQuadrados[c] = nucleo::SomaQuadradosTotal([col](int r) { return col[r]; }, total, n);
            for (int r = 0; r < n; ++r) col[r] = col[r] - medias[c];
        }
    }

    inicioIntercalado.resize(k);
    size_t tamanho = 0;
    for (int v = 0; v < k; ++v) {
        inicioIntercalado[v] = tamanho;
        tamanho += static_cast<size_t>(n) * codigos[v].size() + 8;
    }
    intercalados.assign(tamanho, 0.0);
    for (int v = 0; v < k; ++v) {
        const int l = static_cast<int>(codigos[v].size());
        double* destino = &intercalados[inicioIntercalado[v]];
        for (int d = 0; d < l; ++d) {
            const double* col = &x[static_cast<size_t>(base[v] + d) * n];
            for (int r = 0; r < n; ++r) destino[static_cast<size_t>(r) * l + d] = col[r];
        }
    }

    // Centred cross products of every pair of columns of different variables, and of each
    // column with itself, accumulated row by row. Each pair's sum is its own: at many rows
    // the columns are shared out among the search's threads, a column with every later one.
    std::atomic<int> proxima{0};
    auto produtos = [&] {
        for (int a; (a = proxima.fetch_add(1, std::memory_order_relaxed)) < numColunas;) {
            const double* xa = &x[static_cast<size_t>(a) * n];
            for (int b = a; b < numColunas; ++b) {
                if (b != a && variavelColuna[b] == variavelColuna[a]) continue;
                const double* xb = &x[static_cast<size_t>(b) * n];
                double s = 0.0;
                for (int r = 0; r < n; ++r) s += xa[r] * xb[r];
                centrados[a * nc + b] = s;
                centrados[b * nc + a] = s;
            }
        }
    };
    // About a millisecond of products per thread at the least.
    const double somasProdutos = 0.5 * static_cast<double>(numColunas) * numColunas * n;
    const unsigned nucleos = motor.NucleosBusca();
    const unsigned ajudantes =
        static_cast<unsigned>(std::clamp(somasProdutos / 1e6, 0.0, static_cast<double>(nucleos - 1)));
    // The products throw nothing: the helpers that start are joined once this thread's share
    // is done (and a helper the system refuses leaves its columns to the others).
    std::vector<std::thread> threads;
    threads.reserve(ajudantes);
    try {
        for (unsigned t = 0; t < ajudantes; ++t) threads.emplace_back(produtos);
    } catch (const std::system_error&) {
    }
    produtos();
    for (std::thread& t : threads) t.join();

    dependente.resize(n);
    double total = 0.0;
    for (int r = 0; r < n; ++r) {
        dependente[r] = motor.linhasOriginais[r][k - 1];
        total += dependente[r];
    }
    somaQuadradosDependente = nucleo::SomaQuadradosTotal([this](int r) { return dependente[r]; }, total, n);
    parametroDependente = motor.parametros[k - 1];
    parametros = motor.parametros;
}

bool TabelaAjusteRapido::Colunas(std::span<const int> cod, std::span<const double> param, int* colunas) const {
    if (static_cast<int>(cod.size()) < k || static_cast<int>(param.size()) < k) return false;
    for (int v = 0; v < k; ++v) {
        const auto& lista = codigos[v];
        const auto it = std::find(lista.begin(), lista.end(), cod[v]);
        if (it == lista.end()) return false;
        const int c = base[v] + static_cast<int>(it - lista.begin());
        if (!valida[c]) return false;
        // Only a power reads its parameter (the seven named transformations ignore it).
        if ((cod[v] < TransfX || cod[v] > TransfInversoRaiz) && std::bit_cast<uint64_t>(param[v]) != std::bit_cast<uint64_t>(parametros[v]))
            return false;
        colunas[v] = c;
    }
    return true;
}

void TabelaAjusteRapido::LiberarColunas() {
    VetorGrande<double>().swap(x);
    VetorGrande<double>().swap(intercalados);
    std::vector<double>().swap(dependente);
}

namespace {

// est[r] = est[r] + b·x[r] for every row: one slope term of the estimates, a column at a
// time; without contraction the result is the kernel's row-by-row sum.
void SomarTermo(double* __restrict est, const double* __restrict x, double b, int n) {
    for (int r = 0; r < n; ++r) est[r] = est[r] + b * x[r];
}

// The sums of squared residuals of Q fits side by side, each in row order, over n more rows:
// each sum goes on from the value in sse.
template <int Q>
void SomasQuadrados(const double* const* y, const double* const* est, int n, double* sse) {
    double s[Q];
    for (int q = 0; q < Q; ++q) s[q] = sse[q];
    for (int r = 0; r < n; ++r) {
        for (int q = 0; q < Q; ++q) {
            const double e = y[q][r] - est[q][r];
            s[q] += e * e;
        }
    }
    for (int q = 0; q < Q; ++q) sse[q] = s[q];
}

using v4d = double __attribute__((vector_size(32)));
using v8d = double __attribute__((vector_size(64)));

// Eight fits in eight lanes: lane q's centred estimate of row r is the sum of its slope
// terms in variable order from 0, its residual is subtracted from the centred dependent and
// its square added to its sum, row after row: the kernel's operations, in the kernel's
// order, for each lane. Every variable but `faixa` has one column for all lanes; `faixa`'s
// column differs per lane and is read from its interleaved copy (stride l) at the first
// lane's digit. Variable K − 1 is the dependent. b holds the lanes' slopes, eight per
// variable. K is fixed at compile time so that the coefficients stay in registers.
//
// Two forms of the same operations: eight lanes in one register where the processor has
// them (AVX-512), two halves of four otherwise.
template <int K>
__attribute__((always_inline)) inline void CorpoFaixasOito(int n, const double* const* colunas, int faixa,
                                                           const double* intercalada, int l, const double* b,
                                                           double* sse) {
    v8d coef[K];
    const double* col[K];
    for (int j = 0; j < K; ++j) {
        __builtin_memcpy(&coef[j], b + 8 * j, sizeof(v8d));
        col[j] = colunas[j];
    }
    v8d soma = {};
    for (int r = 0; r < n; ++r) {
        const double* li = intercalada + static_cast<size_t>(r) * l;
        v8d est = {};
#pragma GCC unroll 32
        for (int j = 0; j < K - 1; ++j) {
            v8d x;
            if (j == faixa) {
                __builtin_memcpy(&x, li, sizeof x);
            } else {
                const double v = col[j][r];
                x = v8d{v, v, v, v, v, v, v, v};
            }
            est = est + coef[j] * x;
        }
        v8d y;
        if (faixa == K - 1) {
            __builtin_memcpy(&y, li, sizeof y);
        } else {
            const double v = col[K - 1][r];
            y = v8d{v, v, v, v, v, v, v, v};
        }
        const v8d e = y - est;
        soma = soma + e * e;
    }
    for (int q = 0; q < 8; ++q) sse[q] = soma[q];
}

template <int K>
__attribute__((always_inline)) inline void CorpoFaixasQuatro(int n, const double* const* colunas, int faixa,
                                                             const double* intercalada, int l, const double* b,
                                                             double* sse) {
    v4d coefA[K], coefB[K];
    const double* col[K];
    for (int j = 0; j < K; ++j) {
        __builtin_memcpy(&coefA[j], b + 8 * j, sizeof(v4d));
        __builtin_memcpy(&coefB[j], b + 8 * j + 4, sizeof(v4d));
        col[j] = colunas[j];
    }
    v4d somaA = {}, somaB = {};
    for (int r = 0; r < n; ++r) {
        const double* li = intercalada + static_cast<size_t>(r) * l;
        v4d estA = {}, estB = {};
#pragma GCC unroll 32
        for (int j = 0; j < K - 1; ++j) {
            v4d xA, xB;
            if (j == faixa) {
                __builtin_memcpy(&xA, li, sizeof xA);
                __builtin_memcpy(&xB, li + 4, sizeof xB);
            } else {
                const double v = col[j][r];
                xA = xB = v4d{v, v, v, v};
            }
            estA = estA + coefA[j] * xA;
            estB = estB + coefB[j] * xB;
        }
        v4d yA, yB;
        if (faixa == K - 1) {
            __builtin_memcpy(&yA, li, sizeof yA);
            __builtin_memcpy(&yB, li + 4, sizeof yB);
        } else {
            const double v = col[K - 1][r];
            yA = yB = v4d{v, v, v, v};
        }
        const v4d eA = yA - estA, eB = yB - estB;
        somaA = somaA + eA * eA;
        somaB = somaB + eB * eB;
    }
    for (int q = 0; q < 4; ++q) {
        sse[q] = somaA[q];
        sse[q + 4] = somaB[q];
    }
}

template <int K>
__attribute__((target("avx512f"))) void SomasFaixasAvx512(int n, const double* const* colunas, int faixa,
                                                          const double* intercalada, int l, const double* b,
                                                          double* sse) {
    CorpoFaixasOito<K>(n, colunas, faixa, intercalada, l, b, sse);
}

template <int K>
__attribute__((target("avx2"))) void SomasFaixasAvx2(int n, const double* const* colunas, int faixa,
                                                     const double* intercalada, int l, const double* b, double* sse) {
    CorpoFaixasQuatro<K>(n, colunas, faixa, intercalada, l, b, sse);
}

template <int K>
void SomasFaixasBase(int n, const double* const* colunas, int faixa, const double* intercalada, int l,
                     const double* b, double* sse) {
    CorpoFaixasQuatro<K>(n, colunas, faixa, intercalada, l, b, sse);
}

using FuncaoFaixas = void (*)(int, const double* const*, int, const double*, int, const double*, double*);

template <int... Ks>
std::array<FuncaoFaixas, sizeof...(Ks)> TabelaFaixas(InstrucoesFaixas instrucoes, std::integer_sequence<int, Ks...>) {
    switch (instrucoes) {
    case InstrucoesFaixas::Avx512: return {&SomasFaixasAvx512<Ks + 2>...};
    case InstrucoesFaixas::Avx2: return {&SomasFaixasAvx2<Ks + 2>...};
    default: return {&SomasFaixasBase<Ks + 2>...};
    }
}

constexpr int MaxVariaveisFaixas = 24;

}  // namespace

namespace {

// The lane kernel for k variables (2 .. MaxVariaveisFaixas) with the instructions in use.
FuncaoFaixas KernelFaixas(int k) {
    static const auto avx512 = TabelaFaixas(InstrucoesFaixas::Avx512, std::make_integer_sequence<int, MaxVariaveisFaixas - 1>{});
    static const auto avx2 = TabelaFaixas(InstrucoesFaixas::Avx2, std::make_integer_sequence<int, MaxVariaveisFaixas - 1>{});
    static const auto base = TabelaFaixas(InstrucoesFaixas::Base, std::make_integer_sequence<int, MaxVariaveisFaixas - 1>{});
    if (k < 2 || k > MaxVariaveisFaixas) return nullptr;
    switch (InstrucoesFaixasEmUso()) {
    case InstrucoesFaixas::Avx512: return avx512[k - 2];
    case InstrucoesFaixas::Avx2: return avx2[k - 2];
    default: return base[k - 2];
    }
}

}  // namespace

AjustadorRapido::AjustadorRapido(const TabelaAjusteRapido& tabela)
    : t_(tabela), w_(static_cast<size_t>(tabela.k) * tabela.k),
      multiplicadores_(static_cast<size_t>(tabela.k) * tabela.k), trocas_(tabela.k), rhs_(tabela.k) {
    for (int q = 0; q < Lote; ++q) {
        coluna_[q].resize(tabela.k);
        b_[q].resize(tabela.k);
        estimados_[q].resize(static_cast<size_t>(std::min(tabela.n, LinhasBloco)));
    }
}

bool AjustadorRapido::Ajustar(const int* digitos, double& valor) {
    bool ok = false;
    AjustarLote(digitos, 1, &valor, &ok);
    falha = falhas[0];
    return ok;
}

// Columns, validity and the solve of the q-th combination (the ranking needs no intercept:
// the estimates are formed around the means).
bool AjustadorRapido::Resolver(int q, const int* digitos) {
    const int k = t_.k;
    const size_t nc = t_.numColunas;
    int* coluna = coluna_[q].data();
    for (int v = 0; v < k; ++v) {
        const int c = t_.base[v] + digitos[v];
        if (!t_.valida[c]) {
            falhas[q] = t_.erro[c];
            return false;
        }
        coluna[v] = c;
    }
    falhas[q] = TipoErroMatematico::Singularidade;
    const int dep = coluna[k - 1];
    sst_[q] = t_.criterio == 0 ? t_.somaQuadrados[dep] : t_.somaQuadradosDependente;
    if (sst_[q] == 0.0) return false;

    for (int i = 0; i < k - 1; ++i) {
        const double* s = &t_.centrados[coluna[i] * nc];
        double* w = &w_[static_cast<size_t>(i) * k];
        for (int j = 0; j < k - 1; ++j) w[j] = s[coluna[j]];
        rhs_[i] = s[dep];
    }
    nucleo::MatrizPlana m{w_.data(), k};
    double* b = b_[q].data();
    if (!nucleo::EliminarBloco(m, k, multiplicadores_.data(), trocas_.data())) return false;
    nucleo::ResolverColuna(m, k, multiplicadores_.data(), trocas_.data(), rhs_.data(), b);
    b[k - 1] = 0.0;
    return true;
}

void AjustadorRapido::Estimar(int q, int inicio, int linhas) {
    // Centred estimates in the kernel's order for each row (from 0, each slope term).
    const int k = t_.k;
    const size_t n = static_cast<size_t>(t_.n);
    const int* coluna = coluna_[q].data();
    const double* b = b_[q].data();
    double* est = estimados_[q].data();
    std::fill(est, est + linhas, 0.0);
    for (int j = 0; j < k - 1; ++j) SomarTermo(est, &t_.x[coluna[j] * n + inicio], b[j], linhas);
}

// Whether the batch's combinations differ in one variable only, whose digits run up one by
// one from the first combination's: then they share every other column and fit in lanes.
bool AjustadorRapido::LoteEmFaixas(const int* digitos, int quantos, int& variavel) const {
    const int k = t_.k;
    if (quantos < 2 || t_.criterio != 0 || !KernelFaixas(k)) return false;
    variavel = -1;
    for (int v = 0; v < k; ++v) {
        if (digitos[k + v] == digitos[v]) continue;
        if (variavel >= 0) return false;
        variavel = v;
    }
    if (variavel < 0) return false;
    for (int q = 1; q < quantos; ++q) {
        const int* d = digitos + static_cast<size_t>(q) * k;
        for (int v = 0; v < k; ++v)
            if (d[v] != (v == variavel ? digitos[v] + q : digitos[v])) return false;
    }
    return true;
}

// A batch whose fits differ only in the dependent's code: the independent variables' block
// is eliminated once, and the dependents' right-hand sides go through it together, one per
// lane. Fills the lanes' coefficients; gives the number of fits that remain.
int AjustadorRapido::ResolverDependentesEmFaixas(const int* digitos, int quantos, bool* ok, int* ativos) {
    const int k = t_.k;
    const size_t nc = t_.numColunas;
    int* coluna = coluna_[0].data();
    for (int q = 0; q < quantos; ++q) ok[q] = false;
    for (int v = 0; v < k - 1; ++v) {
        coluna[v] = t_.base[v] + digitos[v];
        if (!t_.valida[coluna[v]]) {
            for (int q = 0; q < quantos; ++q) falhas[q] = t_.erro[coluna[v]];
            return 0;
        }
    }
    int numAtivos = 0;
    int dep[Lote];
    for (int q = 0; q < quantos; ++q) {
        dep[q] = t_.base[k - 1] + digitos[k - 1] + q;
        falhas[q] = t_.valida[dep[q]] ? TipoErroMatematico::Singularidade : t_.erro[dep[q]];
        sst_[q] = t_.somaQuadrados[dep[q]];
        ok[q] = t_.valida[dep[q]] && sst_[q] != 0.0;
        if (ok[q]) ativos[numAtivos++] = q;
    }
    if (numAtivos == 0) return 0;
    for (int a = 0; a < numAtivos; ++a) {
        const int q = ativos[a];
        std::copy(coluna, coluna + k - 1, coluna_[q].begin());
        coluna_[q][k - 1] = dep[q];
    }
    for (int i = 0; i < k - 1; ++i) {
        const double* s = &t_.centrados[coluna[i] * nc];
        double* w = &w_[static_cast<size_t>(i) * k];
        for (int j = 0; j < k - 1; ++j) w[j] = s[coluna[j]];
    }
    nucleo::MatrizPlana m{w_.data(), k};
    if (!nucleo::EliminarBloco(m, k, multiplicadores_.data(), trocas_.data())) {
        for (int q = 0; q < quantos; ++q) ok[q] = false;
        return 0;
    }
    thread_local std::vector<v8d> rhs, b;
    rhs.assign(k, v8d{});
    b.assign(k, v8d{});
    for (int a = 0; a < numAtivos; ++a) {
        const int q = ativos[a];
        for (int i = 0; i < k - 1; ++i) rhs[i][q] = t_.centrados[coluna[i] * nc + dep[q]];
    }
    nucleo::ResolverColuna(m, k, multiplicadores_.data(), trocas_.data(), rhs.data(), b.data());
    coeficientesFaixas_.resize(static_cast<size_t>(8) * k);
    for (int j = 0; j < k; ++j) __builtin_memcpy(&coeficientesFaixas_[8 * j], &b[j], sizeof(v8d));
    // Skipped lanes contribute zeros.
    for (int q = 0; q < 8; ++q)
        if (q >= quantos || !ok[q])
            for (int j = 0; j < k; ++j) coeficientesFaixas_[8 * j + q] = 0.0;
    return numAtivos;
}

void AjustadorRapido::AjustarLote(const int* digitos, int quantos, double* valores, bool* ok) {
    const int k = t_.k, n = t_.n;
    int faixa = -1;
    const bool emFaixas = LoteEmFaixas(digitos, quantos, faixa);
    int ativos[Lote];
    int numAtivos = 0;
    if (emFaixas && faixa == k - 1) {
        numAtivos = ResolverDependentesEmFaixas(digitos, quantos, ok, ativos);
    } else {
        for (int q = 0; q < quantos; ++q) {
            ok[q] = Resolver(q, digitos + static_cast<size_t>(q) * k);
            if (ok[q]) ativos[numAtivos++] = q;
        }
        if (emFaixas && numAtivos > 0) {
            // Slopes eight by eight (lane q of variable j at 8·j + q); the lanes of skipped
            // fits stay 0.
            coeficientesFaixas_.assign(static_cast<size_t>(8) * k, 0.0);
            for (int a = 0; a < numAtivos; ++a) {
                const int q = ativos[a];
                for (int j = 0; j < k; ++j) coeficientesFaixas_[8 * j + q] = b_[q][j];
            }
        }
    }
    if (emFaixas && numAtivos > 0) {
        const double* bv = coeficientesFaixas_.data();
        colunasFaixas_.resize(k);
        const int* primeira = coluna_[ativos[0]].data();
        for (int v = 0; v < k; ++v) colunasFaixas_[v] = &t_.x[static_cast<size_t>(primeira[v]) * n];
        const int l = static_cast<int>(t_.codigos[faixa].size());
        const double* intercalada = &t_.intercalados[t_.inicioIntercalado[faixa]] + digitos[faixa];
        double sse[8];
        KernelFaixas(k)(n, colunasFaixas_.data(), faixa, intercalada, l, bv, sse);
        Concluir(quantos, ativos, numAtivos, sse, valores, ok);
        return;
    }
    // The residual passes take the rows a block at a time: each block's estimates, then
    // their residuals added to the sums, which go on from block to block in row order.
    double sse[Lote] = {};
    if (t_.criterio == 0) {
        const double* est[Lote];
        for (int a = 0; a < numAtivos; ++a) est[a] = estimados_[ativos[a]].data();
        double s[Lote] = {};
        for (int inicio = 0; inicio < numAtivos; inicio += 4) {
            const int grupo = std::min(4, numAtivos - inicio);
            for (int r = 0; r < n; r += LinhasBloco) {
                const int linhas = std::min(LinhasBloco, n - r);
                const double* y[4];
                for (int a = 0; a < grupo; ++a) {
                    const int q = ativos[inicio + a];
                    Estimar(q, r, linhas);
                    y[a] = &t_.x[static_cast<size_t>(coluna_[q][k - 1]) * n + r];
                }
                switch (grupo) {
                case 4: SomasQuadrados<4>(y, est + inicio, linhas, s + inicio); break;
                case 3: SomasQuadrados<3>(y, est + inicio, linhas, s + inicio); break;
                case 2: SomasQuadrados<2>(y, est + inicio, linhas, s + inicio); break;
                default: SomasQuadrados<1>(y, est + inicio, linhas, s + inicio); break;
                }
            }
        }
        for (int a = 0; a < numAtivos; ++a) sse[ativos[a]] = s[a];
    } else {
        const double p = t_.parametroDependente;
        const double* y = t_.dependente.data();
        for (int a = 0; a < numAtivos; ++a) {
            const int q = ativos[a];
            const long antes = ContagemErrosMatematicos();
            const int codigo = t_.codigoColuna[coluna_[q][k - 1]];
            const double media = t_.medias[coluna_[q][k - 1]];
            const double* est = estimados_[q].data();
            double soma = 0.0;
            for (int r = 0; r < n; r += LinhasBloco) {
                const int linhas = std::min(LinhasBloco, n - r);
                Estimar(q, r, linhas);
                for (int i = 0; i < linhas; ++i) {
                    const double e = Destransformar(codigo, media + est[i], p) - y[r + i];
                    soma += e * e;
                }
            }
            sse[q] = soma;
            if (ContagemErrosMatematicos() != antes) {
                falhas[q] = PrimeiroErroMatematico();
                ok[q] = false;
            }
        }
    }
    Concluir(quantos, ativos, numAtivos, sse, valores, ok);
}

// R² and the verdict of each fit from its sum of squared residuals.
void AjustadorRapido::Concluir(int, const int* ativos, int numAtivos, const double* sse, double* valores, bool* ok) {
    const int k = t_.k, n = t_.n;
    for (int a = 0; a < numAtivos; ++a) {
        const int q = ativos[a];
        if (!ok[q]) continue;
        // The kernel's F would divide by zero.
        if (t_.criterio == 0 && sse[q] / (n - k) == 0.0) {
            ok[q] = false;
            continue;
        }
        const double ssr = sst_[q] - sse[q];
        const double r2 = ssr / sst_[q];
        if (!nucleo::AjusteUtil(sst_[q], sse[q], r2)) {
            ok[q] = false;
            continue;
        }
        valores[q] = nucleo::RaizComSinal(r2);
    }
}
