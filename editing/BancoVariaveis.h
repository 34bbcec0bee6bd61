#pragma once
// "Banco de Variáveis": keeps the user's library of ready-made variables.
#include <QDialog>

#include <memory>
#include <string>

#include "editing/VariaveisProntas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The kind code of each item of the kind lists, in order.
inline constexpr int TiposBanco[7] = {3, 5, 6, 7, 8, 9, 10};
// The item that shows a kind code (-1 for none; kinds 1, 2, 4 and 9 show as "Outra").
int ItemDoTipoBanco(int idTipo);

class TfmConfigurar : public QDialog {
public:
    explicit TfmConfigurar(QWidget* pai = nullptr);
    ~TfmConfigurar() override;

    int Executar();
    std::string arquivoBiblioteca;  // file name in the data folder, or a full path

    void FormShow();
    void cbTipoListaChange();
    void lbVariaveisListaClick();
    void btNovaClick();
    void btEditarClick();
    void btExcluirClick();
    void btGravarEdicaoClick();
    void btCancelarEdicaoClick();
    void btSalvarClick();
    void MostrarVariavel(const TVariavelPronta& v);
    void LerTipoVariavel(TVariavelPronta& v);
    void HabilitarEdicao(bool editando);
    void LimparEdicao();

    QComboBox* cbTipoLista;
    QListWidget* lbVariaveisLista;
    QPlainTextEdit* mmDescricaoLista;
    QPushButton *btNova, *btEditar, *btExcluir;
    QGroupBox* gbVariavel;
    QGroupBox* gbVariaveis;
    QLineEdit* edNome;
    QComboBox* cbAplicado;
    QPlainTextEdit* mmDescricao;
    QComboBox* cbTipoVariavel;
    QLineEdit* edTipoVariavelDescricao;
    QRadioButton *rbPositivo, *rbNegativo;
    QCheckBox* chkPersonalizarAparencia;
    QSpinBox* edCasas;
    QPushButton *btGravarEdicao, *btCancelarEdicao, *btSalvar, *tbFechar;

    TVariaveisProntas* Biblioteca() { return prontas.get(); }

private:
    int TipoFiltro() const;
    void PreencherLista();

    std::unique_ptr<TVariaveisProntas> prontas;
    bool novo = false;
};
