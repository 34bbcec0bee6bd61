#pragma once
// Reading a workbook (.xlsx, .ods, .xls) without a spreadsheet program: worksheet names, the
// used range and typed cells. Reading is passive: formulas give the values stored with them,
// nothing is evaluated, no macro runs, no external link is followed. The program reads
// workbooks in a separate process (AbrirIsolado), so that a damaged file cannot take it down.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Formula: a formula saved without its value (its writer computes nothing), which only a
// spreadsheet program that calculates can give.
enum class TipoCelula { Vazia, Numero, Texto, Booleano, Erro, Formula };

struct CelulaPlanilha {
    TipoCelula tipo = TipoCelula::Vazia;
    double numero = 0;     // numbers (dates as serial days), booleans as 1/0
    bool data = false;     // the number is shown as a date
    bool data1904 = false; // the date counts days from 1904 (the workbook's date system)
    std::string texto;     // texts (UTF-8), error texts ("#DIV/0!"), a formula ("=B4*2", or
                           // empty when the file does not say it)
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
    enum class Motivo { NaoEncontrada, NaoEPlanilha, Corrompida, Protegida, GrandeDemais, Cancelada };
    ErroPlanilha(Motivo motivo, const std::string& texto) : std::runtime_error(texto), motivo(motivo) {}
    Motivo motivo;
};

enum class FormatoPlanilha { Desconhecido, Xlsx, Ods, Xls, OfficeCriptografado };

// The format from the file's first bytes and, for zip files, their contents.
FormatoPlanilha DetectarFormato(const std::string& caminho);

class LeitorPlanilha {
public:
    virtual ~LeitorPlanilha() = default;

    // Parses the file once, in this process; throws ErroPlanilha with a message for the user.
    // limiteDescompactado bounds the sum of the sizes a zip's directory announces and of the
    // parts unpacked; orcamento bounds the cells and texts kept. Only a regular file is read.
    static std::unique_ptr<LeitorPlanilha> Abrir(const std::string& caminho,
                                                 std::uint64_t limiteDescompactado = 2ull << 30,
                                                 std::uint64_t orcamento = 512ull << 20);

    // Worksheets only, hidden ones included, in workbook order.
    virtual std::vector<std::string> Planilhas() const = 0;
    // The smallest box holding every cell with a value (formatting alone does not count).
    virtual IntervaloPlanilha Intervalo(int planilha) const = 0;
    virtual CelulaPlanilha Celula(int planilha, int linha, int coluna) const = 0;
    // The merged areas that meet the box (rows and columns inclusive).
    virtual std::vector<IntervaloPlanilha> Mescladas(int planilha, const IntervaloPlanilha& caixa) const = 0;
};

// What the reading process may take.
struct LimitesLeitura {
    std::uint64_t memoriaBytes = 1ull << 30;  // the process's memory
    double segundos = 60;                     // CPU time; also the longest stand without advancing
    std::uint64_t orcamento = 512ull << 20;   // cells and texts kept (here and there)
    std::uint64_t limiteDescompactado = 2ull << 30;
    std::string programa;                     // the reader program; empty: the one beside this executable
};

// Reads the workbook in a child process (the reader program installed beside the
// executable) under limits of time and memory, and holds the cells it hands back. A crash,
// a limit of memory reached, a reader that stands without using the processor or answering
// for `segundos`, or a malformed answer is "O arquivo … está danificado ou não pôde ser
// lido" with the reason; a reader that works past its `segundos` of CPU time is "O arquivo
// … é grande ou lento demais para ser lido" (Motivo::GrandeDemais), whatever the clock on
// the wall says. continuar, called about every 50 ms while waiting, cancels the reading by
// returning false (Motivo::Cancelada).
std::unique_ptr<LeitorPlanilha> AbrirIsolado(const std::string& caminho, const LimitesLeitura& limites = {},
                                             const std::function<bool()>& continuar = {});

// Throws ErroPlanilha unless the name is a regular file that can be opened: a named pipe or a
// device would block or never end.
void ExigirArquivoComum(const std::string& caminho);

// A cell as the import shows it: numbers in shortest form with up to 15 significant digits
// and the given decimal separator, dates dd/mm/aaaa, booleans "VERDADEIRO"/"FALSO", a formula
// without its value as the formula.
std::string TextoCelula(const CelulaPlanilha& celula, const std::string& separadorDecimal);

// "A1" style name of a cell (rows and columns from 0).
std::string EnderecoCelula(int linha, int coluna);
