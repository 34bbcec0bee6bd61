#pragma once
// The screen of the general search under the linear criterion. A combination whose literal
// fit certainly ranks below the kept list's cut needs no fit at all: from the correlations
// of the transformed columns, tabled once per search, a Cholesky factor of the independent
// variables' block, built column by column and kept while only later variables change,
// gives 1 − R² of every code of the dependent in a few operations. A proven bound on how far
// that value and the literal fit's may lie apart (TriagemBusca.cpp) decides: a combination
// is passed over only when even the most favourable literal value it could have stays
// strictly below the cut; every other one, and every one the bound cannot speak for, is
// fitted by the literal kernel (AjustadorRapido), whose values alone enter the list. So the
// kept list is, to the bit, the one every fit would have given.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/AjusteRapido.h"

// What the screen reads of a search's table: the correlations of every pair of columns of
// different variables.
class TabelaTriagem {
public:
    explicit TabelaTriagem(const TabelaAjusteRapido& tabela);

    const TabelaAjusteRapido& tabela;
    int k = 0;
    int numColunas = 0;
    std::vector<double> correlacoes;    // numColunas × numColunas (pairs of different variables)
    std::vector<double> comDependente;  // per column: 8 lanes, its correlation with the dependent's digit d
    std::vector<double> comUltima;      // per column: 8 lanes, its correlation with the last independent
                                        // variable's digit d
    std::vector<double> comPenultima;   // per column: 8 lanes, the same with the second-to-last one's
    std::vector<char> triavel;          // per column: whether the bound holds for it
    // The independent variables in the order the screen's factor takes them: those of a single
    // code first (their columns never change), then the others as they come. "The last" and
    // "the second-to-last" independent variables are the last two of this order.
    std::vector<int> ordem;
    double epsilon = 0.0;               // bound on every entry of the perturbation F (see the .cpp)
    double c = 0.0;                     // γ_k·√(k − 1): the literal estimate's rounding
    double raizMH = 0.0;                // √((k − 1)·H)
    double k1 = 0.0;                    // lower bound on the literal SSE's and SST's roundings
};

// One thread's screen.
class TriagemBusca {
public:
    explicit TriagemBusca(const TabelaTriagem& tabela);

    // The variable whose digits a call screens side by side: the dependent, or, when the
    // dependent has one code only, the last independent variable with several (every
    // variable after it has one code).
    int VariavelFaixas() const { return faixaUltima_ ? t_.ordem[m_ - 1] : m_; }
    // The combinations whose other variables take the digits in `digitos` (k entries) and
    // whose VariavelFaixas takes each digit in [primeiro, ultimo): bit d of the result is set
    // when the combination with digit d must be fitted by the literal kernel. corte is the
    // kept list's smallest value when it is full, minus infinity otherwise.
    uint32_t Triar(const int* digitos, int primeiro, int ultimo, double corte);

    long long passados = 0;   // combinations passed over
    long long ajustados = 0;  // combinations sent to the literal kernel

private:
    bool Coluna(int j, int digito);
    void Ultima();
    void Bloco();
    void Entradas(const std::vector<double>& com, std::vector<double>& r, std::vector<double>& somas, int& validas,
                  int ate, double* soma);
    double Limiar(double n, double corte);
    double LimiarUltima(double corte);
    double LimiarLinha(int a, double corte);
    uint32_t Registrar(uint32_t ajustar, int primeiro, int ultimo);

    const TabelaTriagem& t_;
    int m_ = 0;  // independent variables; the first m − 1 of TabelaTriagem::ordem (m − 2 in a
                 // block) form the prefix
    // One code of the dependent and two independent variables or more, the last with several
    // codes: the lanes are its digits, the factor is kept for the first m − 2 and every pair
    // of digits of the last two is screened from it at once (Bloco).
    bool faixaUltima_ = false;
    // The prefix's factor, built column by column and kept while only later variables change.
    std::vector<double> r_;      // column j of the factor at r_[j·m .. j·m + j)
    std::vector<double> inv_;    // 1 / diagonal
    std::vector<double> n_;      // n_[j]: bound on ‖R⁻¹‖²_F of the first j columns
    std::vector<double> h_;      // 8 lanes per column: the dependent's column of the factor
    std::vector<double> s_;      // 8 lanes per column: running Σ h²
    std::vector<int> digitos_;   // digits the factor was built for
    std::vector<int> colunas_;   // their columns
    int validas_ = 0;            // leading columns built
    bool falhou_ = false;        // column validas_ could not be built for its digit
    // For every digit c of the last independent variable, against the prefix as it stands:
    // whether it can be screened, the bound N, 1 − R² of every digit of the dependent (8
    // lanes each); and the threshold for the cut it was computed for.
    bool ultimaPronta_ = false;
    int numUltima_ = 0;
    char ultimaOk_[8] = {};
    double ultimaN_[8] = {};
    double ultimaS_[64] = {};
    double theta_[1] = {};
    uint32_t thetaPronto_ = 0;   // theta_ is for corteTheta_ and the prefix as it stands
    double corteTheta_ = 0.0;
    std::vector<double> rUltima_;  // 8 lanes per prefix column: the last variable's column of the factor
    std::vector<double> somasUltima_;  // 8 lanes per prefix column: Σ of those entries' squares up to it
    int ultimaValidas_ = 0;      // leading prefix columns whose entries above stand
    // The same for the second-to-last variable, and per pair (a, c) of its digit and the last
    // one's, at a·8 + c: 1 − R² (minus infinity when the pair cannot be screened) and the
    // bound N; per digit a, the threshold of its row for the cut it was computed for.
    int numPenultima_ = 0;
    std::vector<double> rPenultima_;
    std::vector<double> somasPenultima_;
    int penultimaValidas_ = 0;
    double blocoS_[64] = {};
    double blocoN_[64] = {};
    double thetaLinha_[8] = {};
    uint32_t linhasProntas_ = 0;
    std::array<double, 1024> grade_{};       // thresholds for N up to 2^(i/16)
    std::array<uint64_t, 1024> geracoes_{};  // the cut each was computed for, by generation
    uint64_t geracaoGrade_ = 1;
    double corte_ = 0.0;         // the cut P was computed for
    double p_ = 0.0;             // bound of the cut in the scale of √(SSE/SST)
    bool temP_ = false;
};
