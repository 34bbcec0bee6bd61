// The import dialog, the include-variable dialog and the variable bank, driven offscreen.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "AmbienteQt.h"
#include "Capturas.h"
#include "PipeTeste.h"
#include "editing/BancoVariaveis.h"
#include "editing/IncluirVariavel.h"
#include "editing/import/ImportarExcel.h"
#include "model/Modelo.h"
#include "platform_planilha/PlanilhasHostis.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "services/ServicosVizinhos.h"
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

TEST(ImportarExcel, GradeMostraOsNumerosComoAPlanilhaOsGuarda) {
    AplicacaoTeste();
    const std::string caminho = (Pasta("numeros") / "precos.xlsx").string();
    const double numeros[] = {100000, 2500000, 0.0001, 1e20};
    {
        const LocaleCNaThread localeC;
        lxw_workbook* wb = workbook_new(caminho.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Precos");
        for (int i = 0; i < 4; ++i) worksheet_write_number(ws, i, 0, numeros[i], nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    TfmImportarExcel d;
    d.FormShow();
    ASSERT_TRUE(d.AbrirArquivo(caminho));
    const char* esperados[] = {"100000", "2500000", "0,0001", "1e+20"};  // a huge number keeps its exponent
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.sgConteudo->model()->index(i, 0).data().toString(), esperados[i]);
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
    EXPECT_NE(respostas.Ultimo().find("QUARTOS, dado 2 (D7): \"dois\""), std::string::npos) << respostas.Ultimo();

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

// Every damaged or hostile workbook: the dialog opens it or tells why, within 10 s, with the
// reader process held to 1 GiB; the dialog keeps working and an open model is untouched.
TEST(ImportarExcel, PlanilhasHostisNaoDerrubamODialogoNemOModelo) {
    AplicacaoTeste();
    TModelo aberto(TModelo::SemTreinamento{});
    ASSERT_TRUE(aberto.Carregar(KV_EXEMPLO));
    const std::vector<Dado> dados = aberto.dados;
    const int variaveis = aberto.NumVariaveis();
    TfmImportarExcel d;
    d.FormShow();
    RespostasRoteirizadas respostas;
    for (const CasoHostil& c : CasosHostis(Pasta("hostis"))) {
        SCOPED_TRACE(c.nome);
        d.limitesLeitura = {};
        d.limitesLeitura.programa = c.programa;
        d.limitesLeitura.segundos = c.segundos;
        d.limitesLeitura.memoriaBytes = c.memoria;
        ASSERT_EQ(d.limitesLeitura.memoriaBytes <= (1ull << 30), true);
        respostas.Limpar();
        const auto inicio = std::chrono::steady_clock::now();
        const bool aberta = d.AbrirArquivo(c.caminho);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), SegundosPorCaso);
        if (c.mensagem.empty()) {
            EXPECT_TRUE(aberta) << respostas.Ultimo();
            EXPECT_GT(d.sgConteudo->model()->rowCount(), 0);
            EXPECT_FALSE(d.sgConteudo->model()->index(0, 0).data().toString().isEmpty());
        } else {
            EXPECT_FALSE(aberta);
            EXPECT_NE(respostas.Ultimo().find(c.mensagem), std::string::npos) << respostas.Ultimo();
        }
        EXPECT_TRUE(d.btProcurar->isEnabled());
    }
    ASSERT_EQ(aberto.NumDados(), static_cast<int>(dados.size()));
    EXPECT_EQ(aberto.NumVariaveis(), variaveis);
    for (size_t r = 0; r < dados.size(); ++r) {
        EXPECT_EQ(aberto.dados[r].valores, dados[r].valores);
        EXPECT_EQ(aberto.dados[r].endereco, dados[r].endereco);
    }
}

// "Cancelar" while the reader works stops the reading, not the dialog.
TEST(ImportarExcel, CancelarInterrompeALeitura) {
    AplicacaoTeste();
    const fs::path pasta = Pasta("cancelar");
    const std::string arquivo = Planilha(pasta, false), leitor = (pasta / "leitor-parado").string();
    std::ofstream(leitor) << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(leitor, fs::perms::owner_all);
    TfmImportarExcel d;
    d.FormShow();
    RespostasRoteirizadas respostas;
    d.limitesLeitura.programa = leitor;
    bool lendoAoCancelar = false;
    QTimer::singleShot(300, &d, [&d, &lendoAoCancelar] {
        lendoAoCancelar = d.Lendo() && !d.btProcurar->isEnabled();
        d.btFechar->click();
    });
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.AbrirArquivo(arquivo));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(), 5);
    EXPECT_TRUE(lendoAoCancelar);
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    EXPECT_EQ(d.result(), 0);
    // The dialog goes on: the real reader opens the workbook.
    d.limitesLeitura.programa.clear();
    EXPECT_TRUE(d.AbrirArquivo(arquivo));
    EXPECT_EQ(d.sgConteudo->model()->index(0, 0).data().toString(), "AREA");
}

