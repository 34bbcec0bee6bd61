#pragma once
// The model files opened or saved last, newest first, kept in "RecentFiles.kvf" in the
// user's data folder and mirrored as the items of the "Abrir &Recente" submenu.
#include <functional>
#include <string>
#include <vector>

// What the list needs of the submenu it fills.
struct MenuRecentes {
    std::function<void()> limpar;                           // removes every item
    std::function<void(bool)> habilitar;                    // enables or disables the submenu
    std::function<void(const std::string&)> adicionarItem;  // adds an item for the path
};

class TArquivosRecentes {
public:
    // Loads the list file of the user's data folder (or the given file) and fills the menu.
    explicit TArquivosRecentes(MenuRecentes menu, std::string arquivo = std::string());
    // Writes the list once more.
    ~TArquivosRecentes();
    TArquivosRecentes(const TArquivosRecentes&) = delete;
    TArquivosRecentes& operator=(const TArquivosRecentes&) = delete;

    // Reads the list file when it exists; a file that cannot be read leaves the list empty.
    void Carregar();
    // Puts the path at the top (moving it when listed), drops the oldest entry beyond the
    // maximum, saves and rebuilds the menu.
    void Adicionar(const std::string& caminho);
    // Writes the list when the file's folder exists; failures are ignored.
    void Salvar() const;
    void AtualizarMenu();

    const std::vector<std::string>& Lista() const { return lista_; }
    const std::string& Arquivo() const { return arquivo_; }

    static constexpr int Maximo = 5;

private:
    MenuRecentes menu_;
    std::string arquivo_;
    std::vector<std::string> lista_;
};
