#include "platform/core/ArquivoComum.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AberturaArquivo MotivoAbertura(int erro) {
    switch (erro) {
    case ENOENT:
    case ENOTDIR:
        return AberturaArquivo::NaoExiste;
    case EACCES:
    case EPERM:
        return AberturaArquivo::SemPermissao;
    case ENXIO:  // a socket, or a device without a reader
    case EISDIR:
        return AberturaArquivo::NaoEArquivoComum;
    default:
        return AberturaArquivo::ErroDeLeitura;
    }
}

// O_NONBLOCK keeps the open itself from waiting for the writer of a pipe; the mode is then
// checked on what was opened, so nothing can be swapped in between.
int AbrirDescritor(const std::string& caminho, AberturaArquivo& resultado, struct stat& st) {
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        resultado = MotivoAbertura(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        resultado = AberturaArquivo::ErroDeLeitura;
    } else if (!S_ISREG(st.st_mode)) {
        resultado = AberturaArquivo::NaoEArquivoComum;
    } else {
        // Regular files ignore the flag; cleared all the same so reads behave as usual.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        resultado = AberturaArquivo::Aberto;
        return fd;
    }
    ::close(fd);
    return -1;
}

}  // namespace

AberturaArquivo ExaminarArquivoComum(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) return MotivoAbertura(errno);
    return S_ISREG(st.st_mode) ? AberturaArquivo::Aberto : AberturaArquivo::NaoEArquivoComum;
}

ArquivoAberto AbrirArquivoComum(const std::string& caminho, AberturaArquivo& resultado) {
    struct stat st {};
    const int fd = AbrirDescritor(caminho, resultado, st);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        resultado = AberturaArquivo::ErroDeLeitura;
    }
    return ArquivoAberto(f);
}

AberturaArquivo LerArquivoComum(const std::string& caminho, std::string& conteudo, size_t limite) {
    conteudo.clear();
    AberturaArquivo resultado;
    struct stat st {};
    const int fd = AbrirDescritor(caminho, resultado, st);
    if (fd < 0) return resultado;
    // The size is only a hint: the file may grow or shrink while it is read.
    if (static_cast<unsigned long long>(st.st_size) > limite) {
        ::close(fd);
        return AberturaArquivo::ErroDeLeitura;
    }
    conteudo.reserve(static_cast<size_t>(st.st_size));
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || conteudo.size() + static_cast<size_t>(n) > limite) {
            resultado = AberturaArquivo::ErroDeLeitura;
            conteudo.clear();
            break;
        }
        if (n == 0) break;
        conteudo.append(bloco, static_cast<size_t>(n));
    }
    ::close(fd);
    return resultado;
}
