#pragma once
// The data-consistency analysis of a model's considered variables and rows, without a
// window: dummies with exactly two values, enough data for every value of a dummy or code
// variable (micronumerosity), the cases of each group of dummies, constant variables,
// empty cells (NaN, named by their data) and the size of the whole sample. It writes one result row per diagnosis and keeps the
// micronumerosity findings that the complete report asks about. It never changes the model.
#include <string>
#include <utility>
#include <vector>

class TModelo;

enum TipoMicronumerosidade : int {
    DicotomicaGrupoMenorQueDois = 1,
    DicotomicaGrupoMaiorQueDois = 2,
    CodigoAlocado = 3,
    CodigoAjustado = 4,
    Dicotomica = 5,
    AmostraInsuficiente = 6,
};

inline constexpr const char* TextoDadosConsistentes = "Dados consistentes";

struct LinhaAnalise {
    std::string variavel;
    std::string tipo;
    std::string diagnostico;
    bool operator==(const LinhaAnalise&) const = default;
};

// The distinct values of one variable over the considered rows, in order of first
// appearance, each with the number of rows that hold it. Values compare exactly.
struct ContagemValores {
    std::vector<double> valores;
    std::vector<int> contagens;
};
ContagemValores ContarValores(const TModelo& modelo, int indiceVariavel);
ContagemValores ContarValores(const std::vector<double>& coluna);

// The same, keeping its working memory from one column to the next.
class ContadorValores {
public:
    // Valid until the next call.
    const ContagemValores& Contar(const std::vector<double>& coluna);

private:
    std::vector<int> tabela_;
    ContagemValores contagem_;
};

// The empty cells of the considered variables in the considered data, one line per
// variable as the analysis names them ("PRECO: Valor vazio no dado 7\n"); empty when none.
std::string TextoValoresVazios(const TModelo& modelo);

// Of columns of the same rows, the pairs (a, b), a < b, in which column b is an exact linear
// function of column a (b = p·a + q on every row, up to the rounding of typed decimals: the
// part of b that a does not explain is below 10⁻⁵ of b's spread, as the fit's own test of a
// zero pivot has it), with for each b the first such a. Constant columns and columns with an
// empty cell (NaN) take part in no pair.
std::vector<std::pair<size_t, size_t>> ParesFuncaoLinear(const std::vector<const std::vector<double>*>& colunas);

class AnaliseConsistencia {
public:
    // Runs the whole analysis on the model; the rows and findings of the previous run go.
    void Analisar(const TModelo& modelo);
    // Forgets the findings (the rows stay).
    void Limpar();

    // Whether a variable (its index in the model's list, from 0) has a micronumerosity
    // finding of its own; the whole-sample shortfall is never counted for any variable.
    bool TemMicronumerosidade(int indiceVariavel) const;
    // Whether the sample as a whole has fewer data than three per considered variable.
    bool FaltamDados() const { return faltamDados_; }
    // Result rows whose diagnosis is not "Dados consistentes".
    int NumInconsistencias() const;

    // Minimum number of data each value must have with n considered rows.
    static int MinimoPorCategoria(int numDados);
    // The diagnosis of a variable's empty cells, by the numbers of their data (1-based, in
    // the model's order, as the data editor numbers them): "Valor vazio no dado 7",
    // "Valores vazios nos dados 3, 7 e 12"; past twenty data, how many and the first twenty.
    static std::string MensagemValoresVazios(const std::vector<int>& numeros);

    std::vector<LinhaAnalise> linhas;
    // Findings of the variables, in the order found: variable index and kind, with its text.
    std::vector<std::pair<int, TipoMicronumerosidade>> achados;
    std::vector<std::string> mensagens;
    // The whole-sample finding's text; empty when there is none.
    std::string mensagemAmostra;

private:
    void AdicionarLinha(std::string variavel, std::string tipo, std::string diagnostico);
    void AdicionarAchado(int indice, TipoMicronumerosidade tipo, const std::string& mensagem);
    std::string MensagemMicronumerosidade(int i, double valor, int contagem, int minimo) const;
    bool VerificarDicotomica(int i, const ContagemValores& contagem, const std::string& tipoTexto);
    bool VerificarDicotomicaGrupo(int i, const ContagemValores& contagem);
    bool VerificarCodigo(int i, const ContagemValores& contagem);
    bool TodosValoresIguais(int i) const;
    int NumVariaveisGrupo(int i) const;
    void VerificarGruposDicotomicas();
    void VerificarFuncoesLineares();
    void VerificarAmostra();

    const TModelo* modelo_ = nullptr;
    ContadorValores contador_;
    std::vector<std::vector<double>> colunas_;  // considered values of the considered variables
    std::vector<std::vector<int>> vazios_;      // by variable: the numbers of its considered data that are empty
    int minimo_ = 3;
    bool faltamDados_ = false;
};
