// The editing windows offscreen on the Baltimore sample, driven through the modal-run and
// message seams.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QRadioButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "AreaTransferenciaTeste.h"
#include "BotaoDireito.h"
#include "Capturas.h"
#include "AmbienteQt.h"
#include "ModeloBaltimore.h"
#include "ModeloLucas.h"
#include "engine/ServicosCalculo.h"
#include "editing/DialogosSimulacao.h"
#include "editing/InstalarEdicao.h"
#include "shell/ApoioShell.h"
#include "services/ServicosVizinhos.h"
#include "editing/JanelaDados.h"
#include "editing/JanelasOperacoes.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Mensagens.h"

namespace {
using R = RespostaMensagem;

bool MesmaAmostra(const std::vector<Dado>& a, const std::vector<Dado>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].endereco != b[i].endereco || a[i].observacao != b[i].observacao || a[i].considerado != b[i].considerado ||
            a[i].valores.size() != b[i].valores.size() ||
            std::memcmp(a[i].valores.data(), b[i].valores.data(), a[i].valores.size() * sizeof(double)) != 0)
            return false;
    }
    return true;
}

void Tecla(QObject* alvo, int tecla, const QString& texto = QString()) {
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QCoreApplication::sendEvent(alvo, &e);
}

// Runs the editor on the model; the step acts on it and closes it (or not).
template <class Passo>
void ComEditor(TModelo& modelo, Passo passo) {
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        passo(dynamic_cast<TfmDados&>(d));
        return d.result();
    });
    EditarDados(&modelo);
    EXPECT_EQ(roteiro.semRoteiro, 0);
}

int Coluna(const TfmDados& e, const std::string& nome) {
    for (int c = 0; c < e.tabela.NumColunas(); ++c)
        if (e.tabela.Titulo(c) == nome) return c;
    return -1;
}

class JanelasEdicao : public ::testing::Test {
protected:
    void SetUp() override { AplicacaoTeste(); }
};
}  // namespace

TEST_F(JanelasEdicao, EditorPerguntaAntesDeDescartarResultados) {
    auto m = ModeloBaltimore();
    m->calculado = true;
    const auto original = m->dados;
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Cancelar);
    respostas.Planejar(R::Nao);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(0, Coluna(e, "AGE"));
        e.AbrirEditor("1");
        EXPECT_TRUE(e.ConfirmarEdicao(true));
        EXPECT_TRUE(e.tbDesfazer->isEnabled());
        EXPECT_FALSE(e.FormCloseQuery());  // Cancel: stays open
        e.sbFecharClick();                 // No: closes without writing
    });
    ASSERT_EQ(respostas.mostradas.size(), 2u);
    EXPECT_EQ(respostas.mostradas[0].texto,
              "Você modificou alguns dados, os resultados calculados serão descartados\nDeseja aplicar essas mudanças ?");
    EXPECT_TRUE(MesmaAmostra(m->dados, original));
    EXPECT_FALSE(m->editado);
    EXPECT_TRUE(m->calculado);

    respostas.Limpar();
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(0, Coluna(e, "AGE"));
        e.AbrirEditor("1");
        e.ConfirmarEdicao(false);
        e.sbFecharClick();
    });
    EXPECT_EQ(m->dados[0].valores[9], 1.0);
    EXPECT_TRUE(m->editado);
}

TEST_F(JanelasEdicao, SalvarPerguntaAplicaESalvaSemFechar) {
    auto m = ModeloBaltimore();
    m->calculado = true;
    int salvos = 0;
    Principal().salvarModelo = [&] { ++salvos; };
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Nao);
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(0, 4);
        e.AbrirEditor("9");
        e.ConfirmarEdicao(true);
        e.sbSalvarClick();  // No: nothing
        EXPECT_EQ(salvos, 0);
        EXPECT_TRUE(m->calculado);
        e.sbSalvarClick();  // Yes: written, results discarded, saved; the editor stays open
        EXPECT_EQ(salvos, 1);
        EXPECT_FALSE(m->calculado);
        EXPECT_EQ(m->dados[0].valores[0], 9.0);
        EXPECT_TRUE(e.tbDesfazer->isEnabled());
        e.sbFecharClick();  // no longer calculated: no question
    });
    RestaurarPrincipal();
    EXPECT_EQ(respostas.mostradas.size(), 2u);
    EXPECT_EQ(respostas.mostradas[0].texto,
              "Para salvar o arquivo com os dados modificados, os resultados calculados\n serão descartados. Deseja salvar "
              "mesmo assim ?");
}

TEST_F(JanelasEdicao, SoEnderecoNaoPerguntaEGuardaResultados) {
    auto m = ModeloBaltimore();
    m->calculado = true;
    RespostasRoteirizadas respostas;
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(2, 3);
        e.AbrirEditor("x");
        e.ConfirmarEdicao(false);
        e.sbFecharClick();
    });
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_EQ(m->dados[2].observacao, "x");
    EXPECT_TRUE(m->calculado);
    EXPECT_FALSE(m->editado);
    EXPECT_TRUE(m->modificado);
}

TEST_F(JanelasEdicao, CancelarDeixaOModeloComoEstava) {
    auto m = ModeloBaltimore();
    const auto original = m->dados;
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(3, 5);
        e.AbrirEditor("9");
        e.ConfirmarEdicao(true);
        e.ClicarMarca(4);
        e.tbAdicionarLinhaClick();
        e.CancelarEdicao();
        e.sbCancelarClick();
    });
    EXPECT_EQ(respostas.Ultimo(), "Deseja realmente cancelar as mudanças efetuadas nessa tela ?");
    EXPECT_TRUE(MesmaAmostra(m->dados, original));
    EXPECT_FALSE(m->editado);
    EXPECT_FALSE(m->modificado);
}

