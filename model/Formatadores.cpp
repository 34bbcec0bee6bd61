/*
 * Builds number formatters whose separators start as the system's and fall back to them whenever
 * custom separators are off.
 */
#include "model/Formatadores.h"

#include "model/TextoNumeros.h"
#include "platform/core/Separadores.h"

KVFormatters::KVFormatters() {
    const SeparadoresNumericos sistema = SeparadoresSistema();
    decimal_ = sistema.decimal;
    milhar_ = sistema.milhar;
}

KVFormatters::KVFormatters(const KVFormatters& outro) = default;

KVFormatters& KVFormatters::operator=(const KVFormatters& outro) = default;

// Stops this object being the current formatter, if it is.
KVFormatters::~KVFormatters() { EsquecerFormatadores(this); }

// Reads the system's separators again on every call.
std::string KVFormatters::DecimalEfetivo() const {
    return personalizados_ ? decimal_ : SeparadoresSistema().decimal;
}

std::string KVFormatters::MilharEfetivo() const {
    return personalizados_ ? milhar_ : SeparadoresSistema().milhar;
}
