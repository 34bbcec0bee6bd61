#pragma once
// What every chart of the program needs: a view that leaves the mouse wheel alone and zooms
// with a rectangle, copying as a picture, a picture drawn offscreen for the reports, and
// labels on chosen points that follow the axes.
#include <QChartView>
#include <QGraphicsObject>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QChart;
class QLabel;
class QLineSeries;
class QPainter;
class QXYSeries;
struct Vista3D;

// A chart view of the program's windows: antialiased, zoom by dragging a rectangle with the
// left button (the right button zooms back out), the mouse wheel neither scrolls nor zooms.
// A left press and release that did not drag is a click: it zooms nothing and goes to the
// click handlers, the one route by which a window learns that a point was clicked.
class KVGraficoView : public QChartView {
public:
    explicit KVGraficoView(QChart* grafico, QWidget* pai = nullptr);
    explicit KVGraficoView(QWidget* pai = nullptr);

    // Back to the axes' own ranges (a window calls it when it fills the chart again).
    void DesfazerZoom();

    // A click handler gets the click's position in the chart's coordinates and says whether
    // it took the click. Handlers are asked in the order they were added, until one takes
    // it; a handler goes with its owner.
    using TratadorClique = std::function<bool(const QPointF& posicao)>;
    void AoClicar(QObject* dono, TratadorClique tratador);
    // Fewer pixels than this between press and release make a click, not a zoom.
    static constexpr int DistanciaArrasto = 3;

    // The chart drawn in depth or flat (platform/ui/Grafico3D.h); a chart in depth is not
    // zoomed by dragging.
    void DefinirVista3D(const Vista3D& vista);
    Vista3D Vista3DAtual() const;

protected:
    void wheelEvent(QWheelEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    void Clicar(const QPointF& posicao);

    std::vector<std::pair<QPointer<QObject>, TratadorClique>> tratadores_;
    QPointF inicioClique_;
    bool pressionado_ = false;
};

// Draws the chart laid out at largura × altura into the painter's rectangle (0, 0, largura,
// altura), in a scene of its own when it has none; its geometry and animations are put back.
void DesenharGraficoNoTamanho(QChart* grafico, QPainter& pintor, int largura, int altura);
// The chart drawn at largura × altura pixels on white, whether its window is shown, hidden
// or never had a view. The chart's own size is left as it was.
QImage RenderizarGrafico(QChart* grafico, int largura, int altura);

// The chart as its view shows it, onto the clipboard as a picture.
void CopiarGraficoAreaTransferencia(QChartView* vista);

// Index of the series' point nearest on screen to a position given in the series' values
// (as the series' clicked signal hands it); -1 for an empty series.
int PontoMaisProximo(const QXYSeries* serie, const QPointF& valor);
// Index of the point of the series drawn nearest to a position in the chart's coordinates
// (a click's), within tolerancia pixels; -1 for none, or when the series is hidden or off its
// chart.
int PontoNaPosicao(const QXYSeries* serie, const QPointF& posicao, double tolerancia = 8.0);

// Texts drawn beside chosen points of one series (the datum number of marked data, say).
// Only points given a text are labelled, so a series of tens of thousands of points stays
// light; labels follow zooming, resizing and axis changes. It is an item of the chart and goes
// with it; deleting it earlier removes the labels.
class RotulosPontos : public QGraphicsObject {
public:
    RotulosPontos(QChart* grafico, QXYSeries* serie);

    // An empty text removes the point's label.
    void Definir(int indice, const QString& texto);
    void Limpar();
    QString Texto(int indice) const { return rotulos.value(indice); }
    int Quantidade() const { return static_cast<int>(rotulos.size()); }
    const QHash<int, QString>& Rotulos() const { return rotulos; }
    QXYSeries* Serie() const { return serie; }

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;

private:
    void Redesenhar() { update(); }

