/*
 * Tests that drive the calculation windows the way a user would: the calculation dialog (TfmCalc),
 * the consistency analysis, the equation chooser (TfmSelecionarEquacao), the hypothesis-test
 * window and the neural-network controls. Most tests follow the same order. They build a model,
 * either the shipped sample or small column models from ApoioCalculo.h. They hand it to
 * MainForm->CriarSumario. They plan one RoteiroModal step for each modal dialog the action is
 * expected to open, in the order the dialogs appear. Then they trigger the action, and check
 * afterwards that every planned step was used and that RespostasRoteirizadas caught only the
 * expected messages. Some tests replace installed services or Principal() hooks and put the saved
 * ones back before they end, because later tests in the same program run on the same installed
 * state.
 */
#include <gtest/gtest.h>

#include <set>

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QChart>

#include <mutex>

#include "ApoioCalculo.h"
#include "ArrastarDivisor.h"
#include "Capturas.h"
#include "BotaoDireito.h"
#include "Capturas.h"
#include "calculation/TestesHipoteses.h"
#include "platform/ui/Graficos.h"
#include "ModeloLucas.h"
#include "calculation/AjusteFinoEquacao.h"
#include "calculation/Calculo.h"
#include "calculation/InstalarCalculo.h"
#include "calculation/RankingsEquacoes.h"
#include "calculation/SelecionarEquacao.h"
#include "editing/AnalisarDados.h"
#include "editing/InstalarEdicao.h"
#include "engine/DistribuicaoDurbinWatson.h"
#include "engine/ModeloCalculo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/core/Separadores.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "shell/ApoioShell.h"
#include "services/ServicosVizinhos.h"

namespace {
// The program's windows with the calculation and editing entries installed.
struct Programa {
    // Built before the constructor body runs, so it already exists when the editing and
    // calculation entries are installed.
    JanelasDoPrograma janelas;
    Programa() {
        InstalarJanelasEdicao();
        InstalarJanelasCalculo();
    }
};

// Linear search of the grid's first column, which holds the variable names. A missing name is a
// non-fatal failure that names the variable, so the test goes on and reports the rest.
int Linha(const TfmCalc& c, const std::string& nome) {
    for (int r = 0; r < c.varsValueListEditor->rowCount(); ++r)
        if (c.varsValueListEditor->item(r, 0)->text().toStdString() == nome) return r;
    // The failure message is the missing name itself, so the test log says which variable was not
    // found.
    ADD_FAILURE() << nome;
    return -1;
}

// Column 1 of the same row holds the transformation text shown for that variable, such as "x",
// "Auto" or "ln(y)".
std::string Celula(const TfmCalc& c, const std::string& nome) {
    return c.varsValueListEditor->item(Linha(c, nome), 1)->text().toStdString();
}

// The chooser's labels are looked up by object name. The text is returned exactly as shown, with
// the display's decimal separator.
std::string Texto(const TfmSelecionarEquacao& s, const char* rotulo) { return s.Rotulo(rotulo)->text().toStdString(); }

// Unlike Linha, a missing name gives -1 and records no failure. Callers pass the result straight
// to topLevelItem or SelecionarLinha.
int LinhaLista(const TfmSelecionarEquacao& s, const std::string& nome) {
    for (int r = 0; r < s.lvVariaveis->topLevelItemCount(); ++r)
        if (s.lvVariaveis->topLevelItem(r)->text(0).toStdString() == nome) return r;
    return -1;
}

// Makes the row both current and selected, as a click would. The fine adjustment then acts on that
// variable.
void SelecionarLinha(TfmSelecionarEquacao& s, int r) {
    s.lvVariaveis->setCurrentItem(s.lvVariaveis->topLevelItem(r));
    s.lvVariaveis->topLevelItem(r)->setSelected(true);
}

// Transformation codes of the considered variables only, in model order. That is the same order as
// an equation's transformacoes, so the two vectors can be compared directly.
std::vector<int> CodigosConsiderados(const TModelo& m) {
    std::vector<int> c;
    for (const Variavel& v : m.variaveis)
        if (v.habilitada) c.push_back(v.transformacao);
    return c;
}

// Every field of two equation records.
void EsperarIguais(const ResultadoEquacao& a, const ResultadoEquacao& b) {
    EXPECT_EQ(a.valorCriterio, b.valorCriterio);
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.rOriginal, b.rOriginal);
    EXPECT_EQ(a.r2, b.r2);
    EXPECT_EQ(a.r2Ajustado, b.r2Ajustado);
    EXPECT_EQ(a.r2Original, b.r2Original);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.sOriginal, b.sOriginal);
    EXPECT_EQ(a.durbinWatson, b.durbinWatson);
    // Three residual bands, matching the three band labels the chooser shows (lblFaixa1 to
    // lblFaixa3).
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.faixasResiduos[i], b.faixasResiduos[i]);
    EXPECT_EQ(a.numAcima2S, b.numAcima2S);
    EXPECT_EQ(a.numAcima2SOriginal, b.numAcima2SOriginal);
    EXPECT_EQ(a.transformacoes, b.transformacoes);
    EXPECT_EQ(a.ajusteFino, b.ajusteFino);
    EXPECT_EQ(a.parametros, b.parametros);
    EXPECT_EQ(a.valoresT, b.valoresT);
    EXPECT_EQ(a.coeficientes, b.coeficientes);
    EXPECT_EQ(a.r2AjustadoSem, b.r2AjustadoSem);
    EXPECT_EQ(a.veredictosDurbinWatson, b.veredictosDurbinWatson);
    EXPECT_EQ(a.numero, b.numero);
    EXPECT_EQ(a.logVerossimilhanca, b.logVerossimilhanca);
    EXPECT_EQ(a.aic, b.aic);
    EXPECT_EQ(a.bic, b.bic);
    EXPECT_EQ(a.nivelConfiancaF, b.nivelConfiancaF);
}
}  // namespace

