/*
 * Builds each scope's settings file path from an override folder or the standard one, and reads or
 * writes single keys through QSettings in INI format. Each access first checks the path with
 * ExaminarArquivoComum: reading goes ahead only when the check gives Aberto, writing also when it
 * gives NaoExiste.
 */
#include "platform/ui/Configuracoes.h"

#include <QSettings>
#include <QString>

#include <cstdlib>

#include "platform/core/ArquivoComum.h"

namespace {
// Overrides set by DefinirPastasConfiguracao; an empty text means the standard folder.
std::string& PastaUsuario() {
    static std::string p;
    return p;
}
std::string& PastaSistema() {
    static std::string p;
    return p;
}

// XDG_CONFIG_HOME wins when set and non-empty; otherwise HOME plus "/.config", or "./.config" when
// HOME is unset or empty.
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
    // Example: a user folder "/tmp/t" gives "/tmp/t/KV-Norvex/KV-Norvex.ini".
    return pasta + "/KV-Norvex/KV-Norvex.ini";
}

bool ConfiguracaoGuardavel(EscopoConfiguracao escopo) {
    const AberturaArquivo a = ExaminarArquivoComum(ArquivoConfiguracao(escopo));
    return a == AberturaArquivo::Aberto || a == AberturaArquivo::NaoExiste;
}

std::string LerConfiguracao(EscopoConfiguracao escopo, const std::string& chave) {
    // Only a regular file is opened: a pipe would keep the start-up waiting for a writer.
    if (ExaminarArquivoComum(ArquivoConfiguracao(escopo)) != AberturaArquivo::Aberto) return {};
    QSettings s(QString::fromStdString(ArquivoConfiguracao(escopo)), QSettings::IniFormat);
    return s.value(QString::fromStdString(chave)).toString().toStdString();
}

bool GravarConfiguracao(EscopoConfiguracao escopo, const std::string& chave, const std::string& valor) {
    // Written through a link, the settings would take the place of whatever it leads to.
    if (!ConfiguracaoGuardavel(escopo)) return false;
    QSettings s(QString::fromStdString(ArquivoConfiguracao(escopo)), QSettings::IniFormat);
    if (!s.isWritable()) return false;
    s.setValue(QString::fromStdString(chave), QString::fromStdString(valor));
    // sync() writes to disk now, so status() can report a failed write before returning.
    s.sync();
    return s.status() == QSettings::NoError;
}

void DefinirPastasConfiguracao(const std::string& pastaUsuario, const std::string& pastaSistema) {
    PastaUsuario() = pastaUsuario;
    PastaSistema() = pastaSistema;
}
