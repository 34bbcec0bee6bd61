// The screen of the general search under the linear criterion, and why it never passes over a
// combination the literal kernel would have kept.
//
// Notation. u = 2⁻⁵³ is the unit roundoff, γ_p = p·u / (1 − p·u). For one combination, m =
// k − 1 independent variables; x_j (j < m) and y are the stored centred columns of the
// table (the doubles TabelaAjusteRapido::x holds: the literal kernel reads exactly these),
// d_j = ‖x_j‖ and d_y = ‖y‖ in exact arithmetic, X̂ = [x_j / d_j], ŷ = y / d_y, and C* the
// exact Gram matrix of [X̂ ŷ] (unit diagonal). s* = min_β ‖ŷ − X̂β‖² = 1 − R²* is its Schur
// complement on the dependent's corner, λ* = λ_min(C*_xx), and β* the minimiser, with
// β*ᵀC*_xxβ* = 1 − s* ≤ 1, so ‖β*‖² ≤ 1/λ*.
//
// 1. The table. S_ab = fl(Σ x_a x_b) has |S_ab − S*_ab| ≤ γ_n Σ|x_a||x_b| ≤ γ_n d_a d_b, and
//    S_aa = d_a²(1 + θ), |θ| ≤ γ_n. The correlation c_ab = fl(fl(S_ab·i_a)·i_b), i_a =
//    fl(1 / fl(√S_aa)), then differs from c*_ab = S*_ab / (d_a d_b) (|c*_ab| ≤ 1) by at most
//    ε_tab = 1.01·(2γ_n + 7u); the diagonal is 1, exact. Columns with S_aa outside [2⁻⁴⁰⁰,
//    2⁴⁰⁰] or a correlation that is not finite are not screened: then d ≥ 2⁻²⁰⁰, so for n
//    below 2¹⁹ the absolute errors of underflowing products (2⁻¹⁰⁷⁴ each, in the table, the
//    factor and the literal residuals), carried through the steps below, move the final
//    comparison by far less than 2⁻⁶⁰⁰, which the threshold adds in full.
//
// 2. The factor. Cholesky of the independent block, its columns in any order, column by
//    column (any order of sums, fused multiply-adds allowed, division by the diagonal as a
//    product with its rounded inverse), then the dependent's column h by the same forward
//    step and ŝ = fl(1 − Σh²).
//    Each computed entry is an inner product of at most k + 3 roundings, so (Higham,
//    Accuracy and Stability, 2nd ed., Thm 10.3 and Lemma 8.4, with Cauchy–Schwarz on
//    |R̂ᵀ||R̂| and ‖r̂_j‖² ≤ 1/(1 − γ)) the matrix G = [R̂ᵀR̂, R̂ᵀh; hᵀR̂, ŝ + ‖h‖²] satisfies
//    |G − C_tab| ≤ 2.0001·γ_{k+3} entrywise when ŝ > 0 (then Σh² < 1 + γ), and ŝ is the exact
//    Schur complement s(G). So |G − C*| ≤ ε = 1.01·(ε_tab + 2γ_{k+4}) entrywise.
//    When the last independent column's diagonal is not rooted (Bloco: ρ = √π exactly, π =
//    fl(1 − Σr²), and its h enters only as fl(fl(acc²)·fl(1/π)) = h²(1 + θ₃)), the same
//    holds with that ρ and h: the last column's entries carry fewer roundings than through
//    fl(1/fl(√π)) and its square, and ŝ is still the Schur complement of the G they define.
//
// 3. The independent block's conditioning. With R̂_j = [R̂_{j−1} r; 0 ρ], ‖R̂_j⁻¹‖²_F ≤
//    N_{j−1}(1 + ‖r‖²/ρ²) + 1/ρ² =: N_j (R̂_j⁻¹ = [R̂⁻¹, −R̂⁻¹r/ρ; 0, 1/ρ]); every term is
//    positive, so its computed value, times 1 + 2⁻³⁰, bounds the exact one. λ_G =
//    λ_min(R̂ᵀR̂) ≥ 1/N, and by Weyl λ* ≥ 1/N − mε = 1/N* with N* = N/(1 − mεN), mεN required
//    ≤ ¼.
//
// 4. From ŝ to s*. For w = (−β, 1): wᵀC*w ≥ wᵀGw − ε‖w‖₁², wᵀGw = ŝ + (β − β̂)ᵀG_xx(β − β̂),
//    ‖w‖₁ ≤ 1 + √m(‖β̂‖ + t), t = ‖β − β̂‖, ‖β̂‖² ≤ ‖h‖²/λ_G. Minimising λ_G t² − ε(a + √m t)²
//    over t gives s* ≥ ŝ − ε a² λ_G/(λ_G − mε) ≥ ŝ − ε a² N*/N, with a = 1 + √(mH)·√N*,
//    H = 1 + γ_k.
//
// 5. The literal fit. Whatever slopes b it found, its estimate of row r is Σ b_j x_rj (1 +
//    θ_rj), |θ| ≤ γ_m ≤ γ_k, its residual (y_r − est_r)(1 + δ), and its SSE the rounded sum
//    of their squares: SSE ≥ (1 − γ_n)(1 − u)²‖y − est‖². In scaled terms, ‖ŷ − X̂β −
//    ΔX̂β‖ ≥ √(s* + λ* t²) − c(‖β*‖ + t), c = γ_k√m, t = ‖β − β*‖, whose minimum over t is
//    √s*·√(1 − c²/λ*) − c/√λ*. SST = fl(Σy²) ≤ d_y²(1 + γ_n). So SSE/SST ≥ K1·φ², K1 =
//    (1 − γ_n)(1 − u)²/(1 + γ_n) ≥ 1 − 2.02(γ_{n+1} + u), φ = √s*·√(1 − c²N*) − c√N*.
//
// 6. The ranking value. R²_lit = fl(fl(SST − SSE)/SST) ≤ (1 − SSE/SST)(1 + u)², and a value
//    fl(√R²) is below the cut v > 0 whenever √R² < v(1 − u) (the midpoint between v and the
//    double below it is at least v(1 − u)). So the literal value is below the cut when
//    SSE/SST > Q = 1 − v²(1 − u)²/(1 + u)². T = fl(fl(v·v)(1 − 16u)) ≤ v²(1 − 14u) lies below
//    v²(1 − u)²/(1 + u)², so Q ≤ 1 − T ≤ fl(1 − T)(1 + 2⁻³⁰): the literal value is below the
//    cut when φ > P = √(Q/K1), that is when s* > ((P + c√N*)/√(1 − c²N*))², which
//    (c²N* ≤ ¼, so 1/(1 − c²N*) ≤ 1 + 2c²N*) is implied by
//       ŝ > θ = (P + cσ)²(1 + 2c²N*) + ε(1 + √(mH)σ)²·N*/N + 2⁻⁶⁰⁰,   σ = √N*.
//    θ is formed from positive quantities by fewer than 40 operations (the one subtraction,
//    1 − mεN, keeps at least half of its operand), so its computed value times 1 + 2⁻³⁰
//    exceeds the exact one. θ grows with N, so the θ of the largest N among several factors
//    serves them all, and so does the θ of any N' ≥ N (LimiarLinha rounds N up to the next
//    2^(i/16)).
//
// So a combination with ŝ > θ has a literal value strictly below the cut, or no literal value
// at all (a failed fit: an overflow, a zero sum): either way the literal search would not keep
// it. Everything else is fitted literally. The cut is the smallest value of some worker's full
// list: that worker alone holds `maximo` values at or above it, so the merged list (the best
// `maximo` of all) keeps nothing strictly below it, and passing over such a combination
// changes no worker's contribution to it.
#include "engine/TriagemBusca.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double U = 0x1p-53;
constexpr double Folga = 1.0 + 0x1p-30;
constexpr double Infinito = std::numeric_limits<double>::infinity();
constexpr double Maximo = std::numeric_limits<double>::max();

