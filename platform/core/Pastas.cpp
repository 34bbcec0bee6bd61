/*
 * Finds the executable through the /proc/self/exe link, and builds the user's data folder from
 * XDG_DATA_HOME or from HOME.
 */
#include "platform/core/Pastas.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

std::string CaminhoExecutavel() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string PastaDoCaminho(const std::string& caminho) {
    const auto pos = caminho.find_last_of("/\\");
    return pos == std::string::npos ? caminho : caminho.substr(0, pos);
}

std::string PastaExecutavel() {
    const std::string exe = CaminhoExecutavel();
    return exe.empty() ? exe : PastaDoCaminho(exe);
}

std::string PastaDadosUsuario() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // An empty XDG_DATA_HOME counts as unset; without HOME the base becomes the relative
    // ./.local/share.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return (base / "KV-Norvex").string();
}

bool CriarPastaDadosUsuario() {
    std::error_code ec;
    const fs::path pasta = PastaDadosUsuario();
    // A creation error is ignored: the result rests only on whether the folder is there
    // afterwards, so an existing folder gives true.
    fs::create_directories(pasta, ec);
    return fs::is_directory(pasta, ec);
}
