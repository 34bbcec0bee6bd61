// Damaged, cut short and hostile model files: each loads or fails cleanly, never allocates
// beyond what the file can hold, and a failed load leaves the model as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "ArquivoTeste.h"

using namespace teste_arquivo;

namespace {

// A model that a failed load must leave exactly as it is.
void Marcar(TModelo& m) {
    m.nomeModelo = "intocado";
    m.IncluirVariavel().nome = "V";
    m.dados.push_back(Dado(1, 42.0));
}

void ExpectIntocado(const TModelo& m) {
    EXPECT_EQ(m.nomeModelo, "intocado");
    ASSERT_EQ(m.NumVariaveis(), 1);
    EXPECT_EQ(m.variaveis[0].nome, "V");
    ASSERT_EQ(m.NumDados(), 1);
    EXPECT_EQ(m.dados[0].valores, std::vector<double>{42.0});
}

// Loads the bytes into a marked model: either the load succeeds and saving the result gives
// a file that loads back to the same bytes, or it fails and the model is untouched.
// Returns whether it loaded.
bool CarregaOuFalhaLimpo(const std::string& bytes) {
    TModelo m;
    Marcar(m);
    if (LerModeloDeBytes(bytes, m) != ResultadoLeitura::Lido) {
        ExpectIntocado(m);
        return false;
    }
    const std::string salvo = GravarModeloEmBytes(m);
    TModelo relido;
    EXPECT_EQ(LerModeloDeBytes(salvo, relido), ResultadoLeitura::Lido);
    EXPECT_EQ(GravarModeloEmBytes(relido), salvo);
    return true;
}

}  // namespace

// A file of this version always holds every section: cut anywhere, even right after a
// section, it is refused as incomplete instead of opening as a smaller model.
TEST(ArquivoDanificado, CortadoEmCadaByte) {
    ServicosDeTeste servicos;
    const std::string inteiro = BytesCompleto().Inteiro();
    for (size_t n = 0; n < inteiro.size(); ++n) {
        SCOPED_TRACE(n);
        TModelo m;
        Marcar(m);
        MotivoFalha motivo = MotivoFalha::Nenhum;
        EXPECT_NE(LerModeloDeBytes(inteiro.substr(0, n), m, &motivo), ResultadoLeitura::Lido);
        EXPECT_EQ(motivo, n < 16 ? MotivoFalha::NaoEModelo : MotivoFalha::Cortado);
        ExpectIntocado(m);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(CarregaOuFalhaLimpo(inteiro));
}

TEST(ArquivoDanificado, BytesTrocadosAoAcaso) {
    ServicosDeTeste servicos;
    const std::string inteiro = BytesCompleto().Inteiro();
    std::mt19937 sorteio(20240601);
    std::uniform_int_distribution<size_t> posicao(0, inteiro.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), quantos(1, 4);
    for (int i = 0; i < 3000; ++i) {
        std::string danificado = inteiro;
        for (int k = quantos(sorteio); k > 0; --k) danificado[posicao(sorteio)] = static_cast<char>(byte(sorteio));
        SCOPED_TRACE(i);
        CarregaOuFalhaLimpo(danificado);
        if (::testing::Test::HasFailure()) break;
    }
}

namespace {

// A file whose counts block says `dados` rows, `variaveis` variables and `habilitadas`
// enabled ones, but which holds one row of two enabled variables, followed by `secoes`.
std::string Hostil(uint32_t dados, uint32_t variaveis, uint32_t habilitadas, const std::string& secoes,
                   const std::string& info = "INFO") {
    Bytes a;
    a.cabecalho(1, 6, 8, static_cast<int>(dados), 1, static_cast<int>(variaveis), static_cast<int>(habilitadas));
    a.lit(info).txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0).b(0).b(0);
    a.lit("VARIAVEIS");
    a.b(1).txt("X").b(3).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(1).txt("Y").b(1).b('+').b(0).i32(2).txt("").b(1).b(0);
    a.b(0);
    a.lit("DADOS").b(1).txt("").txt("").f64(1).f64(2).b(17).f64(0).f64(0).b(0).b(0);
    return a.s + secoes;
}

std::string Resultados(int equacoes, int atual) {
    Bytes a;
    a.txt("RESULTADOS").i32(equacoes).i32(1).i32(atual).i32(0).b(0);
    a.f64(0).f64(0).f64(0).f64(0).f64(0).f64(0).f64(0).f64(0).f64(0);
    a.i32(0).i32(0).i32(0).i32(0).i32(0).i32(1).f64(0).b(0);
    for (int p = 0; p < 2; ++p) a.b(0).i32(1).f64(0).f64(0).f64(0).f64(0).f64(0).txt("").b(0);
    return a.b(0).s;
}

// A 1.5.8 file of 50 000 variables, none enabled, and 50 000 simulations of no values:
// each would be padded to 50 000 zeros that the file does not hold.
std::string SimulacoesAntigas() {
    Bytes a;
    a.cabecalho(1, 5, 8, 0, 0, 50000, 0);
    a.lit("INFO").txt("").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0).b(0).b(0);
    a.lit("VARIAVEIS");
    for (int i = 0; i < 50000; ++i) a.b(0).txt("").b(3).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(0).lit("DADOS").b(0);
    a.txt("SIMULACOES").i32(50000).i32(1);
    for (int i = 0; i < 50000; ++i) a.txt("").txt("").txt("").b(0);
    return a.s;
}

