// Reading a workbook in a child process: the reader program parses the file and writes the
// cells to a pipe; here the answer is checked and held. The child runs under limits of CPU
// time, memory and files; the wait here watches the child's CPU time and memory, stops a
// child that no longer advances, and can be cancelled.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/planilha/LeitorPlanilha.h"
#include "platform/planilha/LivroLido.h"

#if defined(__SANITIZE_ADDRESS__)
#define KV_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_COM_ASAN 1
#endif
#endif

namespace {

std::string ProgramaLeitor() {
    char destino[4096];
    const ssize_t n = readlink("/proc/self/exe", destino, sizeof destino - 1);
    if (n <= 0) return "kv-leitor-planilha";
    std::string exe(destino, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + "kv-leitor-planilha";
}

[[noreturn]] void Danificado(const std::string& caminho, const std::string& motivo) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida,
                       "O arquivo " + caminho + " está danificado ou não pôde ser lido (" + motivo + ").");
}

// A limit of time reached by a reader that was working: the file is sound as far as anyone
// knows, only too much for the time allowed.
[[noreturn]] void Demorado(const std::string& caminho, double segundos) {
    throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais,
                       "O arquivo " + caminho + " é grande ou lento demais para ser lido (a leitura passou de " +
                           std::to_string(static_cast<int>(segundos)) + " s de processamento).");
}

// CPU time a process has used, in seconds, from /proc (0 when it cannot be read).
double TempoProcessador(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    if (!std::getline(f, linha)) return 0;
    // The command's name, in parentheses, may hold blanks: the fields are counted after it.
    const size_t fecha = linha.rfind(')');
    if (fecha == std::string::npos) return 0;
    std::istringstream campos(linha.substr(fecha + 1));
    std::string campo;
    unsigned long long usuario = 0, sistema = 0;
    for (int i = 3; i <= 15 && campos >> campo; ++i) {
        if (i == 14) usuario = std::strtoull(campo.c_str(), nullptr, 10);
        if (i == 15) sistema = std::strtoull(campo.c_str(), nullptr, 10);
    }
    return static_cast<double>(usuario + sistema) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process, from /proc (0 when it cannot be read).
std::uint64_t MemoriaResidente(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/statm");
    std::uint64_t total = 0, residente = 0;
    if (!(f >> total >> residente)) return 0;
    return residente * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

const char* NomeSinal(int s) {
    switch (s) {
    case SIGSEGV: return "falha de segmentação";
    case SIGABRT: return "abortado";
    case SIGBUS: return "erro de barramento";
    case SIGFPE: return "erro aritmético";
    case SIGILL: return "instrução inválida";
    case SIGKILL: return "encerrado";
    case SIGXCPU: return "tempo de processamento esgotado";
    default: return "sinal";
    }
}

struct Filho {
    pid_t pid = -1;
    int saida = -1;
    ~Filho() {
        if (saida >= 0) close(saida);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int Encerrar() {
        int estado = 0;
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &estado, 0);
            pid = -1;
        }
        return estado;
    }
};

}  // namespace

