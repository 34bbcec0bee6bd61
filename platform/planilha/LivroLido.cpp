/*
 * Holds a read workbook in memory and answers cell, range and merged-area queries over it, and
 * carries that workbook, or a refusal, between processes as one byte string. SerializarLivro and
 * SerializarErro write the answer, and DesserializarResposta reads it back into a LivroLido. On
 * the way back, every count is checked against the bytes left before anything is reserved, every
 * index and position is checked, and the memory cost is charged to an Orcamento.
 * BlocoCelulas::Ordenar must run on every block before LeitorMemoria searches it, because lookups
 * binary-search cells in row-then-column order. The file also has shared helpers for XML entities,
 * UTF-8, A1 references, date formats and serial days.
 */
#include "platform/planilha/LivroLido.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace planilha {

namespace {

// Grows the box to cover one cell; the first cell into an empty box makes a one-cell box and
// clears vazio.
void Incluir(IntervaloPlanilha& r, int linha, int coluna) {
    if (r.vazio) {
        r = {false, linha, coluna, linha, coluna};
        return;
    }
    r.primeiraLinha = std::min(r.primeiraLinha, linha);
    r.ultimaLinha = std::max(r.ultimaLinha, linha);
    r.primeiraColuna = std::min(r.primeiraColuna, coluna);
    r.ultimaColuna = std::max(r.ultimaColuna, coluna);
}

// The row-then-column order used by Ordenar, by the lower_bound in Celula and by the order check
// when reading a block.
bool Antes(const CelulaLida& a, const CelulaLida& b) {
    return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
}

// Days since 1970-01-01.
long DiasCivis(int a, int m, int d) {
    a -= m <= 2;
    const long era = (a >= 0 ? a : a - 399) / 400;
    const unsigned ano = static_cast<unsigned>(a - era * 400);
    const unsigned diaAno = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned diaEra = ano * 365 + ano / 4 - ano / 100 + diaAno;
    return era * 146097 + static_cast<long>(diaEra) - 719468;
}

// The LeitorPlanilha over a LivroLido that it owns; it only reads it after construction.
class LeitorMemoria : public LeitorPlanilha {
public:
    explicit LeitorMemoria(LivroLido l) : livro(std::move(l)) {}

    std::vector<std::string> Planilhas() const override {
        std::vector<std::string> nomes;
        for (const auto& f : livro.folhas) nomes.push_back(f.nome);
        return nomes;
    }

    IntervaloPlanilha Intervalo(int planilha) const override {
        const BlocoCelulas* b = Bloco(planilha);
        return b ? b->intervalo : IntervaloPlanilha{};
    }

    // Returns a default CelulaPlanilha for an unknown sheet, a sheetless block, a column out of
    // range or a cell that holds no value.
    CelulaPlanilha Celula(int planilha, int linha, int coluna) const override {
        CelulaPlanilha c;
        const BlocoCelulas* b = Bloco(planilha);
        // The column is range-checked before it is narrowed to uint16_t; without the check, 65536
        // would wrap to 0 and find column A.
        if (!b || coluna < 0 || coluna >= MaxColunas) return c;
        CelulaLida chave;
        chave.linha = linha;
        chave.coluna = static_cast<std::uint16_t>(coluna);
        // Needs celulas sorted by Antes with no duplicates, which Ordenar guarantees.
        const auto it = std::lower_bound(b->celulas.begin(), b->celulas.end(), chave, Antes);
        if (it == b->celulas.end() || it->linha != linha || it->coluna != coluna) return c;
        c.tipo = static_cast<TipoCelula>(it->tipo);
        // Texts, errors and formulas copy their string from the shared table; only numbers carry
        // the date flags, and data1904 is set only on a date.
        if (TemTexto(it->tipo)) {
            c.texto = livro.textos[it->texto];
        } else {
            c.numero = it->numero;
            c.data = it->data != 0;
            c.data1904 = c.data && livro.sistema1904;
        }
        return c;
    }

