#pragma once
// The program's printer, with a seam for tests.
//
// One printer serves the whole run: "Configurar Impressão..." chooses it and its page
// (paper, orientation) and every print starts from it, so that what was set up holds for
// the prints that follow. Its dialogs run through ExecutarModal; tests point the printer at
// a PDF file (ImpressoraEmArquivo) so that no real printer is needed.
#include <memory>
#include <string>

class QPrinter;
class QWidget;

// The program's printer, made on first use; it lives until the program ends.
QPrinter& ImpressoraPrograma();

// The print set-up on the program's printer: which printer, and its page. What is chosen is
// kept only when the dialog is confirmed; returns whether it was.
bool ConfigurarImpressora(QWidget* pai, const char* nomeDialogo);

// The print dialog before a print, on the program's printer: true when the user confirms,
// the printer then holding the choices; when cancelled the printer stays as it was.
bool ConfirmarImpressao(QWidget* pai, const char* nomeDialogo);

// Tests: while it lives, the program's printer is a fresh one that writes PDF into the
// file; the printer of before comes back afterwards.
class ImpressoraEmArquivo {
public:
    explicit ImpressoraEmArquivo(const std::string& arquivo);
    ~ImpressoraEmArquivo();
    ImpressoraEmArquivo(const ImpressoraEmArquivo&) = delete;
    ImpressoraEmArquivo& operator=(const ImpressoraEmArquivo&) = delete;

private:
    std::unique_ptr<QPrinter> anterior_;
};