// Escape in the cell editor drops what was typed and closes the window by the closing rules,
// which write what was entered before it (no question on a model not calculated).
TEST_F(JanelasEdicao, EscNoEditorDescartaODigitadoEFechaAJanela) {
    auto m = ModeloBaltimore();
    const double dwell = m->dados[0].valores[1];
    RespostasRoteirizadas respostas;
    ComEditor(*m, [&](TfmDados& e) {
        int terminou = 0;
        QObject::connect(&e, &QDialog::finished, [&] { ++terminou; });
        // Typed letters keep the editor open; Enter writes a number and edits the next column.
        e.DefinirCelulaAtual(0, 4);
        e.AbrirEditor("x");
        Tecla(e.edDado, Qt::Key_Return);
        EXPECT_TRUE(e.edDado->isVisibleTo(&e));
        e.edDado->setText("6");
        Tecla(e.edDado, Qt::Key_Return);
        EXPECT_EQ(e.tabela.Texto(0, 4), "6");
        ASSERT_TRUE(e.edDado->isVisibleTo(&e));
        e.edDado->setText("5");
        Tecla(e.edDado, Qt::Key_Escape);
        EXPECT_FALSE(e.edDado->isVisibleTo(&e));
        EXPECT_EQ(terminou, 1);
    });
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_EQ(m->dados[0].valores[0], 6.0);
    EXPECT_EQ(m->dados[0].valores[1], dwell);
    EXPECT_TRUE(m->editado);
}

TEST_F(JanelasEdicao, EnterNaUltimaCelulaEDepoisNaGradeAdicionaLinha) {
    auto m = ModeloBaltimore();
    ComEditor(*m, [&](TfmDados& e) {
        const int ultimaLinha = e.tabela.NumLinhas() - 1, ultimaColuna = e.tabela.NumColunas() - 1;
        e.DefinirCelulaAtual(ultimaLinha, ultimaColuna);
        e.AbrirEditor("8");
        EXPECT_TRUE(e.ConfirmarEdicao(true));  // Enter moves right: written, editor closed
        EXPECT_FALSE(e.edDado->isVisibleTo(&e));
        EXPECT_EQ(e.tabela.Valor(ultimaLinha, ultimaColuna), 8.0);
        e.TeclaGrade(Qt::Key_Return);
        EXPECT_EQ(e.tabela.NumLinhas(), 212);
        EXPECT_EQ(e.tabela.Numero(211), 212);
        EXPECT_TRUE(e.edDado->isVisibleTo(&e));
        e.CancelarEdicao();
        e.sbFecharClick();
    });
    EXPECT_EQ(m->NumDados(), 212);
}

TEST_F(JanelasEdicao, ColarPelaAreaDeTransferenciaECopiar) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    ComEditor(*m, [&](TfmDados& e) {
        const int nroom = Coluna(e, "NROOM");
        e.DefinirCelulaAtual(1, nroom);
        TextoNaAreaTransferencia("3\t1\r\n4\tdois\r\n");
        e.tbColarClick();
        ASSERT_EQ(respostas.mostradas.size(), 1u);
        EXPECT_EQ(respostas.Ultimo(), "O texto \"dois\" do dado 3, coluna \"DWELL\", não é um número. Nada foi colado.");
        EXPECT_FALSE(e.tbDesfazer->isEnabled());
        TextoNaAreaTransferencia("3\t1\r\n4\t0\r\n");
        e.tbColarClick();
        EXPECT_TRUE(e.tbDesfazer->isEnabled());
        EXPECT_EQ(e.tabela.Texto(2, nroom), "4");
        e.SelecionarLinhas(1, 2);
        const std::string copiado = TextoCopiadoPor([&] { e.tbCopiarClick(); });
        EXPECT_EQ(std::count(copiado.begin(), copiado.end(), '\n'), 1);
        EXPECT_EQ(copiado.substr(0, 9), "Venda 2\t\t");
        e.tbDesfazerClick();
        EXPECT_EQ(e.tabela.Texto(2, nroom), "7");
        EXPECT_TRUE(e.tbRefazer->isEnabled());
        e.sbFecharClick();
    });
}

// Real magnitudes: every value and every variable's name is drawn whole (a value column is
// as wide as its widest value), while an address wider than its column is drawn elided
// with the whole text as its tip.
TEST_F(JanelasEdicao, ValoresReaisInteirosETextosElididosComDica) {
    // Every column of the Lucas County rows, each address longer than its column.
    auto m = lucas::Modelo({"TLA", "lotsize", "age", "yrbuilt", "rooms", "beds", "baths", "halfbaths", "frontage", "depth",
                            "garagesqft", "avalue", "s1994", "s1995", "s1996", "s1997", "s1998"});
    for (Dado& d : m->dados) d.endereco += ", casa térrea em lote de esquina, área de recreação";
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(e.isVisible());
        const QFontMetrics metrica = e.sgDados->fontMetrics();
        const int margens = 2 * (e.sgDados->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, e.sgDados) + 1);
        for (int c = e.tabela.PrimeiraColunaValor(); c < e.tabela.NumColunas(); ++c) {
            const int largura = e.sgDados->columnWidth(c);
            EXPECT_GE(largura, e.sgDados->horizontalHeader()->sectionSizeHint(c)) << e.tabela.Titulo(c);
            for (int r = 0; r < e.tabela.NumLinhas(); ++r) {
                const QString t = e.grade->index(r, c).data().toString();
                ASSERT_EQ(metrica.elidedText(t, Qt::ElideRight, largura - margens), t) << e.tabela.Titulo(c) << " " << r;
            }
        }
        EXPECT_EQ(e.tabela.Texto(0, Coluna(e, "lotsize")), "53.496,00");
        EXPECT_EQ(e.sgDados->textElideMode(), Qt::ElideRight);
        const QModelIndex endereco = e.grade->index(0, 2);
        const QString inteiro = QString::fromStdString(m->dados[0].endereco);
        EXPECT_GT(metrica.horizontalAdvance(inteiro), e.sgDados->columnWidth(2));
        EXPECT_EQ(endereco.data(Qt::ToolTipRole).toString(), inteiro);
        // KV_CAPTURAS set to a folder: the window is left there as a picture.
        if (const char* pasta = std::getenv("KV_CAPTURAS"))
            EXPECT_TRUE(e.grab().save(QString::fromStdString(std::string(pasta) + "/editor-lucas.png")));
        // A value typed wider than its column widens it.
        const int price = Coluna(e, "price");
        e.DefinirCelulaAtual(0, price);
        e.AbrirEditor("123456789012");
        ASSERT_TRUE(e.ConfirmarEdicao(true));
        const QString largo = e.grade->index(0, price).data().toString();
        EXPECT_EQ(metrica.elidedText(largo, Qt::ElideRight, e.sgDados->columnWidth(price) - margens), largo);
        e.sbCancelarClick();
    });
}

