// The workbooks of a model: its sample and its simulations, read back with the workbook
// reader; sheet names; failures that leave nothing behind; report and workbook files
// written as the model file is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <filesystem>
#include <memory>
#include <string>

#include "ApoioRelatorios.h"
#include "ApoioRelatoriosEquacao.h"
#include "NumeroCsv.h"
#include "model/GravacaoAtomica.h"
#include "model/Modelo.h"
#include "platform/planilha/LeitorPlanilha.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "projection/ProjetorLinhas.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "app/InstalarRelatorios.h"
#include "reports/other/RelatorioExcel.h"
#include "reports/other/RelatorioDados.h"
#include "services/ServicosVizinhos.h"

namespace fs = std::filesystem;

namespace {

// Wraps a workbook opened with LeitorPlanilha and reads only its first sheet (index 0). Each test
// opens it after the export has finished and reads cells back through the 1-based call operator.
struct Planilha {
    explicit Planilha(const fs::path& p) : leitor(LeitorPlanilha::Abrir(p.string())) {}
    // Rows and columns from 1, as the sheet numbers them.
    CelulaPlanilha operator()(int linha, int coluna) const { return leitor->Celula(0, linha - 1, coluna - 1); }
    std::string Texto(int linha, int coluna) const { return (*this)(linha, coluna).texto; }
    // Uses EXPECT rather than ASSERT, so a cell of another type is reported with its position and
    // the test goes on with whatever numero that cell holds.
    double Numero(int linha, int coluna) const {
        const CelulaPlanilha c = (*this)(linha, coluna);
        EXPECT_EQ(c.tipo, TipoCelula::Numero) << linha << "," << coluna;
        return c.numero;
    }
    // Intervalo(0).ultimaLinha counts from 0, so adding one gives the number of the last used row.
    // Two title rows and 211 data rows give 213.
    int Linhas() const { return leitor->Intervalo(0).ultimaLinha + 1; }
    std::unique_ptr<LeitorPlanilha> leitor;
};

// Collects bare file names, not full paths. The order follows the directory listing, so callers
// compare it only against a single name.
std::vector<fs::path> Arquivos(const fs::path& pasta) {
    std::vector<fs::path> a;
    for (const auto& e : fs::directory_iterator(pasta)) a.push_back(e.path().filename());
    return a;
}

TEST(RelatorioExcel, NomePlanilha) {
    const std::string longo = "Avaliação de imóveis no centro da cidade";
    struct Caso {
        std::string nome, esperado;
    };
    const Caso casos[] = {{"a/b:c", "abc"},
                          {"x*?[]\\y", "xy"},
                          {"'Casa'", "Casa"},
                          {"''", "Planilha1"},
                          {"", "Planilha1"},
                          {"*/:", "Planilha1"},
                          {"History", "Planilha1"},
                          {"history", "Planilha1"},
                          {"Ação", "Ação"},
                          {longo, "Avaliação de imóveis no centro "},  // 31 characters, not bytes
                          {std::string(40, 'a'), std::string(31, 'a')}};
    for (const Caso& c : casos) EXPECT_EQ(KVRelatorioExcel::NomePlanilha(c.nome), c.esperado) << c.nome;
}

TEST(RelatorioExcel, NomeProposto) {
    // A .kvr extension, in either case, is swapped for the suffix. Any other extension stays and
    // the suffix follows it, and an empty model name yields the suffix without its leading space.
    EXPECT_EQ(NomeArquivoExcel("/m/Centro.kvr", " (Dados Excel).xlsx"), "/m/Centro (Dados Excel).xlsx");
    EXPECT_EQ(NomeArquivoExcel("/m/Centro.KVR", " (Simulações).xlsx"), "/m/Centro (Simulações).xlsx");
    EXPECT_EQ(NomeArquivoExcel("/m/Centro.dat", " (Dados Excel).xlsx"), "/m/Centro.dat (Dados Excel).xlsx");
    EXPECT_EQ(NomeArquivoExcel("", " (Dados Excel).xlsx"), "(Dados Excel).xlsx");
}

// The sheet as the spreadsheet lays it out: every column from the first to `ultima` as wide
// as its title and its widest value (in characters, with room to spare), and the two title
// rows frozen above the data.
// A whole number of the sheet's XML, whatever the locale.
int InteiroXml(const std::string& texto) {
    // from_chars reads the leading digits without consulting the locale, so "12" gives 12. Text
    // with no leading digit leaves v at 0.
    int v = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), v);
    return v;
}

