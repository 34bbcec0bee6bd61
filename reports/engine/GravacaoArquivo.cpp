#include "reports/engine/GravacaoArquivo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

bool GravarArquivoSeguro(const std::string& caminho, std::string_view conteudo) {
    if (caminho.empty()) return false;
    // A fresh name beside the target; the usual permissions (0666 less the umask).
    static std::atomic<unsigned> contador{0};
    std::string modelo;
    int fd = -1;
    for (int tentativa = 0; tentativa < 100 && fd < 0; ++tentativa) {
        modelo = caminho + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(contador++);
        fd = ::open(modelo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    size_t escrito = 0;
    while (ok && escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
        } else {
            escrito += static_cast<size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(modelo.c_str(), caminho.c_str()) != 0) ok = false;
    if (!ok) ::unlink(modelo.c_str());
    return ok;
}
