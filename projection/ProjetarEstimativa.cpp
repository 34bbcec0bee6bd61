// The projection window's estimate: loading a model, the projection step (the typed row
// projected inside the calculation bracket), the estimate with its confidence and prediction
// intervals, the arbitrage field with its track bar, the interval valuation, the network's
// estimate, the texts of the chosen statistic and the search of the stored equation with the
// narrowest interval.
#include "projection/Projetar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/core/Separadores.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "engine/GuardaErroMatematico.h"
#include "projection/BuscaMenorIntervalo.h"
#include "projection/CalculosProjetar.h"
#include "projection/EquacaoProjetada.h"
#include "projection/ProjetarComum.h"
#include "projection/ProjetorLinhas.h"
#include "services/ServicosVizinhos.h"

using namespace janela_projetar;

namespace {

// Shown by ExecutarNoCalculo when the engine raised its math-error flag, or when something other
// than a std::exception escaped the work.
const char* const MsgErroCalculo = "Ocorreu um erro durante o cálculo, verifique os dados amostrais";

// Put in lbAnalise when the search finds no equation (winner number 0) or when the search throws
// inside AtualizarProjecao.
const char* const TextoNenhumaEquacao = "Nenhuma equação armazenada pôde ser avaliada para os valores informados.";

// palette() hands back a copy, so the colour only takes effect once the edited copy is assigned
// back to the label.
void CorDoTexto(QLabel* l, const QColor& cor) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The chosen statistic

int TfmProjetar::Estatistica() const { return cbResultado->currentIndex(); }

// modoProjecao is set true by AtualizarProjecao and false by LimparResultados and CarregarModelo.
// The arbitrage handlers and AvaliacaoIntervalar do nothing while this is false.
bool TfmProjetar::Projetado() const { return modelo && modelo->modoProjecao; }

// The leading :: calls the free function of the same name, not this member. Without it the call
// would recurse.
std::string TfmProjetar::NomeResultado() const { return ::NomeResultado(Estatistica()); }

double TfmProjetar::CorrecaoResultado() const { return ::CorrecaoResultado(modelo, Estatistica()); }

std::string TfmProjetar::TextoResultado() const { return ::TextoResultado(modelo, Estatistica()); }

std::string TfmProjetar::TextoEquacaoProjetada() const { return ::TextoEquacaoProjetada(modelo, Estatistica()); }

// The report text is built for the statistic currently chosen in cbResultado.
std::string TfmProjetar::TextoEquacaoProjetadaRelatorio(bool rtf) const {
    return ::TextoEquacaoProjetadaRelatorio(modelo, Estatistica(), rtf);
}

// ---------------------------------------------------------------------------------------
// Loading

void TfmProjetar::SetModelo(TModelo* m) {
    // A different model makes the engines (built on the old sample), the simulation indexes and
    // the minimum/maximum caches stale. Assigning the same model again keeps all of them.
    if (m != modelo) {
        projetor_.reset();
        busca_.reset();
        simulacaoAtual = simulacaoSelecionada = 0;
    }
    if (m != modelo) {
        minimos_.clear();
        maximos_.clear();
    }
    modelo = m;
}

// The simulation index is also reset when it points past the model's simulation count.
void TfmProjetar::CarregarModelo(TModelo* m, bool mostrar) {
    // A row of one model's simulations is never taken for one of another model's.
    if (m != modelo || simulacaoAtual > m->NumSimulacoes()) simulacaoAtual = simulacaoSelecionada = 0;
    if (m != modelo) {
        // Nor is the address, remark or position typed for another model kept for this one.
        edEndereco->clear();
        edObservacao->clear();
        edPosX->setText("0");
        edPosY->setText("0");
    }
    SetModelo(m);
    // Unlike SetModelo, the engines and caches are dropped even for the same model, so a reload
    // rebuilds them from that model's current data.
    projetor_.reset();
    busca_.reset();
    minimos_.clear();
    maximos_.clear();
    // The formatters are set before the cells below are formatted with them.
    DefinirFormatadoresAtuais(&modelo->formatadores);
    // The blockers keep the fill below from firing the combos' and grid's handlers; they are
    // released only at the end of the load.
    QSignalBlocker b1(cbVariavelGrafico), b2(cbResultado), b3(cbTipoGrafico), b4(cbDados), b5(cbConfianca),
        b6(sgVariaveis);
    cbVariavelGrafico->clear();
    DescartarEdicao();
    // Rows of another model never keep their values: the grid starts empty.
    sgVariaveis->clearContents();
    sgVariaveis->setRowCount(0);
    edicaoIniciada = false;
    // Read before modoProjecao is forced false further down. It decides whether the stored
    // valorProjetar values are shown again.
    const bool tinhaValores = modelo->modoProjecao;
    // The load projects what the model holds: only a difference from that is a change.
    estadoConhecido_ = EstadoDoModelo();

    // There is one row per enabled variable, and the last row is the dependent one. Example k=4:
    // rows 0–2 take editable values and are added to cbVariavelGrafico, while row 3 shows Y's
    // transformation and has no value. cbVariavelGrafico's index therefore equals the grid row,
    // which AtualizarArbitrio relies on.
    const int k = modelo->NumVariaveisHabilitadas();
    sgVariaveis->setRowCount(k);
    std::vector<int> semDominio;
    for (int q = 0; q < k; ++q) {
        const int i = modelo->IndiceVariavel(q);
        const Variavel& v = modelo->variaveis[i];
        DefinirCelula(sgVariaveis, q, 0, v.nome);
        if (q == k - 1) {
            DefinirCelula(sgVariaveis, q, 1,
                          RotuloTransformacaoY(modelo->TransformacaoDependente(), FormatarGeral(modelo->ParametroDependente())));
            DefinirCelula(sgVariaveis, q, 2, "");
        } else {
            DefinirCelula(sgVariaveis, q, 1, modelo->TextoTransformacao(q));
            DefinirCelula(sgVariaveis, q, 2, tinhaValores ? modelo->FormatarValor(i, v.valorProjetar) : "");
            sgVariaveis->item(q, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            cbVariavelGrafico->addItem(Q(v.nome));
            // Restored values are checked only after every row is filled. Any value outside its
            // domain is blanked, so the AtualizarProjecao below sees an incomplete row and clears
            // the results.
            if (tinhaValores) semDominio.push_back(q);
        }
        DefinirCelula(sgVariaveis, q, 3, modelo->FormatarValor(i, Minimo(i)));
        DefinirCelula(sgVariaveis, q, 4, modelo->FormatarValor(i, Maximo(i)));
        DefinirCelula(sgVariaveis, q, 5, modelo->FormatarValor(i, v.media));
        DefinirCelula(sgVariaveis, q, 6, "");
    }
    for (int q : semDominio)
        if (!VerificarDominio(q)) DefinirCelula(sgVariaveis, q, 2, "");
    // With at least one independent row, the cursor goes to the first value cell, with suspenso
    // raised only while it moves.
    if (k > 1) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentCell(0, 2);
        sgVariaveis->suspenso = false;
    }
    linhaEdicao_ = -1;

    sDadosCalculados->Anexar(false);
    sDadosObservados->Anexar(false);
    cbDados->setCurrentIndex(0);
    cbConfianca->setCurrentIndex(5);
    cbTipoGrafico->setCurrentIndex(0);
    cbVariavelGrafico->setCurrentIndex(0);
    // The statistic the user last recalculated with wins. Otherwise the model's stored choice is
    // clamped to the three statistics: 7 gives 2, and -1 gives 0.
    cbResultado->setCurrentIndex(resultadoEscolhido >= 0 ? resultadoEscolhido
                                                         : std::clamp(modelo->estimativaProjecao, 0, 2));
    // The arbitrage is reset only for a shown window. The blocker keeps tbPercentualArbitrioChange
    // from running on the reset.
    if (mostrar) {
        const QSignalBlocker bt(tbPercentualArbitrio);
        tbPercentualArbitrio->setValue(0);
        edPercentualArbitrio->setText("0");
    }
    TitulosEixos();
    LimparEditsResultados();
    // The table keeps no row chosen or scrolled to under another model's figures.
    sgTabela->clearSelection();
    sgTabela->setCurrentItem(nullptr);
    sgTabela->scrollToTop();
    // Cleared so the projection counts as done only when AtualizarProjecao completes it below.
    modelo->modoProjecao = false;
    // One flag per sample row, all cleared.
    pontosNumerados.assign(static_cast<size_t>(modelo->NumDados()), false);
    PontosAmostra(0);

    // The search needs fitted equations with current statistics. Without them, the button to refit
    // is offered instead of the analysis label, and btProcurarClick swaps the two back.
    const bool completas = modelo->calculado && modelo->estatisticasAtuais;
    btProcurar->setVisible(!completas);
    btProcurar->setEnabled(!completas);
    lbAnalise->setVisible(completas);
    lbAnalise->setText(TextoAnaliseInicial);
    CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
    // Runs while the signals are still blocked, so its own updates to the controls trigger
    // nothing.
    AtualizarProjecao();

    edRedeNeural->setVisible(true);
    AvaliacaoIntervalar();
    // An identifier is proposed only when no stored simulation is selected.
    if (simulacaoAtual == 0) ProporIdentificador();
    if (Projetado()) HabilitarBotoesSimulacao();
    else DesabilitarBotoesSimulacao();
    PreencherSimulacoes();
    pnSpatialRegression->setVisible(modelo->regressaoEspacialAtiva);
    PintarGradeVariaveis();
    MostrarAvisoLinha(sgVariaveis->currentRow());
    AjustarColunasNumericas(sgVariaveis);
    GuardarAjustes();
    // The load is done: from here on the controls answer the user.
    for (QSignalBlocker* b : {&b1, &b2, &b3, &b4, &b5, &b6}) b->unblock();
    if (mostrar) {
        sgVariaveis->setFocus();
        ExecutarModal(*this);
        projetor_.reset();  // the engines' copies of the sample are not kept while closed
        busca_.reset();
    }
}

// edRedeNeural is not among these; LimparResultados clears it separately.
void TfmProjetar::LimparEditsResultados() {
    for (QLineEdit* e : {edValorArbitrado, edMinimoArbitrado, edMaximoArbitrado, edResultado, edYminResultado,
                         edYmaxResultado, edYminPredicao, edYmaxPredicao, edYmaxAvaliacaoIntervalar,
                         edYminAvaliacaoIntervalar})
        e->clear();
}

// ---------------------------------------------------------------------------------------
// The projection step, the estimate and its intervals

bool TfmProjetar::ExecutarNoCalculo(const std::function<void()>& trabalho) {
    // The bracket is opened and closed by hand so the math-error flag is read before
    // terminarCalculo. The projector is built inside the try, so a failing construction is
    // reported like any other error. On failure the projector is dropped to be rebuilt on the next
    // call and the results are cleared. Returns true only with no exception and no math error.
    std::string erro;
    Principal().iniciarCalculo();
    try {
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        trabalho();
    } catch (const std::exception& e) {
        erro = e.what();
    } catch (...) {
        erro = MsgErroCalculo;
    }
    const bool erroMatematico = Principal().houveErroNoCalculo();
    Principal().terminarCalculo();
    if (erro.empty() && !erroMatematico) return true;
    projetor_.reset();
    LimparResultados();
    // A math error is the cause of whatever failed after it.
    Avisar(erroMatematico || erro.empty() ? MsgErroCalculo : erro);
    return false;
}

void TfmProjetar::ProjetarLinha(bool predicao, ResultadoProjecao& r) {
    // An empty row throws. ExecutarNoCalculo catches it and shows its text.
    Dado linha = DadoProjetado();
    if (linha.valores.empty()) throw std::runtime_error("Você deve informar valores para todas as variáveis !");
    // The typed values stay with the model (its file keeps them).
    int q = 0;
    // Enabled variables take the row's values in order, and the last one visited, plus any past
    // the row's length, gets 0.0. Example: with 3 enabled variables and 3 values, the first two
    // take values[0] and values[1], and the third takes 0.0.
    for (Variavel& v : modelo->variaveis) {
        if (!v.habilitada) continue;
        v.valorProjetar = q + 1 < static_cast<int>(linha.valores.size()) ? linha.valores[static_cast<size_t>(q)] : 0.0;
        ++q;
    }
    ColetaPontoFlutuante coleta;
    // r is overwritten with the projector's figures for this row.
    r = projetor_->Projetar(linha, predicao);
}

void TfmProjetar::AtualizarProjecao() {
    if (!modelo || !EncerrarEdicao()) return;
    lbAvisoExtrapolacaoDependente->setVisible(false);
    lbErroExtrapolacaoDependente->setVisible(false);
    // Everything is computed only with more than one row and every value cell above the dependent
    // row filled. Otherwise the results are cleared.
    bool todos = sgVariaveis->rowCount() > 1;
    for (int r = 0; r < LinhaDependente(); ++r)
        if (TextoCelula(sgVariaveis, r, 2).empty()) todos = false;
    if (!todos) {
        LimparResultados();
        return;
    }
    extrapolacaoFronteira = false;
    try {
        // A failing search only warns and marks the label. The projection itself still runs.
        ProcurarMenorIntervalo();
    } catch (const std::exception& erro) {
        lbAnalise->setText(TextoNenhumaEquacao);
        CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
        Avisar(erro.what());
    }
    TitulosEixos();
    modelo->modoProjecao = true;  // the computation below reads it
    const bool ok = ExecutarNoCalculo([this] {
        CalcularResultados();
        Grafico();
    });
    if (!ok) return;
    AtualizarArbitrio();
    try {
        VerificarExtrapolacao();
    } catch (const std::exception& erro) {
        Avisar(erro.what());
    }
    AvaliacaoIntervalar();
    PintarTabela();
    modelo->modoProjecao = true;
    // The model is marked modified only when the projected state differs from the last one known.
    // Reprojecting the values the model was loaded with leaves its file unmodified.
    EstadoProjecao agora = EstadoDoModelo();
    if (!(agora == estadoConhecido_)) {
        modelo->modificado = true;
        estadoConhecido_ = std::move(agora);
    }
}

// NaN counts as equal to NaN, so a NaN value does not make every comparison differ. The
// four-iterator std::equal also requires equal lengths.
bool TfmProjetar::EstadoProjecao::operator==(const EstadoProjecao& o) const {
    return projetado == o.projetado &&
           std::equal(valores.begin(), valores.end(), o.valores.begin(), o.valores.end(),
                      [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
}

// Without a model, the state stays default-built with no values.
TfmProjetar::EstadoProjecao TfmProjetar::EstadoDoModelo() const {
    EstadoProjecao e;
    if (!modelo) return e;
    e.projetado = modelo->modoProjecao;
    for (const Variavel& v : modelo->variaveis) e.valores.push_back(v.valorProjetar);
    return e;
}

// Only the first seven table columns are blanked, and column 4 also loses its colour. Setting
// modoProjecao false makes Projetado() stop the arbitrage handlers.
void TfmProjetar::LimparResultados() {
    lbAnalise->setText(TextoAnaliseInicial);
    CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
    sValorCalculado->clear();
    sValores->clear();
    sMinimo->clear();
    sMaximo->clear();
    EnquadrarGrafico();  // the sample's points shown keep the axes, not the sweep gone
    for (int r = 0; r < sgTabela->rowCount(); ++r)
        for (int c = 0; c < 7; ++c)
            if (QTableWidgetItem* item = sgTabela->item(r, c)) {
                item->setText("");
                if (c == 4) item->setBackground(QBrush());  // an empty row grades nothing
            }
    coresTabela.clear();
    LimparEditsResultados();
    edRedeNeural->clear();
    if (modelo) modelo->modoProjecao = false;
}

// The settings are saved before computing, so a later refused edit brings the combos back to the
// ones these figures come from.
void TfmProjetar::Recalcular() {
    if (!EncerrarEdicao()) {
        // Refused: the figures shown stay, and so does the setting they were computed under.
        RestaurarAjustes();
        return;
    }
    GuardarAjustes();
    if (!Projetado() || !PontosValidos()) return;
    // Remembered so that CarregarModelo keeps this statistic on the next load.
    resultadoEscolhido = Estatistica();
    const bool ok = ExecutarNoCalculo([this] {
        CalcularResultados();
        TitulosEixos();
        Grafico();
        PontosAmostra(cbVariavelGrafico->currentIndex());
    });
    if (!ok) return;
    AvaliacaoIntervalar();
    AtualizarArbitrio();
    PintarTabela();
}

void TfmProjetar::GuardarAjustes() {
    ajustesMostrados_ = {cbResultado->currentIndex(), cbVariavelGrafico->currentIndex(), cbTipoGrafico->currentIndex(),
                         cbConfianca->currentIndex(), edPontos->value()};
}

void TfmProjetar::RestaurarAjustes() {
    const Ajustes& a = ajustesMostrados_;
    // Indices outside the combo (such as -1 or a variable past a shorter list) and unchanged ones
    // are skipped. The blocker keeps the restore from firing Recalcular again.
    const auto voltar = [](QComboBox* c, int indice) {
        if (indice < 0 || indice >= c->count() || c->currentIndex() == indice) return;
        const QSignalBlocker b(c);
        c->setCurrentIndex(indice);
    };
    voltar(cbResultado, a.estatistica);
    voltar(cbVariavelGrafico, a.variavel);
    voltar(cbTipoGrafico, a.tipo);
    voltar(cbConfianca, a.confianca);
    if (a.pontos >= 0 && edPontos->value() != a.pontos) {
        const QSignalBlocker b(edPontos);
        edPontos->setValue(a.pontos);
    }
}

// resultados holds three figures per statistic: estimate, lower bound and upper bound at 3k, 3k+1
// and 3k+2. For k=1 these are 3, 4 and 5. The prediction pass runs first, and the confidence pass
// then overwrites resultados, so later readers of resultados get the confidence bounds.
void TfmProjetar::CalcularResultados() {
    const int k = std::clamp(Estatistica(), 0, 2);
    ProjetarLinha(true, resultados);
    yMinPredicao = resultados[static_cast<size_t>(3 * k + 1)];
    yMaxPredicao = resultados[static_cast<size_t>(3 * k + 2)];
    edYminPredicao->setText(Q(FormatarGeral(yMinPredicao)));
    edYmaxPredicao->setText(Q(FormatarGeral(yMaxPredicao)));
    ProjetarLinha(false, resultados);
    valorEstimado = resultados[static_cast<size_t>(3 * k)];
    yMinConfianca = resultados[static_cast<size_t>(3 * k + 1)];
    yMaxConfianca = resultados[static_cast<size_t>(3 * k + 2)];
    edResultado->setText(Q(FormatarGeral(valorEstimado)));
    edYminResultado->setText(Q(FormatarGeral(yMinConfianca)));
    edYmaxResultado->setText(Q(FormatarGeral(yMaxConfianca)));
    {
        // Blocked so that writing the estimate into the dependent row is not handled as a user
        // edit.
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, LinhaDependente(), 2, S(edResultado->text()));
    }
    // The arbitrage field stands on the estimate as shown.
    const double e = LerNumeroAtual(S(edResultado->text()));
    const CampoArbitrio campo = CalcularCampoArbitrio(e, tbPercentualArbitrio->value());
    // A typed value survives only if the estimate it was typed against is unchanged, it still lies
    // inside the new field, and the slider still maps to it. Otherwise the field's own value
    // replaces it. The NaN stored then never compares equal to any estimate.
    const bool digitado = e == estimativaDoDigitado_ && valorArbitrado >= campo.minimo && valorArbitrado <= campo.maximo &&
                          PosicaoDoValorArbitrado(valorArbitrado, e) == tbPercentualArbitrio->value();
    if (!digitado) {
        valorArbitrado = campo.arbitrado;
        estimativaDoDigitado_ = std::numeric_limits<double>::quiet_NaN();
    }
    minimoArbitrado = campo.minimo;
    maximoArbitrado = campo.maximo;
    edValorArbitrado->setText(Q(FormatarGeral(valorArbitrado)));
    edMinimoArbitrado->setText(Q(FormatarGeral(minimoArbitrado)));
    edMaximoArbitrado->setText(Q(FormatarGeral(maximoArbitrado)));
    ProjecaoRedeNeural();
    PintarGradeVariaveis();
}

void TfmProjetar::ProjecaoRedeNeural() {
    // With an empty row, the network field keeps its previous text.
    const Dado linha = DadoProjetado(false);
    const std::string dependente = NomeVariavelLinha(LinhaDependente());
    if (linha.valores.empty()) return;
    const std::vector<double> valores = ValoresRedeNeural(*modelo, linha.valores);
    // Checks the selection and runs the network under its mutex; 0 when it is not trained.
    const double y = modelo->EstimativaRedeNeural(valores);
    // The output is formatted as the dependent variable.
    edRedeNeural->setText(Q(modelo->FormatarValorPorNome(dependente, y)));
}

// Both valuations are kept for the reports. The combo picks which one is shown: index 1 shows
// prediction, and any other index shows confidence.
void TfmProjetar::AvaliacaoIntervalar() {
    if (!Projetado()) return;
    const CampoArbitrio campo{minimoArbitrado, maximoArbitrado, valorArbitrado};
    const ::AvaliacaoIntervalar a =
        CalcularAvaliacaoIntervalar(valorEstimado, tbPercentualArbitrio->value(), campo,
                                    {yMinConfianca, yMaxConfianca}, {yMinPredicao, yMaxPredicao});
    yMinIntervalarConfianca = a.confianca.minimo;
    yMaxIntervalarConfianca = a.confianca.maximo;
    yMinIntervalarPredicao = a.predicao.minimo;
    yMaxIntervalarPredicao = a.predicao.maximo;
    const bool predicao = cbEscolhaAvaliacaoIntervalar->currentIndex() == 1;
    edYminAvaliacaoIntervalar->setText(Q(FormatarGeral(predicao ? yMinIntervalarPredicao : yMinIntervalarConfianca)));
    edYmaxAvaliacaoIntervalar->setText(Q(FormatarGeral(predicao ? yMaxIntervalarPredicao : yMaxIntervalarConfianca)));
}

void TfmProjetar::AtualizarArbitrio() {
    if (!Projetado()) return;
    // The slider counts hundredths of a percent. A position of 250 shows 2.5, written with the
    // system's decimal separator.
    edPercentualArbitrio->setText(QString::number(tbPercentualArbitrio->value() * 0.01).replace('.', Q(SeparadoresSistema().decimal)));
    sValorCalculado->clear();
    const int k = std::clamp(Estatistica(), 0, 2);
    const int v = cbVariavelGrafico->currentIndex();
    double x, valor;
    try {
        // The graph variable's combo index doubles as its grid row. If its value or the arbitrated
        // text cannot be read, the marker stays cleared and the table is left untouched.
        x = modelo->ConverterValorPorNome(S(cbVariavelGrafico->currentText()), TextoCelula(sgVariaveis, v, 2));
        valor = LerNumeroAtual(S(edValorArbitrado->text()));
    } catch (const std::exception&) {
        return;
    }
    // These bounds come from the confidence pass, the last one CalcularResultados runs.
    double lo = resultados[static_cast<size_t>(3 * k + 1)], hi = resultados[static_cast<size_t>(3 * k + 2)];
    const int tipo = cbTipoGrafico->currentIndex();
    valor = EscalarPorTipo(tipo, valor, x);
    lo = EscalarPorTipo(tipo, lo, x);
    hi = EscalarPorTipo(tipo, hi, x);
    sValorCalculado->append(x, valor);
    // Its mark is the value alone, as the table writes it (a format without tags is its text).
    sValorCalculado->setPointLabelsFormat(Q(FormatarGeral(valor)));
    // The three cells are written only when linhaTabela names an existing table row.
    if (linhaTabela >= 0 && linhaTabela < sgTabela->rowCount()) {
        DefinirCelula(sgTabela, linhaTabela, 1, FormatarGeral(valor));
        DefinirCelula(sgTabela, linhaTabela, 2, FormatarGeral(lo));
        DefinirCelula(sgTabela, linhaTabela, 3, FormatarGeral(hi));
    }
    EnquadrarGrafico();
}

// ---------------------------------------------------------------------------------------
// Arbitrage

void TfmProjetar::tbPercentualArbitrioChange() {
    // mudandoPosicao_ is raised while edValorArbitradoExit moves the slider itself. Without the
    // check, the typed value would be replaced by the slider's rounded one.
    if (mudandoPosicao_ || !Projetado()) return;
    double e;
    try {
        e = LerNumeroAtual(S(edResultado->text()));
    } catch (const std::exception&) {
        return;
    }
    // Position 250 with an estimate of 100000 gives 100000 × 1.025 = 102500.
    valorArbitrado = e * (tbPercentualArbitrio->value() * 0.0001 + 1);
    estimativaDoDigitado_ = std::numeric_limits<double>::quiet_NaN();
    edValorArbitrado->setText(Q(FormatarGeral(valorArbitrado)));
    AtualizarArbitrio();
    AvaliacaoIntervalar();
}

// Unreadable text warns and keeps the focus. Unreadable bounds or estimate return silently. A
// value outside [minimum, maximum] warns. An accepted value records the estimate it was typed
// against, so CalcularResultados can keep it.
void TfmProjetar::edValorArbitradoExit() {
    if (!Projetado()) return;
    double v, minimo, maximo, e;
    try {
        v = LerNumeroAtual(S(edValorArbitrado->text()));
    } catch (const std::exception&) {
        Avisar("Valor inválido !");
        edValorArbitrado->setFocus();
        return;
    }
    try {
        minimo = LerNumeroAtual(S(edMinimoArbitrado->text()));
        maximo = LerNumeroAtual(S(edMaximoArbitrado->text()));
        e = LerNumeroAtual(S(edResultado->text()));
    } catch (const std::exception&) {
        return;
    }
    if (v < minimo || v > maximo) {
        Avisar("Valor fora da faixa permitida !");
        edValorArbitrado->setFocus();
        return;
    }
    valorArbitrado = v;
    estimativaDoDigitado_ = e;
    edValorArbitrado->setText(Q(FormatarGeral(v)));
    mudandoPosicao_ = true;
    tbPercentualArbitrio->setValue(PosicaoDoValorArbitrado(v, e));
    mudandoPosicao_ = false;
    AtualizarArbitrio();
    // The interval valuation, which the reports print, follows the typed value.
    AvaliacaoIntervalar();
}

void TfmProjetar::AplicarPercentualArbitrio() {
    if (!Projetado()) return;
    double x;
    try {
        x = LerNumeroAtual(S(edPercentualArbitrio->text()));
    } catch (const std::exception&) {
        Avisar("Valor inválido !");
        return;
    }
    // The percentage is limited before being turned into a slider position, and the field shows
    // the limited figure.
    x = LimitarPercentualArbitrio(x);
    tbPercentualArbitrio->setValue(PosicaoDoPercentual(x));
    edPercentualArbitrio->setText(Q(FormatarGeral(x)));
}

// ---------------------------------------------------------------------------------------
// The narrowest-interval equation

void TfmProjetar::ProcurarMenorIntervalo() {
    // The search runs only on fitted equations with current statistics and a complete row.
    if (!modelo || !modelo->calculado || !modelo->estatisticasAtuais) return;
    const Dado linha = DadoProjetado(false);
    if (linha.valores.empty()) return;
    const int atual = modelo->equacaoAtual;
    EquacaoMenorIntervalo vencedora;
    {
        // The bracket closes even when Procurar throws. AtualizarProjecao catches the exception,
        // but btProcurarClick does not call this function directly.
        BracketCalculo bracket;
        if (!busca_) busca_ = std::make_unique<BuscaMenorIntervalo>(modelo);
        // Only equations for which EquacaoNoDominio holds are candidates, and the returned
        // equation number 0 means none qualified.
        vencedora = busca_->Procurar(linha, Estatistica(), [this](int i) { return EquacaoNoDominio(i); });
    }
    if (vencedora.equacao == 0) {
        lbAnalise->setText(TextoNenhumaEquacao);
        CorDoTexto(lbAnalise, palette().color(QPalette::WindowText));
        return;
    }
    lbAnalise->setText(Q("Equação nº " + std::to_string(vencedora.equacao) + " = (" + FormatarGeral(vencedora.largura) +
                         " %)"));
    // Blue when the narrowest interval belongs to the model's current equation, red when another
    // equation beats it.
    CorDoTexto(lbAnalise, vencedora.equacao == atual ? QColor(Qt::blue) : QColor(Qt::red));
}

void TfmProjetar::btProcurarClick() {
    if (!modelo || !EncerrarEdicao()) return;
    bool concluido = false;
    try {
        BracketCalculo bracket;
        // Equations are refitted as copies, so a cancellation or an exception leaves the model's
        // equations untouched.
        TModuloCalculo motor(modelo, false, false);
        // Refitted as copies and put back only when every one was refitted.
        ListaEquacoes copias;
        for (const auto& e : modelo->equacoes) copias.push_back(std::make_unique<ResultadoEquacao>(*e));
        std::unique_ptr<ProgressoCalculo> progresso;
        // Without a progress factory the loop runs to the end and cannot be cancelled.
        if (motor.servicos.criarProgresso)
            progresso = motor.servicos.criarProgresso("Recalculando equações...", 0, static_cast<int>(copias.size()), false);
        bool cancelado = false;
        for (auto& e : copias) {
            motor.RecalcularEquacao(e.get(), modelo->criterio, true);
            if (progresso) {
                progresso->Avancar(1);
                if (progresso->Cancelado()) {
                    cancelado = true;
                    break;
                }
            }
        }
        if (!cancelado) {
            // Copied back by index, which holds because the copies were made in the order of
            // modelo->equacoes.
            for (size_t i = 0; i < copias.size(); ++i) *modelo->equacoes[i] = std::move(*copias[i]);
            modelo->estatisticasAtuais = true;
            concluido = true;
        }
    } catch (const std::bad_alloc&) {
        Avisar("Memória insuficiente");
    } catch (const std::exception& erro) {
        Avisar(erro.what());
    }
    if (!concluido) return;
    // The search engine is dropped so it is rebuilt from the refitted equations. AtualizarProjecao
    // then reruns the search and the projection.
    busca_.reset();
    btProcurar->setEnabled(true);
    btProcurar->setVisible(false);
    lbAnalise->setVisible(true);
    AtualizarProjecao();
}
