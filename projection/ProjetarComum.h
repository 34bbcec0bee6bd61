#pragma once
// What the files of the projection window (Projetar*.cpp) share and nothing else includes: the
// calculation bracket as a scope, the analysis field's first text and the conversions between
// the program's texts and Qt's.
#include <QString>

#include <string>

#include "engine/GuardaErroMatematico.h"
#include "services/ServicosVizinhos.h"

namespace janela_projetar {

const char* const TextoAnaliseInicial =
    "Esse campo irá informar qual equação produz o intervalo de confiança mais fechado para o imóvel avaliado.";

// Closes the calculation bracket when the scope ends, however it ends.
struct BracketCalculo {
    BracketCalculo() { Principal().iniciarCalculo(); }
    ~BracketCalculo() { Principal().terminarCalculo(); }
    BracketCalculo(const BracketCalculo&) = delete;
    BracketCalculo& operator=(const BracketCalculo&) = delete;
};

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

inline std::string S(const QString& s) { return s.toStdString(); }

}  // namespace janela_projetar
