/*
 * Turns a path into a parsed workbook and turns cells into text. LeitorPlanilha::Abrir calls
 * LerLivro, which first requires a regular file and checks a zip's directory against the
 * unpacked-size limit. It then dispatches on DetectarFormato to the xlsx, ods or xls reader, all
 * sharing one Orcamento, and reports running out of memory as GrandeDemais. Abrir adds the file
 * name to corruption errors. DetectarFormato uses the leading bytes, zip part names and, for
 * compound files, a scan for an encryption marker. TextoCelula and EnderecoCelula are standalone
 * helpers that turn a cell's value and position into text.
 */
#include "platform/planilha/LeitorPlanilha.h"

#include "platform/core/ArquivoComum.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/planilha/LivroLido.h"
#include "platform/planilha/Pacote.h"

namespace {

// Looks for ascii written as UTF-16LE, each character followed by a zero byte, so "Ab" becomes the
// bytes A, 0, b, 0. The file is read in 64 KiB blocks, and the last pattern-length bytes are
// carried into the next block, so a match split across two blocks is still found.
bool ContemUtf16(const std::string& caminho, const char* ascii) {
    std::string padrao;
    for (const char* c = ascii; *c; ++c) {
        padrao += *c;
        padrao += '\0';
    }
    std::ifstream f(caminho, std::ios::binary);
    std::string anterior;
    std::array<char, 1 << 16> bloco{};
    while (f) {
        f.read(bloco.data(), bloco.size());
        std::string atual = anterior + std::string(bloco.data(), static_cast<size_t>(f.gcount()));
        if (atual.find(padrao) != std::string::npos) return true;
        anterior = atual.size() > padrao.size() ? atual.substr(atual.size() - padrao.size()) : atual;
    }
    return false;
}

// The whole of a regular file; never waits on a pipe or a device.
std::string LerArquivoComum(const std::string& caminho, std::uint64_t limite) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer. fstat then turns away anything
    // but a regular file, and the size is checked against limite before the buffer is allocated.
    const int fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw ErroPlanilha(ErroPlanilha::Motivo::NaoEncontrada, "Não foi possível abrir o arquivo " + caminho);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo " + caminho + " não é um arquivo comum.");
    }
    if (static_cast<std::uint64_t>(st.st_size) > limite) {
        close(fd);
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais, "A planilha é grande demais para ser importada.");
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t lidos = 0;
    // Interrupted reads are retried, and end of file or an error stops the loop. The resize keeps
    // only the bytes actually read, so a file that shrank meanwhile gives a shorter string.
    while (lidos < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + lidos, bytes.size() - lidos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        lidos += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(lidos);
    return bytes;
}

}  // namespace

// Maps the outcome of AbrirArquivoComum to messages for the user: a file that is not regular gives
// NaoEPlanilha, any other failure NaoEncontrada.
void ExigirArquivoComum(const std::string& caminho) {
    AberturaArquivo resultado;
    if (AbrirArquivoComum(caminho, resultado)) return;
    if (resultado == AberturaArquivo::NaoEArquivoComum)
        throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo " + caminho + " não é um arquivo comum.");
    throw ErroPlanilha(ErroPlanilha::Motivo::NaoEncontrada, "Não foi possível abrir o arquivo " + caminho);
}

namespace {

// "dd/mm/aaaa" of a serial day of the 1900 system, which counts a 29 February 1900 that never
// was: serial 1 is 01/01/1900, serial 61 is 01/03/1900.
std::string DataDeSerial(double serial) {
    long dia = static_cast<long>(std::floor(serial));
    // Serials below 61 gain a day to step over the 29 February that never was. Serial 1 is
    // computed as day 2, 01/01/1900, and serial 60 becomes 61, so it also prints as 01/03/1900.
    if (dia < 61) ++dia;
    // z counts days from 1 March of year 0. The steps below split it into 400-year eras, a year
    // within the era and a day of a year that starts in March, so January and February move to the
    // next calendar year.
    long z = dia - 25569 + 719468;  // 1970-01-01 is serial 25569
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02u/%02u/%04ld", d, m, y);
    return texto;
}

}  // namespace

