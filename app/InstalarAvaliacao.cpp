/*
 * Wires the appraisal report into the program. GerarRelatorioAvaliacao reloads the shared
 * projection window for the model and runs the appraisal-data dialog. Then, inside the chooser's
 * RTF callback, it fills the report from plain copies of the projection window (LerProjecao) and
 * from chart callbacks over the projection and residual windows. The dialog reads the projection
 * window lazily through LeitorDaJanela. The settings window comes from the provider that
 * InstalarRelatorioAvaliacao stores; without it the report uses default settings and no header.
 */
#include "app/InstalarAvaliacao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

#include "diagnostics/Residuos.h"
#include "model/Modelo.h"
#include "projection/Projetar.h"
#include "reports/appraisal/PreRelatorioAvaliacao.h"
#include "reports/appraisal/RelatorioAvaliacao.h"
#include "reports/engine/ConfigurarRelatorio.h"
#include "reports/engine/EscolherRelatorio.h"
#include "reports/engine/ImagensRtf.h"
#include "services/ServicosVizinhos.h"

namespace {

// A QPointer becomes null when the dialog is destroyed, so fmPreRelatorioAvaliacao then creates a
// new one instead of returning a dangling pointer.
QPointer<TfmPreRelatorioAvaliacao>& Instancia() {
    static QPointer<TfmPreRelatorioAvaliacao> instancia;
    return instancia;
}

// Empty until InstalarRelatorioAvaliacao runs; while empty, the report is filled with default
// settings and no header.
std::function<TfmConfigurarRelatorio*()>& Configuracoes() {
    static std::function<TfmConfigurarRelatorio*()> configuracoes;
    return configuracoes;
}

// Here the grid must not be null; a missing item reads "".
std::string Celula(const QTableWidget* grade, int linha, int coluna) {
    const QTableWidgetItem* item = grade->item(linha, coluna);
    return item ? item->text().toStdString() : std::string();
}

}  // namespace

TfmPreRelatorioAvaliacao* fmPreRelatorioAvaliacao() {
    if (!Instancia()) Instancia() = new TfmPreRelatorioAvaliacao(Principal().janela ? Principal().janela() : nullptr);
    return Instancia();
}

LeitorProjecao LeitorDaJanela(TfmProjetar* projetar) {
    // A null window gives an empty reader. The returned closure reads the window each time it is
    // called, so the dialog sees the values of that moment; the window must outlive it.
    if (!projetar) return {};
    return [projetar] {
        ProjecaoLida p;
        p.valorArbitrado = projetar->valorArbitrado;
        for (int r = 0; r < projetar->sgVariaveis->rowCount(); ++r) p.variaveis.push_back(Celula(projetar->sgVariaveis, r, 0));
        p.modelo = projetar->modelo;
        return p;
    };
}

ValoresProjecao LerProjecao(const TfmProjetar& p) {
    ValoresProjecao v;
    v.yMinPredicao = p.yMinPredicao;
    v.yMaxPredicao = p.yMaxPredicao;
    v.yMinConfianca = p.yMinConfianca;
    v.yMaxConfianca = p.yMaxConfianca;
    v.minimoArbitrado = p.minimoArbitrado;
    v.maximoArbitrado = p.maximoArbitrado;
    v.valorArbitrado = p.valorArbitrado;
    v.valorEstimado = p.valorEstimado;
    v.yMaxIntervalarConfianca = p.yMaxIntervalarConfianca;
    v.yMinIntervalarConfianca = p.yMinIntervalarConfianca;
    v.yMaxIntervalarPredicao = p.yMaxIntervalarPredicao;
    v.yMinIntervalarPredicao = p.yMinIntervalarPredicao;
    v.nomeEstatistica = p.cbResultado->currentText().toStdString();
    // Any index other than 0, including -1 when nothing is selected, maps to 1.
    v.escolhaIntervalar = p.cbEscolhaAvaliacaoIntervalar->currentIndex() == 0 ? 0 : 1;
    v.textoYminIntervalar = p.edYminAvaliacaoIntervalar->text().toStdString();
    v.textoYmaxIntervalar = p.edYmaxAvaliacaoIntervalar->text().toStdString();
    // Takes four cells per row: columns 0, 2, 3 and 4.
    for (int r = 0; r < p.sgVariaveis->rowCount(); ++r)
        v.variaveis.push_back({Celula(p.sgVariaveis, r, 0), Celula(p.sgVariaveis, r, 2), Celula(p.sgVariaveis, r, 3),
                               Celula(p.sgVariaveis, r, 4)});
    v.percentuaisExtrapolacao = p.percentuaisExtrapolacao;
    v.abaixoDoMinimo = p.abaixoDoMinimo;
    return v;
}

