#pragma once
// The instructions the engine's lane kernels (the search's lane fits, the Durbin-Watson
// bounds' sums) are built with; the best the processor has is used. Every form gives the
// same bits: the kernels use only additions, multiplications, divisions and selections,
// lane by lane, without fused multiply-adds.
enum class InstrucoesFaixas { Base, Avx2, Avx512 };
InstrucoesFaixas MelhoresInstrucoesFaixas();
// Chooses other (lesser) instructions, as the tests do to check every form; false when the
// processor lacks them.
bool UsarInstrucoesFaixas(InstrucoesFaixas instrucoes);
// The instructions in use.
InstrucoesFaixas InstrucoesFaixasEmUso();
