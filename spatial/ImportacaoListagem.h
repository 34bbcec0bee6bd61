#pragma once
// KVRegEspImport: a CSV listing of property offers (a header line, then 20 fields a line,
// each written "text",) into a new model of fifteen predefined variables, one row per
// valid line with its address, source and position; the unit value is the dependent.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ArquivoComum.h"

class TModelo;

// Checks that the text is UTF-8 and gives it as the program's text (UTF-8). A text that is
// not valid UTF-8 is read as Windows-1252, so no character is lost. False for an empty text.
bool ConverterUtf8ParaAnsi(const std::string& entrada, std::string& saida);

class KVRegEspImport {
public:
    // What a line holds, in the listing's column order.
    struct Linha {
        std::string endereco;            // column 2
        std::pair<double, double> posicao;  // columns 3 and 4
        std::string fonte;               // column 5
        std::vector<double> valores;     // columns 6 to 20: the 15 variables in model order
    };

    void Limpar();
    // Reads the listing and builds the model (new and empty, owned by the caller). False when
    // the file cannot be opened (Abertura() says why; a pipe or a device is never read) or
    // has not even a header line; the model is then untouched.
    bool Importar(const std::string& arquivo, TModelo* modelo);
    AberturaArquivo Abertura() const { return abertura_; }
    // The model from the lines read; always true.
    bool CriarModelo(TModelo* modelo);

    // Appends the fields of one line to campos (given empty); true when there are exactly 20.
    static bool SepararCampos(const std::string& linha, std::vector<std::string>& campos);
    // Leading spaces skipped, the number at the start read, the rest ignored. Brazilian: a
    // decimal comma with points grouping thousands ("1.234,5"), or, without a comma, a
    // decimal point ("12.5"). Otherwise a decimal point with commas grouping thousands. An
    // empty text reads 0.
    static bool ConverterReal(const std::string& texto, double& valor, bool brasileiro);
    // An optional sign and digits at the start (after spaces); false when there are none or
    // the number does not fit an int.
    static bool ConverterInteiro(const std::string& texto, int& valor);

    const std::string& NomeModelo() const { return nomeModelo_; }
    const std::vector<Linha>& Linhas() const { return linhas_; }
    int LinhasImportadas() const { return static_cast<int>(linhas_.size()); }
    int LinhasIgnoradas() const { return ignoradas_; }

private:
    std::string nomeModelo_;
    std::vector<Linha> linhas_;
    int ignoradas_ = 0;
    AberturaArquivo abertura_ = AberturaArquivo::Aberto;
};

// The model name a listing's path gives: the base name after the last '/' or '\', without
// an extension ".csv" (in any case); other extensions stay in the name.
std::string NomeModeloListagem(const std::string& arquivo);
