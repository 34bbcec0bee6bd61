#pragma once
// What the equation chooser shows, without widgets: the eight rankings of a list of
// equations, the variable rows and the statistics texts of one equation, and the undo copy.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ServicosCalculo.h"

class TModelo;

enum RankingEquacao : int {
    RankDesvioLinear,
    RankDesvioNLinear,
    RankDeterminacaoLinear,
    RankDeterminacaoNLinear,
    RankDeterminacaoAjustada,
    RankCorrelacaoLinear,
    RankFCalculado,
    RankSignificancia,
    NumRankings
};

struct ItemRanking {
    std::string texto;
    int posicao = 0;  // 0-based place of the equation in the list
};
using Rankings = std::array<std::vector<ItemRanking>, NumRankings>;

// Numbers every record (its 1-based place) and builds the eight rankings.
Rankings MontarRankings(ListaEquacoes& lista);

// A deep copy of the list, record by record.
ListaEquacoes CopiarEquacoes(const ListaEquacoes& lista);

// One row of the chooser's variable list.
struct LinhaVariavelEquacao {
    std::string variavel, equacao, tObservado, significancia, detAjustado;
};
// The enabled variables in model order (the dependent last) under the record.
std::vector<LinhaVariavelEquacao> LinhasVariaveisEquacao(const TModelo& modelo, const ResultadoEquacao& registro);

// The record's transformations, one line per enabled variable in model order ("Área: ln(x)",
// the dependent last), written as the variable list writes them: what tells one equation of a
// ranking from another.
std::string TransformacoesEquacao(const TModelo& modelo, const ResultadoEquacao& registro);

// The statistics panels' texts by label name, for the record at the 1-based `numero`.
std::vector<std::pair<std::string, std::string>> TextosEstatisticas(const TModelo& modelo,
                                                                      const ResultadoEquacao& registro, int numero);
