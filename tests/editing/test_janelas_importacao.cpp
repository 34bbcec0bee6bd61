// The import dialog, the include-variable dialog and the variable bank, driven offscreen.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "AmbienteQt.h"
#include "editing/BancoVariaveis.h"
#include "editing/IncluirVariavel.h"
#include "editing/import/ImportarExcel.h"
#include "model/Modelo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/ServicosVizinhos.h"
#include "platform/core/NumeroTexto.h"

namespace fs = std::filesystem;

namespace {
fs::path Pasta(const std::string& nome) {
    const fs::path p = PastaTemporariaTeste() / nome;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Names in C5:E5 (the used range starts at C5), three rows of values below.
std::string Planilha(const fs::path& pasta, bool comTexto) {
    const std::string caminho = (pasta / "amostra.xlsx").string();
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Amostra");
    workbook_add_worksheet(wb, "Vazia");
    const char* nomes[] = {"AREA", "QUARTOS", "PRECO"};
    for (int j = 0; j < 3; ++j) worksheet_write_string(ws, 4, 2 + j, nomes[j], nullptr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) worksheet_write_number(ws, 5 + i, 2 + j, 10 * (i + 1) + j, nullptr);
    if (comTexto) worksheet_write_string(ws, 6, 3, "dois", nullptr);
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return caminho;
}

void Selecionar(TfmImportarExcel& d, int topo, int esquerda, int base, int direita) {
    auto* m = d.sgConteudo->model();
    d.sgConteudo->selectionModel()->select(QItemSelection(m->index(topo - 1, esquerda - 1), m->index(base - 1, direita - 1)),
                                           QItemSelectionModel::ClearAndSelect);
}

struct ModeloImportado {
    std::unique_ptr<TModelo> modelo;
    int chamadas = 0;
    explicit ModeloImportado(bool aceitar) {
        Principal().abrirModeloImportado = [this, aceitar](TModelo* m) {
            ++chamadas;
            if (aceitar) modelo.reset(m);
            return aceitar;
        };
    }
    ~ModeloImportado() { RestaurarPrincipal(); }
};
}  // namespace

TEST(ImportarExcel, MarcarEImportarUmaPlanilha) {
    AplicacaoTeste();
    TfmImportarExcel d;
    d.FormShow();
    RespostasRoteirizadas respostas;
    ASSERT_TRUE(d.AbrirArquivo(Planilha(Pasta("importar"), false)));
    EXPECT_EQ(d.cbPlanilhas->count(), 2);
    EXPECT_EQ(d.sgConteudo->model()->rowCount(), 4);  // C5:E8 in grid positions 1..4
    EXPECT_EQ(d.sgConteudo->model()->index(0, 0).data().toString(), "AREA");

    Selecionar(d, 1, 1, 1, 3);
    d.sbMarcarVariaveisClick();
    EXPECT_EQ(d.numVariaveis->text(), "3");
    EXPECT_EQ(d.variaveis.rotulo->text(), "Linha: ");
    Selecionar(d, 2, 1, 4, 3);  // square: the rows lie across the names
    d.sbMarcarDadosClick();
    EXPECT_EQ(d.numDados->text(), "3");
    EXPECT_EQ(d.dados.disposicao->currentText(), "Linhas");
    Selecionar(d, 2, 1, 3, 2);
    d.sbMarcarEnderecosClick();
    EXPECT_EQ(respostas.Ultimo(), "Você deve selecionar apenas uma linha ou uma coluna !");
    EXPECT_TRUE(d.enderecos.primeira->text().isEmpty());

    ModeloImportado importado(true);
    d.btImportarClick();
    ASSERT_EQ(importado.chamadas, 1);
    ASSERT_TRUE(importado.modelo);
    const TModelo& m = *importado.modelo;
    ASSERT_EQ(m.NumVariaveis(), 3);
    EXPECT_EQ(m.variaveis[2].nome, "PRECO");
    ASSERT_EQ(m.NumDados(), 3);
    EXPECT_EQ(m.dados[2].valores, (std::vector<double>{30, 31, 32}));
}

TEST(ImportarExcel, CelulaQueNaoENumeroPerguntaEArquivoRuimAvisa) {
    AplicacaoTeste();
    TfmImportarExcel d;
    d.FormShow();
    RespostasRoteirizadas respostas;
    ASSERT_TRUE(d.AbrirArquivo(Planilha(Pasta("texto"), true)));
    Selecionar(d, 1, 1, 1, 3);
    d.sbMarcarVariaveisClick();
    Selecionar(d, 2, 1, 4, 3);
    d.sbMarcarDadosClick();
    respostas.Planejar(RespostaMensagem::Nao);
    ModeloImportado importado(true);
    d.btImportarClick();
    EXPECT_EQ(importado.chamadas, 0);  // "No" creates nothing
    EXPECT_NE(respostas.Ultimo().find("D7: \"dois\""), std::string::npos) << respostas.Ultimo();

    // A file that is not a workbook: its message; the dialog keeps working.
    const fs::path ruim = Pasta("ruim") / "notas.xlsx";
    std::ofstream(ruim) << "isto não é uma planilha";
    EXPECT_FALSE(d.AbrirArquivo(ruim.string()));
    EXPECT_EQ(respostas.Ultimo(), "O arquivo não é uma planilha (.xls, .xlsx, .ods).");
    d.btImportarClick();
    EXPECT_EQ(importado.chamadas, 0);
}

// A worksheet whose used range reaches the last row: the grid has every row at once and reads
// only the cells it shows.
TEST(ImportarExcel, GradeDeUmMilhaoDeLinhas) {
    AplicacaoTeste();
    const std::string caminho = (Pasta("milhao") / "alta.xlsx").string();
    const LocaleCNaThread localeC;  // the writer prints its numbers with printf
    lxw_workbook* wb = workbook_new(caminho.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_number(ws, 0, 0, 1, nullptr);
    worksheet_write_number(ws, 1048575, 0, 2, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    TfmImportarExcel d;
    d.FormShow();
    ASSERT_TRUE(d.AbrirArquivo(caminho));
    EXPECT_EQ(d.sgConteudo->model()->rowCount(), 1048576);
    EXPECT_EQ(d.sgConteudo->model()->index(1048575, 0).data().toString(), "2");
}

TEST(IncluirVariavel, NomesDigitadosEntramAntesDoDependente) {
    AplicacaoTeste();
    TModelo m(TModelo::SemTreinamento{});
    for (const char* n : {"A", "B", "Y"}) {
        Variavel v;
        v.nome = n;
        m.variaveis.push_back(v);
    }
    m.variaveis.back().dependente = "S";
    m.dados.push_back(Dado(3, 1.0));
    int preselecionada = -1;
    Principal().mostrarPropriedadesVariavel = [&](TModelo*, int i) { preselecionada = i; };
    TfmIncluirVariavel d;
    d.arquivoBiblioteca = (Pasta("incluir") / "Variaveis.kvv").string();
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog&) {
        EXPECT_FALSE(d.btOK->isEnabled());
        for (const char* n : {"n1", "b", "n2"}) {  // "b" is already in the model
            d.edNome->setText(n);
            d.btAdicionarClick();
        }
        d.edNome->setText("N1");
        d.btAdicionarClick();  // already added
        EXPECT_EQ(d.lbAdicionadas->count(), 2);
        respostas.Planejar(RespostaMensagem::Sim);
        d.btOKClick();
        return d.result();
    });
    EXPECT_TRUE(d.Executar(&m));
    EXPECT_EQ(respostas.mostradas[0].texto, "O modelo já tem uma variável chamada \"B\" !");
    EXPECT_EQ(respostas.mostradas[1].texto, "A variável \"n1\" já está entre as adicionadas !");
    EXPECT_EQ(respostas.mostradas[2].texto, "Deseja incluir as variáveis selecionadas ?");
    std::vector<std::string> nomes;
    for (const auto& v : m.variaveis) nomes.push_back(v.nome);
    EXPECT_EQ(nomes, (std::vector<std::string>{"A", "B", "n1", "n2", "Y"}));
    EXPECT_EQ(m.variaveis[3].tipo, 9);
    EXPECT_EQ(m.dados[0].valores, (std::vector<double>{1, 1, 0, 0, 1}));
    EXPECT_EQ(preselecionada, 3);  // the last one added
    RestaurarPrincipal();
}

// The bank writes what the include dialog offers: a "Proxy" entry and an "Alocado por
// Dicotomia" one; cancelling leaves the file as it was.
TEST(BancoVariaveis, NovasEntradasSalvasEOferecidas) {
    AplicacaoTeste();
    const std::string arquivo = (Pasta("banco") / "Variaveis.kvv").string();
    RespostasRoteirizadas respostas;
    {
        TfmConfigurar banco;
        banco.arquivoBiblioteca = arquivo;
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog&) {
            for (auto [item, nome] : {std::pair{4, "Pavimentos"}, std::pair{6, "Zona por dicotomia"}}) {
                banco.cbTipoLista->setCurrentIndex(item);
                banco.cbTipoListaChange();
                banco.btNovaClick();
                EXPECT_FALSE(banco.btSalvar->isEnabled());
                banco.edNome->setText(nome);
                banco.btGravarEdicaoClick();
            }
            EXPECT_EQ(banco.lbVariaveisLista->count(), 1);
            banco.btSalvarClick();
            return banco.result();
        });
        EXPECT_EQ(banco.Executar(), QDialog::Accepted);
    }
    TVariaveisProntas lidas(TVariaveisProntas::Caminho{arquivo});
    ASSERT_EQ(lidas.Quantidade(), 2);
    EXPECT_EQ(lidas.Item(0)->IdTipo, 8);
    EXPECT_EQ(lidas.Item(1)->IdTipo, 10);
    EXPECT_EQ(lidas.Item(0)->Crescimento, "Positivo");

    std::ifstream e(arquivo, std::ios::binary);
    const std::string antes((std::istreambuf_iterator<char>(e)), {});
    {
        TfmConfigurar banco;
        banco.arquivoBiblioteca = arquivo;
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog&) {
            banco.cbTipoLista->setCurrentIndex(4);
            banco.cbTipoListaChange();
            banco.btExcluirClick();
            return int(QDialog::Rejected);  // "&Cancelar"
        });
        banco.Executar();
    }
    std::ifstream e2(arquivo, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(e2)), {}), antes);

    // The include dialog offers the Proxy entry under "Proxy".
    TModelo m(TModelo::SemTreinamento{});
    for (const char* n : {"A", "Y"}) {
        Variavel v;
        v.nome = n;
        m.variaveis.push_back(v);
    }
    TfmIncluirVariavel d;
    d.arquivoBiblioteca = arquivo;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog&) {
        d.rgEscolherClick();
        d.cbTipoLista->setCurrentIndex(4);
        d.cbTipoListaChange();
        EXPECT_EQ(d.lbVariaveisLista->count(), 1);
        d.btAdicionarClick();
        respostas.Planejar(RespostaMensagem::Sim);
        d.btOKClick();
        return d.result();
    });
    EXPECT_TRUE(d.Executar(&m));
    EXPECT_EQ(m.variaveis[1].nome, "Pavimentos");
    EXPECT_EQ(m.variaveis[1].tipo, 8);
}
