#pragma once
// "Gerar Relatório": the entry point of every report kind. It checks the kind's
// preconditions and runs the kind's operation; the RTF kinds share one flow (proposed
// name, save dialog, filling, generation, opening the written file).
#include <QDialog>

#include <functional>
#include <string>

#include "services/ServicosVizinhos.h"

class KVRelatorioRtf;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class TModelo;
class TfmEscolherRelatorio;

// What a report kind does once the chooser's own preconditions hold: the model of the
// active document window is handed in. Each report subsystem installs its kinds here.
using OperacaoRelatorio = std::function<void(TfmEscolherRelatorio& escolha, TModelo* modelo)>;
void DefinirOperacaoRelatorio(TipoRelatorio tipo, OperacaoRelatorio operacao);
const OperacaoRelatorio& OperacaoDoRelatorio(TipoRelatorio tipo);

// The kind's caption in the chooser and the "&Relatórios" menu.
const char* NomeTipoRelatorio(TipoRelatorio tipo);

// "Você deve projetar um valor para fazer este tipo de relatório." when the model holds no
// complete projection; true when it does.
bool ExigirProjecao(const TModelo* modelo);

class TfmEscolherRelatorio : public QDialog {
public:
    // modeloAtual gives the model of the active document window; configurar shows the
    // report settings with the given window as parent; recarregar reloads the settings.
    TfmEscolherRelatorio(std::function<TModelo*()> modeloAtual, std::function<void(QWidget*)> configurar,
                         std::function<void()> recarregar, QWidget* pai = nullptr);

    // Runs one kind: its preconditions, then its operation. False when an error stopped it
    // (the error has been shown).
    bool GerarRelatorio(TipoRelatorio tipo);

    // The RTF flow: proposes a name beside the model file, asks for the file, lets
    // `preencher` fill the report, writes it and opens the written file. False when the
    // user cancelled; errors of filling or writing pass on, and nothing is opened then.
    bool GerarRelatorioRtf(KVRelatorioRtf& relatorio, const std::function<void()>& preencher);

    TModelo* Modelo() const { return modeloAtual ? modeloAtual() : nullptr; }

    int ItemSelecionado() const;
    void SelecionarItem(int indice);

    void btGerarRTFClick();
    void btFecharClick() { reject(); }
    void btConfigurarClick();

    QGroupBox* rgRTF;
    QButtonGroup* itens;
    QPushButton* btConfigurar;
    QPushButton* btGerarRTF;
    QPushButton* btFechar;

private:
    std::function<TModelo*()> modeloAtual;
    std::function<void(QWidget*)> configurar;
    std::function<void()> recarregar;
};
