/*
 * Builds a folder of workbooks from several writers once per build tree and records, for each
 * writer that produced nothing, the reason. Corpus keeps a function-local static, so one process
 * does the work once; across processes an exclusive flock on .trava serialises them, and
 * pronto.txt, holding the version line and then writer-tab-reason lines, lets a later process skip
 * Escrever and reload only the reasons. Escrever writes the libxlsxwriter files first because the
 * LibreOffice and gnumeric conversions take libxlsxwriter.xlsx as their source, then runs
 * corpus.py and the converters.
 */
#include "CorpusPlanilhas.h"

#include "platform/core/NumeroTexto.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bump when the corpus changes, so that a build tree writes it anew.
constexpr const char* Versao = "corpus 5";

// access with X_OK is true only when the file exists and this process may execute it.
bool Existe(const char* programa) { return access(programa, X_OK) == 0; }

// Output is discarded; only a zero status from system counts, so a command stopped by timeout
// fails.
bool Rodar(const std::string& comando) { return std::system((comando + " >/dev/null 2>&1").c_str()) == 0; }

// The table of corpus.py with libxlsxwriter: texts in the shared table or, in constant-memory
// mode, inline; formulas with their values.
bool EscreverLibxlsxwriter(const std::string& caminho, bool emLinha) {
    // Holds the C locale on this thread until return, so numbers are written with a point even
    // under a comma locale.
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook_options opcoes = {};
    opcoes.constant_memory = emLinha ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(caminho.c_str(), &opcoes);
    lxw_worksheet* capa = workbook_add_worksheet(wb, "Capa");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Amostra");
    worksheet_write_string(capa, 0, 0, "capa", nullptr);
    // The workbook opens on Amostra; the first sheet is hidden.
    worksheet_hide(capa);
    worksheet_activate(ws);
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    worksheet_write_string(ws, 0, 1, "Amostra de vendas", nullptr);
    const char* cabecalho[] = {"ÁREA", "PREÇO", "ENDEREÇO", "VAGAS", "DATA", "DOBRO"};
    for (int j = 0; j < 6; ++j) worksheet_write_string(ws, 2, 1 + j, cabecalho[j], nullptr);
    const double areas[] = {120.5, 85.25, 0.1, 1234567.875}, precos[] = {350000, 289999.99, 1e-07, -12.5};
    const char* enderecos[] = {"Rua das Acácias, 12", "Av. São João, 1000 – apto 3", "Praça da Sé", "Rua Ângelo \"Zé\" & <Cia>"};
    // -1 marks a blank: the second data row gets no VAGAS cell.
    const int vagas[] = {2, -1, 0, 3};
    const double datas[] = {41640, 42185, 43890, 36525};
    for (int i = 0; i < 4; ++i) {
        const int r = 3 + i;
        worksheet_write_number(ws, r, 1, areas[i], nullptr);
        worksheet_write_number(ws, r, 2, precos[i], nullptr);
        worksheet_write_string(ws, r, 3, enderecos[i], nullptr);
        if (vagas[i] >= 0) worksheet_write_number(ws, r, 4, vagas[i], nullptr);
        worksheet_write_number(ws, r, 5, datas[i], data);
        // Rows are zero-based, so r = 3 writes =B4*2 with the cached value areas[0] * 2 = 241.
        const std::string f = "=B" + std::to_string(r + 1) + "*2";
        worksheet_write_formula_num(ws, r, 6, f.c_str(), nullptr, areas[i] * 2);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

void Escrever(CorpusPlanilhas& c) {
    const fs::path pasta = c.pasta;
    // Either file failing marks libxlsxwriter missing as a whole.
    if (!EscreverLibxlsxwriter((pasta / "libxlsxwriter.xlsx").string(), false) ||
        !EscreverLibxlsxwriter((pasta / "libxlsxwriter-em-linha.xlsx").string(), true))
        c.ausentes["libxlsxwriter"] = "libxlsxwriter falhou ao escrever";

    if (!Existe("/usr/bin/python3")) {
        for (const char* e : {"openpyxl", "pandas", "xlwt", "odfpy"}) c.ausentes[e] = "/usr/bin/python3 ausente";
    } else if (!Rodar("/usr/bin/python3 " KV_CORPUS_SCRIPT " " + pasta.string())) {
        for (const char* e : {"openpyxl", "pandas", "xlwt", "odfpy"}) c.ausentes[e] = "corpus.py falhou";
    } else {
        // Lines read "writer: reason"; d + 2 skips the colon and one space, so "xlwt: sem modulo"
        // gives xlwt mapped to "sem modulo"; a line with no colon is ignored.
        std::ifstream f(pasta / "ausentes-python.txt");
        for (std::string linha; std::getline(f, linha);) {
            const size_t d = linha.find(':');
            if (d != std::string::npos) c.ausentes[linha.substr(0, d)] = linha.substr(d + 2);
        }
    }

    // LibreOffice starts slowly: the three conversions run at once, each in its own
    // profile (kept beside the corpus for the next time).
    const std::string fonte = (pasta / "libxlsxwriter.xlsx").string();
    if (!Existe("/usr/bin/soffice")) {
        c.ausentes["libreoffice"] = "LibreOffice (soffice) ausente: apt-get install libreoffice-calc-nogui";
    } else {
        struct Conversao {
            const char* extensao;
            const char* filtro;
        };
        const Conversao conversoes[] = {{"xlsx", "Calc MS Excel 2007 XML"}, {"ods", "calc8"}, {"xls", "MS Excel 97"}};
        std::vector<std::thread> tarefas;
        for (const Conversao& cv : conversoes)
            tarefas.emplace_back([&pasta, &fonte, cv] {
                const fs::path saida = pasta / ("lo-" + std::string(cv.extensao));
                fs::create_directories(saida);
                // HOME and UserInstallation point into perfis, one profile per format, so the
                // three concurrent instances never share one; timeout signals soffice after 120 s
                // and kills it 10 s later.
                Rodar("HOME=" + (pasta / "perfis").string() + " timeout -k 10 120 /usr/bin/soffice -env:UserInstallation=file://" +
                      (pasta / "perfis" / cv.extensao).string() + " --headless --norestore --convert-to '" + cv.extensao +
                      ":" + cv.filtro + "' --outdir " + saida.string() + " " + fonte);
                std::error_code ec;
                // soffice names its output after the source inside its own folder; the rename puts
                // it beside the corpus as libreoffice.<ext>, and the error_code keeps a missing
                // output from throwing.
                fs::rename(saida / ("libxlsxwriter." + std::string(cv.extensao)),
                           pasta / ("libreoffice." + std::string(cv.extensao)), ec);
            });
        for (auto& t : tarefas) t.join();
        // Presence of the renamed files decides, not the exit status of soffice; any one of the
        // three missing marks LibreOffice missing.
        for (const char* e : {"xlsx", "ods", "xls"})
            if (!fs::exists(pasta / ("libreoffice." + std::string(e)))) c.ausentes["libreoffice"] = "soffice não converteu";
    }

    if (!Existe("/usr/bin/ssconvert")) {
        c.ausentes["gnumeric"] = "ssconvert ausente: apt-get install gnumeric";
    } else {
        // The three conversions run one after another; a failure marks gnumeric missing but the
        // rest still run.
        for (const char* e : {"xlsx", "ods", "xls"})
            if (!Rodar("timeout -k 10 120 /usr/bin/ssconvert " + fonte + " " + (pasta / ("gnumeric." + std::string(e))).string()))
                c.ausentes["gnumeric"] = "ssconvert falhou";
    }
}

}  // namespace

const CorpusPlanilhas& Corpus(const std::string& pastaCorpus) {
    // The static is initialised once, thread-safely, on the first call; later calls get the same
    // object whatever folder they pass.
    static CorpusPlanilhas corpus = [&pastaCorpus] {
        CorpusPlanilhas c;
        c.pasta = fs::absolute(pastaCorpus).string();  // LibreOffice takes its profile as an absolute URL
        fs::create_directories(c.pasta);
        const fs::path marca = fs::path(c.pasta) / "pronto.txt";
        // One process writes; the others wait on the lock and read what it wrote.
        const int trava = open((c.pasta + "/.trava").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        // When the lock file cannot be opened, the process goes on without the lock.
        if (trava >= 0) flock(trava, LOCK_EX);
        std::string versao;
        // Read under the lock, so a process that waited sees the finished marker; a missing marker
        // or an older version line makes this process write the corpus again.
        if (std::ifstream m(marca); m) std::getline(m, versao);
        if (versao == Versao) {
            // Reopened to skip the version line and read the writer-tab-reason pairs.
            std::ifstream m(marca);
            std::string linha;
            std::getline(m, linha);
            while (std::getline(m, linha)) {
                const size_t d = linha.find('\t');
                if (d != std::string::npos) c.ausentes[linha.substr(0, d)] = linha.substr(d + 1);
            }
        } else {
            Escrever(c);
            // The marker is written only after Escrever, so a process stopped partway leaves no
            // current marker and the next one writes again.
            std::ofstream m(marca);
            m << Versao << "\n";
            for (const auto& [e, porque] : c.ausentes) m << e << "\t" << porque << "\n";
        }
        // Closing the descriptor releases the flock for waiting processes.
        if (trava >= 0) close(trava);
        return c;
    }();
    return corpus;
}
