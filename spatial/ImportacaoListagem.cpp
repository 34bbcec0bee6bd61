/*
 * Reads a CSV listing of property offers into a model of fifteen fixed variables. Importar calls
 * Limpar, opens the file, drops the header line, then splits each later line into 20 quoted fields
 * with SepararCampos. It reads the position with a decimal comma and each of columns 6 to 20 in
 * the way LeituraColunas gives that column. Valid lines are kept in linhas_ and the rest are
 * counted in ignoradas_. CriarModelo then writes the definitions from Variaveis and one data row
 * per kept line into the caller's model.
 */
#include "spatial/ImportacaoListagem.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/DataAtual.h"
#include "model/Modelo.h"
#include "platform/core/ArquivoComum.h"
#include "platform/core/Codificacao.h"

namespace {

// One predefined variable: name, type code, decimal places, growth direction and description,
// copied as they stand into a Variavel by CriarModelo.
struct DefinicaoVariavel {
    const char* nome;
    int tipo;
    int casas;
    const char* crescimento;
    const char* descricao;
};

// The fifteen variables of every imported model, in model order (the dependent last).
const DefinicaoVariavel Variaveis[15] = {
    {"AreaTot", 3, 2, "Negativo", "Área Total do imóvel, em m²;"},
    {"AreaPriv", 3, 2, "Positivo", "Área Privativa do imóvel, em m²;"},
    {"Nível/Elev", 3, 0, "Positivo",
     "Nível do pavimento (andar) onde o imóvel se situa, a partir do acesso predial (térreo), associado à "
     "presença de elevador no prédio, segundo o seguinte critério:\n- Térreo (acesso) = 7;\n- Subsolo; "
     "7-número de subsolos;\n- Sem elevador: 10 - pavimento;\n- Com elevador: 10 + pavimento;  "},
    {"Vagas", 3, 2, "Positivo",
     "Número de vagas de garagem privativas ao imóvel, associado à qualidade das mesmas, na seguinte escala: \n"
     " - Sem vaga = 0,01; \n - Rotativa = 0,1; \n - Descoberta = 0,5; \n - Simples com manobrista = 0,7; \n"
     " - Simples = 1; \n - Dupla com manobrista = 1,5; "},
    {"AreaDesc", 3, 2, "Negativo", "Área descoberta da Unidade (sem área descoberta = 0,01), em m²;"},
    {"Dormitórios", 3, 1, "Positivo", "Número de dormitórios disponíveis (sala/dormitório = 0,5);"},
    {"Sanitários", 3, 1, "Positivo", "Número de sanitários disponíveis no imóvel (WC/Lavabo = 0,5);"},
    {"Dorm.Emp.", 6, 0, "Positivo", "Com Dormitório de Empregada = 1; sem dormitório = 0;"},
    {"Unidades", 3, 0, "Negativo", "Número de unidades do condomínio onde o imóvel se insere;"},
    {"Posicao", 8, 0, "Positivo",
     "Posição relativa do imóvel no prédio, medida em escala qualitativa conforme ficha de vistoria, ajustada "
     "para códigos alocados;"},
    {"Equipamentos", 8, 0, "Positivo",
     "Equipamentos de conforto e lazer disponíveis no condomínio e no imóvel, medida em escala qualitativa "
     "conforme ficha de vistoria, ajustada para códigos alocados;"},
    {"Padrão", 8, 0, "Positivo",
     "Padrão construtivo e de acabamentos do imóvel, medido em escala qualitativa conforme ficha de vistoria, "
     "ajustada para códigos alocados;"},
    {"Conservação", 8, 0, "Positivo",
     "Estado de conservação do imóvel, medido em escala qualitativa conforme ficha de vistoria, ajustada para "
     "códigos alocados;"},
    {"Data", 3, 0, "Positivo", "Período em que o evento estava disponível no mercado, medido em escala mensal"},
    {"Valor Unitário", 3, 2, "Negativo", ""},
};

// The next line without its line feed; false at the end of the file (or on a read error).
bool LerLinha(std::FILE* f, std::string& linha) {
    // Given a null pointer and zero capacity, getline allocates the buffer itself; it is freed
    // below whether or not a line was read.
    char* bloco = nullptr;
    size_t capacidade = 0;
    const ssize_t n = ::getline(&bloco, &capacidade, f);
    if (n >= 0) {
        linha.assign(bloco, static_cast<size_t>(n));
        // Only the line feed is removed; the carriage return of a CRLF line stays for Importar to
        // strip.
        if (!linha.empty() && linha.back() == '\n') linha.pop_back();
    }
    std::free(bloco);
    return n >= 0;
}

// How each of the columns 6 to 20 is read.
enum class Leitura { RealBrasileiro, Inteiro, RealPonto };
// Entry c reads field 5 + c of a line and becomes the value of Variaveis[c], so both tables share
// one order: the integer columns are exactly those with no decimal places, and the last, the unit
// value, is read with a decimal point.
const Leitura LeituraColunas[15] = {
    Leitura::RealBrasileiro, Leitura::RealBrasileiro, Leitura::Inteiro, Leitura::RealBrasileiro,
    Leitura::RealBrasileiro, Leitura::RealBrasileiro, Leitura::RealBrasileiro, Leitura::Inteiro,
    Leitura::Inteiro,        Leitura::Inteiro,        Leitura::Inteiro,        Leitura::Inteiro,
    Leitura::Inteiro,        Leitura::Inteiro,        Leitura::RealPonto};

// Index of the first character that is not white space, or the size of t when all of it is.
size_t PularEspacos(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    return i;
}

}  // namespace