// Full path of "Calcular" on the sample: calculation dialog, consistency analysis, chooser, then
// "Equações..." and the "previous equation" recalculation on the same model.
TEST(Calcular, CaminhoNoModeloExemplo) {
    Programa p;
    // Released because CriarSumario is given a raw pointer and the test never deletes the model.
    TModelo* m = ModeloExemplo().release();
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    std::vector<std::string> progressos;
    {
        ServicosCalculo s = ServicosCalculoInstalados();
        auto criar = s.criarProgresso;
        // Records each progress message, then forwards to the progress factory that was installed
        // before, so the real progress window still appears.
        s.criarProgresso = [&progressos, criar](const std::string& msg, int a, int b, bool oculto) {
            progressos.push_back(msg);
            return criar(msg, a, b, oculto);
        };
        InstalarServicosCalculo(s);
    }
    // First modal dialog: the calculation dialog, checked on entry and then started with its
    // button.
    roteiro.Planejar([](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        // Of the sample's 16 variables, X and Y are not considered, which leaves 14 rows.
        EXPECT_EQ(c.varsValueListEditor->rowCount(), 14);
        // Dichotomous variables show "x", because they are not transformed.
        for (const char* dummy : {"DWELL", "PATIO", "FIREPL", "AC", "CITCOU"}) EXPECT_EQ(Celula(c, dummy), "x") << dummy;
        EXPECT_EQ(Celula(c, "NROOM"), "Auto");
        EXPECT_EQ(Celula(c, "PRICE"), "Auto");
        // The sample holds zero or negative values, so the memo opens with that warning rather
        // than the one about choosing a method.
        EXPECT_EQ(c.calculoMemo->toPlainText().toStdString(), AvisoZeroNegativo);
        EXPECT_EQ(c.edEquacoes->text(), "100");
        // Disabled because no earlier equation has been offered yet, unlike the step at 542.
        EXPECT_FALSE(c.btRecalcularEquacao->isEnabled());
        c.calcButton->click();
        return d.result();
    });
    // Second dialog: the consistency analysis, which flags one variable.
    roteiro.Planejar([](QDialog& d) {
        auto& a = static_cast<TfmAnalizarDados&>(d);
        EXPECT_EQ(a.NumInconsistencias(), 1);
        for (const LinhaAnalise& l : a.analise.linhas)
            if (l.diagnostico != TextoDadosConsistentes) {
                EXPECT_EQ(l, (LinhaAnalise{"BMENT", "Código Ajustado",
                                           "NBR-14653-2 Micronumerosidade - O valor 1 possui 5 dado(s). Necessita 10."}));
            }
        // 6 is the argument the test passes. The sample has a micronumerosity case to report
        // (BMENT, above).
        EXPECT_TRUE(a.TemMicronumerosidade(6));
        EXPECT_FALSE(a.FaltamDados());
        // Returning 0 ends the analysis step, and the flow still goes on to the chooser.
        return 0;
    });
    ResultadoEquacao* escolhida = nullptr;
    double r2Topo = 0.0;
    // Third dialog: the chooser. The step records which equation was picked and its R², so they
    // can be checked against the model afterwards.
    roteiro.Planejar([&](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        EXPECT_EQ(s.lvVariaveis->topLevelItemCount(), 14);
        EXPECT_TRUE(s.combos[RankDeterminacaoLinear]->isVisibleTo(&s));
        EXPECT_FALSE(s.combos[RankDesvioLinear]->isVisibleTo(&s));
        // Each item keeps its "n - R²" text and tells its equation's transformations in its
        // tooltip, one line per variable, the dependent last: no two equations alike.
        const QComboBox* ranking = s.combos[RankDeterminacaoLinear];
        // 100 items, the default number of equations to keep (the "100" field checked above).
        EXPECT_EQ(ranking->count(), 100);
        std::set<QString> dicas;
        for (int i = 0; i < ranking->count(); ++i) {
            // Each item's data is its index into the chooser's list. The visible number is that
            // index plus one, e.g. index 0 shows "1 - ".
            const int p = ranking->itemData(i).toInt();
            EXPECT_TRUE(ranking->itemText(i).startsWith(QString::number(p + 1) + " - ")) << i;
            const QString dica = ranking->itemData(i, Qt::ToolTipRole).toString();
            EXPECT_EQ(dica.toStdString(), TransformacoesEquacao(*m, *(*s.lista)[static_cast<size_t>(p)])) << i;
            // 13 line breaks give 14 lines: one per considered variable, with the dependent last.
            EXPECT_EQ(dica.count('\n'), 13) << i;
            EXPECT_TRUE(dica.section('\n', -1).startsWith("PRICE: ")) << dica.toStdString();
            dicas.insert(dica);
        }
        // The set only grows on distinct strings, so equal sizes mean no two equations share the
        // same transformations.
        EXPECT_EQ(dicas.size(), static_cast<size_t>(ranking->count()));
        // Chooses the first item of the R² ranking. The loop below checks that this item has the
        // highest R² in the list.
        s.cmbDesvioLinearChange(RankDeterminacaoLinear, 0);
        escolhida = s.equacaoSelecionada;
        r2Topo = escolhida->r2;
        for (const auto& e : *s.lista) EXPECT_LE(e->r2, r2Topo);
        s.Button1->click();
        return d.result();
    });
    // The action runs synchronously: every scripted dialog is opened and answered before trigger()
    // returns.
    MainForm->Acao("calcularAction")->trigger();
    EXPECT_TRUE(roteiro.passos.empty());
    // Exactly one progress window, opened for the search. The consistency analysis opens none.
    EXPECT_EQ(progressos, std::vector<std::string>{"Calculando equações"});
    ASSERT_TRUE(m->Calculado());
    // The model applies the very record chosen (pointer equality), not a copy of it.
    EXPECT_EQ(m->EquacaoCorrente(), escolhida);
    EXPECT_EQ(m->r2, r2Topo);
    // After applying, the considered variables carry the chosen equation's codes.
    EXPECT_EQ(CodigosConsiderados(*m), escolhida->transformacoes);
    // A calculation marks the model as modified but not as edited.
    EXPECT_TRUE(m->modificado);
    EXPECT_FALSE(m->editado);
    EXPECT_TRUE(m->durbinWatsonCalculado);
    EXPECT_TRUE(MainForm->Acao("equacoesAction")->isEnabled());
    EXPECT_TRUE(respostas.mostradas.empty());

    // "Equações..." opens on the current equation; cancelling keeps it.
    const int atual = m->equacaoAtual;
    roteiro.Planejar([&](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        // The chooser opens on the model's current equation, and its label shows that same number.
        EXPECT_EQ(s.numeroAtual, atual);
        EXPECT_EQ(Texto(s, "lblEquacaoEscolhida"), std::to_string(atual));
        // Button2 cancels, so the checks below expect the current equation to stay.
        s.Button2->click();
        return d.result();
    });
    MainForm->Acao("equacoesAction")->trigger();
    EXPECT_TRUE(m->Calculado());
    EXPECT_EQ(m->equacaoAtual, atual);

    // "Equação anterior": the codes of the equation before the reset are searched alone.
    const std::vector<int> anteriores = CodigosConsiderados(*m);
    // Offering the previous equation enables the recalculation button on the next opening of the
    // dialog, as the step below checks.
    Servicos().oferecerEquacaoAnterior();
    roteiro.Planejar([](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        EXPECT_TRUE(c.btRecalcularEquacao->isEnabled());
        c.btRecalcularEquacao->click();
        return d.result();
    });
    // The analysis runs again before the chooser, and this step simply closes it.
    roteiro.Planejar([](QDialog&) { return 0; });  // the analysis again
    roteiro.Planejar([](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        // Only the previous equation's codes are searched, which gives a single equation.
        EXPECT_EQ(s.lista->size(), 1u);
        s.Button1->click();
        return d.result();
    });
    MainForm->Acao("calcularAction")->trigger();
    EXPECT_TRUE(roteiro.passos.empty());
    EXPECT_TRUE(m->Calculado());
    EXPECT_EQ(CodigosConsiderados(*m), anteriores);
    // The offer is used up once the recalculation has run.
    EXPECT_FALSE(JanelaCalculo()->equacaoAnteriorDisponivel);
}

// Directed calculation, checked against an ordinary least-squares fit of the same model with
// ln(PRICE) as the dependent.
TEST(Calcular, EquacaoDirigidaConfereComAReferencia) {
    Programa p;
    TModelo* m = ModeloExemplo().release();
    // Nine regressors plus the dependent, so the grid below has 10 rows.
    Considerar(*m, {"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"});
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        EXPECT_EQ(c.varsValueListEditor->rowCount(), 10);
        // Every row but the last one (PRICE) is fixed to "x", so exactly one equation is
        // calculated.
        for (int r = 0; r + 1 < c.varsValueListEditor->rowCount(); ++r) c.varsValueListEditorValidate(r, "x");
        c.varsValueListEditorValidate(Linha(c, "PRICE"), "ln(y)");
        EXPECT_EQ(Celula(c, "PRICE"), "ln(y)");
        // Choosing "ln(y)" sets the dependent's code in the model to 3 at once.
        EXPECT_EQ(m->variaveis.back().transformacao, 3);
        // The analysis is turned off so that the calculation dialog is followed directly by the
        // chooser, with no analysis step.
        c.chkAnalizarConsistencia->setChecked(false);
        c.calcButton->click();
        return d.result();
    });
    roteiro.Planejar([](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        EXPECT_EQ(s.lista->size(), 1u);
        const ResultadoEquacao& e = *s.equacaoSelecionada;
        // R: lm(log(PRICE) ~ NROOM + NBATH + PATIO + FIREPL + AC + GAR + AGE + LOTSZ + SQFT)
        EXPECT_NEAR(e.r2, 0.5272, 5e-5);
        EXPECT_NEAR(e.r2Ajustado, 0.5061, 5e-5);
        EXPECT_NEAR(e.f, 24.91, 5e-3);
        EXPECT_NEAR(e.s, 0.3963, 5e-5);
        EXPECT_NEAR(LerNumeroAtual(Texto(s, "lblCoefDeterminacaoLinear")), 0.5272, 5e-5);
        EXPECT_NEAR(LerNumeroAtual(Texto(s, "lblCoefDeterminacaoAjustada")), 0.5061, 5e-5);
        // The chooser's labels use the comma decimal separator: F 24.91 reads "24,91", and s
        // 0.3963 is shown to two places as "0,40".
        EXPECT_EQ(Texto(s, "lblFCalculado"), "24,91");
        EXPECT_EQ(Texto(s, "lblDesvioLinear"), "0,40");
        // 211 rows less 9 regressors less the intercept give 201 degrees of freedom.
        EXPECT_EQ(Texto(s, "lblGrausConsiderados"), "201");
        EXPECT_EQ(Texto(s, "lblDadosConsiderados"), "211");
        EXPECT_EQ(Texto(s, "lblVariaveisTotal"), "16");
        EXPECT_EQ(Texto(s, "lblMetodoCalculo"), "Geral");
        const int age = LinhaLista(s, "AGE");
        // Column 2 holds the t value rounded to two places; column 1 holds the transformation
        // shown.
        EXPECT_EQ(s.lvVariaveis->topLevelItem(age)->text(2).toStdString(), "-5,53");  // t = −5.527
        EXPECT_EQ(s.lvVariaveis->topLevelItem(age)->text(1).toStdString(), "x");
        EXPECT_EQ(s.lvVariaveis->topLevelItem(LinhaLista(s, "PRICE"))->text(1).toStdString(), "ln(y)");
        s.Button1->click();
        return d.result();
    });
    MainForm->Acao("calcularAction")->trigger();
    ASSERT_TRUE(m->Calculado());
    EXPECT_NEAR(m->r2, 0.5272, 5e-5);
    // The fit is written back to the model's variables: AGE's t value and its coefficient on the
    // ln scale.
    EXPECT_NEAR(m->variaveis[static_cast<size_t>(Indice(*m, "AGE"))].valorT, -5.527, 5e-4);
    EXPECT_NEAR(m->variaveis[static_cast<size_t>(Indice(*m, "AGE"))].coeficiente, -0.0088007, 5e-7);

    // Loading resets the codes; every way out of the dialog puts the equation's back.
    for (int via = 0; via < 3; ++via) {
        roteiro.Planejar([via](QDialog& d) {
            auto& c = static_cast<TfmCalc&>(d);
            // On opening, the dialog shows AGE as "Auto" even though the equation fixed it to "x".
            EXPECT_EQ(Celula(c, "AGE"), "Auto");
            if (via == 0) c.closeButton->click();
            else if (via == 1) c.Button4->click();
            else {
                // The dialog is shown first, so that close() goes through a close event as a click
                // on the title bar's box would.
                d.show();
                d.close();  // the close box
            }
            return d.result();
        });
        MainForm->Acao("calcularAction")->trigger();
        // AGE goes back to 1 and PRICE to 3, the codes the equation was calculated with at 570 and
        // 571.
        EXPECT_EQ(m->variaveis[static_cast<size_t>(Indice(*m, "AGE"))].transformacao, 1) << via;
        EXPECT_EQ(m->variaveis.back().transformacao, 3) << via;
        EXPECT_TRUE(m->Calculado());
    }
}