    // Returns each merged area that overlaps the box even partly, not only those inside it; an
    // empty box or a bad sheet gives none.
    std::vector<IntervaloPlanilha> Mescladas(int planilha, const IntervaloPlanilha& caixa) const override {
        std::vector<IntervaloPlanilha> areas;
        if (planilha < 0 || planilha >= static_cast<int>(livro.folhas.size()) || caixa.vazio) return areas;
        for (const auto& a : livro.folhas[static_cast<size_t>(planilha)].mescladas)
            if (a.ultimaLinha >= caixa.primeiraLinha && a.primeiraLinha <= caixa.ultimaLinha &&
                a.ultimaColuna >= caixa.primeiraColuna && a.primeiraColuna <= caixa.ultimaColuna)
                areas.push_back(a);
        return areas;
    }

private:
    // Null when the sheet index is out of range or the sheet names no valid block, such as bloco
    // -1.
    const BlocoCelulas* Bloco(int planilha) const {
        if (planilha < 0 || planilha >= static_cast<int>(livro.folhas.size())) return nullptr;
        const int b = livro.folhas[static_cast<size_t>(planilha)].bloco;
        return b >= 0 && b < static_cast<int>(livro.blocos.size()) ? livro.blocos[static_cast<size_t>(b)].get() : nullptr;
    }
    LivroLido livro;
};

// --- the answer over the pipe -------------------------------------------------------------

// "KVPL1" then the texts, the cell blocks and the sheets; "KVPE1" then the reason and the
// message. Integers little-endian as the machine holds them (both ends are this program).
constexpr char MagiaLivro[] = "KVPL1";
constexpr char MagiaErro[] = "KVPE1";

// Appends the raw bytes of v in the machine's order; Leitura::Tirar reads them back with memcpy.
template <class T>
void Por(std::string& s, T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// A uint32 length and then the bytes; Leitura::Texto is its reverse.
void PorTexto(std::string& s, const std::string& t) {
    Por<std::uint32_t>(s, static_cast<std::uint32_t>(t.size()));
    s += t;
}

[[noreturn]] void Malformada(const std::string& porque) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, "resposta malformada do leitor (" + porque + ")");
}

// A cursor over the body of the answer, between the magic and "FIM". Each read checks the bytes
// left first, so a short answer throws Corrompida instead of reading past the end.
class Leitura {
public:
    explicit Leitura(std::string_view s) : s(s) {}
    template <class T>
    T Tirar() {
        // p never passes s.size(), so this subtraction cannot wrap.
        if (s.size() - p < sizeof(T)) Malformada("cortada");
        T v;
        std::memcpy(&v, s.data() + p, sizeof v);
        p += sizeof v;
        return v;
    }
    std::string Texto() {
        const std::uint32_t n = Tirar<std::uint32_t>();
        if (s.size() - p < n) Malformada("texto cortado");
        std::string t(s.substr(p, n));
        p += n;
        return t;
    }
    size_t Resta() const { return s.size() - p; }

private:
    std::string_view s;
    size_t p = 0;
};

// Bytes of one serialized cell: row, column, type and date flag, then 8 bytes of either a text
// index or a double. The reader uses it to bound the cell count.
constexpr size_t BytesCelula = 4 + 2 + 1 + 1 + 8;

}  // namespace

void BlocoCelulas::Ordenar() {
    // A stable sort keeps writes to the same cell in their input order, so the loop below keeps
    // the one written last.
    std::stable_sort(celulas.begin(), celulas.end(), Antes);
    // The same cell written twice keeps its last value.
    size_t n = 0;
    for (size_t i = 0; i < celulas.size(); ++i) {
        if (n > 0 && celulas[n - 1].linha == celulas[i].linha && celulas[n - 1].coluna == celulas[i].coluna)
            celulas[n - 1] = celulas[i];
        else
            celulas[n++] = celulas[i];
    }
    celulas.resize(n);
    celulas.shrink_to_fit();
    // The box is rebuilt from scratch, so it stays empty when there are no cells.
    intervalo = {};
    for (const auto& c : celulas) Incluir(intervalo, c.linha, c.coluna);
}

void Orcamento::Gastar(std::uint64_t bytes) {
    // The cost adds up over every call, and the call that passes the limit throws; the message
    // gives the limit in MiB, for example 256 for 268435456 bytes.
    gasto += bytes;
    if (gasto > limite)
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais,
                           "A planilha é grande demais para ser importada (mais de " + std::to_string(limite >> 20) +
                               " MiB de células e textos).");
}

