#pragma once
// The search's fast fit. A fit of one combination of transformations needs the transformed
// columns, their totals and their centred cross products; each of these depends on one or
// two (variable, code) pairs only, so the search computes them once, for every code each
// variable can take, with the same operations in the same order as the engine's kernel.
// Each combination then costs only the elimination and the residual pass, and gives the
// same bits and the same verdict as TModuloCalculo::AjustarCombinacao.
#include <span>
#include <vector>

#include "engine/InstrucoesFaixas.h"
#include "platform/core/ErroMatematico.h"
#include "platform/core/MemoriaGrande.h"

class TModuloCalculo;


class TabelaAjusteRapido {
public:
    // codigosPorVariavel[v]: the codes variable v takes in this search, in the order the
    // search runs through them (its "digits"). Transformations that fail mark their column
    // as unusable; their math errors are cleared from the current thread's record, so the
    // table is built under a GuardaErroMatematico.
    TabelaAjusteRapido(const TModuloCalculo& motor, const std::vector<std::vector<int>>& codigosPorVariavel,
                       int criterio);

    int k = 0;
    int n = 0;
    int criterio = 0;
    int numColunas = 0;
    std::vector<std::vector<int>> codigos;  // per variable, digit → code
    std::vector<int> base;                  // first column of each variable
    VetorGrande<double> x;                  // transformed column c less its mean at x[c·n .. c·n + n)
    // Per variable, its columns interleaved row by row: entry (r, d) of variable v at
    // intercalados[inicioIntercalado[v] + r·L + d], L its number of codes (each variable's
    // stretch padded at the end for whole vectors). One block, as x, so that it leaves no
    // pieces in the C library's heap when it is given back.
    VetorGrande<double> intercalados;
    std::vector<size_t> inicioIntercalado;
    std::vector<double> totais;             // per column
    std::vector<double> medias;             // per column: total / n
    std::vector<double> centrados;          // numColunas × numColunas centred cross products
    std::vector<double> somaQuadrados;      // per column: its total sum of squares
    std::vector<char> valida;               // per column
    std::vector<TipoErroMatematico> erro;   // per unusable column: the error its transformation raised
    std::vector<int> codigoColuna;          // per column: its code
    std::vector<double> dependente;         // observed dependent (criterion 1)
    double somaQuadradosDependente = 0.0;   // its total sum of squares
    double parametroDependente = 0.0;
    std::vector<double> parametros;         // per variable: the parameter its columns were made with

    // The columns of the codes `cod` (one per variable), when every one is usable and was made
    // with the parameters `param`; false otherwise.
    bool Colunas(std::span<const int> cod, std::span<const double> param, int* colunas) const;
    // Gives back the rows of the columns (x, intercalados, dependente), which only the fits
    // read: the columns' totals and cross products stay for the evaluation that follows.
    void LiberarColunas();
};

// One thread's working storage for fits against a table.
class AjustadorRapido {
public:
    // Combinations fitted side by side: each is solved on its own, and their residual passes
    // run together so that their sums of squares, each added up in the kernel's order,
    // proceed in parallel instead of one after the other.
    static constexpr int Lote = 8;
    // The residual passes take the rows this many at a time (the estimates of one block each).
    static constexpr int LinhasBloco = 2048;

    explicit AjustadorRapido(const TabelaAjusteRapido& tabela);
    // Fits the combination whose variable v has the code codigos[v][digitos[v]]. True with
    // the ranking value, or false when the fit is degenerate (then `falha` tells the kind
    // of error it meets); a failure may leave math errors in the thread's record.
    bool Ajustar(const int* digitos, double& valor);
    // Fits `quantos` (1 .. Lote) combinations, the q-th with the digits at digitos + q·k;
    // ok[q], valores[q] and falhas[q] as above.
    void AjustarLote(const int* digitos, int quantos, double* valores, bool* ok);

    TipoErroMatematico falha = TipoErroMatematico::Singularidade;
    TipoErroMatematico falhas[Lote] = {};

private:
    bool Resolver(int q, const int* digitos);
    // The q-th fit's centred estimates of rows inicio .. inicio + linhas − 1 into estimados_[q].
    void Estimar(int q, int inicio, int linhas);
    int ResolverDependentesEmFaixas(const int* digitos, int quantos, bool* ok, int* ativos);
    bool LoteEmFaixas(const int* digitos, int quantos, int& variavel) const;
    void Concluir(int quantos, const int* ativos, int numAtivos, const double* sse, double* valores, bool* ok);

    const TabelaAjusteRapido& t_;
    std::vector<int> coluna_[Lote];
    std::vector<double> b_[Lote];
    std::vector<double> estimados_[Lote];  // one block of rows each
    double sst_[Lote] = {};
    std::vector<double> w_;
    std::vector<double> multiplicadores_;
    std::vector<char> trocas_;
    std::vector<double> rhs_;
    std::vector<double> coeficientesFaixas_;
    std::vector<const double*> colunasFaixas_;
};