// Window code run inside the calculation bracket raises "invalid" on X11 (a window with the
// program's icon shown). The progress window and the chooser do so here on every platform:
// the search still ends calculated, with no error message.
TEST(Calcular, FlagsDasJanelasNaoSaoErrosDoCalculo) {
    Programa p;
    TModelo* m = ModeloExemplo().release();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    // 0/0 on volatile values is computed at run time, so it sets the floating-point invalid flag
    // instead of being folded away at compile time.
    const auto levantar = [] {
        volatile double zero = 0.0;
        volatile double r = zero / zero;
        (void)r;
    };
    // A progress object that raises the flag on every step and then forwards to the real progress
    // object, if there is one.
    struct ProgressoQueLevanta : ProgressoCalculo {
        std::unique_ptr<ProgressoCalculo> real;
        std::function<void()> levantar;
        void Avancar(int delta) override {
            levantar();
            if (real) real->Avancar(delta);
        }
        // Reports cancellation only through the real progress object; without one, it never
        // cancels.
        bool Cancelado() const override { return real && real->Cancelado(); }
    };
    const ServicosCalculo antes = ServicosCalculoInstalados();
    ServicosCalculo s = antes;
    // The factory raises the flag itself before building the object, so window work done both when
    // the progress window is created and at each step is covered.
    s.criarProgresso = [&](const std::string& msg, int a, int b, bool oculto) -> std::unique_ptr<ProgressoCalculo> {
        levantar();
        auto p = std::make_unique<ProgressoQueLevanta>();
        if (antes.criarProgresso) p->real = antes.criarProgresso(msg, a, b, oculto);
        p->levantar = levantar;
        return p;
    };
    InstalarServicosCalculo(s);
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        c.chkAnalizarConsistencia->setChecked(false);
        c.calcButton->click();
        return d.result();
    });
    roteiro.Planejar([&](QDialog& d) {
        // The chooser step raises the flag too, before it accepts.
        levantar();
        static_cast<TfmSelecionarEquacao&>(d).Button1->click();
        return d.result();
    });
    MainForm->Acao("calcularAction")->trigger();
    // The previous services are put back before the checks, so a failed expectation does not leave
    // the wrapper installed for later tests.
    InstalarServicosCalculo(antes);
    // No message was shown; on failure, the last message is printed.
    EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    EXPECT_TRUE(m->Calculado());
}

// "Equações..." on a model that is already calculated: a fine adjustment made in the chooser is
// applied to the current equation.
TEST(Calcular, EquacoesAplicaUmAjusteFinoDaMesmaEquacao) {
    Programa p;
    TModelo* m = ModeloExemplo().release();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    // The dependent gets code 3 and every other variable code 1, so the engine below calculates a
    // single equation with these codes.
    for (Variavel& v : m->variaveis) v.transformacao = v.dependente == "S" ? 3 : 1;
    {
        // The engine is scoped so that it is gone before the model is handed to the main window.
        TModuloCalculo motor(m, false, false);
        const TestesTransformacao testes = {true, false, false, false, false, false, false};
        motor.CalcularEquacoes(1, 1, 0, true, m->equacoes, testes, false, false);
        m->equacaoAtual = 1;
        m->calculado = true;
        m->AplicarResultadosEquacao();
    }
    MainForm->CriarSumario(m);
    // Marked stale, as a loaded file is: the stored equations are fitted again before the chooser
    // opens, and the flag is set again afterwards.
    m->estatisticasAtuais = false;  // as loaded: the stored equations are refitted first
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        EXPECT_EQ(s.numeroAtual, 1);
        SelecionarLinha(s, LinhaLista(s, "SQFT"));
        s.btAjustarClick();
        // A fine-adjusted transformation shows as "x^" followed by its exponent.
        EXPECT_TRUE(s.lvVariaveis->topLevelItem(LinhaLista(s, "SQFT"))->text(1).startsWith("x^"));
        s.Button1->click();
        return d.result();
    });
    MainForm->Acao("equacoesAction")->trigger();
    EXPECT_TRUE(roteiro.passos.empty());
    EXPECT_TRUE(respostas.mostradas.empty());
    EXPECT_TRUE(m->Calculado());
    EXPECT_TRUE(m->estatisticasAtuais);
    // SQFT is the third considered variable (NROOM, AGE, SQFT, PRICE), so its code appears at
    // index 2 of the equation's codes.
    EXPECT_EQ(m->variaveis[static_cast<size_t>(Indice(*m, "SQFT"))].transformacao, 9);
    EXPECT_EQ(m->EquacaoCorrente()->transformacoes[2], 9);
}

// Every way a calculation can fail or be cancelled must leave the model uncalculated, with the
// result actions disabled and the summary refreshed.
TEST(Calcular, CancelarOuErroDeixaSemResultados) {
    Programa p;
    TModelo* m = ModeloExemplo().release();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    MainForm->CriarSumario(m);
    RespostasRoteirizadas respostas;
    int atualizacoes = 0;
    auto atualizar = Principal().atualizarSumario;
    // Counts summary refreshes and still forwards to the installed hook, so the real summary is
    // kept up to date.
    Principal().atualizarSumario = [&](TModelo* x) {
        ++atualizacoes;
        atualizar(x);
    };
    // Runs one calculation: the analysis is off, `preparar` edits the dialog, and an optional
    // chooser step is planned. Afterwards the model must not be calculated.
    auto calcular = [&](const std::function<void(TfmCalc&)>& preparar, const std::function<int(QDialog&)>& seletor) {
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            auto& c = static_cast<TfmCalc&>(d);
            c.chkAnalizarConsistencia->setChecked(false);
            preparar(c);
            // The button's slot is called directly rather than through click().
            c.calcButtonClick();
            return d.result();
        });
        if (seletor) roteiro.Planejar(seletor);
        // The result actions are enabled first, so the check at 743 shows that the failure
        // disabled them.
        MainForm->HabilitarAcoesResultados();
        atualizacoes = 0;
        respostas.Limpar();
        MainForm->Acao("calcularAction")->trigger();
        EXPECT_TRUE(roteiro.passos.empty());
        EXPECT_FALSE(m->Calculado());
        EXPECT_GE(atualizacoes, 1);
        EXPECT_FALSE(MainForm->Acao("equacoesAction")->isEnabled());
    };
    // The chooser cancelled.
    calcular([](TfmCalc&) {}, [](QDialog& d) {
        static_cast<TfmSelecionarEquacao&>(d).Button2->click();
        return d.result();
    });
    // Cancelling the chooser also discards the equations the search found.
    EXPECT_TRUE(m->equacoes.empty());
    EXPECT_TRUE(respostas.mostradas.empty());

    // A math error during the search: no equation list is left behind.
    auto houve = Principal().houveErroNoCalculo;
    // The hook makes the search report a math error even though the data are fine. The original
    // hook is put back right after.
    Principal().houveErroNoCalculo = [] { return true; };
    calcular([](TfmCalc&) {}, [](QDialog& d) {
        static_cast<TfmSelecionarEquacao&>(d).Button1->click();
        return d.result();
    });
    Principal().houveErroNoCalculo = houve;
    EXPECT_TRUE(m->equacoes.empty());
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Ocorreu um erro durante o cálculo, verifique os dados amostrais"});

    // A number of equations that is no number: two full stops.
    calcular([](TfmCalc& c) { c.edEquacoes->setText("abc"); }, nullptr);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Ocorreu um erro durante o cálculo, verifique os dados amostrais.."});

    // The engine refuses the data (a constant variable): one full stop.
    for (Dado& d : m->dados) d.valores[static_cast<size_t>(Indice(*m, "AGE"))] = 5.0;
    calcular([](TfmCalc&) {}, nullptr);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Ocorreu um erro durante o cálculo, verifique os dados amostrais."});
}

