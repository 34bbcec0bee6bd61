/*
 * Thin wrappers that move text and pictures between the program and the system clipboard through
 * the application's QClipboard.
 */
#include "platform/ui/AreaTransferencia.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

void CopiarTextoAreaTransferencia(const std::string& texto) {
    QApplication::clipboard()->setText(QString::fromStdString(texto));
}

void CopiarImagemAreaTransferencia(const QImage& imagem) { QApplication::clipboard()->setImage(imagem); }

void CopiarWidgetAreaTransferencia(QWidget* widget) {
    if (!widget) return;
    // grab() renders the widget into a pixmap, which is turned into an image before copying.
    CopiarImagemAreaTransferencia(widget->grab().toImage());
}

std::string TextoAreaTransferencia() { return QApplication::clipboard()->text().toStdString(); }

bool ImagemAreaTransferencia(QImage& imagem) {
    const QMimeData* dados = QApplication::clipboard()->mimeData();
    // Without data or an image, imagem is left as it was.
    if (!dados || !dados->hasImage()) return false;
    imagem = qvariant_cast<QImage>(dados->imageData());
    // An image entry that converts to a null image still counts as no picture.
    return !imagem.isNull();
}
