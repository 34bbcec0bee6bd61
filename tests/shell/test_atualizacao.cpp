// The network exchanges against a local HTTPS server: the update check with its questions and
// the installer package beside the executable, and the equation upload.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ApoioShell.h"
#include "ServidorTeste.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/Mensagens.h"
#include "model/Transformacoes.h"
#include "shell/Atualizacao.h"
#include "shell/ExportaEquacoes.h"
#include "shell/VerificarAtualizacao.h"
#include "tests/engine/ApoioEquacao.h"

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {
// Builds the connection data for the local test server: its host as the site and a fixed path for
// the version file, with no proxy fields set.
KVConnectionData Conexao(const ServidorTeste& s) {
    KVConnectionData c;
    c.site = s.Host();
    c.arquivoVersao = "/ambiente/versao.txt";
    return c;
}

// Points the client at the test server's own certificate file, so its self-signed certificate is
// accepted. The 2 s connect and 3 s total limits keep a stuck exchange from stalling the run.
OpcoesHttp Confiando(const ServidorTeste& s) {
    OpcoesHttp o;
    o.certificadosConfiaveis = s.ArquivoCertificado();
    o.tempoConexaoMs = 2000;
    o.tempoTotalMs = 3000;
    return o;
}

// Empties and recreates the named folder under the test area, so each case starts with no leftover
// installer, marker or process files from an earlier run.
fs::path Pasta(const std::string& nome) {
    const fs::path p = PastaTemporariaTeste() / nome;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Writes in binary mode so the text lands byte for byte; the embedded NULs and CRLF pairs that the
// cases below rely on are kept as written.
void Escrever(const fs::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }
}  // namespace

TEST(Atualizacao, RespostasDoServidorDeVersoes) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    struct Caso {
        const char* corpo;
        bool valida;
        bool nova;
    };
    // The program is 1.6.8; only the first line counts, empty pieces are dropped, a piece
    // that is not a whole number spoils the answer.
    const Caso casos[] = {
        {"1.6.8", true, false},       {"1.6.9", true, true},       {"1.7.0", true, true},
        {"2.0.0", true, true},        {"1.5.99", true, false},     {"0.9.9", true, false},
        {"1.6", true, false},         {"", true, false},           {"1..7..0", true, true},
        {"1.6.9 ", false, false},     {"v1.6.9", false, false},    {"1.6.9\n2.0.0", true, true},
        {"1.6.9\r\n", true, true},    {"1.6.8.5", true, false},    {"99999999999.0.0", false, false},
    };
    for (const Caso& c : casos) {
        servidor.Planejar({200, c.corpo});
        TAtualizacao a(Conexao(servidor));
        a.opcoes = Confiando(servidor);
        // The body is printed in quotes so a failure shows stray spaces and line breaks.
        EXPECT_EQ(a.VerificarNovaVersao(), c.nova) << '"' << c.corpo << '"';
        EXPECT_EQ(a.Verificado(), c.valida) << '"' << c.corpo << '"';
    }
    const auto pedidos = servidor.Pedidos();
    // Exactly one request per case proves each check asks once, including the cases whose answer
    // is rejected.
    ASSERT_EQ(pedidos.size(), std::size(casos));
    EXPECT_EQ(pedidos[0].linha, "GET /ambiente/versao.txt HTTP/1.1");

    // An error status is a failed check, never an answer.
    servidor.Planejar({404, "2.0.0"});
    // A 404 whose body would be a newer version still gives no answer, so the status is checked
    // before the body is read.
    TAtualizacao a(Conexao(servidor));
    a.opcoes = Confiando(servidor);
    EXPECT_FALSE(a.VerificarNovaVersao());
    EXPECT_FALSE(a.Verificado());
}

TEST(Atualizacao, CertificadoNaoConfiavelNaoEVersaoNova) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    servidor.Planejar({200, "9.9.9"});
    // Only the total limit is set; certificadosConfiaveis stays unset, so the test server's
    // certificate is judged against the system store.
    TAtualizacao a(Conexao(servidor));
    a.opcoes.tempoTotalMs = 3000;  // the system's trust store: the self-signed certificate fails
    EXPECT_FALSE(a.VerificarNovaVersao());
    EXPECT_FALSE(a.Verificado());
    EXPECT_FALSE(a.Erro().empty());
    // The planned answer is never taken, because the handshake fails before a request line is
    // sent.
    EXPECT_TRUE(servidor.Pedidos().empty());  // nothing was sent over the unverified channel
}

