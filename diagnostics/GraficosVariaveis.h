#pragma once
// "Gráficos de Variáveis": two variables of any open model against each other under chosen
// transformations, with the data grid, the least-squares line and, split by a two-valued
// variable, one line per group.
#include <QDialog>
#include <QList>
#include <QMargins>

#include <string>
#include <vector>

#include "model/Transformacoes.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineSeries;
class QRadioButton;
class QSplitter;
class QTableView;
class QTableWidget;
class KVGraficoView;
class ModeloGradeDados;
class PontosNumerados;
class TModelo;

class TfmVariaveis : public QDialog {
public:
    explicit TfmVariaveis(QWidget* pai = nullptr);

    // Fills every list from the model, resets the form to "Direta", redraws and, with
    // mostrar, runs the window modally.
    int Exibir(TModelo* modelo, bool mostrar = true);
    void PreencherEixo(int posicao, QComboBox* transformacao, QLabel* minimo, QLabel* maximo, QLabel* medio);
    void PreencherDicotomicas();
    void AtualizarGrafico();
    int IndiceVariavel(int posicao) const;
    std::string TituloColuna(int posicao, CodigoTransformacao codigo) const;
    void Ordenar(int coluna, bool crescente);

    // Handlers.
    void cbEixoXChange(QComboBox* eixo);
    void rbFormaModeloClick();
    void chkDicotomicaClick();
    void chkProjecaoDicotomicaClick();
    void chkDadosClick();
    void CliqueCabecalho(int coluna);
    void AlternarMarca(int linha);
    void sDadosClick(int numero);
    void SelecionarLinha(int linha);
    void Copiar1Click();

    // Codes and parameters of the axes as the redraw uses them.
    CodigoTransformacao CodigoEixo(int eixo) const;  // 0: X, 1: Y
    double ParametroEixo(int eixo) const;
    int NumeroDaLinha(int linha) const;

    TModelo* modelo = nullptr;
    int numVariaveis = 0;
    int numVariaveisHabilitadas = 0;
    int numDados = 0;
    int numDadosHabilitados = 0;
    int colunaOrdenada = 0;  // the sort state, kept here and not read back from the titles
    bool ordemCrescente = true;

    QCheckBox* chkOpcoes = nullptr;
    QWidget* pnOpcoes = nullptr;
    QComboBox* cbEixoX = nullptr;
    QComboBox* cbEixoY = nullptr;
    QComboBox* cbTransformacaoX = nullptr;
    QComboBox* cbTransformacaoY = nullptr;
    QLabel* lblMinimoX = nullptr;
    QLabel* lblMaximoX = nullptr;
    QLabel* lblMedioX = nullptr;
    QLabel* lblMinimoY = nullptr;
    QLabel* lblMaximoY = nullptr;
    QLabel* lblMedioY = nullptr;
    QRadioButton* rbFormaDireta = nullptr;
    QRadioButton* rbFormaModelo = nullptr;
    QRadioButton* rbFormaEscolhida = nullptr;
    QCheckBox* chkDicotomica = nullptr;
    QComboBox* cbDicotomica = nullptr;
    QLabel* lbMenor = nullptr;
    QLabel* lbMaior = nullptr;
    QCheckBox* chkProjecaoDicotomicaMenor = nullptr;
    QCheckBox* chkProjecaoDicotomicaMaior = nullptr;
    QGroupBox* gbDados = nullptr;
    QCheckBox* chkDados = nullptr;
    QCheckBox* chkOutrosValores = nullptr;
    ModeloGradeDados* tabela = nullptr;
    QTableView* sgDados = nullptr;
    QTableWidget* sgDado = nullptr;
    KVGraficoView* cGrafico = nullptr;
    PontosNumerados* sDados = nullptr;
    QLineSeries* sProjecao = nullptr;
    QLineSeries* sProjecaoDicotomicaMenor = nullptr;
    QLineSeries* sProjecaoDicotomicaMaior = nullptr;
    QLabel* sbDado[3] = {nullptr, nullptr, nullptr};
    QSplitter* divisor = nullptr;  // the data above the chart

private:
    void AplicarForma();
    void AtualizarRotulos();
    void MostrarDado(int linha);
    void EixosGrafico();
    void ColocarTitulos();
    bool carregando_ = false;
    const TModelo* modeloMarcas_ = nullptr;
    std::vector<std::string> titulos_;
    QList<int> tamanhosDivisor_;  // the split as it stood when "Dados" was unticked
    QMargins margensDados_;       // the data group's margins when "Dados" was unticked
};

TfmVariaveis* fmVariaveis();