    QChart* grafico;
    QXYSeries* serie;
    QHash<int, QString> rotulos;
};

// Where a point's label (largura pixels wide) starts its baseline so that it stays whole in
// the plot area: up and to the right of the point, turned to the left or below at the edges.
class QFontMetricsF;
QPointF PosicaoRotulo(const QPointF& ponto, qreal largura, const QFontMetricsF& medidas, const QRectF& area);

// --- points that carry a datum number, bars at numeric x, series on and off a chart ------

#include <QColor>
#include <functional>
#include <vector>

class QAbstractSeries;
class QAreaSeries;
class QScatterSeries;

// Puts the series on the chart on its first horizontal and vertical axes (made when the chart
// has none); a series already on it stays.
void AnexarSerie(QChart* grafico, QAbstractSeries* serie);
// A line series of that colour, 2 pixels wide, attached to the chart's first axes.
QLineSeries* NovaLinha(QChart* grafico, const QColor& cor, const char* nome);
// A small round swatch of the colour, for the captions beside a chart.
QLabel* AmostraCor(QWidget* pai, const QColor& cor);
// Takes the series off the chart; `dono` keeps it (and deletes it at the end).
void DesanexarSerie(QChart* grafico, QAbstractSeries* serie, QObject* dono);
// Fixed ranges of the chart's first two axes, each through DefinirFaixaEixo.
void DefinirFaixasEixos(QChart* grafico, double xMin, double xMax, double yMin, double yMax);

// A point of a per-datum chart: its datum number and whether it is drawn red (else blue).
struct PontoNumerado {
    double x = 0.0;
    double y = 0.0;
    int numero = 0;
    bool vermelho = false;
};

// The points of one per-datum series: blue and red circles, each with its datum number kept
// beside it, labelled with that number only where asked, and a click giving the number. The
// circles are painted as light markers of two point-only series, so that tens of thousands
// of points fill and draw in linear time (a scatter series makes an item per point).
class PontosNumerados : public QObject {
public:
    PontosNumerados(QChart* grafico, const QString& titulo, qreal tamanho = 6.0);
    // Replaces every point (fast for tens of thousands) and keeps the labels' rule.
    void Preencher(const std::vector<PontoNumerado>& pontos);
    // Labels exactly the points whose number the rule accepts.
    void AtualizarRotulos(const std::function<bool(int numero)>& mostrar);
    void Anexar(bool anexar);  // on or off the chart (with both series)
    bool Anexado() const;
    int Quantidade() const { return static_cast<int>(numerosAzuis_.size() + numerosVermelhos_.size()); }
    int QuantidadeVermelhos() const { return static_cast<int>(numerosVermelhos_.size()); }
    // The datum number of a point of either series; 0 for no point.
    int Numero(const QXYSeries* serie, int indice) const;
    // The label shown beside a point of either series ("" for none), and how many show.
    QString Rotulo(const QXYSeries* serie, int indice) const;
    int QuantidadeRotulos() const;
    QXYSeries* Azuis() const { return azuis_; }
    QXYSeries* Vermelhos() const { return vermelhos_; }
    // Called with the datum number of the point clicked.
    std::function<void(int numero)> aoClicar;
    // The number of the point within `tolerancia` pixels of a position in the chart's
    // coordinates (the nearest one); 0 for none. A click on the chart's view calls aoClicar
    // with it.
    int NumeroNaPosicao(const QPointF& posicao, double tolerancia = 8.0) const;
    // Clicks on the view's points go to aoClicar (a click elsewhere goes on to the view's
    // other handlers).
    void LigarCliques(KVGraficoView* vista);

private:
    QChart* grafico_;
    QXYSeries* azuis_;
    QXYSeries* vermelhos_;
    RotulosPontos* rotulosAzuis_;
    RotulosPontos* rotulosVermelhos_;
    std::vector<int> numerosAzuis_, numerosVermelhos_;
    std::function<bool(int)> regra_;
};

// A bar from 0 to altura at x, largura wide, as an area series of one colour; it is put on
// the chart's axes.
QAreaSeries* BarraNumerica(QChart* grafico, double x, double altura, double largura, const QColor& cor,
                           const QString& nome = QString());

// Keeps a widget over a corner of a chart view as the view is resized.
void ManterSobreGrafico(QWidget* controle, QWidget* vista, Qt::Alignment canto);

// --- value axes on round ticks ------------------------------------------------------------

class QValueAxis;

// The axis ticks on round values (1, 2, 2,5 or 5 times a power of ten, see
// platform/core/MarcasRedondas.h), at most maximoMarcas of them (0: five on a horizontal
// axis, six on a vertical one), its labels with the decimals the step needs in the chart's
// number format; set again whenever its range changes (a new fill, a zoom).
void MarcasRedondas(QValueAxis* eixo, int maximoMarcas = 0);
// The most ticks the axis was given by MarcasRedondas; 0 when it ticks otherwise.
int MaximoMarcasRedondas(const QValueAxis* eixo);
// The axis stops following its range with round ticks; its tick settings stay as they are.
void SemMarcasRedondas(QValueAxis* eixo);
// The one way a chart's axis is given a range: ends in decreasing order are swapped, ends
// that are not finite leave the axis as it was, ends too close for their magnitude are moved
// apart around their middle. A zoomed chart is zoomed back out first, so that undoing the
// zoom later keeps the new range. A value axis on round ticks is given the ticks of the new range
// together with it, before the range is laid out, so that it never lays out more than its
// few ticks however far the range moves (from 0–1 to hundreds of thousands and back).
class QAbstractAxis;
void DefinirFaixaEixo(QAbstractAxis* eixo, double minimo, double maximo);
// Every value axis the chart has, in the user's number format, and the labels of its series'
// points drawn whole where they pass the plot's edge: the one call a window makes where it
// sets its chart's axes.
void EixosRedondos(QChart* grafico);

// --- the set-up of the analysis windows' charts --------------------------------------------

#include <utility>

class QValueAxis;

// How an analysis window's chart looks: its background and its plot area's (the plot area is
// drawn), the legend hidden, a title, the axes' numbers in the application's locale where
// asked, and the titles of its two value axes (an empty text leaves a title unset).
struct AparenciaGrafico {
    QColor fundo{};
    QColor fundoPlotagem{};        // invalid: the same as fundo
    bool numerosLocais = false;    // the axes' numbers written as the application's locale writes them
    QString titulo{};
    QString tituloX{}, tituloY{};
};
// Sets the chart up as described, with a value axis at the bottom (x) and one at the left (y),
// which it gives back.
std::pair<QValueAxis*, QValueAxis*> PrepararGrafico(QChart* grafico, const AparenciaGrafico& aparencia);

// An entry of a chart view's context menu: its text and what it does.
using EntradaMenuGrafico = std::pair<QString, std::function<void()>>;
// The view's context menu: the given entries, then `copiar`, which puts the chart on the
// clipboard as a picture.
void MenuCopiarGrafico(QChartView* vista, const QString& copiar = QStringLiteral("&Copiar Gráfico"),
                       std::vector<EntradaMenuGrafico> antes = {});
