/*
 * Shows the user manual, a local file beside the executable, in a window with Conteúdo, Voltar and
 * Avançar buttons over a text browser. MostrarManual reaches the single window through JanelaUnica
 * and asks it for an anchor. Mostrar checks the file each time before showing anything.
 */
#include "shell/Ajuda.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/core/Pastas.h"
#include "platform/ui/Mensagens.h"
#include "services/JanelaUnica.h"

std::string CaminhoManual() { return PastaExecutavel() + "/" + ArquivoManual; }

TfmAjuda::TfmAjuda(QWidget* owner) : QWidget(owner, Qt::Window), caminho(CaminhoManual()) {
    setObjectName("fmAjuda");
    setWindowTitle("Manual do Usuário - KV-Norvex");
    resize(960, 720);

    btConteudo = new QPushButton("&Conteúdo", this);
    btConteudo->setObjectName("btConteudo");
    btVoltar = new QPushButton("&Voltar", this);
    btVoltar->setObjectName("btVoltar");
    // Both navigation buttons start disabled and are enabled only through the browser's history
    // signals connected below.
    btVoltar->setEnabled(false);
    btAvancar = new QPushButton("&Avançar", this);
    btAvancar->setObjectName("btAvancar");
    btAvancar->setEnabled(false);

    navegador = new QTextBrowser(this);
    navegador->setObjectName("navegador");
    navegador->setOpenExternalLinks(false);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btConteudo);
    botoes->addWidget(btVoltar);
    botoes->addWidget(btAvancar);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(navegador, 1);

    // Esc closes the manual, as it closes the program's other windows.
    auto* fechar = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc acts only while this window is the active one.
    fechar->setContext(Qt::WindowShortcut);
    connect(fechar, &QShortcut::activated, this, &QWidget::close);

    connect(btConteudo, &QPushButton::clicked, this, [this] { Mostrar(AncoraConteudo); });
    connect(btVoltar, &QPushButton::clicked, navegador, &QTextBrowser::backward);
    connect(btAvancar, &QPushButton::clicked, navegador, &QTextBrowser::forward);
    connect(navegador, &QTextBrowser::backwardAvailable, btVoltar, &QPushButton::setEnabled);
    connect(navegador, &QTextBrowser::forwardAvailable, btAvancar, &QPushButton::setEnabled);
}

bool TfmAjuda::Mostrar(const std::string& ancora) {
    const QString arquivo = QString::fromStdString(caminho);
    const QFileInfo info(arquivo);
    // The file is checked on every call, not only at construction, so a manual removed while the
    // window stays open is still reported; nothing is shown and false is returned.
    if (!info.isFile() || !info.isReadable()) {
        Avisar("O manual do usuário não foi encontrado:\n" + caminho +
                   "\n\nReinstale o KV-Norvex para recuperá-lo.",
               "Manual do Usuário", TipoMensagem::Aviso);
        return false;
    }
    // Shown before the anchor is sought, so that the page is laid out at the window's width.
    if (isMinimized()) showNormal();
    else show();
    raise();
    activateWindow();
    QUrl endereco = QUrl::fromLocalFile(info.absoluteFilePath());
    endereco.setFragment(QString::fromStdString(ancora));
    // The same document only moves to the anchor, keeping the way back.
    if (navegador->source().adjusted(QUrl::RemoveFragment) != endereco.adjusted(QUrl::RemoveFragment))
        navegador->clearHistory();
    navegador->setSource(endereco);
    return true;
}

// The window always exists here; when the file is missing, Mostrar has already warned the user, so
// its result is not needed.
void MostrarManual(const std::string& ancora) { JanelaUnica<TfmAjuda>()->Mostrar(ancora); }
