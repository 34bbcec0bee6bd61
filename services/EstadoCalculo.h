#pragma once
// The calculation bracket and the math-error flags of the main window.
//
// Errors are recorded per thread (platform/core/ErroMatematico.h); the bracket runs on the
// user-interface thread, so errors of a network-training thread never reach it. It reads
// the record alone, never the floating-point status flags: between its ends run progress
// windows, choosers and the toolkit's drawing, whose arithmetic is no error of the data.
#include "platform/core/ErroMatematico.h"

struct EstadoCalculo {
    bool calculando = false;
    bool erroMatematico = false;
    bool erroOverflow = false;
    bool erroUnderflow = false;
    bool erroDominio = false;
    bool erroSingularidade = false;
    bool erroPerdaPrecisao = false;

    // Clears the flags and this thread's record, then marks a calculation as running.
    void Iniciar();
    // Clears the mark, the flags and this thread's record.
    void Terminar();
    // Records one error: sets its kind's flag and erroMatematico. Returns whether it
    // counts as handled (a calculation is running).
    bool Tratar(TipoErroMatematico tipo);
    // Moves what this thread recorded since the last look (the engine's checks and the
    // arithmetic that computations collected) into the flags; returns erroMatematico.
    bool Colher();
};
