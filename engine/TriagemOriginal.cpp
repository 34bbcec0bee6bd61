// The screen of the general search under the original-scale criterion, and why it never
// passes over a combination the literal kernel would have kept.
//
// The literal fit (AjustadorRapido::AjustarLote, criterion 1) of a combination whose columns
// are all usable and whose block has non-zero pivots:
//   b      = the slopes from EliminarBloco and ResolverColuna on the tabled centred cross
//            products;
//   est_r  = ((0 + b_0·x_0r) + b_1·x_1r) + … over the independent variables in order;
//   g_r    = Destransformar(code, mean + est_r, p), the dependent's back-transform;
//   S_m    = fl(S_{m−1} + fl(e_r·e_r)), e_r = fl(g_r − y_r), S_0 = 0, over r = 0 .. n − 1;
//   value  = RaizComSinal(fl(fl(SST − S_n) / SST)), SST the observed dependent's total sum
//            of squares; the fit fails when a back-transform records a math error, when SST
//            or S_n is 0, or when R² is not finite.
//
// 1. The same bits. The screen takes b from the same elimination of the same matrix: the
//    independent block is eliminated once for every code of the dependent, and the
//    dependents' right-hand sides go through ResolverColuna together, lane by lane, which
//    performs on each lane exactly the scalar solve's operations (no contraction anywhere in
//    the engine). The blocks of every code of the last independent variable share the
//    leading block, which is eliminated once; each one's last row and column go through the
//    steps EliminacaoPorUltima takes them through, lane by lane, and its right-hand sides
//    through ResolverColuna's (ResolverPorUltima). With one code of the dependent the lanes
//    are the last independent variable's codes instead, solved alike (ResolverFaixas). It
//    forms est_r (from copies of the same columns, rows reordered; several combinations side
//    by side, each with its own operations), mean + est_r and e_r with the same operations in
//    the same order, and g_r with the same functions: correctly rounded division, square root
//    (the processor's instruction, as the library's) and product, and the C library's exp and
//    pow called on the same arguments (their accuracy does not enter: in one process a
//    function returns the same double for the same argument every time; the engine is built
//    without fast-math, so no vector variant of them is substituted). Where Destransformar
//    records a math error (a division by zero, an overflow, a power out of its domain), the
//    literal fit fails whatever its sum; the screen forms the same value without recording
//    anything, so that a combination it passes over leaves no trace in the thread's record.
//    So every e_r the screen forms is the literal fit's e_r, bit for bit (under ln, where the
//    screen uses a bound instead, see 2a).
//
// 2. Another order of the rows, another grouping of the sum. The screen visits the rows in
//    its own order (those the first codes fit worst first) and adds the same products p_r =
//    fl(e_r·e_r) ≥ 0 (or NaN) into eight partial sums, whose tree sum it compares. Any
//    grouping of a sum of non-negative terms in which each term goes through at most d
//    rounded additions gives a result within γ_d of the exact sum, relatively (Higham,
//    Accuracy and Stability, 2nd ed., §4.1–4.2; additions never lose relative accuracy to
//    underflow, a sum of subnormals being exact), γ_d = d·u / (1 − d·u), u = 2⁻⁵³. Here d ≤
//    n + 3 for the screen (a lane's sum, then the tree of eight) and d ≤ n for the literal
//    sum. So with E_sub the exact sum of the products of the rows the screen has visited and
//    E that of all n, E_sub ≤ E, the screen's S' ≤ (1 + γ_{n+8})·E_sub and the literal S_n ≥
//    (1 − γ_n)·E:
//       S_n ≥ S'·(1 − γ_n)/(1 + γ_{n+8}) ≥ S'/(1 + 3(n + 8)·u)        ((n + 8)·u ≤ 2⁻²⁰),
//    and with the exp lanes' products (2a) S_n ≥ S'(1 − 2⁻¹³⁹)/((1 + 3(n + 8)·u)(1 + 8.1u))
//    ≥ S'/(1 + 3(n + 11)·u). The screen therefore compares S' with τ' = fl(τ·F), F = fl(1 +
//    4(n + 13)·u) ≥ 1 + 4(n + 13)·u − u, so τ' ≥ τ·F·(1 − u) ≥ τ·(1 + 3(n + 11)·u), and S' ≥
//    τ' gives S_n ≥ τ. Below 2⁻⁹⁰⁰ (where the product might lose relative accuracy, and where
//    2a needs room) τ' is 2⁻⁸⁹⁹ instead; above 2¹⁰⁰⁰
//    the screen passes over nothing, so that a running sum that overflows (to +∞, which
//    reaches any τ') means an exact sum far above τ: the literal sum then reaches τ or
//    overflows too, and an infinite sum fails the fit. A NaN product makes the literal sum
//    NaN (the fit fails) and the running sum NaN, which reaches nothing.
//
// 2a. The dependent under ln. Its back-transform, exp, costs the literal kernel a library
//    call per row; the screen forms instead, for z in [−700, 700], a lower bound of each
//    product p_r from its own A ≈ e^z, and takes the exact path above for any other z.
//    - A: k = round(fl(z·log₂e)) (|k| ≤ 1011), r = fl(fl(z − k·L_hi) − fl(k·L_lo)) with
//      L_hi = 0x1.62e42feep-1 (21 trailing zero bits, so k·L_hi is exact) and L_lo = ln 2 −
//      L_hi within 2⁻⁸⁶; |r| ≤ ln 2·(½ + 2⁻⁴²) < 0.35 and r differs from z − k·ln 2 by at
//      most u·0.35 + u·0.35 + 1011·(2⁻¹⁰⁸ + 2⁻⁸⁶) < 10⁻¹⁶. P(r) = Σ_{i≤10} r^i / i! by Horner:
//      truncation ≤ e^0.35·0.35¹¹/11! < 3.5·10⁻¹³, the rounded coefficients ≤ u·e^0.35, the
//      twenty rounded operations ≤ γ₂₀·e^0.35 (Higham, §5.1), together < 3.6·10⁻¹³, which
//      relative to e^r ≥ e^−0.35 is < 5.1·10⁻¹³; and A = P·2^k exactly (the scale and the
//      result are normal for |z| ≤ 700). So |A − e^z| ≤ ε·e^z, ε = 5.2·10⁻¹³ (with the
//      10⁻¹⁶ of r).
//    - The library: glibc's exp is documented to err by less than 1 ulp, so the literal E =
//      exp(z) has |E − e^z| ≤ 2u·e^z·(1 + 2u). Hence |E − A| ≤ (ε + 2.01u)/(1 − ε)·A <
//      5.3·10⁻¹³·A ≤ δ̂/(1 + u)², δ̂ = fl(10⁻¹²·A).
//    - The product: h = fl(|fl(A − y)| − δ̂) when positive (else the screen takes 0, below
//      any product). fl(A − y) ≤ (1 + u)|A − y| in magnitude, so h ≤ (1 + u)²·(|A − y| −
//      |E − A|) ≤ (1 + u)²·|E − y|, while the literal |e| = |fl(E − y)| ≥ (1 − u)|E − y| and
//      p = fl(e·e) ≥ (1 − u)e² − 2⁻¹⁰⁷⁵. So the screen's q = fl(h·h) ≤ (1 + 8.1u)·p +
//      2⁻¹⁰⁷⁰. (An overflowing q means e² above the largest double: the literal p overflows
//      too and the fit fails.)
//    In the sum below, this costs the factor 1 + 8.1u and, over n < 2³¹ rows, an absolute
//    2⁻¹⁰³⁹, less than 2⁻¹³⁹ of any τ' ≥ 2⁻⁸⁹⁹ the screen compares with.
//
// 3. The value only falls. V(s) = RaizComSinal(fl(fl(SST − s) / SST)) is non-increasing in s
//    ≥ 0 for SST > 0: each step is a correctly rounded, monotone operation (subtraction of
//    s, division by a positive number, the square root and its negation below 0), and at +∞
//    it is −∞. So {s : V(s) < cut} is an interval [τ, +∞], and τ is found exactly by
//    bisection over the doubles' bit patterns (which, for doubles ≥ 0, are ordered as the
//    doubles are).
//
// So when a running sum S'_m (m a multiple of the block, or n) reaches τ', the literal fit
// either fails or has S_n ≥ τ and a value strictly below the cut: the literal search
// would not keep it. The screen passes over nothing else. It sends to the literal kernel every
// combination it cannot speak for: a list not yet full, an unusable column, a zero pivot, a
// zero SST, a running sum that turns NaN. The cut is the smallest value of some worker's full
// list, which the merged list never goes below (BuscaGeral).
#include "engine/TriagemOriginal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/NucleoAjuste.h"
#include "model/Transformacoes.h"

