// The main road on real magnitudes, driven as a person drives it on shown windows: a few
// hundred Lucas County sales written as a workbook by openpyxl, imported through the import
// window, price made the dependent, "Calcular" and the chooser's "Aplicar", "Projetar" with
// the values typed in the users' form ("7500,5"), the intervals, the arbitrated value, the
// narrowest-interval equation, a simulation saved and loaded back, and every report the
// chooser offers — the appraisal one with its appraisal data — read back through the text of
// the PDF LibreOffice makes of it, each figure compared with the one the window showed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "ApoioPrograma.h"
#include "Capturas.h"
#include "ModeloLucas.h"
#include "TextoPdf.h"
#include "app/InstalarPrograma.h"
#include "calculation/Calculo.h"
#include "calculation/SelecionarEquacao.h"
#include "editing/import/ImportarExcel.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/other/RelatorioAntigo.h"
#include "shell/Main.h"
#include "shell/Propriedades.h"

namespace fs = std::filesystem;

namespace {

// Acts on the dialog named `nome` each time it runs modally (a timer of the event loop looks at
// the window on top). A step that leaves its dialog open is closed after a while and fails,
// so that a fault never hangs the run.
class PassoModal {
public:
    PassoModal(std::string nome, std::function<void(QDialog&)> passo) : nome_(std::move(nome)), passo_(std::move(passo)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Olhar(); });
        timer_.start(25);
    }
    int vezes = 0;

private:
    void Olhar() {
        if (atual_ && !atual_->isVisible()) atual_ = nullptr;
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName().toStdString() != nome_ || !d->isVisible()) return;
        if (d == atual_) {
            if (!emPasso_ && relogio_.elapsed() > 60000) {
                ADD_FAILURE() << nome_ << " ficou aberta depois do passo";
                d->reject();
            }
            return;
        }
        atual_ = d;
        ++vezes;
        emPasso_ = true;
        passo_(*d);  // may run nested event loops: this timer keeps looking meanwhile
        emPasso_ = false;
        relogio_.start();
    }
    std::string nome_;
    std::function<void(QDialog&)> passo_;
    QTimer timer_;
    QElapsedTimer relogio_;
    QPointer<QDialog> atual_;
    bool emPasso_ = false;
};

// Cells of the import grid marked as the mouse marks them (grid positions from 1).
void Marcar(TfmImportarExcel& d, int topo, int esquerda, int base, int direita) {
    auto* m = d.sgConteudo->model();
    d.sgConteudo->selectionModel()->select(QItemSelection(m->index(topo - 1, esquerda - 1), m->index(base - 1, direita - 1)),
                                           QItemSelectionModel::ClearAndSelect);
}

// The sales of the fixture as a workbook: "Endereço" in column A ("Venda N"), then price first
// (the user makes it the dependent) and the independents of the Lucas model.
const std::vector<std::string> kColunas{"price", "s1994", "lotsize", "TLA", "age"};

