// The projection window's grid of typed values: the grid itself (which cells take the cursor,
// the end of an edit, Enter), reading the row to project, the checks of a typed value (domain
// of the equation, the sample's range, dichotomous and adjusted-code variables, magnitudes the
// computation cannot hold), the grid's colours, and the extrapolation limits with the messages
// under the grid.
#include "projection/Projetar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <exception>

#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/ui/Mensagens.h"
#include "engine/GuardaErroMatematico.h"
#include "projection/CalculosProjetar.h"
#include "projection/ProjetarComum.h"
#include "projection/ProjetorLinhas.h"
#include "projection/VerificacaoExtrapolacao.h"

using namespace janela_projetar;

namespace {

// Whatever this thread recorded, plain arithmetic included, since the innermost guard opened:
// called right after the computation that guard encloses.
bool ErroRegistrado() {
    ColherExcecoesPontoFlutuante();
    return HouveErroMatematico();
}

// The position typed in the edit, read with the model's separators; 0 for a text that is no number.
double PosicaoDigitada(const TModelo& modelo, const QLineEdit* e) {
    try {
        return LerNumeroCom(modelo.formatadores, S(e->text()));
    } catch (const std::exception&) {
        return 0.0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The variables grid

GradeVariaveis::GradeVariaveis(QWidget* pai) : QTableWidget(pai) {}

bool GradeVariaveis::edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) {
    const bool editando = QTableWidget::edit(indice, gatilho, evento);
    if (editando && edicaoIniciada) edicaoIniciada(indice.row());
    return editando;
}

QModelIndex GradeVariaveis::moveCursor(CursorAction acao, Qt::KeyboardModifiers mods) {
    const QModelIndex destino = QTableWidget::moveCursor(acao, mods);
    if (podeSelecionar && destino.isValid() && !podeSelecionar(destino.row(), destino.column())) return currentIndex();
    return destino;
}

bool GradeVariaveis::Recusada(const QModelIndex& indice) const {
    return indice.isValid() && podeSelecionar && !podeSelecionar(indice.row(), indice.column());
}

// A press on such a cell would make it current for a moment and select it, and the move back
// would leave it highlighted while the typing went on in the cell left: the mouse does nothing
// there, and the current cell stays the one that shows where the typing goes.
void GradeVariaveis::mousePressEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mousePressEvent(evento);
}

void GradeVariaveis::mouseMoveEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mouseMoveEvent(evento);
}

void GradeVariaveis::mouseDoubleClickEvent(QMouseEvent* evento) {
    if (Recusada(indexAt(evento->position().toPoint()))) return evento->accept();
    QTableWidget::mouseDoubleClickEvent(evento);
}

QItemSelectionModel::SelectionFlags GradeVariaveis::selectionCommand(const QModelIndex& indice,
                                                                     const QEvent* evento) const {
    if (Recusada(indice)) return QItemSelectionModel::NoUpdate;
    return QTableWidget::selectionCommand(indice, evento);
}

void GradeVariaveis::currentChanged(const QModelIndex& atual, const QModelIndex& anterior) {
    QTableWidget::currentChanged(atual, anterior);  // commits the editor of the cell left
    if (revertendo_ || suspenso || !anterior.isValid() || atual == anterior) return;
    bool aceito = !podeSelecionar || !atual.isValid() || podeSelecionar(atual.row(), atual.column());
    if (aceito && confirmarValor && anterior.column() == 2) {
        // The cell aimed at is already current, and the keys have selected it: while the value
        // left is checked (a question may be on screen), the grid shows the user on the cell left.
        MarcarAtual(anterior);
        aceito = confirmarValor(anterior.row());
        if (aceito) MarcarAtual(atual);
    }
    if (aceito) {
        // A drag moves the current cell after selecting: the selection follows it here.
        if (atual.isValid() && selectionModel()) selectionModel()->select(atual, QItemSelectionModel::ClearAndSelect);
        return;
    }
    revertendo_ = true;
    setCurrentIndex(anterior);
    revertendo_ = false;
    if (selectionModel()) selectionModel()->select(anterior, QItemSelectionModel::ClearAndSelect);
    if (anterior.column() == 2 && confirmarValor) edit(anterior);
}