double Gama(double p) { return p * U / (1.0 - p * U); }

using v8d = double __attribute__((vector_size(64)));

inline v8d Carregar(const double* p) {
    v8d v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void Guardar(double* p, v8d v) { __builtin_memcpy(p, &v, sizeof v); }

// Bits set in a lane mask (at most 8 lanes), without the library call the base instruction
// set would make of __builtin_popcount.
inline int Contar(uint32_t mascara) {
    static constexpr unsigned char Bits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return Bits[mascara & 15u] + Bits[(mascara >> 4) & 15u];
}

}  // namespace

TabelaTriagem::TabelaTriagem(const TabelaAjusteRapido& t) : tabela(t), k(t.k), numColunas(t.numColunas) {
    const size_t nc = numColunas;
    const int n = t.n;
    std::vector<int> variavel(nc);
    for (int v = 0; v < k; ++v)
        for (size_t d = 0; d < t.codigos[v].size(); ++d) variavel[t.base[v] + d] = v;
    std::vector<double> inversa(nc, 0.0);
    triavel.assign(nc, 0);
    for (size_t a = 0; a < nc; ++a) {
        const double saa = t.centrados[a * nc + a];
        if (!t.valida[a] || !(saa >= 0x1p-400 && saa <= 0x1p400)) continue;
        inversa[a] = 1.0 / std::sqrt(saa);
        triavel[a] = 1;
    }
    correlacoes.assign(nc * nc, 0.0);
    for (size_t a = 0; a < nc; ++a) {
        for (size_t b = 0; b < nc; ++b) {
            if (variavel[a] == variavel[b] || !triavel[a] || !triavel[b]) continue;
            const double c = t.centrados[a * nc + b] * inversa[a] * inversa[b];
            if (!std::isfinite(c)) triavel[a] = triavel[b] = 0;
            correlacoes[a * nc + b] = c;
        }
    }
    comDependente.assign(nc * 8, 0.0);
    comUltima.assign(nc * 8, 0.0);
    comPenultima.assign(nc * 8, 0.0);
    for (int v = 0; v + 1 < k; ++v)
        if (t.codigos[v].size() == 1) ordem.push_back(v);
    for (int v = 0; v + 1 < k; ++v)
        if (t.codigos[v].size() > 1) ordem.push_back(v);
    const int dep = t.base[k - 1], ultima = t.base[ordem[k - 2]];
    const int numDep = static_cast<int>(t.codigos[k - 1].size());
    const int numUltima = static_cast<int>(t.codigos[ordem[k - 2]].size());
    const int penultima = k >= 3 ? t.base[ordem[k - 3]] : 0;
    const int numPenultima = k >= 3 ? static_cast<int>(t.codigos[ordem[k - 3]].size()) : 0;
    for (size_t a = 0; a < nc; ++a) {
        for (int d = 0; d < numDep && d < 8; ++d) comDependente[a * 8 + d] = correlacoes[a * nc + dep + d];
        for (int d = 0; d < numUltima && d < 8; ++d) comUltima[a * 8 + d] = correlacoes[a * nc + ultima + d];
        for (int d = 0; d < numPenultima && d < 8; ++d) comPenultima[a * 8 + d] = correlacoes[a * nc + penultima + d];
    }

    const int m = k - 1;
    const double epsTab = 1.01 * (2.0 * Gama(n) + 7.0 * U);
    epsilon = 1.01 * (epsTab + 2.0 * Gama(k + 4));
    c = Gama(k) * std::sqrt(static_cast<double>(m)) * Folga;
    raizMH = std::sqrt(m * (1.0 + Gama(k))) * Folga;
    k1 = 1.0 - 2.02 * (Gama(n + 1) + U);
}