// The calculation dialog on its own, with no scripted flow: the grid's names and notes, its cell
// editor, "Todas", and the check on the number of equations.
TEST(Calcular, NumeroDeEquacoesENotasDoEditor) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    TfmCalc c;
    // B has a zero, C a negative value, D two values with a zero; '=' in a name.
    auto m = ModeloColunas({{0, 3, 5, 7, 9}, {-1, 3, 5, 8, 2}, {0, 1, 0, 1, 1}, {10, 20, 30, 45, 50}}, {"B", "C", "D=1", "Y"});
    c.modelo = m.get();
    c.CarregarModelo();
    // The '=' in "D=1" is shown as ':' in the grid.
    EXPECT_EQ(c.varsValueListEditor->item(2, 0)->text(), "D:1");
    // Pick list of row 1 (C, which holds a negative value): no logarithmic entry.
    EXPECT_EQ(c.varsValueListEditorGetPickList(1), (std::vector<std::string>{"Auto", "x", "1/x", "x²", "1/x²"}));
    c.varsValueListEditorSelectCell(2);
    // Selecting a cell shows that variable's note in the memo. Y, with nothing to note, leaves the
    // memo empty.
    EXPECT_EQ(c.varDescMemo->toPlainText().toStdString(), "A variável D:1 é dicotômica, portanto não será transformada");
    c.varsValueListEditorSelectCell(0);
    EXPECT_EQ(c.varDescMemo->toPlainText().toStdString(),
              "A variável B possui valor nulo (zero) e portanto não pode utilizar transformações inversa e logarítmica");
    c.varsValueListEditorSelectCell(1);
    EXPECT_EQ(c.varDescMemo->toPlainText().toStdString(),
              "A variável C possui valor negativo e portanto não pode utilizar transformação logarítmica");
    c.varsValueListEditorSelectCell(3);
    EXPECT_TRUE(c.varDescMemo->toPlainText().isEmpty());

    // The cell's editor lists the row's transformations and hands what it is left with to
    // the validation.
    {
        QAbstractItemDelegate* delegado = c.varsValueListEditor->itemDelegateForColumn(1);
        const QModelIndex indice = c.varsValueListEditor->model()->index(1, 1);
        // Creates the same combo the grid opens for row 1's cell, and writes back through the
        // delegate the way the grid does.
        auto* editor = static_cast<QComboBox*>(
            delegado->createEditor(c.varsValueListEditor->viewport(), QStyleOptionViewItem(), indice));
        // The combo lists row 1's five transformations, the same as the pick list above.
        EXPECT_EQ(editor->count(), 5);
        editor->setCurrentText("1/x²");
        delegado->setModelData(editor, c.varsValueListEditor->model(), indice);
        EXPECT_EQ(c.varsValueListEditor->item(1, 1)->text(), "1/x²");
        EXPECT_EQ(m->variaveis[1].transformacao, 6);
        // "ln(x)" is not among C's transformations, so the cell falls back to "Auto" and the code
        // to 0.
        editor->setCurrentText("ln(x)");
        delegado->setModelData(editor, c.varsValueListEditor->model(), indice);
        EXPECT_EQ(c.varsValueListEditor->item(1, 1)->text(), "Auto");
        EXPECT_EQ(m->variaveis[1].transformacao, 0);
        // The editor was created without being handed to the view, so the test owns it and deletes
        // it.
        delete editor;
    }
    // Typed into the cell: the code follows the text the cell ends with.
    c.varsValueListEditorValidate(0, "ln(x)");
    EXPECT_EQ(c.varsValueListEditor->item(0, 1)->text(), "Auto");
    EXPECT_EQ(m->variaveis[0].transformacao, 0);
    // Row 3 is the dependent Y; "1/y" gives the model code 2.
    c.varsValueListEditorValidate(3, "1/y");
    EXPECT_EQ(m->variaveis[3].transformacao, 2);

    // "Todas": x½ reaches the negative-valued C, not the two-valued D; "x" reaches everyone.
    c.btModificarTodasClick();
    EXPECT_TRUE(c.cmbTransformacao->isVisibleTo(&c));
    // Combo index 4 (x½) is applied to every row it fits. Picking from the combo hides it again.
    c.cmbTransformacaoChange(4);
    EXPECT_FALSE(c.cmbTransformacao->isVisibleTo(&c));
    EXPECT_EQ(c.varsValueListEditor->item(1, 1)->text(), "x½");
    EXPECT_EQ(c.varsValueListEditor->item(2, 1)->text(), "x");
    EXPECT_EQ(c.varsValueListEditor->item(3, 1)->text(), "y½");
    // Index 6 (1/x½) reaches C but skips B, because B holds a zero; B keeps the x½ it was given
    // before.
    c.cmbTransformacaoChange(6);  // 1/x½: not over B's zero
    EXPECT_EQ(c.varsValueListEditor->item(0, 1)->text(), "x½");
    EXPECT_EQ(c.varsValueListEditor->item(1, 1)->text(), "1/x½");
    // Index 0 sets "x" for every row, including the dichotomous D, so all four codes become 1.
    c.cmbTransformacaoChange(0);
    EXPECT_EQ(CodigosConsiderados(*m), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(c.varsValueListEditor->item(3, 1)->text(), "y");

    struct Caso {
        const char* texto;
        const char* mensagem;
        const char* fica;
    };
    // Each text is typed and the field is left. A refused text shows its message and puts back the
    // last accepted value, "100"; "250" is accepted with no message.
    const Caso casos[] = {
        {"0", MsgNumeroEquacoes, "100"},
        {"-3", MsgNumeroEquacoes, "100"},
        {"abc", MsgNumeroEquacoes, "100"},
        {"2,5", MsgNumeroEquacoes, "100"},
        {"10001", "O número máximo de equações a armazenar é 10000.", "100"},
        {"250", "", "250"},
    };
    for (const Caso& k : casos) {
        respostas.Limpar();
        c.edEquacoes->setText(k.texto);
        // The exit handler is what checks the field; setting the text alone checks nothing.
        c.edEquacoesExit();
        EXPECT_EQ(respostas.Ultimo(), k.mensagem) << k.texto;
        EXPECT_EQ(c.edEquacoes->text().toStdString(), k.fica) << k.texto;
    }
    EXPECT_TRUE(c.edEquacoes->toolTip().contains("10000"));
    // Loading the model again resets the field to its default, even after "250" was accepted.
    c.CarregarModelo();
    EXPECT_EQ(c.edEquacoes->text(), "100");

    // With no zero or negative values, the memo asks for a method to be chosen instead of warning
    // about zeros or negatives.
    auto semZero = ModeloColunas({{1, 3, 5, 7, 9}, {10, 20, 30, 45, 50}}, {"A", "Y"});
    c.modelo = semZero.get();
    c.CarregarModelo();
    EXPECT_EQ(c.calculoMemo->toPlainText().toStdString(), AvisoSelecioneMetodo);
}