namespace {

constexpr double Infinito = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The margin of the screen's exp against the C library's (see the top comment).
constexpr double MargemExp = 1e-12;
// Rows between two looks at the running sums.
constexpr int Bloco = 32;

// The form of a lane routine built for the instructions in use.
template <class F>
F EmUso(F avx512, F avx2, F base) {
    switch (InstrucoesFaixasEmUso()) {
    case InstrucoesFaixas::Avx512: return avx512;
    case InstrucoesFaixas::Avx2: return avx2;
    default: return base;
    }
}

// The back-transforms of Destransformar, value for value, without recording math errors
// (a combination whose back-transform would record one fails literally anyway).
enum class Volta {
    Identidade,
    Inverso,
    Exponencial,
    RaizAbs,
    Quadrado,
    RaizInversoAbs,
    InversoQuadrado,
    Potencia,
    ExpCota  // exp, screened through a lower bound of each product (see the top comment)
};

Volta TipoVolta(int codigo) {
    switch (codigo) {
    case TransfX: return Volta::Identidade;
    case TransfInverso: return Volta::Inverso;
    case TransfLn: return Volta::Exponencial;
    case TransfQuadrado: return Volta::RaizAbs;
    case TransfRaiz: return Volta::Quadrado;
    case TransfInversoQuadrado: return Volta::RaizInversoAbs;
    case TransfInversoRaiz: return Volta::InversoQuadrado;
    default: return Volta::Potencia;
    }
}

template <Volta V>
inline double Voltar(double z, double p, double inversoP) {
    if constexpr (V == Volta::Identidade) return z;
    if constexpr (V == Volta::Inverso) return 1.0 / z;
    if constexpr (V == Volta::Exponencial || V == Volta::ExpCota) return std::exp(z);
    if constexpr (V == Volta::RaizAbs) return std::sqrt(std::fabs(z));
    if constexpr (V == Volta::Quadrado) return z * z;
    if constexpr (V == Volta::RaizInversoAbs) return std::sqrt(1.0 / std::fabs(z));
    if constexpr (V == Volta::InversoQuadrado) {
        const double inv = 1.0 / z;
        return inv * inv;
    }
    if constexpr (V == Volta::Potencia) {
        const double s = (z < 0.0 && p != 1.0) ? -1.0 : 1.0;
        const double base = s * z;
        double r;
        if (base < 0.0 && std::isfinite(inversoP) && std::trunc(inversoP) != inversoP)
            r = NaN;
        else if (base == 0.0 && inversoP < 0.0)
            r = Infinito;
        else
            r = std::pow(base, inversoP);
        return s * r;
    }
}

// Doubles side by side in the processor's own vectors (eight, four or two), and their bits
// as whole numbers.
using Faixas4 = double __attribute__((vector_size(32)));
using Faixas2 = double __attribute__((vector_size(16)));
template <class T>
struct Inteiros;
template <>
struct Inteiros<Faixas8> {
    using Sem = uint64_t __attribute__((vector_size(64)));
    using Com = int64_t __attribute__((vector_size(64)));
};
template <>
struct Inteiros<Faixas4> {
    using Sem = uint64_t __attribute__((vector_size(32)));
    using Com = int64_t __attribute__((vector_size(32)));
};
template <>
struct Inteiros<Faixas2> {
    using Sem = uint64_t __attribute__((vector_size(16)));
    using Com = int64_t __attribute__((vector_size(16)));
};
template <class T>
constexpr int Largura = sizeof(T) / sizeof(double);

// e^z within a relative 5.2·10⁻¹³ for z in [−700, 700] (the derivation is at the top); any
// value elsewhere. T is double or a vector of doubles (lane by lane the same operations).
template <class T>
__attribute__((always_inline)) inline T ExpAproximada(T z) {
    constexpr double Log2e = 0x1.71547652b82fep0;
    constexpr double Ln2Alto = 0x1.62e42feep-1;         // 21 trailing zero bits
    constexpr double Ln2Baixo = 0x1.a39ef35793c76p-33;  // ln 2 − Ln2Alto within 2⁻⁸⁶
    constexpr double Magico = 0x1.8p52;
    const T s = z * Log2e + Magico;
    const T kd = s - Magico;
    const T r = (z - kd * Ln2Alto) - kd * Ln2Baixo;
    T p = 1.0 / 3628800.0 * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    constexpr uint64_t BitsMagico = std::bit_cast<uint64_t>(Magico);
    if constexpr (std::is_same_v<T, double>) {
        const uint64_t k = std::bit_cast<uint64_t>(s) - BitsMagico;
        return p * std::bit_cast<double>((k + 1023u) << 52);
    } else {
        using Sem = typename Inteiros<T>::Sem;
        const Sem k = std::bit_cast<Sem>(s) - BitsMagico;
        return p * std::bit_cast<T>((k + 1023u) << 52);
    }
}

template <class T>
__attribute__((always_inline)) inline T Abs(T v) {
    using Sem = typename Inteiros<T>::Sem;
    return std::bit_cast<T>(std::bit_cast<Sem>(v) & 0x7fffffffffffffffu);
}

// std::sqrt lane by lane (one instruction where the processor has it: no errno is kept).
template <class T>
__attribute__((always_inline)) inline T Raiz(T v) {
    for (int i = 0; i < Largura<T>; ++i) v[i] = std::sqrt(v[i]);
    return v;
}

// The squared residuals of a vector of rows of one combination, est their centred estimates
// and y their observed dependent, each as Destransformar and the literal fit form it (under
// ln, a lower bound of it: see the top comment).
template <Volta V, class T>
__attribute__((always_inline)) inline T Quadrados(T est, double media, T y, double p, double inversoP) {
    constexpr int W = Largura<T>;
    using Com = typename Inteiros<T>::Com;
    const T z = media + est;
    if constexpr (V == Volta::ExpCota) {
        const T a = ExpAproximada(z);
        const T d = Abs(a - y) - MargemExp * a;
        // max(d, 0)² (d is a number for every z in the range): with eight lanes the sign bit
        // of d spread over its lane clears the negative ones (the base AVX-512 set has no
        // comparison into lanes), with fewer a comparison does.
        const Com bd = std::bit_cast<Com>(d);
        Com positivo;
        if constexpr (W == 8)
            positivo = ~(bd >> 63);
        else
            positivo = std::bit_cast<Com>(d > 0.0);
        const T h = std::bit_cast<T>(bd & positivo);
        T e2 = h * h;
        // Whether some lane lies outside [−700, 700] (or is not a number): the bits of |z|,
        // ordered as |z| is, above those of 700.
        constexpr uint64_t Acima700 = std::bit_cast<uint64_t>(700.0) + 1u;
        const Com algum = ~std::bit_cast<Com>(std::bit_cast<typename Inteiros<T>::Sem>(Abs(z)) - Acima700);
        int64_t foraDaFaixa;
        if constexpr (W == 8) {
            // The lanes' verdicts ORed in halves.
            Com r = algum | __builtin_shufflevector(algum, algum, 4, 5, 6, 7, 0, 1, 2, 3);
            r = r | __builtin_shufflevector(r, r, 2, 3, 0, 1, 2, 3, 0, 1);
            foraDaFaixa = r[0] | r[1];
        } else {
            foraDaFaixa = 0;
            for (int i = 0; i < W; ++i) foraDaFaixa |= algum[i];
        }
        if ((foraDaFaixa >> 63) != 0) {
            for (int i = 0; i < W; ++i) {
                if (z[i] >= -700.0 && z[i] <= 700.0) continue;
                const double e = std::exp(z[i]) - y[i];
                e2[i] = e * e;
            }
        }
        return e2;
    } else if constexpr (V == Volta::Potencia || V == Volta::Exponencial) {
        T e2 = {};
        for (int i = 0; i < W; ++i) {
            const double e = Voltar<V>(z[i], p, inversoP) - y[i];
            e2[i] = e * e;
        }
        return e2;
    } else {
        T g;
        if constexpr (V == Volta::Identidade) g = z;
        if constexpr (V == Volta::Inverso) g = 1.0 / z;
        if constexpr (V == Volta::RaizAbs) g = Raiz(Abs(z));
        if constexpr (V == Volta::Quadrado) g = z * z;
        if constexpr (V == Volta::RaizInversoAbs) g = Raiz(1.0 / Abs(z));
        if constexpr (V == Volta::InversoQuadrado) {
            const T inv = 1.0 / z;
            g = inv * inv;
        }
        const T e = g - y;
        return e * e;
    }
}

// A lane's eight partial sums in vectors of T: row r of a block goes to partial r mod 8.
template <class T>
struct Parciais {
    T v[8 / Largura<T>];
};

// A block of rows of one combination (est: its centred estimates, Bloco / W vectors of W
// rows; yb: the observed dependent of those rows), their squared residuals added into its
// eight partial sums, partial q taking the rows q, q + 8, q + 16, ... in turn.
template <Volta V, class T>
__attribute__((always_inline)) inline void SomarBloco(const T* est, double media, double p, double inversoP,
                                                     const double* yb, Parciais<T>& acc) {
    constexpr int W = Largura<T>;
    for (int v = 0; v < Bloco / W; ++v) {
        T y;
        std::memcpy(&y, yb + W * v, sizeof y);
        T& a = acc.v[v % (8 / W)];
        a = a + Quadrados<V>(est[v], media, y, p, inversoP);
    }
}

template <class T>
__attribute__((always_inline)) inline void SomarBlocoQualquer(Volta v, const T* est, double media, double p,
                                                             double inversoP, const double* yb, Parciais<T>& acc) {
    switch (v) {
    case Volta::Identidade: SomarBloco<Volta::Identidade>(est, media, p, inversoP, yb, acc); break;
    case Volta::Inverso: SomarBloco<Volta::Inverso>(est, media, p, inversoP, yb, acc); break;
    case Volta::RaizAbs: SomarBloco<Volta::RaizAbs>(est, media, p, inversoP, yb, acc); break;
    case Volta::Quadrado: SomarBloco<Volta::Quadrado>(est, media, p, inversoP, yb, acc); break;
    case Volta::RaizInversoAbs: SomarBloco<Volta::RaizInversoAbs>(est, media, p, inversoP, yb, acc); break;
    case Volta::InversoQuadrado: SomarBloco<Volta::InversoQuadrado>(est, media, p, inversoP, yb, acc); break;
    case Volta::Potencia: SomarBloco<Volta::Potencia>(est, media, p, inversoP, yb, acc); break;
    default: SomarBloco<Volta::ExpCota>(est, media, p, inversoP, yb, acc); break;
    }
}

// ((s₀ + s₁) + (s₂ + s₃)) + ((s₄ + s₅) + (s₆ + s₇)) of the eight partial sums; with eight
// lanes, its pairs added side by side in the register.
template <class T>
__attribute__((always_inline)) inline double SomaParciais(const Parciais<T>& acc) {
    if constexpr (Largura<T> == 8) {
        const T a = acc.v[0];
        const T pares = a + __builtin_shufflevector(a, a, 1, 0, 3, 2, 5, 4, 7, 6);
        const T quartos = pares + __builtin_shufflevector(pares, pares, 2, 3, 0, 1, 6, 7, 4, 5);
        return (quartos + __builtin_shufflevector(quartos, quartos, 4, 5, 6, 7, 0, 1, 2, 3))[0];
    } else {
        double s[8];
        std::memcpy(s, acc.v, sizeof s);
        return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
    }
}

// The rows from `inicio` on (fewer than a block) of one combination, acc holding its eight
// partial sums so far, lane q of acc taking row inicio + q, inicio + q + 8, ...: true when the
// whole sum reaches `limite`.
template <Volta V>
__attribute__((noinline)) bool Concluir(const double* const* x, int m, const double* b, double media, double p,
                                        const double* y, int n, double limite, int inicio, double* acc) {
    const double inversoP = 1.0 / p;
    for (int r = inicio; r < n; ++r) {
        double est = 0.0;
        for (int j = 0; j < m; ++j) est = est + b[j] * x[j][r];
        const double z = media + est;
        double e2;
        if constexpr (V == Volta::ExpCota) {
            if (z >= -700.0 && z <= 700.0) {
                const double a = ExpAproximada(z);
                const double d = std::fabs(a - y[r]) - MargemExp * a;
                e2 = d > 0.0 ? d * d : 0.0;
            } else {
                const double e = std::exp(z) - y[r];
                e2 = e * e;
            }
        } else {
            const double e = Voltar<V>(z, p, inversoP) - y[r];
            e2 = e * e;
        }
        acc[(r - inicio) % 8] += e2;
    }
    return ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7])) >= limite;
}

