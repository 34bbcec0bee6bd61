#pragma once
// Opening the files a user names for reading without ever waiting: a named pipe, a device,
// a socket or a folder in place of a file is refused before anything is read.
#include <cstdio>
#include <memory>
#include <string>

enum class AberturaArquivo {
    Aberto,
    NaoExiste,         // no file by that name
    SemPermissao,      // the system refused to open it
    NaoEArquivoComum,  // a folder, a pipe, a device, a socket
    ErroDeLeitura,     // the disk failed, or the file is larger than the limit
};

struct FecharArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using ArquivoAberto = std::unique_ptr<std::FILE, FecharArquivo>;

// The regular file, open for reading in binary; empty, with the reason in `resultado`,
// otherwise.
ArquivoAberto AbrirArquivoComum(const std::string& caminho, AberturaArquivo& resultado);

// What the name leads to, links followed, without opening it (so without waiting on a pipe):
// Aberto for a regular file, NaoExiste when nothing is there (a link that leads nowhere
// included), NaoEArquivoComum for anything else.
AberturaArquivo ExaminarArquivoComum(const std::string& caminho);

// The whole of a regular file of at most `limite` bytes.
AberturaArquivo LerArquivoComum(const std::string& caminho, std::string& conteudo, size_t limite);