// Pulls xl/worksheets/sheet1.xml out of the workbook with the unzip command into a fresh folder.
// It stops at once if the command does not return 0, since nothing below can be checked without
// that file.
void VerificarLarguras(const fs::path& arquivo, const TModelo& m, int ultima) {
    const fs::path xml = PastaNova("excel_folha") / "sheet1.xml";
    ASSERT_EQ(std::system(("unzip -p '" + arquivo.string() + "' xl/worksheets/sheet1.xml > '" + xml.string() + "'").c_str()), 0);
    const std::string folha = LerArquivo(xml);
    EXPECT_NE(folha.find("<pane ySplit=\"2\" topLeftCell=\"A3\""), std::string::npos) << folha.substr(0, 600);
    EXPECT_NE(folha.find("state=\"frozen\""), std::string::npos);
    std::map<int, double> larguras;
    static const std::regex coluna(R"re(<col min="([0-9]+)" max="([0-9]+)" width="([0-9.]+)")re");
    // Each col element covers the range min..max, and every column number in it gets the same
    // width. So min="5" max="7" width="9.5" sets columns 5, 6 and 7 to 9.5.
    for (std::sregex_iterator it(folha.begin(), folha.end(), coluna), fim; it != fim; ++it)
        for (int c = InteiroXml((*it)[1]); c <= InteiroXml((*it)[2]); ++c) larguras[c] = NumeroCsv((*it)[3]);
    for (int c = 1; c <= ultima; ++c) EXPECT_TRUE(larguras.count(c)) << "coluna " << c;
    // size() counts UTF-8 bytes: "Endereço" is 9 bytes with its two-byte ç, so 8 is its length in
    // characters. The longest address, also in bytes, raises it, and the check is capped at 58.
    size_t endereco = std::string("Endereço").size() - 1;
    for (const Dado& d : m.dados) endereco = std::max(endereco, d.endereco.size());
    EXPECT_GE(larguras[3], static_cast<double>(std::min<size_t>(endereco, 58)));
    // "Observação" is 12 bytes with ç and ã, so subtracting 2 gives its 10 characters.
    EXPECT_GE(larguras[4], static_cast<double>(std::string("Observação").size() - 2));
    for (int c = 5; c <= ultima; ++c) EXPECT_GE(larguras[c], 4.0) << c;  // titles and values of the sample
}

// Runs three settings on the sample with its second variable disabled and its second row not
// considered. Showing everything gives 211 rows; considered rows only give 210. The second shown
// row is numbered 2 when all rows are shown or renumbered, and 3 when it keeps its place in the
// sample.
TEST(RelatorioExcel, DadosDoModeloDeExemplo) {
    auto m = std::make_unique<TModelo>();
    ASSERT_TRUE(m->Abrir(KV_EXEMPLO));
    m->variaveis[1].habilitada = false;
    m->dados[1].considerado = false;
    // A formula-like address and a model name with a colon check two things: cell text is written
    // as text, and the sheet name drops the colon, giving "Baltimore 1978".
    m->dados[0].endereco = "=1+1";
    m->nomeModelo = "Baltimore: 1978";
    const fs::path pasta = PastaNova("excel_dados");
    struct Caso {
        bool todas, renumerar;
        int linhas, segundoNumero;
    };
    for (const Caso c : {Caso{true, false, 211, 2}, Caso{false, false, 210, 3}, Caso{false, true, 210, 2}}) {
        ConfiguracaoRelatorio cfg;
        cfg.mostrarDados = cfg.mostrarVariaveis = c.todas;
        cfg.renumerar = c.renumerar;
        const fs::path arquivo = pasta / "dados.xlsx";
        KVRelatorioExcel().ExportarDados(m.get(), cfg, arquivo.string());
        EXPECT_EQ(Arquivos(pasta), std::vector<fs::path>{"dados.xlsx"});
        const Planilha p(arquivo);
        EXPECT_EQ(p.leitor->Planilhas(), std::vector<std::string>{"Baltimore 1978"});
        EXPECT_EQ(p.Texto(1, 1), "Desconsiderado/a");
        EXPECT_EQ(p.Texto(2, 2), "Dado");
        EXPECT_EQ(p.Texto(2, 3), "Endereço");
        EXPECT_EQ(p.Texto(2, 4), "Observação");
        // When everything is shown, column 6 is the disabled second variable, starred in the first
        // row; otherwise no star appears there.
        EXPECT_EQ(p.Texto(1, 6), c.todas ? "*" : "");
        EXPECT_EQ(p.Linhas(), 2 + c.linhas);
        EXPECT_EQ(p.Texto(3, 3), "=1+1");
        EXPECT_EQ(p(3, 3).tipo, TipoCelula::Texto);
        EXPECT_EQ(p.Numero(4, 2), c.segundoNumero);
        // Sheet row 4 is the second shown row, which is the unconsidered sample row only when all
        // rows are shown.
        EXPECT_EQ(p.Texto(4, 1), c.todas ? "*" : "");
        // Every value bit for bit, under its variable's name.
        int coluna = 5, esperadas = 0;
        // The expected column count: every variable when everything is shown, otherwise only the
        // enabled ones.
        for (const Variavel& v : m->variaveis) esperadas += c.todas || v.habilitada;
        for (const Variavel& v : m->variaveis) {
            if (!c.todas && !v.habilitada) continue;
            EXPECT_EQ(p.Texto(2, coluna), v.nome);
            // The variable's index comes from its place in the vector, since v is a reference into
            // it. It selects the matching entry of each row's valores.
            const size_t j = static_cast<size_t>(&v - m->variaveis.data());
            int linha = 3;
            for (const Dado& d : m->dados) {
                if (!c.todas && !d.considerado) continue;
                // Compared with exact equality, so a value that loses any digit on its way to the
                // workbook fails here.
                ASSERT_EQ(p.Numero(linha, coluna), d.valores[j]) << v.nome << " " << linha;
                ++linha;
            }
            ++coluna;
        }
        EXPECT_EQ(coluna - 5, esperadas);
        // The cell right after the last variable title stays empty, so no extra column was
        // written.
        EXPECT_EQ(p.Texto(2, coluna), "");
        VerificarLarguras(arquivo, *m, coluna - 1);
    }
}

