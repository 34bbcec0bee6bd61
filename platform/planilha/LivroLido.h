#pragma once
// A workbook as the readers leave it: only the cells that hold a value, sorted by row and
// column, each text held once in one table. The same form travels over the pipe from the
// reading process and answers the import's questions in the program.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/planilha/LeitorPlanilha.h"

namespace planilha {

constexpr int MaxLinhas = 1048576;
constexpr int MaxColunas = 16384;

struct CelulaLida {
    std::int32_t linha = 0;
    std::uint16_t coluna = 0;
    std::uint8_t tipo = 0;   // TipoCelula
    std::uint8_t data = 0;   // the number is shown as a date
    union {
        double numero;
        std::uint32_t texto;  // index into LivroLido::textos (texts, errors, formulas)
    };
    CelulaLida() : numero(0) {}
};

// Whether a cell of this kind holds an index into the texts rather than a number.
inline bool TemTexto(std::uint8_t tipo) {
    return tipo == static_cast<std::uint8_t>(TipoCelula::Texto) || tipo == static_cast<std::uint8_t>(TipoCelula::Erro) ||
           tipo == static_cast<std::uint8_t>(TipoCelula::Formula);
}

// The cells of one worksheet part; several sheets may name the same part.
struct BlocoCelulas {
    std::vector<CelulaLida> celulas;
    IntervaloPlanilha intervalo;
    void Ordenar();  // sorts, keeps the last of duplicates, computes the box
};

struct FolhaLida {
    std::string nome;
    std::int32_t bloco = -1;
    std::vector<IntervaloPlanilha> mescladas;
};

struct LivroLido {
    std::vector<std::string> textos;
    std::vector<std::shared_ptr<BlocoCelulas>> blocos;
    std::vector<FolhaLida> folhas;
    bool sistema1904 = false;
};

// What reading may cost: the cells (their size in memory) and the texts together.
class Orcamento {
public:
    explicit Orcamento(std::uint64_t bytes) : limite(bytes) {}
    void Gastar(std::uint64_t bytes);  // throws ErroPlanilha(GrandeDemais) past the limit
    std::uint64_t Gasto() const { return gasto; }

private:
    std::uint64_t limite, gasto = 0;
};

// The workbook of a regular file, whatever its format; throws ErroPlanilha.
LivroLido LerLivro(const std::string& caminho, std::uint64_t limiteDescompactado, std::uint64_t orcamento);
// Each format; throws ErroPlanilha.
LivroLido LerXlsx(const std::string& caminho, std::uint64_t limiteDescompactado, Orcamento& orcamento);
LivroLido LerOds(const std::string& caminho, std::uint64_t limiteDescompactado, Orcamento& orcamento);
LivroLido LerXls(const std::string& bytes, Orcamento& orcamento);

// The reader over a workbook already in memory (immutable, safe from any thread).
std::unique_ptr<LeitorPlanilha> LeitorDoLivro(LivroLido livro);

// The answer of the reading process: the workbook, or the refusal with its reason.
std::string SerializarLivro(const LivroLido& livro);
std::string SerializarErro(const ErroPlanilha& erro);
// Checks every count, index and position; throws ErroPlanilha (Corrompida) on a malformed
// answer, or the refusal the answer carries. orcamento bounds what the answer may cost.
LivroLido DesserializarResposta(std::string_view resposta, std::uint64_t orcamento);

// Text with XML entities replaced (numeric references outside Unicode become U+FFFD).
std::string TextoXml(std::string_view t);
void AcrescentarUtf8(std::string& s, std::uint32_t c);
// "AB12" → row 11, column 27; false when it is no cell reference.
bool Referencia(std::string_view r, int& linha, int& coluna);
// Whether a number format shows a date.
bool FormatoDeData(std::size_t id, std::string_view codigo);
// Serial day (1900 system) of a calendar date.
double SerialDeData(int ano, int mes, int dia);
// "2014-01-01" or "2014-01-01T10:30:00" as a serial day with its time.
bool SerialIso(std::string_view t, double& serial);

}  // namespace planilha
