#pragma once
// TfmRegressaoEspacial ("Regressão Espacial"): the distances between the model's considered
// rows, the weight matrix W with Moran's I, and the fitted lag and error models beside the
// classical estimates. The computation is CalculoEspacial's; this window hands it the
// caller's radius and switch and shows what comes back.
#include <QDialog>

#include <string>

#include "spatial/CalculoEspacial.h"

class QGroupBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;
class TModelo;

class TfmRegressaoEspacial : public QDialog {
public:
    explicit TfmRegressaoEspacial(QWidget* owner = nullptr);

    void SetModelo(TModelo* m) { modelo = m; }
    int GetTipoModelo() const;
    void SetTipoModelo(const int& tipo);
    // Shows the model's distances, selects the tab (the model's kind when abaDoModelo) and
    // runs the window modally.
    int Mostrar(TModelo* m, bool abaDoModelo);
    // Builds the model's distance matrix and shows it.
    void CalcularDistancias();
    // Shows the model's distances in the grid (this window's or a caller's) and records the
    // smallest admissible radius.
    void MostrarMatrizDistancias(QTableView* grade);
    double GetDistanciaMinima() const { return distanciaMinima; }
    // Checks, W, Moran's I and the fit, under a progress window; the refusals are shown to
    // the user. True when it ran to the end. Errors of the fit are shown and give false.
    bool CalcularRegressaoEspacial(double distanciaMaxima, bool normalizar);

    // "&Copiar" on the grid the menu was opened on: the selected cells, tab-separated.
    void Copiar1Click();
    std::string TextoSelecao(QTableView* grade) const;

    QGroupBox* gbDistancias = nullptr;
    QTabWidget* pcMatrizes = nullptr;
    QWidget* tsDistancias = nullptr;
    QWidget* tsPesos = nullptr;
    QWidget* tsModeloDefasagem = nullptr;
    QWidget* tsModeloErro = nullptr;
    QTableView* sgDistancias = nullptr;
    QTableView* sgPesos = nullptr;
    QGroupBox* gbIndicadores = nullptr;
    QLabel* lbIndiceMoranI = nullptr;
    QLabel* lbZI = nullptr;
    QLabel* lbPValue = nullptr;
    QLabel* lbAutocorrelation = nullptr;
    QTableView* sgModeloDefasagem = nullptr;
    QTableView* sgCoeficientesDefasagem = nullptr;
    QTableView* sgModeloErro = nullptr;
    QTableView* sgCoeficientesErro = nullptr;
    QMenu* pmTabela = nullptr;

    double distanciaMinima = 0.0;
    TModelo* modelo = nullptr;

private:
    QWidget* MontarAbaModelo(const char* nomeAba, const char* titulo, QTableView*& valores,
                             QTableView*& coeficientes, const char* nomeValores, const char* nomeCoeficientes);
    void MostrarPesos();
    void MostrarIndicadores(const IndicadoresMoran& m);
    void MostrarModelo(int tipo);
    QTableView* gradeMenu_ = nullptr;
};

extern TfmRegressaoEspacial* fmRegressaoEspacial;