class SimulacoesBaltimore : public ::testing::Test {
protected:
    // ExemploCalculado supplies a model with results, and three simulations are added. Each takes
    // values from linha in order for every enabled variable other than the last, which stays 0.
    // The seventh such value steps 20, 30, 40 so the rows differ.
    void SetUp() override {
        modelo = ExemploCalculado();
        for (int i = 0; i < 3; ++i) {
            Dado s;
            s.valores.assign(static_cast<size_t>(modelo->NumVariaveis()), 0.0);
            const double linha[] = {7, 2, 1, 1, 1, 2, 20 + 10.0 * i, 60, 15};
            int q = 0;
            for (int j = 0; j < modelo->NumVariaveis(); ++j)
                if (modelo->variaveis[static_cast<size_t>(j)].habilitada && j + 1 < modelo->NumVariaveis())
                    s.valores[static_cast<size_t>(j)] = linha[q++];
            s.identificador = std::to_string(i + 1);
            // The first simulation's address "=1+1" checks again that text is not written as a
            // formula.
            s.endereco = i == 0 ? "=1+1" : "Rua " + std::to_string(i);
            modelo->simulacoes.push_back(s);
        }
    }
    std::unique_ptr<TModelo> modelo;
};

TEST_F(SimulacoesBaltimore, LimitesIguaisAosDaJanelaDeProjecao) {
    const fs::path pasta = PastaNova("excel_simulacoes");
    ProjetorLinhas projetor(modelo.get());
    // Statistics 0, 1 and 2 each give their own workbook. Every one has a title row and three
    // simulation rows, hence 4 rows.
    for (int estatistica : {0, 1, 2}) {
        const fs::path arquivo = pasta / ("s" + std::to_string(estatistica) + ".xlsx");
        KVRelatorioExcel().ExportarProjecao(modelo.get(), estatistica, arquivo.string());
        const Planilha p(arquivo);
        EXPECT_EQ(p.Texto(1, 1), "Simulação");
        EXPECT_EQ(p.Texto(1, 4), "NROOM");
        EXPECT_EQ(p.Texto(1, 12), "SQFT");
        EXPECT_EQ(p.Texto(1, 13), "Confiança (Min)");
        EXPECT_EQ(p.Texto(1, 14), "PRICE");
        EXPECT_EQ(p.Texto(1, 15), "Confiança (Max)");
        EXPECT_EQ(p.Linhas(), 4);
        EXPECT_EQ(p.Texto(2, 2), "=1+1");
        for (int s = 0; s < 3; ++s) {
            Dado linha;
            // Columns 4 to 12 hold the nine written inputs. A 0 is appended for the last variable
            // so the row has the model's width before it is projected again.
            for (int j = 0; j < 9; ++j) linha.valores.push_back(p.Numero(s + 2, 4 + j));
            linha.valores.push_back(0);
            const ResultadoProjecao r = projetor.Projetar(linha, false);
            // The writer keeps 16 significant digits.
            for (const auto& [coluna, valor] : {std::pair{13, r[3 * estatistica + 1]}, std::pair{14, r[3 * estatistica]},
                                                std::pair{15, r[3 * estatistica + 2]}})
                EXPECT_NEAR(p.Numero(s + 2, coluna), valor, std::fabs(valor) * 1e-15) << coluna;
        }
        // Only for statistic 1 are the first simulation's bounds also checked against fixed
        // reference values, with a looser 1e-6 tolerance.
        if (estatistica == 1) {
            // predict(lm, interval = "confidence", level = 0.80) at the reference row:
            // 63.018641575523 and 90.5712553852719.
            EXPECT_NEAR(p.Numero(2, 13), 63.018641575523, 1e-6);
            EXPECT_NEAR(p.Numero(2, 15), 90.5712553852719, 1e-6);
        }
    }
}

