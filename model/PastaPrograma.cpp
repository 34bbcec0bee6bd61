/*
 * Thin wrappers for the program folder and case-insensitive suffix appending.
 */
#include "model/PastaPrograma.h"

#include <boost/algorithm/string/predicate.hpp>

#include "platform/core/Pastas.h"

std::string DiretorioPrograma() { return PastaExecutavel(); }

std::string TerminaCom(const std::string& nome, const std::string& sufixo) {
    // ("a.TXT", ".txt") returns "a.TXT" unchanged.
    return boost::algorithm::iends_with(nome, sufixo) ? nome : nome + sufixo;
}
