#pragma once
// The current equation solved for the dependent in its original scale, as text: the
// dependent's inverse transformation applied to the whole right-hand side, one term a line.
// The constant of an ln dependent carries the correction of the chosen statistic
// (0 "Moda", 1 "Mediana", 2 "Média"), so the text gives that statistic of the value.
//
// Both texts are "" for a null model, a model without a calculated current equation, or
// lists that do not match the enabled variables; numbers carry the system's separators
// (SeparadoresSistema).
#include <string>
#include <vector>

class TModelo;

// For the hypothesis-tests window and the text reports: the dependent's name and " =",
// then "\t" + the constant line, then "\t" + one line per independent variable named by
// its name; numbers in general notation with 8 significant digits. Ends with "\n\t".
std::string TextoEquacaoProjetada(const TModelo* modelo, int estatistica);

// For the RTF reports: "Y =", then the constant line and one line per independent variable,
// written "X" + its number among the enabled independents (an RTF subscript with `rtf`);
// numbers fixed with six decimals. Ends with "\n\t".
std::string TextoEquacaoProjetadaRelatorio(const TModelo* modelo, int estatistica, bool rtf);

// The builders behind the two texts, on explicit lists (tests and callers that hold them).
// nomes: one per enabled variable, the dependent last; coeficientes and modelos: one per
// enabled variable, the intercept and the constant's template last. Throw std::out_of_range
// when a list is shorter than the coefficients.
struct EntradaEquacaoProjetada {
    std::vector<double> coeficientes;
    std::vector<std::string> modelos;
    std::vector<std::string> nomes;
    int codigoDependente = 1;
    double parametroDependente = 0.0;
    double correcao = 0.0;
};
std::string MontarEquacaoProjetada(const EntradaEquacaoProjetada& e);
std::string MontarEquacaoProjetadaRelatorio(const EntradaEquacaoProjetada& e, bool rtf);

// Numbers as the two texts write them, with the system's separators: general notation with
// `digitos` significant digits, and fixed notation with `casas` decimals.
std::string NumeroGeralSistema(double valor, int digitos);
std::string NumeroFixoSistema(double valor, int casas);