// A file of the given variables (each enabled or not, the last the dependent) and one row,
// with one equation over the enabled ones: results that no fit can have given when the
// dependent is left out or has no independent beside it.
std::string ResultadosSobre(const std::vector<bool>& habilitadas) {
    int k = 0;
    for (bool h : habilitadas) k += h ? 1 : 0;
    Bytes a;
    a.cabecalho(1, 6, 8, 1, 1, static_cast<int>(habilitadas.size()), k);
    a.lit("INFO").txt("M").txt("").txt("").txt("").txt("").txt("L").txt("").txt("");
    a.b(30).i32(30).f64(2.0).f64(0.05).f64(3.0).b(0).b(0);
    a.lit("VARIAVEIS");
    for (bool h : habilitadas) a.b(h ? 1 : 0).txt("V").b(1).b('+').b(0).i32(2).txt("").b(0).b(0);
    a.b(0).lit("DADOS").b(1).txt("").txt("");
    for (size_t i = 0; i < habilitadas.size(); ++i) a.f64(1);
    a.b(17).f64(0).f64(0).b(0).b(0);
    a.txt("RESULTADOS").i32(1).i32(1).i32(1).i32(0).b(0);
    a.f64(0).f64(0).f64(0).f64(0).f64(0).f64(0).f64(0).f64(1).f64(1);
    a.i32(0).i32(0).i32(0).i32(0).i32(0).i32(1).f64(0).b(0);
    for (int p = 0; p < k; ++p) a.b(0).i32(1).f64(0).f64(2).f64(0).f64(0).f64(0).txt("").b(0);
    return a.b(0).s;
}

std::string Final() {
    Bytes a;
    a.txt("AVALIACAO_RELATORIO").txt("").txt("").txt("").f64(0).i32(0);
    return a.txt("SIMULACOES").i32(0).i32(1).s;
}

}  // namespace