// A paste of many cells runs under the progress window: "Cancelar" leaves the grid as it
// was and says nothing. A text of megabytes is pasted, then drawn cut, its tip too.
TEST_F(JanelasEdicao, ColagemLongaSobProgressoCancelavel) {
    struct ProgressoTeste : ProgressoCalculo {
        ProgressoTeste(int& a, const bool& c) : avancos(a), cancelar(c) {}
        void Avancar(int) override { ++avancos; }
        bool Cancelado() const override { return cancelar; }
        int& avancos;
        const bool& cancelar;
    };
    int criados = 0, avancos = 0;
    bool cancelar = true;
    const ServicosCalculo antes = ServicosCalculoInstalados();
    ServicosCalculo servicos = antes;
    servicos.criarProgresso = [&](const std::string& mensagem, int, int, bool oculto) -> std::unique_ptr<ProgressoCalculo> {
        ++criados;
        EXPECT_EQ(mensagem, "Colando os dados...");
        EXPECT_FALSE(oculto);
        return std::make_unique<ProgressoTeste>(avancos, cancelar);
    };
    InstalarServicosCalculo(servicos);
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        std::string bloco;
        for (int i = 0; i < 10000; ++i) bloco += "1\t2\n";
        TextoNaAreaTransferencia(bloco);
        e.DefinirCelulaAtual(0, Coluna(e, "NROOM"));
        e.tbColarClick();
        EXPECT_EQ(criados, 1);
        EXPECT_GE(avancos, 1);
        EXPECT_EQ(e.tabela.NumLinhas(), 211);
        EXPECT_FALSE(e.tbDesfazer->isEnabled());
        EXPECT_TRUE(respostas.mostradas.empty());
        cancelar = false;
        TextoNaAreaTransferencia(bloco);
        e.tbColarClick();
        EXPECT_EQ(criados, 2);
        EXPECT_EQ(e.tabela.NumLinhas(), 10000);
        // A few cells need no window.
        TextoNaAreaTransferencia("5\t6\n");
        e.tbColarClick();
        EXPECT_EQ(criados, 2);

        const std::string enorme(10 << 20, 'a');
        TextoNaAreaTransferencia(enorme);
        e.DefinirCelulaAtual(0, 2);
        e.tbColarClick();
        EXPECT_EQ(e.tabela.Texto(0, 2).size(), enorme.size());
        EXPECT_LE(e.grade->index(0, 2).data().toString().size(), 501);
        EXPECT_LE(e.grade->index(0, 2).data(Qt::ToolTipRole).toString().size(), 4001);
        e.sgDados->viewport()->repaint();
        e.sbCancelarClick();
    });
    InstalarServicosCalculo(antes);
    EXPECT_EQ(m->NumDados(), 211);
}

TEST_F(JanelasEdicao, RemoverDadoPerguntaEOrdenarMostraOIndicador) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(1, 2);
        e.tbRemoverLinhaClick();
        const int price = Coluna(e, "PRICE");
        e.ClicarCabecalho(price);
        const auto* titulos = dynamic_cast<const CabecalhoOrdenacao*>(e.sgDados->horizontalHeader());
        ASSERT_NE(titulos, nullptr);
        EXPECT_EQ(titulos->ColunaOrdenada(), price);
        EXPECT_TRUE(titulos->Ascendente());
        EXPECT_EQ(e.sgDados->model()->headerData(price, Qt::Horizontal).toString(), "PRICE");
        EXPECT_LE(e.tabela.Valor(0, price), e.tabela.Valor(1, price));
        e.sbFecharClick();
    });
    EXPECT_EQ(respostas.mostradas.at(0).texto, "Deseja remover o dado 2 ?");
    ASSERT_EQ(m->NumDados(), 210);
    for (int i = 0; i < 210; ++i) EXPECT_EQ(m->dados[static_cast<size_t>(i)].endereco, "Venda " + std::to_string(i < 1 ? 1 : i + 2));
}

TEST_F(JanelasEdicao, OperarDadosSemVariavelAvisaEComRegraDesconsidera) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& o = dynamic_cast<TfmOperarDados&>(d);
        o.btAplicarClick();
        EXPECT_EQ(respostas.Ultimo(), "Você deve selecionar uma variável para o Operando A!");
        o.lbVariaveisA->setCurrentRow(15);
        o.cbOperador->setCurrentIndex(8);
        EXPECT_TRUE(o.rbVariavelC->isChecked());  // C was cleared by a test without C
        o.OperandoC(true);
        o.edValorComparacaoB->setText("100");
        o.edValorComparacaoC->setText("abc");
        o.btAplicarClick();
        EXPECT_EQ(respostas.Ultimo(), "Valor inválido !");
        o.edValorComparacaoC->setText("200");
        o.btAplicarClick();
        return 0;
    });
    TfmOperarDados dialogo(nullptr);
    EXPECT_TRUE(dialogo.Executar(m.get()));
    std::vector<int> fora;
    for (int i = 0; i < m->NumDados(); ++i)
        if (!m->dados[static_cast<size_t>(i)].considerado) fora.push_back(i + 1);
    EXPECT_EQ(fora, (std::vector<int>{2, 3, 4, 7, 10, 44, 45, 48, 52, 58}));
    EXPECT_EQ(respostas.mostradas[2].texto,
              "Se você modificar o modelo os resultados serão descartados\nDeseja efetuar a operação assim mesmo ?");
    EXPECT_EQ(respostas.mostradas[2].titulo, "Confirmação");
}

