/*
 * Builds the JSON document that the registry of equations takes and posts it. KVExportaOstria
 * collects one list of elements: either the simuladora, with optional min/max limits, or the
 * homogeneizadora, with a sample mean. Each element carries a name, a coefficient written as
 * fixed-point text and a form. GerarJson picks the simuladora when it has elements and the
 * homogeneizadora otherwise. Enviar writes the document in the older styled layout, posts it
 * form-encoded as the field "equacoes", and turns each way the exchange can end into a text for
 * the user.
 */
#include "shell/ExportaEquacoes.h"

#include <json/reader.h>
#include <json/writer.h>

#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/core/Codificacao.h"

namespace {
// The writer escapes every letter outside ASCII as \uXXXX; names and labels travel as their
// own UTF-8 letters. Escapes of control characters and quotes stay as they are.
std::string LetrasUtf8(const std::string& json) {
    std::string saida;
    saida.reserve(json.size());
    // Reads four hex digits starting at i, in either case; false when fewer than four characters
    // remain or one of them is not a hex digit.
    auto hex4 = [&json](size_t i, unsigned long& v) {
        if (i + 4 > json.size()) return false;
        v = 0;
        for (size_t k = i; k < i + 4; ++k) {
            const char c = json[k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned long>(d);
        }
        return true;
    };
    // Anything that is not a backslash followed by another character is copied as is, so a
    // trailing lone backslash survives.
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            saida += json[i];
            continue;
        }
        unsigned long c = 0;
        if (json[i + 1] == 'u' && hex4(i + 2, c) && c >= 0x80) {
            size_t usados = 6;
            unsigned long baixo = 0;
            if (c >= 0xD800 && c < 0xDC00 && i + 12 <= json.size() && json[i + 6] == '\\' && json[i + 7] == 'u' &&
                hex4(i + 8, baixo) && baixo >= 0xDC00 && baixo < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (baixo - 0xDC00);
                usados = 12;
            }
            // A surrogate left unpaired is no letter: it falls through and the escape is copied as
            // text.
            if (c < 0xD800 || c >= 0xE000) {
                saida += WideParaUtf8(std::wstring(1, static_cast<wchar_t>(c)));
                // Skips the rest of the escape; the loop's own increment covers the last character
                // (6 - 1 + 1 = 6).
                i += usados - 1;
                continue;
            }
        }
        // Copying the backslash together with its next character keeps an escaped backslash from
        // being read as the start of another escape.
        saida += json[i];
        saida += json[i + 1];
        ++i;
    }
    return saida;
}

// The registry reads the document in the classic styled layout (sorted keys, three-blank
// indentation, " : "), which only the older writer produces.
std::string Estilizado(const Json::Value& valor) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter escritor;
    return LetrasUtf8(escritor.write(valor));
#pragma GCC diagnostic pop
}
}  // namespace

std::string EnderecoRegistroEquacoes(const std::string& host) { return EnderecoHttps(host, "/cadastro-equacoes"); }

KVExportaOstria::KVExportaOstria(std::string endereco) : endereco(std::move(endereco)) {}

bool KVExportaOstria::AdicionarElementos(const std::vector<std::string>& nomes, const std::vector<double>& coeficientes,
                                         const std::vector<std::string>& formas, Json::Value& alvo) {
    // Names and forms must each match the number of coefficients; on a mismatch nothing is
    // written.
    if (nomes.size() != coeficientes.size() || formas.size() != coeficientes.size()) return false;
    Json::Value elementos(Json::arrayValue);
    for (size_t i = 0; i < nomes.size(); ++i) {
        Json::Value e(Json::objectValue);
        e["nome"] = nomes[i];
        // Every number travels as text with 20 decimals; such text is at least 22 characters, so
        // the width of 6 adds no padding.
        e["valor"] = NumeroParaTexto(coeficientes[i], 6, 20);
        e["forma"] = formas[i];
        elementos.append(e);
    }
    // The target is replaced, not appended to: a second call discards the first list.
    alvo = elementos;
    return true;
}

bool KVExportaOstria::AdicionarSimuladora(const std::vector<std::string>& nomes, const std::vector<double>& coeficientes,
                                          const std::vector<std::string>& formas) {
    return AdicionarElementos(nomes, coeficientes, formas, simuladora);
}

bool KVExportaOstria::AdicionarHomogeneizadora(const std::vector<std::string>& nomes,
                                               const std::vector<double>& coeficientes,
                                               const std::vector<std::string>& formas) {
    return AdicionarElementos(nomes, coeficientes, formas, homogeneizadora);
}

