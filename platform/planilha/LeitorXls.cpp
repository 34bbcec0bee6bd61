// .xls (Excel 97 and later): the Workbook stream of the compound file, then its records:
// the sheets, the shared strings, the formats that make dates, and each sheet's cells,
// formulas by the value stored with them. A workbook with a password is told as such.
#include <cmath>
#include <cstring>
#include <map>

#include "platform/planilha/LivroLido.h"

namespace planilha {

namespace {

// Every structural fault found in the file is reported through this exception, with a short reason
// as its message.
[[noreturn]] void Danificado(const std::string& porque) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, porque);
}
[[noreturn]] void Protegida() { throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha."); }

// Little-endian 16-bit read at byte i; a read past the end of the view throws instead of touching
// memory beyond it.
std::uint32_t U16(std::string_view b, size_t i) {
    if (i + 2 > b.size()) Danificado("registro curto");
    return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}
// Two checked 16-bit halves, low half first, so a 32-bit read gets the same bounds check.
std::uint32_t U32(std::string_view b, size_t i) { return U16(b, i) | (U16(b, i + 2) << 16); }
// Copies the eight stored bytes straight into a double, after the same bounds check.
double F64(std::string_view b, size_t i) {
    if (i + 8 > b.size()) Danificado("registro curto");
    double v;
    std::memcpy(&v, b.data() + i, 8);
    return v;
}

// --- compound file ----------------------------------------------------------------------

constexpr std::uint32_t FimCadeia = 0xFFFFFFFE;

// Reads the compound file's allocation tables and directory once, in the constructor, then hands
// out streams by name through Tem and Fluxo.
class ArquivoComposto {
public:
    // Rejects anything under 512 bytes or without the compound file signature before any header
    // field is read.
    explicit ArquivoComposto(const std::string& b) : bytes(b) {
        if (bytes.size() < 512 || std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            Danificado("não é um arquivo composto");
        // The shift at 0x1E gives the sector size: 9 means 512 bytes and 12 means 4096. The
        // small-sector shift must be 6, which is why Cadeia steps 64 bytes for small sectors.
        const std::uint32_t desloc = U16(bytes, 0x1E), descMini = U16(bytes, 0x20);
        if ((desloc != 9 && desloc != 12) || descMini != 6) Danificado("cabeçalho do arquivo composto");
        setor = 1u << desloc;
        // Rounded-up count of sector-sized pieces, header included, used only to bound the loop
        // below. For example, a 1,000,000-byte file with 512-byte sectors gives 1954.
        setores = (bytes.size() + setor - 1) / setor;  // past the 512-byte header (a 4096 one holds it)
        // Streams shorter than this cutoff are stored in the small sectors (see Fluxo).
        corte = U32(bytes, 0x38);
        // The allocation table, from the header's 109 places and the chain of further ones.
        std::vector<std::uint32_t> lugares;
        // The header itself lists the first 109 sectors of the allocation table, four bytes each
        // from offset 0x4C.
        for (size_t i = 0; i < 109; ++i) lugares.push_back(U32(bytes, 0x4C + 4 * i));
        std::uint32_t mais = U32(bytes, 0x44);
        // Each further sector of this chain adds setor/4 - 1 places and ends with the number of
        // the next one, so a 512-byte sector adds 127. Capping the turns at setores stops a
        // looping chain.
        for (size_t voltas = 0; mais < FimCadeia && voltas < setores; ++voltas) {
            const std::string_view s = Setor(mais);
            for (size_t i = 0; i + 4 < setor; i += 4) lugares.push_back(U32(s, i));
            mais = U32(s, setor - 4);
        }
        // Only the first nFat places count, and places at or past FimCadeia are skipped. Each
        // table sector's numbers are appended in order, so fat[n] is the sector after n.
        const std::uint32_t nFat = U32(bytes, 0x2C);
        for (size_t i = 0; i < lugares.size() && i < nFat; ++i) {
            if (lugares[i] >= FimCadeia) continue;
            const std::string_view s = Setor(lugares[i]);
            for (size_t k = 0; k < setor; k += 4) fat.push_back(U32(s, k));
        }
        // The directory is read as a big-sector chain with no size, so it runs until its chain
        // ends.
        const std::string dir = Cadeia(U32(bytes, 0x30), fat, false, UINT64_MAX);
        // Each directory entry is 128 bytes. The UTF-16 name comes first with its byte length at
        // 0x40 (capped at 64), the type byte is at 0x42, the first sector at 0x74 and the size at
        // 0x78.
        for (size_t p = 0; p + 128 <= dir.size(); p += 128) {
            const std::string_view e(dir.data() + p, 128);
            const std::uint32_t tamNome = std::min<std::uint32_t>(U16(e, 0x40), 64);
            std::string nome;
            // Only ASCII survives in a name; any other code unit becomes '?', so names looked up
            // later must be ASCII.
            for (size_t i = 0; i + 1 < tamNome; i += 2) {
                const std::uint32_t c = U16(e, i);
                if (c == 0) break;
                nome += c < 128 ? static_cast<char>(c) : '?';
            }
            Entrada en{nome, static_cast<unsigned char>(e[0x42]), U32(e, 0x74), U32(e, 0x78)};
            // The first entry is the root, whose first sector and size locate the small-sector
            // stream.
            if (p == 0) raiz = en;
            entradas.push_back(en);
        }
        const std::uint32_t primeiroMini = U32(bytes, 0x3C);
        // The small-sector table and stream are loaded only when the header names a first
        // small-table sector. Both go through the big table, and miniFluxo must be filled before
        // any small-sector chain is read.
        if (primeiroMini < FimCadeia) {
            const std::string m = Cadeia(primeiroMini, fat, false, UINT64_MAX);
            for (size_t k = 0; k + 4 <= m.size(); k += 4) miniFat.push_back(U32(m, k));
            miniFluxo = Cadeia(raiz.inicio, fat, false, raiz.tamanho);
        }
    }

    // Matches only entries of type 2 with exactly this name; entries of other types never match.
    bool Tem(const std::string& nome) const {
        for (const auto& e : entradas)
            if (e.tipo == 2 && e.nome == nome) return true;
        return false;
    }

    // The first type-2 entry with the name wins. Below the cutoff its chain runs through miniFat
    // in 64-byte pieces of miniFluxo, otherwise through fat in whole sectors, and the result is
    // cut to the entry's size. An absent name gives an empty string, which the caller cannot tell
    // from an empty stream.
    std::string Fluxo(const std::string& nome) const {
        for (const auto& e : entradas)
            if (e.tipo == 2 && e.nome == nome) return Cadeia(e.inicio, e.tamanho < corte ? miniFat : fat, e.tamanho < corte, e.tamanho);
        return {};
    }

private:
    struct Entrada {
        std::string nome;
        int tipo = 0;
        std::uint32_t inicio = 0, tamanho = 0;
    };

    // Sector n starts one sector past the file start, because the header takes the first
    // sector-sized slot. With 512-byte sectors, sector 0 is at byte 512 and sector 3 at byte 2048;
    // a sector running past the file throws.
    std::string_view Setor(std::uint32_t n) const {
        const std::uint64_t inicio = (static_cast<std::uint64_t>(n) + 1) * setor;
        if (inicio + setor > bytes.size()) Danificado("setor fora do arquivo");
        return std::string_view(bytes).substr(static_cast<size_t>(inicio), setor);
    }

    // The chain from its first sector, in the big or the small sectors; never longer than
    // the table (a cycle is damage), cut at tamanho.
    std::string Cadeia(std::uint32_t n, const std::vector<std::uint32_t>& tabela, bool mini, std::uint64_t tamanho) const {
        std::string s;
        const size_t passo = mini ? 64 : setor;
        // visto is sized to the table, so any chain ends, or throws, within tabela.size() steps.
        std::vector<bool> visto(tabela.size());
        while (n < FimCadeia && s.size() < tamanho) {
            // A sector met twice is a loop: the chain would never end.
            if (n >= tabela.size() || visto[n]) Danificado("cadeia de setores");
            visto[n] = true;
            if (mini) {
                const std::uint64_t inicio = static_cast<std::uint64_t>(n) * 64;
                if (inicio + 64 > miniFluxo.size()) Danificado("setor pequeno fora do fluxo");
                // Small sector n is the 64 bytes from n*64 in miniFluxo; for example, sector 5
                // starts at byte 320.
                s.append(miniFluxo, static_cast<size_t>(inicio), passo);
            } else {
                s.append(Setor(n));
            }
            n = tabela[n];
        }
        // UINT64_MAX means no size, so the whole chain is kept. Otherwise a chain shorter than the
        // size throws, and the rest of the last sector is cut off: a 700-byte stream in 512-byte
        // sectors reads two sectors, 1024 bytes, trimmed to 700.
        if (tamanho != UINT64_MAX) {
            if (s.size() < tamanho) Danificado("fluxo cortado");
            s.resize(static_cast<size_t>(tamanho));
        }
        return s;
    }

    // A reference: the constructor's argument must stay alive as long as Tem and Fluxo are used.
    const std::string& bytes;
    std::uint32_t setor = 512, corte = 4096;
    size_t setores = 0;
    std::vector<std::uint32_t> fat, miniFat;
    std::vector<Entrada> entradas;
    Entrada raiz;
    std::string miniFluxo;
};

// --- records ------------------------------------------------------------------------------

struct Registro {
    std::uint16_t tipo = 0;
    // A view into the stream being walked, valid only while that stream's string lives.
    std::string_view dados;
    // Offset of the record's four-byte header in the stream.
    size_t posicao = 0;
};

// Walks BIFF records, each a 16-bit type, then a 16-bit length, then that many bytes.
class Registros {
public:
    explicit Registros(std::string_view s, size_t inicio = 0) : s(s), p(inicio) {}
    // Returns false when fewer than four bytes remain, so trailing bytes end the walk quietly; a
    // length running past the end throws.
    bool Proximo(Registro& r) {
        if (p + 4 > s.size()) return false;
        r.posicao = p;
        r.tipo = static_cast<std::uint16_t>(U16(s, p));
        const size_t n = U16(s, p + 2);
        if (p + 4 + n > s.size()) Danificado("registro cortado");
        r.dados = s.substr(p + 4, n);
        p += 4 + n;
        return true;
    }
    // The record that follows, without moving.
    std::uint16_t Seguinte() const { return p + 4 <= s.size() ? static_cast<std::uint16_t>(U16(s, p)) : 0; }

private:
    std::string_view s;
    size_t p;
};

// Characters of a string: 8-bit (Latin-1) or UTF-16, as its flags say.
void Caracteres(std::string& t, std::string_view b, size_t& i, size_t n, bool largos) {
    // Reads n characters from b at i and advances i. Wide characters take two bytes and narrow
    // ones one, each narrow byte taken as its own code point.
    for (size_t k = 0; k < n; ++k) {
        if (largos) {
            std::uint32_t c = U16(b, i);
            i += 2;
            // A high surrogate followed by a low one makes one code point and counts as two of the
            // n characters: 0xD83D then 0xDE00 gives 0x1F600. An unpaired surrogate goes to
            // AcrescentarUtf8 as it stands.
            if (c >= 0xD800 && c <= 0xDBFF && k + 1 < n && i + 2 <= b.size()) {
                const std::uint32_t d = U16(b, i);
                if (d >= 0xDC00 && d <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
                    i += 2;
                    ++k;
                }
            }
            AcrescentarUtf8(t, c);
        } else {
            if (i >= b.size()) Danificado("texto cortado");
            AcrescentarUtf8(t, static_cast<unsigned char>(b[i++]));
        }
    }
}

// A string with a 16-bit length (cells, formats, formula results).
std::string TextoLongo(std::string_view b, size_t i) {
    // A 16-bit count sits at i and a flag byte at i+2 (bit 0 set means two bytes per character),
    // with the characters from i+3. For example, bytes 03 00 00 'a' 'b' 'c' give "abc"; with no
    // flag byte the text is empty.
    const size_t n = U16(b, i);
    if (i + 2 >= b.size()) return {};
    const bool largos = b[i + 2] & 1;
    std::string t;
    size_t k = i + 3;
    Caracteres(t, b, k, n, largos);
    return t;
}

// The shared strings: one SST record and its CONTINUE records, which may cut a string's
// characters anywhere (the next part starts with its own 8/16-bit flag) or its formatting runs.
class LeitorSst {
public:
    // Parts are views into the record data, so the workbook stream must outlive Ler.
    void Acrescentar(std::string_view parte) { partes.push_back(parte); }

    // Must run after every SST and CONTINUE part is added. Each string is charged to the budget
    // and appended in table order.
    void Ler(std::vector<std::string>& textos, Orcamento& orcamento) {
        if (partes.empty()) return;
        // The first four-byte count is skipped; the second is the number of unique strings, and
        // reading stops early if the parts run out.
        Pular(4);
        const std::uint32_t unicos = Numero(4);
        for (std::uint32_t u = 0; u < unicos && !Fim(); ++u) {
            const size_t n = Numero(2);
            const std::uint8_t flags = static_cast<std::uint8_t>(Numero(1));
            // Flag bit 3 adds a 16-bit count of formatting runs, and bit 2 a 32-bit size of
            // extended data. Both lie after the characters and are skipped, at four bytes per run.
            const size_t runs = (flags & 8) ? Numero(2) : 0;
            const size_t ext = (flags & 4) ? Numero(4) : 0;
            std::string t;
            bool largos = flags & 1;
            for (size_t k = 0; k < n;) {
                if (i >= partes[p].size()) {
                    if (++p >= partes.size()) Danificado("tabela de textos cortada");
                    i = 0;
                    // Only characters crossing into a new part find a width flag there; counts and
                    // run data read through Numero or Pular just continue.
                    largos = Numero(1) & 1;  // a cut inside the characters restarts with their width
                    continue;
                }
                // Takes as many characters as fit in what is left of this part; for example, 9
                // bytes left with wide characters fit 4.
                const size_t cabem = (partes[p].size() - i) / (largos ? 2 : 1);
                const size_t agora = std::min(n - k, std::max<size_t>(cabem, 1));
                Caracteres(t, partes[p], i, agora, largos);
                k += agora;
            }
            Pular(runs * 4 + ext);
            orcamento.Gastar(t.size() + sizeof(std::string));
            textos.push_back(std::move(t));
        }
    }

private:
    // True past the last part, or at the end of the last one.
    bool Fim() const { return p >= partes.size() || (p + 1 == partes.size() && i >= partes[p].size()); }
    // Little-endian value of that many bytes, any of which may come from the next part; running
    // out throws.
    std::uint32_t Numero(size_t bytes) {
        std::uint32_t v = 0;
        for (size_t k = 0; k < bytes; ++k) {
            while (p < partes.size() && i >= partes[p].size()) {
                ++p;
                i = 0;
            }
            if (p >= partes.size()) Danificado("tabela de textos cortada");
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(partes[p][i++])) << (8 * k);
        }
        return v;
    }
    // Skips n bytes across parts; running out just stops, without throwing.
    void Pular(size_t n) {
        while (n > 0 && p < partes.size()) {
            const size_t k = std::min(n, partes[p].size() - i);
            i += k;
            n -= k;
            if (i >= partes[p].size() && n > 0) {
                ++p;
                i = 0;
            }
        }
    }
    // Views of the SST data, then its CONTINUE data, in record order; p is the current part and i
    // the offset in it.
    std::vector<std::string_view> partes;
    size_t p = 0, i = 0;
};

// RK: a compressed number (30 bits of integer or of a double's top, maybe ×100).
double NumeroRk(std::uint32_t rk) {
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// Maps an error byte to its label; an unknown code shows as "#N/D".
const char* TextoErro(unsigned codigo) {
    switch (codigo) {
    case 0x00: return "#NULO!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALOR!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NOME?";
    case 0x24: return "#NÚM!";
    case 0x2A: return "#N/D";
    default: return "#N/D";
    }
}

// Reads the workbook globals first, then each worksheet at its recorded offset. All texts, shared
// and per cell, land in one livro.textos list that cells point into by index.
class LeitorBiff {
public:
    LeitorBiff(std::string_view fluxo, Orcamento& o) : fluxo(fluxo), orcamento(o) {}

    // The stream must start with a BOF record whose version word is 0x0600; any other version is
    // refused as an older format.
    LivroLido Ler() {
        Registros regs(fluxo);
        Registro r;
        if (!regs.Proximo(r) || r.tipo != 0x0809 || r.dados.size() < 4) Danificado("início do livro");
        if (U16(r.dados, 0) != 0x0600)
            throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha,
                               "A planilha está num formato antigo do Excel (anterior ao Excel 97): salve-a como .xlsx.");
        struct Folha {
            std::string nome;
            std::uint32_t posicao;
        };
        std::vector<Folha> folhas;
        std::map<std::uint32_t, bool> formatos;
        std::vector<std::uint32_t> xfs;
        LeitorSst sst;
        bool emSst = false;
        // The globals run up to the first EOF record, and only the record types listed below are
        // used.
        while (regs.Proximo(r) && r.tipo != 0x000A) {
            // Any record but CONTINUE ends the SST run, so CONTINUE records following other
            // records are never taken as string data.
            if (r.tipo != 0x003C) emSst = false;
            switch (r.tipo) {
            case 0x002F:  // FILEPASS: the rest is encrypted
                Protegida();
            case 0x0022:  // DATEMODE
                // The value 1 means dates count from 1904.
                livro.sistema1904 = U16(r.dados, 0) == 1;
                break;
            case 0x0085:  // BOUNDSHEET8
                // Byte 5 is the sheet type, and only 0 is kept. Offset 0 holds the sheet's BOF
                // position in the stream, byte 6 the name's character count, and bit 0 of byte 7
                // its width.
                if (r.dados.size() >= 8 && r.dados[5] == 0) {  // worksheets only
                    const size_t n = static_cast<unsigned char>(r.dados[6]);
                    std::string nome;
                    size_t i = 8;
                    Caracteres(nome, r.dados, i, n, r.dados[7] & 1);
                    folhas.push_back({nome, U32(r.dados, 0)});
                }
                break;
            case 0x041E:  // FORMAT
                // Custom format id → whether its code shows a date; a later FORMAT with the same
                // id replaces the earlier one.
                formatos[U16(r.dados, 0)] = FormatoDeData(U16(r.dados, 0), TextoLongo(r.dados, 2));
                break;
            case 0x00E0:  // XF
                // Each XF keeps only its format id, and an XF's index is its place in this list.
                xfs.push_back(U16(r.dados, 2));
                break;
            case 0x00FC:  // SST
                sst.Acrescentar(r.dados);
                emSst = true;
                break;
            case 0x003C:  // CONTINUE
                if (emSst) sst.Acrescentar(r.dados);
                break;
            default:
                break;
            }
        }
        // Runs after all globals so every FORMAT is known; ids with no custom FORMAT are judged by
        // FormatoDeData with an empty code.
        for (std::uint32_t f : xfs) {
            const auto it = formatos.find(f);
            xfData.push_back(it != formatos.end() ? it->second : FormatoDeData(f, {}));
        }
        // Shared strings go first into livro.textos, so their count separates them from texts
        // added cell by cell.
        sst.Ler(livro.textos, orcamento);
        textosCompartilhados = livro.textos.size();
        // Sheets are read in BOUNDSHEET order, each into its own block, sorted before it is
        // stored; the sheet's bloco is that block's index.
        for (const auto& f : folhas) {
            FolhaLida folha;
            folha.nome = f.nome;
            orcamento.Gastar(f.nome.size() + sizeof folha);
            auto bloco = std::make_shared<BlocoCelulas>();
            LerFolha(f.posicao, *bloco, folha.mescladas);
            bloco->Ordenar();
            folha.bloco = static_cast<int>(livro.blocos.size());
            livro.blocos.push_back(std::move(bloco));
            livro.folhas.push_back(std::move(folha));
        }
        // Moves livro out, leaving the reader's own copy moved-from.
        return std::move(livro);
    }

private:
    // Walks one sheet from its BOF to its EOF. Cell records hold row, column and XF at offsets 0,
    // 2 and 4, with the value from 6.
    void LerFolha(std::uint32_t posicao, BlocoCelulas& bloco, std::vector<IntervaloPlanilha>& mescladas) {
        if (posicao >= fluxo.size()) Danificado("planilha fora do fluxo");
        Registros regs(fluxo, posicao);
        Registro r;
        if (!regs.Proximo(r) || r.tipo != 0x0809) Danificado("início de planilha");
        while (regs.Proximo(r) && r.tipo != 0x000A) {
            const std::string_view d = r.dados;
            switch (r.tipo) {
            case 0x00FD: {  // LABELSST
                const std::uint32_t i = U32(d, 6);
                // An index past the shared strings becomes a "#REF!" error cell rather than a
                // dangling index.
                if (i < textosCompartilhados) Guardar(bloco, d, TipoCelula::Texto, 0, i);
                else GuardarTexto(bloco, d, "#REF!", TipoCelula::Erro);
                break;
            }
            case 0x0204:  // LABEL
            case 0x00D6:  // RSTRING
                // Both kinds hold their text at 6; RSTRING's formatting runs after it are ignored.
                GuardarTexto(bloco, d, TextoLongo(d, 6), TipoCelula::Texto);
                break;
            case 0x0203:  // NUMBER
                Guardar(bloco, d, TipoCelula::Numero, F64(d, 6));
                break;
            case 0x027E:  // RK
                Guardar(bloco, d, TipoCelula::Numero, NumeroRk(U32(d, 6)));
                break;
            case 0x00BD: {  // MULRK
                if (d.size() < 6) Danificado("MULRK curto");
                const std::uint32_t linha = U16(d, 0), primeira = U16(d, 2);
                // After row and first column come 6-byte pairs of XF and RK, then a 16-bit last
                // column. For example, a 24-byte record gives (24 - 6) / 6 = 3 cells, at columns
                // primeira to primeira + 2.
                const size_t n = (d.size() - 6) / 6;
                for (size_t k = 0; k < n; ++k) {
                    const size_t o = 4 + 6 * k;
                    GuardarEm(bloco, linha, primeira + static_cast<std::uint32_t>(k), U16(d, o), TipoCelula::Numero,
                              NumeroRk(U32(d, o + 2)));
                }
                break;
            }
            case 0x0205:  // BOOLERR
                if (d.size() < 8) Danificado("BOOLERR curto");
                // Byte 7 set means byte 6 is an error code; otherwise byte 6 is the boolean.
                if (d[7]) GuardarTexto(bloco, d, TextoErro(static_cast<unsigned char>(d[6])), TipoCelula::Erro);
                else Guardar(bloco, d, TipoCelula::Booleano, d[6] ? 1 : 0);
                break;
            case 0x0006: {  // FORMULA: the value stored with it
                if (d.size() < 14) Danificado("FORMULA curto");
                // The eight result bytes at 6 are a double unless their last two are both 0xFF. In
                // that case byte 6 says text, boolean or error, and byte 8 holds the boolean or
                // the error code.
                if (static_cast<unsigned char>(d[12]) == 0xFF && static_cast<unsigned char>(d[13]) == 0xFF) {
                    switch (d[6]) {
                    case 0: {  // a text, in the STRING record that follows
                        std::string t;
                        // The text is taken only if the very next record is STRING, and that
                        // record is consumed here so the sheet loop skips it; otherwise the cell
                        // gets an empty text.
                        if (regs.Seguinte() == 0x0207) {
                            Registro s;
                            regs.Proximo(s);
                            t = TextoLongo(s.dados, 0);
                        }
                        GuardarTexto(bloco, d, std::move(t), TipoCelula::Texto);
                        break;
                    }
                    case 1:
                        Guardar(bloco, d, TipoCelula::Booleano, d[8] ? 1 : 0);
                        break;
                    case 2:
                        GuardarTexto(bloco, d, TextoErro(static_cast<unsigned char>(d[8])), TipoCelula::Erro);
                        break;
                    default:
                        break;  // an empty text: an empty cell
                    }
                } else {
                    Guardar(bloco, d, TipoCelula::Numero, F64(d, 6));
                }
                break;
            }
            case 0x00E5: {  // MERGEDCELLS
                // A 16-bit count of 8-byte ranges, read only while whole entries remain. Each
                // entry holds first row, last row, first column and last column, and a range whose
                // last comes before its first is dropped.
                const size_t n = U16(d, 0);
                for (size_t k = 0; k < n && 2 + 8 * k + 8 <= d.size(); ++k) {
                    const size_t o = 2 + 8 * k;
                    IntervaloPlanilha a{false, static_cast<int>(U16(d, o)), static_cast<int>(U16(d, o + 4)),
                                        static_cast<int>(U16(d, o + 2)), static_cast<int>(U16(d, o + 6))};
                    if (a.ultimaLinha < a.primeiraLinha || a.ultimaColuna < a.primeiraColuna) continue;
                    orcamento.Gastar(sizeof a);
                    mescladas.push_back(a);
                }
                break;
            }
            default:
                break;
            }
        }
    }

    void GuardarEm(BlocoCelulas& bloco, std::uint32_t linha, std::uint32_t coluna, std::uint32_t xf, TipoCelula tipo,
                   double numero, std::uint32_t texto = 0) {
        // Cells outside the sheet limits are dropped silently, before anything is charged to the
        // budget.
        if (coluna >= MaxColunas || linha >= static_cast<std::uint32_t>(MaxLinhas)) return;
        orcamento.Gastar(sizeof(CelulaLida));
        CelulaLida c;
        c.linha = static_cast<std::int32_t>(linha);
        c.coluna = static_cast<std::uint16_t>(coluna);
        c.tipo = static_cast<std::uint8_t>(tipo);
        // Text and error cells store an index into livro.textos; others store the number. Only
        // numbers whose XF maps to a date format are marked as dates, and an XF index past the
        // table means no date.
        if (tipo == TipoCelula::Texto || tipo == TipoCelula::Erro) {
            c.texto = texto;
        } else {
            c.numero = numero;
            c.data = tipo == TipoCelula::Numero && xf < xfData.size() && xfData[xf];
        }
        bloco.celulas.push_back(c);
    }
    void Guardar(BlocoCelulas& bloco, std::string_view d, TipoCelula tipo, double numero, std::uint32_t texto = 0) {
        GuardarEm(bloco, U16(d, 0), U16(d, 2), U16(d, 4), tipo, numero, texto);
    }
    // Appends t to livro.textos and gives the cell its index, so per-cell texts come after the
    // shared ones.
    void GuardarTexto(BlocoCelulas& bloco, std::string_view d, std::string t, TipoCelula tipo) {
        orcamento.Gastar(t.size() + sizeof(std::string));
        livro.textos.push_back(std::move(t));
        Guardar(bloco, d, tipo, 0, static_cast<std::uint32_t>(livro.textos.size() - 1));
    }

    // A view of the Workbook stream string that LerXls holds while the reader works.
    std::string_view fluxo;
    Orcamento& orcamento;
    LivroLido livro;
    // Date flag per XF index, filled in Ler before any sheet is read.
    std::vector<bool> xfData;
    // Count of shared strings, the bound on LABELSST indices.
    size_t textosCompartilhados = 0;
};

}  // namespace

LivroLido LerXls(const std::string& bytes, Orcamento& orcamento) {
    ArquivoComposto cf(bytes);
    // An encrypted package or encryption-info stream means password protection. A Book stream
    // without a Workbook one marks the older format, and the Workbook stream is charged in full to
    // the budget before its records are parsed.
    if (cf.Tem("EncryptedPackage") || cf.Tem("EncryptionInfo")) Protegida();
    std::string fluxo = cf.Fluxo("Workbook");
    if (fluxo.empty()) {
        if (cf.Tem("Book"))
            throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha,
                               "A planilha está num formato antigo do Excel (anterior ao Excel 97): salve-a como .xlsx.");
        throw ErroPlanilha(ErroPlanilha::Motivo::NaoEPlanilha, "O arquivo não é uma planilha (.xls, .xlsx, .ods).");
    }
    orcamento.Gastar(fluxo.size());
    return LeitorBiff(fluxo, orcamento).Ler();
}

}  // namespace planilha
