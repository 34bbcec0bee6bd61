#pragma once
// The system's decimal and thousands separators. The program reads them once from the
// desktop's locale at start-up and hands them in here; until then, and in tests, the
// Brazilian separators apply (decimal comma, thousands point).
#include <string>

struct SeparadoresNumericos {
    std::string decimal = ",";
    std::string milhar = ".";
};

SeparadoresNumericos SeparadoresSistema();
void DefinirSeparadoresSistema(const SeparadoresNumericos& separadores);
