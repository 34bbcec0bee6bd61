/*
 * Opens a path or address with a process-wide opener that tests replace, or with QDesktopServices
 * when none is set; AberturasRegistradas installs a recorder and puts the previous opener back
 * when it is destroyed.
 */
#include "platform/ui/AbrirExterno.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace {
AbridorExterno& Abridor() {
    static AbridorExterno a;
    return a;
}
}  // namespace

bool AbrirComAplicativoPadrao(const std::string& caminhoOuEndereco) {
    if (Abridor()) return Abridor()(caminhoOuEndereco);
    const QString texto = QString::fromStdString(caminhoOuEndereco);
    // A scheme needs two or more characters before the colon, so "https:" makes an address while
    // "C:\a" is taken as a local path.
    static const QRegularExpression esquema("^[A-Za-z][A-Za-z0-9+.-]+:");
    const QUrl url = esquema.match(texto).hasMatch() ? QUrl(texto) : QUrl::fromLocalFile(texto);
    return QDesktopServices::openUrl(url);
}

AbridorExterno DefinirAbridorExterno(AbridorExterno abridor) {
    AbridorExterno anterior = std::move(Abridor());
    Abridor() = std::move(abridor);
    return anterior;
}

AberturasRegistradas::AberturasRegistradas() {
    anterior_ = DefinirAbridorExterno([this](const std::string& alvo) {
        abertos.push_back(alvo);
        return true;
    });
}

AberturasRegistradas::~AberturasRegistradas() { DefinirAbridorExterno(std::move(anterior_)); }
