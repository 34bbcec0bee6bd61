#pragma once
// The stored equation that gives the typed property the narrowest 80 % confidence interval.
//
// The literal way evaluates an equation with an engine of its own and its Projetar. The
// search instead builds, once, the fast fit's table over the considered rows with every code
// each variable takes in the stored equations: its centred cross products are the bits the
// engine's kernel forms. Each equation then gathers its block, inverts it, takes the
// quadratic form and its estimate, and gives the very bits of the literal way without a
// pass over the sample. An equation with a power goes the literal way.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Dado.h"

class TModelo;
class TabelaAjusteRapido;

// The width of an interval in percent of its estimate, |100 − inferior·100/y| +
// |100 − superior·100/y|. False when the interval takes no part in a comparison: an estimate
// of 0, a bound that is not finite (a pole), a width that is no number.
bool LarguraIntervalo(double y, double inferior, double superior, double& largura);

// Equation `equacao` (from 1) of the model evaluated on the row (one value per enabled
// variable, the dependent's ignored) for the statistic (0 "Moda", 1 "Mediana", 2 "Média"):
// one engine and one Projetar with the equation made current for the call. False when the
// evaluation recorded a math error or the width takes no part; the engine's errors pass
// through. The model's current equation is restored on every path.
bool LarguraLiteral(TModelo* modelo, int equacao, const Dado& linha, int estatistica, double& largura);

struct EquacaoMenorIntervalo {
    int equacao = 0;  // from 1; 0 when no equation could be evaluated
    double largura = 0.0;
};

class BuscaMenorIntervalo {
public:
    // The engine and the table over the model's considered rows and enabled variables (the
    // engine's errors pass through). The sample must not change while the search lives.
    explicit BuscaMenorIntervalo(TModelo* modelo);
    ~BuscaMenorIntervalo();
    BuscaMenorIntervalo(const BuscaMenorIntervalo&) = delete;
    BuscaMenorIntervalo& operator=(const BuscaMenorIntervalo&) = delete;

    // As LarguraLiteral, from the table.
    bool Largura(int equacao, const Dado& linha, int estatistica, double& largura);

    // Every stored equation for which `participa` holds, each under its own math-error guard;
    // strictly smaller widths win, so ties keep the lower number. The model's current
    // equation is restored on every path, an exception included.
    EquacaoMenorIntervalo Procurar(const Dado& linha, int estatistica, const std::function<bool(int)>& participa);
    // The same comparison the literal way (the reference of the fast one).
    static EquacaoMenorIntervalo ProcurarLiteral(TModelo* modelo, const Dado& linha, int estatistica,
                                                 const std::function<bool(int)>& participa);

    // Equations evaluated from the table, and the literal way, since construction.
    long avaliadasTabela = 0;
    long avaliadasLiterais = 0;

private:
    bool LarguraTabela(int equacao, const Dado& linha, int estatistica, double& largura);
    int Coluna(int variavel, int codigo) const;

    TModelo* modelo_;
    std::unique_ptr<TModuloCalculo> motor_;
    std::unique_ptr<TabelaAjusteRapido> tabela_;
    double student_ = 0.0;
    MatrizCalculo bloco_;
    std::vector<double> medias_, valores_;
};
