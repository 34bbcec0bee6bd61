/*
 * Builds the splash dialog: a frameless, partly transparent 397×265 window whose single label
 * shows the program's background image at that same size.
 */
#include "shell/TelaAbertura.h"

#include <QLabel>
#include <QPixmap>

#include "shell/Sobre.h"

TfmSplash::TfmSplash(QWidget* owner) : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("fmSplash");
    setWindowTitle("fmSplash");
    setWindowOpacity(200.0 / 255.0);
    imgFundo = new QLabel(this);
    imgFundo->setObjectName("imgFundo");
    imgFundo->setPixmap(FundoPrograma(397, 265));
    imgFundo->adjustSize();
    setFixedSize(397, 265);
}