// A workbook written by openpyxl names its parts from the package root; its numbers show.
TEST(ImportarExcel, PlanilhaDoOpenpyxlMostraOsNumeros) {
    AplicacaoTeste();
    const fs::path pasta = Pasta("openpyxl");
    const std::string arquivo = (pasta / "amostra.xlsx").string(), script = (pasta / "gerar.py").string();
    std::ofstream(script) << "import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Amostra'\n"
                             "ws.append(['ÁREA', 'PREÇO', 'ENDEREÇO'])\n"
                             "ws.append([120.5, 350000, 'Rua das Acácias, 12'])\nws.append([85.25, 289999.99, 'Praça da Sé'])\n"
                             "wb.save('" << arquivo << "')\n";
    if (std::system(("/usr/bin/python3 " + script + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3-openpyxl (Debian) is needed to write the workbook";
    TfmImportarExcel d;
    d.FormShow();
    RespostasRoteirizadas respostas;
    ASSERT_TRUE(d.AbrirArquivo(arquivo)) << respostas.Ultimo();
    const auto* m = d.sgConteudo->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), "ÁREA");
    EXPECT_EQ(m->index(1, 0).data().toString(), "120,5");
    EXPECT_EQ(m->index(2, 1).data().toString(), "289999,99");
    EXPECT_EQ(m->index(2, 2).data().toString(), "Praça da Sé");
    d.resize(900, 500);
    d.show();
    QApplication::processEvents();
    d.grab().save(QString::fromStdString((PastaTemporariaTeste().parent_path() / "kv-importar-openpyxl.png").string()));
}

namespace {
void Clicar(QAbstractButton* b) {
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Cells of the grid marked with the mouse: a click on the first, Shift and a click on the
// last (grid positions from 1).
void MarcarComMouse(QTableView* g, int topo, int esquerda, int base, int direita) {
    const QModelIndex a = g->model()->index(topo - 1, esquerda - 1), b = g->model()->index(base - 1, direita - 1);
    g->scrollTo(a);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(a).center());
    g->scrollTo(b);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, g->visualRect(b).center());
}

// The message boxes that come up while it lives, answered in turn by a click on the button of
// the planned caption; their texts are kept and the first is pictured as `captura`. A box
// with no answer left is a fault and is closed.
class CaixasRespondidas {
public:
    CaixasRespondidas(std::vector<QString> botoes, const char* captura) : botoes_(std::move(botoes)), captura_(captura) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Olhar(); });
        timer_.start(20);
    }
    std::vector<std::string> textos;

private:
    void Olhar() {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (ocupado_ || !caixa || !caixa->isVisible() || caixa == ultima_) return;
        ocupado_ = true;
        ultima_ = caixa;
        textos.push_back(caixa->text().toStdString());
        if (textos.size() == 1 && captura_) Capturar(*caixa, captura_);
        QAbstractButton* alvo = nullptr;
        for (QAbstractButton* b : caixa->buttons())
            if (textos.size() <= botoes_.size() && b->text() == botoes_[textos.size() - 1]) alvo = b;
        if (alvo) {
            QTest::mouseClick(alvo, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "caixa sem resposta planejada: " << textos.back();
            caixa->reject();
        }
        ocupado_ = false;
    }
    std::vector<QString> botoes_;
    const char* captura_;
    QTimer timer_;
    QPointer<QMessageBox> ultima_;
    bool ocupado_ = false;
};

// What the user has chosen in the dialog: every range edit, disposition and count.
std::vector<QString> Escolhas(const TfmImportarExcel& d) {
    std::vector<QString> e;
    for (const auto* l : {&d.variaveis, &d.dados, &d.enderecos, &d.observacoes})
        e.insert(e.end(), {l->primeira->text(), l->ultima->text(), l->disposicao->currentText(), l->complemento->text()});
    e.insert(e.end(), {d.numVariaveis->text(), d.numDados->text(), d.cbPlanilhas->currentText()});
    return e;
}

// The grid cells shaded, as (row, column) from 0.
std::vector<std::pair<int, int>> Sombreadas(const QAbstractItemModel& m) {
    std::vector<std::pair<int, int>> s;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.index(r, c).data(Qt::BackgroundRole).isValid()) s.emplace_back(r, c);
    return s;
}