// A decreasing dependent (1/y): the smaller bound under "Confiança (Min)"; a bound that is
// not a finite number leaves its cell blank.
TEST_F(SimulacoesBaltimore, DependenteDecrescenteELimitesInfinitos) {
    // Gives the last variable the inverse transform, so r[4] and r[5] may come out in either
    // order. Column 13 is therefore compared with the smaller and column 15 with the larger.
    EscolherEquacao(*modelo, {1, 1, 1, 1, 1, 1, 1, 1, 1, TransfInverso});
    const fs::path arquivo = PastaNova("excel_inverso") / "s.xlsx";
    KVRelatorioExcel().ExportarProjecao(modelo.get(), 1, arquivo.string());
    const Planilha p(arquivo);
    ProjetorLinhas projetor(modelo.get());
    int finitas = 0, vazias = 0;
    for (int s = 2; s <= 4; ++s) {
        Dado linha;
        for (int j = 0; j < 9; ++j) linha.valores.push_back(p.Numero(s, 4 + j));
        linha.valores.push_back(0);
        const ResultadoProjecao r = projetor.Projetar(linha, false);
        for (const double limite : {r[4], r[5]}) {
            const bool finito = std::isfinite(limite);
            finitas += finito;
            vazias += !finito;
        }
        for (int coluna : {13, 15}) {
            const CelulaPlanilha c = p(s, coluna);
            // A blank cell is accepted here; the counts below tie blank cells to bounds that are
            // not finite.
            if (c.tipo == TipoCelula::Vazia) continue;
            const double esperado = coluna == 13 ? std::min(r[4], r[5]) : std::max(r[4], r[5]);
            EXPECT_NEAR(c.numero, esperado, std::fabs(esperado) * 1e-15) << s << "," << coluna;
        }
        // Ordering around the central value is checked only when both bounds were written as
        // numbers.
        if (p(s, 13).tipo == TipoCelula::Numero && p(s, 15).tipo == TipoCelula::Numero) {
            EXPECT_LE(p.Numero(s, 13), p.Numero(s, 14));
            EXPECT_LE(p.Numero(s, 14), p.Numero(s, 15));
        }
    }
    int celulasVazias = 0;
    for (int s = 2; s <= 4; ++s)
        for (int coluna : {13, 15}) celulasVazias += p(s, coluna).tipo == TipoCelula::Vazia;
    EXPECT_EQ(celulasVazias, vazias);
    // Three simulations with two bounds each make six, each one either finite or blank.
    EXPECT_EQ(finitas + vazias, 6);
}

