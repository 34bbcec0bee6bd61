/*
 * Turns the analysis windows into plain report sources. Each Coletar function refreshes the
 * windows it needs, hidden, for a model, then copies cell texts, numbers and RTF charts into a
 * Fontes structure. The correlations grid and the projection window's equation texts come through
 * replaceable callbacks held in function-local statics; they stay empty until
 * InstalarRelatoriosOutros sets them, and a missing one yields an empty table or text. The second
 * half registers one generator per report kind with the chooser: Completo and Aderencia defer
 * their collecting into the callback given to GerarRelatorioRtf, and the text kinds write into the
 * rich-text report window.
 */
#include "app/FontesJanelas.h"

#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include <ctime>
#include <exception>

#include "calculation/CalculosTestesHipoteses.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/Residuos.h"
#include "engine/TabelasEstatisticas.h"
#include "editing/AnalisarDados.h"
#include "model/Modelo.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"
#include "projection/RegrasProjecao.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/engine/ImagensRtf.h"
#include "app/InstalarRelatorios.h"
#include "reports/other/RelatorioAderencia.h"
#include "reports/other/RelatorioAntigo.h"
#include "reports/other/RelatorioExcel.h"
#include "services/ServicosVizinhos.h"
#include "services/SumarioConteudo.h"

namespace {

// Function-local static, so the callback exists before any caller uses it; an empty std::function
// tests false, and the callers check that before calling it.
FonteCorrelacoes& Correlacoes() {
    static FonteCorrelacoes fonte;
    return fonte;
}

// Same pattern as Correlacoes(): either member may stay empty, and each caller tests the one it
// needs.
TextosEquacaoProjecao& TextosEquacao() {
    static TextosEquacaoProjecao textos;
    return textos;
}

std::string Texto(const QString& s) { return s.toStdString(); }

// A null grid and a cell never filled both read as "", so callers can index rows without checking
// what the window created.
std::string Celula(const QTableWidget* grade, int linha, int coluna) {
    const QTableWidgetItem* item = grade ? grade->item(linha, coluna) : nullptr;
    return item ? Texto(item->text()) : std::string();
}

// One projection window for the whole program, shared through the global fmProjetar: created on
// first use and parented to the main window when the shell offers one.
TfmProjetar& JanelaProjetar() {
    if (!fmProjetar) fmProjetar = new TfmProjetar(Principal().janela ? Principal().janela() : nullptr);
    return *fmProjetar;
}

// Throws when no source is installed; GerarCorrelacoes checks TemFonteCorrelacoes first, so only
// callers that skip that check meet the exception.
std::vector<std::vector<std::string>> GradeCorrelacoes(TModelo* modelo) {
    if (!Correlacoes()) throw std::runtime_error("A janela de correlações ainda não está disponível nesta versão do KV-Norvex.");
    return Correlacoes()(modelo);
}

// Gives empty text when the callback is not installed.
std::string EquacaoProjetada(TfmProjetar& janela) {
    return TextosEquacao().projetada ? TextosEquacao().projetada(janela) : std::string();
}

}  // namespace

void DefinirFonteCorrelacoes(FonteCorrelacoes fonte) { Correlacoes() = std::move(fonte); }
bool TemFonteCorrelacoes() { return static_cast<bool>(Correlacoes()); }
void DefinirTextosEquacaoProjecao(TextosEquacaoProjecao textos) { TextosEquacao() = std::move(textos); }

std::string GraficoRtf(QChart* grafico, int largura, int altura, bool semLegenda) {
    if (!grafico) return "";
    QLegend* legenda = grafico->legend();
    const bool visivel = legenda && legenda->isVisible();
    // The guard holds the legend only when semLegenda is set, so otherwise its destructor touches
    // nothing. It runs at scope exit, so the previous visibility comes back after GraficoParaRtf
    // returns and also after it throws.
    struct Restaurar {
        QLegend* legenda;
        bool visivel;
        ~Restaurar() {
            if (legenda) legenda->setVisible(visivel);
        }
    } restaurar{semLegenda ? legenda : nullptr, visivel};
    if (semLegenda && legenda) legenda->setVisible(false);
    // Any std::exception from the drawing becomes "", so a chart that fails leaves a gap in the
    // report instead of stopping it.
    try {
        return GraficoParaRtf(grafico, largura, altura);
    } catch (const std::exception&) {
        return "";
    }
}