// An empty line gives false, which Importar takes as a blank line and skips without counting it as
// ignored.
bool ConverterUtf8ParaAnsi(const std::string& entrada, std::string& saida) {
    if (entrada.empty()) return false;
    saida = Utf8OuWindows1252(entrada);
    return true;
}

// Examples: C:\dados\Lista.CSV gives Lista; /tmp/a.b.csv gives a.b, since only the last extension
// is looked at; dados.txt keeps its extension.
std::string NomeModeloListagem(const std::string& arquivo) {
    const size_t barra = arquivo.find_last_of("/\\");
    std::string base = barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
    const size_t ponto = base.rfind('.');
    if (ponto != std::string::npos) {
        std::string extensao = base.substr(ponto + 1);
        for (char& c : extensao) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extensao == "csv") base.erase(ponto);
    }
    return base;
}

void KVRegEspImport::Limpar() {
    nomeModelo_.clear();
    linhas_.clear();
    ignoradas_ = 0;
    // Aberto is also the value Importar leaves when the file opened but had no header line.
    abertura_ = AberturaArquivo::Aberto;
}

// A field is the text between an opening quote and the next quote-comma pair. inicio starts past
// the line's first quote, and p + 3 steps over the closing quote, the comma and the next opening
// quote. For "a","b", (8 characters), p = 2 gives a, inicio = 5, p = 6 gives b, and inicio = 9
// ends the loop. A last field without its closing quote-comma is not counted.
bool KVRegEspImport::SepararCampos(const std::string& linha, std::vector<std::string>& campos) {
    size_t inicio = 1;
    size_t p = linha.find("\",");
    while (p != std::string::npos) {
        campos.push_back(p >= inicio ? linha.substr(inicio, p - inicio) : linha.substr(std::min(inicio, linha.size())));
        inicio = p + 3;
        if (inicio > linha.size()) break;
        p = linha.find("\",", inicio);
    }
    return campos.size() == 20;
}

// The run of digits, points and commas is rebuilt in numero in the form std::from_chars reads:
// thousands separators dropped, the decimal one turned into a point, then any exponent added.
// Brazilian: "1.234,5" gives 1234.5, "1.234.567" gives 1234567, and "1.234", a single point, gives
// 1.234. Otherwise "1,234.5" gives 1234.5. Only a truly empty text reads 0; a text of spaces
// leaves numero empty and fails.
bool KVRegEspImport::ConverterReal(const std::string& texto, double& valor, bool brasileiro) {
    if (texto.empty()) {
        valor = 0.0;
        return true;
    }
    size_t i = PularEspacos(texto);
    std::string numero;
    // A minus is kept and a plus dropped, as std::from_chars accepts no leading plus.
    if (i < texto.size() && (texto[i] == '-' || texto[i] == '+')) {
        if (texto[i] == '-') numero += '-';
        ++i;
    }
    const char decimal = brasileiro ? ',' : '.';
    const char milhar = brasileiro ? '.' : ',';
    // The run of digits and separators at the start.
    size_t fim = i;
    while (fim < texto.size() &&
           (std::isdigit(static_cast<unsigned char>(texto[fim])) || texto[fim] == '.' || texto[fim] == ',')) ++fim;
    const std::string corrida = texto.substr(i, fim - i);
    const bool temDecimal = corrida.find(decimal) != std::string::npos;
    // Without a comma, one point is the decimal point; several group thousands ("1.234.567").
    const bool pontoDecimal = brasileiro && !temDecimal && std::count(corrida.begin(), corrida.end(), '.') == 1;
    bool fracao = false;
    for (char c : corrida) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            numero += c;
        } else if (fracao) {
            // "1.2.3" read with a decimal point stops at the second point and gives 1.2.
            break;  // a second separator ends the number
        } else if (c == decimal || (pontoDecimal && c == '.')) {
            // A Brazilian text without a comma takes its point as the decimal point.
            numero += '.';
            fracao = true;
        } else if (c == milhar) {
            continue;  // thousands
        } else {
            break;
        }
    }
    // Exponents, as a stream would read them ("1e3").
    size_t depois = i + corrida.size();
    // The exponent is added only when a digit follows the e, so "2e" still reads 2, while "1,5e3"
    // read as Brazilian gives 1500.
    if (depois < texto.size() && (texto[depois] == 'e' || texto[depois] == 'E')) {
        size_t e = depois + 1;
        std::string expoente = "e";
        if (e < texto.size() && (texto[e] == '-' || texto[e] == '+')) expoente += texto[e++];
        const size_t digitos = e;
        while (e < texto.size() && std::isdigit(static_cast<unsigned char>(texto[e]))) expoente += texto[e++];
        if (e > digitos) numero += expoente;
    }
    double v = 0.0;
    const char* ini = numero.data();
    const auto [ptr, erro] = std::from_chars(ini, ini + numero.size(), v);
    // Fails on a lone sign, on nothing readable, or on overflow; valor is left untouched then.
    if (erro != std::errc() || ptr == ini || !std::isfinite(v)) return false;
    valor = v;
    return true;
}