bool ConcluirQualquer(Volta v, const double* const* x, int m, const double* b, double media, double p,
                      const double* y, int n, double limite, int inicio, double* acc) {
    switch (v) {
    case Volta::Identidade: return Concluir<Volta::Identidade>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::Inverso: return Concluir<Volta::Inverso>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::RaizAbs: return Concluir<Volta::RaizAbs>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::Quadrado: return Concluir<Volta::Quadrado>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::RaizInversoAbs: return Concluir<Volta::RaizInversoAbs>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::InversoQuadrado:
        return Concluir<Volta::InversoQuadrado>(x, m, b, media, p, y, n, limite, inicio, acc);
    case Volta::Potencia: return Concluir<Volta::Potencia>(x, m, b, media, p, y, n, limite, inicio, acc);
    default: return Concluir<Volta::ExpCota>(x, m, b, media, p, y, n, limite, inicio, acc);
    }
}

// Combinations that differ only in the dependent's code or only in the last independent
// variable's: lane d with the slopes b[j·8 + d], the back-transform voltas[d], the mean
// medias[d] and, when ultimas is given, the last variable's column ultimas[d] (x[m − 1]
// otherwise). A block of rows at a time, each lane's estimates formed and held in registers,
// back-transformed and their squares added into its eight partial sums; the rows left after
// the whole blocks through Concluir. Bit d set when combination d reaches `limite`.
template <class T>
__attribute__((always_inline)) inline uint32_t CorpoPassarFaixas(const double* const* x, const double* const* ultimas,
                                                                 int m, const double* b, const int* faixas,
                                                                 int numFaixas, const Volta* voltas,
                                                                 const double* medias, double p, const double* y, int n,
                                                                 double limite) {
    constexpr int W = Largura<T>;
    const double inversoP = 1.0 / p;
    Parciais<T> acc[8];
    int ativas[8];
    int numAtivas = numFaixas;
    std::copy(faixas, faixas + numFaixas, ativas);
    for (int q = 0; q < numFaixas; ++q) acc[faixas[q]] = Parciais<T>{};
    uint32_t alcancou = 0;
    int inicio = 0;
    for (; numAtivas > 0 && inicio + Bloco <= n; inicio += Bloco) {
        int restantes = 0;
        for (int q = 0; q < numAtivas; ++q) {
            const int d = ativas[q];
            // Each row's estimate in a register through the whole sum over the variables.
            T est[Bloco / W] = {};
            for (int j = 0; j < m; ++j) {
                const double bj = b[j * 8 + d];
                const double* xj = (ultimas && j == m - 1 ? ultimas[d] : x[j]) + inicio;
                for (int v = 0; v < Bloco / W; ++v) {
                    T xv;
                    std::memcpy(&xv, xj + W * v, sizeof xv);
                    est[v] = est[v] + bj * xv;
                }
            }
            SomarBlocoQualquer(voltas[d], est, medias[d], p, inversoP, y + inicio, acc[d]);
            if (SomaParciais(acc[d]) >= limite)
                alcancou |= 1u << d;
            else
                ativas[restantes++] = d;
        }
        numAtivas = restantes;
    }
    for (int q = 0; q < numAtivas; ++q) {
        const int d = ativas[q];
        double bLane[64];
        const double* xLane[64];
        for (int j = 0; j < m; ++j) {
            bLane[j] = b[j * 8 + d];
            xLane[j] = ultimas && j == m - 1 ? ultimas[d] : x[j];
        }
        double somas[8];
        std::memcpy(somas, acc[d].v, sizeof somas);
        if (ConcluirQualquer(voltas[d], xLane, m, bLane, medias[d], p, y, n, limite, inicio, somas))
            alcancou |= 1u << d;
    }
    return alcancou;
}

