/*
 * One function-local instance holds the separators; readers get a copy, and setting them replaces
 * the whole set.
 */
#include "platform/core/Separadores.h"

namespace {
SeparadoresNumericos& Atuais() {
    static SeparadoresNumericos separadores;
    return separadores;
}
}  // namespace

SeparadoresNumericos SeparadoresSistema() { return Atuais(); }

void DefinirSeparadoresSistema(const SeparadoresNumericos& separadores) { Atuais() = separadores; }