std::string LinhaDataHoje() {
    char texto[32] = {};
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    // localtime_r, the reentrant POSIX form, fills the caller's tm rather than a shared static
    // buffer.
    localtime_r(&agora, &local);
    std::strftime(texto, sizeof texto, "Data: %d/%m/%Y", &local);
    return texto;
}

std::string DataHoraAtual() {
    // Day, month and year as a Brazilian reader writes them, whatever the desktop's language.
    char texto[32] = {};
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    // "14/12/2026 11:42" is 16 characters plus the terminator, so the 32-byte buffer always
    // suffices.
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M", &local);
    return texto;
}

FontesRelatorioCompleto ColetarFontesCompleto(TModelo* m) {
    FontesRelatorioCompleto f;
    TfmEquacao* equacao = fmEquacao();
    // Each window is refreshed hidden (false) for m before it is read, so its cells reflect this
    // model and not whatever the window held.
    equacao->Mostrar(m, false);
    // Until the correlations window is in the program the table's cells stay empty.
    const auto correlacoes = Correlacoes() ? Correlacoes()(m) : std::vector<std::vector<std::string>>();
    TfmAnalizarDados* analise = JanelaAnalisarDados();
    analise->Analisar(m, false);
    TfmResiduos* residuos = fmResiduos();
    residuos->CarregarModelo(m, false);
    TfmAderencia* aderencia = fmAderencia();
    aderencia->Mostrar(m, false);

    const int n = m->NumVariaveisHabilitadas();
    // Takes one growth text, from column 4 of the equation grid, and one extreme pair for each
    // enabled variable except the last; with n = 4 the loop runs for p = 0, 1 and 2.
    for (int p = 0; p + 1 < n; ++p) {
        f.crescimentos.push_back(Celula(equacao->sgEquacao, p, 4));
        f.extremos.push_back(Crescimento(*m, p, equacao->PaginaLinear()).doisValores);
    }
    // The chart is drawn only when the report asks for it, through the captured window pointer, so
    // the hypothesis tests window must outlive the use of these sources; a drawing failure gives
    // "".
    f.graficoVariavel = [equacao](int posicao) {
        try {
            return GraficoPequenoParaRtf(equacao->GraficoNaoLinear(posicao), 230, 130);
        } catch (const std::exception&) {
            return std::string();
        }
    };
    // Also read on demand, from the consistency analysis window captured here.
    f.temMicronumerosidade = [analise](int indice) { return analise->TemMicronumerosidade(indice); };
    f.faltamDados = analise->FaltamDados();
    // The grid is n by n with offsets: row r + 1 skips the heading row, and column c + 2 skips the
    // names and the heading column, so f.correlacoes[0][0] comes from correlacoes[1][2]. Cells
    // beyond the source grid stay "", and so do all of them when no source is installed.
    for (int r = 0; r < n; ++r) {
        std::vector<std::string> linha;
        for (int c = 0; c < n; ++c) {
            const size_t lr = static_cast<size_t>(r + 1), lc = static_cast<size_t>(c + 2);
            linha.push_back(lr < correlacoes.size() && lc < correlacoes[lr].size() ? correlacoes[lr][lc] : "");
        }
        f.correlacoes.push_back(std::move(linha));
    }
    f.somaResiduosLinear = residuos->SomaQuadradosResiduosLinear();
    f.somaResiduosNaoLinear = residuos->SomaQuadradosResiduosNaoLinear();
    TfmProjetar& projetar = JanelaProjetar();
    // The hypothesis tests bind the projection window to the model; made sure here.
    if (projetar.modelo != m) projetar.SetModelo(m);
    f.textoResultado = projetar.TextoResultado();
    f.nomeResultado = projetar.NomeResultado();
    // Only when installed; the true asks for RTF subscripts.
    if (TextosEquacao().relatorio) f.equacaoRelatorio = TextosEquacao().relatorio(projetar, true);
    // A missing chart view passes null, which GraficoRtf turns into "".
    f.imagemAderencia = GraficoRtf(aderencia->cValores ? aderencia->cValores->chart() : nullptr, 700, 250);
    f.imagemHistograma = GraficoRtf(aderencia->cFrequencia ? aderencia->cFrequencia->chart() : nullptr, 700, 250);
    // The residual distribution is drawn with its legend hidden and then restored.
    f.imagemDistribuicao = GraficoRtf(residuos->Grafico(), 700, 250, true);
    return f;
}

