#pragma once
// The zip package of .xlsx and .ods files, and a small XML reader for their parts. Both
// trust nothing in the file: sizes are checked against the file and the limits, entities
// are decoded here and never declared ones, nesting is not recursed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace planilha {

struct EntradaZip {
    std::string nome;
    std::uint16_t metodo = 0, flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t compactado = 0, descompactado = 0, local = 0;
};

class PacoteZip {
public:
    // Reads the central directory; valido() false when it is damaged.
    explicit PacoteZip(const std::string& caminho);
    bool Valido() const { return valido; }
    // Sum of the unpacked sizes announced, each part once: the larger of its size in the
    // directory and in its own header.
    std::uint64_t TotalDescompactado() const { return total; }
    const std::vector<EntradaZip>& Entradas() const { return entradas; }
    bool Existe(std::string_view nome) const { return Achar(nome) != nullptr; }
    // The part unpacked; false when there is no such part. Throws ErroPlanilha on damage
    // (bad data, a size other than announced, a checksum that does not match) and when the
    // parts read together pass limite bytes.
    bool Ler(std::string_view nome, std::string& destino, std::uint64_t limite);

private:
    const EntradaZip* Achar(std::string_view nome) const;
    std::string caminho;
    std::uint64_t tamanho = 0, total = 0, lidos = 0;
    bool valido = false;
    std::vector<EntradaZip> entradas;
};

// A pull reader over one XML text. Names keep their prefix ("table:table-cell").
struct NoXml {
    enum Tipo { Abre, Fecha, Texto, Fim } tipo = Fim;
    std::string_view nome;        // Abre, Fecha
    std::string_view atributos;   // Abre: the raw text after the name
    bool vazio = false;           // Abre: "<x/>"
    std::string_view texto;       // Texto: raw (entities not decoded); CDATA as it stands
    bool cdata = false;
};

class LeitorXml {
public:
    explicit LeitorXml(std::string_view xml) : x(xml) {}
    // The next node; Fim at the end or at damage (a tag cut by the end of the text).
    NoXml Proximo();

private:
    std::string_view x;
    size_t p = 0;
};

// The attribute's value, entities decoded; nome may be given with or without its prefix
// (without, any prefix matches). False when absent.
bool Atributo(std::string_view atributos, std::string_view nome, std::string& valor);
std::string Atributo(std::string_view atributos, std::string_view nome);
// The name after its prefix.
std::string_view NomeLocal(std::string_view nome);

}  // namespace planilha
