/*
 * Keeps a newest-first list of at most Maximo paths in a text file, one per line, and rebuilds the
 * submenu from it through the MenuRecentes callbacks. Each change is saved at once.
 */
#include "shell/ArquivosRecentes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/Pastas.h"

TArquivosRecentes::TArquivosRecentes(MenuRecentes menu, std::string arquivo)
    : menu_(std::move(menu)), arquivo_(std::move(arquivo)) {
    if (arquivo_.empty()) arquivo_ = PastaDadosUsuario() + "/RecentFiles.kvf";
    Carregar();
    AtualizarMenu();
}

TArquivosRecentes::~TArquivosRecentes() { Salvar(); }

void TArquivosRecentes::Carregar() {
    lista_.clear();
    std::ifstream entrada(arquivo_, std::ios::binary);
    if (!entrada) return;
    std::string linha;
    while (std::getline(entrada, linha)) {
        // A CR left by a CR LF line end is dropped, so the path compares equal to the same path
        // passed later to Adicionar.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!linha.empty()) lista_.push_back(linha);
    }
}

void TArquivosRecentes::Adicionar(const std::string& caminho) {
    // Paths are compared exactly: on this system two spellings name two files.
    const auto it = std::find(lista_.begin(), lista_.end(), caminho);
    if (it != lista_.end()) lista_.erase(it);
    lista_.insert(lista_.begin(), caminho);
    // Re-adding a listed path only moves it, so nothing is dropped. A new path added to a full
    // list of five makes six entries, and the oldest, now last, is removed.
    if (static_cast<int>(lista_.size()) > Maximo) lista_.pop_back();
    Salvar();
    AtualizarMenu();
}

void TArquivosRecentes::Salvar() const {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(arquivo_).parent_path(), ec)) return;
    std::ofstream saida(arquivo_, std::ios::binary | std::ios::trunc);
    for (const std::string& caminho : lista_) saida << caminho << '\n';
}

void TArquivosRecentes::AtualizarMenu() {
    // Clearing first keeps each rebuild from doubling the items.
    if (menu_.limpar) menu_.limpar();
    if (menu_.habilitar) menu_.habilitar(!lista_.empty());
    if (menu_.adicionarItem)
        for (const std::string& caminho : lista_) menu_.adicionarItem(caminho);
}