// Typing on a selected transformation cell replaces the name it shows; the text typed is
// what the variable takes.
TEST(Calcular, DigitarNaCelulaDeTransformacaoSubstituiOTexto) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    TfmCalc c;
    auto m = ModeloColunas({{1, 3, 5, 7, 9}, {10, 20, 30, 45, 50}}, {"A", "Y"});
    c.modelo = m.get();
    c.CarregarModelo();
    c.show();
    c.activateWindow();  // no window manager under Xvfb: the window is raised as the user clicks it
    ASSERT_TRUE(EsperarAtiva(c));
    struct Caso {
        int linha;
        const char *digitado, *fica;
        int codigo;
    };
    // Each case gives the row, the text typed, the text the cell should end with, and the code the
    // model should take.
    const Caso casos[] = {{1, "1/y", "1/y", TransfInverso}, {0, "ln(x)", "ln(x)", TransfLn}, {1, "y", "y", TransfX}};
    for (const Caso& k : casos) {
        QTableWidget* g = c.varsValueListEditor;
        g->setFocus();
        g->setCurrentCell(k.linha, 1);
        // The cell shows a name before typing starts, so the check below proves the typed text
        // replaced it.
        ASSERT_FALSE(g->item(k.linha, 1)->text().isEmpty());
        // Typing on the grid opens the cell's editor and takes the keys into it, the way a user
        // typing on a selected cell does.
        QTest::keyClicks(g, k.digitado);
        // The open editor is the focus widget, so Return is sent to it to commit.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the cell takes the text on the next turn of the loop
        EXPECT_EQ(Celula(c, k.linha == 0 ? "A" : "Y"), k.fica) << k.digitado;
        EXPECT_EQ(m->variaveis[static_cast<size_t>(k.linha)].transformacao, k.codigo) << k.digitado;
    }
}

// The chooser's Executar called directly with an engine: an empty list, which equation opens
// preselected, and fine adjustments undone by "Cancelar".
TEST(SelecionarEquacao, PreselecaoListaVaziaEAjusteFino) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    auto m = ModeloExemplo();
    Considerar(*m, {"NROOM", "PATIO", "AGE", "LOTSZ", "SQFT"});
    TModuloCalculo motor(m.get(), false, false);
    const TestesTransformacao testes = {true, true, true, false, false, false, false};
    // Up to 20 equations with three transformation tests switched on. The test needs at least five
    // of them.
    motor.CalcularEquacoes(1, 20, 0, true, m->equacoes, testes, false, false);
    ASSERT_GE(m->equacoes.size(), 5u);

    {
        RoteiroModal roteiro;
        ListaEquacoes vazia;
        TfmSelecionarEquacao s;
        // An empty list returns false without opening any dialog: the script ran no step.
        EXPECT_FALSE(s.Executar(m.get(), vazia, 6, 211, {}, true, true, &motor));
        EXPECT_TRUE(roteiro.executados.empty());
    }
    // Only equacaoAtual 3 with preselection on opens on 3. The values 0, -1 and 99 fall outside
    // the list, and preselection off ignores the current equation; all of these open on 1.
    const std::pair<int, bool> preselecoes[] = {{0, true}, {-1, true}, {99, true}, {3, true}, {3, false}};
    for (auto [atual, preselecionar] : preselecoes) {
        RoteiroModal roteiro;
        m->equacaoAtual = atual;
        int numero = 0;
        roteiro.Planejar([&](QDialog& d) {
            numero = static_cast<TfmSelecionarEquacao&>(d).numeroAtual;
            return 0;
        });
        TfmSelecionarEquacao s;
        s.Executar(m.get(), m->equacoes, 6, 211, {}, true, preselecionar, &motor);
        EXPECT_EQ(numero, atual == 3 && preselecionar ? 3 : 1) << atual;
    }

    // Two fine adjustments, then "Cancelar": every record as it was on entry.
    m->equacaoAtual = 0;
    // A deep copy, so that adjustments made inside the dialog cannot change the records it will be
    // compared with.
    const ListaEquacoes antes = CopiarEquacoes(m->equacoes);
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        respostas.Limpar();
        // Nothing selected: the first refusal, which asks for a variable to be selected.
        s.lvVariaveis->setCurrentItem(nullptr);
        s.lvVariaveis->clearSelection();
        s.btAjustarClick();
        // PATIO is dichotomous, which gives the second refusal; the interval and step checks come
        // after it.
        SelecionarLinha(s, LinhaLista(s, "PATIO"));
        s.btAjustarClick();
        s.edIntervalo->setText("abc");
        s.btAjustarClick();
        s.edIntervalo->setText("0");
        s.btAjustarClick();
        s.edIntervalo->setText("2");
        s.edStep->setText("0");
        s.btAjustarClick();
        // With interval 2 and step 1E-17, the exponent count passes the 100000 limit, which gives
        // the last refusal.
        s.edStep->setText("1E-17");
        s.btAjustarClick();
        EXPECT_EQ(respostas.Textos(),
                  (std::vector<std::string>{"Você deve selecionar uma variável para efetuar o ajuste",
                                            "Variáveis dicotômicas não podem ser ajustadas",
                                            "'abc' não é um valor numérico válido",
                                            "Informe um valor positivo maior que zero no campo Intervalo !",
                                            "Informe um valor positivo maior que zero no campo Precisão !",
                                            "O ajuste testaria mais de 100000 expoentes. Aumente a Precisão ou diminua o Intervalo !"}));
        // None of the six refused adjustments changed the selected equation's codes.
        EXPECT_EQ(s.equacaoSelecionada->transformacoes, antes[0]->transformacoes);

        s.edStep->setText("0,1");
        const int sqft = LinhaLista(s, "SQFT");
        SelecionarLinha(s, sqft);
        const double r2 = s.equacaoSelecionada->r2;
        s.btAjustarClick();
        // The adjusted variable stays the current row after the list is rebuilt.
        EXPECT_EQ(s.lvVariaveis->currentItem(), s.lvVariaveis->topLevelItem(sqft));
        EXPECT_TRUE(s.lvVariaveis->topLevelItem(sqft)->text(1).startsWith("x^"));
        EXPECT_GT(s.equacaoSelecionada->r2, r2);
        // The rankings carry the new statistics.
        const std::string texto = "1 - " + FormatarCoeficiente(s.equacaoSelecionada->r2) + " / " +
                                  FormatarCoeficiente(s.equacaoSelecionada->r2Original);
        // The ranking item's text is the rank number, then R², a slash, and the original R², all
        // formatted as the chooser formats them.
        EXPECT_EQ(s.combos[RankDeterminacaoLinear]->findText(QString::fromStdString(texto)) >= 0, true) << texto;
        EXPECT_EQ(Texto(s, "lblCoefDeterminacaoLinear"), FormatarCoeficiente(s.equacaoSelecionada->r2));

        SelecionarLinha(s, LinhaLista(s, "LOTSZ"));
        s.btAjustarClick();
        // One more adjustment (LOTSZ), then cancel: all of them must be undone, as the loop after
        // Executar checks record by record.
        s.Button2->click();
        return d.result();
    });
    TfmSelecionarEquacao s;
    EXPECT_FALSE(s.Executar(m.get(), m->equacoes, 6, 211, {}, true, false, &motor));
    ASSERT_EQ(m->equacoes.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) EsperarIguais(*m->equacoes[i], *antes[i]);
}

// The fine adjustment's "Precisão" starts at one tenth written with the system's decimal
// separator, so that it reads back as 0,1: 40 exponents over the default interval of 2.
TEST(SelecionarEquacao, PrecisaoPadraoNoSeparadorDoSistema) {
    AplicacaoTeste();
    // The system separators are saved and put back at the end, because later tests in the same
    // program read them.
    const SeparadoresNumericos antes = SeparadoresSistema();
    struct Caso {
        SeparadoresNumericos separadores;
        const char* texto;
    };
    // Each case gives the decimal and thousands separators the system is set to, and the text the
    // step field must start with.
    const Caso casos[] = {{{",", "."}, "0,1"}, {{".", ","}, "0.1"}};
    for (const Caso& c : casos) {
        DefinirSeparadoresSistema(c.separadores);
        TfmSelecionarEquacao s;
        EXPECT_EQ(s.edStep->text().toStdString(), c.texto);
        double intervalo = 0.0, passo = 0.0;
        // The field's text, read back with the same separators it was written with, validates with
        // no message and gives exactly 0.1.
        EXPECT_EQ(ValidarAjuste(s.edIntervalo->text().toStdString(), s.edStep->text().toStdString(), intervalo, passo), "");
        EXPECT_EQ(passo, 0.1) << c.texto;
        EXPECT_EQ(TentativasAjuste(intervalo, passo), 40) << c.texto;
    }
    DefinirSeparadoresSistema(antes);
}

