// Writes the seed workbooks of the workbook-reader fuzzer into the folder given: two written
// here with libxlsxwriter, the corpus of the writers people use (where they are installed),
// and the small damaged and hostile workbooks of the reader's tests.
#include <xlsxwriter.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform_planilha/CorpusPlanilhas.h"
#include "platform_planilha/PlanilhasHostis.h"

namespace fs = std::filesystem;

// Returns 2 without exactly one folder argument, 1 when libxlsxwriter cannot close a workbook, and
// 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: fuzz_planilha_sementes <pasta>\n";
        return 2;
    }
    fs::create_directories(argv[1]);
    const std::string pasta = argv[1];
    {
        // The cells start at zero-based row 4, column 2, so the used range does not begin at A1.
        // The formula =C6*2 reads C6, which is zero-based row 5, column 2 holding 120.5, so its
        // cached result is 241. The second sheet is hidden.
        lxw_workbook* wb = workbook_new((pasta + "/amostra.xlsx").c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Amostra");
        lxw_worksheet* oculta = workbook_add_worksheet(wb, "Oculta");
        lxw_format* data = workbook_add_format(wb);
        format_set_num_format(data, "dd/mm/yyyy");
        worksheet_write_string(ws, 4, 2, "ÁREA", nullptr);
        worksheet_write_number(ws, 5, 2, 120.5, nullptr);
        // A plain number shown with a date format.
        worksheet_write_number(ws, 5, 3, 45000, data);
        worksheet_write_formula_num(ws, 5, 4, "=C6*2", nullptr, 241);
        worksheet_write_boolean(ws, 6, 2, 1, nullptr);
        worksheet_merge_range(ws, 4, 6, 4, 7, "Título", nullptr);
        worksheet_write_string(oculta, 0, 0, "x", nullptr);
        worksheet_hide(oculta);
        if (workbook_close(wb) != LXW_NO_ERROR) return 1;
    }
    {
        // With a null name, the sheet gets libxlsxwriter's default name. It holds a 5×3 grid of
        // values i*3+j, from 0 to 14.
        lxw_workbook* wb = workbook_new((pasta + "/simples.xlsx").c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) worksheet_write_number(ws, i, j, i * 3 + j, nullptr);
        if (workbook_close(wb) != LXW_NO_ERROR) return 1;
    }
    // The corpus folder sits beside the seed folder. With seeds in out/sementes, it is
    // out/corpus-escritores. Writers that are missing are only reported on stderr.
    const CorpusPlanilhas& corpus = Corpus((fs::path(pasta).parent_path() / "corpus-escritores").string());
    for (const auto& [escritor, porque] : corpus.ausentes) std::cerr << "sem " << escritor << ": " << porque << "\n";
    // Only regular .xlsx, .ods and .xls files are copied, prefixed with "corpus-" and overwriting
    // earlier copies.
    for (const auto& e : fs::directory_iterator(corpus.pasta)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".xlsx" || ext == ".ods" || ext == ".xls"))
            fs::copy_file(e.path(), fs::path(pasta) / ("corpus-" + e.path().filename().string()),
                          fs::copy_options::overwrite_existing);
    }
    // The small hostile cases (the large ones would only slow the fuzzer down).
    const fs::path hostis = fs::path(pasta).parent_path() / "hostis";
    for (const CasoHostil& c : CasosHostis(hostis)) {
        // Large cases are recognised only by these name prefixes. Cases with a non-empty programa,
        // and those whose path is not a regular file, are skipped too.
        const bool grande = c.nome.starts_with("2 000") || c.nome.starts_with("1 200");
        if (grande || !c.programa.empty() || !fs::is_regular_file(c.caminho)) continue;
        fs::copy_file(c.caminho, fs::path(pasta) / ("hostil-" + fs::path(c.caminho).filename().string()),
                      fs::copy_options::overwrite_existing);
    }
    return 0;
}