TEST(Atualizacao, SemServidorOuComProxyInvalidoNadaEPedido) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    servidor.Planejar({200, "9.9.9"});
    KVConnectionData semHost = Conexao(servidor);
    semHost.site.clear();
    KVConnectionData proxyRuim = Conexao(servidor);
    proxyRuim.proxyEndereco = "proxy.exemplo";
    proxyRuim.proxyPorta = "31a";
    // One copy has no host; the other has a port "31a" that is not a whole number. Both must fail
    // before any connection, so the shared server's request list stays empty.
    for (const KVConnectionData& c : {semHost, proxyRuim}) {
        TAtualizacao a(c);
        a.opcoes = Confiando(servidor);
        EXPECT_FALSE(a.VerificarNovaVersao());
        EXPECT_FALSE(a.Verificado());
    }
    EXPECT_TRUE(servidor.Pedidos().empty());

    EXPECT_EQ(EnderecoHttps("h.exemplo/", "/v.txt"), "https://h.exemplo/v.txt");
    EXPECT_EQ(EnderecoHttps("h.exemplo", "v.txt"), "https://h.exemplo/v.txt");
    EXPECT_EQ(EnderecoHttps("h.exemplo//", "//a/v.txt"), "https://h.exemplo/a/v.txt");
    std::string proxy;
    // ProxyDe joins address and port with a colon.
    EXPECT_TRUE(ProxyDe("p.exemplo", "3128", proxy));
    EXPECT_EQ(proxy, "p.exemplo:3128");
    // An empty address means no proxy, not an error: true comes back with an empty string, and the
    // non-numeric port is never looked at.
    EXPECT_TRUE(ProxyDe("", "x", proxy));
    EXPECT_EQ(proxy, "");
}

// A server that takes the request and never answers: the check gives up within its limit,
// and the window that started it never waits.
TEST(Atualizacao, ServidorMudoNaoPrendeAJanela) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    // The third field false holds the reply back, as the comment above describes, so only the 400
    // ms total limit ends the check.
    servidor.Planejar({200, "9.9.9", false});
    RespostasRoteirizadas respostas;
    TVerificarAtualizacao v;
    v.conexao = Conexao(servidor);
    v.opcoes = Confiando(servidor);
    v.opcoes.tempoTotalMs = 400;
    v.pasta = Pasta("mudo").string();
    bool terminou = false;
    const auto inicio = steady_clock::now();
    v.IniciarVerificacao([&] { terminou = true; });
    // Under 100 ms means IniciarVerificacao returns at once and does not wait for the network.
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - inicio).count(), 100);
    EXPECT_TRUE(v.EmAndamento());
    while (!terminou && steady_clock::now() - inicio < seconds(5)) QCoreApplication::processEvents();
    EXPECT_TRUE(terminou);
    // 2000 ms is well above the 400 ms limit and leaves room for scheduling, yet it is far below
    // what an unlimited wait would take.
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - inicio).count(), 2000);
    // A check that times out shows no message and does not ask to close the window.
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_FALSE(v.DeveFechar());
}

TEST(Atualizacao, VersaoNovaOfereceOAtualizador) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    // The trailing line feed is allowed, because only the first line is read.
    servidor.Planejar({200, "1.7.0\n"});
    struct Caso {
        RespostaMensagem resposta;
        bool iniciou;
        bool fecha;
        size_t mensagens;
    };
    // The three cases are: Sim with the launch working, which closes the window; Nao, which
    // launches nothing; and Sim with the launch failing, which adds a second message and keeps the
    // window open.
    for (const Caso& c : {Caso{RespostaMensagem::Sim, true, true, 1}, Caso{RespostaMensagem::Nao, false, false, 1},
                          Caso{RespostaMensagem::Sim, false, false, 2}}) {
        RespostasRoteirizadas respostas;
        respostas.Planejar(c.resposta);
        TVerificarAtualizacao v;
        v.conexao = Conexao(servidor);
        v.opcoes = Confiando(servidor);
        v.pasta = Pasta("atualizador").string();
        std::vector<std::string> iniciados;
        v.iniciarPrograma = [&](const std::string& p, const std::vector<std::string>& args, const std::string& pasta) {
            iniciados.push_back(p);
            EXPECT_TRUE(args.empty());
            EXPECT_EQ(pasta, v.pasta);
            // This is true in the first case, is never reached in the second, and is false in the
            // third, where mensagens is 2 and iniciou is false.
            return c.iniciou || c.mensagens == 1;  // the third case: the launch fails
        };
        v.Verificar();
        ASSERT_EQ(respostas.mostradas.size(), c.mensagens);
        EXPECT_EQ(respostas.mostradas[0].texto,
                  "Existe uma nova versão do KV-Norvex disponível na web !\n"
                  "Você deseja executar o programa de atualização agora ?");
        EXPECT_EQ(respostas.mostradas[0].botoes, BotoesMensagem::SimNao);
        EXPECT_EQ(iniciados.size(), c.resposta == RespostaMensagem::Sim ? 1u : 0u);
        if (!iniciados.empty()) {
            // The updater is looked for beside the program folder, in v.pasta, under the fixed
            // name KV-Update.
            EXPECT_EQ(iniciados[0], v.pasta + "/KV-Update");
        }
        EXPECT_EQ(v.DeveFechar(), c.fecha);
    }
}