__attribute__((target("avx512f"))) uint32_t PassarFaixasAvx512(const double* const* x, const double* const* ultimas,
                                                               int m, const double* b, const int* faixas,
                                                               int numFaixas, const Volta* voltas,
                                                               const double* medias, double p, const double* y, int n,
                                                               double limite) {
    return CorpoPassarFaixas<Faixas8>(x, ultimas, m, b, faixas, numFaixas, voltas, medias, p, y, n, limite);
}

__attribute__((target("avx2"))) uint32_t PassarFaixasAvx2(const double* const* x, const double* const* ultimas, int m,
                                                          const double* b, const int* faixas, int numFaixas,
                                                          const Volta* voltas, const double* medias, double p,
                                                          const double* y, int n, double limite) {
    return CorpoPassarFaixas<Faixas4>(x, ultimas, m, b, faixas, numFaixas, voltas, medias, p, y, n, limite);
}

uint32_t PassarFaixasBase(const double* const* x, const double* const* ultimas, int m, const double* b,
                          const int* faixas, int numFaixas, const Volta* voltas, const double* medias, double p,
                          const double* y, int n, double limite) {
    return CorpoPassarFaixas<Faixas2>(x, ultimas, m, b, faixas, numFaixas, voltas, medias, p, y, n, limite);
}

// The last variable's row and column of up to eight blocks that differ only there (lane e
// each: coluna[j] the entries (j, last) above the last row, linha[c] the last row's, c ≤
// last), through the leading block's steps held in w, f and troca, as
// EliminacaoPorUltima::Eliminar takes them, lane by lane the same operations: cima and baixo
// the entries after the steps, fUltima[i] the last row's multiplier at step i.
// Lanes [h·W, h·W + W) of v, as a vector of W lanes, and back.
template <class T>
__attribute__((always_inline)) inline T Parte(const Faixas8& v, int h) {
    T t;
    std::memcpy(&t, reinterpret_cast<const double*>(&v) + h * Largura<T>, sizeof t);
    return t;
}
template <class T>
__attribute__((always_inline)) inline void PorParte(Faixas8& v, int h, const T& t) {
    std::memcpy(reinterpret_cast<double*>(&v) + h * Largura<T>, &t, sizeof t);
}

