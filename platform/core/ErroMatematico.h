#pragma once
// The math-error record of the current thread.
//
// Nothing in the program traps on floating point. Functions that can leave their domain
// (the transformations, the least-squares kernel) check their arguments and results and
// report here; the calculation bracket of the user-interface thread clears the record
// before a calculation and reads it afterwards. Each thread has its own record, so a
// background training thread never marks the user's calculation.
//
// The floating-point status flags of plain arithmetic are shared by everything the thread
// runs, the toolkit's drawing and the window system's code included (showing a window with
// an icon on X11 raises "invalid"). They reach the record only through a
// ColetaPontoFlutuante opened around computation alone.
#include <cfenv>

enum class TipoErroMatematico {
    Dominio,            // log of a non-positive number, pow of a negative base, ...
    Singularidade,      // division by zero, log(0)
    Estouro,            // overflow
    Subfluxo,           // underflow
    PerdaSignificancia  // total loss of significance
};

// Records an error on the current thread.
void SinalizarErroMatematico(TipoErroMatematico tipo);

// Whether the current thread recorded an error since the last clear.
bool HouveErroMatematico();

// How many errors the current thread recorded since the last clear.
long ContagemErrosMatematicos();

// The kind of the first error recorded since the last clear (meaningful only when
// HouveErroMatematico() is true).
TipoErroMatematico PrimeiroErroMatematico();

// Forgets the current thread's record and clears the floating-point status flags.
void LimparErroMatematico();

// Moves the floating-point status flags raised by plain arithmetic (division by zero,
// invalid operation, overflow) into the record and clears them. Meaningful only where the
// flags were cleared right before the computation it judges.
void ColherExcecoesPontoFlutuante();

// Records the floating-point status flags raised by the code of its own scope, and only
// those: the flags standing when it opens (raised by window code, event processing, ...)
// are put aside and put back when it closes, without reaching the record. Open it around
// computation only, never around a progress window or any other event processing.
class ColetaPontoFlutuante {
public:
    ColetaPontoFlutuante();
    ~ColetaPontoFlutuante();
    ColetaPontoFlutuante(const ColetaPontoFlutuante&) = delete;
    ColetaPontoFlutuante& operator=(const ColetaPontoFlutuante&) = delete;

private:
    std::fexcept_t anteriores_{};
};

// Text of a kind, for the program's messages.
const char* DescricaoErroMatematico(TipoErroMatematico tipo);