TEST(Atualizacao, PacoteDoInstalador) {
    AplicacaoTeste();
    // A file that does not exist yields an empty digest rather than an error.
    EXPECT_EQ(TAtualizacao::Sha256Arquivo((Pasta("resumo") / "x").string()), "");  // missing: no digest
    const fs::path base = Pasta("pacote");
    Escrever(base / "KV-Setup.deb", "abc");
    // The FIPS 180-2 example: SHA-256("abc").
    const std::string certo = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    ASSERT_EQ(TAtualizacao::Sha256Arquivo((base / "KV-Setup.deb").string()), certo);
    const fs::path procVazio = Pasta("proc-vazio");
    const fs::path procDpkg = Pasta("proc-dpkg");
    // A fake process tree: one folder per process id, each holding a NUL-separated cmdline,
    // scanned in place of the real one through the second argument.
    fs::create_directories(procDpkg / "4242");
    // The explicit length of 23 keeps the embedded NULs: 13 bytes of path, 3 of "-i", 6 of
    // "x.deb", plus the NUL after each. Constructing from a plain char pointer would stop at the
    // first NUL.
    Escrever(procDpkg / "4242" / "cmdline", std::string("/usr/bin/dpkg\0-i\0x.deb\0", 23));
    fs::create_directories(procDpkg / "4243");
    Escrever(procDpkg / "4243" / "cmdline", std::string("/usr/bin/DPKG\0", 14));
    // Process 4242 runs /usr/bin/dpkg, so the name matches; no entry runs apt.
    EXPECT_TRUE(TAtualizacao::ProcessoEmExecucao("dpkg", procDpkg.string()));
    EXPECT_FALSE(TAtualizacao::ProcessoEmExecucao("apt", procDpkg.string()));

    const std::string baixar = "Existe uma nova versão do KV-Norvex disponível na web !\n"
                               "Baixe o novo instalador e instale a nova versão em:\n\n";
    struct Caso {
        const char* nome;
        std::string marcador;
        fs::path proc;
        bool abridorFunciona;
        const char* mensagem;  // start of the only message, or "" for none
        bool abriu;
        bool fecha;
    };
    // The marker's first line is a version and its second a SHA-256 digest of KV-Setup.deb.
    // "2\r\n" with an upper-case digest still passes, so CRLF is accepted and hex case is ignored.
    // A wrong or missing digest, or dpkg running, leads to the download message. A version that is
    // not newer, or not a number, shows nothing at all.
    const Caso casos[] = {
        {"nova e conferida", "1.7.0\n" + certo + "\n", procVazio, true, "Será feita uma chamada", true, true},
        {"resumo maiúsculo", "2\r\nBA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", procVazio, true,
         "Será feita uma chamada", true, true},
        {"resumo errado", "1.7.0\n" + std::string(64, '0'), procVazio, true, baixar.c_str(), false, false},
        {"sem resumo", "1.7.0", procVazio, true, baixar.c_str(), false, false},
        {"já instalada", "1.6.8\n" + certo, procVazio, true, "", false, false},
        {"mais antiga", "1.5.0\n" + certo, procVazio, true, "", false, false},
        {"não é número", "versão nova\n" + certo, procVazio, true, "", false, false},
        {"vazio", "", procVazio, true, "", false, false},
        {"dpkg rodando", "1.7.0\n" + certo, procDpkg, true, baixar.c_str(), false, false},
        {"abertura falha", "1.7.0\n" + certo, procVazio, false, "Será feita uma chamada", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Escrever(base / "instalador.txt", c.marcador);
        RespostasRoteirizadas respostas;
        respostas.Planejar(RespostaMensagem::Sim);
        AberturasRegistradas aberturas;
        // The failing opener is installed only for its case. The previous opener is restored right
        // after Decidir, before any ASSERT can leave the loop, so later cases and tests keep the
        // recording opener.
        AbridorExterno anterior;
        if (!c.abridorFunciona) anterior = DefinirAbridorExterno([](const std::string&) { return false; });
        TVerificarAtualizacao v;
        v.pasta = base.string();
        v.pastaProcessos = c.proc.string();
        v.Decidir(false);
        if (!c.abridorFunciona) DefinirAbridorExterno(anterior);
        if (std::string(c.mensagem).empty()) {
            EXPECT_TRUE(respostas.mostradas.empty());
        } else {
            ASSERT_FALSE(respostas.mostradas.empty());
            // rfind with position 0 matches only at the start, so this is a starts-with check on
            // the message.
            EXPECT_EQ(respostas.mostradas[0].texto.rfind(c.mensagem, 0), 0u) << respostas.mostradas[0].texto;
        }
        EXPECT_EQ(v.DeveFechar(), c.fecha);
        if (c.abriu && c.abridorFunciona) {
            ASSERT_EQ(aberturas.abertos.size(), 1u);
            EXPECT_EQ(aberturas.abertos[0], (base / "KV-Setup.deb").string());
            EXPECT_EQ(respostas.mostradas[0].botoes, BotoesMensagem::SimNao);
        } else if (c.abridorFunciona) {
            EXPECT_TRUE(aberturas.abertos.empty());
        }
        if (!c.abridorFunciona) {
            // When the opener refuses, the question is still asked and answered Sim. A second
            // message follows that names the package, and the window stays open.
            ASSERT_EQ(respostas.mostradas.size(), 2u);  // the question, then what failed
            EXPECT_NE(respostas.mostradas[1].texto.find("KV-Setup.deb"), std::string::npos);
        }
    }
}

namespace {
// ÁREA (x), GARAGEM (disabled), QUARTOS (x^0,5), PRECO (ln y); coefficients set to values
// that print exactly, so the document can be written out here.
std::unique_ptr<TModelo> ModeloEnvio() {
    // The model is built by hand with no training step, so its coefficients are exactly those set
    // below.
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    const char* nomes[] = {"ÁREA", "GARAGEM", "QUARTOS", "PRECO"};
    const std::vector<std::vector<double>> colunas = {
        {100, 120, 150, 200, 90, 130}, {1, 0, 1, 1, 0, 0}, {1, 2, 3, 4, 2, 3}, {10, 12, 16, 25, 9, 14}};
    for (int j = 0; j < 4; ++j) {
        Variavel v;
        v.nome = nomes[j];
        // The last column, PRECO, is marked dependent with "S"; every other column gets "N".
        v.dependente = j == 3 ? "S" : "N";
        // GARAGEM is disabled, which is why it is absent from the expected document.
        v.habilitada = j != 1;
        m->variaveis.push_back(v);
    }
    for (int r = 0; r < 6; ++r) {
        Dado d;
        for (int j = 0; j < 4; ++j) d.valores.push_back(colunas[j][r]);
        m->dados.push_back(d);
    }
    // There is one transform per enabled variable. The 0.5 power on QUARTOS prints as "x^0,50".
    apoio::DefinirEquacao(*m, {TransfX, TransfPotencia, TransfLn}, {0, 0.5, 0});
    // Indexes 0, 2 and 3 skip the disabled GARAGEM. The values 1.5, -2.5 and 0.25 are exact in
    // binary, so they print exactly with 20 decimals.
    m->variaveis[0].coeficiente = 1.5;
    m->variaveis[2].coeficiente = -2.5;
    m->variaveis[3].coeficiente = 0.25;
    return m;
}

// The min and max values come from the data columns: ÁREA runs 90 to 200, QUARTOS 1 to 4, PRECO 9
// to 25. Keys appear in alphabetical order with three-space indentation and a final line feed,
// exactly as the writer emits them.
const char* const DocumentoSimuladora = R"json({
   "equacoes" : {
      "simuladora" : {
         "elementos" : [
            {
               "forma" : "x",
               "max" : "200.00000000000000000000",
               "min" : "90.00000000000000000000",
               "nome" : "ÁREA",
               "valor" : "1.50000000000000000000"
            },
            {
               "forma" : "x^0,50",
               "max" : "4.00000000000000000000",
               "min" : "1.00000000000000000000",
               "nome" : "QUARTOS",
               "valor" : "-2.50000000000000000000"
            },
            {
               "forma" : "ln(y)",
               "max" : "25.00000000000000000000",
               "min" : "9.00000000000000000000",
               "nome" : "PRECO",
               "valor" : "0.25000000000000000000"
            }
         ]
      }
   },
   "tipo_equacao" : "S"
}
)json";
}  // namespace