template <class T>
__attribute__((always_inline)) inline void EliminarUltimaFaixas(const double* w, const double* f, const char* troca,
                                                               int k, const Faixas8* coluna, const Faixas8* linha,
                                                               Faixas8* cima, Faixas8* baixo, Faixas8* fUltima) {
    const int ultima = k - 2;
    auto E = [&](int i, int j) { return w[static_cast<size_t>(i) * k + j]; };
    // W lanes at a time, in the processor's own vectors.
    for (int h = 0; h < 8 / Largura<T>; ++h) {
        T c[64], l[64];
        for (int j = 0; j < ultima; ++j) c[j] = Parte<T>(coluna[j], h);
        for (int j = 0; j <= ultima; ++j) l[j] = Parte<T>(linha[j], h);
        for (int i = 0; i < ultima; ++i) {
            if (i + 1 < ultima && troca[i]) std::swap(c[i], c[i + 1]);
            const double pivo = E(i, i);
            for (int j = i + 1; j < ultima; ++j) c[j] = f[i * k + j] * c[i] + c[j];
            const T fl = -l[i] / pivo;
            PorParte(fUltima[i], h, fl);
            for (int j = i + 1; j < ultima; ++j) l[j] = fl * E(i, j) + l[j];
            l[ultima] = fl * c[i] + l[ultima];
        }
        for (int j = 0; j < ultima; ++j) PorParte(cima[j], h, c[j]);
        for (int j = 0; j <= ultima; ++j) PorParte(baixo[j], h, l[j]);
    }
}

// EliminacaoPorUltima::ResolverFaixas, from the leading block's steps in w, f and troca.
template <class T>
__attribute__((always_inline)) inline void CorpoResolverFaixas(const double* w, const double* f, const char* troca,
                                                              int k, const Faixas8* coluna, const Faixas8* linha,
                                                              const double* rhs, const Faixas8& rhsEntrada,
                                                              Faixas8* b, Faixas8& pivos) {
    if (k < 2 || k > 65) return;  // every caller has 2 ≤ k ≤ 65
    const int ultima = k - 2;
    auto E = [&](int i, int j) { return w[static_cast<size_t>(i) * k + j]; };
    Faixas8 cima[64], baixo[64], fUltima[64];
    EliminarUltimaFaixas<T>(w, f, troca, k, coluna, linha, cima, baixo, fUltima);
    // ResolverColuna, the leading rows alike in every lane.
    double r[64];
    std::copy(rhs, rhs + ultima, r);
    for (int i = 0; i <= k - 3; ++i) {
        if (i + 1 < ultima && troca[i]) std::swap(r[i], r[i + 1]);
        for (int j = i + 1; j < ultima; ++j) r[j] = f[i * k + j] * r[i] + r[j];
    }
    for (int h = 0; h < 8 / Largura<T>; ++h) {
        T rhsUltima = Parte<T>(rhsEntrada, h);
        for (int i = 0; i <= k - 3; ++i) rhsUltima = Parte<T>(fUltima[i], h) * r[i] + rhsUltima;
        const T bUltima = rhsUltima / Parte<T>(baixo[ultima], h);
        PorParte(b[ultima], h, bUltima);
        for (int l = k - 3; l >= 0; --l) {
            T soma;
            for (int d = 0; d < Largura<T>; ++d) soma[d] = r[l];
            for (int c = l + 1; c < ultima; ++c) soma -= E(l, c) * Parte<T>(b[c], h);
            soma -= Parte<T>(cima[l], h) * bUltima;
            PorParte(b[l], h, soma / E(l, l));
        }
    }
    pivos = baixo[ultima];
}

__attribute__((target("avx512f"))) void ResolverFaixasUltimaAvx512(const double* w, const double* f,
                                                                   const char* troca, int k, const Faixas8* coluna,
                                                                   const Faixas8* linha, const double* rhs,
                                                                   const Faixas8& rhsEntrada, Faixas8* b,
                                                                   Faixas8& pivos) {
    CorpoResolverFaixas<Faixas8>(w, f, troca, k, coluna, linha, rhs, rhsEntrada, b, pivos);
}

__attribute__((target("avx2"))) void ResolverFaixasUltimaAvx2(const double* w, const double* f, const char* troca,
                                                              int k, const Faixas8* coluna, const Faixas8* linha,
                                                              const double* rhs, const Faixas8& rhsEntrada,
                                                              Faixas8* b, Faixas8& pivos) {
    CorpoResolverFaixas<Faixas4>(w, f, troca, k, coluna, linha, rhs, rhsEntrada, b, pivos);
}

void ResolverFaixasUltimaBase(const double* w, const double* f, const char* troca, int k, const Faixas8* coluna,
                              const Faixas8* linha, const double* rhs, const Faixas8& rhsEntrada, Faixas8* b,
                              Faixas8& pivos) {
    CorpoResolverFaixas<Faixas2>(w, f, troca, k, coluna, linha, rhs, rhsEntrada, b, pivos);
}

// The slopes of up to eight blocks that differ only in the last variable's row and column
// (lane e of coluna and linha, as EliminarUltimaFaixas takes them; numUltimas of them), the
// leading block's steps in w, f and troca, each solved for every code of the dependent side
// by side (lane d of rhs[i], the leading variables' cross products with the dependent's
// codes, and of rhsUltimas[e], the last one's): per block e the operations ResolverColuna
// performs after EliminarBloco on that block, lane by lane. The slopes of block e at
// b[e·(k − 1) ..], its last pivot at pivos[e] (where it is 0, EliminarBloco fails on that
// block and its slopes mean nothing). The blocks' back substitutions go step by step
// together, so that their divisions overlap.
template <class T>
__attribute__((always_inline)) inline void CorpoResolverPorUltima(const double* w, const double* f,
                                                                 const char* troca, int k, int numUltimas,
                                                                 const Faixas8* coluna, const Faixas8* linha,
                                                                 const Faixas8* rhs, const Faixas8* rhsUltimas,
                                                                 Faixas8* b, double* pivos) {
    if (k < 2 || k > 65) return;  // every caller has 2 ≤ k ≤ 65
    const int ultima = k - 2, m = k - 1;
    auto E = [&](int i, int j) { return w[static_cast<size_t>(i) * k + j]; };
    Faixas8 cima[64], baixo[64], fUltima[64];
    EliminarUltimaFaixas<T>(w, f, troca, k, coluna, linha, cima, baixo, fUltima);
    for (int e = 0; e < numUltimas; ++e) pivos[e] = baixo[ultima][e];
    // W of the right-hand sides' lanes at a time, in the processor's own vectors.
    for (int h = 0; h < 8 / Largura<T>; ++h) {
        // Their leading rows, alike in every block.
        T r[64], bUltima[8];
        for (int i = 0; i < ultima; ++i) r[i] = Parte<T>(rhs[i], h);
        for (int i = 0; i < ultima; ++i) {
            if (i + 1 < ultima && troca[i]) std::swap(r[i], r[i + 1]);
            for (int j = i + 1; j < ultima; ++j) r[j] = f[i * k + j] * r[i] + r[j];
        }
        for (int e = 0; e < numUltimas; ++e) {
            T s = Parte<T>(rhsUltimas[e], h);
            for (int i = 0; i < ultima; ++i) s = fUltima[i][e] * r[i] + s;
            bUltima[e] = s / baixo[ultima][e];
            PorParte(b[e * m + ultima], h, bUltima[e]);
        }
        for (int l = ultima - 1; l >= 0; --l) {
            for (int e = 0; e < numUltimas; ++e) {
                T s = r[l];
                for (int c = l + 1; c < ultima; ++c) s -= E(l, c) * Parte<T>(b[e * m + c], h);
                s -= cima[l][e] * bUltima[e];
                PorParte(b[e * m + l], h, s / E(l, l));
            }
        }
    }
}

