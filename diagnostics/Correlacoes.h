#pragma once
// "Correlações": isolated and partial correlations of a calculated model's enabled variables
// in whole percent, with two bar charts for one chosen variable.
#include <QDialog>
#include <QMargins>

#include <string>

#include "diagnostics/CalculosCorrelacoes.h"

class QCheckBox;
class QChart;
class QGroupBox;
class QLabel;
class QMenu;
class QTableWidget;
class KVGraficoView;
class TModelo;

class TfmCorrelacoes : public QDialog {
public:
    // The table's box folded away: the line of its check box.
    static constexpr int AlturaRecolhida = 17;

    explicit TfmCorrelacoes(QWidget* pai = nullptr);

    // Fills the table and the charts for a calculated model (throws "Modelo não calculado"
    // otherwise); with mostrar the window runs modally. The reports call it with mostrar
    // false and read the table: Linhas() == k + 1, Celula(i + 1, 0) the names, and for
    // enabled variables a < b, Celula(a + 1, b + 2) their partial and Celula(b + 1, a + 2)
    // their isolated correlation in whole percent.
    void Calcular(TModelo* modelo, bool mostrar);
    int Linhas() const;
    int Colunas() const;
    std::string Celula(int linha, int coluna) const;
    const MatrizCorrelacoes& Matriz() const { return matriz; }

    void MostrarGraficos();
    void SelecionarVariavel(int variavel);  // an enabled-variable number
    std::string TextoCopia() const;

    // Handlers.
    void chkCorrelacoesClick();
    void btOtimizarLargurasClick();
    void chkVerticalIsoladasClick();
    void chkVerticalInfluenciaClick();
    void Copiar1Click();
    void CopiarcomoTexto1Click();
    void CopiarGrfico1Click();
    void MenuItem1Click();

    TModelo* modelo = nullptr;
    int variavelSelecionada = 0;
    MatrizCorrelacoes matriz;

    QGroupBox* gbTabelaCorrelacoes = nullptr;
    QCheckBox* chkCorrelacoes = nullptr;
    // Values only: the names are its title row and column (see Celula).
    QTableWidget* sgCorrelacoes = nullptr;
    QLabel* lbTituloNomes = nullptr;
    KVGraficoView* cIsoladas = nullptr;
    KVGraficoView* cInfluencia = nullptr;
    QCheckBox* chkVerticalIsoladas = nullptr;
    QCheckBox* chkVerticalInfluencia = nullptr;
    QMenu* pmCorrelacoes = nullptr;

private:
    void PreencherGrafico(KVGraficoView* vista, const QString& titulo, bool isoladas);
    void GirarNomes(KVGraficoView* vista, bool vertical);
    int alturaTabela_ = 249;
    QMargins margensTabela_;
    QWidget* btOtimizarLarguras_ = nullptr;
};

TfmCorrelacoes* fmCorrelacoes();
