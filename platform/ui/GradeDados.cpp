#include "platform/ui/GradeDados.h"
#include "platform/ui/Grades.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
bool Marcado(const QString& t) { return t.endsWith('+') || t.endsWith('-'); }
}  // namespace

ModeloGradeDados::ModeloGradeDados(int colunas, QObject* pai) : QAbstractTableModel(pai), colunas_(colunas) {
    DefinirNumeroColunas(colunas);
}

void ModeloGradeDados::DefinirNumeroColunas(int colunas) {
    beginResetModel();
    colunas_ = colunas;
    while (cabecalhos_.size() < colunas) cabecalhos_ << QString();
    titulos_.resize(static_cast<size_t>(std::max<qsizetype>(colunas, static_cast<qsizetype>(titulos_.size()))));
    if (guardadas_.size() < static_cast<size_t>(colunas)) guardadas_.resize(static_cast<size_t>(colunas));
    EsquecerChaves();
    endResetModel();
}

int ModeloGradeDados::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : NumLinhas(); }
int ModeloGradeDados::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : colunas_; }

const QString* ModeloGradeDados::Guardado(int r, int c) const {
    const std::vector<QString>& coluna = guardadas_[static_cast<size_t>(c)];
    return coluna.empty() ? nullptr : &coluna[static_cast<size_t>(Origem(r))];
}

