/*
 * Converts text between UTF-8, Windows-1252 and wide strings, and checks UTF-8. The two
 * Windows-1252 directions open an iconv descriptor per call through Conversor and feed it one
 * character at a time. They handle ASCII and the five undefined bytes themselves, so those bytes
 * map to and from the C1 controls of equal value. LerUtf8 and Utf8Valido decode UTF-8 by the same
 * rules, refusing overlong forms, surrogates and code points past U+10FFFF, while AnexarUtf8 does
 * the encoding for both Windows1252ParaUtf8 and WideParaUtf8.
 */
#include "platform/core/Codificacao.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// The bytes Windows-1252 leaves undefined; they pass through as C1 controls.
bool ByteIndefinido1252(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Encodes one code point in its shortest form; e.g. 0xE9 gives 0xC3 0xA9 (0xC0 | 3, then 0x80 |
// 0x29). Callers pass only bytes or code points already checked to be in range.
void AnexarUtf8(std::string& saida, char32_t cp) {
    if (cp < 0x80) {
        saida.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        saida.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        saida.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        saida.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        saida.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        saida.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        saida.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        saida.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the UTF-8 sequence that starts at texto[i] and its code point;
// 0 when the bytes there are not a well-formed sequence.
size_t LerUtf8(std::string_view texto, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(texto[i]);
    size_t n;
    if (b0 < 0x80) { cp = b0; return 1; }
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07; }
    else return 0;
    // A lead byte whose continuation bytes would run past the end counts as ill-formed, so nothing
    // is read out of range.
    if (i + n > texto.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(texto[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Smallest code point each length may encode, indexed by n; e.g. C0 80 decodes to 0, which is
    // below 0x80, so it is refused as overlong.
    static constexpr char32_t minimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

class Conversor {
public:
    Conversor(const char* para, const char* de) : cd_(iconv_open(para, de)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv: conversão indisponível ") + de + " -> " + para);
    }
    ~Conversor() { iconv_close(cd_); }
    Conversor(const Conversor&) = delete;
    Conversor& operator=(const Conversor&) = delete;

    // Converts one piece; false when iconv refuses it.
    bool Converter(std::string_view entrada, std::string& saida) {
        // Resets the descriptor's shift state, so a piece that failed before leaves nothing behind
        // for the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(entrada.data());
        size_t inLeft = entrada.size();
        char buffer[64];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(cd_, &in, &inLeft, &out, &outLeft);
            saida.append(buffer, out - buffer);
            // E2BIG only means the 64-byte buffer filled up: its bytes were already appended and
            // the loop goes on. Any other failure, such as an unconvertible or incomplete
            // sequence, ends the piece as refused.
            if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string Windows1252ParaUtf8(std::string_view texto) {
    std::string saida;
    // Each non-ASCII byte grows to two or three UTF-8 bytes, so a quarter more suits mostly-ASCII
    // text.
    saida.reserve(texto.size() + texto.size() / 4);
    Conversor conversor("UTF-8", "WINDOWS-1252");
    size_t inicio = 0;
    // Runs of plain ASCII are copied; other bytes go through iconv one at a time.
    for (size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) continue;
        saida.append(texto.substr(inicio, i - inicio));
        inicio = i + 1;
        // A byte that iconv refuses falls back the same way as the undefined ones: e.g. 0x81
        // becomes U+0081, written C2 81.
        if (ByteIndefinido1252(c) || !conversor.Converter(texto.substr(i, 1), saida))
            AnexarUtf8(saida, c);
    }
    saida.append(texto.substr(inicio));
    return saida;
}

std::string Utf8ParaWindows1252(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    Conversor conversor("WINDOWS-1252", "UTF-8");
    for (size_t i = 0; i < texto.size();) {
        char32_t cp = 0;
        const size_t n = LerUtf8(texto, i, cp);
        if (n == 0) {
            saida.push_back('?');
            ++i;
            continue;
        }
        if (cp < 0x80) {
            saida.push_back(static_cast<char>(cp));
        } else if (cp <= 0xFF && ByteIndefinido1252(static_cast<unsigned char>(cp))) {
            saida.push_back(static_cast<char>(cp));
        } else {
            std::string convertido;
            // A result of more or fewer than one byte is not a single Windows-1252 character, so
            // it becomes '?'.
            if (conversor.Converter(texto.substr(i, n), convertido) && convertido.size() == 1)
                saida += convertido;
            else
                saida.push_back('?');
        }
        i += n;
    }
    return saida;
}

std::string WideParaUtf8(std::wstring_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (wchar_t w : texto) {
        const auto cp = static_cast<char32_t>(w);
        // A negative wchar_t, once converted to char32_t, lands past 0x10FFFF and so also becomes
        // '?'.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            saida.push_back('?');
        else
            AnexarUtf8(saida, cp);
    }
    return saida;
}

bool Utf8Valido(std::string_view t) {
    size_t i = 0;
    while (i < t.size()) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        int seguintes;
        unsigned minimo;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            seguintes = 1, minimo = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            seguintes = 2, minimo = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            seguintes = 3, minimo = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + seguintes, and that index must lie inside the
        // text.
        if (i + seguintes >= t.size()) return false;
        for (int s = 1; s <= seguintes; ++s) {
            const unsigned char d = static_cast<unsigned char>(t[i + s]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += seguintes + 1;
    }
    return true;
}

std::string Utf8OuWindows1252(std::string_view texto) {
    // Plain ASCII is valid UTF-8 and comes back unchanged; a single ill-formed sequence makes the
    // whole text be read as Windows-1252.
    return Utf8Valido(texto) ? std::string(texto) : Windows1252ParaUtf8(texto);
}
