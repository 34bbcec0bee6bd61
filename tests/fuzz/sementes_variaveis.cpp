// Writes the seed files of the variable-library fuzzer into the folder given: libraries
// saved by the program (Windows-1252 and UTF-8) and an older hand-written one.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "editing/VariaveisProntas.h"

namespace {
// A negative casas turns off PersonalizarAparencia and stores 0 decimal places. The description
// holds & and <, which a markup file must escape.
TVariavelPronta* Entrada(const std::string& nome, int tipo, const std::string& texto, int casas) {
    auto* v = new TVariavelPronta();
    v->Nome = nome;
    v->Aplicado = "Casas";
    v->Descricao = "Descrição de " + nome + " & <outros>";
    v->IdTipo = tipo;
    v->Tipo = texto;
    v->Crescimento = "Positivo";
    v->PersonalizarAparencia = casas >= 0;
    v->CasasDecimais = casas >= 0 ? casas : 0;
    return v;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: fuzz_variaveis_sementes <pasta>\n";
        return 2;
    }
    const std::filesystem::path pasta = argv[1];
    std::filesystem::create_directories(pasta);
    {
        // Three entries of types 3, 7 and 9. The Bairro entry, with -1, has no custom appearance.
        TVariaveisProntas p(TVariaveisProntas::Caminho{(pasta / "ansi.kvv").string()});
        p.Adicionar(Entrada("Área", 3, "", 2));
        p.Adicionar(Entrada("Bairro", 7, "Zona", -1));
        p.Adicionar(Entrada("Padrão", 9, "Própria", 0));
        // A failed save makes the tool return 1 before any later seed is written.
        if (!p.Salvar()) return 1;
    }
    {
        TVariaveisProntas p(TVariaveisProntas::Caminho{(pasta / "utf8.kvv").string()});
        // The name holds ≥, which Windows-1252 cannot represent.
        p.Adicionar(Entrada("Preço ≥ €", 8, "", 3));
        if (!p.Salvar()) return 1;
    }
    // Written directly rather than through Salvar. It has an unknown empty element, a comment, a
    // CDATA section and an entry under an element other than Variavel.
    std::ofstream(pasta / "antigo.kvv", std::ios::binary)
        << "<VARIAVEIS><Outro/><Variavel><Nome>\xC1rea</Nome><Tipo>Proxy</Tipo></Variavel>"
           "<!-- nota --><Qualquer><Nome><![CDATA[x]]></Nome><IdTipo>3</IdTipo></Qualquer></VARIAVEIS>";
    return 0;
}
