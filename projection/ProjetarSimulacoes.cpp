// The projection window's simulations: the list (the highlight stays on the loaded one), and
// saving, loading, copying, deleting, adding to the model and exporting them.
#include "projection/Projetar.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <exception>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/Grades.h"
#include "platform/ui/Mensagens.h"
#include "projection/CalculosProjetar.h"
#include "projection/ProjetarComum.h"
#include "services/ServicosVizinhos.h"

using namespace janela_projetar;

// ---------------------------------------------------------------------------------------
// The simulations list

GradeSimulacoes::GradeSimulacoes(QWidget* pai) : QTableWidget(pai) {}

// The selection is the window's alone: neither a press, a drag nor a key selects a row.
QItemSelectionModel::SelectionFlags GradeSimulacoes::selectionCommand(const QModelIndex&, const QEvent*) const {
    return QItemSelectionModel::NoUpdate;
}

// The arrows, pages, Home and End leave the highlight where it is.
QModelIndex GradeSimulacoes::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

void GradeSimulacoes::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableWidget::currentChanged(atual, anterior);
    // destacando_ stops the recursion when Destacar's own setCurrentIndex fires this handler
    // again, and suspenso stops it while PreencherSimulacoes rebuilds the rows.
    if (destacando_ || suspenso) return;
    const int linha = linhaCarregada ? linhaCarregada() : -1;
    const bool carregada = linha >= 0 && linha < rowCount();
    // Any move off the loaded row is undone. For example, with row 2 loaded, a current cell on row
    // 5 gives 5 ≠ 2, so Destacar puts it back on row 2. A cleared current index with row 2 loaded
    // is restored. With nothing loaded, linha is -1, so any valid cell is cleared.
    if (atual.isValid() ? atual.row() != linha : carregada) Destacar();
}