TEST_F(JanelasEdicao, OperarVariaveisPerguntaPelosDadosIndefinidos) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& o = dynamic_cast<TfmOperarVariaveis&>(d);
        EXPECT_EQ(o.lbFormula->text(), "Variável nova = (selecione) + (selecione)");
        o.lbVariaveisA->setCurrentRow(9);  // AGE
        o.cbOperador->setCurrentIndex(5);  // Log
        EXPECT_FALSE(o.lbVariaveisB->isEnabled());
        o.edNomeVariavel->setText("PRICE");
        o.btAplicarClick();
        EXPECT_EQ(respostas.Ultimo(), "Já existe uma variável com o nome \"PRICE\" no modelo !");
        o.edNomeVariavel->setText("LNAGE");
        EXPECT_EQ(o.lbFormula->text(), "LNAGE = Log( AGE )");
        respostas.Planejar(R::Sim);
        respostas.Planejar(R::Nao);
        o.btAplicarClick();
        EXPECT_NE(respostas.Ultimo().find("nos dados 186 e 208"), std::string::npos);
        EXPECT_EQ(m->NumVariaveis(), 16);  // No: nothing created
        respostas.Planejar(R::Sim);
        respostas.Planejar(R::Sim);
        o.btAplicarClick();
        return 0;
    });
    TfmOperarVariaveis dialogo(nullptr);
    EXPECT_TRUE(dialogo.Executar(m.get()));
    ASSERT_EQ(m->NumVariaveis(), 17);
    EXPECT_EQ(m->variaveis[15].nome, "LNAGE");
    EXPECT_EQ(m->dados[185].valores[15], 0.0);
}

// "W *" is offered while the model's weight matrix is built, and gives W·A over the
// considered rows (0 in the others).
TEST_F(JanelasEdicao, OperarVariaveisDefasagemEspacial) {
    TModelo m(TModelo::SemTreinamento{});
    for (const char* n : {"A", "Y"}) {
        Variavel v;
        v.nome = n;
        m.variaveis.push_back(v);
    }
    m.variaveis.back().dependente = "S";
    const double a[] = {1, 2, 4, 8};
    for (double x : a) {
        Dado d;
        d.valores = {x, 10 * x};
        m.dados.push_back(d);
    }
    m.dados[1].considerado = false;
    // Three considered rows, each the mean of the other two.
    m.matrizPesos = {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    m.matrizPesosMontada = true;
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& o = dynamic_cast<TfmOperarVariaveis&>(d);
        EXPECT_EQ(o.cbOperador->count(), 8);
        o.lbVariaveisA->setCurrentRow(0);
        o.cbOperador->setCurrentIndex(7);
        EXPECT_FALSE(o.lbVariaveisB->isEnabled());
        o.edNomeVariavel->setText("WA");
        EXPECT_EQ(o.lbFormula->text(), "WA = W * ( A )");
        respostas.Planejar(R::Sim);
        o.btAplicarClick();
        return 0;
    });
    TfmOperarVariaveis dialogo(nullptr);
    EXPECT_TRUE(dialogo.Executar(&m));
    EXPECT_EQ(dialogo.cbOperador->count(), 7);  // offered only while it was shown
    ASSERT_EQ(m.NumVariaveis(), 3);
    EXPECT_EQ(m.variaveis[1].nome, "WA");
    EXPECT_EQ(m.dados[0].valores[1], 6.0);   // (4 + 8) / 2
    EXPECT_EQ(m.dados[1].valores[1], 0.0);   // not considered
    EXPECT_EQ(m.dados[2].valores[1], 4.5);   // (1 + 8) / 2
    EXPECT_EQ(m.dados[3].valores[1], 2.5);   // (1 + 4) / 2
}

// Leaving a value edit with a bad value for another control says "Valor inválido !" and puts
// the focus back; closing the dialog checks nothing: Esc, Alt and the letter of the closing
// button, or a click on it, close it without a message.
TEST_F(JanelasEdicao, OperacoesFechadasComValorInvalidoNaoConferem) {
    auto m = ModeloBaltimore();
    TfmOperarVariaveis variaveis(nullptr);
    TfmOperarDados dados(nullptr);
    struct Janela {
        QDialog* dialogo;
        QLineEdit* edicao;
        QPushButton* fechar;
        Qt::Key letra;
        std::function<bool()> executar;
    };
    const Janela janelas[] = {
        {&variaveis, variaveis.edValorOperando, variaveis.btCancelar, Qt::Key_E, [&] { return variaveis.Executar(m.get()); }},
        {&dados, dados.edValorComparacaoB, dados.btCancelar, Qt::Key_F, [&] { return dados.Executar(m.get()); }},
    };
    enum Modo { Esc, Alt, Clique };
    for (const Janela& j : janelas) {
        for (Modo modo : {Esc, Alt, Clique}) {
            SCOPED_TRACE(j.dialogo->windowTitle().toStdString() + " " + std::to_string(modo));
            RespostasRoteirizadas respostas;
            bool rodou = false;
            QTimer::singleShot(0, j.dialogo, [&] {
                rodou = true;
                j.dialogo->activateWindow();
                ASSERT_TRUE(EsperarAtiva(*j.dialogo));
                if (j.dialogo == &variaveis)  // B as a value, by a click on the round box
                    QTest::mouseClick(variaveis.rbValor, Qt::LeftButton, Qt::NoModifier, QPoint(7, variaveis.rbValor->height() / 2));
                ASSERT_TRUE(j.edicao->isEnabled());
                QTest::mouseClick(j.edicao, Qt::LeftButton);
                ASSERT_EQ(QApplication::focusWidget(), j.edicao);
                QTest::keyClick(j.edicao, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(j.edicao, "abc");
                QTest::keyClick(j.edicao, Qt::Key_Tab);
                EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Valor inválido !"});
                EXPECT_EQ(QApplication::focusWidget(), j.edicao);
                respostas.Limpar();
                QTest::keyClick(j.edicao, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(j.edicao, "xyz");
                if (modo == Esc) Capturar(*j.dialogo, (j.dialogo->objectName().toStdString() + "_valor_invalido.png").c_str());
                if (modo == Esc) QTest::keyClick(j.edicao, Qt::Key_Escape);
                if (modo == Alt) QTest::keyClick(j.edicao, j.letra, Qt::AltModifier);
                if (modo == Clique) QTest::mouseClick(j.fechar, Qt::LeftButton);
                QTest::qWaitFor([&] { return !j.dialogo->isVisible(); }, 2000);
                EXPECT_FALSE(j.dialogo->isVisible());
                EXPECT_TRUE(respostas.mostradas.empty());
                if (j.dialogo->isVisible()) j.dialogo->reject();
            });
            EXPECT_FALSE(j.executar());
            EXPECT_TRUE(rodou);
            QTest::qWait(50);  // the closed window's loss of the focus reaches the edit
            EXPECT_TRUE(respostas.mostradas.empty());
        }
    }
}

TEST_F(JanelasEdicao, ExcluirSoADependenteERecusado) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& x = dynamic_cast<TfmExcluirVariaveis&>(d);
        x.clbVariaveis->item(15)->setCheckState(Qt::Checked);
        x.btExcluirClick();
        return 0;
    });
    TfmExcluirVariaveis dialogo(nullptr);
    EXPECT_FALSE(dialogo.Executar(m.get()));
    EXPECT_EQ(m->NumVariaveis(), 16);
    EXPECT_NE(respostas.Ultimo().find("PRICE"), std::string::npos);
}

