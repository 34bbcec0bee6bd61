/*
 * Hashes and checks model passwords with PBKDF2-HMAC-SHA256 through OpenSSL, keeping each as a
 * text of algorithm, iterations, hex salt and hex hash joined by '$'. CifrarSenha draws a fresh
 * 16-byte salt, derives a 32-byte hash and formats the text. ConferirSenha parses that text with
 * Decompor, derives again with the stored salt and iteration count, and compares in constant time.
 * SenhaAbre and AvaliarSenha build access decisions on top, reading an empty stored form as a
 * password never set.
 */
#include "model/Senha.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* Algoritmo = "pbkdf2-sha256";
// A stored form asking for more work than this is not ours: checking it would hang the
// program on a hostile file.
constexpr long IteracoesMaximas = 2000000;
constexpr size_t BytesSal = 16;
constexpr size_t BytesHash = 32;

// Lower-case hex with the high nibble first, so byte 0x3A becomes "3a".
std::string Hex(const unsigned char* p, size_t n) {
    static constexpr char digitos[] = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digitos[p[i] >> 4]);
        s.push_back(digitos[p[i] & 0x0F]);
    }
    return s;
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts either letter case; an odd length or any non-hex character fails, and saida may then
// hold the bytes decoded so far.
bool DeHex(std::string_view s, std::vector<unsigned char>& saida) {
    if (s.size() % 2 != 0) return false;
    saida.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        const int a = ValorHex(s[i]), b = ValorHex(s[i + 1]);
        if (a < 0 || b < 0) return false;
        saida.push_back(static_cast<unsigned char>(a * 16 + b));
    }
    return true;
}

bool Derivar(const std::string& senha, const std::vector<unsigned char>& sal, long iteracoes,
             std::array<unsigned char, BytesHash>& saida) {
    // The int casts for the count and the salt rest on the bounds checked before this call: at
    // most 2 000 000 iterations and 64 salt bytes.
    return PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()), sal.data(),
                             static_cast<int>(sal.size()), static_cast<int>(iteracoes), EVP_sha256(),
                             static_cast<int>(saida.size()), saida.data()) == 1;
}

struct FormaCifrada {
    long iteracoes = 0;
    std::vector<unsigned char> sal;
    std::vector<unsigned char> hash;
};

// Needs exactly four parts: the first three must each end at a '$' and the last must contain none,
// so "a$b$c" and "a$b$c$d$e" both fail.
bool Decompor(std::string_view texto, FormaCifrada& f) {
    std::string_view partes[4];
    for (int i = 0; i < 4; ++i) {
        const size_t fim = texto.find('$');
        if ((fim == std::string_view::npos) != (i == 3)) return false;
        partes[i] = texto.substr(0, fim);
        if (i < 3) texto.remove_prefix(fim + 1);
    }
    if (partes[0] != Algoritmo) return false;
    const auto& it = partes[1];
    // At most nine digits keeps the value within long; a negative count parses but fails the range
    // check, and trailing text fails the end-pointer test.
    if (it.empty() || it.size() > 9) return false;
    const auto r = std::from_chars(it.data(), it.data() + it.size(), f.iteracoes);
    if (r.ec != std::errc() || r.ptr != it.data() + it.size()) return false;
    if (f.iteracoes < 1 || f.iteracoes > IteracoesMaximas) return false;
    if (!DeHex(partes[2], f.sal) || f.sal.empty() || f.sal.size() > 64) return false;
    // Requiring exactly 32 bytes keeps the fixed-length comparison in ConferirSenha inside f.hash.
    return DeHex(partes[3], f.hash) && f.hash.size() == BytesHash;
}

}  // namespace

std::string CifrarSenha(const std::string& senha, int iteracoes) {
    // An empty password is stored as the empty text, which SenhaAbre reads as no password set.
    if (senha.empty()) return {};
    if (iteracoes < 1 || iteracoes > IteracoesMaximas) throw std::invalid_argument("iterações fora do intervalo");
    std::vector<unsigned char> sal(BytesSal);
    if (RAND_bytes(sal.data(), static_cast<int>(sal.size())) != 1)
        throw std::runtime_error("Não foi possível proteger a senha");
    std::array<unsigned char, BytesHash> hash{};
    if (!Derivar(senha, sal, iteracoes, hash)) throw std::runtime_error("Não foi possível proteger a senha");
    return std::string(Algoritmo) + "$" + std::to_string(iteracoes) + "$" + Hex(sal.data(), sal.size()) +
           "$" + Hex(hash.data(), hash.size());
}

bool ConferirSenha(const std::string& digitada, const std::string& cifrada) {
    if (digitada.empty()) return false;
    FormaCifrada f;
    if (!Decompor(cifrada, f)) return false;
    std::array<unsigned char, BytesHash> hash{};
    if (!Derivar(digitada, f.sal, f.iteracoes, hash)) return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not reveal how
    // much of the hash matched.
    return CRYPTO_memcmp(hash.data(), f.hash.data(), BytesHash) == 0;
}

bool SenhaAbre(const std::string& digitada, const std::string& cifrada) {
    // An empty stored form opens only for an empty typed text; otherwise the real check runs, and
    // it rejects an empty typed password.
    return cifrada.empty() ? digitada.empty() : ConferirSenha(digitada, cifrada);
}

std::string AvaliarSenha(const std::string& digitada, const std::string& cifradaLeitura,
                         const std::string& cifradaCompleta) {
    // Full access is tried first, so when both stored forms are empty an empty text gets
    // "completo".
    if (SenhaAbre(digitada, cifradaCompleta)) return AcessoCompleto;
    if (SenhaAbre(digitada, cifradaLeitura)) return AcessoLeitura;
    return {};
}
