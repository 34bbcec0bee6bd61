/*
 * Lists the data of a calculated model whose residual passes a threshold, for the linear or the
 * non-linear equation, in a four-column grid with a count beside it. Carregar checks the model,
 * resets the threshold to 2 and fills the grid, and Executar then runs the dialog modally. Typing
 * in the threshold edit, or clicking either radio button, reads the threshold again and refills
 * the grid from CalcularOutliers. Leaving the edit checks its text, warns on an unreadable number
 * and puts the focus back. preenchendo_ stops the code's own setText calls from triggering a
 * refill.
 */
#include "diagnostics/Outliers.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "diagnostics/AnaliseResiduos.h"
#include "diagnostics/ErrosJanela.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/TeclasDialogos.h"
#include "services/ServicosVizinhos.h"
#include "services/JanelaUnica.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Leaving the threshold's edit checks its text.
class SaidaEdicao : public QObject {
public:
    // Parented to the window, so the window owns and deletes the filter.
    SaidaEdicao(TfmOutliers* janela) : QObject(janela), janela_(janela) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // Returning false lets the edit still handle its own focus-out.
        if (e->type() == QEvent::FocusOut) ExecutarProtegido([&] { janela_->edFaixaOutlierExit(); });
        return false;
    }

private:
    TfmOutliers* janela_;
};
}  // namespace

TfmOutliers* fmOutliers() {
    return JanelaUnica<TfmOutliers>();
}

TfmOutliers::TfmOutliers(QWidget* pai) : QDialog(pai) {
    setObjectName("fmOutliers");
    setWindowTitle("Outliers");
    resize(600, 417);
    auto* raiz = new QVBoxLayout(this);
    gdDados = new QGroupBox("Dados", this);
    gdDados->setObjectName("gdDados");
    gdDados->setMinimumWidth(538);
    auto* vg = new QVBoxLayout(gdDados);
    tabela = new ModeloGradeDados(4, this);
    tabela->DefinirCabecalho(1, "Endereço");
    tabela->DefinirCabecalho(2, "Resíduo");
    tabela->DefinirCabecalho(3, "Resíduo/DP");
    // Only the two numeric columns (residual and residual/DP) are right-aligned; column 0, left
    // unheaded, holds the datum's number.
    tabela->estilo = [](int, int c, EstiloCelulaGrade& e) { e.direita = c >= 2; };
    sgDados = CriarGradeDados(tabela, gdDados);
    sgDados->setObjectName("sgDados");
    sgDados->horizontalHeader()->setSortIndicatorShown(false);
    // Headers neither show a sort mark nor take clicks, so the rows stay in the order
    // CalcularOutliers gives.
    sgDados->horizontalHeader()->setSectionsClickable(false);
    sgDados->setColumnWidth(0, 40);
    sgDados->setColumnWidth(1, 280);
    sgDados->setColumnWidth(2, 90);
    sgDados->setColumnWidth(3, 90);
    vg->addWidget(sgDados);
    raiz->addWidget(gdDados, 1);

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(new QLabel("Total: ", this));
    lblTotal = new QLabel("0", this);
    lblTotal->setObjectName("lblTotal");
    lblTotal->setMinimumWidth(40);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    baixo->addWidget(lblTotal);
    baixo->addSpacing(16);
    baixo->addWidget(new QLabel("Valor considerado outlier:", this));
    edFaixaOutlier = new QLineEdit("2,00", this);
    edFaixaOutlier->setObjectName("edFaixaOutlier");
    edFaixaOutlier->setFixedWidth(70);
    baixo->addWidget(edFaixaOutlier);
    rbLinear = new QRadioButton("Linear", this);
    rbLinear->setObjectName("rbLinear");
    rbLinear->setChecked(true);
    rbNaoLinear = new QRadioButton("Não Linear", this);
    rbNaoLinear->setObjectName("rbNaoLinear");
    baixo->addWidget(rbLinear);
    baixo->addWidget(rbNaoLinear);
    baixo->addStretch(1);
    btFechar = new QPushButton("&Fechar", this);
    MarcarBotaoCancelar(btFechar);
    btFechar->setObjectName("btFechar");
    baixo->addWidget(btFechar);
    raiz->addLayout(baixo);

    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(edFaixaOutlier, &QLineEdit::textChanged, this, [this] { ExecutarProtegido([&] { edFaixaOutlierChange(); }); });
    connect(rbLinear, &QRadioButton::clicked, this, [this] { ExecutarProtegido([&] { edFaixaOutlierChange(); }); });
    connect(rbNaoLinear, &QRadioButton::clicked, this, [this] { ExecutarProtegido([&] { edFaixaOutlierChange(); }); });
    edFaixaOutlier->installEventFilter(new SaidaEdicao(this));
}

void TfmOutliers::Carregar(TModelo* m) {
    // A missing model, an uncalculated one, or one without a current equation is refused before
    // any field of the window changes.
    if (!m || !m->Calculado() || !m->EquacaoCorrente()) throw std::runtime_error(MsgModeloNaoCalculado);
    modelo = m;
    DefinirFormatadoresAtuais(&m->formatadores);
    faixaOutlier = 2.0;
    // The guard keeps the textChanged handler from filling the grid here; the single fill comes
    // from PreencherTabela below.
    preenchendo_ = true;
    edFaixaOutlier->setText(Q(FormatarGeral(2.0)));
    preenchendo_ = false;
    PreencherTabela();
}

void TfmOutliers::Executar(TModelo* m) {
    Carregar(m);
    ExecutarModal(*this);
}

void TfmOutliers::PreencherTabela() {
    if (!modelo) return;
    // linhas keeps the rows of the last fill, and the count label is taken from its size.
    linhas = CalcularOutliers(*modelo, rbNaoLinear->isChecked(), faixaOutlier);
    std::vector<QStringList> textos;
    textos.reserve(linhas.size() + 1);
    for (const LinhaOutlier& l : linhas)
        textos.push_back({QString::number(l.numero), Q(l.endereco), Q(TextoNumeroDiagnostico(l.residuo)),
                          Q(TextoNumeroDiagnostico(l.residuoSobreDP))});
    // With no outlier the grid still gets one blank row, while lblTotal shows 0.
    if (textos.empty()) textos.push_back({QString(), QString(), QString(), QString()});
    tabela->DefinirLinhas(std::move(textos));
    lblTotal->setText(QString::number(linhas.size()));
}

void TfmOutliers::edFaixaOutlierChange() {
    if (preenchendo_) return;
    double v = 0.0;
    try {
        v = LerNumeroAtual(edFaixaOutlier->text().toStdString());
    } catch (...) {
        v = 0.0;  // while typing, a text that is no number lists every datum
    }
    // A negative or zero threshold is accepted while typing, unlike an unreadable text, which is
    // only refused on leaving the edit.
    faixaOutlier = v;
    PreencherTabela();
}

bool TfmOutliers::edFaixaOutlierExit() {
    double v = 0.0;
    try {
        v = LerNumeroAtual(edFaixaOutlier->text().toStdString());
    } catch (...) {
        Avisar("Valor Inválido");
        // Deferred with a zero-delay timer so the focus returns after the focus change now under
        // way has finished; faixaOutlier keeps its last value.
        QTimer::singleShot(0, edFaixaOutlier, [e = edFaixaOutlier] { e->setFocus(); });
        return false;
    }
    preenchendo_ = true;
    // The text is rewritten in the general format under the guard, so the grid is refilled only
    // once, just below.
    edFaixaOutlier->setText(Q(FormatarGeral(v)));
    preenchendo_ = false;
    faixaOutlier = v;
    PreencherTabela();
    return true;
}
