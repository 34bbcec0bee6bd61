// Passwords of protected models: stored as salted hashes only, checked through the prompt.
#include "ArquivoTeste.h"
#include "model/Senha.h"

using namespace teste_arquivo;

namespace {

// PBKDF2-HMAC-SHA256 of "passwd" with salt "salt" and one iteration: the first 32 bytes of
// the published test vector (RFC 7914, section 11).
const std::string FormaConhecida =
    "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc";

// Stored forms with little work, so that the tests run fast.
std::string Cifrar(const std::string& senha) { return CifrarSenha(senha, 1000); }

}  // namespace

TEST(Senha, FormaGuardadaEPbkdf2ComSal) {
    EXPECT_TRUE(ConferirSenha("passwd", FormaConhecida));
    EXPECT_FALSE(ConferirSenha("Passwd", FormaConhecida));

    EXPECT_EQ(CifrarSenha(""), "");
    const std::string a = CifrarSenha("segredo"), b = Cifrar("segredo");
    EXPECT_EQ(a.rfind("pbkdf2-sha256$600000$", 0), 0u) << a;
    EXPECT_EQ(a.find("segredo"), std::string::npos);
    EXPECT_EQ(b.rfind("pbkdf2-sha256$1000$", 0), 0u) << b;
    EXPECT_NE(Cifrar("segredo"), b);  // a fresh salt each time
    EXPECT_TRUE(ConferirSenha("segredo", a));
    EXPECT_TRUE(ConferirSenha("segredo", b));
    EXPECT_FALSE(ConferirSenha("Segredo", a));
}

TEST(Senha, FormasEstranhasNuncaConferem) {
    const char* const formas[] = {
        "",
        "passwd",  // a password kept as typed is not a stored form
        "pbkdf2-sha256$1$73616c74",
        "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc$",
        "pbkdf2-sha1$1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$0$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$-1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$ 1$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        // more work than any stored form of ours asks for: refused without hashing
        "pbkdf2-sha256$999999999$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$1$$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$1$7361zz74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc",
        "pbkdf2-sha256$1$73616c74$55ac046e56e3089fec1691c22544b605",
    };
    for (const char* f : formas) EXPECT_FALSE(ConferirSenha("passwd", f)) << f;
    EXPECT_FALSE(ConferirSenha("", FormaConhecida));
}

TEST(Senha, AcessoDadoPelaSenhaDigitada) {
    const std::string completa = Cifrar("tudo123"), leitura = Cifrar("ler123");
    struct Caso {
        std::string digitada, leitura, completa, acesso;
    };
    const Caso casos[] = {
        {"tudo123", leitura, completa, "completo"},
        {"ler123", leitura, completa, "leitura"},
        {"TUDO123", leitura, completa, ""},
        {"", leitura, completa, ""},                  // an empty text opens no password that was set
        {"tudo123", completa, completa, "completo"},  // the same password in both: full access
        {"", "", completa, "leitura"},                // no read-only password: an empty text reads
        {"ler123", "", completa, ""},
        {"", leitura, "", "completo"},                // no full-access password: an empty text writes
        {"", "", "", "completo"},
    };
    for (const Caso& c : casos) EXPECT_EQ(AvaliarSenha(c.digitada, c.leitura, c.completa), c.acesso) << c.digitada;
}

TEST(Senha, ModeloProtegidoPedeASenhaAoAbrir) {
    ServicosDeTeste servicos;
    PastaTemporaria pasta;
    const std::string arquivo = pasta / "protegido.kvr";
    {
        TModelo m;
        m.nomeModelo = "Protegido";
        m.protecao = "P";
        m.senhaLeitura = Cifrar("ler123");
        m.senhaCompleta = Cifrar("tudo123");
        ASSERT_TRUE(m.Salvar(arquivo));
    }
    const std::string bytes = LerBytes(arquivo);
    EXPECT_EQ(bytes.find("ler123"), std::string::npos);
    EXPECT_EQ(bytes.find("tudo123"), std::string::npos);

    // No prompt, or a prompt given up: nothing is opened, without a notice.
    for (const bool instalado : {false, true}) {
        int pedidos = 0;
        ServicosArquivo().pedirSenha = nullptr;
        if (instalado)
            ServicosArquivo().pedirSenha = [&](const std::string&, const std::string&) {
                ++pedidos;
                return std::string();
            };
        TModelo m;
        EXPECT_FALSE(m.Carregar(arquivo));
        EXPECT_EQ(pedidos, instalado ? 1 : 0);
        EXPECT_EQ(m.nomeModelo, "");
        EXPECT_EQ(m.nomeArquivo, "");
    }
    EXPECT_TRUE(servicos.avisos.empty());

    // The prompt checks what the user types against the stored forms it is given.
    std::vector<std::string> tentativas = {"errada", "ler123"};
    ServicosArquivo().pedirSenha = [&](const std::string& l, const std::string& c) {
        for (const std::string& t : tentativas)
            if (const std::string acesso = AvaliarSenha(t, l, c); !acesso.empty()) return acesso;
        return std::string();
    };
    TModelo m;
    ASSERT_TRUE(m.Carregar(arquivo));
    EXPECT_EQ(m.acesso, "leitura");
    EXPECT_FALSE(m.Salvar(arquivo));
    EXPECT_EQ(servicos.avisos, std::vector<std::string>{"Você não tem permissão para efetuar essa operação"});
    EXPECT_EQ(LerBytes(arquivo), bytes);

    tentativas = {"tudo123"};
    TModelo completo;
    ASSERT_TRUE(completo.Carregar(arquivo));
    EXPECT_EQ(completo.acesso, "completo");
}

// A protection mark without a full-access password protects nothing: the model opens with
// full access and nobody is asked.
TEST(Senha, SemSenhaCompletaNaoHaProtecao) {
    ServicosDeTeste servicos;
    int pedidos = 0;
    ServicosArquivo().pedirSenha = [&](const std::string&, const std::string&) {
        ++pedidos;
        return std::string();
    };
    for (const char* marca : {"P", "L"}) {
        TModelo m;
        m.protecao = marca;
        m.senhaLeitura = FormaConhecida;
        if (std::string(marca) == "L") m.senhaCompleta = FormaConhecida;
        TModelo lido;
        ASSERT_EQ(LerModeloDeBytes(GravarModeloEmBytes(m), lido), ResultadoLeitura::Lido) << marca;
        EXPECT_EQ(lido.acesso, "completo");
        EXPECT_EQ(lido.senhaLeitura, FormaConhecida);
    }
    EXPECT_EQ(pedidos, 0);
}
