// Writes the seed files of the model-file fuzzer into the folder given: files of this
// version with every section, and files of older versions laid out by hand.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "model/Modelo.h"
#include "model/ModeloArquivo.h"
#include "tests/model/BytesArquivo.h"

namespace {

using teste_arquivo::Bytes;

// A file of version 1.3.0 (or 1.4.19) with results, a projection and a network.
std::string Antigo(int menor, int revisao) {
    // Minor versions 4 and up take every branch guarded by v14, so Antigo(4, 19) gets all of them
    // and Antigo(3, 0) none. The two layouts differ only at those lines and at the test for
    // exactly 1.3.0.
    const bool v14 = menor >= 4;
    Bytes a;
    a.txt("HEADERKV-Norvex").i32(1).i32(menor).i32(revisao).i32(2).i32(6).i32(2).i32(2).i32(2).b(0).b(',').b('.').b(0);
    a.i32(1).i32(1).i32(2).i32(2).b(0);
    a.lit("INFO").txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    // This extra byte is written only for 1.3.0 exactly, not for other 1.3 revisions.
    if (menor == 3 && revisao == 0) a.b(0);
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0);
    if (v14) a.b(1);
    a.b(0);
    a.lit("VARIAVEIS");
    a.b(1).txt("X").b(7).b('+').b(0).i32(2).txt("").b(0).b(3).txt("G").b(0);
    a.b(1).txt("Y").b(1).b('-').b(1).i32(2).txt("").b(1).b(0).b(0);
    a.lit("DADOS").b(1).txt("R").txt("").f64(1).f64(2);
    // The rows carry these extra fields only in the 1.4 layout.
    if (v14) a.b(17).f64(-23).f64(-46);
    a.b(0).b(0);
    a.txt("RESULTADOS").i32(1).i32(1).i32(1).i32(0).b(0);
    for (int i = 0; i < 9; ++i) a.f64(0.5);
    a.i32(68).i32(90).i32(95).i32(0).i32(0).i32(1).f64(0.95).b(0);
    for (int p = 0; p < 2; ++p) a.b(0).i32(1).f64(0).f64(1).f64(2).f64(0.3).f64(1.9).txt("ok").b(0);
    // The byte around PROJETAR moves with the version: 1.4 writes it before the section name, 1.3
    // after the two doubles.
    if (v14) a.b(1);
    a.txt("PROJETAR").f64(3).f64(4);
    if (!v14) a.b(0);
    a.txt("REDENEURAL").i32(1).i32(1).i32(1).f64(0.5).f64(-0.5).f64(0.25).f64(0.75);
    a.txt("AVALIACAO_RELATORIO").txt("J").txt("E").txt("M").f64(1).i32(1).txt("j");
    return a.s;
}

// Fills a model with many parts at once: three variables (one of type 7 and disabled, one with a
// dependent), three rows, one equation, distance and weight matrices, evaluation data and a
// simulation. Saving it gives a file that reaches many sections of the format.
std::unique_ptr<TModelo> Completo() {
    auto m = std::make_unique<TModelo>();
    m->nomeModelo = "Semente";
    m->variaveis.resize(3);
    m->variaveis[0].nome = "X";
    m->variaveis[1].nome = "G";
    m->variaveis[1].tipo = 7;
    m->variaveis[1].detalheTipo = "Grupo";
    m->variaveis[1].habilitada = false;
    m->variaveis[2].nome = "Y";
    m->variaveis[2].dependente = "S";
    // Each row gets its own position, from (-23, -46) for the first to (-25, -46) for the third.
    for (int i = 0; i < 3; ++i) {
        Dado d(3, i + 1.0);
        d.posicao = TPosicao(-23 - i, -46);
        m->dados.push_back(d);
    }
    auto e = std::make_unique<ResultadoEquacao>(2);
    e->numero = 1;
    e->veredictosDurbinWatson = {"ok", ""};
    m->equacoes.push_back(std::move(e));
    // The current equation is 1, the numero of the only equation pushed above.
    m->equacaoAtual = 1;
    m->calculado = true;
    m->estatisticasAtuais = true;
    m->modoProjecao = true;
    m->regressaoEspacialAtiva = true;
    m->matrizDistancias = {{0, 1}, {1, 0}};
    m->matrizPesos = {{0, 1}, {1, 0}};
    m->dadosAvaliacao = DadosAvaliacao{"J", "E", "M", 1.0, {"a", "b", "c"}};
    m->IncluirSimulacao(Dado(3, 5.0), true);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: " << argv[0] << " <pasta>\n";
        return 2;
    }
    const std::filesystem::path pasta(argv[1]);
    std::filesystem::create_directories(pasta);
    // With this hook, reading the network section fills the weights with these fixed values and
    // reports success.
    ServicosArquivo().lerRede = [](TModelo&, PesosRedeNeural& p) {
        p = PesosRedeNeural{1, 2, 1, {0.1, 0.2, 0.3, 0.4}, {0.5, 0.6, 0.7}};
        return true;
    };
    // A read-only answer lets the protected seed load when it is checked below.
    ServicosArquivo().pedirSenha = [](const std::string&, const std::string&) { return std::string(AcessoLeitura); };
    // Set to false when any seed fails to load, which makes main return 1. Every file is still
    // written either way.
    bool todas = true;
    // Every seed is a sound file: the fuzzer starts from files that load.
    auto escrever = [&](const std::string& nome, const std::string& bytes) {
        // The file is written before the check, so a seed that fails to load stays in the folder.
        std::ofstream(pasta / nome, std::ios::binary) << bytes;
        TModelo m;
        if (LerModeloDeBytes(bytes, m) != ResultadoLeitura::Lido) {
            std::cerr << nome << " não carrega\n";
            todas = false;
        }
    };
    auto completo = Completo();
    escrever("completo.kvr", GravarModeloEmBytes(*completo));
    // Protection is set only after completo.kvr is written, so protegido.kvr holds the same model
    // with a password.
    completo->protecao = "P";
    completo->senhaCompleta = CifrarSenha("semente", 1);
    escrever("protegido.kvr", GravarModeloEmBytes(*completo));
    TModelo vazio;
    escrever("vazio.kvr", GravarModeloEmBytes(vazio));
    escrever("v1.3.0.kvr", Antigo(3, 0));
    escrever("v1.4.19.kvr", Antigo(4, 19));
    return todas ? 0 : 1;
}
