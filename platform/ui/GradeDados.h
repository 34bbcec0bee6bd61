#pragma once
// A grid of one row per datum over stored texts, or over texts a window formats on demand
// from its numbers, for tables that grow with the sample (tens of thousands of rows open at
// once): a QTableView over this model. A sort moves the rows' places, never their texts. The column
// titles are stored as texts whose last character may be a sort marker ("+" ascending, "-"
// descending), kept in the copy text as it is; the view shows two-line titles with the
// marker as the header's triangle, "*" cells as dots, and each window's colours per cell.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

class QTableView;

// How a window paints one cell (defaults: the view's own).
struct EstiloCelulaGrade {
    QColor fundo;
    QColor texto;
    bool negrito = false;
    bool direita = true;  // numbers right-aligned
};

class ModeloGradeDados : public QAbstractTableModel {
public:
    explicit ModeloGradeDados(int colunas, QObject* pai = nullptr);

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

    void DefinirNumeroColunas(int colunas);
    // Stored title (with its marker, if any) and the title drawn, one or two lines.
    void DefinirCabecalho(int coluna, const QString& armazenado);
    QString Cabecalho(int coluna) const;
    void DefinirTitulo(int coluna, const QString& linha1, const QString& linha2 = QString());

    // Replaces every row; each list holds one text per column.
    void DefinirLinhas(std::vector<QStringList> linhas);
    // The text of a cell of a row by its place in the fill (before any sort).
    using FonteCelulas = std::function<QString(int origem, int coluna)>;
    // Replaces every row by `linhas` rows whose texts the source gives when asked (only what
    // is drawn, sorted or copied is formatted); columns written afterwards are stored.
    void DefinirFonte(int linhas, FonteCelulas fonte);
    int NumLinhas() const { return static_cast<int>(ordem_.size()); }
    QString Texto(int linha, int coluna) const;
    void DefinirTexto(int linha, int coluna, const QString& texto);
    // Writes a whole column (the size must match the rows) in one change.
    void DefinirColuna(int coluna, const std::vector<QString>& textos);
    // The source gives the column's texts again (they changed): its stored texts and sort
    // keys are forgotten and the column is repainted.
    void ColunaDaFonte(int coluna);
    // The place in the fill of a row, and the row now at a place (-1 when none).
    int Origem(int linha) const { return ordem_[static_cast<size_t>(linha)]; }
    int LinhaDaOrigem(int origem) const;
    // Rows (places in the fill) whose texts stand for every width of a column's texts, for
    // a source whose columns are too long to measure whole (AjustarColunasNumericas measures
    // only these); without it every row is measured.
    std::function<std::vector<int>(int coluna)> linhasMedidas;

    // Sort key of a text of a column; a key that is no number sorts as the smallest. Keys are
    // kept until the column's texts change: a window whose keys change otherwise calls
    // EsquecerChaves.
    std::function<double(const QString& texto, int coluna)> chave;
    // For a column whose texts are rounded from numbers the window keeps: the key of a row by
    // its place in the fill (NaN: the key of its text).
    std::function<double(int origem, int coluna)> chaveDaOrigem;
    // Colours and weight of a cell.
    std::function<void(int linha, int coluna, EstiloCelulaGrade& estilo)> estilo;

    void EsquecerChaves() { chaves_.assign(static_cast<size_t>(colunas_), {}); }
    // Sorts the rows by the column, stable, each row's key computed once. Rows move whole.
    void Ordenar(int coluna, bool ascendente);
    // The first column whose stored title ends in a marker; -1 when none.
    int ColunaMarcada() const;
    // Sorts again by the marked column, if any.
    void ReaplicarOrdenacao();
    // A click on a column's title: a marked title reverses its order; another column takes
    // the marker (descending first, or ascending with primeiroAscendente) from every other
    // column but `colunaSemMarcador`; then the rows are sorted.
    void CliqueCabecalho(int coluna, bool primeiroAscendente, int colunaSemMarcador = 1);
    // Removes every marker and puts "+" on the column.
    void MarcarSomente(int coluna, bool ascendente);

    // Rows from the title row on: cells joined by tabs, rows by line feeds, none at the end.
    std::string TextoCopia() const;
    // The first row whose column 0 holds the number; -1 when none.
    int LinhaDoDado(int numero) const;

    // Repaints the cells (after a change of the styles' state).
    void Redesenhar();

private:
    const QString* Guardado(int linha, int coluna) const;
    // Stores the column's current texts, for a write.
    std::vector<QString>& ColunaGuardada(int coluna);
    int colunas_;
    QStringList cabecalhos_;
    std::vector<std::pair<QString, QString>> titulos_;
    // Row shown at each line: its place in the fill.
    std::vector<int> ordem_;
    FonteCelulas fonte_;
    // Stored texts per column, by place in the fill; an empty vector: the source's texts.
    std::vector<std::vector<QString>> guardadas_;
    // Sort keys per column by place in the fill, computed once after the column's texts
    // change; an empty vector is not computed yet.
    std::vector<std::vector<double>> chaves_;
};

// Draws "*" cells as a black dot and the rest as usual.
class DelegateGradeDados : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
};

// A title row that draws the sort mark itself, whatever the style: a small black triangle
// at the right of the sorted column's title, pointing up for ascending order and down for
// descending. The style's own sort indicator stays off.
class CabecalhoOrdenacao : public QHeaderView {
public:
    explicit CabecalhoOrdenacao(QWidget* pai = nullptr);
    // coluna -1: no mark.
    void DefinirOrdenacao(int coluna, bool ascendente);
    int ColunaOrdenada() const { return coluna_; }
    bool Ascendente() const { return ascendente_; }
    // The triangle's box in a section of the given rectangle.
    static QRect CaixaTriangulo(const QRect& secao);

protected:
    void paintSection(QPainter* pintor, const QRect& retangulo, int secao) const override;
    QSize sectionSizeFromContents(int secao) const override;

private:
    int coluna_ = -1;
    bool ascendente_ = true;
};

// A view set up for a per-datum grid: no row header, whole-row selection, fixed row
// height, clickable titles with the sort triangle following the stored markers.
QTableView* CriarGradeDados(ModeloGradeDados* modelo, QWidget* pai);
// Puts the header's triangle where the stored markers say.
void AtualizarIndicadorOrdenacao(QTableView* vista);
