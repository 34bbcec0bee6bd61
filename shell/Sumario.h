#pragma once
// The document window of one model: its variables, the counts and the statistics of its
// current equation, the network's training state; it owns the model.
#include <QMdiSubWindow>
#include <memory>
#include <string>

#include "shell/SinalModelo.h"

class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTableWidget;
class QTimer;
class QFrame;
class TModelo;

class TfmSumario : public QMdiSubWindow {
public:
    // With a new empty model, or taking ownership of the given one.
    explicit TfmSumario(QWidget* owner, TModelo* modelo = nullptr);
    ~TfmSumario() override;

    void Atualizar();
    void FecharSemPerguntar(bool valor) { fecharSemPerguntar = valor; }

    // Copy commands.
    void Copiartabela1Click();
    void CopiarInformaes1Click();
    void CopiarResultados1Click();
    void Copiartudo1Click();
    void CopiarDadoscomotexto1Click();
    void Copiarvariveis1Click();

    void FormCreate();
    void FormActivate();
    // True when the window may close (asks to save a modified model).
    bool FormCloseQuery();
    void FormClose();
    void sgVariaveisMouseUp(int linha, int coluna);
    void IniciarEdicaoNome(const QString& texto, bool selecionarTudo);
    void edNomeKeyUp(int tecla);
    void edNomeExit();
    void tAtualizarStatusRedeNeuralTimer();
    void pnDurbinWatsonClick();

    TModelo* Modelo() const { return modelo; }
    // Whether the window is on its way out (closed, not yet destroyed).
    bool Fechando() const { return fechando_; }
    int LinhaAtual() const;

    bool fecharSemPerguntar = false;
    std::unique_ptr<CSinalSlot> sinal;
    bool pronto = false;
    TModelo* modelo = nullptr;

    QTableWidget* sgVariaveis = nullptr;
    QStatusBar* sbVariaveis = nullptr;
    QLabel* sbPainel = nullptr;
    QLineEdit* edNome = nullptr;
    QFrame* pnInformacoes = nullptr;
    QFrame* pnInformacoesGerais = nullptr;
    QFrame* pnResultados = nullptr;
    QFrame* pnDurbinWatson = nullptr;
    QLabel* lbDurbinExplicado = nullptr;
    QTimer* tAtualizarStatusRedeNeural = nullptr;
    QMenu* pmVariaveis = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLabel* Valor(const char* nome) const;
    void MontarPaineis(QWidget* pai);
    bool fechando_ = false;
    // The renaming key (F2, Enter) whose press the grid received, until its release.
    int teclaPressionada_ = 0;
};