TEST_F(JanelasEdicao, CodigoAlocadoParaDicotomicas) {
    auto m = ModeloBaltimore();
    RespostasRoteirizadas respostas;
    TfmCodigoParaDicotomica dialogo(nullptr);
    dialogo.Executar(m.get());
    EXPECT_EQ(respostas.Ultimo(), "Não existem códigos alocados no modelo!");
    EXPECT_EQ(respostas.mostradas.back().titulo, "Aviso");

    m->variaveis[6].tipo = 5;  // BMENT
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& c = dynamic_cast<TfmCodigoParaDicotomica&>(d);
        c.cbEscolherCodigoAlocado->setCurrentIndex(0);
        c.cbEscolherCodigoAlocadoChange();
        EXPECT_EQ(c.tsDicotomicas->rowCount(), 4);
        EXPECT_EQ(c.tsDicotomicas->item(0, 1)->text(), " - (valor 0 nas dicotômicas)");
        EXPECT_EQ(c.tsDicotomicas->item(3, 1)->text(), "BMENT3");
        EXPECT_FALSE(c.btTransformar->isEnabled());
        c.edNomeGrupo->setText("Porão");
        EXPECT_TRUE(c.btTransformar->isEnabled());
        c.tsDicotomicas->item(2, 1)->setText("BMENT3");  // a repeated name
        EXPECT_FALSE(c.btTransformar->isEnabled());
        c.tsDicotomicas->item(2, 1)->setText("BMENT2");
        c.btTransformarClick();
        return 1;
    });
    dialogo.Executar(m.get());
    ASSERT_EQ(m->NumVariaveis(), 19);
    EXPECT_EQ(m->variaveis[17].nome, "BMENT3");
    EXPECT_FALSE(m->variaveis[6].habilitada);
    EXPECT_TRUE(m->modificado);
}

TEST_F(JanelasEdicao, DialogosDeSimulacao) {
    auto m = ModeloBaltimore();
    for (int i = 0; i < 3; ++i) {
        Dado s(16, 10.0 * (i + 1));
        s.endereco = "Sim " + std::to_string(i + 1);
        m->IncluirSimulacao(s, true);
    }
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    // Delete the second; then cancel; then "Excluir Todas" with its warning.
    roteiro.Planejar([](QDialog& d) {
        dynamic_cast<TfmExcluirSimulacao&>(d).btExcluirClick();
        return 1;
    });
    roteiro.Planejar([](QDialog&) { return 0; });
    // Import the first with a typed value: a non-number keeps the dialog open.
    roteiro.Planejar([&](QDialog& d) {
        auto& s = dynamic_cast<TfmImportarSimulacao&>(d);
        EXPECT_EQ(s.lbValorSimulado->text(), "10,00");
        EXPECT_EQ(s.edEndereco->text(), "Sim 1");
        s.edValor->setText("abc");
        s.btOkClick();
        EXPECT_EQ(respostas.Ultimo(), "Valor inválido !");
        EXPECT_FALSE(s.GetConfirmado());
        s.edValor->setText("1.234,5");
        s.edObservacao->setText("observado");
        s.btOkClick();
        return 1;
    });
    roteiro.Planejar([&](QDialog& d) {
        auto& x = dynamic_cast<TfmExcluirSimulacao&>(d);
        EXPECT_FALSE(x.ckExcluirTudo->isChecked());
        x.ckExcluirTudo->click();
        EXPECT_EQ(respostas.Ultimo(), "Você está prestes a excluir todas simulações!");
        x.btExcluirClick();
        return 1;
    });
    EXPECT_TRUE(ExcluirSimulacaoPerguntando(*m, 1));
    ASSERT_EQ(m->NumSimulacoes(), 2);
    EXPECT_EQ(m->simulacoes[1].endereco, "Sim 3");
    EXPECT_FALSE(ExcluirSimulacaoPerguntando(*m, 0));
    EXPECT_EQ(m->NumSimulacoes(), 2);
    EXPECT_TRUE(ImportarSimulacaoPerguntando(*m, 0));
    ASSERT_EQ(m->NumDados(), 212);
    EXPECT_EQ(m->dados.back().valores.back(), 1234.5);
    EXPECT_EQ(m->dados.back().observacao, "observado");
    EXPECT_FALSE(m->dados.back().considerado);
    EXPECT_TRUE(ExcluirSimulacaoPerguntando(*m, 0));
    EXPECT_EQ(m->NumSimulacoes(), 0);
    EXPECT_FALSE(ImportarSimulacaoPerguntando(*m, 0));  // no simulation: no dialog, nothing added
    EXPECT_EQ(m->NumDados(), 212);
    EXPECT_EQ(roteiro.semRoteiro, 0);
}