TriagemBusca::TriagemBusca(const TabelaTriagem& tabela) : t_(tabela), m_(tabela.k - 1) {
    r_.assign(static_cast<size_t>(m_) * m_, 0.0);
    inv_.assign(m_, 0.0);
    n_.assign(m_ + 1, 0.0);
    h_.assign(static_cast<size_t>(m_) * 8, 0.0);
    s_.assign(static_cast<size_t>(m_ + 1) * 8, 0.0);
    digitos_.assign(m_, -1);
    colunas_.assign(m_, 0);
    rUltima_.assign(static_cast<size_t>(m_) * 8, 0.0);
    somasUltima_.assign(static_cast<size_t>(m_) * 8, 0.0);
    numUltima_ = static_cast<int>(tabela.tabela.codigos[tabela.ordem[m_ - 1]].size());
    // (With one independent variable the dependent's single lane serves: such a search is a
    // handful of combinations.)
    faixaUltima_ = tabela.tabela.codigos[m_].size() == 1 && numUltima_ > 1 && m_ >= 2;
    if (faixaUltima_) {
        numPenultima_ = static_cast<int>(tabela.tabela.codigos[tabela.ordem[m_ - 2]].size());
        rPenultima_.assign(static_cast<size_t>(m_) * 8, 0.0);
        somasPenultima_.assign(static_cast<size_t>(m_) * 8, 0.0);
    }
}

