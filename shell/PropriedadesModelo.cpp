/*
 * Maps the kind list shown in the properties dialog to stored kind codes and back, gathers the
 * dichotomous groups, and checks, creates and renames a TModelo's variables. Names are compared
 * trimmed and lowercased through NomeVariavelEmUso, which both creation and renaming use. Creation
 * appends the variable and widens every data and simulation row, so each value vector stays as
 * long as the variable list.
 */
#include "shell/PropriedadesModelo.h"

#include <algorithm>
#include <cctype>

#include "model/TextoNumeros.h"
#include "model/Modelo.h"

const char* const ItensTipoVariavel[7] = {"Quantitativa",       "Código Alocado",   "Código Ajustado",
                                          "Dicotômica Isolada", "Dicotômica Grupo", "Proxy",
                                          "Outra"};

namespace {
// Entry i is the stored kind for list item i, and ItemDoTipo undoes it: item 2 stores 10, and kind
// 10 shows item 2.
constexpr int TiposDosItens[7] = {3, 5, 10, 6, 7, 8, 9};

std::string Minusculas(const std::string& s) {
    std::string r = s;
    // The cast to unsigned char keeps tolower defined for bytes above 127. Multibyte letters are
    // left unchanged.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}
}  // namespace

int ItemDoTipo(int tipo) {
    switch (tipo) {
    case 0: return -1;
    case 3: return 0;
    case 5: return 1;
    case 10: return 2;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    case 1:
    case 2:
    case 4:
    // Kinds 1, 2, 4 and 9 all show as "Outra". Choosing "Outra" always stores 9.
    case 9: return 6;
    default: return -2;
    }
}

bool AplicarItemTipo(Variavel& v, int item, const std::string& detalhe) {
    // A whole copy is taken, so the result compares both the old kind and the old detail.
    const Variavel antes = v;
    if (item < 0 || item > 6) {
        v.tipo = 0;
    } else {
        v.tipo = TiposDosItens[item];
        // Only group (7) and "Outra" (9) take the detail. Any other kind leaves the previous
        // detail as it was.
        if (v.tipo == 7 || v.tipo == 9) v.detalheTipo = detalhe;
    }
    return v.tipo != antes.tipo || v.detalheTipo != antes.detalheTipo;
}

std::vector<std::string> GruposDicotomicos(const TModelo& modelo) {
    std::vector<std::string> grupos;
    for (const Variavel& v : modelo.variaveis)
        if (v.tipo == 7 && !v.detalheTipo.empty() &&
            std::find(grupos.begin(), grupos.end(), v.detalheTipo) == grupos.end())
            grupos.push_back(v.detalheTipo);
    return grupos;
}

bool NomeVariavelEmUso(const TModelo& modelo, const std::string& nome, int exceto) {
    const std::string procurado = Minusculas(Aparar(nome));
    for (int i = 0; i < modelo.NumVariaveis(); ++i)
        if (i != exceto && Minusculas(modelo.variaveis[static_cast<size_t>(i)].nome) == procurado) return true;
    return false;
}

std::string CriarVariavelNoFim(TModelo& modelo, const std::string& nome) {
    const std::string aparado = Aparar(nome);
    if (aparado.empty()) return "Digite o nome da variável !";
    if (NomeVariavelEmUso(modelo, aparado)) return "Já existe uma variável com esse nome !";
    modelo.variaveis.push_back(VariavelQuantitativa(aparado));
    // Each padded value is 0, so value i of every row still belongs to variable i.
    for (Dado& d : modelo.dados) d.valores.resize(modelo.variaveis.size(), 0.0);
    for (Dado& d : modelo.simulacoes) d.valores.resize(modelo.variaveis.size(), 0.0);
    // A new variable voids any calculated results or equations.
    if (modelo.calculado || !modelo.equacoes.empty()) modelo.LimparResultados();
    return std::string();
}

std::string RenomearVariavel(TModelo& modelo, int indice, const std::string& nome) {
    if (indice < 0 || indice >= modelo.NumVariaveis()) return MsgIndiceVariavelInvalido;
    const std::string aparado = Aparar(nome);
    if (aparado.empty()) return "O nome da variável não pode ficar vazio !";
    if (NomeVariavelEmUso(modelo, aparado, indice)) return "Já existe uma variável com esse nome !";
    Variavel& v = modelo.variaveis[static_cast<size_t>(indice)];
    if (v.nome != aparado) {
        v.nome = aparado;
        modelo.modificado = true;
    }
    return std::string();
}

// For example, -3 gives 0, and any value above MaxCasasDecimais gives that limit.
int LimitarCasasDecimais(int casas) { return std::clamp(casas, 0, MaxCasasDecimais); }