// The main window's commands reach these windows once they are installed.
TEST_F(JanelasEdicao, ComandosDaJanelaPrincipal) {
    JanelasDoPrograma programa;
    InstalarJanelasEdicao();
    int calculos = 0;
    Servicos().calcular = [&](TModelo*) { ++calculos; };
    TModelo* m = ModeloPequeno("A");
    m->calculado = true;
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& e = dynamic_cast<TfmDados&>(d);
        e.DefinirCelulaAtual(0, 4);
        e.AbrirEditor("55");
        e.ConfirmarEdicao(true);
        e.sbFecharClick();
        return 1;
    });
    roteiro.Planejar([](QDialog& d) {
        auto& x = dynamic_cast<TfmExcluirVariaveis&>(d);
        x.clbVariaveis->item(1)->setCheckState(Qt::Checked);
        x.btExcluirClick();
        return 1;
    });
    respostas.Planejar(R::Sim);
    MainForm->editarDadosActionExecute();
    EXPECT_EQ(m->dados[0].valores[0], 55.0);
    EXPECT_FALSE(m->calculado);
    EXPECT_EQ(calculos, 1);  // the calculation is offered again
    MainForm->excluirVarActionExecute();
    EXPECT_EQ(m->NumVariaveis(), 2);
    EXPECT_EQ(roteiro.semRoteiro, 0);
    Servicos() = ServicosVizinhos();
}

// "Salvar" writes the rows and saves; "Fechar" right after it has nothing left to apply: the
// model stays as saved and "Calcular" is not reopened. A change after the save is applied and
// reopens it.
TEST_F(JanelasEdicao, FecharDepoisDeSalvarSoAplicaOQueMudouDepois) {
    for (const bool mudarDepois : {false, true}) {
        SCOPED_TRACE(mudarDepois);
        JanelasDoPrograma programa;
        InstalarJanelasEdicao();
        int calculos = 0;
        Servicos().calcular = [&](TModelo*) { ++calculos; };
        TModelo* m = ModeloPequeno("A");
        m->nomeArquivo = (PastaTemporariaTeste() / "salvar-fechar.kvr").string();
        MainForm->CriarSumario(m);
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            auto& e = dynamic_cast<TfmDados&>(d);
            e.DefinirCelulaAtual(0, 4);
            e.AbrirEditor("55");
            e.ConfirmarEdicao(true);
            e.sbSalvarClick();
            EXPECT_FALSE(m->modificado);
            if (mudarDepois) {
                e.DefinirCelulaAtual(1, 4);
                e.AbrirEditor("66");
                e.ConfirmarEdicao(true);
            }
            e.sbFecharClick();
            return 1;
        });
        MainForm->editarDadosActionExecute();
        EXPECT_EQ(m->dados[0].valores[0], 55.0);
        EXPECT_EQ(m->dados[1].valores[0], mudarDepois ? 66.0 : 70.0);
        EXPECT_EQ(m->modificado, mudarDepois);
        EXPECT_EQ(calculos, mudarDepois ? 1 : 0);
        Servicos() = ServicosVizinhos();
    }
}

// With the only row removed there is no cell: F2 and typing open no editor on it.
TEST_F(JanelasEdicao, SemLinhasNaoAbreEditor) {
    auto m = ModeloBaltimore();
    m->dados.resize(1);
    RespostasRoteirizadas respostas;
    respostas.Planejar(R::Sim);
    ComEditor(*m, [&](TfmDados& e) {
        e.DefinirCelulaAtual(0, 2);
        e.tbRemoverLinhaClick();
        ASSERT_EQ(e.tabela.NumLinhas(), 0);
        e.TeclaGrade(Qt::Key_F2);
        EXPECT_FALSE(e.edDado->isVisibleTo(&e));
        e.AbrirEditor("7");
        EXPECT_FALSE(e.edDado->isVisibleTo(&e));
        EXPECT_FALSE(e.ConfirmarEdicao(true));
        e.sbFecharClick();
    });
}

