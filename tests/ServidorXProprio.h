#pragma once
// An X server of the test program's own. ctest runs many window test programs at once; on
// one shared display each took the focus and the clipboard from the others whenever it
// showed a window or copied, and a test typing into a window of its own found its keys in a
// window that had just lost the focus. Now every program that opens windows on xcb with no
// display in its environment starts an Xvfb of its own: the server picks a free display
// itself (-displayfd), accepts only this program's cookie, and ends with the program, even
// when the program is killed.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace servidor_x {

// The cookie file in the Xauthority format: one entry for any address and display
// (FamilyWild, empty address and number), MIT-MAGIC-COOKIE-1 with 16 random bytes. The
// server reads it with -auth; the program's libraries find it through XAUTHORITY.
inline bool GravarCookie(const std::string& caminho) {
    std::random_device aleatorio;
    std::array<unsigned char, 16> cookie{};
    for (auto& b : cookie) b = static_cast<unsigned char>(aleatorio());
    std::string entrada;
    auto campo = [&](const void* dados, size_t n) {
        entrada.push_back(static_cast<char>((n >> 8) & 0xff));
        entrada.push_back(static_cast<char>(n & 0xff));
        entrada.append(static_cast<const char*>(dados), n);
    };
    entrada.push_back('\xff');
    entrada.push_back('\xff');  // FamilyWild
    campo("", 0);               // address
    campo("", 0);               // display number
    const char nome[] = "MIT-MAGIC-COOKIE-1";
    campo(nome, sizeof nome - 1);
    campo(cookie.data(), cookie.size());
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool gravado = ::write(fd, entrada.data(), entrada.size()) == static_cast<ssize_t>(entrada.size());
    return ::close(fd) == 0 && gravado;
}

struct Servidor {
    pid_t pid = -1;
    ~Servidor() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int estado = 0;
        ::waitpid(pid, &estado, 0);
    }
};

// Starts the server and points DISPLAY and XAUTHORITY at it; false (with the reason on
// stderr) when it cannot, the environment then as it was. The cookie file lives in `pasta`.
inline bool Iniciar(const std::string& pasta) {
    static Servidor servidor;
    const std::string cookie = pasta + "/xauthority";
    if (!GravarCookie(cookie)) {
        std::fprintf(stderr, "Não foi possível gravar o cookie do servidor X em %s.\n", cookie.c_str());
        return false;
    }
    int canal[2];
    if (::pipe2(canal, O_CLOEXEC) != 0) return false;
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(canal[0]);
        ::close(canal[1]);
        return false;
    }
    if (pid == 0) {
        // The server ends with the test program, however the program ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != pai) ::_exit(127);
        const int fd = ::dup(canal[1]);  // without close-on-exec: the server writes its display here
        const int nulo = ::open("/dev/null", O_WRONLY);
        if (nulo >= 0) {
            ::dup2(nulo, STDOUT_FILENO);
            ::dup2(nulo, STDERR_FILENO);
        }
        const std::string numero = std::to_string(fd);
        ::execlp("Xvfb", "Xvfb", "-displayfd", numero.c_str(), "-auth", cookie.c_str(), "-screen", "0",
                 "1280x800x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(canal[1]);
    // The display number, written by the server once it accepts connections.
    std::string numero;
    pollfd leitura{canal[0], POLLIN, 0};
    for (;;) {
        const int pronto = ::poll(&leitura, 1, 30000);
        if (pronto < 0 && errno == EINTR) continue;
        if (pronto <= 0) break;
        char bloco[16];
        const ssize_t n = ::read(canal[0], bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        numero.append(bloco, static_cast<size_t>(n));
        if (numero.find('\n') != std::string::npos) break;
    }
    ::close(canal[0]);
    if (numero.empty() || numero.find('\n') == std::string::npos) {
        std::fprintf(stderr, "O servidor X próprio (Xvfb) não iniciou.\n");
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    numero.resize(numero.find('\n'));
    servidor.pid = pid;
    ::setenv("DISPLAY", (":" + numero).c_str(), 1);
    ::setenv("XAUTHORITY", cookie.c_str(), 1);
    return true;
}

}  // namespace servidor_x
