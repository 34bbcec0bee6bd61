// Helper process of the interrupted-save test: saves a large model over the same file, marked
// "B" and "A" in turn (teste_arquivo::MarcarModeloGrande), until it is killed. Arguments: the file, and "anonimo" or "nomeado"
// (whether saves may use unnamed temporary files). Writes one byte to its standard output
// once the models are built and the saves begin.
#include <unistd.h>

#include <cstring>
#include <iostream>

#include "ArquivoTeste.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "uso: " << argv[0] << " <arquivo> anonimo|nomeado\n";
        return 2;
    }
    PermitirTemporarioAnonimo(std::strcmp(argv[2], "anonimo") == 0);
    const auto m = teste_arquivo::ModeloGrande('B');
    if (write(STDOUT_FILENO, "p", 1) != 1) return 1;
    for (;;) {
        for (char marca : {'B', 'A'}) {
            teste_arquivo::MarcarModeloGrande(*m, marca);
            if (!m->Gravar(argv[1])) return 1;
        }
    }
}