__attribute__((target("avx512f"))) void ResolverPorUltimaAvx512(const double* w, const double* f, const char* troca,
                                                                int k, int numUltimas, const Faixas8* coluna,
                                                                const Faixas8* linha, const Faixas8* rhs,
                                                                const Faixas8* rhsUltimas, Faixas8* b, double* pivos) {
    CorpoResolverPorUltima<Faixas8>(w, f, troca, k, numUltimas, coluna, linha, rhs, rhsUltimas, b, pivos);
}

__attribute__((target("avx2"))) void ResolverPorUltimaAvx2(const double* w, const double* f, const char* troca, int k,
                                                           int numUltimas, const Faixas8* coluna, const Faixas8* linha,
                                                           const Faixas8* rhs, const Faixas8* rhsUltimas, Faixas8* b,
                                                           double* pivos) {
    CorpoResolverPorUltima<Faixas4>(w, f, troca, k, numUltimas, coluna, linha, rhs, rhsUltimas, b, pivos);
}

void ResolverPorUltimaBase(const double* w, const double* f, const char* troca, int k, int numUltimas,
                           const Faixas8* coluna, const Faixas8* linha, const Faixas8* rhs, const Faixas8* rhsUltimas,
                           Faixas8* b, double* pivos) {
    CorpoResolverPorUltima<Faixas2>(w, f, troca, k, numUltimas, coluna, linha, rhs, rhsUltimas, b, pivos);
}

// ResolverColuna on eight right-hand sides side by side, built for each instruction set
// (the same operations lane by lane whatever the width of the processor's vectors).
__attribute__((target("avx512f"))) void ResolverFaixasAvx512(nucleo::MatrizPlana& w, int k, const double* f,
                                                             const char* troca, Faixas8* rhs, Faixas8* b) {
    nucleo::ResolverColuna(w, k, f, troca, rhs, b);
}

__attribute__((target("avx2"))) void ResolverFaixasAvx2(nucleo::MatrizPlana& w, int k, const double* f,
                                                        const char* troca, Faixas8* rhs, Faixas8* b) {
    nucleo::ResolverColuna(w, k, f, troca, rhs, b);
}

void ResolverFaixasBase(nucleo::MatrizPlana& w, int k, const double* f, const char* troca, Faixas8* rhs,
                        Faixas8* b) {
    nucleo::ResolverColuna(w, k, f, troca, rhs, b);
}

// The lanes `faixas` of a screen call passed together: lane d with the slopes b[j][d], the
// back-transform and mean of the dependent's column colunasDep[d] and, with `ultimas`, the
// last variable's column ultimas[d]. Bit d set for each lane whose sum does not reach
// `limite`: the kernel fits it.
uint32_t PassarFaixas(const TabelaAjusteRapido& t, const TabelaTriagemOriginal& o, const double* const* x,
                      const double* const* ultimas, const Faixas8* b, const int* faixas, int numFaixas,
                      const int* colunasDep, double limite) {
    const int m = t.k - 1;
    Volta voltas[8];
    double medias[8], bFaixas[64 * 8];
    for (int q = 0; q < numFaixas; ++q) {
        const int d = faixas[q], c = colunasDep[d];
        const Volta v = TipoVolta(t.codigoColuna[c]);
        voltas[d] = v == Volta::Exponencial ? Volta::ExpCota : v;
        medias[d] = t.medias[c];
    }
    std::memcpy(bFaixas, b, sizeof(double) * 8 * m);
    const uint32_t alcancou = EmUso(&PassarFaixasAvx512, &PassarFaixasAvx2, &PassarFaixasBase)(
        x, ultimas, m, bFaixas, faixas, numFaixas, voltas, medias, t.parametroDependente, o.dependente.data(), t.n,
        limite);
    uint32_t ajustar = 0;
    for (int q = 0; q < numFaixas; ++q)
        if (!(alcancou >> faixas[q] & 1u)) ajustar |= 1u << faixas[q];
    return ajustar;
}

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double DeBits(uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

}  // namespace

double ExpTriagem(double z) { return ExpAproximada(z); }

void EliminacaoPorUltima::ResolverFaixas(const Faixas8* coluna, const Faixas8* linha, const double* rhs,
                                         const Faixas8& rhsEntrada, Faixas8* b, Faixas8& pivos) const {
    EmUso(&ResolverFaixasUltimaAvx512, &ResolverFaixasUltimaAvx2, &ResolverFaixasUltimaBase)(
        w.data(), f.data(), troca.data(), k_, coluna, linha, rhs, rhsEntrada, b, pivos);
}

void EliminacaoPorUltima::ResolverPorUltima(const Faixas8* coluna, const Faixas8* linha, const Faixas8* rhs,
                                            const Faixas8* rhsUltimas, int numUltimas, Faixas8* b,
                                            double* pivos) const {
    EmUso(&ResolverPorUltimaAvx512, &ResolverPorUltimaAvx2, &ResolverPorUltimaBase)(
        w.data(), f.data(), troca.data(), k_, numUltimas, coluna, linha, rhs, rhsUltimas, b, pivos);
}

