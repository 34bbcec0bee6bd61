#include "model/GravacaoAtomica.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// Why the last write of this thread that did not succeed failed (an errno value, or
// kPastaSemArquivos; 0 unknown), and the folder it wrote in.
thread_local int erroGravacao = 0;
thread_local std::string pastaGravacao;

// The folder is there and open, and still says that nothing of the name can be made in it
// (the system's own folders, such as /proc, answer so even to the administrator).
constexpr int kPastaSemArquivos = -1;

ResultadoGravacao Falha(ResultadoGravacao resultado, int erro) {
    erroGravacao = erro;
    return resultado;
}

std::atomic<bool> temporarioAnonimoPermitido{true};

// Follows a chain of symbolic links to the name it ends at, which need not exist yet (a
// dangling link leads to the file to create). False for a chain that never ends.
bool ResolverLinks(std::filesystem::path& alvo) {
    namespace fs = std::filesystem;
    for (int saltos = 0; saltos <= 40; ++saltos) {
        struct stat st {};
        if (lstat(alvo.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::error_code ec;
        const fs::path destino = fs::read_symlink(alvo, ec);
        if (ec) return true;  // left to the calls that follow, which report it
        alvo = destino.is_absolute() ? destino : alvo.parent_path() / destino;
    }
    return false;
}

// --- temporary files --------------------------------------------------------------------
//
// A write puts its data beside the target, so that the final rename replaces the old file
// in one step. Where the file system allows it the data go into an unnamed file, which is
// named only once complete, just before the rename: a save cut short then leaves nothing.
// Elsewhere, and in the instant between naming and renaming, a save cut short leaves a
// temporary file behind. Its name tells whose it is: a hidden name made of the target's
// name (shortened, so that it fits wherever the target's name fits), a hash of the whole
// target name, the saving process's id and a random part:
//
//     .<name, at most 160 bytes>.<hash, 16 hex digits>.<process id>.<8 hex digits>.tmp
//
// and the saving process holds a lock on it (flock) until it is renamed. A later save of
// the same target removes such a file once both say its save is over: the lock is free and
// no process has that id. A running save, in this or another process, keeps its lock and
// its process, and so its file.

constexpr size_t PrefixoTemporario = 160;

uint64_t HashNome(std::string_view nome) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : nome) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// What every temporary file of the target's name begins with.
std::string RaizTemporariosDe(const std::string& nomeAlvo) {
    size_t corte = std::min(nomeAlvo.size(), PrefixoTemporario);
    // Not inside a UTF-8 character.
    while (corte > 0 && corte < nomeAlvo.size() && (static_cast<uint8_t>(nomeAlvo[corte]) & 0xC0) == 0x80) --corte;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashNome(nomeAlvo)));
    return "." + nomeAlvo.substr(0, corte) + "." + hash + ".";
}

