#pragma once
#include <string>

// One column of a model. The dependent variable is always the model's last one.
struct Variavel {
    std::string nome;
    std::string detalheTipo;       // group name (kind 7) or the variable's own kind name (kind 9)
    std::string crescimento;       // "Positivo" or "Negativo": the expected sign of its effect
    std::string dependente = "N";  // "S" on the dependent
    int tipo = 0;                  // TiposVariavel code, 0 = none
    double valorT = 0.0;           // t of its coefficient in the current equation
    double r2AjustadoSem = 0.0;    // adjusted R² of the current equation without it
    double durbinWatson = 0.0;     // of the residuals ordered by this variable
    std::string veredictoDurbinWatson;
    int casasDecimais = 0;
    bool decimaisProprios = false;  // values use casasDecimais instead of the model's general decimals
    int transformacao = 0;          // CodigoTransformacao
    double parametro = 0.0;         // exponent of the power transformation
    double coeficiente = 0.0;       // the dependent's holds the intercept
    double media = 0.0;             // mean over the considered rows
    bool habilitada = true;         // takes part in calculations
    double valorProjetar = 0.0;     // value typed in the projection window
    std::string descricao;

    // Finds a variable by name: exact, case-sensitive comparison.
    bool operator==(const std::string& outroNome) const { return nome == outroNome; }
};

// A new independent variable as the program creates it: "Quantitativa", growth "Positivo",
// two decimals of its own, considered.
Variavel VariavelQuantitativa(const std::string& nome);

// Variable kinds: code 1..10 with their names; 0 means no kind.
struct TipoVariavelEntrada {
    const char* nome;
    int codigo;
};
// Ten entries in code order, closed by an empty entry.
extern const TipoVariavelEntrada TiposVariavel[11];

// Name of the kind with that code; empty for a code not in the table (0 included).
std::string NomeTipoVariavel(int codigo);
// Code of the kind with exactly that name; 0 when none.
int CodigoTipoVariavel(const std::string& nome);