// The current and selected cell set while a move waits on its check: the check is not asked
// again, and the view is not scrolled to it.
void GradeVariaveis::MarcarAtual(const QModelIndex& indice) {
    if (!selectionModel()) return;
    const bool rolar = hasAutoScroll();
    setAutoScroll(false);
    revertendo_ = true;
    selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect);
    revertendo_ = false;
    setAutoScroll(rolar);
}

// The view selects what lies under the pointer after making the cell current; by then the
// move may have been refused, or the panel under the grid, shown for the new row, may have
// taken height from the grid and moved another row under the pointer.
void GradeVariaveis::setSelection(const QRect& retangulo, QItemSelectionModel::SelectionFlags comando) {
    if (!selectionModel() || comando == QItemSelectionModel::NoUpdate) return QTableWidget::setSelection(retangulo, comando);
    const QModelIndex atual = currentIndex();
    if (atual.isValid() && !Recusada(atual)) selectionModel()->select(atual, QItemSelectionModel::ClearAndSelect);
}

void GradeVariaveis::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica) {
    const int linha = currentIndex().row();  // the editor stands on the current cell
    QTableWidget::closeEditor(editor, dica);
    if (dica == QAbstractItemDelegate::SubmitModelCache && enter) enter();
    else if (dica == QAbstractItemDelegate::RevertModelCache && edicaoDesfeita) edicaoDesfeita(linha);
}

void GradeVariaveis::FecharEditor(bool gravar) {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return;
    if (gravar) commitData(editor);
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GradeVariaveis::keyPressEvent(QKeyEvent* evento) {
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && state() != EditingState && enter) {
        enter();
        return;
    }
    QTableWidget::keyPressEvent(evento);
}

// ---------------------------------------------------------------------------------------
// The sample's limits

// The considered rows' limits of every variable, taken in one pass and kept while the
// window holds the model (the sample cannot change while it is open).
double TfmProjetar::Minimo(int indice) {
    Limites();
    return minimos_[static_cast<size_t>(indice)];
}

double TfmProjetar::Maximo(int indice) {
    Limites();
    return maximos_[static_cast<size_t>(indice)];
}

void TfmProjetar::Limites() {
    if (minimos_.size() == static_cast<size_t>(modelo->NumVariaveis())) return;
    LimitesAmostra l = CalcularLimitesAmostra(*modelo);
    minimos_ = std::move(l.minimos);
    maximos_ = std::move(l.maximos);
}

// ---------------------------------------------------------------------------------------
// The row to project and the typed values

Dado TfmProjetar::DadoProjetado(bool avisar) {
    const int k = modelo->NumVariaveisHabilitadas();
    Dado d(k, 0.0);
    d.posicao.SetLatitude(PosicaoDigitada(*modelo, edPosX));
    d.posicao.SetLongitude(PosicaoDigitada(*modelo, edPosY));
    for (int r = 0; r < LinhaDependente(); ++r) {
        const std::string texto = TextoCelula(sgVariaveis, r, 2);
        if (texto.empty()) {
            if (avisar) Avisar("Você deve informar valores para todas as variáveis !");
            return Dado();
        }
        d.valores[static_cast<size_t>(r)] = modelo->ConverterValorPorNome(NomeVariavelLinha(r), texto);
    }
    return d;
}

bool TfmProjetar::ForaDaAmostra(int linha) {
    const std::string texto = TextoCelula(sgVariaveis, linha, 2);
    if (texto.empty()) return false;
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0) return false;
    double v;
    try {
        v = modelo->ConverterValor(i, texto);
    } catch (const std::exception&) {
        return false;
    }
    // The exact limits of the considered rows, not the texts rounded for display.
    return v < Minimo(i) || v > Maximo(i);
}

