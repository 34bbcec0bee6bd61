#pragma once
// "Testes das Hipóteses": per enabled variable of the current equation its scale, mean,
// observed t and growth, two charts of the estimate over a variable's range, and the
// equation in both forms.
#include <QDialog>

#include <string>

#include "calculation/CalculosTestesHipoteses.h"

class QChart;
class QLineSeries;
class QScatterSeries;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QToolButton;
class KVGraficoView;
class RotulosPontos;
class TModelo;

class TfmEquacao : public QDialog {
public:
    explicit TfmEquacao(QWidget* pai = nullptr);

    // Fills the window from the model (which must be calculated); shows it modally when asked.
    void Mostrar(TModelo* modelo, bool mostrar);
    double Estimar(int posicao, double valor, bool naoTransformado) const;
    double Crescimento(int posicao, bool desenhar, bool linear);
    std::string TextoCrescimento(int posicao) const;
    void EscreverEquacao();
    void DesenharGraficos(int posicao);
    void DesenharGrafico(bool linear, int posicao);
    // The non-linear chart drawn for the variable at the position (for the reports).
    QChart* GraficoNaoLinear(int posicao);
    bool PaginaLinear() const;

    void sgEquacaoClick(int linha);
    void pcEquacaoChange();
    void Copiar1Click();

    // The controls of one page's chart.
    struct Pagina {
        KVGraficoView* grafico = nullptr;
        QLineSeries* sValores = nullptr;
        QLineSeries* sCrescimento = nullptr;
        QScatterSeries* sMedio = nullptr;
        RotulosPontos* rotulosValores = nullptr;
        RotulosPontos* rotulosMedio = nullptr;
        std::vector<class QAreaSeries*> barras;
        // The top of each two-valued bar, undrawn, carrying the bar's one mark.
        QLineSeries* topos[2] = {nullptr, nullptr};
        QToolButton* tbValores = nullptr;
        QToolButton* tbMedio = nullptr;
        QToolButton* tb3D = nullptr;
        QToolButton* tbOrtogonal = nullptr;
        QSpinBox* udElevacao = nullptr;
        QSpinBox* udRotacao = nullptr;
        QSpinBox* edZoom = nullptr;
        QTextEdit* equacao = nullptr;
        GraficoEquacao ultimo;
    };

    TModelo* modelo = nullptr;
    int numVariaveis = 0;
    QTableWidget* sgEquacao = nullptr;
    QTabWidget* pcEquacao = nullptr;
    Pagina naoLinear;  // "Não Linear" (cGraficoN, reEquacaoN)
    Pagina linear;     // "Linear" (cGrafico, reEquacao)
    QSpinBox* edPassosInterpolacao = nullptr;

private:
    QWidget* MontarPagina(Pagina& p, bool ehLinear);
    void PreencherGrade();
    void AtualizarRotulos(Pagina& p);
    void Habilitar3D(Pagina& p);
    int linhaAtual_ = 0;
};

TfmEquacao* fmEquacao();