FontesSintetico ColetarFontesSintetico(TModelo* m) {
    FontesSintetico f;
    f.dataHora = DataHoraAtual();
    const PaineisSumario p = Paineis(*m);
    f.numVariaveis = m->NumVariaveis();
    f.numVariaveisConsideradas = m->NumVariaveisHabilitadas();
    f.numDados = m->NumDados();
    f.numDadosConsiderados = m->NumDadosHabilitados();
    f.correlacao = p.correlacaoLinear;
    f.determinacao = p.determinacaoLinear;
    f.determinacaoAjustada = p.determinacaoAjustada;
    f.fisher = p.fCalculado;
    f.significancia = p.significanciaF;
    f.determinacaoNaoLinear = p.determinacaoNaoLinear;
    // Exactly three residual bands are copied.
    for (int i = 0; i < 3; ++i) f.faixas[i] = m->faixasResiduos[i];
    f.outliers = m->numAcima2S;
    // The count handed to ProbabilidadeStudent: enabled data minus enabled variables; for example,
    // 50 data and 6 variables give 44.
    const double gl = static_cast<double>(m->NumDadosHabilitados() - m->NumVariaveisHabilitadas());
    const std::vector<LinhaVariavel> linhas = LinhasVariaveis(*m);
    for (size_t i = 0; i < linhas.size(); ++i) {
        // Keeps only the first five cells of each variable line, so each line must have at least
        // five. Line i is matched to m->variaveis[i] by position; for lines beyond the variable
        // list the bounds check leaves the cell unchanged.
        std::vector<std::string> celulas(linhas[i].celulas.begin(), linhas[i].celulas.begin() + 5);
        // A t test at the table's cap is a bound ("< 0,01" in percent), not a value.
        if (!celulas[4].empty() && i < m->variaveis.size() &&
            ProbabilidadeStudent(gl, m->variaveis[i].valorT) >= kTetoProbabilidadeStudent)
            celulas[4] = "< " + celulas[4];
        f.variaveis.push_back(std::move(celulas));
    }
    TfmEquacao* equacao = fmEquacao();
    equacao->Mostrar(m, false);
    // Unlike the complete report, every row of the equation grid is taken, including the last.
    for (int r = 0; r < equacao->sgEquacao->rowCount(); ++r) f.crescimentos.push_back(Celula(equacao->sgEquacao, r, 4));
    TfmProjetar& projetar = JanelaProjetar();
    // Same binding as in ColetarFontesCompleto, so the result text refers to m.
    if (projetar.modelo != m) projetar.SetModelo(m);
    f.textoResultado = projetar.TextoResultado();
    f.equacaoProjetada = EquacaoProjetada(projetar);
    return f;
}

