/*
 * Keeps the main window's calculation mark and math-error flags. Iniciar and Terminar clear them
 * and this thread's error record around a calculation, Tratar sets one kind's flag, and Colher
 * folds the thread's recorded error into the flags.
 */
#include "services/EstadoCalculo.h"

void EstadoCalculo::Iniciar() {
    LimparErroMatematico();
    erroMatematico = erroOverflow = erroUnderflow = erroDominio = erroSingularidade = erroPerdaPrecisao = false;
    calculando = true;
}

void EstadoCalculo::Terminar() {
    LimparErroMatematico();
    calculando = erroMatematico = erroOverflow = erroUnderflow = erroDominio = erroSingularidade =
        erroPerdaPrecisao = false;
}

bool EstadoCalculo::Tratar(TipoErroMatematico tipo) {
    switch (tipo) {
    case TipoErroMatematico::Dominio: erroDominio = true; break;
    case TipoErroMatematico::Singularidade: erroSingularidade = true; break;
    case TipoErroMatematico::Estouro: erroOverflow = true; break;
    case TipoErroMatematico::Subfluxo: erroUnderflow = true; break;
    case TipoErroMatematico::PerdaSignificancia: erroPerdaPrecisao = true; break;
    }
    erroMatematico = true;
    // An error reported while no calculation runs is still flagged, but the caller is told it was
    // not handled.
    return calculando;
}

bool EstadoCalculo::Colher() {
    if (HouveErroMatematico()) {
        // Only the first recorded kind becomes a flag, and the record is cleared so the next
        // Colher does not count it again.
        Tratar(PrimeiroErroMatematico());
        LimparErroMatematico();
    }
    return erroMatematico;
}