// Column j of the factor for variable j's digit, and the dependent's entries of that column
// for every digit of the dependent. False when the column cannot be screened or its pivot is
// not positive.
bool TriagemBusca::Coluna(int j, int digito) {
    const TabelaAjusteRapido& t = t_.tabela;
    const size_t nc = t_.numColunas;
    const int cj = t.base[t_.ordem[j]] + digito;
    digitos_[j] = digito;
    colunas_[j] = cj;
    if (!t_.triavel[cj]) return false;
    double* rj = &r_[static_cast<size_t>(j) * m_];
    double soma = 0.0;
    for (int l = 0; l < j; ++l) {
        const double* rl = &r_[static_cast<size_t>(l) * m_];
        double s = t_.correlacoes[colunas_[l] * nc + cj];
        for (int i = 0; i < l; ++i) s -= rl[i] * rj[i];
        rj[l] = s * inv_[l];
        soma += rj[l] * rj[l];
    }
    const double pivo = 1.0 - soma;
    if (!(pivo > 0.0)) return false;
    const double inv = 1.0 / std::sqrt(pivo);
    if (!std::isfinite(inv)) return false;
    inv_[j] = inv;
    const double inv2 = inv * inv;
    n_[j + 1] = n_[j] * (1.0 + soma * inv2) + inv2;

    v8d acc = Carregar(&t_.comDependente[static_cast<size_t>(cj) * 8]);
    for (int l = 0; l < j; ++l) acc -= rj[l] * Carregar(&h_[static_cast<size_t>(l) * 8]);
    const v8d h = acc * inv;
    Guardar(&h_[static_cast<size_t>(j) * 8], h);
    Guardar(&s_[static_cast<size_t>(j + 1) * 8], Carregar(&s_[static_cast<size_t>(j) * 8]) + h * h);
    return true;
}

// The threshold θ of ŝ above which the literal value is certainly below the cut, for a factor
// whose bound is n; infinity when no combination may be passed over.
double TriagemBusca::Limiar(double nFator, double corte) {
    if (!(corte > 0.0) || !std::isfinite(corte)) return Infinito;
    if (!temP_ || corte != corte_) {
        const double tt = corte * corte * (1.0 - 16.0 * U);
        const double q = (1.0 - tt) * Folga;
        p_ = std::sqrt(q / t_.k1) * Folga;
        corte_ = corte;
        temP_ = true;
    }
    const double n = nFator * Folga;
    const double men = m_ * t_.epsilon * n;
    if (!(men <= 0.25)) return Infinito;
    const double nEstrela = n / (1.0 - men);
    const double c2n = t_.c * t_.c * nEstrela;
    if (!(c2n <= 0.25)) return Infinito;
    const double sigma = std::sqrt(nEstrela);
    const double pc = p_ + t_.c * sigma;
    const double a = 1.0 + t_.raizMH * sigma;
    const double theta = pc * pc * (1.0 + 2.0 * c2n) + t_.epsilon * a * a * (nEstrela / n) + 0x1p-600;
    return theta * Folga;
}

