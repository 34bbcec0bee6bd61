/*
 * Holds the table of variable kinds, the lookups between kind codes and names, and the default new
 * independent variable. Both lookups scan the table linearly and skip the closing entry whose code
 * is 0. Because of that skip, code 0 and the empty name are never found.
 */
#include "model/Variavel.h"

const TipoVariavelEntrada TiposVariavel[11] = {
    {"Dicotômica", 1},     {"Qualitativa", 2},        {"Quantitativa", 3},
    {"Data", 4},           {"Código Alocado", 5},     {"Dicotômica Isolada", 6},
    {"Dicotômica Grupo", 7}, {"Proxy", 8},            {"Outra", 9},
    {"Código Ajustado", 10}, {"", 0},
};

std::string NomeTipoVariavel(int codigo) {
    for (const auto& t : TiposVariavel)
        if (t.codigo != 0 && t.codigo == codigo) return t.nome;
    return {};
}

int CodigoTipoVariavel(const std::string& nome) {
    for (const auto& t : TiposVariavel)
        if (t.codigo != 0 && nome == t.nome) return t.codigo;
    return 0;
}

Variavel VariavelQuantitativa(const std::string& nome) {
    Variavel v;
    v.nome = nome;
    // Code 3 is the "Quantitativa" entry of TiposVariavel; dependente "N" marks it independent.
    v.tipo = 3;
    v.detalheTipo = "Quantitativa";
    v.crescimento = "Positivo";
    v.dependente = "N";
    v.casasDecimais = 2;
    v.decimaisProprios = true;
    v.habilitada = true;
    return v;
}
