#pragma once
// The screen of the general search under the original-scale criterion (R² of the
// back-transformed estimates against the observed dependent). The literal fit of such a
// combination sums its squared residuals over every row, and the sum over some of the rows
// cannot exceed it by more than its rounding: once the rows seen so far put the value below
// the kept list's cut, the whole sum keeps it there. The screen repeats the literal kernel's
// own operations on the literal kernel's own coefficients (under ln, its own exp with a
// proven margin for the library's), the rows the first codes fit worst first, thirty-two at a
// time, and passes over a combination as soon as that happens; every other combination, and
// every one it cannot speak for, is fitted by the literal kernel (AjustadorRapido), whose
// values alone enter the list. The bound and its derivation: TriagemOriginal.cpp.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/AjusteRapido.h"
#include "engine/NucleoAjuste.h"
#include "platform/core/MemoriaGrande.h"

// The screen's own e^z, for z in [−700, 700], within a relative 5.2·10⁻¹³ (TriagemOriginal.cpp).
double ExpTriagem(double z);

// Eight doubles side by side, one lane each.
using Faixas8 = double __attribute__((vector_size(64)));

// What the screen reads, shared by the threads: the rows in the order the screen visits
// them, those the first codes of every variable fit worst first (where a poor fit tends to
// miss most, so that its running sum reaches the cut soonest), and every column of the
// table in that order.
class TabelaTriagemOriginal {
public:
    explicit TabelaTriagemOriginal(const TabelaAjusteRapido& tabela);

    const TabelaAjusteRapido& tabela;
    std::vector<int> ordem;          // visiting order → row
    VetorGrande<double> x;           // column c, centred, in that order at x[c·n .. c·n + n)
    std::vector<double> dependente;  // the observed dependent in that order
    // Column c's centred cross products with the codes of variable v side by side (past its
    // last code, the last one's again), and the squares of v's own columns likewise.
    const double* Cruzados(int c, int v) const { return &cruzados[(static_cast<size_t>(c) * tabela.k + v) * 8]; }
    const double* Diagonal(int v) const { return &diagonais[static_cast<size_t>(v) * 8]; }
    std::vector<double> cruzados, diagonais;
    double folga = 1.0;              // the cut's sum times this, in the screen's order (see the .cpp)
};

// nucleo::EliminarBloco of a k × k matrix whose leading block (rows and columns 0 .. k − 3:
// every independent variable but the last) repeats from call to call. Its steps update the
// leading block's entries from entries of that block only, unless a pivot of exactly 0 at
// the last step exchanges the last row into it: so the leading block is eliminated once, and
// each call takes only the last variable's row and column through the same steps, entry by
// entry the same operations in the same order. (At that one exchange, every call eliminates
// the whole block.) Leaves in w, f and troca what EliminarBloco leaves there for
// ResolverColuna (the upper triangle with the diagonal, the multipliers, the exchanges), and
// returns what it returns told to refuse exactly 0 pivots only (relativo false). (A pivot
// that is 0 only against its column's scale, which the literal fit refuses, it lets
// through: the screen then passes the combination over or sends it to the literal fit, and
// neither keeps it.)
class EliminacaoPorUltima {
public:
    explicit EliminacaoPorUltima(int k)
        : w(static_cast<size_t>(k) * k), f(static_cast<size_t>(k) * k), troca(k), k_(k) {}

    // a(i, j): the block's entry; novoPrefixo: whether the leading block may differ from the
    // last call's (always on the first call).
    template <class A>
    bool Eliminar(A&& a, bool novoPrefixo);
    // The leading block's steps alone, for a caller that takes the last variable's row and
    // column through them itself (the steps Eliminar takes them through, with no exchange at
    // the last): false where it cannot, at a zero pivot of the leading block or at the one
    // exchange that needs the whole block eliminated.
    template <class A>
    bool Prefixo(A&& a, bool novoPrefixo);
    double Entrada(int i, int j) const { return w[static_cast<size_t>(i) * k_ + j]; }
    // After Prefixo: eight blocks that differ only in the last variable's row and column,
    // side by side, through the steps Eliminar takes that row and column through and then
    // through ResolverColuna, lane by lane the same operations: coluna[i] the entries (i,
    // last) above the last row, linha[j] the last row's (last, j), j ≤ last; the right-hand
    // side alike in every lane but at the last row (rhsUltima). Leaves the slopes in b
    // (k − 1 entries) and the last pivots in pivos: where one is 0, EliminarBloco fails on
    // that lane's block and its slopes mean nothing.
    void ResolverFaixas(const Faixas8* coluna, const Faixas8* linha, const double* rhs, const Faixas8& rhsUltima,
                        Faixas8* b, Faixas8& pivos) const;
    // After Prefixo: numUltimas ≤ 8 blocks that differ only in the last variable's row and
    // column (lane e of coluna and linha, as ResolverFaixas takes them), each solved for up to
    // eight right-hand sides side by side, lane d of rhs[i] (the rows above the last) and of
    // rhsUltimas[e] (block e's last row): per block, lane by lane the operations
    // EliminarBloco and ResolverColuna perform on it. Block e's slopes at b[e·(k − 1) ..]
    // (k − 1 entries; b on 64 bytes), its last pivot at pivos[e] (where it is 0, EliminarBloco
    // fails on that block and its slopes mean nothing). Built with the processor's widest
    // instructions.
    void ResolverPorUltima(const Faixas8* coluna, const Faixas8* linha, const Faixas8* rhs, const Faixas8* rhsUltimas,
                           int numUltimas, Faixas8* b, double* pivos) const;