namespace {
// Runs the editor as the program does, through exec() on the screen; the step drives the
// shown window with keys, and the window is closed after it when the step left it open.
template <class Passo>
void NaTela(TModelo& modelo, Passo passo) {
    bool rodou = false;
    QTimer::singleShot(0, [&] {
        auto* e = dynamic_cast<TfmDados*>(QApplication::activeModalWidget());
        if (!e) return;
        rodou = true;
        e->activateWindow();
        if (EsperarAtiva(*e)) passo(*e);
        else ADD_FAILURE() << "the editor never became the active window";
        if (e->isVisible()) e->done(QDialog::Accepted);
    });
    EditarDados(&modelo);
    EXPECT_TRUE(rodou);
}

// A key pressed and released on whatever holds the focus, as from the keyboard.
void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), tecla, mod);
}
void Digitar(const QString& texto) {
    for (const QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

std::pair<int, int> Atual(const TfmDados& e) { return {e.sgDados->currentIndex().row(), e.sgDados->currentIndex().column()}; }

// A click on a cell of the scrolling grid, at its centre.
void ClicarCelula(TfmDados& e, int linha, int coluna) {
    const QModelIndex i = e.grade->index(linha, coluna);
    e.sgDados->scrollTo(i);
    QTest::mouseClick(e.sgDados->viewport(), Qt::LeftButton, Qt::NoModifier, e.sgDados->visualRect(i).center());
}
}  // namespace

// A refused number keeps the editor on its text; a click elsewhere drops what was typed;
// Tab on the last column goes to the address of the next row; Ctrl+Z and Ctrl+Y undo and
// redo as the buttons do.
TEST_F(JanelasEdicao, TeclasDoEditorDeCelulaNaTela) {
    auto m = ModeloBaltimore();
    NaTela(*m, [&](TfmDados& e) {
        const int nroom = Coluna(e, "NROOM"), ultima = e.tabela.NumColunas() - 1;
        e.DefinirCelulaAtual(0, nroom);
        ASSERT_EQ(QApplication::focusWidget(), e.sgDados);
        using Par = std::pair<int, int>;
        Digitar("x");
        Tecla(Qt::Key_Return);  // no number: the editor stays
        EXPECT_EQ(QApplication::focusWidget(), e.edDado);
        EXPECT_EQ(Atual(e), Par(0, nroom));
        Tecla(Qt::Key_Backspace);
        Digitar("6");
        Tecla(Qt::Key_Return);  // written; Enter moves right and edits there
        EXPECT_EQ(e.tabela.Texto(0, nroom), "6");
        EXPECT_EQ(Atual(e), Par(0, nroom + 1));
        const std::string seguinte = e.tabela.Texto(0, nroom + 1);
        Digitar("8");
        ClicarCelula(e, 1, nroom + 1);  // the editor loses the focus: the 8 is dropped
        EXPECT_FALSE(e.edDado->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), e.sgDados);
        EXPECT_EQ(Atual(e), Par(1, nroom + 1));
        EXPECT_EQ(e.tabela.Texto(0, nroom + 1), seguinte);

        e.DefinirCelulaAtual(3, ultima);
        Tecla(Qt::Key_Tab);  // opens on the cell's text, selected
        ASSERT_EQ(QApplication::focusWidget(), e.edDado);
        Digitar("9");
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(e.tabela.Valor(3, ultima), 9.0);
        EXPECT_EQ(Atual(e), Par(4, 2));
        EXPECT_EQ(QApplication::focusWidget(), e.sgDados);
        Digitar("R");
        EXPECT_EQ(e.edDado->geometry(), e.sgDados->visualRect(e.grade->index(4, 2)));
        ClicarCelula(e, 5, 2);

        Tecla(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(e.tabela.Valor(3, ultima), 9.0);
        EXPECT_EQ(Atual(e), Par(3, ultima));
        Tecla(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.tabela.Texto(0, nroom), "4");
        EXPECT_FALSE(e.tbDesfazer->isEnabled());
        Tecla(Qt::Key_Z, Qt::ControlModifier);  // nothing left: nothing happens
        Tecla(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(e.tabela.Texto(0, nroom), "6");
        Tecla(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(e.tabela.Valor(3, ultima), 9.0);
        EXPECT_FALSE(e.tbRefazer->isEnabled());
    });
}

// Escape in the cell editor hides it without writing and closes the window through the
// closing rules. On a calculated model their question comes: "Cancelar" leaves the window
// open with the grid focused on the same cell, so that the next value typed goes there, and
// "Sim" writes what was entered before the Escape.
TEST_F(JanelasEdicao, EscNoEditorFechaPelasRegrasDeFechamento) {
    auto m = ModeloBaltimore();
    m->calculado = true;
    const std::vector<double> linha0 = m->dados[0].valores;
    RespostasRoteirizadas respostas;
    int nroom = -1;
    NaTela(*m, [&](TfmDados& e) {
        nroom = Coluna(e, "NROOM");
        using Par = std::pair<int, int>;
        e.DefinirCelulaAtual(0, nroom);
        Digitar("7");
        Tecla(Qt::Key_Return);  // written; the editor goes on to the next column
        ASSERT_EQ(QApplication::focusWidget(), e.edDado);
        for (const char* digitado : {"9", "3"}) {
            SCOPED_TRACE(digitado);
            respostas.Planejar(R::Cancelar);
            Digitar(digitado);
            Tecla(Qt::Key_Escape);
            EXPECT_TRUE(e.isVisible());
            EXPECT_FALSE(e.edDado->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), e.sgDados);
            EXPECT_EQ(Atual(e), Par(0, nroom + 1));
        }
        Capturar(e, "dados_esc_cancelado.png");
        respostas.Planejar(R::Sim);
        Digitar("5");
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(e.isVisible());
    });
    ASSERT_EQ(respostas.mostradas.size(), 3u);
    for (const auto& r : respostas.mostradas)
        EXPECT_EQ(r.texto, "Você modificou alguns dados, os resultados calculados serão descartados\nDeseja aplicar essas mudanças ?");
    const auto v = static_cast<size_t>(nroom - 4);
    EXPECT_EQ(m->dados[0].valores[v], 7.0);
    EXPECT_EQ(m->dados[0].valores[v + 1], linha0[v + 1]);  // the Escapes wrote nothing
    EXPECT_TRUE(m->editado);
}

// The right button on either grid opens the marks menu; the current cell, the selection and
// the row's mark stay as they were.
TEST_F(JanelasEdicao, BotaoDireitoSoAbreOMenuDeMarcas) {
    auto m = ModeloBaltimore();
    NaTela(*m, [&](TfmDados& e) {
        const int nroom = Coluna(e, "NROOM");
        ClicarCelula(e, 2, nroom);
        const auto estado = [&] {
            return std::make_tuple(Atual(e), e.sgDados->selectionModel()->selectedIndexes(),
                                   e.grade->index(6, 0).data().toString().toStdString());
        };
        const auto antes = estado();
        ASSERT_EQ(std::get<0>(antes), std::make_pair(2, nroom));
        const QStringList menu{"&Considerar todos os dados", "&Desconsiderar todos os dados", "&Inverter dados considerados",
                               "&Excluir dados desconsiderados"};
        EXPECT_EQ(ClicarComBotaoDireito(e.sgDados, e.grade->index(6, nroom + 1)), menu);
        EXPECT_EQ(estado(), antes);
        for (const int coluna : {0, 1}) {
            EXPECT_EQ(ClicarComBotaoDireito(e.sgFixas, e.grade->index(6, coluna)), menu) << coluna;
            EXPECT_EQ(estado(), antes) << coluna;
        }
    });
}

// A row added at the bottom stands beside its number at once, not a row below it.
TEST_F(JanelasEdicao, LinhaAdicionadaNoFimAoLadoDoSeuNumero) {
    auto m = ModeloBaltimore();
    NaTela(*m, [&](TfmDados& e) {
        const int ultimaLinha = e.tabela.NumLinhas() - 1, ultima = e.tabela.NumColunas() - 1;
        e.DefinirCelulaAtual(ultimaLinha, ultima);
        QTest::qWait(20);
        Tecla(Qt::Key_Return);  // last row, last column: a new row
        ASSERT_EQ(e.tabela.NumLinhas(), ultimaLinha + 2);
        Tecla(Qt::Key_Escape);
        QTest::qWait(50);
        const int nova = ultimaLinha + 1;
        const QRect numero = e.sgFixas->visualRect(e.grade->index(nova, 1));
        const QRect endereco = e.sgDados->visualRect(e.grade->index(nova, 2));
        EXPECT_TRUE(e.sgDados->viewport()->rect().contains(endereco));
        EXPECT_EQ(e.sgFixas->viewport()->mapTo(&e, numero.topLeft()).y(), e.sgDados->viewport()->mapTo(&e, endereco.topLeft()).y());
        EXPECT_EQ(e.grade->index(nova, 1).data().toString(), "212");
        Capturar(e, "dados_linha_nova.png");
    });
}


// The mark and number columns stay fixed whatever the mouse does on their titles: a drag from
// "Dado" to the right over the value titles, and a click that sorts by it, leave the "*"
// column in view at the left edge and the current cell where it was.
TEST_F(JanelasEdicao, ColunasFixasNaoRolamAoArrastarDoTituloDado) {
    auto m = ModeloBaltimore();
    NaTela(*m, [&](TfmDados& e) {
        const QRect marca = e.sgFixas->visualRect(e.grade->index(0, 0));
        QTest::mouseClick(e.sgFixas->viewport(), Qt::LeftButton, Qt::NoModifier, marca.center());
        ASSERT_EQ(e.grade->index(0, 0).data().toString(), "*");
        e.DefinirCelulaAtual(2, 5);
        QHeaderView* titulos = e.sgFixas->horizontalHeader();
        const QPoint dado(titulos->sectionViewportPosition(1) + titulos->sectionSize(1) / 2, titulos->height() / 2);
        auto fixas = [&](const char* quando) {
            SCOPED_TRACE(quando);
            EXPECT_EQ(e.sgFixas->horizontalScrollBar()->value(), 0);
            EXPECT_EQ(e.sgFixas->visualRect(e.grade->index(0, 0)), marca);
            EXPECT_TRUE(e.sgFixas->viewport()->rect().contains(e.sgFixas->visualRect(e.grade->index(0, 1))));
            EXPECT_EQ(titulos->sectionViewportPosition(0), 0);
        };
        QTest::mousePress(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, dado);
        fixas("pressionado");
        for (int dx = 20; dx <= 600; dx += 40) QTest::mouseMove(titulos->viewport(), dado + QPoint(dx, 0));
        QTest::mouseRelease(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, dado + QPoint(600, 0));
        fixas("arrastado");
        EXPECT_EQ(Atual(e), std::make_pair(2, 5));
        Capturar(e, "dados_colunas_fixas.png");
        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, dado);  // sorts, descending
        EXPECT_EQ(e.tabela.ColunaOrdenada(), 1);
        EXPECT_FALSE(e.tabela.OrdemAscendente());
        fixas("ordenado");
        EXPECT_EQ(e.grade->index(e.tabela.NumLinhas() - 1, 0).data().toString(), "*");  // row 1, now last
    });
}

// The top-left cell holds the column-width button and a free part: a press on the button fits
// the widths (and a second one restores them), a press on the free part selects every data
// cell, on the shown window.
TEST_F(JanelasEdicao, CantoSuperiorEsquerdoBotaoEParteLivre) {
    auto m = ModeloBaltimore();
    NaTela(*m, [&](TfmDados& e) {
        QHeaderView* titulos = e.sgFixas->horizontalHeader();
        QPushButton* botao = e.btOtimizarLarguras;
        const QRect canto(titulos->sectionViewportPosition(0), 0, titulos->sectionSize(0), titulos->height());
        const QRect noBotao = botao->geometry();
        ASSERT_TRUE(botao->isVisible());
        ASSERT_TRUE(canto.contains(noBotao));
        // The free part: the cell's rows below the button, at least a few pixels to aim at.
        const QRect livre(canto.left(), noBotao.bottom() + 1, canto.width(), canto.bottom() - noBotao.bottom());
        ASSERT_GE(livre.height(), 5);
        ASSERT_EQ(titulos->viewport()->childAt(livre.center()), nullptr);
        Capturar(e, "dados_canto.png");

        const int largura = e.sgDados->columnWidth(Coluna(e, "PRICE"));
        QTest::mouseClick(botao, Qt::LeftButton, Qt::NoModifier, botao->rect().center());
        EXPECT_EQ(botao->text(), ">");
        EXPECT_NE(e.sgDados->columnWidth(Coluna(e, "PRICE")), largura);
        EXPECT_TRUE(e.sgDados->selectionModel()->selectedIndexes().size() <= 1);
        QTest::mouseClick(botao, Qt::LeftButton, Qt::NoModifier, botao->rect().center());
        EXPECT_EQ(botao->text(), "<");
        EXPECT_EQ(e.sgDados->columnWidth(Coluna(e, "PRICE")), largura);

        QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier, livre.center());
        const int linhas = e.tabela.NumLinhas(), colunas = e.tabela.NumColunas();
        const QItemSelectionModel* selecao = e.sgDados->selectionModel();
        EXPECT_EQ(selecao->selectedIndexes().size(), linhas * (colunas - 2));
        for (const auto& [l, c] : {std::pair{0, 2}, {linhas - 1, colunas - 1}, {linhas / 2, 4}})
            EXPECT_TRUE(selecao->isSelected(e.grade->index(l, c))) << l << "," << c;
        EXPECT_FALSE(selecao->isSelected(e.grade->index(0, 1)));
        EXPECT_EQ(botao->text(), "<");
        Capturar(e, "dados_canto_tudo.png");
    });
}
