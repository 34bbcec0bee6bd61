// Building a model from marked ranges of a worksheet (workbooks written here with
// libxlsxwriter).
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "editing/import/ImportacaoPlanilha.h"
#include "editing/import/ImportarExcel.h"
#include "model/Modelo.h"
#include "model/TrechoTexto.h"
#include "platform/core/Separadores.h"
#include "platform/planilha/LeitorPlanilha.h"
#include "NumeroCsv.h"

namespace fs = std::filesystem;

namespace {
// Each process gets its own temporary directory, named after its pid, so concurrent runs don't
// collide. A repeated name overwrites the earlier file, which the loop over cases below relies on.
// The directory is created again on every call, which is harmless when it already exists.
std::string Arquivo(const std::string& nome) {
    const fs::path d = fs::temp_directory_path() / ("kv-importacao-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return (d / nome).string();
}

// The used range starts at B2. Row 2: names AREA, (empty), PRECO, (empty); rows 3..6 data,
// one sample row per worksheet row, addresses in column F:
//   B      C       D       E         F
//   AREA   ""      PRECO   ""
//   100    2       10,5    1         Rua A
//   120    "12,5"  "abc"   1         Rua B
//   (empty row in B..E)              Rua C
//   90     #DIV/0!         1         Rua D   (D6 empty)
std::string Exemplo() {
    const std::string caminho = Arquivo("exemplo.xlsx");
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Amostra");
    // libxlsxwriter rows and columns count from zero, so (1, 1) is B2. That makes B2 the top-left
    // corner of the used range.
    worksheet_write_string(ws, 1, 1, "AREA", nullptr);
    worksheet_write_string(ws, 1, 3, "PRECO", nullptr);
    worksheet_write_number(ws, 2, 1, 100, nullptr);
    worksheet_write_number(ws, 2, 2, 2, nullptr);
    worksheet_write_number(ws, 2, 3, 10.5, nullptr);
    worksheet_write_number(ws, 2, 4, 1, nullptr);
    worksheet_write_number(ws, 3, 1, 120, nullptr);
    worksheet_write_string(ws, 3, 2, "12,5", nullptr);
    worksheet_write_string(ws, 3, 3, "abc", nullptr);
    worksheet_write_number(ws, 3, 4, 1, nullptr);
    worksheet_write_number(ws, 5, 1, 90, nullptr);
    // The formula is stored with "#DIV/0!" as its cached result, so the reader sees that text in
    // C6 rather than a number.
    worksheet_write_formula_str(ws, 5, 2, "=1/0", nullptr, "#DIV/0!");
    worksheet_write_number(ws, 5, 4, 1, nullptr);
    const char* ruas[] = {"Rua A", "Rua B", "Rua C", "Rua D"};
    // Zero-based rows 2..5 in column 5 are F3:F6, one address per sample row.
    for (int i = 0; i < 4; ++i) worksheet_write_string(ws, 2 + i, 5, ruas[i], nullptr);
    // The merged B9:C9 sits below the marked data. It only matters once a request stretches the
    // data block down to worksheet row 9.
    worksheet_merge_range(ws, 8, 1, 8, 2, "mesclada", nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return caminho;
}

// Names B2:E2 ("Colunas"), data B3:E6 (rows), addresses F3:F6: positions inside the used range.
PedidoImportacao Pedido() {
    PedidoImportacao p;
    int n = 0, m = 0;
    // Selections are {left, top, right, bottom}, counted from 1 inside the used range, so {1, 1,
    // 4, 1} is B2:E2 and gives n = 4.
    EXPECT_EQ(MarcarVariaveis({1, 1, 4, 1}, p.variaveis, n), ResultadoMarcacao::Ok);
    // {1, 2, 4, 5} is B3:E6. Four variables per worksheet row over four rows gives m = 4.
    EXPECT_EQ(MarcarDados({1, 2, 4, 5}, n, p.variaveis, p.dados, m), ResultadoMarcacao::Ok);
    // The address range F3:F6 must hold exactly m cells, so it needs m from the previous call.
    EXPECT_EQ(MarcarTextos({5, 2, 5, 5}, m, p.enderecos), ResultadoMarcacao::Ok);
    // The marking calls only fill the ranges and counts, so the request's flags and totals are
    // copied in here.
    p.comEnderecos = true;
    p.numVariaveis = n;
    p.numDados = m;
    return p;
}
}  // namespace

TEST(ImportacaoPlanilha, Marcacoes) {
    FaixaImportacao f;
    int n = 0, m = 0;
    // With a single cell, the names come out flagged as columns and count as one variable.
    EXPECT_EQ(MarcarVariaveis({3, 2, 3, 2}, f, n), ResultadoMarcacao::Ok);  // one cell counts as a row
    EXPECT_TRUE(f.colunas);
    EXPECT_EQ(n, 1);
    // A 2x2 selection is neither a single row nor a single column, so it is refused as names.
    EXPECT_EQ(MarcarVariaveis({1, 1, 2, 2}, f, n), ResultadoMarcacao::ApenasLinhaOuColuna);
    EXPECT_EQ(MensagemMarcacao(ResultadoMarcacao::ApenasLinhaOuColuna), "Você deve selecionar apenas uma linha ou uma coluna !");

    FaixaImportacao dados;
    // Data can't be marked before any variable exists, so a count of zero is refused.
    EXPECT_EQ(MarcarDados({1, 1, 3, 4}, 0, f, dados, m), ResultadoMarcacao::NumeroVariaveis);  // no names yet
    // A square block lies across the names.
    FaixaImportacao linhas{1, 3, 1, false}, colunas{1, 3, 1, true};
    // In a square 3x3 block both orientations fit three variables. The data then takes the
    // opposite of the names' flag.
    ASSERT_EQ(MarcarDados({2, 2, 4, 4}, 3, linhas, dados, m), ResultadoMarcacao::Ok);
    EXPECT_TRUE(dados.colunas);
    ASSERT_EQ(MarcarDados({2, 2, 4, 4}, 3, colunas, dados, m), ResultadoMarcacao::Ok);
    EXPECT_FALSE(dados.colunas);
    // Three variables, a block 3 rows high and 5 wide: one sample row per worksheet column.
    ASSERT_EQ(MarcarDados({2, 4, 6, 6}, 3, linhas, dados, m), ResultadoMarcacao::Ok);
    EXPECT_TRUE(dados.colunas);
    EXPECT_EQ(m, 5);
    // Rebuilding the rectangle from the range with three variables returns exactly the selection
    // it was marked from.
    const SelecaoGrade s = SelecaoDaFaixa(dados, true, 3);
    EXPECT_EQ(std::vector<int>({s.esquerda, s.topo, s.direita, s.base}), std::vector<int>({2, 4, 6, 6}));

    // Four cells can't carry addresses for five samples.
    EXPECT_EQ(MarcarTextos({1, 1, 4, 1}, 5, f), ResultadoMarcacao::NumeroCelulas);
    EXPECT_EQ(MensagemMarcacao(ResultadoMarcacao::NumeroCelulas),
              "O número de células não coincide com o número de dados a serem criados !");
}

TEST(ImportacaoPlanilha, ModeloDosIntervalosMarcados) {
    const auto leitor = LeitorPlanilha::Abrir(Exemplo());
    ImportacaoPlanilha imp;
    // "abc", the empty row 5, the error value and the empty D6, in block order, each by its
    // variable, sample row and cell; the empty row as one.
    ASSERT_TRUE(imp.Preparar(*leitor, Pedido())) << imp.Erro();
    // Empty name cells C2 and E2 become "Sem nome 1" and "Sem nome 2", numbered in the order they
    // are met.
    EXPECT_EQ(imp.Nomes(), (std::vector<std::string>{"AREA", "Sem nome 1", "PRECO", "Sem nome 2"}));
    ASSERT_EQ(imp.Problemas().size(), 4u);
    // D4 is the second sample's PRECO cell. The worksheet address is kept alongside the text it
    // held.
    EXPECT_EQ(imp.Problemas()[0].endereco, "D4");
    EXPECT_EQ(imp.Problemas()[0].conteudo, "abc");
    // The fully empty worksheet row 5 is reported once, with a range address, instead of four
    // times.
    EXPECT_EQ(imp.Problemas()[1].endereco, "B5:E5");
    EXPECT_EQ(imp.Problemas()[2].endereco, "C6");
    EXPECT_EQ(imp.Problemas()[2].conteudo, "#DIV/0!");
    // linha/coluna are counted from 1 inside the used range: D6 is row 5 and column 3 when the
    // range starts at B2, while endereco uses the worksheet address.
    EXPECT_EQ(std::vector<int>({imp.Problemas()[3].linha, imp.Problemas()[3].coluna}), std::vector<int>({5, 3}));
    // 5 empty cells: the four in row 5 plus D6. 2 texts: "abc" and "#DIV/0!". "12,5" isn't counted
    // because it reads as a number.
    EXPECT_EQ(imp.CelulasVazias(), 5);
    EXPECT_EQ(imp.CelulasTexto(), 2);
    // Each line names the variable, sample number and address. The whole-row line has no variable
    // name.
    EXPECT_EQ(imp.PerguntaProblemas(),
              "Há 5 células vazias e 2 com texto que não é número nos dados marcados:\n"
              "  PRECO, dado 2 (D4): \"abc\"\n"
              "  dado 3 (B5:E5): sem nenhum valor\n"
              "  Sem nome 1, dado 4 (C6): \"#DIV/0!\"\n"
              "  PRECO, dado 4 (D6): vazia\n"
              "\nDeseja importá-las como 0 ?\nCom \"Não\", nada é importado e você volta à planilha.");

    TModelo m(TModelo::SemTreinamento{});
    imp.Preencher(m);
    ASSERT_EQ(m.variaveis.size(), 4u);
    EXPECT_EQ(m.variaveis[0].tipo, 3);
    EXPECT_EQ(m.variaveis[0].descricao, "Importada do excel");
    EXPECT_EQ(m.variaveis[3].dependente, "N");
    EXPECT_EQ(m.variaveis[3].casasDecimais, 2);
    ASSERT_EQ(m.dados.size(), 4u);
    EXPECT_EQ(m.dados[0].valores, (std::vector<double>{100, 2, 10.5, 1}));
    // "12,5" is read with a decimal comma under the request's default separators, and "abc"
    // becomes 0.
    EXPECT_EQ(m.dados[1].valores, (std::vector<double>{120, 12.5, 0, 1}));  // "12,5" read, "abc" 0
    // The empty row is still imported as a sample row of zeros, and it keeps its address from F5.
    EXPECT_EQ(m.dados[2].valores, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(m.dados[3].valores, (std::vector<double>{90, 0, 0, 1}));
    EXPECT_EQ(m.dados[2].endereco, "Rua C");
}

// The question counts every cell that would become 0 and lists the first ones; a cell of
// blanks is empty to the eye and is named so. The preview grid shades the same cells. Names
// A and B in row 1, one sample row per worksheet row below, or all of it transposed (one
// sample row per worksheet column); nullptr: no cell; a text that reads as a number is
// written as one, a text that starts with "=" as a formula.
TEST(ImportacaoPlanilha, PerguntaContaTodasEListaAsPrimeiras) {
    using Linhas = std::vector<std::vector<const char*>>;
    // Swapping row and column when transposed writes the same table with one sample per worksheet
    // column.
    auto escrever = [](const std::string& caminho, const Linhas& linhas, bool transposta) {
        const LocaleCNaThread localeC;
        lxw_workbook* wb = workbook_new(caminho.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        auto numero = [&](size_t r, size_t c, double x) {
            worksheet_write_number(ws, transposta ? c : r, transposta ? r : c, x, nullptr);
        };
        auto texto = [&](size_t r, size_t c, const char* t) {
            worksheet_write_string(ws, transposta ? c : r, transposta ? r : c, t, nullptr);
        };
        texto(0, 0, "A");
        texto(0, 1, "B");
        for (size_t r = 0; r < linhas.size(); ++r)
            for (size_t c = 0; c < 2; ++c) {
                const char* t = linhas[r][c];
                if (!t) continue;
                const char* fim = t + std::strlen(t);
                double x = 0;
                const auto [lido, erro] = std::from_chars(t, fim, x);
                // Only a non-empty text that from_chars consumes entirely becomes a number cell.
                // "2,5" stays a string and "1.234" becomes the number 1.234.
                if (*t && erro == std::errc{} && lido == fim) numero(r + 1, c, x);
                else if (*t == '=')  // a formula, which libxlsxwriter saves without its value
                    worksheet_write_formula(ws, transposta ? c : r + 1, transposta ? r + 1 : c, t, nullptr);
                else texto(r + 1, c, t);
            }
        // "fim" goes one step past the last sample, in the third row or column outside the marked
        // two. This widens the used range so that empty trailing samples stay inside it.
        texto(linhas.size() + 1, 2, "fim");  // keeps empty last rows in the used range
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    };
    // Column B is always empty and column A holds "1", except in sample linhaToda, where both
    // cells are empty. For example, 12 rows with row 10 whole gives 11 + 2 = 13 empty cells.
    auto colunaBVazia = [](int linhas, int linhaToda) {
        Linhas l;
        for (int r = 1; r <= linhas; ++r) l.push_back({r == linhaToda ? nullptr : "1", nullptr});
        return l;
    };
    struct Caso {
        const char* nome;
        Linhas linhas;
        bool transposta;
        // listados is the expected number of listed problems and trechos the substrings the
        // question must contain. No substrings means the question must be empty.
        size_t listados;
        std::vector<std::string> trechos;
    };
    const Caso casos[] = {
        {"uma vazia", {{"1", "2"}, {"3", nullptr}}, false, 1,
         {"Há 1 célula vazia nos dados marcados:\n  B, dado 2 (B3): vazia\n\nDeseja"}},
        {"brancos e um texto", {{"1", "  "}, {"n/d", "4"}}, false, 2,
         {"Há 1 célula vazia e 1 com texto que não é número nos dados marcados:\n  B, dado 1 (B2): vazia\n"
          "  A, dado 2 (A3): \"n/d\"\n\n"}},
        {"só textos", {{"x", "2"}, {"3", "#N/D"}}, false, 2, {"Há 2 células com texto que não é número nos dados"}},
        {"vazia, texto e fórmula sem valor", {{nullptr, "=A3*2"}, {"x", "4"}}, false, 3,
         {"Há 1 célula vazia, 1 com texto que não é número e 1 com fórmula sem valor calculado nos dados marcados:\n"
          "  A, dado 1 (A2): vazia\n  B, dado 1 (B2): fórmula sem valor calculado (=A3*2)\n  A, dado 2 (A3): \"x\"\n\n"}},
        {"muitas", colunaBVazia(13, 0), false, 10,
         {"Há 13 células vazias", "  B, dado 10 (B11): vazia\n  ... e mais 3 células\n"}},
        // The whole empty row is one line of two cells.
        {"linha inteira entre as primeiras", colunaBVazia(12, 10), false, 10,
         {"Há 13 células vazias", "  dado 10 (A11:B11): sem nenhum valor\n  ... e mais 2 células\n"}},
        {"em colunas", {{nullptr, nullptr}, {"3", nullptr}, {"x", "1"}}, true, 3,
         {"Há 3 células vazias e 1 com texto que não é número nos dados marcados:\n  dado 1 (B1:B2): sem nenhum valor\n"
          "  B, dado 2 (C2): vazia\n  A, dado 3 (D1): \"x\"\n\n"}},
        {"nenhuma", {{"1", "2,5"}, {"3", "1.234"}}, false, 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case rewrites the same file and opens a new reader on it.
        const std::string caminho = Arquivo("pergunta.xlsx");
        escrever(caminho, c.linhas, c.transposta);
        const auto leitor = LeitorPlanilha::Abrir(caminho);
        PedidoImportacao p;
        const int k = static_cast<int>(c.linhas.size());
        if (c.transposta) {
            // Transposed: the names run down column A over two rows, and the data spans columns
            // 2..k+1.
            MarcarVariaveis({1, 1, 1, 2}, p.variaveis, p.numVariaveis);
            MarcarDados({2, 1, k + 1, 2}, p.numVariaveis, p.variaveis, p.dados, p.numDados);
        } else {
            MarcarVariaveis({1, 1, 2, 1}, p.variaveis, p.numVariaveis);
            MarcarDados({1, 2, 2, k + 1}, p.numVariaveis, p.variaveis, p.dados, p.numDados);
        }
        // Checks that the orientation was inferred as each case intends before anything is
        // compared.
        ASSERT_EQ(p.dados.colunas, c.transposta);
        const SeparadoresNumericos sep = SeparadoresSistema();  // as the grid reads its cells
        p.separadorDecimal = sep.decimal;
        p.separadorMilhar = sep.milhar;
        ImportacaoPlanilha imp;
        ASSERT_TRUE(imp.Preparar(*leitor, p)) << imp.Erro();
        EXPECT_EQ(imp.Problemas().size(), c.listados);
        const std::string pergunta = imp.PerguntaProblemas();
        if (c.trechos.empty()) {
            EXPECT_EQ(pergunta, "");
        }
        for (const auto& t : c.trechos) EXPECT_NE(pergunta.find(t), std::string::npos) << pergunta;

        // The grid shades the cells named (all of them, when all are listed), and no other.
        std::set<std::pair<int, int>> nomeadas, sombreadas;
        // Positions are counted from 1 and grid indices from 0. A whole-sample problem (no
        // variable) covers numVariaveis cells, running down rows when transposed and across
        // columns otherwise.
        for (const auto& pr : imp.Problemas())
            for (int w = 0; w < (pr.variavel.empty() ? p.numVariaveis : 1); ++w)
                nomeadas.insert(c.transposta ? std::pair{pr.linha - 1 + w, pr.coluna - 1} : std::pair{pr.linha - 1, pr.coluna - 1 + w});
        // The grid of sheet 0 shades the problem cells of the marked data block.
        ModeloGradePlanilha grade;
        grade.Definir(leitor.get(), 0);
        grade.MarcarBloco(p.dados, p.numVariaveis);
        for (int r = 0; r < grade.rowCount(); ++r)
            for (int col = 0; col < grade.columnCount(); ++col)
                if (grade.index(r, col).data(Qt::BackgroundRole).isValid()) sombreadas.insert({r, col});
        const long long todas = imp.CelulasVazias() + imp.CelulasTexto() + imp.CelulasFormula();
        // When every problem cell is listed, the shading must match exactly. Otherwise it must
        // cover all the zeroed cells, including the listed ones.
        if (static_cast<long long>(nomeadas.size()) == todas) {
            EXPECT_EQ(sombreadas, nomeadas);
        } else {
            EXPECT_EQ(static_cast<long long>(sombreadas.size()), todas);
            EXPECT_TRUE(std::includes(sombreadas.begin(), sombreadas.end(), nomeadas.begin(), nomeadas.end()));
        }
    }
}

TEST(ImportacaoPlanilha, SelecoesRecusadas) {
    const auto leitor = LeitorPlanilha::Abrir(Exemplo());
    struct Caso {
        const char* nome;
        void (*mudar)(PedidoImportacao&);
        const char* inicioErro;
    };
    const Caso casos[] = {
        {"nomes além do intervalo usado", [](PedidoImportacao& p) { p.variaveis.ultima = 40; p.variaveis.primeira = 37; },
         "Seleção inválida !"},
        {"posição zero", [](PedidoImportacao& p) { p.dados.complemento = 0; }, "Seleção inválida !"},
        {"primeira depois da última", [](PedidoImportacao& p) { std::swap(p.dados.primeira, p.dados.ultima); },
         "Seleção inválida !"},
        {"intervalo digitado que não bate com a contagem", [](PedidoImportacao& p) { p.dados.ultima = 3; },
         "Seleção inválida !"},
        {"sem planilha", [](PedidoImportacao& p) { p.planilha = 3; }, "Você deve selecionar uma planilha !"},
        {"orçamento", [](PedidoImportacao& p) { p.orcamentoBytes = 100; }, "Os dados marcados são grandes demais"},
        {"mesclada", [](PedidoImportacao& p) { p.dados.ultima = 8; p.numDados = 7; }, "A seleção inclui células mescladas (B9:C9)"},
    };
    for (const Caso& c : casos) {
        PedidoImportacao p = Pedido();
        c.mudar(p);
        ImportacaoPlanilha imp;
        EXPECT_FALSE(imp.Preparar(*leitor, p)) << c.nome;
        // rfind at position 0 checks only that the message starts with the expected prefix.
        EXPECT_EQ(imp.Erro().rfind(c.inicioErro, 0), 0u) << c.nome << ": " << imp.Erro();
    }
    // Addresses of the wrong length are skipped without a word.
    PedidoImportacao p = Pedido();
    // Addresses at positions 2..3 give two cells for four samples. Preparation still succeeds and
    // no address is taken.
    p.enderecos.ultima = 3;
    ImportacaoPlanilha imp;
    ASSERT_TRUE(imp.Preparar(*leitor, p));
    TModelo m(TModelo::SemTreinamento{});
    imp.Preencher(m);
    EXPECT_EQ(m.dados[0].endereco, "");
}

TEST(ImportacaoPlanilha, NumerosEmTexto) {
    struct Caso {
        const char* texto;
        bool ok;
        double valor;
    };
    // With decimal "," and thousands ".", a dot is accepted only before a group of three digits
    // ("1.234,5", "1.234.567"). "1.5", "1.23", a second comma, an empty text and "inf" are
    // refused. Surrounding blanks and an exponent are accepted.
    const Caso casos[] = {{"12,5", true, 12.5},   {"1.234,5", true, 1234.5}, {" -3 ", true, -3},
                          {"1.5", false, 0},      {"1.23", false, 0},        {"12,5,1", false, 0},
                          {"abc", false, 0},      {"", false, 0},            {"1.234.567", true, 1234567},
                          {"1e3", true, 1000},    {"inf", false, 0}};
    for (const Caso& c : casos) {
        double v = 0;
        EXPECT_EQ(LerNumeroTexto(c.texto, ",", ".", v), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_EQ(v, c.valor) << c.texto;
        }
    }
    double v = 0;
    // The second argument is the decimal separator and the third the thousands separator, as
    // swapping them here shows.
    EXPECT_TRUE(LerNumeroTexto("1,234.5", ".", ",", v));
    EXPECT_EQ(v, 1234.5);
    // A text longer than any number is a text at once, however it would read.
    const std::string zeros(MaxCaracteresNumero - 1, '0');
    // A text of exactly MaxCaracteresNumero characters is still parsed.
    EXPECT_TRUE(LerNumeroTexto(zeros + "7", ",", ".", v));
    EXPECT_EQ(v, 7.0);
    // One more character is refused even though it would read as 7.
    EXPECT_FALSE(LerNumeroTexto("0" + zeros + "7", ",", ".", v));
}

// A preparation told to stop keeps nothing and has no message to show; the cells' long
// texts are named by their beginning only.
TEST(ImportacaoPlanilha, PreparacaoInterrompidaETextoLongo) {
    const std::string caminho = Arquivo("longa.xlsx");
    {
        const LocaleCNaThread localeC;
        lxw_workbook* wb = workbook_new(caminho.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Amostra");
        worksheet_write_string(ws, 0, 0, "A", nullptr);
        worksheet_write_string(ws, 0, 1, "B", nullptr);
        // A 30000-character string goes into A6 (zero-based row 5), the only non-numeric data
        // cell.
        const std::string longo(30000, '1');
        for (int r = 1; r <= 9000; ++r) {
            if (r == 5) {
                worksheet_write_string(ws, r, 0, longo.c_str(), nullptr);
            } else {
                worksheet_write_number(ws, r, 0, r, nullptr);
            }
            worksheet_write_number(ws, r, 1, 2.0 * r, nullptr);
        }
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    const auto leitor = LeitorPlanilha::Abrir(caminho);
    PedidoImportacao p;
    int n = 0, m = 0;
    ASSERT_EQ(MarcarVariaveis({1, 1, 2, 1}, p.variaveis, n), ResultadoMarcacao::Ok);
    // Names in A1:B1 and data in A2:B9001 give 9000 samples, enough for the progress callback to
    // be called.
    ASSERT_EQ(MarcarDados({1, 2, 2, 9001}, n, p.variaveis, p.dados, m), ResultadoMarcacao::Ok);
    p.numVariaveis = n;
    p.numDados = m;
    ImportacaoPlanilha imp;
    int chamadas = 0;
    // The callback gets rows read and the total, and returning false stops preparation. Here the
    // second call stops it.
    EXPECT_FALSE(imp.Preparar(*leitor, p, [&](int lidas, int total) {
        EXPECT_EQ(total, 9000);
        EXPECT_LT(lidas, total);
        return ++chamadas < 2;
    }));
    EXPECT_EQ(imp.Erro(), "");
    EXPECT_TRUE(imp.Nomes().empty());
    EXPECT_TRUE(imp.Problemas().empty());
    // The same object is prepared again after being stopped, with a callback that never stops.
    ASSERT_TRUE(imp.Preparar(*leitor, p, [](int, int) { return true; })) << imp.Erro();
    ASSERT_EQ(imp.Problemas().size(), 1u);
    EXPECT_EQ(imp.Problemas()[0].endereco, "A6");
    // Long cell text is cut to its first 60 characters followed by "...".
    EXPECT_EQ(imp.Problemas()[0].conteudo, std::string(60, '1') + "...");
}

TEST(ImportacaoPlanilha, NomesRepetidosSaoApontados) {
    const std::string caminho = Arquivo("repetidos.xlsx");
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* nomes[] = {"A", "B", "A", "C", "B"};
    for (int j = 0; j < 5; ++j) {
        worksheet_write_string(ws, 0, j, nomes[j], nullptr);
        worksheet_write_number(ws, 1, j, j, nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    const auto leitor = LeitorPlanilha::Abrir(caminho);
    PedidoImportacao p;
    MarcarVariaveis({1, 1, 5, 1}, p.variaveis, p.numVariaveis);
    MarcarDados({1, 2, 5, 2}, p.numVariaveis, p.variaveis, p.dados, p.numDados);
    ImportacaoPlanilha imp;
    ASSERT_TRUE(imp.Preparar(*leitor, p));
    // Each repeated name is reported once, in the order of its first appearance. Repeats aren't
    // counted among the problems.
    EXPECT_EQ(imp.NomesRepetidos(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(imp.Problemas().empty());
}

namespace {
// The sample's rows, read from baltimore.csv by column name in the sample model's order.
struct TabelaAmostra {
    std::vector<std::string> nomes;
    std::vector<std::vector<double>> linhas;
    std::vector<std::string> estacoes;
};

TabelaAmostra LerAmostra(const TModelo& exemplo) {
    TabelaAmostra t;
    for (const auto& v : exemplo.variaveis) t.nomes.push_back(v.nome);
    // KV_TEST_DATA_DIR must be defined by the build. A missing file leaves no rows, and the size
    // check in the test would then fail.
    std::ifstream arq(std::string(KV_TEST_DATA_DIR) + "/baltimore.csv");
    std::string linha;
    std::getline(arq, linha);
    std::vector<std::string> cabecalho;
    // With i = j + 1 after each comma, the loop ends once the last field has been taken.
    for (size_t i = 0, j; i < linha.size(); i = j + 1) {
        j = linha.find(',', i);
        if (j == std::string::npos) j = linha.size();
        // Dropping one character at each end strips the quotes around each header name. Data
        // fields below are taken as they stand.
        cabecalho.push_back(linha.substr(i + 1, j - i - 2));
    }
    while (std::getline(arq, linha)) {
        std::vector<std::string> campos;
        // Using <= keeps a trailing empty field after a final comma, so column positions still
        // line up.
        for (size_t i = 0, j; i <= linha.size(); i = j + 1) {
            j = linha.find(',', i);
            if (j == std::string::npos) j = linha.size();
            campos.push_back(linha.substr(i, j - i));
        }
        std::vector<double> valores;
        for (const auto& n : t.nomes) {
            // A name missing from the header yields the header's size, and at() then throws.
            const size_t c = std::find(cabecalho.begin(), cabecalho.end(), n) - cabecalho.begin();
            valores.push_back(NumeroCsv(campos.at(c)));
        }
        t.linhas.push_back(valores);
        t.estacoes.push_back(campos.at(std::find(cabecalho.begin(), cabecalho.end(), "STATION") - cabecalho.begin()));
    }
    return t;
}

void ConferirComExemplo(const std::string& caminho, const TModelo& exemplo, size_t linhas) {
    const auto leitor = LeitorPlanilha::Abrir(caminho);
    PedidoImportacao p;
    const int n = exemplo.NumVariaveis();
    // Names run along row 1 from position 2 (column B) across n columns. Data fills the rows
    // below, and addresses sit in column A.
    MarcarVariaveis({2, 1, n + 1, 1}, p.variaveis, p.numVariaveis);
    MarcarDados({2, 2, n + 1, static_cast<int>(linhas) + 1}, p.numVariaveis, p.variaveis, p.dados, p.numDados);
    MarcarTextos({1, 2, 1, static_cast<int>(linhas) + 1}, p.numDados, p.enderecos);
    p.comEnderecos = true;
    ImportacaoPlanilha imp;
    ASSERT_TRUE(imp.Preparar(*leitor, p)) << imp.Erro();
    EXPECT_TRUE(imp.Problemas().empty());
    TModelo m(TModelo::SemTreinamento{});
    imp.Preencher(m);
    ASSERT_EQ(m.NumDados(), exemplo.NumDados()) << caminho;
    for (int i = 0; i < m.NumVariaveis(); ++i) EXPECT_EQ(m.variaveis[i].nome, exemplo.variaveis[i].nome);
    for (int r = 0; r < m.NumDados(); ++r) {
        EXPECT_EQ(m.dados[r].valores, exemplo.dados[r].valores) << caminho << " row " << r;
        EXPECT_EQ(m.dados[r].endereco, exemplo.dados[r].endereco) << caminho << " row " << r;
    }
}
}  // namespace

// The sample written as a workbook (names in row 1, "Venda <station>" in column A) imports to
// exactly the values and addresses of the sample model the program ships.
TEST(ImportacaoPlanilha, AmostraEmXlsxEXlsIgualAoModeloDeExemplo) {
    TModelo exemplo(TModelo::SemTreinamento{});
    ASSERT_TRUE(exemplo.Carregar(KV_EXEMPLO));
    const TabelaAmostra t = LerAmostra(exemplo);
    // The shipped sample is expected to hold 211 rows.
    ASSERT_EQ(t.linhas.size(), 211u);

    const std::string xlsx = Arquivo("baltimore.xlsx");
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new(xlsx.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "baltimore");
    // Names start at column B, leaving column A for the addresses.
    for (size_t j = 0; j < t.nomes.size(); ++j) worksheet_write_string(ws, 0, j + 1, t.nomes[j].c_str(), nullptr);
    for (size_t r = 0; r < t.linhas.size(); ++r) {
        // Addresses are written as "Venda " plus the station, which the comparison requires to
        // equal the sample model's addresses.
        worksheet_write_string(ws, r + 1, 0, ("Venda " + t.estacoes[r]).c_str(), nullptr);
        for (size_t j = 0; j < t.nomes.size(); ++j) worksheet_write_number(ws, r + 1, j + 1, t.linhas[r][j], nullptr);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    ConferirComExemplo(xlsx, exemplo, t.linhas.size());

    // The .xls case needs python3 with xlwt. Without it, the test skips after the .xlsx check has
    // already run.
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3-xlwt (Debian) is needed to write the .xls case";
    const std::string xls = Arquivo("baltimore.xls"), script = Arquivo("xls.py");
    {
        std::ofstream s(script);
        // The script writes the same layout, reading the CSV directly rather than through the C++
        // table.
        s << "import xlwt\nwb = xlwt.Workbook(encoding='utf-8')\nws = wb.add_sheet('baltimore')\n";
        s << "nomes = [";
        for (const auto& n : t.nomes) s << "'" << n << "',";
        s << "]\nfor j, n in enumerate(nomes): ws.write(0, j + 1, n)\n";
        s << "import csv\nfor r, l in enumerate(csv.DictReader(open('" << KV_TEST_DATA_DIR << "/baltimore.csv'))):\n";
        s << "    ws.write(r + 1, 0, 'Venda ' + l['STATION'])\n";
        s << "    for j, n in enumerate(nomes): ws.write(r + 1, j + 1, float(l[n]))\n";
        s << "wb.save('" << xls << "')\n";
    }
    // Script output is discarded. Any failure, such as xlwt missing, skips the test instead of
    // failing it.
    if (std::system(("/usr/bin/python3 " + script + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3-xlwt (Debian) is needed to write the .xls case";
    ConferirComExemplo(xls, exemplo, t.linhas.size());
}
