#pragma once
// Reading and writing model files for the windows: the model file's own operations, with
// the messages they show going through the message service.
#include <string>

class TModelo;

// Loads the file into a freshly constructed model; false when it could not be read (the
// reason was already shown).
bool AbrirArquivoModelo(TModelo& modelo, const std::string& caminho);
// Writes the model; false when nothing or not all was written (the reason was already shown).
bool SalvarArquivoModelo(TModelo& modelo, const std::string& caminho);

// The question asked before a save would replace a file that another program (or another
// copy of the model) has written since this model read or last wrote it: "Sim" saves under
// another name, "Não" replaces the file all the same, "Cancelar" saves nothing.
std::string PerguntaArquivoAlterado(const std::string& caminho);