TEST(ArquivoDanificado, ContagensHostisNaoAlocam) {
    ServicosDeTeste servicos;
    const uint32_t enorme = 0x7FFFFFFF;
    auto rede = [](int i, int h, int o) { return Bytes().txt("REDENEURAL").i32(i).i32(h).i32(o).f64(0).s; };
    auto matriz = [](int linhas, int colunas) {
        return Bytes().txt("REGRESSAOESPACIAL").b(1).i32(linhas).i32(colunas).f64(0).s;
    };
    struct Caso {
        const char* nome;
        std::string bytes;
    };
    const Caso casos[] = {
        {"linhas", Hostil(enorme, 2, 2, Final())},
        {"variaveis", Hostil(1, 0xFFFFFFFF, 2, Final())},
        {"equacoes", Hostil(1, 2, 2, Resultados(enorme, 1) + Final())},
        {"rede", Hostil(1, 2, 2, rede(65535, 65535, 1) + Final())},
        {"rede vazia", Hostil(1, 2, 2, rede(1, 0, 1) + Final())},
        {"matriz", Hostil(1, 2, 2, matriz(0x10000, 0x10000) + Final())},
        {"matriz nao quadrada", Hostil(1, 2, 2, matriz(1, 2) + Final())},
        {"justificativas", Hostil(1, 2, 2, Bytes().txt("AVALIACAO_RELATORIO").txt("").txt("").txt("").f64(0).i32(enorme).s)},
        {"simulacoes", Hostil(1, 2, 2, Bytes().txt("SIMULACOES").i32(-1).i32(1).s)},
        {"simulacoes antigas sem valores", SimulacoesAntigas()},
        {"etiqueta desconhecida", Hostil(1, 2, 2, Bytes().txt("OUTRA").s + Final())},
        {"secoes fora de ordem", Hostil(1, 2, 2, rede(1, 1, 1) + Bytes().f64(0).f64(0).f64(0).s + Resultados(1, 1))},
        {"equacao atual fora da lista", Hostil(1, 2, 2, Resultados(1, 2) + Final())},
        {"sem equacoes", Hostil(1, 2, 2, Resultados(0, 0) + Final())},
        {"registros de outro tamanho", Hostil(1, 2, 1, Resultados(1, 1) + Final())},
        {"equacao sem variaveis", ResultadosSobre({}) + Final()},
        {"equacao so da dependente", ResultadosSobre({false, true}) + Final()},
        {"equacao sem a dependente", ResultadosSobre({true, true, false}) + Final()},
        {"etiqueta literal", Hostil(1, 2, 2, Final(), "INFX")},
        {"etiqueta sem fim", Hostil(1, 2, 2, "AVALIACAO_REL")},
    };
    // The frame itself is sound.
    TModelo m;
    ASSERT_EQ(LerModeloDeBytes(Hostil(1, 2, 2, Resultados(1, 1) + Final()), m), ResultadoLeitura::Lido);
    ASSERT_EQ(LerModeloDeBytes(ResultadosSobre({true, false, true}) + Final(), m), ResultadoLeitura::Lido);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TModelo alvo;
        Marcar(alvo);
        EXPECT_EQ(LerModeloDeBytes(c.bytes, alvo), ResultadoLeitura::Corrompido);
        ExpectIntocado(alvo);
    }
}

TEST(ArquivoDanificado, CarregarAvisaEGuardaOModelo) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    EscreverBytes(pasta / "vazio.kvr", "");
    EscreverBytes(pasta / "texto.kvr", "HEADER de outra coisa");
    EscreverBytes(pasta / "cortado.kvr", BytesCompleto().Inteiro().substr(0, 300));
    EscreverBytes(pasta / "secao.kvr", Hostil(1, 2, 2, Bytes().txt("OUTRA").s + Final()));
    EscreverBytes(pasta / "danificado.kvr", Hostil(1, 2, 2, Resultados(1, 2) + Final()));
    EscreverBytes(pasta / "protegido.kvr", "");
    chmod((pasta / "protegido.kvr").c_str(), 0);
    ASSERT_EQ(mkfifo((pasta / "fila.kvr").c_str(), 0600), 0);
    // The second line says whether the file or the disk is to blame.
    const std::pair<std::string, std::string> casos[] = {
        {pasta / "nao-existe.kvr", "O arquivo não existe."},
        {pasta.Caminho().string(), "O nome não é de um arquivo comum."},
        {pasta / "fila.kvr", "O nome não é de um arquivo comum."},
        {pasta / "protegido.kvr", "Sem permissão para ler o arquivo."},
        {pasta / "vazio.kvr", "O arquivo não é um modelo do KV-Norvex."},
        {pasta / "texto.kvr", "O arquivo não é um modelo do KV-Norvex."},
        {pasta / "cortado.kvr", "O arquivo está incompleto: termina antes do fim do modelo."},
        {pasta / "secao.kvr", "O arquivo contém uma seção desconhecida."},
        {pasta / "danificado.kvr", "O arquivo está danificado."},
    };
    for (const auto& [nome, motivo] : casos) {
        SCOPED_TRACE(nome);
        if (nome == pasta / "protegido.kvr" && access(nome.c_str(), R_OK) == 0) continue;  // root reads anything
        servicos.avisos.clear();
        TModelo m;
        Marcar(m);
        EXPECT_FALSE(m.Carregar(nome));
        EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Impossível abrir o arquivo !\n" + nome + "\n" + motivo});
        EXPECT_EQ(m.nomeArquivo, "");
        ExpectIntocado(m);
    }
}