// The commands: the save dialog, the written file opened; every failure told, with the old
// file intact, no temporary file left and nothing opened.
TEST_F(SimulacoesBaltimore, ComandosEFalhas) {
    AplicacaoTeste();
    // The report services are bound to this fixture's model. The file name set next yields the
    // proposed names "Baltimore (Simulações).xlsx" and "Baltimore (Dados Excel).xlsx".
    InstalarJanelasRelatorios([this] { return modelo.get(); });
    const fs::path pasta = PastaNova("excel_comandos");
    modelo->nomeArquivo = (pasta / "Baltimore.kvr").string();
    {
        RespostasRoteirizadas mensagens;
        ArquivosRoteirizados arquivos;
        AberturasRegistradas aberturas;
        // Planejar scripts the save dialog's answer before the command asks. pedidos records what
        // the dialog was asked, and aberturas what was opened afterwards.
        arquivos.Planejar((pasta / "Baltimore (Simulações).xlsx").string());
        Servicos().exportarProjecao(modelo.get(), 1);
        ASSERT_EQ(arquivos.pedidos.size(), 1u);
        EXPECT_EQ(arquivos.pedidos[0].nomeInicial, (pasta / "Baltimore (Simulações).xlsx").string());
        EXPECT_EQ(aberturas.abertos, std::vector<std::string>{(pasta / "Baltimore (Simulações).xlsx").string()});
        EXPECT_TRUE(mensagens.mostradas.empty()) << mensagens.Ultimo();
        arquivos.Planejar((pasta / "Baltimore (Dados Excel).xlsx").string());
        Servicos().gerarRelatorio(TipoRelatorio::DadosExcel);
        EXPECT_EQ(arquivos.pedidos.back().nomeInicial, (pasta / "Baltimore (Dados Excel).xlsx").string());
        EXPECT_EQ(aberturas.abertos.size(), 2u);
    }
    // A target that cannot be written: a directory in its place, a read-only folder.
    const fs::path soLeitura = pasta / "so_leitura";
    fs::create_directories(soLeitura);
    GravarArquivo(soLeitura / "antigo.xlsx", "antigo");
    // A directory named pasta.xlsx and a folder made read-only holding an old file are two targets
    // that cannot be written.
    fs::create_directories(pasta / "pasta.xlsx");
    ::chmod(soLeitura.c_str(), 0555);
    const bool root = ::geteuid() == 0;
    for (const fs::path& alvo : {pasta / "pasta.xlsx", soLeitura / "antigo.xlsx"}) {
        // Root ignores the read-only mode, so that target would be written and the checks would
        // not hold.
        if (root && alvo.parent_path() == soLeitura) continue;  // root writes anywhere
        for (int tipo : {0, 1}) {
            RespostasRoteirizadas mensagens;
            ArquivosRoteirizados arquivos;
            AberturasRegistradas aberturas;
            arquivos.Planejar(alvo.string());
            if (tipo == 0) Servicos().exportarProjecao(modelo.get(), 1);
            else Servicos().gerarRelatorio(TipoRelatorio::DadosExcel);
            // Each failure shows exactly one message naming the target's path, both for the
            // projection export (tipo 0) and for the data workbook (tipo 1).
            EXPECT_EQ(mensagens.mostradas.size(), 1u) << alvo;
            EXPECT_NE(mensagens.Ultimo().find(alvo.string()), std::string::npos) << mensagens.Ultimo();
            EXPECT_TRUE(aberturas.abertos.empty());
        }
    }
    ::chmod(soLeitura.c_str(), 0755);
    // Write access was restored just before, so the old file can be read and the folder cleaned
    // later; its content must be unchanged.
    EXPECT_EQ(LerArquivo(soLeitura / "antigo.xlsx"), "antigo");
    EXPECT_TRUE(fs::is_directory(pasta / "pasta.xlsx"));
    // No temporary file of a failed write may be left anywhere under the folder.
    for (const auto& e : fs::recursive_directory_iterator(pasta))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();

    // A model without results: told first, nothing asked.
    modelo->LimparResultados();
    RespostasRoteirizadas mensagens;
    ArquivosRoteirizados arquivos;
    Servicos().exportarProjecao(modelo.get(), 1);
    // With results cleared, the command only reports that the model is not calculated and never
    // opens the save dialog.
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{"Modelo não calculado"});
    EXPECT_TRUE(arquivos.pedidos.empty());
    // The windows and services installed above are removed so later tests start from the defaults.
    delete fmEscolherRelatorio();
    delete fmConfigurarRelatorio();
    Servicos() = ServicosVizinhos();
}

// The id of a process that has ended and been waited for.
pid_t ProcessoEncerrado() {
    // The child exits at once and the parent waits for it, so the returned id belongs to a process
    // that has already ended.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int estado = 0;
    waitpid(pid, &estado, 0);
    return pid;
}

