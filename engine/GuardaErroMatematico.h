#pragma once
// Lets a stretch of work on the current thread try fits whose failure is expected and
// handled (a degenerate combination that the search skips, an exponent the fine adjustment
// passes over) without leaving their math errors in the thread's record: the record as it
// stood is put aside at construction and put back at destruction, and the work in between
// starts from a clean record that it may clear at will. The floating-point status flags are
// put aside and put back the same way, untouched: flags raised before the guard (by window
// code as much as by arithmetic) are not the guarded work's to judge.
#include <cfenv>

#include "platform/core/ErroMatematico.h"

class GuardaErroMatematico {
public:
    GuardaErroMatematico() {
        std::fegetexceptflag(&flags_, FE_ALL_EXCEPT);
        contagem_ = ContagemErrosMatematicos();
        primeiro_ = PrimeiroErroMatematico();
        LimparErroMatematico();
    }
    ~GuardaErroMatematico() {
        LimparErroMatematico();
        for (long i = 0; i < contagem_; ++i) SinalizarErroMatematico(primeiro_);
        for (long i = 0; i < repassados_; ++i) SinalizarErroMatematico(primeiroRepassado_);
        std::fesetexceptflag(&flags_, FE_ALL_EXCEPT);
    }
    GuardaErroMatematico(const GuardaErroMatematico&) = delete;
    GuardaErroMatematico& operator=(const GuardaErroMatematico&) = delete;

    // Errors that must survive the guard: recorded again when the record is put back.
    void Repassar(TipoErroMatematico tipo, long contagem = 1) {
        if (contagem <= 0) return;
        if (repassados_ == 0) primeiroRepassado_ = tipo;
        repassados_ += contagem;
    }

private:
    std::fexcept_t flags_{};
    long contagem_ = 0;
    TipoErroMatematico primeiro_ = TipoErroMatematico::Dominio;
    long repassados_ = 0;
    TipoErroMatematico primeiroRepassado_ = TipoErroMatematico::Dominio;
};