TEST(ExportaEquacoes, PedidoExatoEResposta) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    const auto m = ModeloEnvio();
    KVExportaOstria e(EnderecoRegistroEquacoes(servidor.Host()));
    e.opcoes = Confiando(servidor);
    ASSERT_TRUE(e.AdicionarSimuladora(m->NomesVariaveisEquacao(), m->CoeficientesEquacao(), m->TermosEquacao()));
    ASSERT_TRUE(e.AdicionarLimites(m->FaixasVariaveis()));
    // This is one range for three equation variables.
    EXPECT_FALSE(e.AdicionarLimites({{0, 1}}));  // lengths differ: nothing changes
    servidor.Planejar({200, R"({"message":"Equação cadastrada","id":7})"});
    std::string resposta;
    ASSERT_TRUE(e.Enviar(resposta));
    EXPECT_EQ(resposta, "\"Equação cadastrada\"");  // the writer's rendering keeps the quotes
    // The document kept after the send is the one built before it; the server's reply does not
    // alter it.
    EXPECT_EQ(e.Json(), DocumentoSimuladora);

    const auto pedidos = servidor.Pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].linha, "POST /cadastro-equacoes HTTP/1.1");
    EXPECT_NE(pedidos[0].cabecalhos.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    const std::string& corpo = pedidos[0].corpo;
    // The form field is named equacoes, and its value starts with the encoded opening of the
    // document.
    ASSERT_EQ(corpo.rfind("equacoes=%7B%0A%20%20%20%22equacoes%22%20%3A%20%7B", 0), 0u) << corpo;
    EXPECT_NE(corpo.find("%22nome%22%20%3A%20%22%C3%81REA%22"), std::string::npos);  // UTF-8, percent-encoded
    // Only unreserved characters, '%' and '=' appear, so every other byte, spaces included, is
    // percent-encoded rather than written as '+'.
    EXPECT_EQ(corpo.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%="),
              std::string::npos);
    // Six characters are the encoded closing brace and final line feed, so nothing is appended
    // after the document.
    EXPECT_EQ(corpo.substr(corpo.size() - 6), "%7D%0A");  // the writer's last line feed, no more
}

