/*
 * Forwards the executable-name query to the platform layer's CaminhoExecutavel.
 */
#include "model/NomeExecutavel.h"

#include "platform/core/Pastas.h"

std::string ObterNomeExecutavel() { return CaminhoExecutavel(); }