FormatoPlanilha DetectarFormato(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    char magia[8] = {};
    f.read(magia, 8);
    // A zip with an entry name ending in workbook.xml is xlsx. That test comes before content.xml,
    // so a package holding both is read as xlsx.
    if (f.gcount() >= 4 && std::memcmp(magia, "PK\x03\x04", 4) == 0) {
        const planilha::PacoteZip zip(caminho);
        bool livro = false, conteudo = false;
        for (const auto& e : zip.Entradas()) {
            const std::string& n = e.nome;
            if (n.size() >= 12 && n.compare(n.size() - 12, 12, "workbook.xml") == 0) livro = true;
            if (n == "content.xml") conteudo = true;
        }
        if (livro) return FormatoPlanilha::Xlsx;
        if (conteudo) return FormatoPlanilha::Ods;
        return FormatoPlanilha::Desconhecido;
    }
    // These eight bytes open a compound file. One whose bytes contain EncryptedPackage in UTF-16
    // is a password-protected Office file; any other is taken as xls.
    if (f.gcount() == 8 && std::memcmp(magia, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
        return ContemUtf16(caminho, "EncryptedPackage") ? FormatoPlanilha::OfficeCriptografado : FormatoPlanilha::Xls;
    return FormatoPlanilha::Desconhecido;
}

namespace planilha {

LivroLido LerLivro(const std::string& caminho, std::uint64_t limiteDescompactado, std::uint64_t limiteOrcamento) {
    ExigirArquivoComum(caminho);
    std::ifstream existe(caminho, std::ios::binary);
    char magia[4] = {};
    existe.read(magia, 4);
    const bool zip = existe.gcount() == 4 && std::memcmp(magia, "PK\x03\x04", 4) == 0;
    // A zip is checked for damage, and for the total size its directory announces, before any part
    // is unpacked.
    if (zip) {
        const PacoteZip d(caminho);
        if (!d.Valido())
            throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, "zip inválido ou incompleto");
        if (d.TotalDescompactado() > limiteDescompactado)
            throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais,
                               "A planilha é grande demais para ser importada (" +
                                   std::to_string(d.TotalDescompactado() >> 20) + " MiB descompactados).");
    }
    // One budget is shared by the chosen format reader for every cell and text it keeps.
    Orcamento orcamento(limiteOrcamento);
    try {
        switch (DetectarFormato(caminho)) {
        case FormatoPlanilha::Xlsx:
            return LerXlsx(caminho, limiteDescompactado, orcamento);
        case FormatoPlanilha::Ods:
            return LerOds(caminho, limiteDescompactado, orcamento);
        case FormatoPlanilha::OfficeCriptografado:
            throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
        case FormatoPlanilha::Xls:
            // The xls reader gets the whole file in memory, with its size bounded by the budget
            // limit.
            return LerXls(LerArquivoComum(caminho, limiteOrcamento), orcamento);
        default:
            // When the file is a zip, the message names only the zip formats.
            if (zip) throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo não é uma planilha (.xlsx, .ods).");
            throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo não é uma planilha (.xls, .xlsx, .ods).");
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory, or a container asked to grow past its maximum, is reported as a
        // workbook too large rather than escaping as a standard exception.
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais, "Não há memória suficiente para ler a planilha.");
    } catch (const std::length_error&) {
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais, "Não há memória suficiente para ler a planilha.");
    }
}

}  // namespace planilha

std::unique_ptr<LeitorPlanilha> LeitorPlanilha::Abrir(const std::string& caminho, std::uint64_t limiteDescompactado,
                                                      std::uint64_t orcamento) {
    try {
        return planilha::LeitorDoLivro(planilha::LerLivro(caminho, limiteDescompactado, orcamento));
    } catch (const ErroPlanilha& e) {
        // Only Corrompida gains the file name and the reader's reason. Other errors already carry
        // a message for the user and pass through unchanged.
        if (e.motivo != ErroPlanilha::Motivo::Corrompida) throw;
        throw ErroPlanilha(e.motivo, "O arquivo " + caminho + " está danificado ou não pôde ser lido (" + e.what() + ").");
    }
}

std::string TextoCelula(const CelulaPlanilha& celula, const std::string& separadorDecimal) {
    // Text, error and formula cells show their stored text, so a formula saved without its value
    // shows as the formula itself.
    switch (celula.tipo) {
    case TipoCelula::Vazia:
        return {};
    case TipoCelula::Texto:
    case TipoCelula::Erro:
    case TipoCelula::Formula:
        return celula.texto;
    case TipoCelula::Booleano:
        return celula.numero != 0 ? "VERDADEIRO" : "FALSO";
    case TipoCelula::Numero:
        break;
    }
    // Date serials go through DataDeSerial, and adding 1462 moves a 1904-system serial onto the
    // 1900 system. A magnitude of 3e6 or more prints as a number.
    if (celula.data && std::isfinite(celula.numero) && std::fabs(celula.numero) < 3e6)
        return DataDeSerial(celula.numero + (celula.data1904 ? 1462 : 0));
    // The shortest text that reads back, or 15 significant digits when that needs more
    // (to_chars ignores the locale the toolkit sets).
    char texto[64] = {};
    char* fim = std::to_chars(texto, texto + sizeof texto, celula.numero).ptr;
    int significativos = 0;
    bool inicio = true;
    // Counts the significant digits before any exponent, skipping the sign, the point and leading
    // zeros. Shortest form prints 0.1 + 0.2 as 0.30000000000000004, which has 17 digits, so it is
    // written again with 15 and gives 0.3.
    for (const char* c = texto; c < fim && *c != 'e'; ++c) {
        if (*c < '0' || *c > '9') continue;
        if (inicio && *c == '0') continue;
        inicio = false;
        ++significativos;
    }
    if (significativos > 15)
        fim = std::to_chars(texto, texto + sizeof texto, celula.numero, std::chars_format::general, 15).ptr;
    // A number of ordinary size is written out as the sheet holds it (100000, not 1e+05).
    const double grandeza = std::fabs(celula.numero);
    // Shortest form can write 100000 as 1e+05. For magnitudes from 1e-4 up to, but not including,
    // 1e15, such output is rewritten in fixed notation.
    if (std::memchr(texto, 'e', static_cast<size_t>(fim - texto)) && grandeza >= 1e-4 && grandeza < 1e15)
        fim = std::to_chars(texto, texto + sizeof texto, celula.numero, std::chars_format::fixed).ptr;
    std::string s(texto, fim);
    const size_t ponto = s.find('.');
    // The decimal point is the only '.' the number can contain, and it becomes the caller's
    // separator, for example ",".
    if (ponto != std::string::npos) s.replace(ponto, 1, separadorDecimal);
    return s;
}

std::string EnderecoCelula(int linha, int coluna) {
    std::string letras;
    // Letters are digits 1 to 26, not 0 to 25. Column 26 gives c = 27, letter A, then c = 1,
    // letter A, so the name is AA; column 0 is A, and linha 0 is row 1.
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26) letras.insert(letras.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letras + std::to_string(linha + 1);
}
