#pragma once
// "Durbin Watson": the table of each variable's Durbin-Watson statistic and verdict of a
// calculated model, filled by the document window whose panel was clicked.
#include <QDialog>

#include <string>

class QTableWidget;

class TfrmDWatson : public QDialog {
public:
    explicit TfrmDWatson(QWidget* pai = nullptr);
    void Limpar();
    void AdicionarLinha(const std::string& variavel, const std::string& valor, const std::string& veredicto);
    void Mostrar();

    QTableWidget* sgDWatson = nullptr;
    bool primeiraLinhaUsada = false;
};

TfrmDWatson* frmDWatson();
