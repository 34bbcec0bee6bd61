#pragma once
// "Incluir Variável": adds variables to a model, typed by name or chosen from the
// ready-made variable library, just before the dependent.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "editing/VariaveisProntas.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TModelo;

// One variable to add: a typed name (pronta empty) or a copy of a library entry.
struct VariavelAdicionada {
    std::string nome;
    std::unique_ptr<TVariavelPronta> pronta;
};

// Adds the variables before the dependent, in order, and discards the model's results.
// Returns the model index of the last one added (-1 when none was).
int IncluirVariaveis(TModelo& modelo, const std::vector<VariavelAdicionada>& novas);

// Why a name cannot be added ("" when it can): empty, or already in the model or the list.
std::string RecusaNome(const TModelo& modelo, const std::vector<std::string>& adicionadas, const std::string& nome);

class TfmIncluirVariavel : public QDialog {
public:
    explicit TfmIncluirVariavel(QWidget* pai = nullptr);
    ~TfmIncluirVariavel() override;

    // True when variables were added.
    bool Executar(TModelo* modelo);
    // The library file (tests point it elsewhere).
    std::string arquivoBiblioteca;

    void rgCriarClick();
    void rgEscolherClick();
    void cbTipoListaChange();
    void lbVariaveisListaClick();
    void btAdicionarClick();
    void btRemoverClick();
    void btOKClick();

    QRadioButton* rgCriar;
    QLineEdit* edNome;
    QRadioButton* rgEscolher;
    QComboBox* cbTipoLista;
    QListWidget* lbVariaveisLista;
    QPlainTextEdit* mmDescricao;
    QPushButton* btAdicionar;
    QListWidget* lbAdicionadas;
    QPushButton* btRemover;
    QPushButton* btOK;
    QPushButton* btCancelar;

private:
    int TipoFiltro() const;
    void PreencherLista();
    std::vector<std::string> NomesAdicionados() const;

    TModelo* modelo = nullptr;
    std::unique_ptr<TVariaveisProntas> prontas;
    std::vector<VariavelAdicionada> adicionadas;  // beside lbAdicionadas, item for item
    bool alterado = false;
};
