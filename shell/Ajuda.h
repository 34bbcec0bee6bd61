#pragma once
// The user's manual: one HTML document beside the executable, shown in a window of the
// program that both entries of the "Ajuda" menu open, each at its own place.
#include <QWidget>
#include <string>

class QPushButton;
class QTextBrowser;

// The manual's file name, installed beside the executable with its pictures.
inline constexpr const char* ArquivoManual = "manual_usuario.html";
// Where "Tópicos da Ajuda" opens the manual: its table of contents.
inline constexpr const char* AncoraConteudo = "conteudo";
// Where "Manual do Usuário" opens it: its first page.
inline constexpr const char* AncoraInicio = "inicio";

// The manual's path beside the running executable.
std::string CaminhoManual();

class TfmAjuda : public QWidget {
public:
    explicit TfmAjuda(QWidget* owner);

    // Loads the manual (when not yet loaded), shows the window at the anchor and brings it
    // to the front. A manual that cannot be read is reported and the window stays as it was.
    bool Mostrar(const std::string& ancora);

    // The file read by Mostrar; CaminhoManual() unless set otherwise.
    std::string caminho;

    QTextBrowser* navegador = nullptr;
    QPushButton* btConteudo = nullptr;
    QPushButton* btVoltar = nullptr;
    QPushButton* btAvancar = nullptr;
};

// The program's single manual window at the anchor ("Tópicos da Ajuda": AncoraConteudo,
// "Manual do Usuário": AncoraInicio).
void MostrarManual(const std::string& ancora);
