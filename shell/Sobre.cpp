/*
 * Paints the program's icon and the gradient background in code, formats the version text, and
 * builds a frameless About dialog of fixed size. Every widget sits at a fixed position over the
 * background picture. A small filter object turns a mouse release on either static text into a
 * call that opens it with the system's default application. FormCreate runs last in the
 * constructor and replaces the placeholder version text.
 */
#include "shell/Sobre.h"

#include <functional>

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/ui/AbrirExterno.h"
#include "shell/Versao.h"

QPixmap FundoPrograma(int largura, int altura) {
    const QColor cor(217, 232, 249);
    QPixmap pixmap(largura, altura);
    QPainter p(&pixmap);
    // The gradient runs top to bottom over the full height, from white to the light blue used as
    // the dialog's background.
    QLinearGradient gradiente(0, 0, 0, altura);
    gradiente.setColorAt(0, Qt::white);
    gradiente.setColorAt(1, cor);
    p.fillRect(pixmap.rect(), gradiente);
    QFont fonte("Arial", 26, QFont::Bold);
    p.setFont(fonte);
    p.setPen(QColor(30, 60, 120));
    // The title and subtitle rectangles use fixed y offsets, so they do not move with altura.
    p.drawText(QRect(0, 30, largura, 50), Qt::AlignCenter, "KV-Norvex");
    QFont menor("Arial", 10);
    p.setFont(menor);
    p.setPen(QColor(59, 59, 59));
    p.drawText(QRect(0, 80, largura, 40), Qt::AlignCenter | Qt::TextWordWrap,
               "Regressão linear múltipla para avaliação de imóveis");
    return pixmap;
}

QIcon IconePrograma() {
    QPixmap p(32, 32);
    // A transparent start keeps the corners outside the rounded square clear.
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QColor(20, 50, 110));
    pintor.setBrush(QColor(40, 90, 170));
    pintor.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont fonte("Arial");
    fonte.setBold(true);
    fonte.setPixelSize(15);
    pintor.setFont(fonte);
    pintor.setPen(Qt::white);
    pintor.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, "KV");
    return QIcon(p);
}

std::string TextoVersao() {
    return "Versão: " + std::to_string(VersaoPrograma[0]) + "." + std::to_string(VersaoPrograma[1]) + "." +
           std::to_string(VersaoPrograma[2]);
}

TfmAboutBox::TfmAboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName("fmAboutBox");
    setWindowTitle("Sobre...");
    // The picture label at (1,1), 399 by 264, fills the inside of the 401 by 266 dialog, leaving
    // the 1-pixel border visible.
    setFixedSize(401, 266);
    setStyleSheet("QDialog#fmAboutBox { background: rgb(217,232,249); border: 1px solid rgb(59,59,59); }");

    imgAjuda = new QLabel(this);
    imgAjuda->setObjectName("imgAjuda");
    imgAjuda->setGeometry(1, 1, 399, 264);
    imgAjuda->setPixmap(FundoPrograma(399, 264));

    // This text stays only if FormCreate were never called.
    lblVersao = new QLabel("Versão: (não encontrada)", this);
    lblVersao->setObjectName("lblVersao");
    lblVersao->setStyleSheet("color: rgb(59,59,59); background: white; font: bold 12px Arial; padding: 2px;");
    lblVersao->setAlignment(Qt::AlignCenter);
    lblVersao->setGeometry(128, 130, 144, 22);

    stSite = new QLabel(QString::fromUtf8(EnderecoSite), this);
    stSite->setObjectName("stSite");
    stSite->setStyleSheet("font: bold 12px Arial; text-decoration: underline; color: rgb(30,60,120);");
    stSite->setCursor(Qt::PointingHandCursor);
    stSite->setAlignment(Qt::AlignCenter);
    stSite->setGeometry(20, 170, 361, 20);

    stEmail = new QLabel(QString::fromUtf8(EnderecoEmail), this);
    stEmail->setObjectName("stEmail");
    stEmail->setStyleSheet("font: bold 12px Arial; color: rgb(30,60,120);");
    stEmail->setCursor(Qt::PointingHandCursor);
    stEmail->setAlignment(Qt::AlignCenter);
    stEmail->setGeometry(20, 195, 361, 20);

    sbCancel = new QPushButton("Fechar", this);
    sbCancel->setObjectName("sbCancel");
    sbCancel->setFlat(true);
    sbCancel->setGeometry(160, 228, 81, 26);
    connect(sbCancel, &QPushButton::clicked, this, [this] { sbCancelClick(); });

    // Clicks on the two static texts.
    struct Clique : QObject {
        std::function<void()> acao;
        // A release of any mouse button triggers the action. Returning false still lets the label
        // receive the event.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) acao();
            return false;
        }
    };
    auto* cliqueSite = new Clique;
    // With the label as parent, the filter is destroyed together with the label.
    cliqueSite->setParent(stSite);
    cliqueSite->acao = [this] { stSiteClick(); };
    stSite->installEventFilter(cliqueSite);
    auto* cliqueEmail = new Clique;
    cliqueEmail->setParent(stEmail);
    cliqueEmail->acao = [this] { stEmailClick(); };
    stEmail->installEventFilter(cliqueEmail);

    // Runs after lblVersao exists, since FormCreate writes into it.
    FormCreate();
}

void TfmAboutBox::FormCreate() { lblVersao->setText(QString::fromStdString(TextoVersao())); }

// Closing by reject() makes the dialog's result "rejected".
void TfmAboutBox::sbCancelClick() { reject(); }

void TfmAboutBox::stSiteClick() { AbrirComAplicativoPadrao(EnderecoSite); }

// The mailto: scheme makes the default handler open a new message rather than a page.
void TfmAboutBox::stEmailClick() { AbrirComAplicativoPadrao(std::string("mailto:") + EnderecoEmail); }
