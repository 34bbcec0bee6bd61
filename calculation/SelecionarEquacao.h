#pragma once
// The equation chooser "Selecionar Equação": the selected equation's variables and
// statistics, eight rankings through which the user jumps to another equation, the fine
// adjustment of one variable to a power, and "Aplicar" / "Cancelar" (an exact undo of
// every adjustment made while it was open).
#include <QDialog>

#include <array>
#include <string>
#include <vector>

#include "calculation/RankingsEquacoes.h"
#include "engine/ServicosCalculo.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TModelo;
class TModuloCalculo;

class TfmSelecionarEquacao : public QDialog {
public:
    explicit TfmSelecionarEquacao(QWidget* owner = nullptr);

    // Runs the chooser modally on the list (the model's own); true when closed with
    // "Aplicar". An empty list returns false without showing anything.
    bool Executar(TModelo* modelo, ListaEquacoes& lista, int k, int n, const std::vector<std::string>& nomes,
                  bool durbinWatson, bool preselecionar, TModuloCalculo* motor);
    void Atualizar();
    void PreencherVariaveis();
    void PreencherCombos();
    void MostrarEstatisticas();
    void MostrarCombo(int ranking, bool abrir);
    void FormShow();
    void cmbDesvioLinearChange(int ranking, int item);
    void Button1Click();  // "Aplicar"
    void btAjustarClick();
    void reject() override;  // "Cancelar", Esc and the close box

    // The label of a statistics panel by its name.
    QLabel* Rotulo(const std::string& nome) const;

    TModelo* modelo = nullptr;
    ListaEquacoes* lista = nullptr;
    TModuloCalculo* motor = nullptr;
    int k = 0;
    int numeroAtual = 1;
    ResultadoEquacao* equacaoSelecionada = nullptr;
    ListaEquacoes copia;
    Rankings rankings;

    QTreeWidget* lvVariaveis = nullptr;
    QLineEdit* edStep = nullptr;
    QLineEdit* edIntervalo = nullptr;
    QPushButton* btAjustar = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // cmbDesvioLinear … cmbSignificancia, in the order of RankingEquacao.
    std::array<QComboBox*, NumRankings> combos{};

private:
    void CopiarEquacoes();
    void DescartarCopia();
    void RestaurarCopia();
    std::array<QStackedWidget*, NumRankings> pilhas_{};
};

// The engine's chooser: a new window for each choice.
class SeletorJanela : public SeletorEquacao {
public:
    bool Executar(TModelo* modelo, ListaEquacoes& lista, int k, int n, const std::vector<std::string>& nomes,
                  bool durbinWatsonCalculado, bool preselecionarAtual, TModuloCalculo* motor) override;
    ResultadoEquacao* EquacaoSelecionada() const override { return selecionada_; }

private:
    ResultadoEquacao* selecionada_ = nullptr;
};