// The process id in a temporary file's name after its root; 0 when the rest is not
// "<process id>.<8 hex digits>.tmp".
pid_t ProcessoDoTemporario(std::string_view resto) {
    const size_t ponto = resto.find('.');
    if (ponto == 0 || ponto == std::string_view::npos || ponto > 10) return 0;
    uint64_t pid = 0;
    for (char c : resto.substr(0, ponto)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + static_cast<uint64_t>(c - '0');
    }
    const std::string_view cauda = resto.substr(ponto + 1);
    if (cauda.size() != 12 || cauda.substr(8) != ".tmp") return 0;
    for (char c : cauda.substr(0, 8))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
    return pid <= static_cast<uint64_t>(std::numeric_limits<pid_t>::max()) ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files of the target that earlier saves left behind and that no save
// can still finish.
void RemoverSobras(int pasta, const std::string& raiz) {
    DIR* d = fdopendir(dup(pasta));
    if (d == nullptr) return;
    std::vector<std::pair<std::string, pid_t>> candidatos;
    while (const dirent* e = readdir(d)) {
        const std::string_view nome(e->d_name);
        if (!nome.starts_with(raiz)) continue;
        const pid_t pid = ProcessoDoTemporario(nome.substr(raiz.size()));
        if (pid > 0) candidatos.emplace_back(std::string(nome), pid);
    }
    closedir(d);
    for (const auto& [nome, pid] : candidatos) {
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // its process still runs
        const int fd = openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Removed while this process holds its lock: nobody else is still writing it.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(pasta, nome.c_str(), 0);
        close(fd);
    }
}

std::string NomeTemporario(const std::string& raiz) {
    thread_local std::mt19937_64 sorteio{std::random_device{}()};
    char aleatorio[9];
    std::snprintf(aleatorio, sizeof aleatorio, "%08x", static_cast<unsigned>(sorteio() & 0xFFFFFFFFu));
    return raiz + std::to_string(getpid()) + "." + aleatorio + ".tmp";
}

// Writes the contents into `fd`, through to the disk. Exceptions of the writer pass on.
bool EscreverESincronizar(const std::function<bool(int)>& escrever, int fd) {
    errno = 0;
    const bool ok = escrever(fd);
    const int erro = errno;  // the writer's reason, before the sync's
    const bool sincronizado = fsync(fd) == 0;
    if (!ok) errno = erro;
    return sincronizado && ok;
}

// Gives the complete unnamed file in `fd` the name `nome` in the folder.
bool NomearAnonimo(int fd, int pasta, const std::string& nome) {
    const std::string caminho = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, caminho.c_str(), pasta, nome.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    return linkat(fd, "", pasta, nome.c_str(), AT_EMPTY_PATH) == 0;  // without /proc
}

// Locks the new file, gives it the old one's permissions and writes it whole. When the writer
// throws, the file is closed, and removed when it has a name (`nome` in the folder), before the
// exception goes on.
bool TrancarEEscrever(const std::function<bool(int)>& escrever, int fd, const struct stat* antigo, int pasta,
                      const char* nome) {
    flock(fd, LOCK_EX);
    if (antigo) fchmod(fd, antigo->st_mode & 07777);
    try {
        return EscreverESincronizar(escrever, fd);
    } catch (...) {
        if (nome) unlinkat(pasta, nome, 0);
        close(fd);
        throw;
    }
}

// Writes the new file complete under the name `temporario` in the folder. `fd` stays open,
// holding the file's lock, for the caller to close once the file is renamed.
ResultadoGravacao EscreverTemporario(const std::function<bool(int)>& escrever, int pasta, const std::string& raiz, const struct stat* antigo,
                                     std::string& temporario, int& fd) {
    if (temporarioAnonimoPermitido) {
        fd = openat(pasta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            const bool ok = TrancarEEscrever(escrever, fd, antigo, pasta, nullptr);
            temporario = NomeTemporario(raiz);
            if (ok && NomearAnonimo(fd, pasta, temporario)) return ResultadoGravacao::Gravado;
            close(fd);
            if (!ok) return Falha(ResultadoGravacao::Falhou, errno);
            // An unnamed file this process cannot name: written again the named way.
        }
    }
    fd = -1;
    for (int tentativa = 0; tentativa < 100 && fd < 0; ++tentativa) {
        temporario = NomeTemporario(raiz);
        fd = openat(pasta, temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Falha(ResultadoGravacao::NaoCriado, errno == ENOENT ? kPastaSemArquivos : errno);
    const bool ok = TrancarEEscrever(escrever, fd, antigo, pasta, temporario.c_str());
    if (ok) return ResultadoGravacao::Gravado;
    const int erro = errno;
    unlinkat(pasta, temporario.c_str(), 0);
    close(fd);
    return Falha(ResultadoGravacao::Falhou, erro);
}

}  // namespace

ResultadoGravacao GravarAtomicamente(const std::string& nomeArquivo, const std::function<bool(int fd)>& escrever) {
    namespace fs = std::filesystem;
    fs::path alvo(nomeArquivo);
    // A link is kept: the file it leads to is the one replaced, or created when missing.
    if (!ResolverLinks(alvo)) return ResultadoGravacao::CicloDeLinks;
    if (alvo.filename().empty()) return Falha(ResultadoGravacao::NaoCriado, EISDIR);
    struct stat antigo {};
    const bool existe = stat(alvo.c_str(), &antigo) == 0;
    // A name too long, or a folder that cannot be searched: nothing can be made there.
    if (!existe && errno != ENOENT) return Falha(ResultadoGravacao::NaoCriado, errno);
    if (existe && !S_ISREG(antigo.st_mode)) return Falha(ResultadoGravacao::NaoCriado, EISDIR);
    // A file the user may not write stays as it is, although the folder would let it be
    // replaced.
    if (existe && access(alvo.c_str(), W_OK) != 0) return Falha(ResultadoGravacao::NaoCriado, errno);

    const fs::path caminhoPasta = alvo.has_parent_path() ? alvo.parent_path() : fs::path(".");
    pastaGravacao = caminhoPasta.string();
    const int pasta = open(caminhoPasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta < 0) return Falha(ResultadoGravacao::NaoCriado, errno);
    const std::string nome = alvo.filename().string();
    const std::string raiz = RaizTemporariosDe(nome);
    // First, so that the space they hold is free for this save.
    RemoverSobras(pasta, raiz);

    std::string temporario;
    int fd = -1;
    ResultadoGravacao resultado;
    try {
        resultado = EscreverTemporario(escrever, pasta, raiz, existe ? &antigo : nullptr, temporario, fd);
    } catch (...) {
        close(pasta);
        throw;
    }
    if (resultado == ResultadoGravacao::Gravado) {
        if (renameat(pasta, temporario.c_str(), pasta, nome.c_str()) == 0) {
            fsync(pasta);  // the rename itself reaches the disk with the folder
        } else {
            erroGravacao = errno;
            unlinkat(pasta, temporario.c_str(), 0);
            resultado = ResultadoGravacao::Falhou;
        }
        close(fd);
    }
    close(pasta);
    return resultado;
}


bool EscreverTudo(int fd, std::string_view conteudo) {
    size_t escrito = 0;
    while (escrito < conteudo.size()) {
        const ssize_t n = write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        escrito += static_cast<size_t>(n);
    }
    return true;
}

ResultadoGravacao GravarAtomicamente(const std::string& nomeArquivo, std::string_view conteudo) {
    return GravarAtomicamente(nomeArquivo, [conteudo](int fd) { return EscreverTudo(fd, conteudo); });
}

std::string MotivoGravacao(ResultadoGravacao resultado) {
    if (resultado == ResultadoGravacao::Gravado) return "";
    if (resultado == ResultadoGravacao::CicloDeLinks) return "O nome é um link simbólico que forma um ciclo.";
    switch (erroGravacao) {
    case 0: return "";
    case EACCES:
    case EPERM: return "Sem permissão para gravar nesse local.";
    case EROFS: return "O disco ou a pasta só pode ser lido, não gravado.";
    case ENOSPC:
    case EDQUOT: return "Não há espaço livre no disco.";
    case ENAMETOOLONG: return "O nome do arquivo é longo demais.";
    case ENOENT:
    case ENOTDIR: return "A pasta não existe.";
    case kPastaSemArquivos: return "A pasta \"" + pastaGravacao + "\" existe, mas não permite gravar arquivos.";
    case EISDIR: return "O nome não é o de um arquivo comum.";
    default: return std::string("O sistema informou: ") + std::strerror(erroGravacao) + ".";
    }
}

void PermitirTemporarioAnonimo(bool permitir) { temporarioAnonimoPermitido = permitir; }

std::string RaizTemporarios(const std::string& nomeAlvo) { return RaizTemporariosDe(nomeAlvo); }