// The residual bands' legends are written with the model's separators, as the figures
// beside them are.
TEST(SelecionarEquacao, LegendasDasFaixasComOsSeparadoresDoModelo) {
    AplicacaoTeste();
    auto m = ModeloExemplo();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    TModuloCalculo motor(m.get(), false, false);
    const TestesTransformacao testes = {true, true, false, false, false, false, false};
    motor.CalcularEquacoes(1, 5, 0, true, m->equacoes, testes, false, false);
    ASSERT_FALSE(m->equacoes.empty());
    struct Caso {
        bool personalizado;
        const char *decimal, *milhar, *faixa2, *faixa3;
    };
    // Without personalized separators the model uses "," and "."; with them it uses the "." and
    // "," set here. Only bands 2 and 3 carry decimals.
    const Caso casos[] = {{false, ",", ".", "-1,64+1,64", "-1,96+1,96"}, {true, ".", ",", "-1.64+1.64", "-1.96+1.96"}};
    for (const Caso& c : casos) {
        m->formatadores.SetSeparadoresPersonalizados(c.personalizado);
        m->formatadores.SetSeparadorDecimal(c.decimal);
        m->formatadores.SetSeparadorMilhar(c.milhar);
        // Makes the model's formatters the current ones for the chooser's labels. They are reset
        // to nullptr at the end, so that no later test formats with this model.
        DefinirFormatadoresAtuais(&m->formatadores);
        RoteiroModal roteiro;
        std::vector<std::string> legendas;
        std::string coeficiente;
        roteiro.Planejar([&](QDialog& d) {
            auto& s = static_cast<TfmSelecionarEquacao&>(d);
            for (const char* nome : {"lblFaixa1", "lblFaixa2", "lblFaixa3"}) legendas.push_back(Texto(s, nome));
            coeficiente = Texto(s, "lblCoefDeterminacaoLinear");
            return 0;
        });
        TfmSelecionarEquacao s;
        s.Executar(m.get(), m->equacoes, 4, 211, {}, true, false, &motor);
        EXPECT_EQ(legendas, (std::vector<std::string>{"-1 a +1", c.faixa2, c.faixa3}));
        // The R² label uses the same decimal separator as the band legends.
        EXPECT_NE(coeficiente.find(c.decimal), std::string::npos) << coeficiente;
    }
    DefinirFormatadoresAtuais(nullptr);
}

TEST(SelecionarEquacao, ErroDaTabelaNoAjusteViraMensagem) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    auto m = ModeloExemplo();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    for (Variavel& v : m->variaveis) v.transformacao = 1;
    TModuloCalculo motor(m.get(), false, false);
    const TestesTransformacao testes = {true, false, false, false, false, false, false};
    motor.CalcularEquacoes(1, 1, 0, false, m->equacoes, testes, false, false);
    // Tables that throw when asked for the F critical value. The message of the exception is what
    // the user must see.
    struct SemTabelas : FonteTabelas {
        double ValorCriticoF(int, int, int) override { throw std::runtime_error("ARQ. SNEDECOR NAO ABRE"); }
        void LimitesDurbinWatson(int, int, int, double&, double&) override {}
        double ValorCriticoStudent(int) override { return 1.0; }
    };
    // Only this engine gets the failing tables; the installed services are not touched.
    motor.servicos.tabelas = std::make_shared<SemTabelas>();
    const ResultadoEquacao antes = *m->equacoes[0];
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& s = static_cast<TfmSelecionarEquacao&>(d);
        SelecionarLinha(s, LinhaLista(s, "SQFT"));
        s.btAjustarClick();
        return 0;
    });
    TfmSelecionarEquacao s;
    s.Executar(m.get(), m->equacoes, 4, 211, {}, false, false, &motor);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"ARQ. SNEDECOR NAO ABRE"});
    // The adjustment that failed left the record exactly as it was.
    EsperarIguais(*m->equacoes[0], antes);
}

// The splitter between the variable list and the panels moves both ways at the size the
// dialog opens with, shown and run through exec(); the panels open whole beside the list and
// scroll sideways once the handle leaves them narrower.
TEST(SelecionarEquacao, DivisorMoveNoTamanhoDeAbertura) {
    AplicacaoTeste();
    auto m = ModeloExemplo();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    TModuloCalculo motor(m.get(), false, false);
    motor.CalcularEquacoes(1, 5, 0, true, m->equacoes, {true, true, false, false, false, false, false}, false, false);
    ASSERT_FALSE(m->equacoes.empty());
    bool rodou = false;
    // A zero-delay timer fires once the dialog's exec() loop is running, which is when the chooser
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* s = dynamic_cast<TfmSelecionarEquacao*>(QApplication::activeModalWidget());
        if (!s) return;
        // Set only when the chooser was found, so the check at 1113 catches a timer that found no
        // dialog.
        rodou = true;
        if (!EsperarAtiva(*s)) {
            ADD_FAILURE() << "the chooser never became the active window";
            // If the chooser never becomes active, it is rejected so that exec() returns and the
            // test does not hang.
            return s->reject();
        }
        auto* divisor = s->findChild<QSplitter*>("Splitter1");
        auto* paineis = s->findChild<QScrollArea*>("sbInformacoes");
        ASSERT_TRUE(divisor && paineis);
        EXPECT_LE(s->width(), 1280);
        // A maximum of 0 means the panels fit beside the list at the size the dialog opens with.
        EXPECT_EQ(paineis->horizontalScrollBar()->maximum(), 0);  // nothing hidden sideways
        Capturar(*s, "selecionar_equacao_abertura.png");
        QWidget* lista = divisor->widget(0);
        QSplitterHandle* alca = divisor->handle(1);
        // First 60 pixels to the left, then 200 to the right. Each move must change the list and
        // the panels by the same amount in opposite directions, give or take 2 pixels.
        for (int passo : {-60, 200}) {
            const int esquerda = lista->width(), direita = paineis->width();
            ArrastarDivisor(alca, passo);
            EXPECT_NEAR(lista->width(), esquerda + passo, 2) << passo;
            EXPECT_NEAR(paineis->width(), direita - passo, 2) << passo;
        }
        QCoreApplication::processEvents();
        // After a net move of 140 pixels to the right, the panels are narrower than their content
        // and scroll sideways.
        EXPECT_GT(paineis->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(s->Button1->isVisible());
        Capturar(*s, "selecionar_equacao_divisor.png");
        // Cancelling makes Executar return false, as the check at 1112 expects.
        s->Button2->click();
    });
    TfmSelecionarEquacao s;
    EXPECT_FALSE(s.Executar(m.get(), m->equacoes, 4, 211, {}, true, false, &motor));
    EXPECT_TRUE(rodou);
}

TEST(RedeNeural, TreinarPararResetERecusas) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    TfmCalc c;
    auto m = ModeloExemplo();  // no training thread: the weights change only here
    c.modelo = m.get();
    c.CarregarModelo();
    EXPECT_EQ(c.edNroNeuronios->text(), "30");
    EXPECT_EQ(c.edRazaoTempoTreinamento->text(), "3,00");
    EXPECT_FALSE(c.edErroMedio->isEnabled());
    m->modificado = false;
    // "3,0" parses to the 3.00 already shown, so the model is not marked as modified.
    emit c.edRazaoTempoTreinamento->textEdited("3,0");
    EXPECT_FALSE(m->modificado);  // the same value
    emit c.edTaxaAprendizagem->textEdited("1,5");
    EXPECT_EQ(m->taxaAprendizado, 1.5);
    EXPECT_TRUE(m->modificado);
    // Text that does not parse is ignored while typing. When editing finishes, the field is
    // rewritten with the value the model kept, to two places.
    emit c.edTaxaAprendizagem->textEdited("1,5x");  // ignored, and written back on leaving
    emit c.edTaxaAprendizagem->editingFinished();
    EXPECT_EQ(c.edTaxaAprendizagem->text(), "1,50");
    c.cbErroMedio->click();
    EXPECT_TRUE(c.edErroMedio->isEnabled());
    EXPECT_TRUE(m->erroMedio.usar);
    emit c.edErroMedio->textEdited("2,5");
    EXPECT_EQ(m->erroMedio.limite, 2.5);
    c.cbErroMedio->click();
    EXPECT_FALSE(m->erroMedio.usar);

    // Copies both weight vectors under the network's mutex and joins them into one, so that a
    // single comparison covers every weight.
    auto pesos = [&] {
        int e, o, s;
        std::vector<double> a, b;
        std::lock_guard trava(m->mutexRede);
        EXPECT_TRUE(m->CopiarPesosRede(e, o, s, a, b));
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    c.Button1Click();  // 211 considered rows at ratio 3: 70333 ms
    EXPECT_EQ(m->tempoRestanteTreino, 70333);
    const std::vector<double> primeiros = pesos();
    // A second start with no reset keeps the weights; without a training thread, nothing changes
    // them in between.
    c.Button1Click();
    EXPECT_EQ(pesos(), primeiros);
    // Stopping clears the remaining time and keeps the weights.
    c.Button3Click();
    EXPECT_EQ(m->tempoRestanteTreino, 0);
    EXPECT_EQ(pesos(), primeiros);
    // The reset marks the network as invalid, so the next start builds new weights.
    c.Button2Click();
    EXPECT_TRUE(m->redeInvalida);
    c.Button1Click();
    EXPECT_NE(pesos(), primeiros);
    EXPECT_TRUE(respostas.mostradas.empty());

    // Zero neurons is refused when training starts. With 5, training starts with no message.
    emit c.edNroNeuronios->textEdited("0");
    c.Button1Click();
    EXPECT_EQ(respostas.Ultimo(), "O número de neurônios deve ser maior que zero.");
    emit c.edNroNeuronios->textEdited("5");
    respostas.Limpar();
    c.Button1Click();
    EXPECT_TRUE(respostas.mostradas.empty());
    unsigned e, o, s;
    m->rede.GetNetworkSize(e, o, s);
    EXPECT_EQ(o, 5u);
    // 13 matches the sample's 14 considered variables less the dependent.
    EXPECT_EQ(e, 13u);
}