FontesProjetar ColetarFontesProjetar(TfmProjetar& j, TModelo* modeloAtivo) {
    FontesProjetar f;
    f.dataHora = DataHoraAtual();
    // From here on the window is read as it stands; nothing in this function reloads it for a
    // model.
    f.identificador = Texto(j.edIdentificador->text());
    f.endereco = Texto(j.edEndereco->text());
    // The appraisal's address and municipality exist only with a bound model; otherwise they stay
    // empty.
    if (j.modelo) {
        f.enderecoAvaliacao = j.modelo->dadosAvaliacao.endereco;
        f.municipio = j.modelo->dadosAvaliacao.municipio;
    }
    const int linhas = j.sgVariaveis->rowCount();
    // The grid's last row is the dependent variable, read into f.dependente below, so the loop
    // stops one short: with 5 rows, rows 0 to 3 become variables.
    for (int r = 0; r + 1 < linhas; ++r) {
        VariavelProjetada v;
        v.nome = Celula(j.sgVariaveis, r, 0);
        v.valor = Celula(j.sgVariaveis, r, 2);
        // The extrapolation lists may be shorter than the grid; rows past them keep
        // VariavelProjetada's defaults.
        if (static_cast<size_t>(r) < j.percentuaisExtrapolacao.size()) {
            v.percentualExtrapolacao = j.percentuaisExtrapolacao[static_cast<size_t>(r)];
            v.noMinimo = static_cast<size_t>(r) < j.abaixoDoMinimo.size() && j.abaixoDoMinimo[static_cast<size_t>(r)];
        }
        f.variaveis.push_back(v);
    }
    f.estatistica = Texto(j.cbResultado->currentText());
    f.confianca = Texto(j.cbConfianca->currentText());
    f.dependente = linhas > 0 ? Celula(j.sgVariaveis, linhas - 1, 0) : std::string();
    f.medio = Texto(j.edResultado->text());
    f.minimo = Texto(j.edYminResultado->text());
    f.maximo = Texto(j.edYmaxResultado->text());
    {
        // The frontier and the grade at 80 %; the window's own choice comes back after.
        struct Confianca {
            TfmProjetar& j;
            int indice;
            // On scope exit the saved index comes back with signals blocked, followed by one
            // explicit recalculation. Errors are swallowed because a throwing destructor would
            // terminate the program.
            ~Confianca() {
                if (j.cbConfianca->currentIndex() == indice) return;
                {
                    const QSignalBlocker b(j.cbConfianca);
                    j.cbConfianca->setCurrentIndex(indice);
                }
                try {
                    j.Recalcular();
                } catch (...) {
                }
            }
        } restaurar{j, j.cbConfianca->currentIndex()};
        // Index 5 is the 80 % entry this block works at. When it is already selected no
        // recalculation is needed, and the destructor then returns early as well.
        if (restaurar.indice != 5) {
            {
                // Blocking the combo's signals keeps its change handlers from reacting, so the
                // window recalculates once, through the explicit call.
                const QSignalBlocker b(j.cbConfianca);
                j.cbConfianca->setCurrentIndex(5);
            }
            j.Recalcular();
        }
        f.extrapolacaoFronteira = j.extrapolacaoFronteira;
        f.percentualFronteira = j.percentualFronteira;
        // The statistic's index picks a trio of results: k = 1 reads resultados[3], [4] and [5].
        // Indices outside 0 to 2 are clamped, so resultados needs at least nine values.
        const int k = std::clamp(j.cbResultado->currentIndex(), 0, 2);
        const double* trio = &j.resultados[static_cast<size_t>(3 * k)];
        const PercentuaisIntervalo p = CalcularPercentuais(trio[0], trio[1], trio[2]);
        // An interval around a zero estimate reports an amplitude of 0 instead of the computed
        // one.
        f.amplitude = p.estimativaZero ? 0.0 : p.amplitude;
    }
    // When an active model is given, the hypothesis tests window is refreshed hidden for it.
    if (modeloAtivo) fmEquacao()->Mostrar(modeloAtivo, false);
    // Read after the block has closed, so these texts use the window's own confidence again.
    f.textoResultado = j.TextoResultado();
    f.equacaoProjetada = EquacaoProjetada(j);
    return f;
}