std::unique_ptr<LeitorPlanilha> AbrirIsolado(const std::string& caminho, const LimitesLeitura& limites,
                                             const std::function<bool()>& continuar) {
    // Refused here already: a named pipe or a device would hold the child until its clock runs out.
    ExigirArquivoComum(caminho);
    const std::string programa = limites.programa.empty() ? ProgramaLeitor() : limites.programa;
    if (access(programa.c_str(), X_OK) != 0)
        throw ErroPlanilha(ErroPlanilha::Motivo::NaoEncontrada,
                           "O leitor de planilhas (" + programa + ") não foi encontrado; reinstale o programa.");

    // Everything the child needs is made before fork: after it, only system calls.
    const std::string descompactado = std::to_string(limites.limiteDescompactado);
    const std::string orcamento = std::to_string(limites.orcamento);
    const char* argv[] = {programa.c_str(), "--ler", caminho.c_str(), descompactado.c_str(), orcamento.c_str(), nullptr};
    const rlim_t segundosCpu = static_cast<rlim_t>(limites.segundos) + 1;
    const rlim_t memoria = static_cast<rlim_t>(limites.memoriaBytes);

    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) Danificado(caminho, "não foi possível criar o canal do leitor");
    // A wide pipe: the answer crosses in few turns of the two processes, even on a busy machine.
    fcntl(tubo[0], F_SETPIPE_SZ, 1 << 20);
    Filho filho;
    filho.pid = fork();
    if (filho.pid < 0) {
        close(tubo[0]);
        close(tubo[1]);
        filho.pid = -1;
        Danificado(caminho, "não foi possível iniciar o leitor");
    }
    if (filho.pid == 0) {
        const rlimit cpu{segundosCpu, segundosCpu + 1};
        setrlimit(RLIMIT_CPU, &cpu);
#ifndef KV_COM_ASAN
        // The sanitizer's shadow memory takes far more address space than the program
        // uses: under it, the resident size watched by the parent is the limit.
        const rlimit mem{memoria, memoria};
        setrlimit(RLIMIT_AS, &mem);
#else
        (void)memoria;
#endif
        const rlimit nada{0, 0};
        setrlimit(RLIMIT_FSIZE, &nada);  // writes no file
        setrlimit(RLIMIT_CORE, &nada);
        const rlimit arquivos{16, 16};
        setrlimit(RLIMIT_NOFILE, &arquivos);
        const int nulo = open("/dev/null", O_RDONLY);
        if (nulo >= 0) dup2(nulo, 0);
        dup2(tubo[1], 1);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(tubo[1]);
    filho.saida = tubo[0];
    fcntl(filho.saida, F_SETFL, O_NONBLOCK);

    const auto inicio = std::chrono::steady_clock::now();
    // The limit is on the reader's own work: a busy machine may make it slow on the clock, not
    // use up its time. A reader that neither works nor answers for as long is stopped.
    auto ultimoAvanco = inicio;
    double tempoVisto = 0;
    std::string resposta;
    // The answer holds the cells and texts once, in a compact form.
    const std::uint64_t maximoResposta = limites.orcamento + (64u << 20);
    char bloco[1 << 16];
    for (;;) {
        pollfd p{filho.saida, POLLIN, 0};
        const int r = poll(&p, 1, 50);
        if (r < 0 && errno != EINTR) Danificado(caminho, "falha ao esperar o leitor");
        bool fim = false;
        if (r > 0) {
            for (;;) {
                const ssize_t n = read(filho.saida, bloco, sizeof bloco);
                if (n > 0) {
                    if (resposta.size() + static_cast<size_t>(n) > maximoResposta) {
                        filho.Encerrar();
                        Danificado(caminho, "resposta do leitor grande demais");
                    }
                    resposta.append(bloco, static_cast<size_t>(n));
                    ultimoAvanco = std::chrono::steady_clock::now();
                    continue;
                }
                if (n == 0) fim = true;
                else if (errno == EINTR) continue;
                break;
            }
        }
        if (fim) break;
        if (continuar && !continuar()) {
            filho.Encerrar();
            throw ErroPlanilha(ErroPlanilha::Motivo::Cancelada, "Leitura da planilha cancelada.");
        }
        const auto agora = std::chrono::steady_clock::now();
        const double tempo = TempoProcessador(filho.pid);
        if (tempo > limites.segundos) {
            filho.Encerrar();
            Demorado(caminho, limites.segundos);
        }
        if (tempo > tempoVisto) {
            tempoVisto = tempo;
            ultimoAvanco = agora;
        } else if (std::chrono::duration<double>(agora - ultimoAvanco).count() > limites.segundos) {
            filho.Encerrar();
            Danificado(caminho, "o leitor passou de " + std::to_string(static_cast<int>(limites.segundos)) +
                                    " s sem avançar");
        }
        if (MemoriaResidente(filho.pid) > limites.memoriaBytes) {
            filho.Encerrar();
            Danificado(caminho, "a leitura passou de " + std::to_string(limites.memoriaBytes >> 20) + " MiB de memória");
        }
    }
    // The pipe closed: the child is ending, or ended.
    int estado = 0;
    for (;;) {
        const pid_t w = waitpid(filho.pid, &estado, WNOHANG);
        if (w == filho.pid) break;
        if (w < 0 && errno != EINTR) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() > limites.segundos + 5) {
            estado = filho.Encerrar();
            break;
        }
        usleep(10000);
    }
    filho.pid = -1;
    if (WIFSIGNALED(estado)) {
        const int s = WTERMSIG(estado);
        if (s == SIGXCPU) Demorado(caminho, limites.segundos);
        Danificado(caminho, std::string("o leitor terminou: ") + NomeSinal(s) + ", sinal " + std::to_string(s));
    }
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        Danificado(caminho, "o leitor terminou com o código " + std::to_string(WIFEXITED(estado) ? WEXITSTATUS(estado) : -1));
    try {
        return planilha::LeitorDoLivro(planilha::DesserializarResposta(resposta, maximoResposta));
    } catch (const ErroPlanilha& e) {
        if (e.motivo == ErroPlanilha::Motivo::Corrompida) Danificado(caminho, e.what());
        throw;
    } catch (const std::bad_alloc&) {
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais, "Não há memória suficiente para ler a planilha.");
    }
}