// Unlike ConverterReal, an empty or blank text fails here. Reading stops at the first non-digit,
// so "3,5" gives 3. The plus is skipped by hand because std::from_chars rejects it.
bool KVRegEspImport::ConverterInteiro(const std::string& texto, int& valor) {
    size_t i = PularEspacos(texto);
    if (i < texto.size() && texto[i] == '+') ++i;
    const char* ini = texto.data() + i;
    int v = 0;
    const auto [ptr, erro] = std::from_chars(ini, texto.data() + texto.size(), v);
    if (erro != std::errc() || ptr == ini) return false;
    valor = v;
    return true;
}

bool KVRegEspImport::Importar(const std::string& arquivo, TModelo* modelo) {
    Limpar();
    // A pipe or a device in place of the listing is refused before it is read: reading it
    // could block for ever.
    const ArquivoAberto entrada = AbrirArquivoComum(arquivo, abertura_);
    // abertura_ was handed to the opener, and Abertura() returns it to tell the caller why this
    // failed.
    if (!entrada) return false;
    std::string linha;
    if (!LerLinha(entrada.get(), linha)) return false;  // not even a header
    // The name is set only once a header exists; that first line is discarded, never parsed as
    // data.
    nomeModelo_ = NomeModeloListagem(arquivo);

    while (LerLinha(entrada.get(), linha)) {
        // A line that held only a carriage return becomes empty here and is skipped as blank.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        std::string texto;
        if (!ConverterUtf8ParaAnsi(linha, texto)) continue;  // blank lines are no data
        std::vector<std::string> campos;
        Linha l;
        // The && chain reads campos[2] and later fields only when all 20 were found, so no index
        // runs past the vector.
        bool valida = SepararCampos(texto, campos);
        // Columns 3 and 4 become the latitude and the longitude, both read with a decimal comma.
        valida = valida && ConverterReal(campos[2], l.posicao.first, true) &&
                 ConverterReal(campos[3], l.posicao.second, true);
        // The first failing field ends the loop and the whole line is ignored. An empty real field
        // reads 0, but an empty integer field, such as Dorm.Emp., rejects the line.
        for (int c = 0; valida && c < 15; ++c) {
            const std::string& campo = campos[5 + c];
            double v = 0.0;
            if (LeituraColunas[c] == Leitura::Inteiro) {
                int inteiro = 0;
                valida = ConverterInteiro(campo, inteiro);
                v = inteiro;
            } else {
                valida = ConverterReal(campo, v, LeituraColunas[c] == Leitura::RealBrasileiro);
            }
            l.valores.push_back(v);
        }
        if (!valida) {
            ++ignoradas_;
            continue;
        }
        l.endereco = campos[1];
        l.fonte = campos[4];
        linhas_.push_back(std::move(l));
    }
    // Reached even when every line was ignored: the model then gets its fifteen variables and no
    // rows.
    return CriarModelo(modelo);
}

// Replaces whatever variables and rows the model held; modelo is dereferenced, so it must not be
// null.
bool KVRegEspImport::CriarModelo(TModelo* modelo) {
    modelo->variaveis.assign(15, Variavel());
    modelo->nomeModelo = nomeModelo_;
    modelo->nomeArquivo = nomeModelo_ + ".kvr";
    modelo->dataCriacao = DataAtual();
    for (int i = 0; i < 15; ++i) {
        Variavel& v = modelo->variaveis[i];
        const DefinicaoVariavel& d = Variaveis[i];
        v.media = 0.0;
        v.habilitada = true;
        v.nome = d.nome;
        v.tipo = d.tipo;
        v.crescimento = d.crescimento;
        v.decimaisProprios = false;
        v.descricao = d.descricao;
        v.dependente = "N";
        v.casasDecimais = d.casas;
    }
    // Only the last variable, the unit value, is marked dependent; the loop marked all the others
    // "N".
    modelo->variaveis[14].dependente = "S";
    // One considered row per kept line, in file order, with the line's source text as its
    // observation.
    modelo->dados.assign(linhas_.size(), Dado());
    for (size_t k = 0; k < linhas_.size(); ++k) {
        Dado& d = modelo->dados[k];
        d.considerado = true;
        d.endereco = linhas_[k].endereco;
        d.observacao = linhas_[k].fonte;
        d.valores = linhas_[k].valores;
        d.posicao.SetLatitude(linhas_[k].posicao.first);
        d.posicao.SetLongitude(linhas_[k].posicao.second);
    }
    return true;
}
