/*
 * Keeps a per-thread count of math errors and the kind of the first one. The count is fed either
 * directly through SinalizarErroMatematico or from the floating-point status flags, which
 * ColetaPontoFlutuante limits to its own scope.
 */
#include "platform/core/ErroMatematico.h"

#include <cfenv>

namespace {
struct RegistroErros {
    long contagem = 0;
    TipoErroMatematico primeiro = TipoErroMatematico::Dominio;
};
thread_local RegistroErros registro;
}  // namespace

void SinalizarErroMatematico(TipoErroMatematico tipo) {
    // Later errors only add to the count, so the first kind stays until LimparErroMatematico.
    if (registro.contagem == 0) registro.primeiro = tipo;
    ++registro.contagem;
}

bool HouveErroMatematico() { return registro.contagem > 0; }

long ContagemErrosMatematicos() { return registro.contagem; }

TipoErroMatematico PrimeiroErroMatematico() { return registro.primeiro; }

void LimparErroMatematico() {
    registro = RegistroErros{};
    std::feclearexcept(FE_ALL_EXCEPT);
}

void ColherExcecoesPontoFlutuante() {
    // Underflow is not collected from the flags; Subfluxo reaches the record only when reported
    // directly.
    const int flags = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    if (flags & FE_DIVBYZERO) SinalizarErroMatematico(TipoErroMatematico::Singularidade);
    if (flags & FE_INVALID) SinalizarErroMatematico(TipoErroMatematico::Dominio);
    if (flags & FE_OVERFLOW) SinalizarErroMatematico(TipoErroMatematico::Estouro);
    std::feclearexcept(FE_ALL_EXCEPT);
}

ColetaPontoFlutuante::ColetaPontoFlutuante() {
    // Flags already raised are saved and then cleared, so the destructor's collection sees only
    // those raised in this scope before it puts the saved ones back.
    std::fegetexceptflag(&anteriores_, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

ColetaPontoFlutuante::~ColetaPontoFlutuante() {
    ColherExcecoesPontoFlutuante();
    std::fesetexceptflag(&anteriores_, FE_ALL_EXCEPT);
}

const char* DescricaoErroMatematico(TipoErroMatematico tipo) {
    switch (tipo) {
    case TipoErroMatematico::Dominio: return "Erro de domínio";
    case TipoErroMatematico::Singularidade: return "Singularidade";
    case TipoErroMatematico::Estouro: return "Estouro";
    case TipoErroMatematico::Subfluxo: return "Subfluxo";
    case TipoErroMatematico::PerdaSignificancia: return "Perda de significância";
    }
    return "";
}