TEST(ExportaEquacoes, FalhasNuncaSaoSucesso) {
    AplicacaoTeste();
    const auto m = ModeloEnvio();
    ServidorTeste servidor(PastaTemporariaTeste());
    struct Caso {
        ServidorTeste::Resposta planejada;
        const char* motivo;
    };
    const Caso casos[] = {
        {{200, R"({"id":7})"}, "sem \"message\""},
        {{200, R"({"message":null})"}, "sem \"message\""},
        {{200, "<html>ok</html>"}, "não pôde ser lida"},
        {{500, R"({"message":"falhou"})"}, "código 500"},
    };
    // Each reply is a failure of a different kind: a missing message, a null message, a body that
    // is not JSON, and a server error. Each must give false with its reason written into resposta.
    for (const Caso& c : casos) {
        servidor.Planejar(c.planejada);
        KVExportaOstria e(EnderecoRegistroEquacoes(servidor.Host()));
        e.opcoes = Confiando(servidor);
        e.AdicionarHomogeneizadora(m->NomesVariaveisEquacao(), m->CoeficientesEquacao(), m->TermosEquacao());
        // A homogenising equation carries the value as media_amostra and tipo "H". It has no min
        // or max because no limits were added.
        e.DefinirValor(2.75);
        std::string resposta;
        EXPECT_FALSE(e.Enviar(resposta)) << c.motivo;
        EXPECT_NE(resposta.find(c.motivo), std::string::npos) << resposta;
        EXPECT_NE(e.Json().find("\"media_amostra\" : \"2.75000000000000000000\""), std::string::npos);
        EXPECT_NE(e.Json().find("\"tipo_equacao\" : \"H\""), std::string::npos);
        EXPECT_EQ(e.Json().find("\"min\""), std::string::npos);
    }
    // Nobody listening.
    const std::string fechado = "127.0.0.1:1";
    // Without opcoes pointing at a certificate, the connection still fails first, so the reason
    // reported is the failed connection.
    KVExportaOstria e(EnderecoRegistroEquacoes(fechado));
    std::string resposta;
    EXPECT_FALSE(e.Enviar(resposta));
    EXPECT_NE(resposta.find("Não foi possível conectar"), std::string::npos);

    // The output has 20 digits after the point, the same form as the values in the document.
    EXPECT_EQ(KVExportaOstria::NumeroParaTexto(-2.5, 6, 20), "-2.50000000000000000000");
    // Letters travel as UTF-8; a typed backslash, quotes and control characters stay escaped.
    KVExportaOstria texto("https://h.exemplo/cadastro-equacoes");
    // In C++ this name holds a real backslash followed by u00e7. Below it is written with the
    // backslash doubled, so it never reads back as the ç escape. The tab becomes \t, while ç and
    // the emoji stay raw UTF-8.
    ASSERT_TRUE(texto.AdicionarHomogeneizadora({"C:\\u00e7 \"Ação\" 😀\t"}, {1}, {"x"}));
    EXPECT_NE(texto.GerarJson().find(R"("nome" : "C:\\u00e7 \"Ação\" 😀\t")"), std::string::npos) << texto.GerarJson();
    // LerMensagem returns the writer's rendering of the message value, quotes included, and an
    // empty string when the key is absent.
    EXPECT_EQ(KVExportaOstria::LerMensagem(R"({"message":"ok"})"), "\"ok\"");
    EXPECT_EQ(KVExportaOstria::LerMensagem("{}"), "");
}

// The main window's commands: the registry's host is a setting; without it nothing is sent.
TEST(ExportaEquacoes, ComandosDaJanelaPrincipal) {
    JanelasDoPrograma janelas;
    RespostasRoteirizadas respostas;
    // release hands the raw pointer to CriarSumario; the unique_ptr no longer deletes it.
    MainForm->CriarSumario(ModeloEnvio().release());
    // With no registry host set, the only message names the setting to fill in, and nothing is
    // sent.
    MainForm->ExportarSimuladora1Click();
    ASSERT_EQ(respostas.mostradas.size(), 1u);
    EXPECT_NE(respostas.mostradas[0].texto.find("Equation registry website"), std::string::npos);

    // With the host set, the question names it; the registry's certificate is not one the
    // system trusts, so the send fails and says so.
    ServidorTeste servidor(PastaTemporariaTeste());
    servidor.Planejar({200, R"({"message":"ok"})"});
    // The setting is written first and then reloaded, because the command reads the host through
    // KVRegistry.
    GravarConfiguracao(EscopoConfiguracao::Usuario, "Equation registry website", servidor.Host());
    ASSERT_TRUE(KVRegistry::Instancia()->Carregar());
    // Earlier messages are cleared, so the two counted below are the question and the send error.
    respostas.Limpar();
    respostas.Planejar(RespostaMensagem::Sim);
    MainForm->ExportarSimuladora1Click();
    ASSERT_EQ(respostas.mostradas.size(), 2u);
    EXPECT_EQ(respostas.mostradas[0].texto, "Exportar simuladora para " + servidor.Host() + "?");
    EXPECT_EQ(respostas.mostradas[1].texto.rfind("Erro no envio da equação!\n", 0), 0u);
    EXPECT_TRUE(servidor.Pedidos().empty());
    // Clearing the host and reloading returns the registry to its unset state for later tests.
    GravarConfiguracao(EscopoConfiguracao::Usuario, "Equation registry website", "");
    KVRegistry::Instancia()->Carregar();
}

// Only HTTPS is spoken: another scheme is refused before any connection is made.
TEST(ClienteHttp, SomenteHttps) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    servidor.Planejar({200, "9.9.9"});
    for (const std::string& endereco : {"http://" + servidor.Host() + "/v.txt", "ftp://" + servidor.Host() + "/v.txt",
                                        std::string("file:///etc/hostname")}) {
        // Each address uses another scheme; each must come back with no transfer, an error text
        // and no body.
        const RespostaHttp r = HttpGet(endereco, Confiando(servidor));
        EXPECT_FALSE(r.transferiu) << endereco;
        EXPECT_FALSE(r.erro.empty()) << endereco;
        EXPECT_TRUE(r.corpo.empty()) << endereco;
    }
    // Zero connections shows the refusal happens before any socket is opened. The https request
    // below succeeds against the same server, so the scheme alone decides.
    EXPECT_EQ(servidor.Conexoes(), 0);
    EXPECT_TRUE(HttpGet("https://" + servidor.Host() + "/v.txt", Confiando(servidor)).Sucesso());
}