std::unique_ptr<LeitorPlanilha> LeitorDoLivro(LivroLido livro) { return std::make_unique<LeitorMemoria>(std::move(livro)); }

// The texts go before the blocks, because the reader checks each cell's text index against the
// texts it has already read.
std::string SerializarLivro(const LivroLido& livro) {
    std::string s(MagiaLivro, 5);
    Por<std::uint8_t>(s, livro.sistema1904 ? 1 : 0);
    Por<std::uint32_t>(s, static_cast<std::uint32_t>(livro.textos.size()));
    for (const auto& t : livro.textos) PorTexto(s, t);
    Por<std::uint32_t>(s, static_cast<std::uint32_t>(livro.blocos.size()));
    for (const auto& b : livro.blocos) {
        Por<std::uint64_t>(s, b->celulas.size());
        for (const auto& c : b->celulas) {
            Por(s, c.linha);
            Por(s, c.coluna);
            Por(s, c.tipo);
            Por(s, c.data);
            if (TemTexto(c.tipo))
                Por<std::uint64_t>(s, c.texto);
            else
                Por(s, c.numero);
        }
    }
    Por<std::uint32_t>(s, static_cast<std::uint32_t>(livro.folhas.size()));
    for (const auto& f : livro.folhas) {
        PorTexto(s, f.nome);
        Por(s, f.bloco);
        Por<std::uint32_t>(s, static_cast<std::uint32_t>(f.mescladas.size()));
        for (const auto& m : f.mescladas) {
            Por<std::int32_t>(s, m.primeiraLinha);
            Por<std::int32_t>(s, m.primeiraColuna);
            Por<std::int32_t>(s, m.ultimaLinha);
            Por<std::int32_t>(s, m.ultimaColuna);
        }
    }
    // The fixed trailer lets the reader find a cut answer before parsing it.
    s += "FIM";
    return s;
}

std::string SerializarErro(const ErroPlanilha& erro) {
    std::string s(MagiaErro, 5);
    Por<std::uint8_t>(s, static_cast<std::uint8_t>(erro.motivo));
    PorTexto(s, erro.what());
    s += "FIM";
    return s;
}