// Reports and workbooks are written as the model file is: a name of 250 bytes (the longest
// a folder takes, with room for no suffix) is written; a symbolic link stays a link and the
// file it leads to is replaced; a loop of links is refused with its reason; a write that
// died midway left its temporary beside the target, and the next write removes it.
TEST(GravacaoRelatorios, RegrasDoArquivoDoModelo) {
    auto m = std::make_unique<TModelo>();
    ASSERT_TRUE(m->Abrir(KV_EXEMPLO));
    ConfiguracaoRelatorio cfg;
    cfg.tituloDados = "Dados";
    const fs::path pasta = PastaNova("gravacao_relatorios");
    // Each write starts from a freshly filled report using the installed templates. Both lambdas
    // write straight to the given path.
    auto relatorio = [&](const fs::path& alvo) {
        KVRelatorioDados r;
        r.pastaTemplates = PastaTemplatesInstalados();
        r.Preencher(m.get(), cfg, "");
        return r.Gerar(alvo.string());
    };
    auto planilha = [&](const fs::path& alvo) { KVRelatorioExcel().ExportarDados(m.get(), cfg, alvo.string()); };
    struct Tipo {
        const char* extensao;
        std::function<void(const fs::path&)> gravar;
        const char* inicio;  // how the file begins
    };
    // Each kind is recognised by its first bytes: RTF text starts with "{\rtf1", and an xlsx
    // workbook, being a zip file, starts with "PK".
    for (const Tipo& t : {Tipo{".rtf", [&](const fs::path& a) { relatorio(a); }, "{\\rtf1"},
                          Tipo{".xlsx", planilha, "PK"}}) {
        SCOPED_TRACE(t.extensao);
        // The folder is emptied for each kind so the final listing holds only that kind's files.
        for (const auto& e : fs::directory_iterator(pasta)) fs::remove_all(e.path());

        // The name is 250 bytes with its extension: 246 letters plus ".rtf", or 245 plus ".xlsx".
        const std::string longo = std::string(250 - std::string(t.extensao).size(), 'r') + t.extensao;
        ASSERT_NO_THROW(t.gravar(pasta / longo));
        // rfind from position 0 matches only at the start, so this is a prefix check.
        EXPECT_EQ(LerArquivo(pasta / longo).rfind(t.inicio, 0), 0u);

        fs::create_directory(pasta / "sub");
        GravarArquivo(pasta / "sub" / (std::string("real") + t.extensao), "antigo");
        // The link holds the relative path sub/real plus the extension. After the write it must
        // still be a link, and the file it names must hold the new content instead of "antigo".
        fs::create_symlink(std::string("sub/real") + t.extensao, pasta / (std::string("link") + t.extensao));
        t.gravar(pasta / (std::string("link") + t.extensao));
        EXPECT_TRUE(fs::is_symlink(pasta / (std::string("link") + t.extensao)));
        EXPECT_EQ(LerArquivo(pasta / "sub" / (std::string("real") + t.extensao)).rfind(t.inicio, 0), 0u);

        const std::string a = std::string("a") + t.extensao, b = std::string("b") + t.extensao;
        // a and b point at each other. The write must throw ErroRelatorio with the cycle message;
        // reaching the next line counts as a failure.
        fs::create_symlink(b, pasta / a);
        fs::create_symlink(a, pasta / b);
        try {
            t.gravar(pasta / a);
            ADD_FAILURE() << "um ciclo de links foi aceito";
        } catch (const ErroRelatorio& erro) {
            EXPECT_NE(std::string(erro.what()).find("O nome é um link simbólico que forma um ciclo."),
                      std::string::npos)
                << erro.what();
        }
        EXPECT_TRUE(fs::is_symlink(pasta / a));

        const std::string alvo = std::string("m") + t.extensao;
        // The leftover is named like a temporary for target m written by the ended process, with a
        // fixed tail, and holds half-written content. The next write to m must remove it.
        const std::string sobra = RaizTemporarios(alvo) + std::to_string(ProcessoEncerrado()) + ".0123abcd.tmp";
        GravarArquivo(pasta / sobra, "metade");
        t.gravar(pasta / alvo);
        EXPECT_FALSE(fs::exists(pasta / sobra));
        EXPECT_EQ(LerArquivo(pasta / alvo).rfind(t.inicio, 0), 0u);
        // Nothing else of the writes is left beside the targets.
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        // Sorted, the folder holds only the two cycle links, the link, m, the long name and sub,
        // so no temporary remains beside any target.
        EXPECT_EQ(nomes, (std::vector<std::string>{a, b, std::string("link") + t.extensao, alvo, longo, "sub"}));
    }
}

}  // namespace