// Replies far longer than their purpose (2 MiB, with or without a length announced): the
// update check and the upload stop reading at their limits and keep nothing of them.
TEST(ClienteHttp, RespostaGrandeDemaisEInterrompida) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    // 2u << 20 is 2 MiB, far over the 64 KiB version limit and the 1 MiB upload limit.
    const std::string grande = "9.9.9\n" + std::string(2u << 20, 'x');  // a newer version on its first line
    for (const bool semTamanho : {false, true}) {
        ServidorTeste::Resposta r{200, grande};
        // Replies are tried both with and without a declared length, so the limit holds whether
        // the size is announced up front or only found while reading.
        r.semTamanho = semTamanho;
        servidor.Planejar(r);
        const auto inicio = steady_clock::now();
        TAtualizacao a(Conexao(servidor));
        a.opcoes = Confiando(servidor);
        EXPECT_FALSE(a.VerificarNovaVersao()) << semTamanho;
        EXPECT_FALSE(a.Verificado());
        EXPECT_NE(a.Erro().find("64 KiB"), std::string::npos) << a.Erro();

        KVExportaOstria e(EnderecoRegistroEquacoes(servidor.Host()));
        e.opcoes = Confiando(servidor);
        ASSERT_TRUE(e.AdicionarHomogeneizadora({"A"}, {1.0}, {"x"}));
        std::string resposta;
        EXPECT_FALSE(e.Enviar(resposta));
        EXPECT_NE(resposta.find("1 MiB"), std::string::npos) << resposta;
        // Finishing in under 5 s shows both readers stop at their limits instead of taking in the
        // whole 2 MiB.
        EXPECT_LT(steady_clock::now() - inicio, seconds(5));
    }
    // A version file just under the limit is still read.
    servidor.Planejar({200, "9.9.9\n" + std::string(60u << 10, ' ')});
    TAtualizacao a(Conexao(servidor));
    a.opcoes = Confiando(servidor);
    EXPECT_TRUE(a.VerificarNovaVersao()) << a.Erro();
}

