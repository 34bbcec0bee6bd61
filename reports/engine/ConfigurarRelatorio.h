#pragma once
// "Configurar Relatórios": header picture, date, one title per report kind and the
// switches of the data report. Its controls are the settings that every report reads.
#include <QDialog>
#include <QImage>

#include <string>

#include "reports/engine/ConfiguracaoRelatorio.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmConfigurarRelatorio : public QDialog {
public:
    explicit TfmConfigurarRelatorio(QWidget* pai = nullptr);

    // Fills the controls from the settings file and sets the header picture; a picture
    // that cannot be loaded is reported and the default one is used.
    void CarregarConfiguracao();
    // Writes the settings file; "Erro salvando configuração !" when it cannot be written,
    // with the reason when its name leads to anything but a regular file.
    bool SalvarConfiguracao();

    ConfiguracaoRelatorio Configuracao() const;
    void AplicarConfiguracao(const ConfiguracaoRelatorio& configuracao);

    // The header picture as the reports take it.
    const QImage& FiguraCabecalho() const { return figura; }
    // The header picture as an RTF picture group at 206 × 59 when "Colocar figura" is
    // checked; "" otherwise.
    std::string ImagemCabecalhoRtf() const;

    // The default picture delivered beside the executable.
    static QImage FiguraPadrao();

    void chkFiguraClick();
    void chkDadosMostrarDadosClick();
    void btProcurarClick();
    void btPadraoClick();
    void btOKClick();
    void btCancelarClick();

    std::string arquivoFigura;

    QCheckBox* chkFigura;
    QCheckBox* chkData;
    QLabel* imgFigura;
    QPushButton* btProcurar;
    QPushButton* btPadrao;
    QLineEdit* lbTituloDados;
    QLineEdit* lbTituloSintetico;
    QLineEdit* lbTituloResultados;
    QLineEdit* lbTituloCorrelacoes;
    QLineEdit* lbTituloAderencia;
    QLineEdit* lbTituloAvaliacao;
    QLineEdit* lbTituloProjetar;
    QCheckBox* chkDadosMostrarDados;
    QCheckBox* chkDadosMostrarVariaveis;
    QCheckBox* chkRenumerar;
    QPushButton* btOK;
    QPushButton* btCancelar;

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override { btCancelarClick(); }

private:
    void MostrarFigura(const QImage& imagem);
    // Loads the picture file; false (and nothing changed) when it cannot be read.
    bool CarregarFigura(const std::string& caminho);

    QImage figura;
    QImage original;
};