bool TfmProjetar::NoDominio(int linha, int equacao) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || !modelo->variaveis[i].habilitada || equacao < 1 || equacao > modelo->NumEquacoes()) return false;
    double v;
    try {
        v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    } catch (const std::exception&) {
        return false;
    }
    return ValorNoDominioEquacao(*modelo, i, equacao, v);
}

bool TfmProjetar::VerificarDominio(int linha) {
    if (NoDominio(linha, modelo->equacaoAtual)) return true;
    Avisar("Valor fora da faixa de domínio da função !");
    return false;
}

bool TfmProjetar::EquacaoNoDominio(int equacao) {
    for (int r = 0; r < LinhaDependente(); ++r)
        if (!NoDominio(r, equacao)) return false;
    return true;
}

bool TfmProjetar::InterpolacaoDicotomica(int linha) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || !TipoDicotomico(modelo->variaveis[i].tipo)) return false;
    const double v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    return InterpolaDicotomica(*modelo, i, v, Minimo(i), Maximo(i));
}

bool TfmProjetar::InterpolacaoCodigoAjustado(int linha) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    if (i < 0 || modelo->variaveis[i].tipo != 10) return false;
    const double v = modelo->ConverterValor(i, TextoCelula(sgVariaveis, linha, 2));
    return InterpolaCodigoAjustado(*modelo, i, v, Minimo(i), Maximo(i));
}

bool TfmProjetar::ValidarValor(int linha) {
    auto restaurar = [&] {
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    };
    bool resultado = true;
    if (!VerificarDominio(linha)) {
        restaurar();
    } else {
        const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
        const Variavel& var = modelo->variaveis[i];
        const std::string texto = TextoCelula(sgVariaveis, linha, 2);
        const bool mudou = texto != textoAntesEdicao;
        std::string pergunta;
        if (ForaDaAmostra(linha)) {
            // An unchanged value was asked about when it was typed.
            if (mudou) pergunta = PerguntaExtrapolacao(var.tipo);
        } else if (InterpolacaoDicotomica(linha) || InterpolacaoCodigoAjustado(linha)) {
            pergunta = PerguntaInterpolacao(var.tipo);
        }
        if (!pergunta.empty() && Perguntar(pergunta, BotoesMensagem::SimNao) != RespostaMensagem::Sim) {
            restaurar();
            resultado = false;
        }
        if (resultado && var.tipo == 7) {
            const double v = modelo->ConverterValor(i, texto);
            if (v == Maximo(i)) {
                for (int r = 0; r < LinhaDependente(); ++r) {
                    if (r == linha) continue;
                    const int j = modelo->IndiceVariavelPorNome(NomeVariavelLinha(r));
                    const std::string outro = TextoCelula(sgVariaveis, r, 2);
                    if (j < 0 || outro.empty() || modelo->variaveis[j].tipo != 7 ||
                        modelo->variaveis[j].detalheTipo != var.detalheTipo)
                        continue;
                    double w;
                    try {
                        w = modelo->ConverterValor(j, outro);
                    } catch (const std::exception&) {
                        continue;
                    }
                    if (w != v) continue;
                    if (Perguntar("Coeficiente já usado para o grupo de dicotômicas.\n\nDeseja continuar mesmo assim?",
                                  BotoesMensagem::SimNao) != RespostaMensagem::Sim) {
                        restaurar();
                        resultado = false;
                    }
                    break;
                }
            }
        }
    }
    if (resultado) edicaoIniciada = false;
    PintarGradeVariaveis();
    return resultado;
}

void TfmProjetar::IniciarEdicao(int linha) {
    if (edicaoIniciada && linha == linhaEdicao_) return;
    textoAntesEdicao = TextoCelula(sgVariaveis, linha, 2);
    linhaEdicao_ = linha;
    edicaoIniciada = true;
}