TabelaTriagemOriginal::TabelaTriagemOriginal(const TabelaAjusteRapido& t) : tabela(t) {
    const int n = t.n;
    ordem.resize(n);
    for (int r = 0; r < n; ++r) ordem[r] = r;
    // The residuals of the observed dependent on the first code of every independent
    // variable: the rows that fit worst there first. (Only the speed of the screen depends
    // on this order.)
    const int k = t.k, m = k - 1;
    double total = 0.0;
    for (int r = 0; r < n; ++r) total += t.dependente[r];
    const double media = n > 0 ? total / n : 0.0;
    std::vector<double> residuo(n);
    for (int r = 0; r < n; ++r) residuo[r] = t.dependente[r] - media;
    bool usavel = m >= 1;
    for (int v = 0; v < m; ++v) usavel = usavel && t.valida[t.base[v]];
    if (usavel) {
        std::vector<double> w(static_cast<size_t>(k) * k, 0.0), b(k, 0.0);
        const size_t nc = t.numColunas;
        for (int i = 0; i < m; ++i) {
            const int ci = t.base[i];
            for (int j = 0; j < m; ++j) w[static_cast<size_t>(i) * k + j] = t.centrados[ci * nc + t.base[j]];
            double s = 0.0;
            for (int r = 0; r < n; ++r) s += t.x[static_cast<size_t>(ci) * n + r] * residuo[r];
            w[static_cast<size_t>(i) * k + m] = s;
        }
        nucleo::MatrizPlana matriz{w.data(), k};
        if (nucleo::EliminarESubstituir(matriz, k, b.data())) {
            for (int r = 0; r < n; ++r) {
                double e = residuo[r];
                for (int j = 0; j < m; ++j) e -= b[j] * t.x[static_cast<size_t>(t.base[j]) * n + r];
                if (std::isfinite(e)) residuo[r] = e;
            }
        }
    }
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return std::fabs(residuo[a]) > std::fabs(residuo[b]); });
    x.resize(static_cast<size_t>(t.numColunas) * n);
    for (int c = 0; c < t.numColunas; ++c)
        for (int r = 0; r < n; ++r) x[static_cast<size_t>(c) * n + r] = t.x[static_cast<size_t>(c) * n + ordem[r]];
    dependente.resize(n);
    for (int r = 0; r < n; ++r) dependente[r] = t.dependente[ordem[r]];
    const size_t nc = t.numColunas;
    cruzados.assign(nc * k * 8, 0.0);
    diagonais.assign(static_cast<size_t>(k) * 8, 0.0);
    for (int v = 0; v < k; ++v) {
        const int numCodigos = static_cast<int>(t.codigos[v].size());
        for (int d = 0; d < 8; ++d) {
            const size_t cv = t.base[v] + std::min(d, numCodigos - 1);
            diagonais[static_cast<size_t>(v) * 8 + d] = t.centrados[cv * nc + cv];
            for (size_t c = 0; c < nc; ++c) cruzados[(c * k + v) * 8 + d] = t.centrados[c * nc + cv];
        }
    }
    folga = 1.0 + 4.0 * (n + 13.0) * 0x1p-53;
}

TriagemOriginal::TriagemOriginal(const TabelaTriagemOriginal& tabela)
    : o_(tabela), t_(tabela.tabela), eliminacao_(t_.k), prefixo_(t_.k) {
    faixaUltima_ = t_.k >= 2 && t_.codigos[t_.k - 1].size() == 1 && t_.codigos[t_.k - 2].size() > 1;
}

// τ': the running sum in the screen's order from which the literal sum certainly reaches τ,
// the smallest sum of squared residuals whose value falls strictly below the cut; NaN (which
// no sum reaches) when there is none.
double TriagemOriginal::Limite(double corte) {
    if (temLimite_ && corte == corte_) return limiteOrdem_;
    const double sst = t_.somaQuadradosDependente;
    auto abaixo = [&](double s) { return nucleo::RaizComSinal((sst - s) / sst) < corte; };
    uint64_t baixo = 0, alto = Bits(Infinito);
    if (!abaixo(DeBits(alto))) {
        limite_ = NaN;
    } else if (abaixo(0.0)) {
        limite_ = 0.0;
    } else {
        // abaixo(baixo) false, abaixo(alto) true.
        while (alto - baixo > 1) {
            const uint64_t meio = baixo + (alto - baixo) / 2;
            (abaixo(DeBits(meio)) ? alto : baixo) = meio;
        }
        limite_ = DeBits(alto);
    }
    if (std::isnan(limite_) || limite_ > 0x1p1000)
        limiteOrdem_ = NaN;
    else if (limite_ < 0x1p-900)
        limiteOrdem_ = 0x1p-899;
    else
        limiteOrdem_ = limite_ * o_.folga;
    corte_ = corte;
    temLimite_ = true;
    return limiteOrdem_;
}

// Whether the variables before the last take other columns than at the last call.
bool TriagemOriginal::PrefixoNovo(const int* coluna) {
    const int ultima = t_.k - 2;
    const bool novo = !prefixoPronto_ || !std::equal(coluna, coluna + ultima, prefixo_.begin());
    if (novo) {
        std::copy(coluna, coluna + ultima, prefixo_.begin());
        prefixoPronto_ = true;
        ultimasProntas_ = false;
    }
    return novo;
}

// EliminarBloco on the independent block of these columns, its leading block's part kept
// while the variables before the last keep their codes.
bool TriagemOriginal::Eliminar(const int* coluna) {
    const size_t nc = t_.numColunas;
    const bool novo = PrefixoNovo(coluna);
    return eliminacao_.Eliminar([&](int i, int j) { return t_.centrados[coluna[i] * nc + coluna[j]]; }, novo);
}

// One code of the dependent: the digits [primeiro, ultimo) of the last independent variable
// side by side, one lane each. Each lane goes through the steps EliminacaoPorUltima::Eliminar
// takes the last variable's row and column through, and through ResolverColuna, operation
// for operation, on the leading block eliminated once; so its slopes are the literal
// kernel's bits for that combination, as in the dependent's lanes.
uint32_t TriagemOriginal::TriarUltima(const int* coluna, const double** x, int primeiro, int ultimo, double limite) {
    const int k = t_.k, n = t_.n, ultima = k - 2;
    const size_t nc = t_.numColunas;
    const uint32_t todos = ((1u << ultimo) - 1u) & ~((1u << primeiro) - 1u);
    const int dep = t_.base[k - 1], base = t_.base[ultima];
    const bool novo = PrefixoNovo(coluna);
    if (!t_.valida[dep] ||
        !eliminacao_.Prefixo([&](int i, int j) { return t_.centrados[coluna[i] * nc + coluna[j]]; }, novo))
        return todos;
    // Every code of the last variable side by side (past the last code, the last one again);
    // its row equals its column, one sum filling both entries of the table.
    double rhs[64];
    for (int i = 0; i < ultima; ++i) rhs[i] = t_.centrados[coluna[i] * nc + dep];
    Faixas8 rhsUltima, b[64], cima[64], linha[64], pivos;
    std::memcpy(&rhsUltima, o_.Cruzados(dep, ultima), sizeof rhsUltima);
    for (int j = 0; j < ultima; ++j) {
        std::memcpy(&cima[j], o_.Cruzados(coluna[j], ultima), sizeof cima[j]);
        linha[j] = cima[j];
    }
    std::memcpy(&linha[ultima], o_.Diagonal(ultima), sizeof linha[ultima]);
    eliminacao_.ResolverFaixas(cima, linha, rhs, rhsUltima, b, pivos);

    // The lanes that can be screened, their estimates formed together.
    uint32_t ajustar = 0;
    int faixas[8], numFaixas = 0, colunasDep[8];
    const double* ultimas[8];
    for (int d = primeiro; d < ultimo; ++d) {
        if (!t_.valida[base + d] || !(pivos[d] != 0.0)) {
            ajustar |= 1u << d;
            continue;
        }
        faixas[numFaixas++] = d;
        colunasDep[d] = dep;
        ultimas[d] = &o_.x[static_cast<size_t>(base + d) * n];
    }
    ajustar |= PassarFaixas(t_, o_, x, ultimas, b, faixas, numFaixas, colunasDep, limite);
    return ajustar;
}

