#pragma once
// The rules of the model-properties dialog and of renaming a variable, without widgets.
#include <string>
#include <vector>

class TModelo;
struct Variavel;

// Items of the "Tipo de Variável" list, in order.
extern const char* const ItensTipoVariavel[7];

// The list item that shows the kind (-1: none selected, -2: a kind above 10, which keeps
// whatever item the list shows).
int ItemDoTipo(int tipo);

// Stores the kind chosen by the user: item 0..6 as listed, -1 for none; the group of
// "Dicotômica Grupo" and the name of "Outra" come as detalhe. True when it changed anything.
bool AplicarItemTipo(Variavel& v, int item, const std::string& detalhe);

// The distinct, non-empty groups of the model's "Dicotômica Grupo" variables, in order.
std::vector<std::string> GruposDicotomicos(const TModelo& modelo);

// Creates a variable at the end of the list (a new model's variables keep the order in
// which they were typed); every row and simulation gets a value 0 for it. Returns the
// message that refuses the name, or an empty text when it was created.
std::string CriarVariavelNoFim(TModelo& modelo, const std::string& nome);

// Whether the name is taken by another variable than `exceto` (comparison without regard
// to letter case, after trimming).
bool NomeVariavelEmUso(const TModelo& modelo, const std::string& nome, int exceto = -1);

// Renames variable `indice`: the trimmed name must be neither empty nor another variable's.
// Returns the refusal message, or an empty text when renamed (the model is then marked modified).
std::string RenomearVariavel(TModelo& modelo, int indice, const std::string& nome);

// Decimals typed by the user, kept within what the formatting accepts.
int LimitarCasasDecimais(int casas);