bool KVExportaOstria::AdicionarLimites(const std::vector<std::pair<double, double>>& limites) {
    // Needs the simuladora added first, with exactly one limit pair per element in the same order;
    // otherwise nothing changes.
    if (!simuladora.isArray() || limites.size() != simuladora.size()) return false;
    for (Json::ArrayIndex i = 0; i < simuladora.size(); ++i) {
        simuladora[i]["min"] = NumeroParaTexto(limites[i].first, 6, 20);
        simuladora[i]["max"] = NumeroParaTexto(limites[i].second, 6, 20);
    }
    return true;
}

void KVExportaOstria::DefinirValor(double valor) { media = NumeroParaTexto(valor, 6, 20); }

std::string KVExportaOstria::NumeroParaTexto(double valor, int largura, int precisao) {
    std::ostringstream s;
    // The classic locale keeps "." as decimal separator: 3.5 gives "3.50000000000000000000" even
    // where the user's locale writes ",".
    s.imbue(std::locale::classic());
    s << std::fixed << std::setw(largura) << std::setprecision(precisao) << valor;
    return s.str();
}

std::string KVExportaOstria::GerarJson() const {
    Json::Value documento(Json::objectValue);
    // empty() is true for a null value or an array without elements, so a simuladora with zero
    // elements falls back to the homogeneizadora and its mean.
    if (!simuladora.empty()) {
        documento["equacoes"]["simuladora"]["elementos"] = simuladora;
        documento["tipo_equacao"] = "S";
    } else {
        documento["equacoes"]["homogeneizadora"]["elementos"] = homogeneizadora;
        documento["media_amostra"] = media;
        documento["tipo_equacao"] = "H";
    }
    return Estilizado(documento);
}

namespace {
// The reply as JSON; false with the parser's messages. The parser refuses nesting deeper
// than its stack limit by throwing: that is a reply that could not be read like any other.
bool LerJson(const std::string& texto, Json::Value& raiz, std::string& erros) {
    Json::CharReaderBuilder construtor;
    std::istringstream entrada(texto);
    try {
        // Malformed text returns false with messages; the catch covers what the parser throws
        // instead, leaving an empty root.
        return Json::parseFromStream(construtor, entrada, &raiz, &erros);
    } catch (const std::exception& e) {
        raiz = Json::Value();
        erros = e.what();
        return false;
    }
}
}  // namespace

std::string KVExportaOstria::LerMensagem(const std::string& resposta) {
    Json::Value raiz;
    std::string erros;
    // The parser's messages stand in for the message when the reply is not JSON, so callers that
    // must tell the two apart parse first, as Enviar does.
    if (!LerJson(resposta, raiz, erros)) return erros;
    if (!raiz.isObject() || !raiz.isMember("message") || raiz["message"].isNull()) return {};
    // A string message keeps its JSON quotes and escapes here, with letters outside ASCII restored
    // by LetrasUtf8.
    std::string texto = Estilizado(raiz["message"]);
    if (!texto.empty() && texto.back() == '\n') texto.pop_back();
    return texto;
}

bool KVExportaOstria::Enviar(std::string& resposta) {
    resposta.clear();
    // Kept so that Json() shows exactly what was last sent.
    json = GerarJson();
    const RespostaHttp r =
        HttpPost(endereco, "equacoes=" + CodificarParametro(json), "application/x-www-form-urlencoded", opcoes);
    // The checks run from the transport outward: an oversized reply, no transfer at all, a
    // non-success status, an unreadable body, and finally a missing message.
    if (r.grandeDemais) {
        resposta = "A resposta do cadastro de equações foi recusada: " + r.erro;
        return false;
    }
    if (!r.transferiu) {
        resposta = "Não foi possível conectar ao cadastro de equações: " + r.erro;
        return false;
    }
    if (!r.Sucesso()) {
        resposta = "O cadastro de equações respondeu com o código " + std::to_string(r.status) + ".";
        return false;
    }
    Json::Value raiz;
    std::string erros;
    // Parsed here first because LerMensagem returns the parser's messages for a bad body, and that
    // non-empty text would pass as a confirmation.
    if (!LerJson(r.corpo, raiz, erros)) {
        resposta = "A resposta do cadastro de equações não pôde ser lida:\n" + erros;
        return false;
    }
    const std::string mensagem = LerMensagem(r.corpo);
    if (mensagem.empty()) {
        resposta = "O cadastro de equações não confirmou o recebimento (resposta sem \"message\").";
        return false;
    }
    resposta = mensagem;
    return true;
}