LivroLido DesserializarResposta(std::string_view resposta, std::uint64_t limite) {
    // At least 5 bytes of magic plus the 3-byte "FIM"; the reader is built over what lies between
    // them.
    if (resposta.size() < 8 || resposta.substr(resposta.size() - 3) != "FIM") Malformada("incompleta");
    Leitura r(resposta.substr(5, resposta.size() - 8));
    if (resposta.substr(0, 5) == std::string_view(MagiaErro, 5)) {
        const std::uint8_t motivo = r.Tirar<std::uint8_t>();
        std::string texto = r.Texto();
        // A refusal must use a known reason and end exactly after its message; a valid one is
        // thrown again with that reason and text.
        if (motivo > static_cast<std::uint8_t>(ErroPlanilha::Motivo::GrandeDemais) || r.Resta() != 0) Malformada("recusa");
        throw ErroPlanilha(static_cast<ErroPlanilha::Motivo>(motivo), texto);
    }
    if (resposta.substr(0, 5) != std::string_view(MagiaLivro, 5)) Malformada("início");
    Orcamento orcamento(limite);
    LivroLido livro;
    livro.sistema1904 = r.Tirar<std::uint8_t>() != 0;
    const std::uint32_t textos = r.Tirar<std::uint32_t>();
    // Each text needs at least its 4-byte length, so a count larger than the bytes left allow is
    // rejected before reserve. The blocks, cells, sheets and areas below are bounded the same way,
    // at 8, BytesCelula, 12 and 16 bytes each.
    if (textos > r.Resta() / 4) Malformada("número de textos");
    livro.textos.reserve(textos);
    for (std::uint32_t i = 0; i < textos; ++i) {
        livro.textos.push_back(r.Texto());
        orcamento.Gastar(livro.textos.back().size() + sizeof(std::string));
    }
    const std::uint32_t blocos = r.Tirar<std::uint32_t>();
    if (blocos > r.Resta() / 8) Malformada("número de blocos");
    for (std::uint32_t b = 0; b < blocos; ++b) {
        auto bloco = std::make_shared<BlocoCelulas>();
        const std::uint64_t n = r.Tirar<std::uint64_t>();
        if (n > r.Resta() / BytesCelula) Malformada("número de células");
        // Charged before resize, so an answer over budget throws GrandeDemais before the memory is
        // taken.
        orcamento.Gastar(n * sizeof(CelulaLida));
        bloco->celulas.resize(static_cast<size_t>(n));
        for (auto& c : bloco->celulas) {
            c.linha = r.Tirar<std::int32_t>();
            c.coluna = r.Tirar<std::uint16_t>();
            c.tipo = r.Tirar<std::uint8_t>();
            c.data = r.Tirar<std::uint8_t>();
            // Type 0 and any type past Formula are rejected, so the cast in Celula only ever sees
            // a known TipoCelula.
            if (c.linha < 0 || c.linha >= MaxLinhas || c.coluna >= MaxColunas || c.tipo == 0 ||
                c.tipo > static_cast<std::uint8_t>(TipoCelula::Formula))
                Malformada("célula");
            if (TemTexto(c.tipo)) {
                const std::uint64_t t = r.Tirar<std::uint64_t>();
                if (t >= livro.textos.size()) Malformada("índice de texto");
                c.texto = static_cast<std::uint32_t>(t);
            } else {
                c.numero = r.Tirar<double>();
            }
        }
        // Cells must arrive strictly ascending, which also rules out duplicates; Ordenar still
        // runs to shrink the vector and compute the box.
        for (size_t i = 1; i < bloco->celulas.size(); ++i)
            if (!Antes(bloco->celulas[i - 1], bloco->celulas[i])) Malformada("ordem das células");
        bloco->Ordenar();
        livro.blocos.push_back(std::move(bloco));
    }
    const std::uint32_t folhas = r.Tirar<std::uint32_t>();
    if (folhas > r.Resta() / 12) Malformada("número de planilhas");
    for (std::uint32_t i = 0; i < folhas; ++i) {
        FolhaLida f;
        f.nome = r.Texto();
        f.bloco = r.Tirar<std::int32_t>();
        // -1 marks a sheet without cells; any other value must name a block already read.
        if (f.bloco < -1 || f.bloco >= static_cast<std::int32_t>(livro.blocos.size())) Malformada("bloco da planilha");
        const std::uint32_t m = r.Tirar<std::uint32_t>();
        if (m > r.Resta() / 16) Malformada("número de áreas mescladas");
        orcamento.Gastar(m * sizeof(IntervaloPlanilha) + f.nome.size());
        for (std::uint32_t k = 0; k < m; ++k) {
            IntervaloPlanilha a;
            a.vazio = false;
            a.primeiraLinha = r.Tirar<std::int32_t>();
            a.primeiraColuna = r.Tirar<std::int32_t>();
            a.ultimaLinha = r.Tirar<std::int32_t>();
            a.ultimaColuna = r.Tirar<std::int32_t>();
            if (a.primeiraLinha < 0 || a.primeiraColuna < 0 || a.ultimaLinha < a.primeiraLinha ||
                a.ultimaColuna < a.primeiraColuna || a.ultimaLinha >= MaxLinhas || a.ultimaColuna >= MaxColunas)
                Malformada("área mesclada");
            f.mescladas.push_back(a);
        }
        livro.folhas.push_back(std::move(f));
    }
    // Trailing bytes mean the counts and the data disagree.
    if (r.Resta() != 0) Malformada("sobra no fim");
    return livro;
}

// --- shared helpers ---------------------------------------------------------------------