QVariant ModeloGradeDados::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= NumLinhas() || i.column() >= colunas_) return {};
    if (papel == Qt::DisplayRole) return Texto(i.row(), i.column());
    if (papel == Qt::TextAlignmentRole || papel == Qt::BackgroundRole || papel == Qt::ForegroundRole ||
        papel == Qt::FontRole) {
        EstiloCelulaGrade e;
        if (estilo) estilo(i.row(), i.column(), e);
        if (papel == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment((e.direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
        if (papel == Qt::BackgroundRole) return e.fundo.isValid() ? QVariant(e.fundo) : QVariant();
        if (papel == Qt::ForegroundRole) return e.texto.isValid() ? QVariant(e.texto) : QVariant();
        if (papel == Qt::FontRole && e.negrito) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return {};
}

QVariant ModeloGradeDados::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || secao < 0 || secao >= colunas_) return {};
    if (papel != Qt::DisplayRole) return {};
    QString armazenado = cabecalhos_[secao];
    if (armazenado == "*") return QString::fromUtf8("●");
    const auto& t = titulos_[static_cast<size_t>(secao)];
    if (!t.first.isEmpty()) return t.second.isEmpty() ? t.first : t.first + "\n" + t.second;
    if (Marcado(armazenado)) armazenado.chop(1);
    return armazenado;
}

void ModeloGradeDados::DefinirCabecalho(int c, const QString& armazenado) {
    if (c < 0 || c >= colunas_) return;
    cabecalhos_[c] = armazenado;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

QString ModeloGradeDados::Cabecalho(int c) const { return c >= 0 && c < colunas_ ? cabecalhos_[c] : QString(); }

void ModeloGradeDados::DefinirTitulo(int c, const QString& l1, const QString& l2) {
    if (c < 0 || c >= colunas_) return;
    titulos_[static_cast<size_t>(c)] = {l1, l2};
    emit headerDataChanged(Qt::Horizontal, c, c);
}

void ModeloGradeDados::DefinirLinhas(std::vector<QStringList> linhas) {
    beginResetModel();
    const size_t n = linhas.size();
    fonte_ = nullptr;
    guardadas_.assign(std::max<size_t>(guardadas_.size(), static_cast<size_t>(colunas_)), {});
    for (size_t c = 0; c < guardadas_.size(); ++c) {
        std::vector<QString>& coluna = guardadas_[c];
        coluna.resize(n);
        for (size_t r = 0; r < n; ++r)
            if (static_cast<qsizetype>(c) < linhas[r].size()) coluna[r] = std::move(linhas[r][static_cast<qsizetype>(c)]);
    }
    ordem_.resize(n);
    std::iota(ordem_.begin(), ordem_.end(), 0);
    EsquecerChaves();
    endResetModel();
}

void ModeloGradeDados::DefinirFonte(int linhas, FonteCelulas fonte) {
    beginResetModel();
    fonte_ = std::move(fonte);
    guardadas_.assign(std::max<size_t>(guardadas_.size(), static_cast<size_t>(colunas_)), {});
    ordem_.resize(static_cast<size_t>(std::max(0, linhas)));
    std::iota(ordem_.begin(), ordem_.end(), 0);
    EsquecerChaves();
    endResetModel();
}

QString ModeloGradeDados::Texto(int r, int c) const {
    if (r < 0 || r >= NumLinhas() || c < 0 || c >= colunas_) return {};
    if (const QString* t = Guardado(r, c)) return *t;
    return fonte_ ? fonte_(Origem(r), c) : QString();
}

std::vector<QString>& ModeloGradeDados::ColunaGuardada(int c) {
    std::vector<QString>& coluna = guardadas_[static_cast<size_t>(c)];
    if (coluna.empty()) {
        coluna.resize(ordem_.size());
        if (fonte_)
            for (size_t o = 0; o < coluna.size(); ++o) coluna[o] = fonte_(static_cast<int>(o), c);
    }
    return coluna;
}

void ModeloGradeDados::DefinirTexto(int r, int c, const QString& texto) {
    if (r < 0 || r >= NumLinhas() || c < 0 || c >= colunas_) return;
    ColunaGuardada(c)[static_cast<size_t>(Origem(r))] = texto;
    chaves_[static_cast<size_t>(c)].clear();
    emit dataChanged(index(r, c), index(r, c));
}

void ModeloGradeDados::DefinirColuna(int c, const std::vector<QString>& textos) {
    if (c < 0 || c >= colunas_) return;
    const size_t n = std::min(textos.size(), ordem_.size());
    if (n == 0) return;
    std::vector<QString>& coluna = n == ordem_.size() ? guardadas_[static_cast<size_t>(c)] : ColunaGuardada(c);
    coluna.resize(ordem_.size());
    for (size_t r = 0; r < n; ++r) coluna[static_cast<size_t>(ordem_[r])] = textos[r];
    chaves_[static_cast<size_t>(c)].clear();
    emit dataChanged(index(0, c), index(static_cast<int>(n) - 1, c));
}

void ModeloGradeDados::ColunaDaFonte(int c) {
    if (c < 0 || c >= colunas_) return;
    std::vector<QString>().swap(guardadas_[static_cast<size_t>(c)]);
    chaves_[static_cast<size_t>(c)].clear();
    if (NumLinhas()) emit dataChanged(index(0, c), index(NumLinhas() - 1, c));
}

int ModeloGradeDados::LinhaDaOrigem(int origem) const {
    const auto i = std::find(ordem_.begin(), ordem_.end(), origem);
    return i == ordem_.end() ? -1 : static_cast<int>(i - ordem_.begin());
}

void ModeloGradeDados::Ordenar(int coluna, bool ascendente) {
    if (coluna < 0 || coluna >= colunas_ || NumLinhas() < 2) return;
    // Keys by place in the fill: a sort moves places only, so keys stay where they are.
    std::vector<double>& chaves = chaves_[static_cast<size_t>(coluna)];
    if (chaves.size() != ordem_.size()) {
        chaves.resize(ordem_.size());
        for (size_t r = 0; r < ordem_.size(); ++r) {
            double k = chaveDaOrigem ? chaveDaOrigem(ordem_[r], coluna) : std::nan("");
            if (std::isnan(k)) k = chave ? chave(Texto(static_cast<int>(r), coluna), coluna) : 0.0;
            chaves[static_cast<size_t>(ordem_[r])] = std::isnan(k) ? std::numeric_limits<double>::lowest() : k;
        }
    }
    emit layoutAboutToBeChanged();
    std::stable_sort(ordem_.begin(), ordem_.end(), [&](int a, int b) {
        return ascendente ? chaves[static_cast<size_t>(a)] < chaves[static_cast<size_t>(b)]
                          : chaves[static_cast<size_t>(b)] < chaves[static_cast<size_t>(a)];
    });
    emit layoutChanged();
}

int ModeloGradeDados::ColunaMarcada() const {
    for (int c = 0; c < colunas_; ++c)
        if (Marcado(cabecalhos_[c])) return c;
    return -1;
}

void ModeloGradeDados::ReaplicarOrdenacao() {
    const int c = ColunaMarcada();
    if (c >= 0) Ordenar(c, cabecalhos_[c].endsWith('+'));
}

void ModeloGradeDados::CliqueCabecalho(int coluna, bool primeiroAscendente, int colunaSemMarcador) {
    if (coluna < 0 || coluna >= colunas_ || coluna == colunaSemMarcador) return;
    QString& t = cabecalhos_[coluna];
    bool ascendente;
    if (t.endsWith('+')) {
        t.back() = '-';
        ascendente = false;
    } else if (t.endsWith('-')) {
        t.back() = '+';
        ascendente = true;
    } else {
        for (int c = 0; c < colunas_; ++c)
            if (c != coluna && c != colunaSemMarcador && Marcado(cabecalhos_[c])) cabecalhos_[c].chop(1);
        ascendente = primeiroAscendente;
        t += ascendente ? '+' : '-';
    }
    emit headerDataChanged(Qt::Horizontal, 0, colunas_ - 1);
    Ordenar(coluna, ascendente);
}

void ModeloGradeDados::MarcarSomente(int coluna, bool ascendente) {
    for (int c = 0; c < colunas_; ++c)
        if (c != 1 && Marcado(cabecalhos_[c])) cabecalhos_[c].chop(1);
    if (coluna >= 0 && coluna < colunas_) cabecalhos_[coluna] += ascendente ? '+' : '-';
    emit headerDataChanged(Qt::Horizontal, 0, colunas_ - 1);
}

std::string ModeloGradeDados::TextoCopia() const {
    QString texto = cabecalhos_.mid(0, colunas_).join('\t');
    for (int r = 0; r < NumLinhas(); ++r)
        for (int c = 0; c < colunas_; ++c) texto += (c ? '\t' : '\n') + Texto(r, c);
    return texto.toStdString();
}

int ModeloGradeDados::LinhaDoDado(int numero) const {
    const QString alvo = QString::number(numero);
    for (int r = 0; r < NumLinhas(); ++r)
        if (Texto(r, 0) == alvo) return r;
    return -1;
}

void ModeloGradeDados::Redesenhar() {
    if (NumLinhas()) emit dataChanged(index(0, 0), index(NumLinhas() - 1, colunas_ - 1));
}

void DelegateGradeDados::paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& i) const {
    if (i.data(Qt::DisplayRole).toString() != "*") return QStyledItemDelegate::paint(p, opcao, i);
    // The cell's background and selection as the style draws them, without its text: the
    // style is asked directly (the delegate's own paint would read the text back from the
    // model and draw the "*" beside the dot).
    QStyleOptionViewItem semTexto = opcao;
    initStyleOption(&semTexto, i);
    semTexto.text.clear();
    semTexto.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* vista = semTexto.widget;
    QStyle* estilo = vista ? vista->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &semTexto, p, vista);
    const QRect r = opcao.rect;
    const int lado = std::max(4, std::min(r.width() - 4, r.height() - 6));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawEllipse(QRect(r.center().x() - lado / 2, r.center().y() - lado / 2, lado, lado));
    p->restore();
}