bool TfmProjetar::EncerrarEdicao() {
    if (!modelo) return true;
    sgVariaveis->FecharEditor();
    if (!edicaoIniciada || linhaEdicao_ < 0 || linhaEdicao_ >= LinhaDependente()) return true;
    const int linha = linhaEdicao_;
    if (ConfirmarValor(linha)) return true;
    // Refused: the user is back in the cell with the editor open, as after a refused move.
    const QModelIndex celula = sgVariaveis->model()->index(linha, 2);
    if (sgVariaveis->currentIndex() != celula) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentIndex(celula);
        sgVariaveis->suspenso = false;
    }
    sgVariaveis->setFocus();
    sgVariaveis->edit(celula);
    return false;
}

void TfmProjetar::DescartarEdicao() {
    sgVariaveis->FecharEditor(false);
    edicaoIniciada = false;
    linhaEdicao_ = -1;
}

// A refused move has already written the typed text to the cell: Esc puts back the text the
// cell had before the edit, and nothing typed there waits to be checked any more.
void TfmProjetar::DesfazerEdicao(int linha) {
    if (!modelo || !edicaoIniciada || linha != linhaEdicao_) return;
    {
        const QSignalBlocker b(sgVariaveis);
        DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    }
    edicaoIniciada = false;
    PintarGradeVariaveis();
}

bool TfmProjetar::ConfirmarValor(int linha) {
    if (!modelo || linha < 0 || linha >= LinhaDependente()) return true;
    const std::string texto = TextoCelula(sgVariaveis, linha, 2);
    bool ok = true;
    if (!edicaoIniciada || linha != linhaEdicao_) {
        // Nothing typed here since the cell's value was last accepted.
    } else if (!texto.empty()) {
        double v;
        try {
            v = modelo->ConverterValorPorNome(NomeVariavelLinha(linha), texto);
        } catch (const std::exception&) {
            if (NumeroAlemDaFaixa(modelo->formatadores, texto)) ForaDaFaixaNumerica(linha, texto);
            return false;  // the editor stays on the cell
        }
        if (ForaDaFaixaNumerica(linha, texto)) return false;
        {
            const QSignalBlocker b(sgVariaveis);
            DefinirCelula(sgVariaveis, linha, 2, modelo->FormatarValorPorNome(NomeVariavelLinha(linha), v));
        }
        ok = ValidarValor(linha);
    } else {
        // An emptied value: no projection stands any more.
        edicaoIniciada = false;
        LimparResultados();
    }
    return ok;
}

// The interval of an estimate multiplies the transformed values two by two: a value whose
// transformed square no double holds can never be projected, whatever the sample; nor can one
// that carries the estimate itself beyond a double (the exponential of a log-price, a high
// power), or down to an underflow (an estimate or bound of 0 from the exponential of a far
// negative log-price). Such a value, or a text too large to be read at all, is named to the user and the
// cell gets its former text back, so that the results of the former value stand.
bool TfmProjetar::ForaDaFaixaNumerica(int linha, const std::string& texto) {
    const int i = modelo->IndiceVariavelPorNome(NomeVariavelLinha(linha));
    bool fora = NumeroAlemDaFaixa(modelo->formatadores, texto);
    if (!fora && i >= 0 && modelo->equacaoAtual >= 1 && modelo->equacaoAtual <= modelo->NumEquacoes()) {
        const ResultadoEquacao& e = *modelo->equacoes[static_cast<size_t>(modelo->equacaoAtual - 1)];
        const int posicao = modelo->PosicaoVariavel(i);
        if (posicao >= 0 && posicao < static_cast<int>(e.transformacoes.size())) {
            const double p = posicao < static_cast<int>(e.parametros.size()) ? e.parametros[static_cast<size_t>(posicao)] : 0.0;
            GuardaErroMatematico guarda;  // nothing of this trial reaches the next computation
            try {
                const double v = modelo->ConverterValor(i, texto);
                if (ValorNoDominio(e.transformacoes[static_cast<size_t>(posicao)], p, v)) {
                    const double t = Transformar(e.transformacoes[static_cast<size_t>(posicao)], v, p);
                    fora = !std::isfinite(t * t);
                }
            } catch (const std::exception&) {
            }
        }
    }
    if (!fora && i >= 0 && NoDominio(linha, modelo->equacaoAtual)) fora = ProjecaoTransborda(linha);
    if (!fora) return false;
    Avisar("Valor de " + NomeVariavelLinha(linha) + " fora da faixa numérica do cálculo !");
    const QSignalBlocker b(sgVariaveis);
    DefinirCelula(sgVariaveis, linha, 2, textoAntesEdicao);
    PintarGradeVariaveis();
    return true;
}

