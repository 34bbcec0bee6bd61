#pragma once
// Damaged and hostile workbooks, made by hand, for the reader's tests and the import
// dialog's: each with what the user must be told (empty when the workbook opens).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A zip of the parts given (deflated), as .xlsx and .ods are.
void EscreverZip(const std::filesystem::path& caminho, const std::vector<std::pair<std::string, std::string>>& partes);

// A minimal .xlsx: one sheet per XML given (the sheet's <sheetData> content), and the shared strings.
void EscreverXlsx(const std::filesystem::path& caminho, const std::vector<std::string>& folhas,
                  const std::vector<std::string>& textos = {});

struct CasoHostil {
    std::string nome;
    std::string caminho;
    std::string mensagem;  // part of the message; empty: the workbook opens
    std::string programa;  // a stand-in for the reader program, if any
    double segundos = 60;
    std::uint64_t memoria = 1ull << 30;
};

// Writes every case into the folder.
std::vector<CasoHostil> CasosHostis(const std::filesystem::path& pasta);

// The time a reader may take over one case: 10 s; the sanitizer build, slower several times
// over, gets 30.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double SegundosPorCaso = 30;
#else
inline constexpr double SegundosPorCaso = 10;
#endif