// "Calcular" with the consistency analysis before it and without: the analysis only reads
// the model, so the same sample gives the same list, figure for figure, with the
// Durbin-Watson verdicts from the same bounds. (211 rows lie beyond the table: the bounds
// are the exact ones, worked out by the path that runs first and remembered for the other.)
TEST(Calcular, MesmosNumerosComESemAnaliseDeConsistencia) {
    // Two copies of the sample: index 1 goes through the analysis and index 0 does not.
    Programa p;
    TModelo* modelos[2];
    for (TModelo*& m : modelos) {
        m = ModeloExemplo().release();
        Considerar(*m, {"NROOM", "NBATH", "AGE", "SQFT", "BMENT"});
    }
    RespostasRoteirizadas respostas;
    RoteiroModal roteiro;
    // The analysed path runs first. The path that runs first works out the Durbin-Watson bounds
    // (see the comment above), so here the analysed path computes them and the other reuses them.
    for (int analisar : {1, 0}) {
        TModelo* m = modelos[analisar];
        MainForm->CriarSumario(m);
        roteiro.Planejar([analisar](QDialog& d) {
            auto& c = static_cast<TfmCalc&>(d);
            for (int r = 0; r + 1 < c.varsValueListEditor->rowCount(); ++r)
                if (c.varsValueListEditor->item(r, 0)->text() != "AGE") c.varsValueListEditorValidate(r, "x");
            c.chkAnalizarConsistencia->setChecked(analisar == 1);
            c.calcButton->click();
            return d.result();
        });
        // The analysis dialog is planned only when the analysis is on; otherwise the chooser would
        // receive its step.
        if (analisar) {
            roteiro.Planejar([](QDialog& d) {
                EXPECT_EQ(static_cast<TfmAnalizarDados&>(d).NumInconsistencias(), 1);  // BMENT's value 1
                return 0;
            });
        }
        roteiro.Planejar([](QDialog& d) {
            static_cast<TfmSelecionarEquacao&>(d).Button1->click();
            return d.result();
        });
        MainForm->Acao("calcularAction")->trigger();
        ASSERT_TRUE(m->Calculado()) << analisar;
    }
    // No modal dialog opened without a planned step on either path.
    EXPECT_EQ(roteiro.semRoteiro, 0);
    const TModelo& com = *modelos[1];
    const TModelo& sem = *modelos[0];
    ASSERT_GE(com.NumEquacoes(), 3);  // AGE free (it holds zeros: x, x² and x½)
    ASSERT_EQ(sem.NumEquacoes(), com.NumEquacoes());
    for (int i = 0; i < com.NumEquacoes(); ++i) {
        SCOPED_TRACE(i);
        EsperarIguais(*com.equacoes[static_cast<size_t>(i)], *sem.equacoes[static_cast<size_t>(i)]);
        // Every equation has a verdict for each level, and none of them is empty.
        for (const std::string& v : com.equacoes[static_cast<size_t>(i)]->veredictosDurbinWatson) EXPECT_FALSE(v.empty());
    }
    // The bounds the verdicts came from: the exact ones for 211 rows and five regressors.
    const std::shared_ptr<FonteTabelas> tabelas = ServicosCalculoInstalados().tabelas;
    ASSERT_TRUE(tabelas);
    const DistribuicaoDurbinWatson::Limites exatos = DistribuicaoDurbinWatson::LimitesExatos(211, 5);
    // Levels 1 to 3 must match the exact bounds for 211 rows and 5 regressors, one by one.
    for (int nivel = 1; nivel <= 3; ++nivel) {
        double dL = 0, dU = 0;
        tabelas->LimitesDurbinWatson(211, 5, nivel, dL, dU);
        EXPECT_EQ(dL, exatos.dL[static_cast<size_t>(nivel - 1)]);
        EXPECT_EQ(dU, exatos.dU[static_cast<size_t>(nivel - 1)]);
    }
}

// Lucas sales: age = (1999 − yrbuilt) / 100. Both typed "x" in "Dirigido", no equation can
// hold them: "Calcular" names the pair and starts nothing, the dialog keeps the choices, and
// the model keeps the equation it had. A calculation that fails on its way (a math error of
// the search) also leaves the previous equation applied, and says so.
TEST(Calcular, ParLinearFixadoENomeadoEEquacaoAnteriorFica) {
    Programa p;
    auto lucasModelo = lucas::Modelo({"TLA", "lotsize", "age", "yrbuilt", "s1994", "s1995"});
    // yrbuilt and the dependent are given ln, so the earlier calculation can hold both age and
    // yrbuilt.
    lucasModelo->variaveis[static_cast<size_t>(Indice(*lucasModelo, "yrbuilt"))].transformacao = TransfLn;
    lucasModelo->variaveis.back().transformacao = TransfLn;
    lucas::Calcular(*lucasModelo);
    TModelo* m = lucasModelo.release();
    ASSERT_TRUE(m->Calculado());
    MainForm->CriarSumario(m);
    MainForm->HabilitarAcoesResultados();
    const ResultadoEquacao* anterior = m->EquacaoCorrente();
    const double r2 = m->r2;
    const std::vector<int> codigos = CodigosConsiderados(*m);
    RespostasRoteirizadas respostas;

    // Typed in the cells, the "Calcular" button clicked, on the shown dialog.
    auto digitar = [](TfmCalc& c, const std::string& nome, const char* texto) {
        QTableWidget* g = c.varsValueListEditor;
        const QRect celula = g->visualItemRect(g->item(Linha(c, nome), 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::keyClicks(g, texto);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(Celula(c, nome), texto);
    };
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        c.show();
        c.activateWindow();
        EXPECT_TRUE(EsperarAtiva(c));
        // The analysis box is unchecked by a click near its left edge, where the indicator is, so
        // that it works as a user's click would.
        if (c.chkAnalizarConsistencia->isChecked())
            QTest::mouseClick(c.chkAnalizarConsistencia, Qt::LeftButton, {}, QPoint(8, c.chkAnalizarConsistencia->height() / 2));
        digitar(c, "age", "x");
        digitar(c, "yrbuilt", "x");
        // The refusal comes at the click, before any search, and no progress window or chooser
        // opens: the only step planned is this one.
        QTest::mouseClick(c.calcButton, Qt::LeftButton);
        EXPECT_EQ(respostas.Textos(),
                  std::vector<std::string>{"As variáveis age (x) e yrbuilt (x) são função linear exata uma da outra: com as "
                                           "duas nessas transformações nenhuma equação pode ser calculada. Escolha outra "
                                           "transformação (ou \"Auto\") para uma delas."});
        EXPECT_TRUE(c.isVisible());
        Capturar(c, "calcular-par-linear-recusado.png");
        // The dialog keeps the typed choices after the refusal.
        EXPECT_EQ(Celula(c, "age"), "x");
        EXPECT_EQ(m->EquacaoCorrente(), anterior);
        // Closing puts back the codes of the equation the model holds, which the checks after the
        // trigger confirm.
        QTest::mouseClick(c.closeButton, Qt::LeftButton);
        return d.result();
    });
    MainForm->Acao("calcularAction")->trigger();
    EXPECT_TRUE(roteiro.passos.empty());
    ASSERT_TRUE(m->Calculado());
    EXPECT_EQ(m->EquacaoCorrente(), anterior);
    EXPECT_EQ(m->r2, r2);
    EXPECT_EQ(CodigosConsiderados(*m), codigos);
    EXPECT_TRUE(MainForm->Acao("equacoesAction")->isEnabled());

    // A math error during the search of a calculation that was started.
    respostas.Limpar();
    auto houve = Principal().houveErroNoCalculo;
    Principal().houveErroNoCalculo = [] { return true; };
    roteiro.Planejar([&](QDialog& d) {
        auto& c = static_cast<TfmCalc&>(d);
        // The analysis is turned off so that only the calculation dialog and the chooser open.
        c.chkAnalizarConsistencia->setChecked(false);
        c.calcButton->click();
        return d.result();
    });
    roteiro.Planejar([](QDialog& d) {
        static_cast<TfmSelecionarEquacao&>(d).Button1->click();
        return d.result();
    });
    MainForm->Acao("calcularAction")->trigger();
    Principal().houveErroNoCalculo = houve;
    EXPECT_TRUE(roteiro.passos.empty());
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"Ocorreu um erro durante o cálculo, verifique os dados amostrais"
                                                           "\n\nO modelo mantém a equação calculada antes."});
    ASSERT_TRUE(m->Calculado());
    EXPECT_EQ(m->EquacaoCorrente(), anterior);
    // The failed search did not replace the model's single equation list.
    EXPECT_EQ(m->NumEquacoes(), 1);
    EXPECT_EQ(m->r2, r2);
    EXPECT_EQ(CodigosConsiderados(*m), codigos);
    EXPECT_TRUE(MainForm->Acao("equacoesAction")->isEnabled());
}

