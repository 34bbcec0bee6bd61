#pragma once
// The program's settings, in two scopes: the user's (~/.config/KV-Norvex/KV-Norvex.ini)
// and the system's (/etc/xdg/KV-Norvex/KV-Norvex.ini), read and written as INI files.
#include <string>

enum class EscopoConfiguracao { Usuario, Sistema };

// The value of the key in that scope; empty when missing, and when the scope's file is not
// a regular file (a pipe or a device in its place is never opened).
std::string LerConfiguracao(EscopoConfiguracao escopo, const std::string& chave);

// Writes the value; false when the scope's file cannot be written (nothing changed then),
// and when its name, links followed, leads to anything but a regular file or nothing.
bool GravarConfiguracao(EscopoConfiguracao escopo, const std::string& chave, const std::string& valor);

// The scope's file may be kept: it is a regular file, links followed, or missing (to be
// created). False for a pipe, a device or a folder in its place.
bool ConfiguracaoGuardavel(EscopoConfiguracao escopo);

// Full path of the scope's settings file.
std::string ArquivoConfiguracao(EscopoConfiguracao escopo);

// Points the scopes at other folders (the settings file goes into folder/KV-Norvex/);
// empty texts bring back the standard folders.
void DefinirPastasConfiguracao(const std::string& pastaUsuario, const std::string& pastaSistema);
