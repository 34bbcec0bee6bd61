#pragma once
// The program's settings, in two scopes: the user's (~/.config/KV-Norvex/KV-Norvex.ini)
// and the system's (/etc/xdg/KV-Norvex/KV-Norvex.ini), read and written as INI files.
#include <string>

enum class EscopoConfiguracao { Usuario, Sistema };

// The value of the key in that scope; empty when missing.
std::string LerConfiguracao(EscopoConfiguracao escopo, const std::string& chave);

// Writes the value; false when the scope's file cannot be written (nothing changed then).
bool GravarConfiguracao(EscopoConfiguracao escopo, const std::string& chave, const std::string& valor);

// Full path of the scope's settings file.
std::string ArquivoConfiguracao(EscopoConfiguracao escopo);

// Points the scopes at other folders (the settings file goes into folder/KV-Norvex/);
// empty texts bring back the standard folders.
void DefinirPastasConfiguracao(const std::string& pastaUsuario, const std::string& pastaSistema);
