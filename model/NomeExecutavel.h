#pragma once
#include <string>

// The running executable's full file name.
std::string ObterNomeExecutavel();
