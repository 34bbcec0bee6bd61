// Saving through a temporary file: names that fit beside any legal file name, nothing left
// behind by a save that fails, and the leftovers of saves cut short removed by a later save
// of the same file, never those of a save still running.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <random>
#include <thread>

#include "ArquivoTeste.h"

extern char** environ;

using namespace teste_arquivo;

namespace {

// Saves with the file-size limit of the process lowered to `limite` bytes.
bool SalvarComLimite(TModelo& m, const std::string& alvo, rlim_t limite) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit pequeno = antes;
    pequeno.rlim_cur = limite;
    if (setrlimit(RLIMIT_FSIZE, &pequeno) != 0) ADD_FAILURE() << "setrlimit";
    const bool salvou = m.Salvar(alvo);
    setrlimit(RLIMIT_FSIZE, &antes);
    return salvou;
}

// Starts a process; its standard output goes to `saida` when given.
pid_t Iniciar(const std::vector<std::string>& argumentos, int saida = -1) {
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    if (saida >= 0) posix_spawn_file_actions_adddup2(&acoes, saida, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    return pid;
}

// The id of a process that has ended and been waited for.
pid_t ProcessoEncerrado() {
    const pid_t pid = Iniciar({"/bin/true"});
    int estado = 0;
    waitpid(pid, &estado, 0);
    return pid;
}

std::string LerArquivoInteiro(const std::string& caminho) {
    std::string bytes(std::filesystem::file_size(caminho), '\0');
    FILE* f = std::fopen(caminho.c_str(), "rb");
    if (f == nullptr || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) ADD_FAILURE() << caminho;
    if (f) std::fclose(f);
    return bytes;
}

const std::string Longo = "a" + [] {
    std::string s;
    for (int i = 0; i < 125; ++i) s += "ç";
    return s;
}() + ".kvr";  // 255 bytes, the longest legal name; its 160th byte is inside a "ç"

}  // namespace

// Both ways of writing: an unnamed file named when complete, and a named one from the start.
class SalvarTemporario : public ::testing::TestWithParam<bool> {
protected:
    TemporarioAnonimo modo_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Modos, SalvarTemporario, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Anonimo" : "Nomeado"; });

TEST_P(SalvarTemporario, NomeDe255BytesSalvaERelePreservandoOAntigoNaFalha) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const std::string alvo = pasta / Longo;
    ASSERT_EQ(Longo.size(), 255u);
    auto m = ModeloCompleto(servicos);
    ASSERT_TRUE(m->Salvar(alvo));
    TModelo lido;
    ASSERT_TRUE(lido.Carregar(alvo));
    EXPECT_EQ(lido.nomeModelo, "Avaliação");
    EXPECT_EQ(LerBytes(alvo), BytesCompleto().Inteiro());

    // A save that fails halfway keeps the file whole and leaves nothing beside it.
    m->autor = "outro";
    EXPECT_FALSE(SalvarComLimite(*m, alvo, 100));
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Problemas ao salvar o arquivo !"});
    EXPECT_EQ(LerBytes(alvo), BytesCompleto().Inteiro());
    EXPECT_EQ(NomesNaPasta(pasta.Caminho()), std::vector<std::string>{Longo});

    // One byte more is not a legal name: refused, and nothing is created.
    servicos.avisos.clear();
    EXPECT_FALSE(m->Salvar(alvo + "x"));
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Impossível salvar o arquivo !\n" + alvo + "x"});
    EXPECT_EQ(NomesNaPasta(pasta.Caminho()), std::vector<std::string>{Longo});
}