bool EscreverPasta(const fs::path& xlsx, const fs::path& script) {
    std::ofstream s(script);
    s << "import csv, openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\nws.title = 'Vendas'\n"
         "nomes = [";
    for (const auto& n : kColunas) s << "'" << n << "', ";
    s << "]\nws.append(['Endereço'] + nomes)\n"
         "for i, l in enumerate(csv.DictReader(open('" << lucas::Arquivo(false) << "'))):\n"
         "    ws.append(['Venda %d' % (i + 1)] + [float(l[n]) for n in nomes])\n"
         "wb.save('" << xlsx.string() << "')\n";
    s.close();
    return std::system(("/usr/bin/python3 '" + script.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

double Numero(const QLineEdit* e) { return LerNumeroAtual(e->text().toStdString()); }

}  // namespace

TEST(CaminhoEscalaReal, DaPlanilhaAosRelatorios) {
    if (!ProgramaInstalado("soffice") || !ProgramaInstalado("pdftotext"))
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) e poppler-utils não estão instalados";
    const fs::path pasta = PastaTemporariaTeste() / "escala-real";
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    const fs::path xlsx = pasta / "vendas.xlsx";
    if (!EscreverPasta(xlsx, pasta / "gerar.py"))
        GTEST_SKIP() << "python3-openpyxl (Debian) is needed to write the workbook";
    // Price made the dependent trades places with the last column.
    const std::vector<std::string> independentes{"age", "s1994", "lotsize", "TLA"};
    const auto referencia = lucas::Modelo(independentes);
    const int vendas = referencia->NumDados();
    ASSERT_EQ(vendas, 400);

    Programa programa;
    RespostasRoteirizadas mensagens;  // any message would be a fault of the road
    ArquivosRoteirizados arquivos;
    AberturasRegistradas aberturas;

    // "Importar do Excel...": the workbook chosen, names, values and addresses marked, price
    // made the dependent in the new model's properties, the data editor left by Esc.
    {
        PassoModal importar("fmImportarExcel", [&](QDialog& d) {
            auto& imp = static_cast<TfmImportarExcel&>(d);
            arquivos.Planejar(xlsx.string());
            Clicar(imp.btProcurar);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !imp.Lendo() && imp.sgConteudo->model()->rowCount() > 0; }, 60000));
            ASSERT_EQ(imp.sgConteudo->model()->rowCount(), vendas + 1);
            EXPECT_EQ(imp.sgConteudo->model()->index(1, 1).data().toString(), "303000");
            const int n = static_cast<int>(kColunas.size());
            Marcar(imp, 1, 2, 1, n + 1);
            Clicar(imp.variaveis.marcar);
            Marcar(imp, 2, 2, vendas + 1, n + 1);
            Clicar(imp.dados.marcar);
            Marcar(imp, 2, 1, vendas + 1, 1);
            Clicar(imp.enderecos.marcar);
            EXPECT_EQ(imp.numVariaveis->text().toStdString(), std::to_string(n));
            EXPECT_EQ(imp.numDados->text().toStdString(), std::to_string(vendas));
            Clicar(imp.btImportar);
        });
        PassoModal propriedades("fmPropriedades", [&](QDialog& d) {
            auto& p = static_cast<TfmPropriedades&>(d);
            p.PageControl1->setCurrentIndex(1);
            QTest::qWait(10);
            p.modeloVarsListBox->setCurrentRow(0);  // price
            p.modeloVarsListBoxClick();
            Clicar(p.varDepCheckBox);
            EXPECT_TRUE(p.varDepCheckBox->isChecked());
            Clicar(p.okButton);
        });
        PassoModal editor("fmDados", [](QDialog& d) { QTest::keyClick(Foco(&d), Qt::Key_Escape); });
        ClicarFerramenta("importarExcelAction");
        EXPECT_EQ(importar.vezes, 1);
        EXPECT_EQ(propriedades.vezes, 1);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    TModelo* m = MainForm->modeloAtual;
    ASSERT_TRUE(m);
    ASSERT_EQ(m->NumVariaveis(), referencia->NumVariaveis());
    for (int i = 0; i < m->NumVariaveis(); ++i) EXPECT_EQ(m->variaveis[i].nome, referencia->variaveis[i].nome);
    EXPECT_EQ(m->variaveis.back().dependente, "S");
    ASSERT_EQ(m->NumDados(), vendas);
    for (int r = 0; r < vendas; ++r) {
        EXPECT_EQ(m->dados[r].valores, referencia->dados[r].valores) << r;
        EXPECT_EQ(m->dados[r].endereco, referencia->dados[r].endereco) << r;
    }

    // "Calcular": ln(price) on the others as they are, without the consistency window; the
    // chooser's "Aplicar". The fit is the one of the same rows read from the fixture.
    {
        PassoModal calc("fmCalc", [&](QDialog& d) {
            auto& c = static_cast<TfmCalc&>(d);
            for (const auto& n : independentes) c.varsValueListEditorValidate(LinhaDaVariavel(c, n), "x");
            c.varsValueListEditorValidate(LinhaDaVariavel(c, "price"), "ln(y)");
            if (c.chkAnalizarConsistencia->isChecked()) QTest::mouseClick(c.chkAnalizarConsistencia, Qt::LeftButton);
            Clicar(c.calcButton);
        });
        PassoModal escolha("fmSelecionarEquacao",
                           [](QDialog& d) { Clicar(static_cast<TfmSelecionarEquacao&>(d).Button1); });
        ClicarFerramenta("calcularAction");
        EXPECT_EQ(calc.vezes, 1);
        EXPECT_EQ(escolha.vezes, 1);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    ASSERT_TRUE(m->Calculado());
    auto calculado = lucas::Calculado(independentes);
    EXPECT_NEAR(m->r2, calculado->r2, 1e-12);

    // "Projetar": the values typed as the users write them, Enter after each; the estimate,
    // its intervals, an arbitrated value, the narrowest-interval equation; the simulation
    // saved, and loaded back by a double-click.
    const std::map<std::string, std::string> digitados{
        {"s1994", "0"}, {"lotsize", "7500,5"}, {"TLA", "1450,5"}, {"age", "0,45"}};
    std::string estimativa, arbitrado;
    {
        PassoModal projetar("fmProjetar", [&](QDialog& d) {
            auto& p = static_cast<TfmProjetar&>(d);
            ASSERT_TRUE(EsperarAtiva(d));
            const int linhas = p.sgVariaveis->rowCount() - 1;
            ASSERT_EQ(linhas, 4);
            for (int r = 0; r < linhas; ++r) {
                EXPECT_EQ(p.sgVariaveis->currentRow(), r);
                const std::string nome = p.sgVariaveis->item(r, 0)->text().toStdString();
                const int i = m->IndiceVariavelPorNome(nome);
                ASSERT_GE(i, 0);
                Digitar(&d, digitados.at(nome));
                Enter(&d);
                EXPECT_EQ(p.sgVariaveis->item(r, 2)->text().toStdString(),
                          m->FormatarValor(i, LerNumeroAtual(digitados.at(nome))))
                    << nome;
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return !p.edResultado->text().isEmpty(); }, 30000));
            EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
            estimativa = p.edResultado->text().toStdString();
            const double e = Numero(p.edResultado);
            EXPECT_DOUBLE_EQ(e, p.GetValorEstimado());
            // Of the size of these prices, inside both of its intervals.
            EXPECT_GT(e, 20000);
            EXPECT_LT(e, 300000);
            EXPECT_LT(Numero(p.edYminResultado), e);
            EXPECT_GT(Numero(p.edYmaxResultado), e);
            EXPECT_LT(Numero(p.edYminPredicao), Numero(p.edYminResultado));
            EXPECT_GT(Numero(p.edYmaxPredicao), Numero(p.edYmaxResultado));
            EXPECT_TRUE(p.lbAnalise->text().startsWith(QString::fromUtf8("Equação nº "))) << p.lbAnalise->text().toStdString();

            // The simulation saved: a new one follows, empty; a double-click on the saved
            // one brings its values and its estimate back.
            p.edEndereco->setFocus();
            Digitar(&d, "Rua das Acacias, 12");
            Clicar(p.btSalvarSimulacao);
            ASSERT_EQ(m->NumSimulacoes(), 1);
            EXPECT_EQ(p.sgVariaveis->item(0, 2) ? p.sgVariaveis->item(0, 2)->text().toStdString() : "", "");
            ASSERT_EQ(p.sgSimulacoes->rowCount(), 1);  // the newest first
            const QRect celula = p.sgSimulacoes->visualRect(p.sgSimulacoes->model()->index(0, 1));
            QTest::mouseClick(p.sgSimulacoes->viewport(), Qt::LeftButton, {}, celula.center());
            QTest::mouseDClick(p.sgSimulacoes->viewport(), Qt::LeftButton, {}, celula.center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.edResultado->text().toStdString() == estimativa; }, 30000))
                << p.edResultado->text().toStdString();
            EXPECT_EQ(p.edEndereco->text().toStdString(), "Rua das Acacias, 12");
            for (int r = 0; r < linhas; ++r) {
                const std::string nome = p.sgVariaveis->item(r, 0)->text().toStdString();
                EXPECT_EQ(LerNumeroAtual(p.sgVariaveis->item(r, 2)->text().toStdString()), LerNumeroAtual(digitados.at(nome)))
                    << nome;
            }
            // The arbitrage typed as a percentage with a decimal comma, Enter: the arbitrated
            // value is the estimate raised by it, inside the field.
            p.edPercentualArbitrio->setFocus();
            p.edPercentualArbitrio->selectAll();
            Digitar(&d, "7,5");
            Enter(&d);
            EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
            EXPECT_EQ(LerNumeroAtual(p.edPercentualArbitrio->text().toStdString()), 7.5);
            arbitrado = p.edValorArbitrado->text().toStdString();
            EXPECT_NEAR(Numero(p.edValorArbitrado), e * 1.075, 0.005);
            EXPECT_DOUBLE_EQ(p.GetValorArbitrado(), Numero(p.edValorArbitrado));
            EXPECT_LT(Numero(p.edMinimoArbitrado), e);
            EXPECT_GT(Numero(p.edMaximoArbitrado), Numero(p.edValorArbitrado));
            // Then the value itself typed, with a decimal comma, finer than the slider's
            // hundredths of a percent; Tab leaves the field. The reports print it as typed.
            const double valor = std::floor((e + Numero(p.edMaximoArbitrado)) / 2) + 0.5;
            arbitrado = FormatarGeral(valor);
            p.edValorArbitrado->setFocus();
            p.edValorArbitrado->selectAll();
            Digitar(&d, arbitrado);
            QTest::keyClick(Foco(&d), Qt::Key_Tab);
            EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
            EXPECT_EQ(p.edValorArbitrado->text().toStdString(), arbitrado);
            EXPECT_DOUBLE_EQ(p.GetValorArbitrado(), valor);

            Capturar(d, "projetar-escala-real.png");
            QTest::keyClick(Foco(&d), Qt::Key_Escape);
        });
        ClicarFerramenta("projetarAction");
        EXPECT_EQ(projetar.vezes, 1);
    }
    EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
    ASSERT_FALSE(estimativa.empty());

    // Every report the chooser offers, each to its file: the RTF ones straight to the file
    // chosen, the workbook too, the rich-text ones through their window's "Salvar". The
    // appraisal one asks its data first.
    struct Relatorio {
        int item;
        std::string arquivo;
        bool naJanela;
    };
    const std::vector<Relatorio> relatorios{
        {0, "completo.rtf", false}, {1, "laudo.rtf", false},    {2, "dados.rtf", false},
        {3, "planilha.xlsx", false},   {4, "sintetico.rtf", true}, {5, "projetar.rtf", true},
        {6, "correlacoes.rtf", true}, {7, "aderencia.rtf", false}};
    PassoModal dadosAvaliacao("fmPreRelatorioAvaliacao", [&](QDialog& d) { DigitarDadosAvaliacao(d, "Toledo"); });
    std::map<std::string, std::string> janelas;  // the rich-text windows' texts
    std::string nomes;
    for (const Relatorio& r : relatorios) {
        SCOPED_TRACE(r.arquivo);
        // The save dialog adds the suffix it offers; the RTF flow adds its own.
        const fs::path arquivo = pasta / r.arquivo;
        PassoModal escolher("fmEscolherRelatorio", [&](QDialog& d) {
            auto& e = static_cast<TfmEscolherRelatorio&>(d);
            Clicar(qobject_cast<QRadioButton*>(e.itens->button(r.item)));
            if (!r.naJanela)
                arquivos.Planejar((arquivo.extension() == ".rtf" ? fs::path(arquivo).replace_extension() : arquivo).string());
            Clicar(e.btGerarRTF);
        });
        PassoModal janela("fmOldReport", [&](QDialog& d) {
            auto& j = static_cast<TfmOldReport&>(d);
            janelas[r.arquivo] = j.reRelatorio->toPlainText().toStdString();
            arquivos.Planejar(arquivo.string());
            Clicar(j.btSalvar);
        });
        ClicarFerramenta("relatoriosAction");
        EXPECT_EQ(escolher.vezes, 1);
        EXPECT_EQ(janela.vezes, r.naJanela ? 1 : 0);
        EXPECT_EQ(mensagens.Textos(), std::vector<std::string>{});
        ASSERT_TRUE(fs::exists(arquivo));
        nomes += " " + r.arquivo;
    }
    EXPECT_EQ(dadosAvaliacao.vezes, 1);

    // Read back as the reader sees them.
    std::string log;
    ASSERT_TRUE(ConverterComLibreOffice(pasta, "pdf", nomes, log)) << log;
    std::map<std::string, std::string> textos;
    for (const Relatorio& r : relatorios) {
        const fs::path pdf = pasta / fs::path(r.arquivo).replace_extension(".pdf");
        ASSERT_TRUE(fs::exists(pdf)) << r.arquivo << "\n" << log;
        textos[r.arquivo] = Compacto(TextoPdf(pdf));
        EXPECT_FALSE(textos[r.arquivo].empty()) << r.arquivo;
        // Left for a person to look at, as the reader sees them.
        if (const fs::path capturas = PastaCapturas(); !capturas.empty())
            fs::copy_file(pdf, capturas / ("escala-real-" + pdf.filename().string()), fs::copy_options::overwrite_existing);
    }
    const std::string& laudo = textos["laudo.rtf"];
    EXPECT_NE(laudo.find("RuaAlfa12"), std::string::npos) << laudo;
    EXPECT_NE(laudo.find("Toledo"), std::string::npos);
    EXPECT_NE(laudo.find(estimativa), std::string::npos) << estimativa << "\n" << laudo;
    EXPECT_NE(laudo.find(arbitrado), std::string::npos) << arbitrado << "\n" << laudo;
    // The rich-text reports say in the file what their window showed.
    for (const auto& [arquivo, texto] : janelas) {
        std::istringstream palavras(texto);
        for (std::string p; palavras >> p;) EXPECT_NE(textos[arquivo].find(p), std::string::npos) << arquivo << ": " << p;
    }
    EXPECT_NE(textos["projetar.rtf"].find(estimativa), std::string::npos) << estimativa << "\n" << textos["projetar.rtf"];
    // The data report and the workbook carry the sales: the report as the data editor shows
    // them, the workbook as numbers (LibreOffice writes them here with a decimal point).
    const std::string preco = m->FormatarValor(m->NumVariaveis() - 1, m->dados[0].valores.back());
    EXPECT_NE(textos["dados.rtf"].find("Venda400"), std::string::npos);
    EXPECT_NE(textos["dados.rtf"].find(Compacto(preco)), std::string::npos) << preco << "\n" << textos["dados.rtf"].substr(0, 3000);
    EXPECT_NE(textos["planilha.xlsx"].find("Venda400"), std::string::npos);
    EXPECT_NE(textos["planilha.xlsx"].find("303000"), std::string::npos);
}