// A later variable's entries of the factor over the prefix columns [0, ate), every digit of it
// in one lane (com: its correlations by column), and the running sum of their squares, into
// soma: the operations of Coluna, lane by lane. The entries of the first `validas` columns
// were worked out for them already, and so was the sum up to each.
void TriagemBusca::Entradas(const std::vector<double>& com, std::vector<double>& r, std::vector<double>& somas,
                            int& validas, int ate, double* soma) {
    v8d s2 = validas > 0 ? Carregar(&somas[static_cast<size_t>(validas - 1) * 8]) : v8d{};
    for (int l = validas; l < ate; ++l) {
        const double* rl = &r_[static_cast<size_t>(l) * m_];
        v8d s = Carregar(&com[static_cast<size_t>(colunas_[l]) * 8]);
        for (int i = 0; i < l; ++i) s -= rl[i] * Carregar(&r[static_cast<size_t>(i) * 8]);
        const v8d e = s * inv_[l];
        Guardar(&r[static_cast<size_t>(l) * 8], e);
        s2 += e * e;
        Guardar(&somas[static_cast<size_t>(l) * 8], s2);
    }
    validas = ate;
    Guardar(soma, s2);
}

// The last independent variable's column of the factor for every one of its digits at once
// (one lane each), and from it 1 − R² of every pair of its digit and the dependent's: the
// same operations as Coluna, lane by lane.
void TriagemBusca::Ultima() {
    const TabelaAjusteRapido& t = t_.tabela;
    const int j = m_ - 1;
    double somaUltima[8];
    Entradas(t_.comUltima, rUltima_, somasUltima_, ultimaValidas_, j, somaUltima);
    const v8d soma = Carregar(somaUltima);
    const v8d sPrefixo = Carregar(&s_[static_cast<size_t>(j) * 8]);
    for (int c = 0; c < numUltima_; ++c) {
        const int cc = t.base[t_.ordem[j]] + c;
        ultimaOk_[c] = 0;
        if (!t_.triavel[cc]) continue;
        const double pivo = 1.0 - soma[c];
        if (!(pivo > 0.0)) continue;
        const double inv = 1.0 / std::sqrt(pivo);
        if (!std::isfinite(inv)) continue;
        const double inv2 = inv * inv;
        ultimaN_[c] = n_[j] * (1.0 + soma[c] * inv2) + inv2;
        v8d acc = Carregar(&t_.comDependente[static_cast<size_t>(cc) * 8]);
        for (int l = 0; l < j; ++l) acc -= rUltima_[static_cast<size_t>(l) * 8 + c] * Carregar(&h_[static_cast<size_t>(l) * 8]);
        const v8d h = acc * inv;
        Guardar(&ultimaS_[c * 8], 1.0 - (sPrefixo + h * h));
        ultimaOk_[c] = 1;
    }
    ultimaPronta_ = true;
    thetaPronto_ = 0;
}