// The row as typed (the sample's mean for a value not typed yet) projected as the projection
// step projects it: at the typed values and at both ends of the chart's sweep. True when a
// figure of it is beyond what a double holds (not finite, or an underflow to 0) while the same
// row with the value of `linha` at its mean is not, so that the value typed there is the cause.
bool TfmProjetar::ProjecaoTransborda(int linha) {
    const int k = modelo->NumVariaveisHabilitadas();
    Dado base(k, 0.0);
    base.posicao.SetLatitude(PosicaoDigitada(*modelo, edPosX));
    base.posicao.SetLongitude(PosicaoDigitada(*modelo, edPosY));
    for (int r = 0; r < LinhaDependente(); ++r) {
        const std::string texto = TextoCelula(sgVariaveis, r, 2);
        try {
            base.valores[static_cast<size_t>(r)] = texto.empty() ? modelo->variaveis[modelo->IndiceVariavel(r)].media
                                                                 : modelo->ConverterValorPorNome(NomeVariavelLinha(r), texto);
        } catch (const std::exception&) {
            return false;  // an unreadable value is told by its own check
        }
    }
    const auto transborda = [&](const Dado& linhaBase) {
        std::vector<Dado> linhas{linhaBase};
        const int v = cbVariavelGrafico->currentIndex();
        if (v >= 0 && v < LinhaDependente()) {
            const int j = modelo->IndiceVariavel(v);
            const double x0 = linhaBase.valores[static_cast<size_t>(v)];
            for (const double x : {std::min(Minimo(j), x0), std::max(Maximo(j), x0)}) {
                linhas.push_back(linhaBase);
                linhas.back().valores[static_cast<size_t>(v)] = x;
            }
        }
        GuardaErroMatematico guarda;  // nothing of this trial reaches the next computation
        const int codigo = modelo->TransformacaoDependente();
        const double parametro = modelo->ParametroDependente();
        for (const Dado& d : linhas)
            for (const bool predicao : {true, false}) {
                const ResultadoProjecao r = projetor_->Projetar(d, predicao);
                if (ProjecaoForaDaFaixa(r, projetor_->SemiAmplitude(), codigo, parametro)) return true;
            }
        return ErroRegistrado();
    };
    try {
        BracketCalculo bracket;
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        if (!transborda(base)) return false;
        Dado media = base;
        media.valores[static_cast<size_t>(linha)] = modelo->variaveis[modelo->IndiceVariavel(linha)].media;
        return !transborda(media);
    } catch (const std::exception&) {
        // The engine's own failures are the projection step's to tell.
        projetor_.reset();
        return false;
    }
}

void TfmProjetar::TeclaEnter() {
    if (!modelo) return;
    const int linha = sgVariaveis->currentRow();
    if (!ConfirmarValor(linha)) {
        sgVariaveis->edit(sgVariaveis->currentIndex());
        return;
    }
    if (linha + 1 < LinhaDependente()) {
        sgVariaveis->suspenso = true;
        sgVariaveis->setCurrentCell(linha + 1, 2);
        sgVariaveis->suspenso = false;
    }
    AtualizarProjecao();
}

// ---------------------------------------------------------------------------------------
// Colours of the grid

