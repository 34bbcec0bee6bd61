/*
 * Tests for loading the update and registry settings, and for the recent-files list. KVRegistry
 * reads each key from the user scope and falls back to the system scope. When a field it reads is
 * empty, it writes defaults to the user file for the next start, while the current run keeps what
 * it read. Settings files that are not regular files are neither opened nor written. Escopos
 * redirects both scopes to folders of their own for one case and restores the shared folders
 * afterwards. TArquivosRecentes keeps a newest-first list, mirrors it to a menu through three
 * callbacks, and saves it to a file after each addition.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AmbienteQt.h"
#include "PipeTeste.h"
#include "model/NomeExecutavel.h"
#include "platform/ui/Configuracoes.h"
#include "shell/ConfiguracaoAtualizacao.h"
#include "shell/ArquivosRecentes.h"

namespace fs = std::filesystem;

namespace {
// Settings of both scopes in folders of their own for one case.
struct Escopos {
    // The old folder is removed before the scopes are redirected, so a case never reads settings
    // left by an earlier run.
    explicit Escopos(const std::string& nome) : base(PastaTemporariaTeste() / nome) {
        fs::remove_all(base);
        DefinirPastasConfiguracao((base / "u").string(), (base / "s").string());
    }
    // The destructor puts back the folders shared by the other tests, so a failing case cannot
    // leave them pointing here.
    ~Escopos() {
        DefinirPastasConfiguracao((PastaTemporariaTeste() / "config").string(),
                                  (PastaTemporariaTeste() / "sistema").string());
    }
    // Writes the connection keys into one scope. comProxy adds the proxy address and port;
    // comExecutavel false leaves the executable key unset, so it takes a default.
    void Preencher(EscopoConfiguracao e, bool comProxy, bool comExecutavel = true) {
        GravarConfiguracao(e, "Dravon website", "servidor.exemplo");
        GravarConfiguracao(e, "Update file uri", "/up.upd");
        GravarConfiguracao(e, "Version file uri", "/v.txt");
        if (comExecutavel) GravarConfiguracao(e, "KV-Norvex.exe", "/opt/kv/kv-norvex");
        if (comProxy) {
            GravarConfiguracao(e, "Proxy server address", "proxy.exemplo");
            GravarConfiguracao(e, "Proxy server port", "3128");
        }
    }
    // Reads straight from the user scope each call, showing what Carregar wrote rather than what
    // it loaded.
    std::string Usuario(const char* chave) { return LerConfiguracao(EscopoConfiguracao::Usuario, chave); }
    fs::path base;
};

// A file that cannot be opened yields an empty string, since the iterator range is then empty.
std::string Conteudo(const fs::path& p) {
    std::ifstream e(p);
    return std::string(std::istreambuf_iterator<char>(e), {});
}
}  // namespace

TEST(KVRegistry, SemConfiguracoesGravaOsPadroesUmaVez) {
    AplicacaoTeste();
    Escopos escopos("reg-vazio");
    KVRegistry r;
    EXPECT_TRUE(r.Carregar());
    // This run keeps what it read (nothing); the defaults are for the next start.
    EXPECT_EQ(r.DadosConexao().site, "");
    // The defaults go to the user scope only; the system file is never created.
    EXPECT_EQ(escopos.Usuario("Dravon website"), SitePadrao);
    EXPECT_EQ(escopos.Usuario("Update file uri"), "/ambiente/arquivos/update/KV-Norvex.upd");
    EXPECT_EQ(escopos.Usuario("Version file uri"), "/ambiente/arquivos/update/version.txt");
    EXPECT_EQ(escopos.Usuario("Proxy server port"), "0");
    EXPECT_EQ(escopos.Usuario("KV-Norvex.exe"), ObterNomeExecutavel());
    EXPECT_FALSE(fs::exists(ArquivoConfiguracao(EscopoConfiguracao::Sistema)));

    // The next start reads them and writes nothing more.
    const auto antes = fs::last_write_time(ArquivoConfiguracao(EscopoConfiguracao::Usuario));
    KVRegistry seguinte;
    EXPECT_TRUE(seguinte.Carregar());
    EXPECT_EQ(seguinte.DadosConexao().site, SitePadrao);
    EXPECT_EQ(seguinte.DadosConexao().proxyPorta, "0");
    EXPECT_EQ(fs::last_write_time(ArquivoConfiguracao(EscopoConfiguracao::Usuario)), antes);
}

TEST(KVRegistry, ValoresDoUsuarioBastam) {
    AplicacaoTeste();
    Escopos escopos("reg-usuario");
    // A complete user scope is enough to load. The absent proxy gives an empty address, and
    // neither the user file nor the system file is written.
    escopos.Preencher(EscopoConfiguracao::Usuario, false);  // proxy missing: no fallback
    const std::string antes = Conteudo(ArquivoConfiguracao(EscopoConfiguracao::Usuario));
    KVRegistry r;
    EXPECT_TRUE(r.Carregar());
    EXPECT_EQ(r.DadosConexao().site, "servidor.exemplo");
    EXPECT_EQ(r.DadosConexao().proxyEndereco, "");
    EXPECT_EQ(Conteudo(ArquivoConfiguracao(EscopoConfiguracao::Usuario)), antes);
    EXPECT_FALSE(fs::exists(ArquivoConfiguracao(EscopoConfiguracao::Sistema)));
}

TEST(KVRegistry, SistemaComoReservaESemExecutavelDoUsuario) {
    AplicacaoTeste();
    Escopos escopos("reg-sistema");
    escopos.Preencher(EscopoConfiguracao::Sistema, true);
    KVRegistry r;
    EXPECT_TRUE(r.Carregar());
    EXPECT_EQ(r.DadosConexao().site, "servidor.exemplo");
    EXPECT_EQ(r.DadosConexao().proxyPorta, "3128");
    EXPECT_EQ(r.CaminhoExecutavel(), "/opt/kv/kv-norvex");
    // Defaults were due, but every field read is filled: nothing is written.
    EXPECT_EQ(escopos.Usuario("Dravon website"), "");

    Escopos outro("reg-sem-exe");
    outro.Preencher(EscopoConfiguracao::Usuario, true, false);
    outro.Preencher(EscopoConfiguracao::Sistema, true, true);
    KVRegistry s;
    EXPECT_TRUE(s.Carregar());
    // The user's missing executable key overrides the system's path for this run. The default is
    // written for the user afterwards, which the next line checks.
    EXPECT_EQ(s.CaminhoExecutavel(), "");  // replaced by the user's empty value
    EXPECT_EQ(outro.Usuario("KV-Norvex.exe"), ObterNomeExecutavel());
}

TEST(KVRegistry, GravacaoRecusadaNosDoisEscopos) {
    AplicacaoTeste();
    const fs::path base = PastaTemporariaTeste() / "reg-recusa";
    fs::create_directories(base);
    std::ofstream(base / "arquivo") << "x";
    // "arquivo" is a regular file, so no folder can be made beneath it. Carregar then has nowhere
    // to write its defaults, and it reports false.
    DefinirPastasConfiguracao((base / "arquivo" / "u").string(), (base / "arquivo" / "s").string());
    KVRegistry r;
    EXPECT_FALSE(r.Carregar());
    // There is no Escopos here, so the shared folders are restored by hand.
    DefinirPastasConfiguracao((PastaTemporariaTeste() / "config").string(), (PastaTemporariaTeste() / "sistema").string());
}

// The user's settings file as a named pipe, or as a link to one: the start-up neither waits
// on it nor writes through it; the pipe stays a pipe, and this run goes on with the defaults.
TEST(KVRegistry, ArquivoQueNaoEComumNemLidoNemGravado) {
    AplicacaoTeste();
    for (const bool porLink : {false, true}) {
        Escopos escopos(porLink ? "reg-link-pipe" : "reg-pipe");
        const fs::path arquivo = ArquivoConfiguracao(EscopoConfiguracao::Usuario);
        fs::create_directories(arquivo.parent_path());
        // The pipe sits either at the settings path itself or elsewhere, with a link at the
        // settings path.
        PipeTeste pipe(porLink ? escopos.base / "fila" : arquivo);
        if (porLink) fs::create_symlink(pipe.Caminho(), arquivo);
        KVRegistry r;
        EXPECT_TRUE(r.Carregar()) << porLink;  // the system's file took the defaults
        // Liberado stays false, so nothing opened the pipe to read or write.
        EXPECT_FALSE(pipe.Liberado()) << porLink;
        EXPECT_TRUE(fs::is_fifo(pipe.Caminho())) << porLink;
        EXPECT_EQ(fs::is_symlink(arquivo), porLink);
        // The refused path is the settings path as configured, not the link's target.
        EXPECT_EQ(r.ArquivoRecusado(), arquivo.string());
        EXPECT_EQ(r.DadosConexao().arquivoVersao, "/ambiente/arquivos/update/version.txt");
        EXPECT_EQ(r.DadosConexao().proxyPorta, "0");
        EXPECT_EQ(r.CaminhoExecutavel(), ObterNomeExecutavel());
        // Later writes to the user scope are refused as well, and the pipe is left in place.
        EXPECT_FALSE(GravarConfiguracao(EscopoConfiguracao::Usuario, "Proxy server port", "1"));
        EXPECT_TRUE(fs::is_fifo(pipe.Caminho()));
    }
    // A regular file through a link is read and written where the link leads.
    Escopos escopos("reg-link-comum");
    const fs::path arquivo = ArquivoConfiguracao(EscopoConfiguracao::Usuario);
    fs::create_directories(arquivo.parent_path());
    // The key is stored in the INI form with its spaces percent-encoded.
    std::ofstream(escopos.base / "real.ini") << "[General]\nProxy%20server%20port=3128\n";
    fs::create_symlink(escopos.base / "real.ini", arquivo);
    KVRegistry r;
    EXPECT_TRUE(r.Carregar());
    EXPECT_EQ(r.ArquivoRecusado(), "");
    // The missing version key is filled with its default. That write goes through the link into
    // real.ini, and the link itself survives.
    EXPECT_EQ(escopos.Usuario("Version file uri"), "/ambiente/arquivos/update/version.txt");
    EXPECT_TRUE(fs::is_symlink(arquivo));
    EXPECT_NE(Conteudo(escopos.base / "real.ini").find("version.txt"), std::string::npos);
}

namespace {
struct MenuGravado {
    std::vector<std::string> itens;
    bool habilitado = false;
    // Builds the menu callbacks: the first clears the items, the second records whether the menu
    // is enabled, and the third appends one caption.
    MenuRecentes Menu() {
        return {[this] { itens.clear(); }, [this](bool h) { habilitado = h; },
                [this](const std::string& c) { itens.push_back(c); }};
    }
};
}  // namespace

TEST(ArquivosRecentes, NoMaximoCincoOMaisNovoPrimeiro) {
    AplicacaoTeste();
    const fs::path pasta = PastaTemporariaTeste() / "recentes-a";
    fs::create_directories(pasta);
    const fs::path arquivo = pasta / "RecentFiles.kvf";
    MenuGravado menu;
    {
        // A missing file loads as an empty list, which leaves the menu disabled.
        TArquivosRecentes r(menu.Menu(), arquivo.string());
        EXPECT_FALSE(menu.habilitado);
        // Seven additions with b repeated: the repeat moves b to the front instead of duplicating
        // it. After f, the list would be f b e d c a, and the cap of five drops a.
        for (const char* c : {"/m/a.kvr", "/m/b.kvr", "/m/c.kvr", "/m/d.kvr", "/m/e.kvr", "/m/b.kvr", "/m/f.kvr"})
            r.Adicionar(c);
        const std::vector<std::string> esperado = {"/m/f.kvr", "/m/b.kvr", "/m/e.kvr", "/m/d.kvr", "/m/c.kvr"};
        EXPECT_EQ(r.Lista(), esperado);
        EXPECT_EQ(menu.itens, esperado);
        EXPECT_TRUE(menu.habilitado);
        EXPECT_EQ(Conteudo(arquivo), "/m/f.kvr\n/m/b.kvr\n/m/e.kvr\n/m/d.kvr\n/m/c.kvr\n");
        // Paths are compared exactly on this system: another spelling is another file.
        r.Adicionar("/m/F.kvr");
        EXPECT_EQ(r.Lista().front(), "/m/F.kvr");
        EXPECT_EQ(r.Lista()[1], "/m/f.kvr");
    }
    MenuGravado outro;
    TArquivosRecentes relido(outro.Menu(), arquivo.string());
    EXPECT_EQ(relido.Lista().size(), 5u);
    EXPECT_EQ(outro.itens.front(), "/m/F.kvr");
}

TEST(ArquivosRecentes, CargaSemCorteEPastaAusente) {
    AplicacaoTeste();
    const fs::path pasta = PastaTemporariaTeste() / "recentes-b";
    fs::create_directories(pasta);
    {
        std::ofstream f(pasta / "RecentFiles.kvf", std::ios::binary);
        // Eight CRLF lines are written, three more than the cap used when adding.
        for (int i = 0; i < 8; ++i) f << "/m/" << i << ".kvr\r\n";
    }
    MenuGravado menu;
    TArquivosRecentes r(menu.Menu(), (pasta / "RecentFiles.kvf").string());
    // Loading keeps all eight without cutting, and strips the CR from each line.
    EXPECT_EQ(menu.itens.size(), 8u);
    EXPECT_EQ(menu.itens[0], "/m/0.kvr");
    r.Adicionar("/m/novo.kvr");
    // Adding keeps the loaded length of eight, so the oldest entry falls off the end.
    EXPECT_EQ(r.Lista().size(), 8u);  // one added, one dropped

    const fs::path semPasta = PastaTemporariaTeste() / "nao-existe" / "RecentFiles.kvf";
    MenuGravado m2;
    {
        TArquivosRecentes s(m2.Menu(), semPasta.string());
        s.Adicionar("/m/x.kvr");
        EXPECT_EQ(m2.itens, std::vector<std::string>{"/m/x.kvr"});
    }
    // The menu still updates, but the missing folder is not created to save the list.
    EXPECT_FALSE(fs::exists(semPasta.parent_path()));
}

// Hosts have no default: a host set for the whole system serves every user who set none.
TEST(KVRegistry, HostsDoSistemaParaQuemNaoDefiniu) {
    AplicacaoTeste();
    Escopos escopos("reg-hosts");
    escopos.Preencher(EscopoConfiguracao::Usuario, true);
    GravarConfiguracao(EscopoConfiguracao::Usuario, "Dravon website", "");
    GravarConfiguracao(EscopoConfiguracao::Sistema, "Dravon website", "atualizacoes.exemplo");
    GravarConfiguracao(EscopoConfiguracao::Sistema, "Equation registry website", "equacoes.exemplo");
    KVRegistry r;
    EXPECT_TRUE(r.Carregar());
    // The user's empty site and unset registry host both fall back to the system scope's values.
    EXPECT_EQ(r.DadosConexao().site, "atualizacoes.exemplo");
    EXPECT_EQ(r.DadosConexao().siteEquacoes, "equacoes.exemplo");
    EXPECT_EQ(escopos.Usuario("Equation registry website"), "");  // nothing written for the user
}
