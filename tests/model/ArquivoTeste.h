#pragma once
// Helpers of the model-file tests: the byte builder for files laid out by hand
// (BytesArquivo.h), the file services replaced by recorders, and a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Modelo.h"
#include "model/ModeloArquivo.h"
#include "tests/model/BytesArquivo.h"

namespace teste_arquivo {

// Replaces the file services for one test: notices are recorded, the network lives in a
// map by model, refits are counted; the services in use before are put back at the end.
class ServicosDeTeste {
public:
    ServicosDeTeste() : antigos_(ServicosArquivo()) {
        ServicosArquivoModelo& s = ServicosArquivo();
        s = ServicosArquivoModelo();
        s.avisar = [this](const std::string& m) { avisos.push_back(m); };
        s.lerRede = [this](TModelo& m, PesosRedeNeural& p) {
            const auto it = redes.find(&m);
            if (it == redes.end()) return false;
            p = it->second;
            return true;
        };
        s.instalarRede = [this](TModelo& m, const PesosRedeNeural& p) { redes[&m] = p; };
        s.descartarRede = [this](TModelo& m) { redes.erase(&m); };
    }
    ~ServicosDeTeste() { ServicosArquivo() = antigos_; }
    ServicosDeTeste(const ServicosDeTeste&) = delete;
    ServicosDeTeste& operator=(const ServicosDeTeste&) = delete;

    std::vector<std::string> avisos;
    std::map<const TModelo*, PesosRedeNeural> redes;

private:
    ServicosArquivoModelo antigos_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class PastaTemporaria {
public:
    PastaTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "kvr-XXXXXX").string();
        caminho_ = mkdtemp(modelo.data());
    }
    ~PastaTemporaria() {
        std::error_code ec;
        std::filesystem::permissions(caminho_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(caminho_, ec);
    }
    std::string operator/(const std::string& nome) const { return (caminho_ / nome).string(); }
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// A model with every section: custom formats, texts outside ASCII, a disabled variable, a
// group kind and an own kind, a row out of the calculation, two equations with a
// projection, a network (held by the services), a spatial regression in use, appraisal data
// and simulations.
std::unique_ptr<TModelo> ModeloCompleto(ServicosDeTeste& servicos);

// The file of ModeloCompleto laid out by hand: everything before the spatial section, the
// spatial section, and everything after it.
struct ArquivoCompleto {
    std::string antes, espacial, depois;
    std::string Inteiro() const { return antes + espacial + depois; }
};

ArquivoCompleto BytesCompleto();

// A model whose file takes a little over 8 MiB: 16 variables, 65 536 rows, marked as below.
// No training thread.
std::unique_ptr<TModelo> ModeloGrande(char marca);
// Gives the model of ModeloGrande the name `marca` and fills its last row with it: files of
// two marks differ at their start and near their end.
void MarcarModeloGrande(TModelo& m, char marca);

// Switches the unnamed temporary files of saves on or off for one scope.
class TemporarioAnonimo {
public:
    explicit TemporarioAnonimo(bool permitir) { PermitirTemporarioAnonimo(permitir); }
    ~TemporarioAnonimo() { PermitirTemporarioAnonimo(true); }
    TemporarioAnonimo(const TemporarioAnonimo&) = delete;
    TemporarioAnonimo& operator=(const TemporarioAnonimo&) = delete;
};

// The names in the folder.
inline std::vector<std::string> NomesNaPasta(const std::filesystem::path& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

inline std::string LerBytes(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

inline void EscreverBytes(const std::string& caminho, const std::string& bytes) {
    std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace teste_arquivo
