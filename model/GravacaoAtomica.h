#pragma once
// Writing a whole file so that a reader never meets half of it, the one way every file of
// the program is written (models, reports, workbooks, settings).
//
// The data go into a file beside the target (an unnamed one where the file system allows
// it, named only once complete) and are synced; the file then replaces the target in one
// rename. A symbolic link is kept: the file it leads to is the one replaced, or created when
// missing; a chain of links that never ends is refused. A temporary name fits wherever the
// target's name fits, and a later write of the same target removes what a writer that died
// midway left behind (never the file of a write still running).
#include <functional>
#include <string>
#include <string_view>

enum class ResultadoGravacao {
    Gravado,       // the target holds the new contents
    NaoCriado,     // nothing could be made there: folder, permissions, a name not allowed
    Falhou,        // the writing failed (disk full...); the target is as it was
    CicloDeLinks,  // the name is a symbolic link that leads back to itself
};

// Writes the target through `escrever`, which writes every byte into the file descriptor it
// is given and returns false when it could not; it is not asked to sync. Its exceptions pass
// on, and leave nothing behind. The file keeps the permissions of the file it replaces.
ResultadoGravacao GravarAtomicamente(const std::string& nomeArquivo, const std::function<bool(int fd)>& escrever);
// The same for contents already in memory.
ResultadoGravacao GravarAtomicamente(const std::string& nomeArquivo, std::string_view conteudo);

// Writes every byte of `conteudo` into `fd`, again where a call was interrupted; false, with
// errno set, when a write failed. For the writers handed to GravarAtomicamente.
bool EscreverTudo(int fd, std::string_view conteudo);

// The second line of the user's message about a write that did not succeed: the system's
// reason for this thread's last failed write (permission, disk full, a name too long, a
// folder that is not there...), "" when it did succeed or no reason is known.
std::string MotivoGravacao(ResultadoGravacao resultado);

// Where the file system allows it, a write puts its data into an unnamed file and names it
// only once complete. Switched off, a write uses a named temporary file from the start, as
// it does on file systems without unnamed files (for tests of that path).
void PermitirTemporarioAnonimo(bool permitir);
// What the names of the temporary files of writes of the file named `nomeAlvo` (a name in
// its folder, without the folder) begin with; the rest is "<process id>.<8 hex digits>.tmp".
// A write removes those whose process has ended and whose lock is free.
std::string RaizTemporarios(const std::string& nomeAlvo);
