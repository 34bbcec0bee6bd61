#pragma once
#include <string>

// Folder of the running executable, without a trailing separator.
std::string DiretorioPrograma();

// The name unchanged when it already ends with the suffix (ignoring case; the suffix is
// given in lower case), otherwise the name followed by the suffix.
std::string TerminaCom(const std::string& nome, const std::string& sufixo);
