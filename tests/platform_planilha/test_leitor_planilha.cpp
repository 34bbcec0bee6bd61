// The workbook reader on workbooks the tests write themselves: .xlsx with libxlsxwriter,
// .xls and .ods with Debian's Python packages (python3-xlwt, python3-odf; the cases that need
// them are skipped, with the reason, without them).
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "PlanilhasHostis.h"
#include "platform/planilha/LeitorPlanilha.h"
#include "platform/planilha/Pacote.h"
#include "platform/core/NumeroTexto.h"

namespace fs = std::filesystem;

namespace {
// The lambda runs once per process: it wipes whatever an earlier run with the same process id
// left, then creates the folder; every test in this file writes into it.
fs::path Pasta() {
    static const fs::path p = [] {
        const fs::path d = fs::temp_directory_path() / ("kv-planilha-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return p;
}

// Sheet "Dados": the used range starts at C5 (titles), two data rows with a number, a date,
// a formula with its stored value and a boolean; a merged title at G5:H5; a hidden sheet.
std::string XlsxExemplo() {
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    const std::string caminho = (Pasta() / "exemplo.xlsx").string();
    // A book with two sheets, "Dados" and "Oculta"; cell arguments below are zero-based (row,
    // column), so (4, 2) is C5.
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Dados");
    lxw_worksheet* oculta = workbook_add_worksheet(wb, "Oculta");
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    worksheet_write_string(ws, 4, 2, "ÁREA", nullptr);
    worksheet_write_string(ws, 4, 3, "DATA", nullptr);
    worksheet_write_string(ws, 4, 4, "DOBRO", nullptr);
    worksheet_write_number(ws, 5, 2, 120.5, nullptr);
    worksheet_write_number(ws, 5, 3, 45000, data);  // 15/03/2023
    // The formula is stored together with the value 241, which is 120.5 × 2, so the reader can
    // show it without calculating.
    worksheet_write_formula_num(ws, 5, 4, "=C6*2", nullptr, 241);
    worksheet_write_boolean(ws, 6, 2, 1, nullptr);
    // 0.1 + 0.2 is not exactly 0.3 in binary; the test later expects this cell to show as "0,3".
    worksheet_write_number(ws, 6, 4, 0.1 + 0.2, nullptr);
    // Row 4, columns 6 to 7 are G5:H5; this merge is what stretches the used range to column G.
    worksheet_merge_range(ws, 4, 6, 4, 7, "Título", nullptr);
    worksheet_write_string(oculta, 0, 0, "x", nullptr);
    worksheet_hide(oculta);
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a function that returns a
    // value.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return caminho;
}

// Returns false when python3 is missing or the script exits with an error, and callers turn false
// into a skip; every script goes through the same gerar.py, overwritten each call, and its output
// is thrown away.
bool Python(const std::string& script) {
    if (!fs::exists("/usr/bin/python3")) return false;
    const fs::path arquivo = Pasta() / "gerar.py";
    std::ofstream(arquivo) << script;
    return std::system(("/usr/bin/python3 " + arquivo.string() + " >/dev/null 2>&1").c_str()) == 0;
}
}  // namespace

TEST(LeitorPlanilha, XlsxIntervaloCelulasTipadasEMescladas) {
    const auto leitor = LeitorPlanilha::Abrir(XlsxExemplo());
    EXPECT_EQ(leitor->Planilhas(), (std::vector<std::string>{"Dados", "Oculta"}));
    const IntervaloPlanilha i = leitor->Intervalo(0);
    ASSERT_FALSE(i.vazio);
    EXPECT_EQ(EnderecoCelula(i.primeiraLinha, i.primeiraColuna), "C5");
    // C5 is the first title; rows run to 7 (the boolean and 0.3 row).
    EXPECT_EQ(EnderecoCelula(i.ultimaLinha, i.ultimaColuna), "G7");  // the merged title holds G5

    EXPECT_EQ(leitor->Celula(0, 4, 2).texto, "ÁREA");
    const CelulaPlanilha numero = leitor->Celula(0, 5, 2);
    EXPECT_EQ(numero.tipo, TipoCelula::Numero);
    EXPECT_EQ(numero.numero, 120.5);
    EXPECT_FALSE(numero.data);
    const CelulaPlanilha data = leitor->Celula(0, 5, 3);
    EXPECT_TRUE(data.data);
    EXPECT_EQ(TextoCelula(data, ","), "15/03/2023");
    const CelulaPlanilha formula = leitor->Celula(0, 5, 4);  // its stored value, not recalculated
    EXPECT_EQ(formula.tipo, TipoCelula::Numero);
    EXPECT_EQ(formula.numero, 241);
    EXPECT_EQ(leitor->Celula(0, 6, 2).tipo, TipoCelula::Booleano);
    // A boolean keeps its value in numero: true is 1.
    EXPECT_EQ(leitor->Celula(0, 6, 2).numero, 1);
    EXPECT_EQ(TextoCelula(leitor->Celula(0, 6, 4), ","), "0,3");
    EXPECT_EQ(leitor->Celula(0, 6, 3).tipo, TipoCelula::Vazia);
    // A negative row and a sheet index past the two sheets both give an empty cell rather than an
    // error.
    EXPECT_EQ(leitor->Celula(0, -1, 0).tipo, TipoCelula::Vazia);
    EXPECT_EQ(leitor->Celula(7, 0, 0).tipo, TipoCelula::Vazia);

    // A box over rows 6 to 10 and columns G to J, below the merged title in row 5, finds no merged
    // area.
    IntervaloPlanilha caixa{false, 5, 6, 9, 9};
    EXPECT_TRUE(leitor->Mescladas(0, caixa).empty());
    // A box over H1:H5 overlaps the merge only at H5, and still gets the whole area G5:H5 back.
    caixa = {false, 0, 7, 4, 7};
    const auto areas = leitor->Mescladas(0, caixa);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(EnderecoCelula(areas[0].primeiraLinha, areas[0].primeiraColuna), "G5");
    EXPECT_EQ(EnderecoCelula(areas[0].ultimaLinha, areas[0].ultimaColuna), "H5");
}

// A formula saved without its value is told as such, with its text, here and through the
// reader process: libxlsxwriter stores a 0 in its place and asks for a calculation on opening;
// openpyxl stores nothing; odfpy writes the formula alone. The same sheet calculated and saved
// by gnumeric gives its values, a true 0 among them.
TEST(LeitorPlanilha, FormulaSemValorCalculado) {
    const std::string xlsx = (Pasta() / "formulas.xlsx").string();
    {
        const LocaleCNaThread localeC;
        lxw_workbook* wb = workbook_new(xlsx.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Dados");
        worksheet_write_number(ws, 0, 0, 5, nullptr);
        worksheet_write_formula(ws, 0, 1, "=A1*2", nullptr);
        // =A1*0 has a true value of 0, which is the same 0 libxlsxwriter stores in place of a
        // missing value, so the value alone cannot tell the two apart.
        worksheet_write_formula(ws, 0, 2, "=A1*0", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    struct Caso {
        std::string arquivo;
        const char* falta;  // what writes it, when missing
        std::vector<std::pair<TipoCelula, std::string>> b1c1;  // B1 and C1: kind and text as shown
    };
    const std::vector<std::pair<TipoCelula, std::string>> semValor = {{TipoCelula::Formula, "=A1*2"},
                                                                      {TipoCelula::Formula, "=A1*0"}};
    // A null falta means the file was written and the case runs; libxlsxwriter is linked in, so
    // its case always runs.
    std::vector<Caso> casos = {{xlsx, nullptr, semValor}};
    const std::string openpyxl = (Pasta() / "formulas-openpyxl.xlsx").string(), ods = (Pasta() / "formulas.ods").string();
    casos.push_back({openpyxl,
                     Python("import openpyxl\nwb = openpyxl.Workbook()\nwb.active.append([5, '=A1*2', '=A1*0'])\nwb.save('" +
                            openpyxl + "')\n")
                         ? nullptr
                         : "python3-openpyxl",
                     semValor});
    // odfpy stores the formula as "of:=[.A1]*2"; the expected text drops the "of:" prefix but
    // keeps the ODF cell syntax [.A1].
    casos.push_back({ods,
                     Python("from odf.opendocument import OpenDocumentSpreadsheet\nfrom odf.table import Table, TableRow, TableCell\n"
                            "doc = OpenDocumentSpreadsheet()\nt = Table(name='Dados')\nr = TableRow()\n"
                            "r.addElement(TableCell(valuetype='float', value='5'))\n"
                            "r.addElement(TableCell(formula='of:=[.A1]*2'))\nr.addElement(TableCell(formula='of:=[.A1]*0'))\n"
                            "t.addElement(r)\ndoc.spreadsheet.addElement(t)\ndoc.save('" + ods + "')\n")
                         ? nullptr
                         : "python3-odf",
                     {{TipoCelula::Formula, "=[.A1]*2"}, {TipoCelula::Formula, "=[.A1]*0"}}});
    const std::string calculada = (Pasta() / "formulas-gnumeric.xlsx").string();
    // ssconvert --recalc reads the libxlsxwriter file, calculates and saves a copy, so B1 and C1
    // must read as 10 (5 × 2) and a real 0 (5 × 0).
    const bool gnumeric = fs::exists("/usr/bin/ssconvert") &&
                          std::system(("/usr/bin/ssconvert --recalc " + xlsx + " " + calculada + " >/dev/null 2>&1").c_str()) == 0;
    casos.push_back({calculada, gnumeric ? nullptr : "gnumeric (ssconvert)", {{TipoCelula::Numero, "10"}, {TipoCelula::Numero, "0"}}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        if (c.falta) {
            // Printed rather than GTEST_SKIP, which would end the whole test and leave the later
            // cases unrun.
            std::cout << "[ SKIPPED  ] " << c.arquivo << ": " << c.falta << " is needed to write it\n";
            continue;
        }
        LimitesLeitura limites;
        limites.segundos = 30;
        // The same checks run on both readers; if either open throws, the test fails for this
        // file.
        for (const auto& leitor : {LeitorPlanilha::Abrir(c.arquivo), AbrirIsolado(c.arquivo, limites)})
            for (int coluna = 1; coluna <= 2; ++coluna) {
                const CelulaPlanilha celula = leitor->Celula(0, 0, coluna);
                // c.b1c1[0] is B1 and c.b1c1[1] is C1, matching columns 1 and 2.
                EXPECT_EQ(celula.tipo, c.b1c1[coluna - 1].first) << coluna;
                EXPECT_EQ(TextoCelula(celula, ","), c.b1c1[coluna - 1].second);
            }
    }
}

TEST(LeitorPlanilha, CelulaIsoladaNaUltimaLinha) {
    const std::string caminho = (Pasta() / "ultima.xlsx").string();
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Row 1048575 is the last row an .xlsx sheet can hold.
    worksheet_write_number(ws, 1048575, 0, 7, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const auto leitor = LeitorPlanilha::Abrir(caminho);
    const IntervaloPlanilha i = leitor->Intervalo(0);
    EXPECT_EQ(i.primeiraLinha, 1048575);
    // A range with a single row, 1048576 to 1048576, must count as 1 row and must not run past the
    // grid.
    EXPECT_EQ(i.Linhas(), 1);
    EXPECT_EQ(leitor->Celula(0, 1048575, 0).numero, 7);
}

// Many exporters write texts inline in the sheet ("inlineStr") rather than in the shared
// string table; libxlsxwriter does so in constant-memory mode.
TEST(LeitorPlanilha, TextosEmLinhaNaoSePerdem) {
    const std::string caminho = (Pasta() / "em-linha.xlsx").string();
    lxw_workbook_options opcoes = {};
    // In constant-memory mode libxlsxwriter writes each text inline in the sheet instead of the
    // shared string table.
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(caminho.c_str(), &opcoes);
    workbook_add_worksheet(wb, "Primeira");
    // The sheet name has & and <, which must come back unescaped from the workbook part.
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Dados & <preços>");
    worksheet_write_string(ws, 0, 0, "ÁREA", nullptr);
    // Column 27 is AB, which is where the expected range ends: A1:AB2.
    worksheet_write_string(ws, 0, 27, "Preço \"m²\" & <total>", nullptr);
    worksheet_write_number(ws, 1, 0, 5, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const auto leitor = LeitorPlanilha::Abrir(caminho);
    ASSERT_EQ(leitor->Planilhas(), (std::vector<std::string>{"Primeira", "Dados & <preços>"}));
    const IntervaloPlanilha i = leitor->Intervalo(1);
    EXPECT_EQ(EnderecoCelula(i.primeiraLinha, i.primeiraColuna), "A1");
    EXPECT_EQ(EnderecoCelula(i.ultimaLinha, i.ultimaColuna), "AB2");
    EXPECT_EQ(leitor->Celula(1, 0, 0).tipo, TipoCelula::Texto);
    EXPECT_EQ(leitor->Celula(1, 0, 0).texto, "ÁREA");
    EXPECT_EQ(leitor->Celula(1, 0, 27).texto, "Preço \"m²\" & <total>");
    EXPECT_EQ(leitor->Celula(1, 1, 0).numero, 5);
    // The first sheet was added but never written, so its range must be marked empty.
    EXPECT_TRUE(leitor->Intervalo(0).vazio);
}

// Found by the fuzzer: a part whose directory entry claims 4 GiB of compressed data in a 5 KiB
// file is damage, refused before the parser sizes a buffer by it.
// The same with a size marked as held in a zip64 field that is not there.
TEST(LeitorPlanilha, TamanhoImpossivelNaoChegaAoAnalisador) {
    // Fixtures from the KV_TESTE_PLANILHAS folder; both must be refused as damaged, not as too
    // large or unreadable.
    for (const char* nome : {"tamanho-compactado-impossivel.xlsx", "tamanho-zip64-sem-valor.xlsx"}) {
        try {
            LeitorPlanilha::Abrir(std::string(KV_TESTE_PLANILHAS) + "/" + nome);
            ADD_FAILURE() << nome << " abriu";
        } catch (const ErroPlanilha& e) {
            EXPECT_EQ(e.motivo, ErroPlanilha::Motivo::Corrompida) << nome;
        }
    }
}

// Each part's unpacked size counts once against the limit (the larger of what the directory
// and the part's own header announce), so the message names the size the parts claim.
TEST(LeitorPlanilha, LimiteDescompactadoContaCadaParteUmaVez) {
    const fs::path pasta = fs::temp_directory_path() / ("kv-descompactado-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    const fs::path caminho = pasta / "bomba.xlsx";
    struct Caso {
        std::uint32_t diretorio, local;
        std::uint64_t total;
    } casos[] = {{0x60000000u, 0x60000000u, 0x60000000u}, {0x50000000u, 0xA0000000u, 0xA0000000u},
                 {0xA0000000u, 0x10u, 0xA0000000u}, {0xA0000000u, 0xA0000000u, 0xA0000000u}};
    for (const Caso& c : casos) {
        // Rewritten on every pass, so each case patches a fresh copy and none inherits the
        // previous patch.
        EscreverZip(caminho, {{"xl/workbook.xml", "<workbook/>"}});
        std::string bytes;
        {
            std::ifstream e(caminho, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(e), {});
        }
        // Writes v as four little-endian bytes, the byte order zip uses for its size fields.
        auto escrever = [&bytes](size_t pos, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) bytes[pos + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        // Byte 22 of the file is the uncompressed-size field of the first local header, which
        // begins at offset 0.
        escrever(22, c.local);
        // The central-directory entry starts with the signature PK\x01\x02; its uncompressed-size
        // field is 24 bytes in.
        const size_t central = bytes.find(std::string("PK\x01\x02", 4));
        ASSERT_NE(central, std::string::npos);
        escrever(central + 24, c.diretorio);
        std::ofstream(caminho, std::ios::binary) << bytes;
        // Opened with no size limit, so the package stays valid and only the total it reports is
        // checked; in the first case 1536 MiB in both places counts once, not 3072.
        const planilha::PacoteZip zip(caminho.string());
        ASSERT_TRUE(zip.Valido());
        EXPECT_EQ(zip.TotalDescompactado(), c.total) << std::hex << c.diretorio << " " << c.local;
    }
    // The last: 2.5 GiB claimed in both places, over the 2 GiB limit, named as 2560 MiB.
    try {
        // The file left by the last case, 0xA0000000 in both fields, is over the limit.
        LeitorPlanilha::Abrir(caminho.string());
        ADD_FAILURE() << "abriu";
    } catch (const ErroPlanilha& e) {
        EXPECT_EQ(e.motivo, ErroPlanilha::Motivo::GrandeDemais);
        EXPECT_NE(std::string(e.what()).find("(2560 MiB descompactados)"), std::string::npos) << e.what();
    }
    fs::remove_all(pasta);
}

// Found by the fuzzer: a workbook part cut inside a tag once made the reader run past its text.
TEST(LeitorPlanilha, MarcaSemFimNaoPassaDoTexto) {
    const std::string caminho = std::string(KV_TESTE_PLANILHAS) + "/livro-com-marca-sem-fim.xlsx";
    // Either opening or refusal is fine; the test only requires that reading stays inside the
    // part's text.
    try {
        const auto leitor = LeitorPlanilha::Abrir(caminho);
        // Asking for every sheet's range makes the reader parse each sheet part.
        for (int p = 0; p < static_cast<int>(leitor->Planilhas().size()); ++p) (void)leitor->Intervalo(p);
    } catch (const ErroPlanilha&) {
    }
}

TEST(LeitorPlanilha, ArquivosRuinsTemCadaUmSuaMensagem) {
    const std::string bom = XlsxExemplo();
    const auto tamanho = fs::file_size(bom);
    std::ifstream e(bom, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(e)), {});
    const fs::path cortado = Pasta() / "cortado.xlsx", texto = Pasta() / "texto.xlsx", vazio = Pasta() / "vazio.xls";
    // Half the file keeps the start of the zip but loses the central directory at its end.
    std::ofstream(cortado, std::ios::binary) << bytes.substr(0, tamanho / 2);
    // Plain text with a .xlsx name, which must be refused by its content.
    std::ofstream(texto) << "PRECO;AREA\n1;2\n";
    // A file of zero bytes.
    std::ofstream(vazio, std::ios::binary);
    struct Caso {
        std::string caminho;
        ErroPlanilha::Motivo motivo;
        // The unpacked-size limit given to Abrir; 2ull << 30 is 2 GiB.
        std::uint64_t limite;
    };
    const Caso casos[] = {
        {cortado.string(), ErroPlanilha::Motivo::Corrompida, 2ull << 30},
        {texto.string(), ErroPlanilha::Motivo::NaoEPlanilha, 2ull << 30},
        {vazio.string(), ErroPlanilha::Motivo::NaoEPlanilha, 2ull << 30},
        {(Pasta() / "nao-existe.xlsx").string(), ErroPlanilha::Motivo::NaoEncontrada, 2ull << 30},
        {bom, ErroPlanilha::Motivo::GrandeDemais, 1000},  // the directory announces more than allowed
    };
    for (const Caso& c : casos) {
        try {
            LeitorPlanilha::Abrir(c.caminho, c.limite);
            ADD_FAILURE() << c.caminho << " abriu";
        } catch (const ErroPlanilha& erro) {
            EXPECT_EQ(erro.motivo, c.motivo) << c.caminho << ": " << erro.what();
            // Over 10 characters, so each refusal carries a sentence and not a bare code.
            EXPECT_GT(std::string(erro.what()).size(), 10u);
        }
    }
}

TEST(LeitorPlanilha, XlsEOdsComDatasNosDoisSistemas) {
    const std::string xls = (Pasta() / "exemplo.xls").string(), xls1904 = (Pasta() / "exemplo1904.xls").string();
    const std::string ods = (Pasta() / "exemplo.ods").string();
    // A single script writes both books, one with the 1900 date system and one with the 1904 one,
    // each with a second, empty sheet.
    if (!Python("import xlwt, datetime\n"
                "for nome, d1904 in (('" + xls + "', False), ('" + xls1904 + "', True)):\n"
                "    wb = xlwt.Workbook(encoding='utf-8')\n"
                "    wb.dates_1904 = d1904\n"
                "    ws = wb.add_sheet('Amostra')\n"
                "    wb.add_sheet('Outra')\n"
                "    ws.write(1, 1, 'Área')\n"
                "    ws.write(2, 1, 1234.5)\n"
                "    ws.write(2, 2, datetime.date(2023, 3, 15), xlwt.easyxf(num_format_str='dd/mm/yyyy'))\n"
                "    wb.save(nome)\n"))
        GTEST_SKIP() << "python3-xlwt (Debian) is needed to write the .xls cases";
    for (const std::string& caminho : {xls, xls1904}) {
        const auto leitor = LeitorPlanilha::Abrir(caminho);
        EXPECT_EQ(leitor->Planilhas(), (std::vector<std::string>{"Amostra", "Outra"}));
        const IntervaloPlanilha i = leitor->Intervalo(0);
        EXPECT_EQ(EnderecoCelula(i.primeiraLinha, i.primeiraColuna), "B2");
        EXPECT_EQ(EnderecoCelula(i.ultimaLinha, i.ultimaColuna), "C3");
        EXPECT_EQ(leitor->Celula(0, 1, 1).texto, "Área");
        // 1234.5 shown with the comma given as separator.
        EXPECT_EQ(TextoCelula(leitor->Celula(0, 2, 1), ","), "1234,5");
        const CelulaPlanilha data = leitor->Celula(0, 2, 2);
        EXPECT_TRUE(data.data);
        // Serial 45000 in the 1900 system, 43538 in the 1904 system.
        EXPECT_EQ(data.numero, caminho == xls ? 45000 : 43538) << caminho;
        // Shown as the same day whatever the system (the 1904 one counts from 01/01/1904).
        EXPECT_EQ(TextoCelula(data, ","), "15/03/2023") << caminho;
    }
    // Reached only after the .xls checks, so skipping here leaves their results standing.
    if (!Python("from odf.opendocument import OpenDocumentSpreadsheet\n"
                "from odf.table import Table, TableRow, TableCell\n"
                "from odf.text import P\n"
                "doc = OpenDocumentSpreadsheet()\n"
                "t = Table(name='Planilha1')\n"
                "for valores in (('PRECO', 'AREA'), (10.5, 3)):\n"
                "    r = TableRow()\n"
                "    for v in valores:\n"
                "        if isinstance(v, str):\n"
                "            c = TableCell(valuetype='string'); c.addElement(P(text=v))\n"
                "        else:\n"
                "            c = TableCell(valuetype='float', value=v); c.addElement(P(text=str(v)))\n"
                "        r.addElement(c)\n"
                "    t.addElement(r)\n"
                "doc.spreadsheet.addElement(t)\n"
                "doc.save('" + ods + "')\n"))
        GTEST_SKIP() << "python3-odf (Debian) is needed to write the .ods case";
    const auto leitor = LeitorPlanilha::Abrir(ods);
    EXPECT_EQ(leitor->Planilhas(), (std::vector<std::string>{"Planilha1"}));
    // The two rows are the titles and the values.
    EXPECT_EQ(leitor->Intervalo(0).Linhas(), 2);
    EXPECT_EQ(leitor->Celula(0, 0, 1).texto, "AREA");
    EXPECT_EQ(leitor->Celula(0, 1, 0).numero, 10.5);
}

// A password-protected Office workbook is a compound file whose directory names an
// "EncryptedPackage" stream; the fixture holds just that: the compound file's signature and
// a directory entry with the stream's name (UTF-16, as stored).
TEST(LeitorPlanilha, PlanilhaComSenha) {
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Zeros up to byte 1024, where the name is placed.
    bytes.resize(1024, '\0');
    // Each character is followed by a zero byte, the two-byte form the existing comment calls
    // UTF-16.
    for (char c : std::string("EncryptedPackage")) {
        bytes += c;
        bytes += '\0';
    }
    // Padded to 2048 bytes.
    bytes.resize(2048, '\0');
    const fs::path fechada = Pasta() / "senha.xlsx";
    std::ofstream(fechada, std::ios::binary) << bytes;
    // Detected by content although the name ends in .xlsx.
    EXPECT_EQ(DetectarFormato(fechada.string()), FormatoPlanilha::OfficeCriptografado);
    try {
        LeitorPlanilha::Abrir(fechada.string());
        ADD_FAILURE() << "abriu";
    } catch (const ErroPlanilha& e) {
        EXPECT_EQ(e.motivo, ErroPlanilha::Motivo::Protegida);
        // The exact message the user sees.
        EXPECT_STREQ(e.what(), "A planilha está protegida por senha.");
    }
}

// Builds a cell with only the fields these cases need; texto stays empty unless given.
CelulaPlanilha Celula(TipoCelula tipo, double numero, bool data = false, std::string texto = {}) {
    CelulaPlanilha c;
    c.tipo = tipo;
    c.numero = numero;
    c.data = data;
    c.texto = std::move(texto);
    return c;
}

TEST(LeitorPlanilha, TextosDeNumerosEEnderecos) {
    struct Caso {
        CelulaPlanilha c;
        const char* texto;
    };
    const Caso casos[] = {
        {Celula(TipoCelula::Numero, 1234.5), "1234,5"},
        {Celula(TipoCelula::Numero, 1.0 / 3), "0,333333333333333"},
        {Celula(TipoCelula::Numero, -2), "-2"},
        {Celula(TipoCelula::Numero, 1e20), "1e+20"},
        {Celula(TipoCelula::Numero, 100000), "100000"},
        {Celula(TipoCelula::Numero, -2.5e6), "-2500000"},
        {Celula(TipoCelula::Numero, 0.0001), "0,0001"},
        {Celula(TipoCelula::Numero, 1e-7), "1e-07"},
        {Celula(TipoCelula::Numero, 45000, true), "15/03/2023"},
        {Celula(TipoCelula::Numero, 1, true), "01/01/1900"},
        {Celula(TipoCelula::Numero, 59, true), "28/02/1900"},
        {Celula(TipoCelula::Numero, 61.75, true), "01/03/1900"},
        {Celula(TipoCelula::Numero, 45000), "45000"},
        {Celula(TipoCelula::Numero, 0.1 + 0.2), "0,3"},
        {Celula(TipoCelula::Booleano, 0), "FALSO"},
        {Celula(TipoCelula::Erro, 0, false, "#DIV/0!"), "#DIV/0!"},
        {CelulaPlanilha(), ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoCelula(c.c, ","), c.texto);
    // With "." as separator, 0.5 keeps its point.
    EXPECT_EQ(TextoCelula(Celula(TipoCelula::Numero, 0.5), "."), "0.5");
    EXPECT_EQ(EnderecoCelula(0, 0), "A1");
    EXPECT_EQ(EnderecoCelula(4, 2), "C5");
    // Column 26 (zero-based) is the first two-letter column, AA.
    EXPECT_EQ(EnderecoCelula(0, 26), "AA1");
    EXPECT_EQ(EnderecoCelula(1048575, 16383), "XFD1048576");
}
