#include "shell/ArquivoModeloShell.h"

#include "shell/ServicosVizinhos.h"

// The model file's reader and writer are not linked in yet.
bool AbrirArquivoModelo(TModelo&, const std::string&) {
    AvisarIndisponivel("Abrir");
    return false;
}

bool SalvarArquivoModelo(TModelo&, const std::string&) {
    AvisarIndisponivel("Salvar");
    return false;
}
