#pragma once
// Writing a whole file so that a reader never meets half of it: the bytes go to a
// temporary file beside the target, are flushed and checked, and the temporary file then
// replaces the target. On failure the target is left as it was.
#include <string>
#include <string_view>

// False when anything failed (the temporary file is removed then).
bool GravarArquivoSeguro(const std::string& caminho, std::string_view conteudo);
