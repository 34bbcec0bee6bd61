// Writes the seed files of the listing-import fuzzer into the folder given: listings with
// valid and invalid lines, Windows and Unix line ends, UTF-8 and Windows-1252 texts.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {
std::string Linha(const std::vector<std::string>& campos) {
    std::string l;
    for (const std::string& c : campos) l += "\"" + c + "\",";
    return l;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: fuzz_listagem_sementes <pasta>\n";
        return 2;
    }
    const std::filesystem::path pasta = argv[1];
    std::filesystem::create_directories(pasta);
    const std::vector<std::string> valida = {"1", "Rua São João, 10", "-23,5505", "-46.6333", "Fonte", "120,5", "98,25",
                                             "12", "1", "0,01", "2", "1,5", "0", "40", "3", "4", "5", "2", "201",
                                             "5321.75"};
    std::vector<std::string> ruim = valida;
    ruim[7] = "doze";
    const std::string cabecalho = Linha({"Id", "Endereço", "Coordenada (x)", "Coordenada (y)", "Fonte"});
    std::ofstream(pasta / "unix.csv", std::ios::binary)
        << cabecalho << "\n" << Linha(valida) << "\n" << Linha(ruim) << "\n\n" << Linha(valida) << "resto\n";
    std::ofstream(pasta / "windows.csv", std::ios::binary)
        << cabecalho << "\r\n" << Linha(valida) << "\r\n" << "\"R\xE9gua\",\"1.234,5\",\r\n";
    std::ofstream(pasta / "cabecalho.csv", std::ios::binary) << cabecalho;
    return 0;
}