struct Importada {
    std::unique_ptr<TModelo> modelo;
    std::vector<std::string> perguntas;
};

// The sales workbook (names in A1:C1, seven sales below, addresses in column D) imported
// through the dialog shown, as a person does it: "Abrir...", the names, the values and the
// addresses marked with the mouse, "Importar...". When it has cells that become 0, the
// question is answered "Não" first, which leaves the dialog with its markings and those
// cells shaded, and then "Sim".
Importada ImportarNaJanela(const std::string& arquivo, bool comCelulasZero, const char* capturas) {
    Importada r;
    TfmImportarExcel d;
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(arquivo);
    ModeloImportado importado(true);
    const std::string pergunta = capturas ? std::string(capturas) + "-pergunta.png" : "";
    CaixasRespondidas caixas(comCelulasZero ? std::vector<QString>{"&Não", "&Sim"} : std::vector<QString>{},
                             capturas ? pergunta.c_str() : nullptr);
    auto passos = [&] {
        ASSERT_TRUE(EsperarAtiva(d));
        Clicar(d.btProcurar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Lendo() && d.sgConteudo->model()->rowCount() == 8; }, 30000));
        MarcarComMouse(d.sgConteudo, 1, 1, 1, 3);
        Clicar(d.variaveis.marcar);
        MarcarComMouse(d.sgConteudo, 2, 1, 8, 3);
        Clicar(d.dados.marcar);
        MarcarComMouse(d.sgConteudo, 2, 4, 8, 4);
        Clicar(d.enderecos.marcar);
        EXPECT_EQ(d.numDados->text(), "7");
        if (comCelulasZero) {
            const auto escolhas = Escolhas(d);
            Clicar(d.btImportar);
            ASSERT_EQ(caixas.textos.size(), 1u);
            EXPECT_EQ(importado.chamadas, 0);  // nothing imported
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(Escolhas(d), escolhas);
            // The empty and text cells of the values are shaded; the number written as a text
            // ("95,5"), the names and the addresses are not.
            EXPECT_EQ(Sombreadas(*d.sgConteudo->model()),
                      (std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {4, 2}, {5, 0}, {6, 1}}));
            if (capturas) Capturar(d, (std::string(capturas) + "-dialogo.png").c_str());
        }
        Clicar(d.btImportar);
        EXPECT_EQ(importado.chamadas, 1);
    };
    QTimer::singleShot(0, &d, [&] {
        passos();
        if (d.isVisible()) d.reject();  // a step failed: the dialog is not left open
    });
    d.Executar();
    r.modelo = std::move(importado.modelo);
    r.perguntas = caixas.textos;
    return r;
}

std::string Bytes(const fs::path& arquivo) {
    std::ifstream e(arquivo, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(e)), {});
}
}  // namespace