// "Todas" on the shown dialog: its combo comes up in the button's place with the list open;
// left without a choice it stays until the focus goes elsewhere; a choice applies and hides
// it; it is never there when the dialog opens again.
TEST(Calcular, TodasNoLugarDoBotaoAteOFocoSair) {
    AplicacaoTeste();
    RespostasRoteirizadas respostas;
    auto m = ModeloColunas({{1, 3, 5, 7, 9}, {-1, 3, 5, 8, 2}, {10, 20, 30, 45, 50}}, {"A", "C", "Y"});
    TfmCalc c;
    QComboBox* combo = c.cmbTransformacao;
    const auto abrir = [&] {
        QTest::mouseClick(c.btModificarTodas, Qt::LeftButton);
        // Waits until the combo's list is shown and the combo sits exactly where the button was.
        // The failure message prints the combo's geometry.
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->geometry() == c.btModificarTodas->geometry(); }))
            << combo->geometry().x() << "," << combo->geometry().y() << " " << combo->width() << "x" << combo->height();
    };
    // The timer is tied to `c` and fires inside the first Mostrar's loop, once the dialog is up.
    QTimer::singleShot(0, &c, [&] {
        ASSERT_TRUE(EsperarAtiva(c));
        abrir();
        Capturar(c, "calcular_todas_aberta.png");
        // The list closed without a choice: the combo keeps its place and the focus.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
        EXPECT_TRUE(combo->isVisible());
        EXPECT_TRUE(combo->hasFocus());
        // The focus goes to the grid: the combo goes with it.
        const QRect celula = c.varsValueListEditor->visualRect(c.varsValueListEditor->model()->index(1, 0));
        // Clicking a name cell moves the focus to the grid, which hides the combo and brings the
        // button back.
        QTest::mouseClick(c.varsValueListEditor->viewport(), Qt::LeftButton, {}, celula.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.varsValueListEditor->hasFocus(); }));
        EXPECT_FALSE(combo->isVisible());
        EXPECT_TRUE(c.btModificarTodas->isVisible());
        // "x½" picked from the list with the keys.
        abrir();
        // Down is pressed from the current index until index 4, x½, is reached; Return then
        // applies it to every row it fits.
        for (int i = combo->currentIndex(); i < 4; ++i) QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_FALSE(combo->isVisible());
        // After a choice, the focus goes back to the button that took the combo's place.
        EXPECT_TRUE(c.btModificarTodas->hasFocus());
        EXPECT_EQ(Celula(c, "C"), "x½");
        EXPECT_EQ(Celula(c, "Y"), "y½");
        // Open, with its list closed, when the dialog closes.
        abrir();
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }));
        ASSERT_TRUE(combo->isVisible());
        // Escape on the combo with its list closed closes the dialog. If it does not, the dialog
        // is rejected so that Mostrar returns.
        QTest::keyClick(combo, Qt::Key_Escape);
        if (c.isVisible()) c.reject();
    });
    c.Mostrar(m.get());
    // A second opening must show the button and not the combo left over from before.
    QTimer::singleShot(0, &c, [&] {
        ASSERT_TRUE(EsperarAtiva(c));
        EXPECT_FALSE(combo->isVisible());
        EXPECT_TRUE(c.btModificarTodas->isVisible());
        c.reject();
    });
    c.Mostrar(m.get());
}

namespace {
// The sample fitted with ln(PRICE) on NROOM, AGE and SQFT.
std::unique_ptr<TModelo> ExemploAjustado() {
    // The same one-equation calculation as in EquacoesAplicaUmAjusteFinoDaMesmaEquacao, made
    // directly on the engine without any window.
    auto m = ModeloExemplo();
    Considerar(*m, {"NROOM", "AGE", "SQFT"});
    for (Variavel& v : m->variaveis) v.transformacao = v.dependente == "S" ? 3 : 1;
    TModuloCalculo motor(m.get(), false, false);
    motor.CalcularEquacoes(1, 1, 0, true, m->equacoes, {true, false, false, false, false, false, false}, false, false);
    m->equacaoAtual = 1;
    m->calculado = true;
    m->AplicarResultadosEquacao();
    return m;
}
}  // namespace

// "Testes das Hipóteses" on the shown window: the right button opens the copy menu and leaves
// the row shown and its charts; the dependent's row, refused to a click, a double click, a
// drag and the keys, leaves the shown row highlighted.
TEST(TestesHipoteses, BotaoDireitoELinhaDaDependenteDeixamALinhaMostrada) {
    AplicacaoTeste();
    auto m = ExemploAjustado();
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* g = w.sgEquacao;
    // Four rows: NROOM, AGE, SQFT, and the dependent PRICE last.
    ASSERT_EQ(g->rowCount(), 4);
    QWindow* janela = w.windowHandle();
    // Maps a cell's center in column 1 to window coordinates, because the mouse events are sent to
    // the QWindow.
    const auto ponto = [&](int r) {
        return janela->mapFromGlobal(g->viewport()->mapToGlobal(g->visualRect(g->model()->index(r, 1)).center()));
    };
    // Current row, selected rows, and both chart titles: everything a refused input must leave as
    // it was.
    const auto estado = [&] {
        std::set<int> marcadas;
        for (const QTableWidgetItem* i : g->selectedItems()) marcadas.insert(i->row());
        return std::make_tuple(g->currentRow(), marcadas, w.naoLinear.grafico->chart()->title().toStdString(),
                               w.linear.grafico->chart()->title().toStdString());
    };
    QTest::mouseClick(janela, Qt::LeftButton, {}, ponto(1));
    const auto mostrada = estado();
    EXPECT_EQ(std::get<1>(mostrada), std::set<int>{1});
    // The chart title names the variable of the row shown.
    EXPECT_EQ(std::get<2>(mostrada), "PRICE = f( " + g->item(1, 0)->text().toStdString() + " ) ");

    // The right button opens a menu whose only entry is "&Copiar...", on a variable row or the
    // dependent's row, and changes nothing.
    EXPECT_EQ(ClicarComBotaoDireito(g, g->model()->index(0, 0)), QStringList{"&Copiar..."});
    EXPECT_EQ(estado(), mostrada);
    EXPECT_EQ(ClicarComBotaoDireito(g, g->model()->index(3, 2)), QStringList{"&Copiar..."});
    EXPECT_EQ(estado(), mostrada);

    // Row 3 is the dependent's. A click and a double click on it leave row 1 shown.
    QTest::mouseClick(janela, Qt::LeftButton, {}, ponto(3));
    EXPECT_EQ(estado(), mostrada);
    QTest::mouseDClick(janela, Qt::LeftButton, {}, ponto(3));
    EXPECT_EQ(estado(), mostrada);
    Capturar(w, "testes_hipoteses_dependente.png");
    // A drag from row 2 to the dependent's row ends with only row 2 selected and current.
    QTest::mousePress(janela, Qt::LeftButton, {}, ponto(2));
    QTest::mouseMove(janela, ponto(3));
    QTest::mouseRelease(janela, Qt::LeftButton, {}, ponto(3));
    const auto segunda = estado();
    EXPECT_EQ(std::get<0>(segunda), 2);
    EXPECT_EQ(std::get<1>(segunda), std::set<int>{2});
    g->setFocus();
    // Each key, with and without Control, would move toward the last row (the dependent's); the
    // shown row stays.
    for (const Qt::Key tecla : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
        QTest::keyClick(g, tecla, Qt::ControlModifier);
        QTest::keyClick(g, tecla);
        EXPECT_EQ(estado(), segunda) << tecla;
    }
    // Up from row 2 moves the selection to row 1, so the keys still work away from the dependent's
    // row.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(std::get<1>(estado()), std::set<int>{1});
}