void AcrescentarUtf8(std::string& s, std::uint32_t c) {
    // Zero, values past U+10FFFF and surrogate halves become U+FFFD, so the output is always valid
    // UTF-8.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string TextoXml(std::string_view t) {
    // Without any '&' there is nothing to replace, and the text is returned as one copy.
    if (t.find('&') == std::string_view::npos) return std::string(t);  // most texts: one copy
    std::string s;
    s.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '&') {
            s += t[i];
            continue;
        }
        const size_t fim = t.find(';', i);
        // An '&' with no ';' within 12 characters stays literal, and the scan goes on from the
        // next character.
        if (fim == std::string_view::npos || fim - i > 12) {
            s += '&';
            continue;
        }
        const std::string_view e = t.substr(i + 1, fim - i - 1);
        if (e == "lt") s += '<';
        else if (e == "gt") s += '>';
        else if (e == "amp") s += '&';
        else if (e == "quot") s += '"';
        else if (e == "apos") s += '\'';
        else if (e.size() > 1 && e[0] == '#') {
            const bool hex = e[1] == 'x' || e[1] == 'X';
            std::uint64_t c = 0;
            bool ok = e.size() > (hex ? 2u : 1u);
            for (size_t k = hex ? 2 : 1; k < e.size() && ok; ++k) {
                const char d = e[k];
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                if (v < 0) ok = false;
                else c = std::min<std::uint64_t>(c * (hex ? 16 : 10) + static_cast<unsigned>(v), 0x7FFFFFFF);
            }
            if (!ok) {
                // A numeric reference with no digits or a bad digit is copied verbatim, as are
                // unknown named entities.
                s += t.substr(i, fim - i + 1);
            } else {
                AcrescentarUtf8(s, static_cast<std::uint32_t>(c));
            }
        } else {
            s += t.substr(i, fim - i + 1);
        }
        i = fim;
    }
    return s;
}

// Takes column letters and then row digits, each optionally preceded by '$', and nothing else;
// lowercase letters fail. "AB12" reads column A=1, then 1*26+2=28, and row 12, and returns column
// 27 and row 11. The loops stop adding once a value passes its maximum, so a long input fails the
// range check instead of overflowing.
bool Referencia(std::string_view r, int& linha, int& coluna) {
    size_t i = 0;
    long c = 0, l = 0;
    if (i < r.size() && r[i] == '$') ++i;
    while (i < r.size() && r[i] >= 'A' && r[i] <= 'Z' && c <= MaxColunas) c = c * 26 + (r[i++] - 'A' + 1);
    const size_t letras = i;
    if (i < r.size() && r[i] == '$') ++i;
    const size_t digitos = i;
    while (i < r.size() && r[i] >= '0' && r[i] <= '9' && l <= MaxLinhas) l = l * 10 + (r[i++] - '0');
    if (letras == 0 || i == digitos || i != r.size() || c < 1 || c > MaxColunas || l < 1 || l > MaxLinhas) return false;
    linha = static_cast<int>(l - 1);
    coluna = static_cast<int>(c - 1);
    return true;
}

bool FormatoDeData(std::size_t id, std::string_view codigo) {
    // These ids are taken as dates whatever their code says.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58)) return true;
    bool aspas = false, colchete = false;
    for (size_t i = 0; i < codigo.size(); ++i) {
        const char c = codigo[i];
        // A backslash escapes the next character, so it never counts as a letter.
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '"') aspas = !aspas;
        if (aspas) continue;
        if (c == '[') colchete = true;
        if (c == ']') colchete = false;
        if (colchete) continue;
        // Setting bit 0x20 lowercases an ASCII letter, so 'D', 'Y' and 'M' count too; text in
        // quotes and sections in brackets are skipped.
        const char l = static_cast<char>(c | 0x20);
        // "AM/PM" and "a/p" alone do not make a date; day, month or year letters do.
        if (l == 'd' || l == 'y' || l == 'm') return true;
    }
    return false;
}

double SerialDeData(int ano, int mes, int dia) {
    // Days from 1899-12-30. For 1900-01-01 that gives 2, and the step below makes it 1; 1900-03-01
    // gives 61 and keeps it, because it sits past the phantom leap day.
    double serial = static_cast<double>(DiasCivis(ano, mes, dia) - DiasCivis(1899, 12, 30));
    // The 1900 system counts a 29 February 1900 that never was.
    if (serial < 61 && serial > 0) serial -= 1;
    return serial;
}

}  // namespace planilha
