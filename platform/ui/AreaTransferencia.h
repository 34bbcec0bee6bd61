#pragma once
// The clipboard: plain text and pictures. Each copy replaces what the clipboard held.
#include <string>

class QImage;
class QWidget;

void CopiarTextoAreaTransferencia(const std::string& texto);
void CopiarImagemAreaTransferencia(const QImage& imagem);
// The picture of a widget as it paints itself (also when it is hidden), put on the clipboard.
void CopiarWidgetAreaTransferencia(QWidget* widget);

std::string TextoAreaTransferencia();
// False when the clipboard holds no picture.
bool ImagemAreaTransferencia(QImage& imagem);