// The JSON reader refuses nesting past its stack limit by throwing: the upload answers false
// with the reason instead, and reading the message never throws either.
TEST(ExportaEquacoes, RespostaProfundaDaFalsoComMotivo) {
    AplicacaoTeste();
    ServidorTeste servidor(PastaTemporariaTeste());
    // The first body is 100000 unclosed brackets. The second is valid JSON whose message value is
    // nested 5000 arrays deep.
    const std::string profundas[] = {std::string(100000, '['),
                                     "{\"message\":" + std::string(5000, '[') + std::string(5000, ']') + "}"};
    for (const std::string& corpo : profundas) {
        servidor.Planejar({200, corpo});
        KVExportaOstria e(EnderecoRegistroEquacoes(servidor.Host()));
        e.opcoes = Confiando(servidor);
        ASSERT_TRUE(e.AdicionarHomogeneizadora({"A"}, {1.0}, {"x"}));
        std::string resposta;
        bool enviado = true;
        EXPECT_NO_THROW(enviado = e.Enviar(resposta));
        EXPECT_FALSE(enviado);
        EXPECT_NE(resposta.find("não pôde ser lida"), std::string::npos) << resposta;
        std::string mensagem;
        // LerMensagem also returns without throwing, and what it returns is not empty for either
        // body.
        EXPECT_NO_THROW(mensagem = KVExportaOstria::LerMensagem(corpo));
        EXPECT_FALSE(mensagem.empty());
    }
}
