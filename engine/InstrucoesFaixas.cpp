/*
 * Detects the best lane instructions the processor offers and keeps the choice in an atomic that
 * starts at that best.
 */
#include "engine/InstrucoesFaixas.h"

#include <atomic>

InstrucoesFaixas MelhoresInstrucoesFaixas() {
    if (__builtin_cpu_supports("avx512f")) return InstrucoesFaixas::Avx512;
    if (__builtin_cpu_supports("avx2")) return InstrucoesFaixas::Avx2;
    return InstrucoesFaixas::Base;
}

namespace {
std::atomic<InstrucoesFaixas> instrucoesEmUso{MelhoresInstrucoesFaixas()};
}

InstrucoesFaixas InstrucoesFaixasEmUso() { return instrucoesEmUso.load(std::memory_order_relaxed); }

bool UsarInstrucoesFaixas(InstrucoesFaixas instrucoes) {
    // Relies on the enum's order Base < Avx2 < Avx512.
    if (static_cast<int>(instrucoes) > static_cast<int>(MelhoresInstrucoesFaixas())) return false;
    instrucoesEmUso = instrucoes;
    return true;
}