FonteGraficos GraficosDasJanelas(TfmProjetar* projetar, TfmResiduos* residuos, const TModelo* modelo) {
    FonteGraficos g;
    // Charts are drawn only when the report calls these callbacks, so each captured window must
    // still exist then.
    g.projecao = [projetar](int i) { return GraficoParaRtf(projetar->GraficoDaVariavel(i), 700, 138); };
    g.aoTerminarProjecoes = [projetar] { projetar->GraficoDaVariavel(0); };
    g.estimativaLinear = [residuos, modelo](double minimo, double maximo, double estimado) {
        // The interval is drawn only where it can be placed: a positive standard error and
        // finite bounds.
        const double s = modelo ? modelo->ErroPadrao() : 0;
        // Without a model s is 0, so no interval is added, but the chart is still drawn.
        if (std::isfinite(s) && s > 0 && std::isfinite(minimo) && std::isfinite(maximo) && std::isfinite(estimado))
            residuos->AdicionarIntervaloConfianca(minimo, maximo, estimado);
        return GraficoParaRtf(residuos->Grafico(), 634, 260);
    };
    return g;
}

void GerarRelatorioAvaliacao(TfmEscolherRelatorio& escolha, TModelo* modelo) {
    if (!modelo) return;
    // The same shared projection window the other reports use, created here if none exists yet.
    if (!fmProjetar) fmProjetar = new TfmProjetar(Principal().janela ? Principal().janela() : nullptr);
    TfmProjetar* projetar = fmProjetar;
    projetar->CarregarModelo(modelo, false);
    if (!ExigirProjecao(modelo)) return;
    TfmPreRelatorioAvaliacao* dialogo = fmPreRelatorioAvaliacao();
    // The dialog is cleared, then given a fresh reader and the model before it runs; a cancelled
    // dialog ends the report.
    dialogo->Limpar();
    dialogo->SetProjetar(LeitorDaJanela(projetar));
    dialogo->SetModelo(modelo);
    if (!dialogo->Executar()) return;
    KVRelatorioAvaliacao relatorio;
    escolha.GerarRelatorioRtf(relatorio, [&] {
        ConfiguracaoRelatorio configuracao;
        std::string cabecalho;
        // With no provider, or one that returns null, the default settings and an empty header
        // stay.
        if (TfmConfigurarRelatorio* janela = Configuracoes() ? Configuracoes()() : nullptr) {
            janela->CarregarConfiguracao();
            configuracao = janela->Configuracao();
            cabecalho = janela->ImagemCabecalhoRtf();
        }
        TfmResiduos* residuos = fmResiduos();
        // The residual window is loaded for modelo before the chart callbacks that draw from it
        // are built.
        residuos->CarregarModelo(modelo, false);
        relatorio.Preencher(*modelo, LerProjecao(*projetar), dialogo->Escolhas(), configuracao, cabecalho,
                            GraficosDasJanelas(projetar, residuos, modelo));
    });
}

void InstalarRelatorioAvaliacao(std::function<TfmConfigurarRelatorio*()> configuracoes) {
    Configuracoes() = std::move(configuracoes);
    DefinirOperacaoRelatorio(TipoRelatorio::Avaliacao, GerarRelatorioAvaliacao);
    // Clears the dialog only if it exists; it is not created for this.
    Servicos().limparPreRelatorio = [] {
        if (Instancia()) Instancia()->Limpar();
    };
}