// Empty and text cells in the values: the user is told which, by variable, sample row and
// cell, before anything is imported, and may go back to the sheet or import them as 0. The
// model imported as 0 is, byte for byte, the one of the same sheet with 0 typed there; the
// workbook as openpyxl writes it and as gnumeric saves it in the older format ask the same.
TEST(ImportarExcel, CelulasVaziasETextosNomeadasAntesDeImportarComo0) {
    AplicacaoTeste();
    const fs::path pasta = Pasta("celulas-zero");
    const std::string script = (pasta / "gerar.py").string();
    std::ofstream(script) << "import openpyxl\n"
                             "def gravar(caminho, vendas):\n"
                             "    wb = openpyxl.Workbook()\n    ws = wb.active\n    ws.title = 'Vendas'\n"
                             "    ws.append(['ÁREA', 'QUARTOS', 'PREÇO', 'ENDEREÇO'])\n"
                             "    for i, v in enumerate(vendas): ws.append(v + ['Rua %d' % (i + 1)])\n"
                             "    wb.save(caminho)\n"
                             "gravar('" << (pasta / "vazias.xlsx").string() << "', [[120.5, 3, 350000], [85.25, 2, None], "
                             "[60, 'dois', 189000.5], [200, 4, None], ['n/d', 1, 99000], [150, '  ', 410000], ['95,5', 3, 250000]])\n"
                             "gravar('" << (pasta / "zeros.xlsx").string() << "', [[120.5, 3, 350000], [85.25, 2, 0], "
                             "[60, 0, 189000.5], [200, 4, 0], [0, 1, 99000], [150, 0, 410000], [95.5, 3, 250000]])\n";
    if (std::system(("/usr/bin/python3 " + script + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "python3-openpyxl (Debian) is needed to write the workbooks";

    const char* capturas = PastaCapturas().empty() ? nullptr : "importar-celulas-zero";
    Importada comZeros = ImportarNaJanela((pasta / "zeros.xlsx").string(), false, nullptr);
    Importada openpyxl = ImportarNaJanela((pasta / "vazias.xlsx").string(), true, capturas);
    ASSERT_TRUE(comZeros.modelo && openpyxl.modelo);
    EXPECT_EQ(comZeros.perguntas, std::vector<std::string>{});
    ASSERT_EQ(openpyxl.perguntas.size(), 2u);
    EXPECT_EQ(openpyxl.perguntas[0],
              "Há 3 células vazias e 2 com texto que não é número nos dados marcados:\n"
              "  PREÇO, dado 2 (C3): vazia\n"
              "  QUARTOS, dado 3 (B4): \"dois\"\n"
              "  PREÇO, dado 4 (C5): vazia\n"
              "  ÁREA, dado 5 (A6): \"n/d\"\n"
              "  QUARTOS, dado 6 (B7): vazia\n"
              "\nDeseja importá-las como 0 ?\nCom \"Não\", nada é importado e você volta à planilha.");
    EXPECT_EQ(openpyxl.perguntas[1], openpyxl.perguntas[0]);
    EXPECT_EQ(openpyxl.modelo->dados[1].valores, (std::vector<double>{85.25, 2, 0}));
    EXPECT_EQ(openpyxl.modelo->dados[6].valores, (std::vector<double>{95.5, 3, 250000}));
    EXPECT_EQ(openpyxl.modelo->dados[6].endereco, "Rua 7");

    ASSERT_TRUE(comZeros.modelo->Gravar((pasta / "zeros.kvn").string()));
    ASSERT_TRUE(openpyxl.modelo->Gravar((pasta / "openpyxl.kvn").string()));
    const std::string esperado = Bytes(pasta / "zeros.kvn");
    EXPECT_FALSE(esperado.empty());
    EXPECT_TRUE(Bytes(pasta / "openpyxl.kvn") == esperado);

    if (!fs::exists("/usr/bin/ssconvert")) GTEST_SKIP() << "gnumeric (ssconvert) is needed to write the .xls case";
    const fs::path xls = pasta / "vazias-gnumeric.xls";
    ASSERT_EQ(std::system(("/usr/bin/ssconvert " + (pasta / "vazias.xlsx").string() + " " + xls.string() + " >/dev/null 2>&1").c_str()), 0);
    Importada gnumeric = ImportarNaJanela(xls.string(), true, nullptr);
    ASSERT_TRUE(gnumeric.modelo);
    EXPECT_EQ(gnumeric.perguntas, openpyxl.perguntas);
    ASSERT_TRUE(gnumeric.modelo->Gravar((pasta / "gnumeric.kvn").string()));
    EXPECT_TRUE(Bytes(pasta / "gnumeric.kvn") == esperado);
}

// The user answers "Não", corrects the workbook in a spreadsheet program and saves it, and
// presses "Importar..." again: the file is read as it is on disk then. After "Não" the grid's
// current cell is the first cell named. A formula saved without its value (openpyxl computes
// nothing) is named as such. The worksheet chosen is kept by its name, though the corrected
// file gained a sheet before it, and so are the markings.
TEST(ImportarExcel, PlanilhaCorrigidaELidaDeNovoAoImportar) {
    AplicacaoTeste();
    const fs::path pasta = Pasta("corrigida");
    const std::string arquivo = (pasta / "vendas.xlsx").string(), script = (pasta / "gravar.py").string();
    std::ofstream(script) << "import sys, openpyxl\n"
                             "wb = openpyxl.Workbook()\nwb.active.title = 'Capa'\nwb.active.append(['capa'])\n"
                             "if sys.argv[1] == 'corrigida': wb.create_sheet('Notas').append(['nota'])\n"
                             "ws = wb.create_sheet('Vendas')\n"
                             "ws.append(['ÁREA', 'QUARTOS', 'PREÇO'])\n"
                             "ws.append([120.5, 3, 350000])\n"
                             "if sys.argv[1] == 'corrigida':\n"
                             "    ws.append([85.25, 2, 5000])\n    ws.append([60, 2, 175000])\n"
                             "else:\n"
                             "    ws.append([85.25, 2, None])\n    ws.append([60, 2, '=C2/2'])\n"
                             "wb.save('" << arquivo << "')\n";
    auto gravar = [&](const char* versao) {
        return std::system(("/usr/bin/python3 " + script + " " + versao + " >/dev/null 2>&1").c_str()) == 0;
    };
    if (!gravar("com-problemas")) GTEST_SKIP() << "python3-openpyxl (Debian) is needed to write the workbooks";

    TfmImportarExcel d;
    ArquivosRoteirizados arquivos;
    arquivos.Planejar(arquivo);
    RespostasRoteirizadas respostas;
    ModeloImportado importado(true);
    auto passos = [&] {
        ASSERT_TRUE(EsperarAtiva(d));
        Clicar(d.btProcurar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Lendo() && d.cbPlanilhas->count() == 2; }, 30000));
        d.cbPlanilhas->setFocus();
        QTest::keyClick(d.cbPlanilhas, Qt::Key_Down);  // "Vendas"
        ASSERT_EQ(d.cbPlanilhas->currentText(), "Vendas");
        ASSERT_EQ(d.sgConteudo->model()->rowCount(), 4);
        MarcarComMouse(d.sgConteudo, 1, 1, 1, 3);
        Clicar(d.variaveis.marcar);
        MarcarComMouse(d.sgConteudo, 2, 1, 4, 3);
        Clicar(d.dados.marcar);
        const auto escolhas = Escolhas(d);

        respostas.Planejar(RespostaMensagem::Nao);
        Clicar(d.btImportar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.Lendo(); }, 30000));
        ASSERT_EQ(respostas.mostradas.size(), 1u);
        EXPECT_EQ(respostas.Ultimo(),
                  "Há 1 célula vazia e 1 com fórmula sem valor calculado nos dados marcados:\n"
                  "  PREÇO, dado 2 (C3): vazia\n"
                  "  PREÇO, dado 3 (C4): fórmula sem valor calculado (=C2/2)\n"
                  "\nDeseja importá-las como 0 ?\nCom \"Não\", nada é importado e você volta à planilha.");
        EXPECT_EQ(importado.chamadas, 0);
        const QModelIndex atual = d.sgConteudo->currentIndex();
        EXPECT_EQ(std::pair(atual.row(), atual.column()), std::pair(2, 2));  // C3
        EXPECT_TRUE(d.sgConteudo->selectionModel()->isSelected(atual));
        EXPECT_EQ(Escolhas(d), escolhas);
        Capturar(d, "importar-corrigida-nao.png");

        // Corrected and saved while the dialog is open.
        ASSERT_TRUE(gravar("corrigida"));
        Clicar(d.btImportar);
        ASSERT_TRUE(QTest::qWaitFor([&] { return importado.chamadas == 1 || !d.isVisible(); }, 30000));
        EXPECT_EQ(respostas.mostradas.size(), 1u) << respostas.Ultimo();  // no second question
        EXPECT_EQ(d.cbPlanilhas->count(), 3);
        EXPECT_EQ(Escolhas(d), escolhas);
    };
    QTimer::singleShot(0, &d, [&] {
        passos();
        if (d.isVisible()) d.reject();  // a step failed: the dialog is not left open
    });
    d.Executar();
    ASSERT_EQ(importado.chamadas, 1);
    ASSERT_TRUE(importado.modelo);
    ASSERT_EQ(importado.modelo->NumDados(), 3);
    EXPECT_EQ(importado.modelo->dados[1].valores, (std::vector<double>{85.25, 2, 5000}));
    EXPECT_EQ(importado.modelo->dados[2].valores, (std::vector<double>{60, 2, 175000}));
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

