/*
 * Reads a zip package from a file on disk and unpacks its parts on demand, with a small XML
 * tokenizer for their contents. The constructor reads only the end record, its zip64 form and the
 * central directory, checks each entry's local header against the file size, and sets valido only
 * once every entry has passed. It sums the larger announced size of each part into total, so that
 * size can be judged before anything is unpacked. Ler then finds a part, enforces a running limit
 * kept in lidos across calls, reads stored or deflated data and checks the size and CRC.
 * LeitorXml::Proximo walks a string_view node by node, and Atributo picks one value out of a tag's
 * attribute text.
 */
#include "platform/planilha/Pacote.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/planilha/LivroLido.h"

namespace planilha {

namespace {

// clear() drops the eof or fail state left by an earlier short read, which would otherwise block
// the seek. The result is cut to the bytes actually read, so callers compare its size.
std::string LerBytes(std::ifstream& f, std::uint64_t inicio, size_t n) {
    std::string b(n, '\0');
    f.clear();
    f.seekg(static_cast<std::streamoff>(inicio));
    f.read(b.data(), static_cast<std::streamsize>(n));
    b.resize(static_cast<size_t>(f.gcount()));
    return b;
}

// Little-endian whatever the machine's order; the caller must make sure i+1 is inside b.
std::uint32_t U16(const std::string& b, size_t i) {
    return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}
std::uint32_t U32(const std::string& b, size_t i) { return U16(b, i) | (U16(b, i + 2) << 16); }
std::uint64_t U64(const std::string& b, size_t i) { return U32(b, i) | (static_cast<std::uint64_t>(U32(b, i + 4)) << 32); }

[[noreturn]] void Danificado(const std::string& porque) {
    throw ErroPlanilha(ErroPlanilha::Motivo::Corrompida, porque);
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

// Only the fixed records of the directory are read; nothing is unpacked here.
PacoteZip::PacoteZip(const std::string& c) : caminho(c) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return;
    f.seekg(0, std::ios::end);
    tamanho = static_cast<std::uint64_t>(f.tellg());
    if (tamanho < 22) return;
    // The end record is 22 bytes and may be followed by a comment of up to 65535 bytes, so only
    // that tail is searched.
    const std::uint64_t cauda = std::min<std::uint64_t>(tamanho, 65535 + 22);
    const std::string fim = LerBytes(f, tamanho - cauda, static_cast<size_t>(cauda));
    size_t eocd = std::string::npos;
    // Searches backwards from the last place a 22-byte record fits, so the record nearest the end
    // wins.
    for (size_t i = fim.size() - 22 + 1; i-- > 0;)
        if (U32(fim, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd == std::string::npos) return;
    std::uint64_t quantas = U16(fim, eocd + 10);
    std::uint64_t tamanhoCd = U32(fim, eocd + 12);
    std::uint64_t inicioCd = U32(fim, eocd + 16);
    // Zip64: the end record's locator sits just before it.
    if ((quantas == 0xFFFF || tamanhoCd == 0xFFFFFFFF || inicioCd == 0xFFFFFFFF) && eocd >= 20 &&
        U32(fim, eocd - 20) == 0x07064b50) {
        const std::string r = LerBytes(f, U64(fim, eocd - 20 + 8), 56);
        if (r.size() < 56 || U32(r, 0) != 0x06064b50) return;
        quantas = U64(r, 32);
        tamanhoCd = U64(r, 40);
        inicioCd = U64(r, 48);
    }
    // The directory must lie inside the file and be at most 256 MiB; the subtraction avoids
    // overflow in inicioCd + tamanhoCd.
    if (inicioCd > tamanho || tamanhoCd > tamanho - inicioCd || tamanhoCd > (256u << 20)) return;
    const std::string cd = LerBytes(f, inicioCd, static_cast<size_t>(tamanhoCd));
    if (cd.size() != tamanhoCd) return;
    size_t p = 0;
    // Saturates at UINT64_MAX instead of wrapping, so huge announced sizes cannot add up to a
    // small total.
    auto somar = [this](std::uint64_t v) { total = v > UINT64_MAX - total ? UINT64_MAX : total + v; };
    for (std::uint64_t e = 0; e < quantas; ++e) {
        // Each directory entry has 46 fixed bytes and a signature; a short or unsigned entry
        // leaves the package invalid.
        if (p + 46 > cd.size() || U32(cd, p) != 0x02014b50) return;
        EntradaZip z;
        z.flags = static_cast<std::uint16_t>(U16(cd, p + 8));
        z.metodo = static_cast<std::uint16_t>(U16(cd, p + 10));
        z.crc = U32(cd, p + 16);
        z.compactado = U32(cd, p + 20);
        z.descompactado = U32(cd, p + 24);
        z.local = U32(cd, p + 42);
        const size_t nome = U16(cd, p + 28), extra = U16(cd, p + 30), comentario = U16(cd, p + 32);
        if (p + 46 + nome + extra + comentario > cd.size()) return;
        z.nome = cd.substr(p + 46, nome);
        // Sizes and offset marked 0xFFFFFFFF are in the zip64 extra field, in this order;
        // a mark without its value is damage.
        if (z.descompactado == 0xFFFFFFFF || z.compactado == 0xFFFFFFFF || z.local == 0xFFFFFFFF) {
            size_t x = p + 46 + nome;
            const size_t fimExtra = x + extra;
            bool achado = false;
            while (x + 4 <= fimExtra && !achado) {
                const std::uint32_t id = U16(cd, x), n = U16(cd, x + 2);
                // Only the zip64 field, id 1, is used. It holds values only for the fields marked,
                // in the order uncompressed size, compressed size, offset.
                if (id == 1 && x + 4 + n <= fimExtra) {
                    size_t v = x + 4;
                    const size_t fimCampo = x + 4 + n;
                    for (std::uint64_t* campo : {&z.descompactado, &z.compactado, &z.local}) {
                        if (*campo != 0xFFFFFFFF) continue;
                        if (v + 8 > fimCampo) return;
                        *campo = U64(cd, v);
                        v += 8;
                    }
                    achado = true;
                }
                x += 4 + n;
            }
            if (!achado) return;
        }
        // The entry's own header may claim other sizes: those count too, and the data
        // announced must lie inside the file.
        if (z.local > tamanho || z.compactado > tamanho - std::min(tamanho, z.local + 30)) return;
        // The local header is read here as well, so every later Ler finds the signature it
        // expects.
        const std::string cabecalho = LerBytes(f, z.local, 30);
        if (cabecalho.size() < 30 || U32(cabecalho, 0) != 0x04034b50) return;
        const std::uint64_t compactadoLocal = U32(cabecalho, 18), descompactadoLocal = U32(cabecalho, 22);
        if (compactadoLocal != 0xFFFFFFFF && compactadoLocal > tamanho - std::min(tamanho, z.local + 30)) return;
        // Each part once, at the larger of the two sizes announced for it.
        somar(descompactadoLocal != 0xFFFFFFFF ? std::max(z.descompactado, descompactadoLocal) : z.descompactado);
        entradas.push_back(std::move(z));
        p += 46 + nome + extra + comentario;
    }
    valido = true;
}

// Part names compare without case, as packages define them.
const EntradaZip* PacoteZip::Achar(std::string_view nome) const {
    for (const auto& e : entradas)
        if (e.nome == nome) return &e;
    for (const auto& e : entradas)
        if (IguaisSemCaixa(e.nome, nome)) return &e;
    return nullptr;
}

// Returns false only when the part is absent. Encryption, the size limit and any damage throw
// ErroPlanilha.
bool PacoteZip::Ler(std::string_view nome, std::string& destino, std::uint64_t limite) {
    destino.clear();
    const EntradaZip* e = Achar(nome);
    if (!e) return false;
    // Bit 0 of the flags marks an encrypted entry.
    if (e->flags & 1)
        throw ErroPlanilha(ErroPlanilha::Motivo::Protegida, "A planilha está protegida por senha.");
    // The limit applies to all parts read so far plus this one, written so that nothing overflows.
    if (e->descompactado > limite || lidos > limite - e->descompactado)
        throw ErroPlanilha(ErroPlanilha::Motivo::GrandeDemais,
                           "A planilha é grande demais para ser importada (" + std::to_string((lidos + e->descompactado) >> 20) +
                               " MiB descompactados).");
    std::ifstream f(caminho, std::ios::binary);
    const std::string cabecalho = LerBytes(f, e->local, 30);
    if (cabecalho.size() < 30 || U32(cabecalho, 0) != 0x04034b50) Danificado("parte " + std::string(nome));
    // Data starts after the local header's own name and extra field, whose lengths can differ from
    // the directory's.
    const std::uint64_t inicio = e->local + 30 + U16(cabecalho, 26) + U16(cabecalho, 28);
    if (inicio > tamanho || e->compactado > tamanho - inicio) Danificado("parte " + std::string(nome) + " cortada");
    const std::string dados = LerBytes(f, inicio, static_cast<size_t>(e->compactado));
    if (dados.size() != e->compactado) Danificado("parte " + std::string(nome) + " cortada");
    if (e->metodo == 0) {
        destino = dados;
    } else if (e->metodo == 8) {
        destino.resize(static_cast<size_t>(e->descompactado));
        z_stream z{};
        // Negative window bits select raw deflate without a zlib header, as zip stores it.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) Danificado("descompressão");
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
        z.avail_in = static_cast<uInt>(dados.size());
        z.next_out = reinterpret_cast<Bytef*>(destino.data());
        z.avail_out = static_cast<uInt>(destino.size());
        // The output buffer holds exactly the announced size, and one Z_FINISH call must end the
        // stream inside it.
        int r = inflate(&z, Z_FINISH);
        // A part that unpacks to more than announced stops at the announced size.
        const bool cheio = z.avail_out == 0 && r != Z_STREAM_END;
        const std::uint64_t saida = z.total_out;
        inflateEnd(&z);
        if (r != Z_STREAM_END || cheio || saida != e->descompactado)
            Danificado("parte " + std::string(nome) + " com dados compactados inválidos");
    } else {
        Danificado("parte " + std::string(nome) + " com compressão desconhecida (" + std::to_string(e->metodo) + ")");
    }
    if (destino.size() != e->descompactado) Danificado("parte " + std::string(nome) + " com tamanho errado");
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(destino.data()),
                            static_cast<uInt>(destino.size()));
    if (crc != e->crc) Danificado("parte " + std::string(nome) + " com soma de verificação errada");
    // Counted only after the CRC matches, so a part that fails does not use up the limit.
    lidos += destino.size();
    return true;
}

// --- XML --------------------------------------------------------------------------------

NoXml LeitorXml::Proximo() {
    // A run of characters up to the next '<' comes back as a Texto node, raw, with entities not
    // decoded.
    NoXml no;
    while (p < x.size()) {
        if (x[p] != '<') {
            const size_t fim = x.find('<', p);
            no.tipo = NoXml::Texto;
            no.texto = x.substr(p, fim == std::string_view::npos ? std::string_view::npos : fim - p);
            p = fim == std::string_view::npos ? x.size() : fim;
            return no;
        }
        const std::string_view resto = x.substr(p);
        if (resto.starts_with("<?")) {
            const size_t fim = x.find("?>", p + 2);
            // An unterminated construct moves p to the end and returns the node still
            // default-constructed; later calls do the same.
            if (fim == std::string_view::npos) break;
            p = fim + 2;
            continue;
        }
        if (resto.starts_with("<!--")) {
            const size_t fim = x.find("-->", p + 4);
            if (fim == std::string_view::npos) break;
            p = fim + 3;
            continue;
        }
        if (resto.starts_with("<![CDATA[")) {
            const size_t fim = x.find("]]>", p + 9);
            if (fim == std::string_view::npos) break;
            no.tipo = NoXml::Texto;
            no.cdata = true;
            no.texto = x.substr(p + 9, fim - p - 9);
            p = fim + 3;
            return no;
        }
        if (resto.starts_with("<!")) {  // a declaration: skipped, its entities never used
            size_t fim = p + 2;
            int profundidade = 1;
            // Counts nested '<' and '>' so that an internal subset with its own markup is skipped
            // whole.
            while (fim < x.size() && profundidade > 0) {
                if (x[fim] == '<') ++profundidade;
                else if (x[fim] == '>') --profundidade;
                ++fim;
            }
            if (profundidade > 0) break;
            p = fim;
            continue;
        }
        // A tag: its end is the first '>' outside quotes.
        size_t q = p + 1;
        char aspas = 0;
        for (; q < x.size(); ++q) {
            if (aspas) {
                if (x[q] == aspas) aspas = 0;
            } else if (x[q] == '"' || x[q] == '\'') {
                aspas = x[q];
            } else if (x[q] == '>') {
                break;
            }
        }
        if (q >= x.size()) break;
        std::string_view tag = x.substr(p + 1, q - p - 1);
        p = q + 1;
        if (!tag.empty() && tag[0] == '/') {
            tag.remove_prefix(1);
            const size_t n = tag.find_first_of(" \t\r\n");
            no.tipo = NoXml::Fecha;
            no.nome = tag.substr(0, n);
            return no;
        }
        // A self-closing tag is marked vazio, and its '/' is removed before the name and
        // attributes are split.
        if (!tag.empty() && tag.back() == '/') {
            no.vazio = true;
            tag.remove_suffix(1);
        }
        const size_t n = tag.find_first_of(" \t\r\n");
        no.tipo = NoXml::Abre;
        no.nome = tag.substr(0, n);
        // Keeps the leading whitespace, which Atributo skips.
        no.atributos = n == std::string_view::npos ? std::string_view{} : tag.substr(n);
        return no;
    }
    p = x.size();
    return no;
}

std::string_view NomeLocal(std::string_view nome) {
    const size_t d = nome.find(':');
    return d == std::string_view::npos ? nome : nome.substr(d + 1);
}

// Walks name="value" pairs in either quote style. A prefixed name must match exactly, while a bare
// name also matches any prefix, so "id" finds "r:id". Syntax it cannot follow, such as a missing
// '=' or an unquoted value, ends the search with false. The value is returned with entities
// decoded.
bool Atributo(std::string_view a, std::string_view nome, std::string& valor) {
    const bool comPrefixo = nome.find(':') != std::string_view::npos;
    size_t i = 0;
    while (i < a.size()) {
        while (i < a.size() && (a[i] == ' ' || a[i] == '\t' || a[i] == '\r' || a[i] == '\n')) ++i;
        const size_t inicio = i;
        while (i < a.size() && a[i] != '=' && a[i] != ' ' && a[i] != '\t' && a[i] != '\r' && a[i] != '\n') ++i;
        const std::string_view n = a.substr(inicio, i - inicio);
        while (i < a.size() && a[i] != '=') {
            if (a[i] != ' ' && a[i] != '\t' && a[i] != '\r' && a[i] != '\n') return false;
            ++i;
        }
        if (i >= a.size()) return false;
        ++i;
        while (i < a.size() && (a[i] == ' ' || a[i] == '\t' || a[i] == '\r' || a[i] == '\n')) ++i;
        if (i >= a.size() || (a[i] != '"' && a[i] != '\'')) return false;
        const size_t fim = a.find(a[i], i + 1);
        if (fim == std::string_view::npos) return false;
        if (n == nome || (!comPrefixo && NomeLocal(n) == nome)) {
            valor = TextoXml(a.substr(i + 1, fim - i - 1));
            return true;
        }
        i = fim + 1;
    }
    return false;
}

// Gives an empty string when the attribute is absent or the text is malformed.
std::string Atributo(std::string_view atributos, std::string_view nome) {
    std::string v;
    Atributo(atributos, nome, v);
    return v;
}

}  // namespace planilha
