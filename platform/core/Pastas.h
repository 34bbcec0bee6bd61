#pragma once
// Where the program finds its own files and keeps the user's.
#include <string>

// Folder of the running executable (where resources and tables are installed),
// without a trailing separator; empty when it cannot be determined.
std::string PastaExecutavel();

// Full path of the running executable; empty when it cannot be determined.
std::string CaminhoExecutavel();

// The user's data folder of the program: $XDG_DATA_HOME/KV-Norvex, or
// ~/.local/share/KV-Norvex when XDG_DATA_HOME is unset. Not created here.
std::string PastaDadosUsuario();

// Creates the user's data folder (and its parents) when missing; true when it exists afterwards.
bool CriarPastaDadosUsuario();

// The folder part of a path: everything before its last '/' or '\'; the whole text when
// it has no separator.
std::string PastaDoCaminho(const std::string& caminho);