// A named pipe in place of "Variaveis.kvv": the bank opens at once, empty, says that the name
// is not a file's, and "&Salvar" reports that it cannot write there.
TEST(BancoVariaveis, PipeNoLugarDoArquivo) {
    AplicacaoTeste();
    PipeTeste pipe(Pasta("banco-pipe") / "Variaveis.kvv");
    RespostasRoteirizadas respostas;
    TfmConfigurar banco;
    banco.arquivoBiblioteca = pipe.Caminho();
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog&) {
        EXPECT_EQ(banco.lbVariaveisLista->count(), 0);
        banco.btNovaClick();
        banco.edNome->setText("Area");
        banco.btGravarEdicaoClick();
        banco.btSalvarClick();
        return int(QDialog::Rejected);
    });
    banco.Executar();
    EXPECT_FALSE(pipe.Liberado());
    ASSERT_EQ(respostas.mostradas.size(), 2u);
    EXPECT_NE(respostas.mostradas[0].texto.find("não é de um arquivo comum"), std::string::npos);
    EXPECT_EQ(respostas.mostradas[0].texto.find(".bak"), std::string::npos);
    EXPECT_EQ(respostas.mostradas[1].tipo, TipoMensagem::Erro);
    EXPECT_TRUE(fs::is_fifo(pipe.Caminho()));
}
