/*
 * Builds hostile inputs for the spreadsheet reader in a folder and returns one CasoHostil per
 * input with the message expected, empty where the file must be read. ZIP packages are written by
 * hand (raw deflate, CRC-32, local headers, central directory, end record) so the XML inside can
 * be anything; xlsx workbooks are built on that, .xls cases on a minimal compound file holding a
 * record stream. Other cases are a named pipe, a truncated workbook and shell scripts run as the
 * reader program that crash, hang, eat memory, spin, run slowly or print garbage. Those scripts
 * read inteira.xlsx, so it is written before them.
 */
#include "PlanilhasHostis.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Little-endian: 0x1234 appends 0x34 then 0x12; bits above the low 16 are dropped.
void U16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half then high half, so four bytes in little-endian order.
void U32(std::string& s, std::uint32_t v) {
    U16(s, v & 0xFFFF);
    U16(s, v >> 16);
}
// Overwrites in place; s must already hold at least i + 4 bytes.
void PorU32(std::string& s, size_t i, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) s[i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Negative window bits select raw deflate with no zlib header or trailer, the form ZIP entries
// hold; deflateBound sizes the output so a single Z_FINISH call completes, and the result is cut
// to total_out.
std::string Deflate(const std::string& dados) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string saida(deflateBound(&z, dados.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    deflateEnd(&z);
    return saida;
}

void Gravar(const fs::path& caminho, const std::string& bytes) {
    // trunc replaces any file left by an earlier run.
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The reader program beside the test's executable, as the program finds its own.
std::string LeitorAoLado() {
    std::error_code ec;
    // With the error_code overload a failed read gives an empty path, and the result is then the
    // bare name.
    return (fs::read_symlink("/proc/self/exe", ec).parent_path() / "kv-leitor-planilha").string();
}

void Script(const fs::path& caminho, const std::string& corpo) {
    Gravar(caminho, "#!/bin/sh\n" + corpo + "\n");
    // owner_all sets read, write and execute for the owner only, enough to run the script as the
    // reader program.
    fs::permissions(caminho, fs::perms::owner_all);
}

// A compound file holding one Workbook stream (512-byte sectors, no small-stream table):
// the FAT in sector 0, the directory in sector 1, the stream from sector 2.
std::string ArquivoComposto(std::string fluxo, bool cadeiaEmLaco) {
    // Pads to whole 512-byte sectors and at least 4096 bytes, e.g. a 40-byte stream becomes 4096
    // bytes, eight sectors.
    fluxo.resize(std::max<size_t>(4096, (fluxo.size() + 511) / 512 * 512), '\0');
    const std::uint32_t setores = static_cast<std::uint32_t>(fluxo.size() / 512);
    std::string cab(512, '\0');
    std::memcpy(cab.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    cab[0x18] = 0x3E;
    cab[0x1A] = 3;
    cab[0x1C] = '\xFE';
    cab[0x1D] = '\xFF';
    cab[0x1E] = 9;
    cab[0x20] = 6;
    PorU32(cab, 0x2C, 1);
    PorU32(cab, 0x30, 1);
    PorU32(cab, 0x38, 4096);
    PorU32(cab, 0x3C, 0xFFFFFFFE);
    PorU32(cab, 0x44, 0xFFFFFFFE);
    // Only the header's first FAT slot is used, naming sector 0; the rest are filled with
    // 0xFFFFFFFF.
    for (size_t i = 0; i < 109; ++i) PorU32(cab, 0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    std::string fat;
    U32(fat, 0xFFFFFFFD);
    U32(fat, 0xFFFFFFFE);
    // Stream sector s lives in file sector 2 + s and chains to 3 + s; the last one ends the chain
    // or, in a loop, points back to 2, e.g. eight sectors run 2 to 9 and then 9 points to 2.
    for (std::uint32_t s = 0; s < setores; ++s)
        U32(fat, s + 1 < setores ? 3 + s : (cadeiaEmLaco ? 2 : 0xFFFFFFFE));
    // The FAT is padded with 0xFF bytes to fill exactly one sector.
    fat.resize(512, '\xFF');
    std::string dir(512, '\0');
    // Each entry is 128 bytes: the name as UTF-16LE with a terminator, its byte length (18 for
    // Workbook), the type, three links set to 0xFFFFFFFF, the start sector and the size.
    auto entrada = [&dir](size_t i, const std::string& nome, int tipo, std::uint32_t inicio, std::uint32_t tamanho) {
        std::string n;
        for (char c : nome) U16(n, static_cast<unsigned char>(c));
        U16(n, 0);
        std::memcpy(dir.data() + 128 * i, n.data(), n.size());
        dir[128 * i + 0x40] = static_cast<char>(n.size());
        dir[128 * i + 0x42] = static_cast<char>(tipo);
        for (size_t k : {0x44u, 0x48u, 0x4Cu}) PorU32(dir, 128 * i + k, 0xFFFFFFFF);
        PorU32(dir, 128 * i + 0x74, inicio);
        PorU32(dir, 128 * i + 0x78, tamanho);
    };
    entrada(0, "Root Entry", 5, 0xFFFFFFFE, 0);
    // Points one of the root entry's links at entry 1, the only way the Workbook entry is reached.
    PorU32(dir, 0x4C, 1);
    // In a loop, the stream claims more than its chain holds, so the chain is walked round.
    entrada(1, "Workbook", 2, 2, static_cast<std::uint32_t>(fluxo.size() * (cadeiaEmLaco ? 2 : 1)));
    // With the 512-byte header first, this order puts the FAT in sector 0, the directory in sector
    // 1 and the stream from sector 2, as the chain above assumes.
    return cab + fat + dir + fluxo;
}

// Type, 16-bit length, then the data; a body over 65535 bytes would have its length cut.
std::string Registro(std::uint16_t tipo, const std::string& dados) {
    std::string r;
    U16(r, tipo);
    U16(r, static_cast<std::uint32_t>(dados.size()));
    return r + dados;
}

// A 16-byte body with its first two fields set and the rest zero.
std::string Bof() {
    std::string d;
    U16(d, 0x0600);
    U16(d, 0x0005);
    d.resize(16, '\0');
    return Registro(0x0809, d);
}

}  // namespace

// Each part is deflated, its CRC taken over the uncompressed bytes, and a local header written;
// the central directory follows all entries, then the end record. Sizes are 32-bit and counts
// 16-bit, with no ZIP64 form.
void EscreverZip(const fs::path& caminho, const std::vector<std::pair<std::string, std::string>>& partes) {
    std::string arquivo, diretorio;
    for (const auto& [nome, dados] : partes) {
        const std::string compactado = Deflate(dados);
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(dados.data()), static_cast<uInt>(dados.size())));
        // Offset of this local header from the start of the file, stored in the central entry so a
        // reader can seek to it.
        const std::uint32_t local = static_cast<std::uint32_t>(arquivo.size());
        std::string cab;
        U32(cab, 0x04034b50);
        U16(cab, 20);
        U16(cab, 0);
        // Method 8 is deflate, matching Deflate; flags, time and date stay zero.
        U16(cab, 8);
        U32(cab, 0);
        U32(cab, crc);
        U32(cab, static_cast<std::uint32_t>(compactado.size()));
        U32(cab, static_cast<std::uint32_t>(dados.size()));
        U16(cab, static_cast<std::uint32_t>(nome.size()));
        U16(cab, 0);
        arquivo += cab + nome + compactado;
        std::string d;
        U32(d, 0x02014b50);
        U16(d, 20);
        U16(d, 20);
        U16(d, 0);
        U16(d, 8);
        U32(d, 0);
        U32(d, crc);
        U32(d, static_cast<std::uint32_t>(compactado.size()));
        U32(d, static_cast<std::uint32_t>(dados.size()));
        U16(d, static_cast<std::uint32_t>(nome.size()));
        U16(d, 0);
        U16(d, 0);
        U16(d, 0);
        U16(d, 0);
        U32(d, 0);
        U32(d, local);
        diretorio += d + nome;
    }
    // End record: disk numbers 0, the entry count twice, then the directory's size and offset; the
    // offset equals the entries' total size because the directory follows them directly.
    std::string fim;
    U32(fim, 0x06054b50);
    U16(fim, 0);
    U16(fim, 0);
    U16(fim, static_cast<std::uint32_t>(partes.size()));
    U16(fim, static_cast<std::uint32_t>(partes.size()));
    U32(fim, static_cast<std::uint32_t>(diretorio.size()));
    U32(fim, static_cast<std::uint32_t>(arquivo.size()));
    U16(fim, 0);
    Gravar(caminho, arquivo + diretorio + fim);
}

// Sheets are named Folha1 onwards, each linked as rIdN to worksheets/sheetN.xml; the shared
// strings part and its rIdT link exist only when textos is non-empty, and texts go in raw, so they
// may carry character references.
void EscreverXlsx(const fs::path& caminho, const std::vector<std::string>& folhas, const std::vector<std::string>& textos) {
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string tipo = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string livro = "<workbook " + ns + "><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<std::pair<std::string, std::string>> partes;
    partes.push_back({"[Content_Types].xml", "<Types/>"});
    partes.push_back({"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + tipo +
                                         "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    for (size_t i = 0; i < folhas.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        livro += "<sheet name=\"Folha" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + tipo + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        partes.push_back({"xl/worksheets/sheet" + n + ".xml", "<worksheet " + ns + "><sheetData>" + folhas[i] + "</sheetData></worksheet>"});
    }
    if (!textos.empty()) {
        rels += "<Relationship Id=\"rIdT\" Type=\"" + tipo + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
        std::string sst = "<sst " + ns + ">";
        for (const auto& t : textos) sst += "<si><t>" + t + "</t></si>";
        partes.push_back({"xl/sharedStrings.xml", sst + "</sst>"});
    }
    partes.push_back({"xl/workbook.xml", livro + "</sheets></workbook>"});
    partes.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    EscreverZip(caminho, partes);
}

std::vector<CasoHostil> CasosHostis(const fs::path& pasta) {
    fs::create_directories(pasta);
    std::vector<CasoHostil> casos;
    // The reference stays valid only until the next call, since push_back may reallocate; each
    // case is filled right after it is made.
    auto caso = [&](const std::string& nome, const std::string& arquivo, const std::string& mensagem) -> CasoHostil& {
        casos.push_back({nome, (pasta / arquivo).string(), mensagem, {}});
        return casos.back();
    };

    // A character reference past Unicode's last character: read as U+FFFD.
    EscreverXlsx(pasta / "referencia-fora.xlsx", {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}, {"a&#x110000;b"});
    caso("referência acima de U+10FFFF", "referencia-fora.xlsx", "");

    // Two cells at opposite corners: 2^34 cells between them, two that exist.
    EscreverXlsx(pasta / "cantos.xlsx",
                 {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>2</v></c></row>"});
    caso("A1 e XFD1048576 (.xlsx)", "cantos.xlsx", "");
    // The same corners through repeats: one value, then 1048574 rows each of 16384 empty cells,
    // then 16383 empty cells and the value 2, so it lands in row 1 + 1048574 + 1 = 1048576, column
    // 16384.
    const std::string ods =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"Cantos\"><table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
        "</table:table-row><table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row><table:table-row><table:table-cell "
        "table:number-columns-repeated=\"16383\"/><table:table-cell office:value-type=\"float\" office:value=\"2\"/>"
        "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
    EscreverZip(pasta / "cantos.ods", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", ods}});
    caso("A1 e XFD1048576 (.ods)", "cantos.ods", "");

    // 2 000 cells naming one 8 MiB shared string.
    {
        std::string celulas;
        // The cells carry no r attribute and all name string 0.
        for (int i = 1; i <= 2000; ++i) celulas += "<row r=\"" + std::to_string(i) + "\"><c t=\"s\"><v>0</v></c></row>";
        // 8u << 20 is 8 388 608 bytes of x.
        EscreverXlsx(pasta / "texto-grande.xlsx", {celulas}, {std::string(8u << 20, 'x')});
        caso("2 000 células com um texto de 8 MiB", "texto-grande.xlsx", "");
    }
    // 1 200 sheets naming one part of 20 000 rows.
    {
        std::string linhas;
        for (int i = 1; i <= 20000; ++i) linhas += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i) + "</v></c></row>";
        const std::string tipo = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        // No namespaces, and every relationship targets sheet1.xml: 1200 sheets of 20 000 rows add
        // up to 24 million rows if each sheet is read in full.
        std::string livro = "<workbook><sheets>", rels = "<Relationships>";
        for (int i = 1; i <= 1200; ++i) {
            const std::string n = std::to_string(i);
            livro += "<sheet name=\"F" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + tipo + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
        }
        EscreverZip(pasta / "uma-parte.xlsx", {{"[Content_Types].xml", "<Types/>"},
                                               {"xl/workbook.xml", livro + "</sheets></workbook>"},
                                               {"xl/_rels/workbook.xml.rels", rels + "</Relationships>"},
                                               {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + linhas + "</sheetData></worksheet>"}});
        caso("1 200 planilhas de uma parte de 20 000 linhas", "uma-parte.xlsx", "");
    }

    // A named pipe would block a reader that waits on it.
    const fs::path tubo = pasta / "tubo.xlsx";
    // mkfifo fails when the name exists, so any pipe left by an earlier run is removed first;
    // failing still throws.
    fs::remove(tubo);
    if (mkfifo(tubo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    caso("pipe nomeado", "tubo.xlsx", "não é um arquivo comum");

    // Passwords: an .ods whose manifest lists encrypted parts; an .xls with FILEPASS.
    EscreverZip(pasta / "senha.ods",
                {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                 {"META-INF/manifest.xml",
                  "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data "
                  "manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry></manifest:manifest>"},
                 {"content.xml", std::string("\x8f\x12\x00\xff cifrado", 12)}});
    caso("ods com senha", "senha.ods", "protegida por senha");
    {
        // The FILEPASS body: three 16-bit fields, the first zero.
        std::string xor6;
        U16(xor6, 0);
        U16(xor6, 0x1234);
        U16(xor6, 0x5678);
        // The record stream is BOF, FILEPASS, then an empty record of type 0x000A, in a compound
        // file with a chain that ends.
        Gravar(pasta / "senha.xls", ArquivoComposto(Bof() + Registro(0x002F, xor6) + Registro(0x000A, ""), false));
        caso("xls com FILEPASS", "senha.xls", "protegida por senha");
        // The same stream without FILEPASS, in the looping file whose entry claims twice the
        // sectors its chain holds.
        Gravar(pasta / "laco.xls", ArquivoComposto(Bof() + Registro(0x000A, ""), true));
        caso("xls com setores em laço", "laco.xls", "danificado ou não pôde ser lido");
    }

    // A workbook cut in half.
    {
        EscreverXlsx(pasta / "inteira.xlsx", {"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"});
        std::ifstream e(pasta / "inteira.xlsx", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(e)), {});
        // Keeps the first two thirds, e.g. 900 of 1350 bytes, which loses the central directory
        // and end record at the tail.
        Gravar(pasta / "cortada.xlsx", bytes.substr(0, bytes.size() * 2 / 3));
        // The step 0.2 of this row gives each tick one decimal, so 10.4 is labelled with casas 1
        // and 11.0 still carries its decimal.
        caso("xlsx cortado", "cortada.xlsx", "danificado ou não pôde ser lido");
    }

    // Stand-ins for a reader that crashes, hangs, eats memory or answers garbage.
    Script(pasta / "leitor-falha", "kill -SEGV $$");
    // programa replaces the reader program for this case only.
    caso("leitor que falha", "inteira.xlsx", "danificado ou não pôde ser lido").programa = (pasta / "leitor-falha").string();
    Script(pasta / "leitor-parado", "exec sleep 60");
    CasoHostil& parado = caso("leitor que não termina", "inteira.xlsx", "passou de 2 s");
    parado.programa = (pasta / "leitor-parado").string();
    // Two seconds against a sleep of 60, so the limit must end it.
    parado.segundos = 2;
    // awk doubles x 28 times to 2^28 bytes, 256 MiB, four times the 64 MiB limit set below.
    Script(pasta / "leitor-guloso", "exec awk 'BEGIN { x = \"a\"; for (i = 0; i < 28; i++) x = x x; system(\"sleep 60\") }'");
    CasoHostil& guloso = caso("leitor que esgota a memória", "inteira.xlsx", "danificado ou não pôde ser lido");
    guloso.programa = (pasta / "leitor-guloso").string();
    guloso.memoria = 64u << 20;
    // A reader that works past its CPU time: the file is too much for it, not damaged.
    Script(pasta / "leitor-ocupado", "exec awk 'BEGIN { while (1) x++ }'");
    CasoHostil& ocupado = caso("leitor que passa do tempo de processamento", "inteira.xlsx", "é grande ou lento demais");
    ocupado.programa = (pasta / "leitor-ocupado").string();
    // The loop never ends; with one second the limit is reached in CPU time, and a different
    // message from the hung reader is expected.
    ocupado.segundos = 1;
    // A sound reader on a busy machine: past its seconds on the clock, far from them in CPU
    // time, and working all along. It reads the workbook.
    Script(pasta / "leitor-devagar",
           "i=0; while [ $i -lt 8 ]; do sleep 0.4; j=0; while [ $j -lt 20000 ]; do j=$((j+1)); done; i=$((i+1)); done\n"
           "exec '" + LeitorAoLado() + "' \"$@\"");
    CasoHostil& devagar = caso("leitor devagar numa máquina ocupada", "inteira.xlsx", "");
    devagar.programa = (pasta / "leitor-devagar").string();
    devagar.segundos = 2;
    // No newline and no valid structure after KVPL1; the reader's output must be rejected as
    // malformed.
    Script(pasta / "leitor-lixo", "printf 'KVPL1 lixo FIM'");
    caso("resposta malformada", "inteira.xlsx", "resposta malformada").programa = (pasta / "leitor-lixo").string();
    return casos;
}
