#pragma once
// Passwords of a protected model.
//
// A model keeps its two passwords (read-only and full access) only as salted hashes, in a
// text that describes itself: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The
// model file stores these texts as they are; a typed password is never stored.
#include <functional>
#include <string>

// Access texts of a model.
inline constexpr const char* AcessoCompleto = "completo";
inline constexpr const char* AcessoLeitura = "leitura";

// Work factor of the stored forms the program makes.
inline constexpr int IteracoesSenha = 600000;

// The stored form of a typed password: a fresh salt, PBKDF2-HMAC-SHA256 with the given
// number of iterations (1 to 2 000 000). An empty password gives an empty text (no
// password). Throws std::runtime_error when no random salt can be drawn.
std::string CifrarSenha(const std::string& senha, int iteracoes = IteracoesSenha);

// True when the typed password is the one whose stored form is given. An empty typed
// password, an empty stored form and a stored text of another form never match.
bool ConferirSenha(const std::string& digitada, const std::string& cifrada);

// True when the typed text opens what the stored form guards: the password itself, or an
// empty text where that password was never set.
bool SenhaAbre(const std::string& digitada, const std::string& cifrada);

// The access a typed password gives to a model with these stored forms: "completo" when
// it opens the full-access password (tried first), "leitura" when it opens the read-only
// one, empty when it opens neither. So with no read-only password an empty text reads the
// model, while writing still takes the full-access password.
std::string AvaliarSenha(const std::string& digitada, const std::string& cifradaLeitura,
                         const std::string& cifradaCompleta);

// Asks the user for the password of a protected model, given the stored forms of its
// read-only and full-access passwords. Returns "completo" or "leitura" (use AvaliarSenha
// to check each try), or an empty text when the user gives up. The password dialog of the
// program installs one (see ServicosArquivo in ModeloArquivo.h).
using PedidoSenha =
    std::function<std::string(const std::string& cifradaLeitura, const std::string& cifradaCompleta)>;