namespace {

QWidget* JanelaPai() { return Principal().janela ? Principal().janela() : nullptr; }

void GerarCompleto(TfmEscolherRelatorio& escolha, TModelo* modelo) {
    KVRelatorioSintetico relatorio;
    // Collecting and settings are deferred into the callback, so the windows are refreshed only
    // when GerarRelatorioRtf runs it; the callback captures relatorio and modelo by reference.
    escolha.GerarRelatorioRtf(relatorio, [&] {
        const FontesRelatorioCompleto fontes = ColetarFontesCompleto(modelo);
        TfmConfigurarRelatorio* configuracao = fmConfigurarRelatorio();
        configuracao->CarregarConfiguracao();
        relatorio.Preencher(modelo, fontes, configuracao->Configuracao(), configuracao->ImagemCabecalhoRtf(),
                            LinhaDataHoje());
    });
}

void GerarAderencia(TfmEscolherRelatorio& escolha, TModelo* modelo) {
    KVRelatorioAderencia relatorio;
    escolha.GerarRelatorioRtf(relatorio, [&] {
        TfmAderencia* aderencia = fmAderencia();
        // The fit window is refreshed for modelo before its two charts are taken.
        aderencia->Mostrar(modelo, false);
        TfmConfigurarRelatorio* configuracao = fmConfigurarRelatorio();
        relatorio.Preencher(configuracao->Configuracao(), configuracao->ImagemCabecalhoRtf(),
                            GraficoRtf(aderencia->cValores->chart(), 700, 250),
                            GraficoRtf(aderencia->cFrequencia->chart(), 700, 250));
    });
}

void Mostrar(const RelatorioTexto& relatorio, const TModelo* modelo) {
    // The same rich-text report window serves every text kind; each write is followed by showing
    // it.
    TfmOldReport* janela = fmOldReport();
    janela->Escrever(relatorio, modelo);
    janela->Mostrar();
}

void GerarSintetico(TfmEscolherRelatorio&, TModelo* modelo) {
    // A null or uncalculated model gets a notice and no report.
    if (!modelo || !modelo->calculado) {
        Avisar("Você deve primeiro escolher uma equação !");
        return;
    }
    Mostrar(RelatorioSinteticoTexto(ColetarFontesSintetico(modelo)), modelo);
}

void GerarProjetar(TfmEscolherRelatorio&, TModelo* modelo) {
    TfmProjetar& janela = JanelaProjetar();
    // Loaded every time: another report may have bound the window to this model (SetModelo)
    // while its rows still hold another model's projection.
    janela.CarregarModelo(modelo, false);
    // ExigirProjecao decides whether a projection exists; when it returns false, nothing is shown.
    if (!ExigirProjecao(modelo)) return;
    Mostrar(RelatorioProjetarTexto(ColetarFontesProjetar(janela, modelo)), modelo);
}

void GerarCorrelacoes(TfmEscolherRelatorio&, TModelo* modelo) {
    // Without an installed source the kind reports itself unavailable instead of reaching the
    // throwing GradeCorrelacoes.
    if (!TemFonteCorrelacoes()) return AvisarIndisponivel("Relatório Correlações");
    Mostrar(RelatorioCorrelacoesTexto(GradeCorrelacoes(modelo)), modelo);
}

void GerarDadosExcel(TfmEscolherRelatorio& escolha, TModelo* modelo) {
    // Uses the settings as they stand, without reloading them.
    ExportarDadosExcel(&escolha, modelo, fmConfigurarRelatorio()->Configuracao());
}

}  // namespace

// Registers six report kinds, the projection's export service and the two callbacks the collectors
// above depend on; until it runs, correlations and equation texts come out empty.
void InstalarRelatoriosOutros() {
    DefinirOperacaoRelatorio(TipoRelatorio::Completo, GerarCompleto);
    DefinirOperacaoRelatorio(TipoRelatorio::Aderencia, GerarAderencia);
    DefinirOperacaoRelatorio(TipoRelatorio::Sintetico, GerarSintetico);
    DefinirOperacaoRelatorio(TipoRelatorio::Projetar, GerarProjetar);
    DefinirOperacaoRelatorio(TipoRelatorio::Correlacoes, GerarCorrelacoes);
    DefinirOperacaoRelatorio(TipoRelatorio::DadosExcel, GerarDadosExcel);
    Servicos().exportarProjecao = [](TModelo* modelo, int estatistica) {
        ExportarSimulacoesExcel(JanelaPai(), modelo, estatistica);
    };
    // The correlations window, computed hidden, and the projection window's equation texts.
    DefinirFonteCorrelacoes([](TModelo* modelo) {
        TfmCorrelacoes& janela = *fmCorrelacoes();
        janela.Calcular(modelo, false);
        // One grid row per window row, each filled with all of the window's columns in order,
        // giving the layout the collectors index into.
        std::vector<std::vector<std::string>> grade(static_cast<size_t>(janela.Linhas()));
        for (int l = 0; l < janela.Linhas(); ++l)
            for (int c = 0; c < janela.Colunas(); ++c) grade[static_cast<size_t>(l)].push_back(janela.Celula(l, c));
        return grade;
    });
    // The first callback gives the projected equation; the second gives the report form, passing
    // the RTF flag through.
    DefinirTextosEquacaoProjecao({[](TfmProjetar& janela) { return janela.TextoEquacaoProjetada(); },
                                  [](TfmProjetar& janela, bool rtf) { return janela.TextoEquacaoProjetadaRelatorio(rtf); }});
}
