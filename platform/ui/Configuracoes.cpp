#include "platform/ui/Configuracoes.h"

#include <QSettings>
#include <QString>

#include <cstdlib>

namespace {
std::string& PastaUsuario() {
    static std::string p;
    return p;
}
std::string& PastaSistema() {
    static std::string p;
    return p;
}

std::string PastaPadraoUsuario() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}
}  // namespace

std::string ArquivoConfiguracao(EscopoConfiguracao escopo) {
    std::string pasta;
    if (escopo == EscopoConfiguracao::Usuario)
        pasta = PastaUsuario().empty() ? PastaPadraoUsuario() : PastaUsuario();
    else
        pasta = PastaSistema().empty() ? std::string("/etc/xdg") : PastaSistema();
    return pasta + "/KV-Norvex/KV-Norvex.ini";
}

std::string LerConfiguracao(EscopoConfiguracao escopo, const std::string& chave) {
    QSettings s(QString::fromStdString(ArquivoConfiguracao(escopo)), QSettings::IniFormat);
    return s.value(QString::fromStdString(chave)).toString().toStdString();
}

bool GravarConfiguracao(EscopoConfiguracao escopo, const std::string& chave, const std::string& valor) {
    QSettings s(QString::fromStdString(ArquivoConfiguracao(escopo)), QSettings::IniFormat);
    if (!s.isWritable()) return false;
    s.setValue(QString::fromStdString(chave), QString::fromStdString(valor));
    s.sync();
    return s.status() == QSettings::NoError;
}

void DefinirPastasConfiguracao(const std::string& pastaUsuario, const std::string& pastaSistema) {
    PastaUsuario() = pastaUsuario;
    PastaSistema() = pastaSistema;
}