// The slopes of the combination whose independent variables take the columns `coluna`, the
// last one's digit e, every code of the dependent side by side: those of every digit of the
// last variable are solved together (ResolverPorUltima) at the first call for the columns
// of the variables before it, and kept while they stay. 1: the slopes are at
// bUltimas_[e·(k − 1) ..]; 0: the block has a zero pivot (EliminarBloco fails on it); −1:
// they are not solved here (the leading block has a zero pivot or needs the last row
// exchanged into it, or the last variable has more than eight codes).
int TriagemOriginal::PorUltima(const int* coluna, int e) {
    const int k = t_.k, m = k - 1, ultima = k - 2;
    const int numUltimas = static_cast<int>(t_.codigos[ultima].size());
    if (m < 2 || numUltimas > 8) return -1;
    const size_t nc = t_.numColunas;
    const bool novo = PrefixoNovo(coluna);
    if (!ultimasProntas_) {
        ultimasProntas_ = true;
        ultimasValidas_ = eliminacao_.Prefixo([&](int i, int j) { return t_.centrados[coluna[i] * nc + coluna[j]]; },
                                              novo);
        if (ultimasValidas_) {
            const int base = t_.base[ultima];
            // The last variable's row equals its column: one sum fills both entries of the
            // table of cross products.
            Faixas8 cima[64], linha[64], rhs[64], rhsUltimas[8];
            for (int j = 0; j < ultima; ++j) {
                std::memcpy(&cima[j], o_.Cruzados(coluna[j], ultima), sizeof cima[j]);
                linha[j] = cima[j];
                std::memcpy(&rhs[j], o_.Cruzados(coluna[j], m), sizeof rhs[j]);
            }
            std::memcpy(&linha[ultima], o_.Diagonal(ultima), sizeof linha[ultima]);
            for (int d = 0; d < numUltimas; ++d)
                std::memcpy(&rhsUltimas[d], o_.Cruzados(base + d, m), sizeof rhsUltimas[d]);
            if (bUltimasMemoria_.empty()) {
                bUltimasMemoria_.resize(static_cast<size_t>(8) * m * 8 + 8);
                const auto endereco = reinterpret_cast<uintptr_t>(bUltimasMemoria_.data());
                bUltimas_ = reinterpret_cast<Faixas8*>((endereco + 63) & ~static_cast<uintptr_t>(63));
            }
            eliminacao_.ResolverPorUltima(cima, linha, rhs, rhsUltimas, numUltimas, bUltimas_, pivosUltimas_);
        }
    }
    if (!ultimasValidas_) return -1;
    return pivosUltimas_[e] != 0.0 ? 1 : 0;
}

uint32_t TriagemOriginal::Triar(const int* digitos, int primeiro, int ultimo, double corte) {
    const uint32_t todos = ((1u << ultimo) - 1u) & ~((1u << primeiro) - 1u);
    const int k = t_.k, n = t_.n, m = k - 1;
    const size_t nc = t_.numColunas;
    const double sst = t_.somaQuadradosDependente;
    auto todosAoKernel = [&] { return Registrar(todos, primeiro, ultimo); };
    if (!(corte > -Infinito) || !(sst > 0.0) || !std::isfinite(sst)) return todosAoKernel();
    const double limite = Limite(corte);
    if (std::isnan(limite)) return todosAoKernel();

    int coluna[64];
    const double* x[64];
    if (m > 64) return todosAoKernel();
    for (int v = 0; v < m; ++v) {
        coluna[v] = t_.base[v] + digitos[v];
        if (faixaUltima_ && v == m - 1) break;
        if (!t_.valida[coluna[v]]) return todosAoKernel();
        x[v] = &o_.x[static_cast<size_t>(coluna[v]) * n];
    }
    if (faixaUltima_) return Registrar(TriarUltima(coluna, x, primeiro, ultimo, limite), primeiro, ultimo);

    // Every code of the dependent through the same elimination, one lane each: the slopes
    // of every code of the last variable at once while the others keep theirs, or those of
    // this combination alone. (One code alone goes through the scalar solve: the same
    // operations.)
    const int dep = t_.base[k - 1];
    Faixas8 bLocal[64];
    const Faixas8* b = bLocal;
    const int porUltima = PorUltima(coluna, digitos[m - 1]);
    if (porUltima == 0) return todosAoKernel();
    if (porUltima == 1) {
        b = &bUltimas_[static_cast<size_t>(digitos[m - 1]) * m];
    } else if (!Eliminar(coluna)) {
        return todosAoKernel();
    } else if (ultimo - primeiro == 1) {
        nucleo::MatrizPlana matriz{eliminacao_.w.data(), k};
        double rhs1[64] = {}, b1[64] = {};
        for (int i = 0; i < m; ++i) rhs1[i] = t_.centrados[coluna[i] * nc + dep + primeiro];
        nucleo::ResolverColuna(matriz, k, eliminacao_.f.data(), eliminacao_.troca.data(), rhs1, b1);
        for (int j = 0; j < m; ++j) bLocal[j][primeiro] = b1[j];
    } else {
        nucleo::MatrizPlana matriz{eliminacao_.w.data(), k};
        // Every lane's cross product, those outside [primeiro, ultimo) too: their slopes go unread.
        Faixas8 rhs[64];
        for (int i = 0; i < m; ++i) std::memcpy(&rhs[i], o_.Cruzados(coluna[i], m), sizeof rhs[i]);
        EmUso(&ResolverFaixasAvx512, &ResolverFaixasAvx2, &ResolverFaixasBase)(
            matriz, k, eliminacao_.f.data(), eliminacao_.troca.data(), rhs, bLocal);
    }

    // The dependent's codes side by side, their estimates formed together.
    uint32_t ajustar = 0;
    int faixas[8], numFaixas = 0, colunasDep[8];
    for (int d = primeiro; d < ultimo; ++d) {
        colunasDep[d] = dep + d;
        if (t_.valida[dep + d])
            faixas[numFaixas++] = d;
        else
            ajustar |= 1u << d;
    }
    ajustar |= PassarFaixas(t_, o_, x, nullptr, b, faixas, numFaixas, colunasDep, limite);
    return Registrar(ajustar, primeiro, ultimo);
}

// Counts what a call passed over and sent to the kernel.
uint32_t TriagemOriginal::Registrar(uint32_t ajustar, int primeiro, int ultimo) {
    int numAjustar = 0;
    for (int d = primeiro; d < ultimo; ++d) numAjustar += (ajustar >> d) & 1u;
    ajustados += numAjustar;
    passados += (ultimo - primeiro) - numAjustar;
    return ajustar;
}