CabecalhoOrdenacao::CabecalhoOrdenacao(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
    setSortIndicatorShown(false);
    setSortIndicator(-1, Qt::AscendingOrder);
}

void CabecalhoOrdenacao::DefinirOrdenacao(int coluna, bool ascendente) {
    if (coluna == coluna_ && ascendente == ascendente_) return;
    coluna_ = coluna;
    ascendente_ = ascendente;
    viewport()->update();
}

QRect CabecalhoOrdenacao::CaixaTriangulo(const QRect& secao) {
    // 10 pixels wide at the right edge, 5 pixels in from the top and the bottom.
    const int alto = std::max(4, std::min(8, secao.height() - 10));
    const int topo = secao.center().y() - alto / 2;
    return QRect(secao.right() - 12, topo, 11, alto + 1);
}

void CabecalhoOrdenacao::paintSection(QPainter* p, const QRect& r, int secao) const {
    // The base leaves the painter clipped to what it was given (nothing, when unclipped).
    p->save();
    QHeaderView::paintSection(p, r, secao);
    p->restore();
    if (secao != coluna_ || !r.isValid()) return;
    const QRect c = CaixaTriangulo(r);
    const QPointF meio(c.left() + c.width() / 2.0, 0);
    QPolygonF triangulo;
    if (ascendente_)
        triangulo << QPointF(c.left(), c.bottom() + 1) << QPointF(c.right() + 1, c.bottom() + 1) << QPointF(meio.x(), c.top());
    else
        triangulo << QPointF(c.left(), c.top()) << QPointF(c.right() + 1, c.top()) << QPointF(meio.x(), c.bottom() + 1);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(Qt::black);
    p->drawPolygon(triangulo);
    p->restore();
}

QSize CabecalhoOrdenacao::sectionSizeFromContents(int secao) const {
    QSize t = QHeaderView::sectionSizeFromContents(secao);
    t.rwidth() += 14;  // room for the triangle
    return t;
}

QTableView* CriarGradeDados(ModeloGradeDados* modelo, QWidget* pai) {
    auto* v = new QTableView(pai);
    v->setHorizontalHeader(new CabecalhoOrdenacao(v));
    v->setModel(modelo);
    v->setItemDelegate(new DelegateGradeDados(v));
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(18);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setHighlightSections(false);
    QObject::connect(modelo, &QAbstractItemModel::headerDataChanged, v, [v] { AtualizarIndicadorOrdenacao(v); });
    AtualizarIndicadorOrdenacao(v);
    AcompanharColunasNumericas(v);
    return v;
}

void AtualizarIndicadorOrdenacao(QTableView* v) {
    auto* m = dynamic_cast<ModeloGradeDados*>(v->model());
    auto* h = dynamic_cast<CabecalhoOrdenacao*>(v->horizontalHeader());
    if (!m || !h) return;
    const int c = m->ColunaMarcada();
    h->DefinirOrdenacao(c, c >= 0 && m->Cabecalho(c).endsWith('+'));
}