// The current cell and the highlight on the loaded row, or on none.
void GradeSimulacoes::Destacar() {
    if (!selectionModel()) return;
    const int linha = linhaCarregada ? linhaCarregada() : -1;
    const QModelIndex alvo = linha >= 0 && linha < rowCount() ? model()->index(linha, 0) : QModelIndex();
    destacando_ = true;
    // NoUpdate moves only the current index, so the selection is set or cleared explicitly, as
    // whole rows, just below.
    selectionModel()->setCurrentIndex(alvo, QItemSelectionModel::NoUpdate);
    if (alvo.isValid())
        selectionModel()->select(alvo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clearSelection();
    destacando_ = false;
}

// ---------------------------------------------------------------------------------------
// Simulations

void TfmProjetar::PreencherSimulacoes() {
    const bool espacial = modelo->regressaoEspacialAtiva;
    QStringList titulos{"ID", "Endereço", "Observação"};
    if (espacial) titulos << "Posição X" << "Posição Y";
    std::vector<int> habilitadas;
    for (int i = 0; i < modelo->NumVariaveis(); ++i)
        if (modelo->variaveis[i].habilitada) {
            habilitadas.push_back(i);
            titulos << Q(modelo->variaveis[i].nome);
        }
    // The rows change under the highlight: it is put back once, at the end.
    sgSimulacoes->suspenso = true;
    sgSimulacoes->clear();
    sgSimulacoes->setColumnCount(static_cast<int>(titulos.size()));
    sgSimulacoes->setHorizontalHeaderLabels(titulos);
    sgSimulacoes->setColumnWidth(0, 70);
    const int n = modelo->NumSimulacoes();
    // A loaded number beyond the list, as after a deletion, means nothing is loaded.
    if (simulacaoAtual > n) simulacaoAtual = 0;
    if (simulacaoAtual > 0) HabilitarBotoesSimulacao();
    else if (n == 0 && !Projetado()) DesabilitarBotoesSimulacao();
    // At least one row, so an empty list still shows a blank row.
    sgSimulacoes->setRowCount(std::max(n, 1));
    sgSimulacoes->suspenso = false;
    if (n == 0) {
        DestacarSimulacaoAtual();
        return;
    }
    for (int s = 0; s < n; ++s) {
        const Dado& d = modelo->simulacoes[static_cast<size_t>(s)];
        // With n = 3, simulation 0 goes to row 2 and simulation 2 to row 0. IndiceSimulacao
        // reverses this mapping.
        const int linha = n - 1 - s;  // newest first
        int c = 0;
        DefinirCelula(sgSimulacoes, linha, c++, d.identificador);
        DefinirCelula(sgSimulacoes, linha, c++, d.endereco);
        DefinirCelula(sgSimulacoes, linha, c++, d.observacao);
        if (espacial) {
            DefinirCelula(sgSimulacoes, linha, c++, FormatarGeral(d.posicao.GetLatitude()));
            DefinirCelula(sgSimulacoes, linha, c++, FormatarGeral(d.posicao.GetLongitude()));
        }
        for (int i : habilitadas)
            DefinirCelula(sgSimulacoes, linha, c++,
                          static_cast<size_t>(i) < d.valores.size() ? FormatarGeral(d.valores[static_cast<size_t>(i)]) : "");
    }
    AjustarColunasNumericas(sgSimulacoes);
    DestacarSimulacaoAtual();
}

// Maps a 1-based number counted from the top to the model's index. For example, with n = 3, number
// 1 gives index 2 (the newest) and number 3 gives 0. Without a model it gives -1.
int TfmProjetar::IndiceSimulacao(int linha) const { return modelo ? modelo->NumSimulacoes() - linha : -1; }

void TfmProjetar::HabilitarBotoesSimulacao() {
    for (QPushButton* b : {btExcluir, btImportar, btCancelar, btCopiar}) b->setEnabled(true);
}

void TfmProjetar::DesabilitarBotoesSimulacao() {
    for (QPushButton* b : {btExcluir, btImportar, btCancelar, btCopiar}) b->setEnabled(false);
}

void TfmProjetar::ProporIdentificador() {
    if (!modelo) return;
    std::string numero = std::to_string(modelo->proximaSimulacao);
    // Zero-padded to six digits: 42 gives "S000042", while 1234567 stays "S1234567".
    if (numero.size() < 6) numero.insert(0, 6 - numero.size(), '0');
    edIdentificador->setText(Q("S" + numero));
}

Dado TfmProjetar::SimulacaoDaJanela() {
    // An unprojected window yields a default Dado.
    if (!Projetado()) return Dado();
    Dado d(modelo->NumVariaveis(), 0.0);
    d.endereco = S(edEndereco->text());
    d.observacao = S(edObservacao->text());
    d.identificador = S(edIdentificador->text());
    if (modelo->regressaoEspacialAtiva) {
        // Position text that fails to parse is read as 0 rather than stopping the save.
        auto ler = [&](QLineEdit* e) {
            try {
                return LerNumeroAtual(S(e->text()));
            } catch (const std::exception&) {
                return 0.0;
            }
        };
        d.posicao.SetLatitude(ler(edPosX));
        d.posicao.SetLongitude(ler(edPosY));
    }
    // sgVariaveis lists only enabled variables, so q counts its rows while i runs over all
    // variables. Empty or unconvertible cells leave the value at 0.
    int q = 0;
    for (int i = 0; i < modelo->NumVariaveis(); ++i) {
        if (!modelo->variaveis[i].habilitada) continue;
        const std::string texto = TextoCelula(sgVariaveis, q++, 2);
        if (texto.empty()) continue;
        try {
            d.valores[static_cast<size_t>(i)] = modelo->ConverterValor(i, texto);
        } catch (const std::exception&) {
        }
    }
    d.considerado = false;
    return d;
}

bool TfmProjetar::SalvarNovaSimulacao(bool incrementar) {
    if (!Projetado()) return false;
    // The model may refuse the simulation. The model is marked modified only when it accepts it.
    if (!modelo->IncluirSimulacao(SimulacaoDaJanela(), incrementar)) return false;
    modelo->modificado = true;
    return true;
}

void TfmProjetar::SalvarSimulacaoAtual() {
    // Only a loaded simulation that is still in the list is overwritten.
    if (!Projetado() || simulacaoAtual == 0 || modelo->NumSimulacoes() < simulacaoAtual) return;
    if (modelo->AlterarSimulacao(IndiceSimulacao(simulacaoAtual), SimulacaoDaJanela())) modelo->modificado = true;
    PreencherSimulacoes();
}

void TfmProjetar::IncluirCopiaSimulacao(Dado simulacao, bool incrementar) {
    if (modelo->IncluirSimulacao(simulacao, incrementar)) modelo->modificado = true;
}

// Enter confirms a value and projects the row: a simulation made while a value is still being
// typed, or after values were accepted by leaving their cells, does the same first, so that the
// estimate it keeps is the one of the values it keeps.
bool TfmProjetar::ProjetarAntesDaSimulacao() {
    if (!modelo) return false;
    // Read before EncerrarEdicao, which ends the edit this flag reports.
    const bool aberta = edicaoIniciada;
    if (!EncerrarEdicao()) return false;
    bool emDia = true;
    if (Projetado()) {
        try {
            const Dado d = DadoProjetado(false);
            // Exact comparison of each independent row's projected value with the model's
            // valorProjetar. Any difference, an empty value list or an exception forces a new
            // projection.
            for (int r = 0; emDia && r < LinhaDependente(); ++r)
                emDia = !d.valores.empty() &&
                        d.valores[static_cast<size_t>(r)] == modelo->variaveis[modelo->IndiceVariavel(r)].valorProjetar;
        } catch (const std::exception&) {
            emDia = false;
        }
    }
    if (aberta || !emDia) AtualizarProjecao();
    return true;
}

void TfmProjetar::btSalvarSimulacaoClick() {
    // What is saved is what was checked, with its estimate.
    if (!ProjetarAntesDaSimulacao()) return;
    // A loaded simulation is overwritten; otherwise a new one is added with incrementar set.
    if (simulacaoAtual != 0) {
        // Nothing projected: the typed values stay for the user to complete.
        if (!Projetado()) return;
        SalvarSimulacaoAtual();
        NovaSimulacao();
    } else if (SalvarNovaSimulacao(true)) {
        NovaSimulacao();
    }
}

void TfmProjetar::btCancelarClick() { NovaSimulacao(); }

void TfmProjetar::NovaSimulacao() {
    if (!modelo) return;
    DescartarEdicao();
    {
        const QSignalBlocker b(sgVariaveis);
        // The loop includes the dependent row (<=). Signals are blocked so the clearing does not
        // reach the table's change handlers.
        for (int r = 0; r <= LinhaDependente(); ++r) DefinirCelula(sgVariaveis, r, 2, "");
    }
    edIdentificador->clear();
    edEndereco->clear();
    edObservacao->clear();
    edPosX->setText("0");
    edPosY->setText("0");
    ProporIdentificador();
    // Both the loaded and the clicked simulation are forgotten, so the next save adds a new one.
    simulacaoAtual = simulacaoSelecionada = 0;
    modelo->modoProjecao = false;
    DesabilitarBotoesSimulacao();
    AtualizarProjecao();
    PreencherSimulacoes();
}

void TfmProjetar::btCopiarClick() {
    if (!ProjetarAntesDaSimulacao() || !Projetado()) return;
    Dado s = SimulacaoDaJanela();
    // The copy gets a freshly proposed identifier instead of the one shown.
    ProporIdentificador();
    s.identificador = S(edIdentificador->text());
    const int antes = modelo->NumSimulacoes();
    IncluirCopiaSimulacao(s, true);
    // An unchanged count means the model refused the copy, and nothing more is done.
    if (modelo->NumSimulacoes() == antes) return;
    ProporIdentificador();
    PreencherSimulacoes();
    // The newest simulation sits on the top row, which is number 1. It is then loaded through the
    // double-click path.
    simulacaoAtual = simulacaoSelecionada = 1;
    sgSimulacoesDblClick();
}

void TfmProjetar::btExcluirClick() {
    if (!modelo) return;
    if (!Servicos().excluirSimulacao) return AvisarIndisponivel("Excluir");
    // The loaded simulation, the only row highlighted; a row merely clicked is never deleted.
    // With none loaded the question still comes, for "Excluir Todas": the index past the
    // list deletes nothing on its own.
    const int linha = simulacaoAtual;
    const int n = modelo->NumSimulacoes();
    // With nothing loaded, n is one past the last index, so the service is asked about the whole
    // list without a single row to delete.
    const int indice = linha > 0 && linha <= n ? IndiceSimulacao(linha) : n;
    if (Servicos().excluirSimulacao(*modelo, indice)) {
        // No simulation is loaded any more; what the window shows stays as typed.
        simulacaoAtual = simulacaoSelecionada = 0;
        // Marked modified only if the service really removed something.
        if (modelo->NumSimulacoes() != n) modelo->modificado = true;
    }
    PreencherSimulacoes();
}

void TfmProjetar::btImportarClick() {
    if (!modelo || simulacaoAtual <= 0) return;
    if (!Servicos().importarSimulacao) return AvisarIndisponivel("Adicionar ao Modelo");
    // Only the loaded simulation can be added, and the model is marked modified only on success.
    if (Servicos().importarSimulacao(*modelo, IndiceSimulacao(simulacaoAtual))) modelo->modificado = true;
}

void TfmProjetar::sgSimulacoesSelectCell(int linha) {
    // Rows numbered below 1 and an empty list are ignored. A click only records the row; loading
    // waits for a double click.
    if (!modelo || linha < 1 || modelo->NumSimulacoes() == 0) return;
    simulacaoSelecionada = linha;
    DestacarSimulacaoAtual();
}

void TfmProjetar::DestacarSimulacaoAtual() {
    // Blocks the table's signals while Destacar moves its current index.
    const QSignalBlocker b(sgSimulacoes);
    sgSimulacoes->Destacar();
}

void TfmProjetar::sgSimulacoesDblClick() {
    // Loads the clicked row, which becomes the loaded and highlighted one.
    if (simulacaoSelecionada <= 0) return;
    simulacaoAtual = simulacaoSelecionada;
    DestacarSimulacaoAtual();
    CarregarSimulacao();
}

void TfmProjetar::CarregarSimulacao() {
    if (!modelo || modelo->NumSimulacoes() == 0 || simulacaoAtual <= 0) return;
    // Fetches the simulation by index; the window fields are then filled from it.
    const Dado s = modelo->Simulacao(IndiceSimulacao(simulacaoAtual));
    DescartarEdicao();
    // Positions are shown only for spatial regression, as only then are they read back.
    if (modelo->regressaoEspacialAtiva) {
        edPosX->setText(Q(TextoExato(*modelo, s.posicao.GetLatitude())));
        edPosY->setText(Q(TextoExato(*modelo, s.posicao.GetLongitude())));
    }
    {
        const QSignalBlocker b(sgVariaveis);
        // The dependent row, at LinhaDependente, is left as it is. Values are written with
        // TextoExato so that reading them back gives the stored numbers.
        for (int r = 0; r < LinhaDependente(); ++r) {
            const size_t i = static_cast<size_t>(modelo->IndiceVariavel(r));
            DefinirCelula(sgVariaveis, r, 2, i < s.valores.size() ? TextoExato(*modelo, s.valores[i]) : "");
        }
    }
    AtualizarProjecao();
    edIdentificador->setText(Q(s.identificador));
    edEndereco->setText(Q(s.endereco));
    edObservacao->setText(Q(s.observacao));
    HabilitarBotoesSimulacao();
    DestacarSimulacaoAtual();
}

void TfmProjetar::tlButtonExportProjectClick() {
    if (!modelo) return;
    if (!Servicos().exportarProjecao) return AvisarIndisponivel("Exportar Simulações");
    // The chosen statistic, clamped to 0–2 as elsewhere, decides what is exported.
    Servicos().exportarProjecao(modelo, std::clamp(Estatistica(), 0, 2));
}
