#pragma once
// Opening files and links with the desktop's default application, with a seam for tests.
#include <functional>
#include <string>
#include <vector>

using AbridorExterno = std::function<bool(const std::string&)>;

// Opens a local file path, or an address with a scheme ("https:", "mailto:"), with the
// desktop's default application. False when nothing could be started.
bool AbrirComAplicativoPadrao(const std::string& caminhoOuEndereco);

// Replaces the desktop by the opener; an empty one brings the desktop back.
AbridorExterno DefinirAbridorExterno(AbridorExterno abridor);

// For tests: records what the program asked to open, opens nothing.
class AberturasRegistradas {
public:
    AberturasRegistradas();
    ~AberturasRegistradas();
    AberturasRegistradas(const AberturasRegistradas&) = delete;
    AberturasRegistradas& operator=(const AberturasRegistradas&) = delete;

    std::vector<std::string> abertos;

private:
    AbridorExterno anterior_;
};