// Leftovers of earlier saves of the same file are removed when their save can no longer
// finish: its process has ended and nobody holds its lock.
TEST_P(SalvarTemporario, RemoveSoAsSobrasDeGravacoesEncerradas) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const std::string raiz = RaizTemporariosModelo("m.kvr");
    ASSERT_EQ(raiz.rfind(".m.kvr.", 0), 0u);
    const std::string morto = std::to_string(ProcessoEncerrado());
    const std::string vivo = std::to_string(getpid());
    const std::string abandonada = raiz + morto + ".0123abcd.tmp";
    const std::string mantidas[] = {
        raiz + vivo + ".0123abcd.tmp",                             // its process still runs
        raiz + morto + ".89abcdef.tmp",                            // locked below: a save elsewhere
        RaizTemporariosModelo("outro.kvr") + morto + ".0123abcd.tmp",  // another file's
        raiz + "x1.0123abcd.tmp",                                  // not a name saves give
        raiz + morto + ".0123abcd.tmp~",
        ".m.kvr.tmp123456789",  // an older program's: it cannot be told whether it still runs
    };
    for (const std::string& nome : mantidas) EscreverBytes(pasta / nome, "x");
    EscreverBytes(pasta / abandonada, "x");
    const int trava = open((pasta / mantidas[1]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(trava, LOCK_EX), 0);

    auto m = ModeloCompleto(servicos);
    ASSERT_TRUE(m->Salvar(pasta / "m.kvr"));
    close(trava);

    std::vector<std::string> esperados(std::begin(mantidas), std::end(mantidas));
    esperados.push_back("m.kvr");
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(NomesNaPasta(pasta.Caminho()), esperados);
}

// A process saving an 8 MiB model over and over is killed at random moments, two dozen
// times: the file is always the whole old or the whole new model, at most the temporary file
// of the last save is left, and one more save leaves nothing but the file.
TEST(SalvarModelo, InterrompidoAoAcasoGuardaUmModeloInteiro) {
    PastaTemporaria pasta;
    const std::string alvo = pasta / "grande.kvr";
    const auto a = ModeloGrande('B');
    const std::string bytesB = GravarModeloEmBytes(*a);
    MarcarModeloGrande(*a, 'A');
    const std::string bytesA = GravarModeloEmBytes(*a);
    ASSERT_GT(bytesA.size(), 8u << 20);
    ASSERT_TRUE(a->Gravar(alvo));
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_TRUE(a->Gravar(alvo));
    const auto duracao = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);

    // Kills spread over the helper's first two saves.
    std::mt19937 sorteio(22);
    std::uniform_int_distribution<long long> espera(0, 2 * duracao.count());
    int sobras = 0, novos = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        int canal[2];
        ASSERT_EQ(pipe2(canal, O_CLOEXEC), 0);
        const pid_t pid = Iniciar({KV_AJUDANTE_GRAVACAO, alvo, i % 2 == 0 ? "anonimo" : "nomeado"}, canal[1]);
        close(canal[1]);
        ASSERT_GT(pid, 0);
        char pronto = 0;
        const bool iniciou = read(canal[0], &pronto, 1) == 1;
        close(canal[0]);
        if (iniciou) std::this_thread::sleep_for(std::chrono::microseconds(espera(sorteio)));
        kill(pid, SIGKILL);
        int estado = 0;
        waitpid(pid, &estado, 0);
        ASSERT_TRUE(iniciou);
        ASSERT_TRUE(WIFSIGNALED(estado)) << "the helper ended by itself";

        const std::string agora = LerArquivoInteiro(alvo);
        ASSERT_TRUE(agora == bytesA || agora == bytesB) << agora.size() << " bytes";
        novos += agora == bytesB;
        // Each save first removes what the saves before it left.
        const auto nomes = NomesNaPasta(pasta.Caminho());
        ASSERT_LE(nomes.size(), 2u);
        sobras += static_cast<int>(nomes.size()) - 1;
    }
    ASSERT_TRUE(a->Gravar(alvo));
    EXPECT_EQ(NomesNaPasta(pasta.Caminho()), std::vector<std::string>{"grande.kvr"});
    RecordProperty("leftovers", sobras);
    RecordProperty("new_file_seen", novos);
}