// With one code of the dependent: every pair (a, c) of a digit of the second-to-last variable
// and one of the last against the prefix of the first m − 2 columns as it stands. Column m − 2
// is built for each a as Coluna builds it (lanes a); the last column for each pair (lanes c,
// one row per a) the same way up to its pivot ρ² = 1 − Σ r², which is not rooted: 1 − R² =
// 1 − (s + acc²·(1/ρ²)) and N = N'(1 + Σ r²·(1/ρ²)) + 1/ρ² take 1/ρ² from one division, fewer
// roundings than through 1/ρ and its square, with ρ = √(1 − Σ r²) exactly.
void TriagemBusca::Bloco() {
    const TabelaAjusteRapido& t = t_.tabela;
    const int p = m_ - 2;
    const size_t penultima = t.base[t_.ordem[p]], ultima = t.base[t_.ordem[p + 1]], dep = t.base[t_.k - 1];
    double somaA[8], somaB[8];
    Entradas(t_.comPenultima, rPenultima_, somasPenultima_, penultimaValidas_, p, somaA);
    Entradas(t_.comUltima, rUltima_, somasUltima_, ultimaValidas_, p, somaB);
    const double sPrefixo = s_[static_cast<size_t>(p) * 8];
    v8d accA = Carregar(&t_.comPenultima[dep * 8]);
    for (int l = 0; l < p; ++l)
        accA -= h_[static_cast<size_t>(l) * 8] * Carregar(&rPenultima_[static_cast<size_t>(l) * 8]);
    v8d accV = Carregar(&t_.comUltima[dep * 8]);
    for (int l = 0; l < p; ++l)
        accV -= h_[static_cast<size_t>(l) * 8] * Carregar(&rUltima_[static_cast<size_t>(l) * 8]);
    double accB[8];
    Guardar(accB, accV);
    // Whether each digit of the last variable can be screened at all.
    double usavel[8];
    for (int c = 0; c < 8; ++c) usavel[c] = c < numUltima_ && t_.triavel[ultima + c] ? 1.0 : 0.0;
    for (int a = 0; a < numPenultima_; ++a) {
        double* sLinha = &blocoS_[a * 8];
        double* nLinha = &blocoN_[a * 8];
        const double pivoA = 1.0 - somaA[a];
        const double invA = t_.triavel[penultima + a] && pivoA > 0.0 ? 1.0 / std::sqrt(pivoA) : 0.0;
        if (!(invA > 0.0) || !std::isfinite(invA)) {
            for (int c = 0; c < 8; ++c) sLinha[c] = -Infinito;
            continue;
        }
        const double invA2 = invA * invA;
        const double nA = n_[p] * (1.0 + somaA[a] * invA2) + invA2;
        const double hA = accA[a] * invA;
        const double sA = sPrefixo + hA * hA;
        double r[8];
        const double* com = &t_.comUltima[(penultima + a) * 8];
        for (int c = 0; c < 8; ++c) r[c] = com[c];
        for (int l = 0; l < p; ++l) {
            const double e = rPenultima_[static_cast<size_t>(l) * 8 + a];
            const double* ru = &rUltima_[static_cast<size_t>(l) * 8];
            for (int c = 0; c < 8; ++c) r[c] -= e * ru[c];
        }
        for (int c = 0; c < 8; ++c) {
            const double rc = r[c] * invA;
            const double soma = somaB[c] + rc * rc;
            const double pivo = 1.0 - soma;
            const bool positivo = pivo > 0.0;
            const double q = 1.0 / (positivo ? pivo : 1.0);
            const double acc = accB[c] - hA * rc;
            const double sc = 1.0 - (sA + acc * acc * q);
            const bool ok = (usavel[c] != 0.0) & positivo & (q <= Maximo);
            sLinha[c] = ok ? sc : -Infinito;
            nLinha[c] = nA * (1.0 + soma * q) + q;
        }
    }
    ultimaPronta_ = true;
    linhasProntas_ = 0;
}

// The threshold of row a of the block: that of the largest bound N among its pairs, rounded up
// to a sixteenth of an octave (θ grows with N), whose threshold is kept for the cut in use.
double TriagemBusca::LimiarLinha(int a, double corte) {
    if (corte != corteTheta_) {
        linhasProntas_ = 0;
        corteTheta_ = corte;
        ++geracaoGrade_;
    }
    if (!(linhasProntas_ >> a & 1u)) {
        double nMaior = 1.0;
        for (int c = 0; c < numUltima_; ++c)
            if (blocoS_[a * 8 + c] != -Infinito && !(blocoN_[a * 8 + c] <= nMaior)) nMaior = blocoN_[a * 8 + c];
        const uint64_t degrau = (std::bit_cast<uint64_t>(nMaior) >> 48) + 1;
        const uint64_t i = degrau - (uint64_t{0x3FF} << 4);
        if (i < grade_.size() && std::isfinite(nMaior)) {
            if (geracoes_[i] != geracaoGrade_) {
                grade_[i] = Limiar(std::bit_cast<double>(degrau << 48), corte);
                geracoes_[i] = geracaoGrade_;
            }
            thetaLinha_[a] = grade_[i];
        } else {
            thetaLinha_[a] = Limiar(nMaior, corte);
        }
        linhasProntas_ |= 1u << a;
    }
    return thetaLinha_[a];
}

