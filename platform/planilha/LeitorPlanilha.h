#pragma once
// Reading a workbook (.xlsx, .ods, .xls) without a spreadsheet program: worksheet names, the
// used range and typed cells. Reading is passive: formulas give the values stored with them,
// nothing is evaluated, no macro runs, no external link is followed.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum class TipoCelula { Vazia, Numero, Texto, Booleano, Erro };

struct CelulaPlanilha {
    TipoCelula tipo = TipoCelula::Vazia;
    double numero = 0;     // numbers (dates as serial days), booleans as 1/0
    bool data = false;     // the number is shown as a date
    std::string texto;     // texts (UTF-8) and error texts ("#DIV/0!")
};

// Rows and columns from 0. Empty sheets have vazio set.
struct IntervaloPlanilha {
    bool vazio = true;
    int primeiraLinha = 0, primeiraColuna = 0, ultimaLinha = -1, ultimaColuna = -1;
    int Linhas() const { return vazio ? 0 : ultimaLinha - primeiraLinha + 1; }
    int Colunas() const { return vazio ? 0 : ultimaColuna - primeiraColuna + 1; }
};

class ErroPlanilha : public std::runtime_error {
public:
    enum class Motivo { NaoEncontrada, NaoEPlanilha, Corrompida, Protegida, GrandeDemais };
    ErroPlanilha(Motivo motivo, const std::string& texto) : std::runtime_error(texto), motivo(motivo) {}
    Motivo motivo;
};

enum class FormatoPlanilha { Desconhecido, Xlsx, Ods, Xls, OfficeCriptografado };

// The format from the file's first bytes and, for zip files, their contents.
FormatoPlanilha DetectarFormato(const std::string& caminho);

class LeitorPlanilha {
public:
    virtual ~LeitorPlanilha() = default;

    // Parses the file once; throws ErroPlanilha with a message for the user.
    // limiteDescompactado bounds the sum of the sizes a zip's directory announces.
    static std::unique_ptr<LeitorPlanilha> Abrir(const std::string& caminho,
                                                 std::uint64_t limiteDescompactado = 2ull << 30);

    // Worksheets only, hidden ones included, in workbook order.
    virtual std::vector<std::string> Planilhas() const = 0;
    // The smallest box holding every cell with a value (formatting alone does not count).
    virtual IntervaloPlanilha Intervalo(int planilha) const = 0;
    virtual CelulaPlanilha Celula(int planilha, int linha, int coluna) const = 0;
    // The merged areas that meet the box (rows and columns inclusive).
    virtual std::vector<IntervaloPlanilha> Mescladas(int planilha, const IntervaloPlanilha& caixa) const = 0;
};

// A cell as the import shows it: numbers in shortest form with up to 15 significant digits
// and the given decimal separator, dates dd/mm/aaaa, booleans "VERDADEIRO"/"FALSO".
std::string TextoCelula(const CelulaPlanilha& celula, const std::string& separadorDecimal);

// "A1" style name of a cell (rows and columns from 0).
std::string EnderecoCelula(int linha, int coluna);