void TfmProjetar::PintarGradeVariaveis() {
    const QSignalBlocker b(sgVariaveis);
    const int ultima = LinhaDependente();
    for (int r = 0; r <= ultima; ++r) {
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem* item = sgVariaveis->item(r, c);
            if (!item) continue;
            QColor cor = Qt::black;
            if (c == 3 || c == 4) cor = QColor(0, 128, 0);
            else if (r == ultima) cor = Qt::blue;
            QFont f = sgVariaveis->font();
            if (c == 2) {
                f.setBold(true);
                if (!item->text().isEmpty() && ForaDaAmostra(r)) cor = Qt::red;
            }
            item->setFont(f);
            item->setForeground(cor);
            item->setTextAlignment(c <= 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (c == 6 && r < ultima) item->setBackground(item->text().isEmpty() ? QColor(156, 245, 170) : QColor(Qt::red));
            // The message column shows its state by colour; its text is for the panel below.
            if (c == 6) item->setForeground(r < ultima ? item->background() : QBrush(Qt::transparent));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Extrapolation limits

unsigned TfmProjetar::NumVariaveisExtrapoladas(bool incluirDependente) {
    unsigned n = 0;
    const int ultima = incluirDependente ? LinhaDependente() : LinhaDependente() - 1;
    for (int r = 0; r <= ultima; ++r)
        if (ForaDaAmostra(r)) ++n;
    return n;
}

void TfmProjetar::MostrarAvisoLinha(int linha) {
    const std::string aviso = linha >= 0 ? TextoCelula(sgVariaveis, linha, 6) : std::string();
    lbErroExtrapolacao->setText(Q(aviso));
    lbErroExtrapolacao->setVisible(!aviso.empty() && linha < LinhaDependente());
}

void TfmProjetar::VerificarExtrapolacao() {
    const Dado linha = DadoProjetado(false);
    if (!modelo || linha.valores.empty()) return;
    const int k = modelo->NumVariaveisHabilitadas(), m = modelo->NumVariaveis();
    EntradaExtrapolacao entrada;
    for (int q = 0; q + 1 < k; ++q) {
        const int i = modelo->IndiceVariavel(q);
        entrada.valores.push_back(linha.valores[static_cast<size_t>(q)]);
        entrada.minimos.push_back(Minimo(i));
        entrada.maximos.push_back(Maximo(i));
    }
    try {
        entrada.estimadoMostrado = modelo->ConverterValor(m - 1, TextoCelula(sgVariaveis, LinhaDependente(), 2));
    } catch (const std::exception&) {
        return;
    }
    const size_t s = static_cast<size_t>(3 * std::clamp(Estatistica(), 0, 2));
    ResultadoExtrapolacao r;
    {
        BracketCalculo bracket;
        if (!projetor_) projetor_ = std::make_unique<ProjetorLinhas>(modelo);
        r = CalcularExtrapolacao(entrada, [&](const std::vector<double>& valores) -> std::optional<double> {
            Dado d = linha;
            std::copy(valores.begin(), valores.end(), d.valores.begin());
            GuardaErroMatematico guarda;
            const ResultadoProjecao p = projetor_->Projetar(d, false);
            if (ErroRegistrado()) return std::nullopt;
            return p[s];
        });
    }
    percentuaisExtrapolacao = r.percentuais;
    abaixoDoMinimo = r.abaixoDoMinimo;
    extrapolacaoFronteira = r.extrapolacaoFronteira;
    percentualFronteira = r.percentualFronteira;
    {
        const QSignalBlocker b(sgVariaveis);
        for (size_t j = 0; j < r.mensagens.size(); ++j) DefinirCelula(sgVariaveis, static_cast<int>(j), 6, r.mensagens[j]);
        const std::string dependente =
            r.extrapolacaoFronteira ? MsgFronteira20 + modelo->FormatarValor(m - 1, r.estimativaFronteira) : std::string();
        DefinirCelula(sgVariaveis, LinhaDependente(), 6, dependente);
        lbErroExtrapolacaoDependente->setText(Q(dependente));
    }
    lbErroExtrapolacaoDependente->setVisible(r.extrapolacaoFronteira);
    lbAvisoExtrapolacaoDependente->setText(r.aviso15 ? MsgFronteira15 : "");
    lbAvisoExtrapolacaoDependente->setVisible(r.aviso15);
    PintarGradeVariaveis();
    MostrarAvisoLinha(sgVariaveis->currentRow());
}