// One threshold for every digit of the last variable: that of the largest bound N among them
// (θ grows with N), so that it is computed once per prefix and cut.
double TriagemBusca::LimiarUltima(double corte) {
    if (corte != corteTheta_ || !thetaPronto_) {
        double nMaior = 0.0;
        for (int u = 0; u < numUltima_; ++u)
            if (ultimaOk_[u] && !(ultimaN_[u] <= nMaior)) nMaior = ultimaN_[u];
        theta_[0] = Limiar(nMaior, corte);
        corteTheta_ = corte;
        thetaPronto_ = 1;
    }
    return theta_[0];
}

uint32_t TriagemBusca::Triar(const int* digitos, int primeiro, int ultimo, double corte) {
    const uint32_t todos = ((1u << ultimo) - 1u) & ~((1u << primeiro) - 1u);
    const int numPrefixo = faixaUltima_ ? m_ - 2 : m_ - 1;
    // The first prefix column whose digit changed; columns before it stand.
    int j = 0;
    while (j < numPrefixo && digitos_[j] == digitos[t_.ordem[j]]) ++j;
    if (falhou_ && j > validas_) {
        return Registrar(todos, primeiro, ultimo);
    }
    if (j < validas_) {
        validas_ = j;
        ultimaPronta_ = false;
    }
    ultimaValidas_ = std::min(ultimaValidas_, validas_);
    penultimaValidas_ = std::min(penultimaValidas_, validas_);
    falhou_ = false;
    while (validas_ < numPrefixo) {
        ultimaPronta_ = false;
        if (!Coluna(validas_, digitos[t_.ordem[validas_]])) {
            // The later columns' digits are no longer those they were built for.
            for (int l = validas_ + 1; l < numPrefixo; ++l) digitos_[l] = -1;
            falhou_ = true;
            return Registrar(todos, primeiro, ultimo);
        }
        ++validas_;
    }
    if (!ultimaPronta_) faixaUltima_ ? Bloco() : Ultima();
    const TabelaAjusteRapido& t = t_.tabela;
    const int dep = t.base[t_.k - 1];
    if (faixaUltima_) {
        const int a = digitos[t_.ordem[m_ - 2]];
        const double theta = t_.triavel[dep] && corte > 0.0 ? LimiarLinha(a, corte) : Infinito;
        const double* s = &blocoS_[a * 8];
        uint32_t ajustar = 0;
        for (int u = primeiro; u < ultimo; ++u)
            if (!(s[u] > theta)) ajustar |= 1u << u;
        return Registrar(ajustar, primeiro, ultimo);
    }
    const int c = digitos[t_.ordem[m_ - 1]];
    if (!ultimaOk_[c] || !(corte > 0.0)) {
        return Registrar(todos, primeiro, ultimo);
    }
    const double theta = LimiarUltima(corte);
    const double* s = &ultimaS_[c * 8];
    uint32_t ajustar = 0;
    for (int d = primeiro; d < ultimo; ++d) {
        if (!t_.triavel[dep + d] || !(s[d] > theta)) ajustar |= 1u << d;
    }
    return Registrar(ajustar, primeiro, ultimo);
}

// Counts what a call passed over and sent to the kernel.
uint32_t TriagemBusca::Registrar(uint32_t ajustar, int primeiro, int ultimo) {
    const int numAjustar = Contar(ajustar);
    ajustados += numAjustar;
    passados += (ultimo - primeiro) - numAjustar;
    return ajustar;
}
