#pragma once
// A byte builder for model files laid out by hand, shared by the file tests and the
// fuzzer's seeds.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace teste_arquivo {

// Bytes of a file, in the file's own encoding: little-endian numbers, texts given as their
// Windows-1252 bytes.
struct Bytes {
    std::string s;
    Bytes& b(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& f64(double x) {
        const auto u = std::bit_cast<uint64_t>(x);
        for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(u >> (8 * i)));
        return *this;
    }
    Bytes& txt(std::string_view bytes1252) {
        s.append(bytes1252);
        s.push_back('\0');
        return *this;
    }
    Bytes& lit(std::string_view palavra) {
        s.append(palavra);
        return *this;
    }
    // The header text and the counts block with default formats (2, 6, 2, 2, 2; separators
    // "," and "." not custom), followed by the block's skip count 0.
    Bytes& cabecalho(int maior, int menor, int rev, int dados, int considerados, int variaveis,
                     int habilitadas) {
        txt("HEADERKV-Norvex").i32(maior).i32(menor).i32(rev);
        i32(2).i32(6).i32(2).i32(2).i32(2).b(0).b(',').b('.').b(0x5A);
        return i32(dados).i32(considerados).i32(variaveis).i32(habilitadas).b(0);
    }
};

}  // namespace teste_arquivo
