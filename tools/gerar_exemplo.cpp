// Build-time generator of the sample model: turns the Baltimore house-sales sample
// (baltimore.csv) into a model file written by the program's own model code.
//
//   gerar_exemplo <baltimore.csv> <exemplo.kvr>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/ModeloArquivo.h"
#include "model/Modelo.h"

namespace {
struct Definicao {
    const char* coluna;
    const char* nome;
    int tipo;  // 3 Quantitativa, 6 Dicotômica Isolada, 10 Código Ajustado, 9 Outra
    const char* crescimento;
    int casas;
    bool considerada;
    const char* descricao;
};

// The variables of the sample, the dependent last.
const Definicao Definicoes[] = {
    {"NROOM", "NROOM", 3, "Positivo", 0, true, "Número de cômodos"},
    {"DWELL", "DWELL", 6, "Positivo", 0, true, "Casa isolada no lote (1 = sim)"},
    {"NBATH", "NBATH", 3, "Positivo", 1, true, "Número de banheiros"},
    {"PATIO", "PATIO", 6, "Positivo", 0, true, "Pátio (1 = sim)"},
    {"FIREPL", "FIREPL", 6, "Positivo", 0, true, "Lareira (1 = sim)"},
    {"AC", "AC", 6, "Positivo", 0, true, "Ar condicionado (1 = sim)"},
    {"BMENT", "BMENT", 10, "Positivo", 0, true, "Porão: 0 nenhum a 3 completo"},
    {"NSTOR", "NSTOR", 3, "Positivo", 0, true, "Número de pavimentos"},
    {"GAR", "GAR", 3, "Positivo", 0, true, "Vagas de garagem"},
    {"AGE", "AGE", 3, "Negativo", 0, true, "Idade do imóvel, em anos"},
    {"CITCOU", "CITCOU", 6, "Positivo", 0, true, "No condado (1) ou na cidade (0)"},
    {"LOTSZ", "LOTSZ", 3, "Positivo", 2, true, "Área do lote, centenas de pés quadrados"},
    {"SQFT", "SQFT", 3, "Positivo", 2, true, "Área construída, centenas de pés quadrados"},
    // Planar grid coordinates, not degrees: kept as variables, out of the calculation.
    {"X", "X", 9, "Positivo", 0, false, "Coordenada X da venda (grade plana)"},
    {"Y", "Y", 9, "Positivo", 0, false, "Coordenada Y da venda (grade plana)"},
    {"PRICE", "PRICE", 3, "Positivo", 1, true, "Preço de venda, milhares de dólares"},
};

// Splits a CSV line on commas, stripping a trailing carriage return and then one pair of enclosing
// double quotes from each field. The CR is removed first, so a quoted last field still loses its
// quotes. A quoted field that contains a comma is still split, an empty line gives no fields, and
// an empty field after a final comma is not returned.
std::vector<std::string> Campos(const std::string& linha) {
    std::vector<std::string> campos;
    std::string campo;
    std::istringstream entrada(linha);
    while (std::getline(entrada, campo, ',')) {
        if (!campo.empty() && campo.back() == '\r') campo.pop_back();
        if (campo.size() >= 2 && campo.front() == '"' && campo.back() == '"') campo = campo.substr(1, campo.size() - 2);
        campos.push_back(campo);
    }
    return campos;
}

// Succeeds only when from_chars consumes the whole text, so an empty field, " 12", "+12" or "12x"
// all fail.
bool Numero(const std::string& texto, double& valor) {
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return erro == std::errc() && fim == texto.data() + texto.size();
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: gerar_exemplo <baltimore.csv> <exemplo.kvr>\n");
        return 2;
    }
    std::ifstream csv(argv[1]);
    std::string linha;
    // The first line is the heading row; an unopenable or empty file ends the run with exit code
    // 1.
    if (!csv || !std::getline(csv, linha)) {
        std::fprintf(stderr, "gerar_exemplo: não foi possível ler %s\n", argv[1]);
        return 1;
    }
    // Maps each heading to its field index; if a heading repeats, the last occurrence wins.
    std::map<std::string, size_t> colunas;
    const std::vector<std::string> titulos = Campos(linha);
    for (size_t i = 0; i < titulos.size(); ++i) colunas[titulos[i]] = i;
    for (const Definicao& d : Definicoes)
        if (!colunas.count(d.coluna)) {
            std::fprintf(stderr, "gerar_exemplo: coluna %s ausente\n", d.coluna);
            return 1;
        }

    TModelo modelo;
    modelo.nomeModelo = "Baltimore 1978";
    modelo.autor = "KV-Norvex";
    modelo.dataCriacao = "01/12/2026";
    modelo.reservado = "0";
    modelo.informacao = "211 vendas de casas em Baltimore, Maryland (1978). Exemplo que acompanha o programa.";
    // Builds one variable per definition, in table order, so variable i, Definicoes[i] and value
    // slot i below all refer to the same column.
    for (const Definicao& d : Definicoes) {
        Variavel v;
        v.nome = d.nome;
        v.tipo = d.tipo;
        v.detalheTipo = d.tipo == 9 ? "Coordenada" : "";
        v.crescimento = d.crescimento;
        v.casasDecimais = d.casas;
        v.decimaisProprios = true;
        v.habilitada = d.considerada;
        v.descricao = d.descricao;
        modelo.variaveis.push_back(v);
    }
    // Depends on PRICE staying the final entry of Definicoes.
    modelo.variaveis.back().dependente = "S";
    modelo.tipoDistancia = 0;

    int numero = 1;
    while (std::getline(csv, linha)) {
        if (linha.empty() || linha == "\r") continue;
        const std::vector<std::string> campos = Campos(linha);
        // The loop below fills valores[i] for every definition; their count equals the variable
        // count passed here.
        Dado dado(static_cast<int>(modelo.variaveis.size()), 0.0);
        for (size_t i = 0; i < std::size(Definicoes); ++i) {
            const size_t c = colunas[Definicoes[i].coluna];
            // A row that is too short for a needed column, or that holds a non-numeric value,
            // aborts the whole run before anything is written.
            if (c >= campos.size() || !Numero(campos[c], dado.valores[i])) {
                std::fprintf(stderr, "gerar_exemplo: valor inválido na linha %d\n", numero + 1);
                return 1;
            }
        }
        // The sale's place: the plane coordinates X, Y (distance kind 0).
        dado.posicao = TPosicao(dado.valores[static_cast<size_t>(modelo.IndiceVariavelPorNome("X"))],
                                dado.valores[static_cast<size_t>(modelo.IndiceVariavelPorNome("Y"))]);
        // Without a STATION column, campos.size() acts as an out-of-range index.
        // colunas["STATION"] is read only after count confirms the key, so the map is not
        // extended.
        const size_t estacao = colunas.count("STATION") ? colunas["STATION"] : campos.size();
        // Falls back to the record number when there is no station field, e.g. "Venda 3" for the
        // third record.
        dado.endereco = "Venda " + (estacao < campos.size() ? campos[estacao] : std::to_string(numero));
        dado.considerado = true;
        modelo.dados.push_back(dado);
        ++numero;
    }
    // Installs the message handler before Gravar runs, so any message raised while writing is
    // printed to stderr with the tool's prefix.
    ServicosArquivo().avisar = [](const std::string& m) { std::fprintf(stderr, "gerar_exemplo: %s\n", m.c_str()); };
    // A failed write ends with exit code 1; success returns 0.
    if (!modelo.Gravar(argv[2])) return 1;
    return 0;
}