    std::vector<double> w, f;
    std::vector<char> troca;

private:
    double& E(int i, int j) { return w[static_cast<size_t>(i) * k_ + j]; }
    // The leading block's steps, from a.
    template <class A>
    void Lider(A&& a);

    int k_;
    bool valido_ = false;   // the leading block has no zero pivot
    bool inteira_ = false;  // the whole block is eliminated at every call
};

template <class A>
void EliminacaoPorUltima::Lider(A&& a) {
    const int k = k_, ultima = k - 2;
    valido_ = true;
    inteira_ = false;
    for (int i = 0; i < ultima; ++i)
        for (int j = 0; j < ultima; ++j) E(i, j) = a(i, j);
    for (int i = 0; i + 1 < ultima; ++i) {
        troca[i] = E(i, i) == 0.0;
        if (troca[i]) std::swap_ranges(&E(i, 0), &E(i, 0) + k, &E(i + 1, 0));
        const double pivo = E(i, i);
        if (pivo == 0.0) {
            valido_ = false;
            break;
        }
        for (int j = i + 1; j < ultima; ++j) {
            const double fj = -E(j, i) / pivo;
            f[i * k + j] = fj;
            for (int c = i + 1; c < ultima; ++c) E(j, c) = fj * E(i, c) + E(j, c);
        }
    }
    inteira_ = valido_ && ultima >= 1 && E(ultima - 1, ultima - 1) == 0.0;
}

template <class A>
bool EliminacaoPorUltima::Prefixo(A&& a, bool novoPrefixo) {
    const int ultima = k_ - 2;
    if (novoPrefixo || inteira_) Lider(a);
    if (ultima >= 1) troca[ultima - 1] = 0;
    return valido_ && !inteira_;
}

template <class A>
bool EliminacaoPorUltima::Eliminar(A&& a, bool novoPrefixo) {
    const int k = k_, ultima = k - 2;
    if (novoPrefixo || inteira_) Lider(a);
    if (!valido_) return false;
    if (inteira_) {
        for (int i = 0; i <= ultima; ++i)
            for (int j = 0; j <= ultima; ++j) E(i, j) = a(i, j);
        nucleo::MatrizPlana matriz{w.data(), k};
        return nucleo::EliminarBloco(matriz, k, f.data(), troca.data(), false);
    }
    // The last variable's column (the rows above it) and row, through the leading block's steps.
    for (int j = 0; j < ultima; ++j) E(j, ultima) = a(j, ultima);
    for (int c = 0; c <= ultima; ++c) E(ultima, c) = a(ultima, c);
    for (int i = 0; i < ultima; ++i) {
        if (i + 1 < ultima) {
            if (troca[i]) std::swap(E(i, ultima), E(i + 1, ultima));
        } else {
            troca[i] = 0;
        }
        const double pivo = E(i, i);
        for (int j = i + 1; j < ultima; ++j) E(j, ultima) = f[i * k + j] * E(i, ultima) + E(j, ultima);
        const double fl = -E(ultima, i) / pivo;
        f[i * k + ultima] = fl;
        for (int c = i + 1; c <= ultima; ++c) E(ultima, c) = fl * E(i, c) + E(ultima, c);
    }
    return E(ultima, ultima) != 0.0;
}

// One thread's screen. The combinations a call screens side by side differ only in the
// dependent's digit, or, when the dependent has one code, in the last independent variable's.
class TriagemOriginal {
public:
    explicit TriagemOriginal(const TabelaTriagemOriginal& tabela);

    // The variable whose digits a call screens side by side.
    int VariavelFaixas() const { return faixaUltima_ ? t_.k - 2 : t_.k - 1; }
    // The combinations whose other variables take the digits in `digitos` (k entries) and
    // whose VariavelFaixas takes each digit in [primeiro, ultimo) (at most 8): bit d of the
    // result is set when the combination with digit d must be fitted by the literal kernel.
    // corte is the kept list's smallest value when it is full, minus infinity otherwise.
    uint32_t Triar(const int* digitos, int primeiro, int ultimo, double corte);

    long long passados = 0;   // combinations passed over
    long long ajustados = 0;  // combinations sent to the literal kernel

private:
    double Limite(double corte);
    bool PrefixoNovo(const int* coluna);
    bool Eliminar(const int* coluna);
    uint32_t TriarUltima(const int* coluna, const double** x, int primeiro, int ultimo, double limite);
    uint32_t Registrar(uint32_t ajustar, int primeiro, int ultimo);
    int PorUltima(const int* coluna, int e);

    const TabelaTriagemOriginal& o_;
    const TabelaAjusteRapido& t_;
    bool faixaUltima_ = false;  // one code of the dependent, several of the last independent
    EliminacaoPorUltima eliminacao_;
    std::vector<int> prefixo_;  // the leading block's columns eliminacao_ holds
    bool prefixoPronto_ = false;
    // The slopes of every digit of the last independent variable for the leading block
    // eliminacao_ holds (PorUltima): 8 lanes per slope, k − 1 slopes per digit, on 64 bytes.
    bool ultimasProntas_ = false;
    bool ultimasValidas_ = false;
    std::vector<double> bUltimasMemoria_;
    Faixas8* bUltimas_ = nullptr;
    double pivosUltimas_[8] = {};
    // The smallest sum of squared residuals whose value falls strictly below corte_, and
    // the running sum in the screen's order that certainly means a literal sum as large.
    double corte_ = 0.0;
    double limite_ = 0.0;
    double limiteOrdem_ = 0.0;
    bool temLimite_ = false;
};
