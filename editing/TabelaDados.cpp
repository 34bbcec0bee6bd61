/*
 * Keeps an editable working copy of a model's sample. Rows live in linhas_ by identity, and
 * exibicao_ (grid order) and numeracao_ (numbering order) say where each identity shows. The
 * inverse maps linhaDoId_ and numeroDoId_ must be rebuilt or patched whenever either order
 * changes. Each edit builds a TComando holding the new contents, applies it with Trocar, which
 * swaps them with the row's, and keeps it with Registrar, so the stored entry then holds the old
 * contents and one swap serves both undo and redo. Carregar must run before any other call, and
 * Aplicar writes the rows back.
 */
#include "editing/TabelaDados.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/Modelo.h"
#include "model/TrechoTexto.h"
#include "platform/core/Separadores.h"

namespace {
bool Digito(char c) { return c >= '0' && c <= '9'; }

bool Comeca(const std::string& t, std::size_t pos, const std::string& s) {
    // An empty separator never matches, so an empty thousands separator turns off grouping
    // entirely.
    return !s.empty() && t.compare(pos, s.size(), s) == 0;
}

// Counts the run of ASCII digits starting at pos; 0 when pos is at or past the end.
std::size_t Digitos(const std::string& t, std::size_t pos) {
    std::size_t n = 0;
    while (pos + n < t.size() && Digito(t[pos + n])) ++n;
    return n;
}

std::string Aspas(const std::string& t) { return "\"" + t + "\""; }
}  // namespace

std::optional<double> LerNumeroCelula(const std::string& texto, const std::string& decimal,
                                      const std::string& milharInformado) {
    // The length cap is checked on the raw text, blanks included, before any other work.
    if (texto.size() > MaxCaracteresNumero) return std::nullopt;
    // When both separators are the same symbol, grouping is dropped so that symbol is read only as
    // the decimal point.
    const std::string milhar = milharInformado == decimal ? std::string() : milharInformado;
    const auto ini = texto.find_first_not_of(" \t\r\n");
    if (ini == std::string::npos) return std::nullopt;
    const auto fim = texto.find_last_not_of(" \t\r\n");
    // The trimmed text is rebuilt into normal in the plain "-1234.5e3" form, which std::from_chars
    // parses without regard to locale; e.g. " 1.234,5 " with decimal "," and thousands "." becomes
    // "1234.5".
    const std::string t = texto.substr(ini, fim - ini + 1);

    std::string normal;
    std::size_t pos = 0;
    if (t[pos] == '-' || t[pos] == '+') {
        // A '+' is consumed but not copied, because from_chars does not accept a leading plus.
        if (t[pos] == '-') normal += '-';
        ++pos;
    }
    // Integer part; a thousands separator only between groups of three digits.
    std::size_t n = Digitos(t, pos);
    const std::size_t primeiroGrupo = n;
    normal.append(t, pos, n);
    pos += n;
    bool agrupado = false;
    while (Comeca(t, pos, milhar)) {
        const std::size_t d = Digitos(t, pos + milhar.size());
        // Every group after a separator must have exactly three digits, and the first group one to
        // three: "12.345.678" passes, while "1234.567", ".123" and "1.2345" are refused.
        if (d != 3 || primeiroGrupo == 0 || primeiroGrupo > 3) return std::nullopt;
        normal.append(t, pos + milhar.size(), 3);
        pos += milhar.size() + 3;
        agrupado = true;
    }
    bool temDigito = primeiroGrupo > 0 || agrupado;
    // With no decimal separator given, a '.' still serves as one.
    if (Comeca(t, pos, decimal) || (decimal.empty() && pos < t.size() && t[pos] == '.')) {
        pos += decimal.empty() ? 1 : decimal.size();
        n = Digitos(t, pos);
        normal += '.';
        normal.append(t, pos, n);
        pos += n;
        temDigito = temDigito || n > 0;
    }
    // A sign or decimal point with no digit at all, such as "-" or ",", is no number.
    if (!temDigito) return std::nullopt;
    if (pos < t.size() && (t[pos] == 'e' || t[pos] == 'E')) {
        std::size_t p = pos + 1;
        std::string expoente = "e";
        if (p < t.size() && (t[p] == '-' || t[p] == '+')) expoente += t[p++];
        n = Digitos(t, p);
        // An exponent marker must be followed by digits: "1e" and "1e+" are refused.
        if (n == 0) return std::nullopt;
        expoente.append(t, p, n);
        normal += expoente;
        pos = p + n;
    }
    // Any character left over, such as a unit or a second decimal point, refuses the whole text.
    if (pos != t.size()) return std::nullopt;
    double valor = 0.0;
    const auto [fimLido, erro] = std::from_chars(normal.data(), normal.data() + normal.size(), valor);
    // Values too large for a double come back from from_chars as an error, and the finiteness test
    // refuses whatever else is not finite, so "1e999" gives nothing.
    if (erro != std::errc() || fimLido != normal.data() + normal.size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

BlocoTexto DividirBloco(const std::string& texto) {
    BlocoTexto bloco;
    // A last line of nothing but tabs and carriage returns is no line of the block.
    std::size_t fim = texto.size();
    // Trace: for "x\n\t\t" the last line is "\t\t", so fim stops at 2 and the block is the single
    // line {"x"}.
    const std::size_t ultimoLf = texto.rfind('\n');
    const std::size_t inicioUltima = ultimoLf == std::string::npos ? 0 : ultimoLf + 1;
    if (texto.find_first_not_of("\t\r", inicioUltima) == std::string::npos) fim = inicioUltima;
    std::vector<std::string> linha(1);
    auto fecharLinha = [&] {
        bloco.linhas.push_back(std::move(linha));
        linha.assign(1, std::string());
    };
    // A line ends at a carriage return, a line feed, or both in that order.
    std::size_t inicioCampo = 0;
    // Fields are appended lazily: text from inicioCampo up to each separator goes into the current
    // field at once.
    for (std::size_t k = 0; k < fim; ++k) {
        const char c = texto[k];
        if (c != '\r' && c != '\n' && c != '\t') continue;
        linha.back().append(texto, inicioCampo, k - inicioCampo);
        if (c == '\t') {
            linha.emplace_back();
        } else {
            // A CR immediately followed by LF counts as one line end, so "a\r\nb" gives two lines,
            // not three.
            if (c == '\r' && k + 1 < fim && texto[k + 1] == '\n') ++k;
            fecharLinha();
        }
        inicioCampo = k + 1;
    }
    // Whatever follows the last separator becomes the tail of the open line.
    linha.back().append(texto, inicioCampo, fim - std::min(inicioCampo, fim));
    // After a text that ends with a line end the open line is {""}, which is not counted as a
    // line.
    const bool vazia = std::all_of(linha.begin(), linha.end(), [](const std::string& s) { return s.empty(); });
    if (!vazia) {
        // The final field, when no line end follows it: written only when it holds something.
        bloco.ultimoCampoVazioIgnorado = linha.back().empty();
        fecharLinha();
    }
    return bloco;
}

// Only block entries count; e.g. coluna 2 with numColunas 2 ends at column 3 and is text-only,
// while any entry reaching column 4 is not.
bool TComando::SoTexto() const { return tipo == 1 && coluna >= 2 && coluna + numColunas - 1 <= 3; }

std::size_t TComando::Bytes() const {
    // Estimates the heap held by the entry from vector capacities.
    std::size_t b = sizeof(TComando) + ids.capacity() * sizeof(int) + numeros.capacity() * sizeof(double) +
                    textos.capacity() * sizeof(std::string) + idsAdicionados.capacity() * sizeof(int);
    for (const std::string& t : textos)
        if (t.capacity() > 15) b += t.capacity() + 1;
    return b;
}

// --- loading -------------------------------------------------------------------------

void TabelaDados::Carregar(const TModelo& modelo) {
    modelo_ = &modelo;
    numVariaveis_ = modelo.NumVariaveis();
    coordenadas_ = modelo.regressaoEspacialAtiva;
    // Value columns start after the two coordinate columns when spatial regression is on.
    primeiraValor_ = coordenadas_ ? 6 : 4;
    decimal_ = modelo.formatadores.DecimalEfetivo();
    milhar_ = modelo.formatadores.MilharEfetivo();
    const SeparadoresNumericos sistema = SeparadoresSistema();
    decimalSistema_ = sistema.decimal;
    milharSistema_ = sistema.milhar;

    // Rows whose value count differs from the model's variable count are resized so every column
    // index up to NumColunas is backed by a value.
    linhas_ = modelo.dados;
    for (Dado& d : linhas_)
        if (static_cast<int>(d.valores.size()) != numVariaveis_) d.valores.resize(static_cast<std::size_t>(numVariaveis_), 0.0);
    // An empty sample still gets one row, so the grid is never without rows after loading.
    if (linhas_.empty()) linhas_.push_back(NovaLinha());
    considerado_.resize(linhas_.size());
    for (std::size_t i = 0; i < linhas_.size(); ++i) considerado_[i] = linhas_[i].considerado ? 1 : 0;
    exibicao_.resize(linhas_.size());
    for (std::size_t i = 0; i < linhas_.size(); ++i) exibicao_[i] = static_cast<int>(i);
    // Display and numbering start equal, in the model's order; sorting later changes only
    // exibicao_.
    numeracao_ = exibicao_;
    // Both inverse maps must be built before any cell access, since Numero and LinhaDoId read
    // them.
    Renumerar();
    IndexarExibicao();
    comandos_.clear();
    atual_ = -1;
    naoTexto_ = 0;
    dadosAlterados_ = marcasAlteradas_ = false;
    colunaOrdenada_ = 1;
    ascendente_ = true;
}

Dado TabelaDados::NovaLinha() const { return Dado(numVariaveis_, 0.0); }

int TabelaDados::NovoId(Dado d) {
    // All per-identity vectors grow together; the new identity stays hidden (number 0, row -1)
    // until Mostrar shows it.
    considerado_.push_back(d.considerado ? 1 : 0);
    linhas_.push_back(std::move(d));
    numeroDoId_.push_back(0);
    linhaDoId_.push_back(-1);
    return static_cast<int>(linhas_.size()) - 1;
}

void TabelaDados::Renumerar() {
    numeroDoId_.assign(linhas_.size(), 0);
    // Numbers are 1-based positions in numeracao_; identities not in it keep 0.
    for (std::size_t i = 0; i < numeracao_.size(); ++i) numeroDoId_[static_cast<std::size_t>(numeracao_[i])] = static_cast<int>(i) + 1;
}

void TabelaDados::IndexarExibicao() {
    linhaDoId_.assign(linhas_.size(), -1);
    // Hidden identities keep -1.
    for (std::size_t r = 0; r < exibicao_.size(); ++r) linhaDoId_[static_cast<std::size_t>(exibicao_[r])] = static_cast<int>(r);
}

// --- cells -----------------------------------------------------------------------------

std::string TabelaDados::Titulo(int coluna) const {
    switch (coluna) {
        case 0: return "";
        case 1: return "Dado";
        case 2: return "    Endereço";
        case 3: return "Observação";
        default: break;
    }
    if (coordenadas_ && coluna == 4) return "Coordenada X";
    if (coordenadas_ && coluna == 5) return "Coordenada Y";
    // j is the variable index for columns at or after the first value column; negative or too
    // large gives an empty title.
    const int j = coluna - primeiraValor_;
    return modelo_ && j >= 0 && j < numVariaveis_ ? modelo_->variaveis[static_cast<std::size_t>(j)].nome : "";
}

int TabelaDados::LinhaDoId(int id) const {
    // Any identity outside the map, including negative ones, also gives -1.
    return id >= 0 && id < static_cast<int>(linhaDoId_.size()) ? linhaDoId_[static_cast<std::size_t>(id)] : -1;
}

int TabelaDados::Numero(int linha) const { return numeroDoId_[static_cast<std::size_t>(Id(linha))]; }

double TabelaDados::LerNumerico(const Dado& d, int coluna) const {
    // With coordinates, column 4 maps to latitude and column 5 to longitude; other numeric columns
    // index valores from primeiraValor_.
    if (coordenadas_ && coluna == 4) return d.posicao.GetLatitude();
    if (coordenadas_ && coluna == 5) return d.posicao.GetLongitude();
    return d.valores[static_cast<std::size_t>(coluna - primeiraValor_)];
}

void TabelaDados::GravarNumerico(Dado& d, int coluna, double valor) const {
    if (coordenadas_ && coluna == 4) return d.posicao.SetLatitude(valor);
    if (coordenadas_ && coluna == 5) return d.posicao.SetLongitude(valor);
    d.valores[static_cast<std::size_t>(coluna - primeiraValor_)] = valor;
}

double TabelaDados::Valor(int linha, int coluna) const { return LerNumerico(DadoDaLinha(linha), coluna); }

std::string TabelaDados::Texto(int linha, int coluna) const {
    const Dado& d = DadoDaLinha(linha);
    switch (coluna) {
        // The mark column shows "*" for a disregarded row and nothing for a considered one.
        case 0: return considerado_[static_cast<std::size_t>(Id(linha))] ? "" : "*";
        case 1: return std::to_string(Numero(linha));
        case 2: return d.endereco;
        case 3: return d.observacao;
        default: break;
    }
    return FormatarNumerico(coluna, LerNumerico(d, coluna));
}

std::string TabelaDados::FormatarNumerico(int coluna, double valor) const {
    // Coordinate columns share the model's coordinate format; value columns use the variable's own
    // formatter, by index.
    if (coordenadas_ && coluna < 6) return modelo_->FormatarCoordenada(modelo_->formatoCoordenada, valor);
    return modelo_->FormatarValor(coluna - primeiraValor_, valor);
}

std::pair<std::string, std::string> TabelaDados::TextosExtremos(int coluna) const {
    // Only shown rows are scanned; values are compared as doubles and only the two extremes are
    // formatted.
    if (!ColunaNumerica(coluna) || coluna >= NumColunas() || exibicao_.empty()) return {};
    double menor = LerNumerico(linhas_[static_cast<std::size_t>(exibicao_.front())], coluna), maior = menor;
    for (const int id : exibicao_) {
        const double v = LerNumerico(linhas_[static_cast<std::size_t>(id)], coluna);
        menor = std::min(menor, v);
        maior = std::max(maior, v);
    }
    return {FormatarNumerico(coluna, menor), FormatarNumerico(coluna, maior)};
}

bool TabelaDados::VariavelHabilitada(int coluna) const {
    const int j = coluna - primeiraValor_;
    // Columns that are not variables count as enabled.
    return j < 0 || j >= numVariaveis_ || modelo_->variaveis[static_cast<std::size_t>(j)].habilitada;
}

std::optional<double> TabelaDados::LerCelula(const std::string& texto) const {
    // The model's separators are tried first and win whenever they read the text.
    if (auto v = LerNumeroCelula(texto, decimal_, milhar_)) return v;
    // Separators of the model that differ from the desktop's: a text the model's cannot read
    // is read with the desktop's, so that "12,5" never becomes 125.
    if (decimal_ != decimalSistema_ || milhar_ != milharSistema_) return LerNumeroCelula(texto, decimalSistema_, milharSistema_);
    return std::nullopt;
}

// --- history ---------------------------------------------------------------------------

void TabelaDados::Trocar(TComando& c) {
    if (c.tipo == 0) {
        // A mark entry holds no values: the toggle is its own inverse.
        for (int id : c.ids) considerado_[static_cast<std::size_t>(id)] ^= 1;
        return;
    }
    // kn and kt walk numeros and textos in row-then-column order, the order in which EditarCelula
    // and Colar fill them; any other layout would pair values with the wrong cells.
    std::size_t kn = 0, kt = 0;
    for (int id : c.ids) {
        Dado& d = linhas_[static_cast<std::size_t>(id)];
        for (int j = 0; j < c.numColunas; ++j) {
            const int coluna = c.coluna + j;
            if (ColunaNumerica(coluna)) {
                const double guardado = c.numeros[kn];
                // The kept value goes into the row and the row's old value into the entry, in
                // place.
                c.numeros[kn++] = LerNumerico(d, coluna);
                GravarNumerico(d, coluna, guardado);
            } else {
                std::swap(Textual(d, coluna), c.textos[kt++]);
            }
        }
    }
}

void TabelaDados::Registrar(TComando c) {
    // A new entry discards everything that could still be redone.
    comandos_.erase(comandos_.begin() + (atual_ + 1), comandos_.end());
    // naoTexto_ counts applied entries that touch more than texts; Desfazer and Refazer keep it in
    // step.
    if (!c.SoTexto()) ++naoTexto_;
    comandos_.push_back(std::move(c));
    ++atual_;
}

void TabelaDados::Mostrar(const std::vector<int>& ids) {
    for (int id : ids) {
        // Shown identities go to the end of both orders, so the maps are patched in place instead
        // of rebuilt.
        exibicao_.push_back(id);
        numeracao_.push_back(id);
        linhaDoId_[static_cast<std::size_t>(id)] = static_cast<int>(exibicao_.size()) - 1;
        numeroDoId_[static_cast<std::size_t>(id)] = static_cast<int>(numeracao_.size());
    }
}

void TabelaDados::Esconder(const std::vector<int>& ids) {
    // Hidden rows stay in linhas_ with their data; only the orders forget them, then both maps are
    // rebuilt.
    std::vector<char> sai(linhas_.size(), 0);
    for (int id : ids) sai[static_cast<std::size_t>(id)] = 1;
    auto fora = [&](int id) { return sai[static_cast<std::size_t>(id)] != 0; };
    std::erase_if(exibicao_, fora);
    std::erase_if(numeracao_, fora);
    Renumerar();
    IndexarExibicao();
}

std::pair<int, int> TabelaDados::Desfazer() {
    if (atual_ < 0) return {-1, -1};
    TComando& c = comandos_[static_cast<std::size_t>(atual_)];
    // The swap works by identity, so it is done before the appended rows are hidden; if the first
    // row was one of them, the returned row is -1.
    Trocar(c);
    if (!c.idsAdicionados.empty()) Esconder(c.idsAdicionados);
    if (!c.SoTexto()) --naoTexto_;
    --atual_;
    return {LinhaDoId(c.ids.front()), c.coluna};
}

std::pair<int, int> TabelaDados::Refazer() {
    if (!PodeRefazer()) return {-1, -1};
    TComando& c = comandos_[static_cast<std::size_t>(atual_ + 1)];
    // Appended rows are shown again first, at the bottom, before their values are swapped back in.
    if (!c.idsAdicionados.empty()) Mostrar(c.idsAdicionados);
    Trocar(c);
    if (!c.SoTexto()) ++naoTexto_;
    ++atual_;
    return {LinhaDoId(c.ids.front()), c.coluna};
}

std::size_t TabelaDados::BytesHistorico() const {
    // The slots of the vector are counted once; each entry adds only what it holds beyond its own
    // size.
    std::size_t b = comandos_.capacity() * sizeof(TComando);
    for (const TComando& c : comandos_) b += c.Bytes() - sizeof(TComando);
    return b;
}

// --- editing ---------------------------------------------------------------------------

bool TabelaDados::EditarCelula(int linha, int coluna, const std::string& texto) {
    // Columns 0 and 1 cannot be edited.
    if (linha < 0 || linha >= NumLinhas() || coluna < 2 || coluna >= NumColunas()) return false;
    TComando c;
    c.coluna = coluna;
    c.ids = {Id(linha)};
    if (ColunaNumerica(coluna)) {
        const auto v = LerCelula(texto);
        if (!v) return false;
        c.numeros = {*v};
    } else {
        c.textos = {texto};
    }
    // The swap writes the new value and leaves the old one in c, which then serves as the undo
    // record.
    Trocar(c);
    Registrar(std::move(c));
    return true;
}

void TabelaDados::AlternarMarca(int linha) {
    if (linha < 0 || linha >= NumLinhas()) return;
    TComando c;
    c.tipo = 0;
    c.ids = {Id(linha)};
    Trocar(c);
    Registrar(std::move(c));
}

bool TabelaDados::Colar(int linha, int coluna, const std::string& texto, std::string& erro,
                        const std::function<bool(long long, long long)>& andamento) {
    erro.clear();
    const BlocoTexto bloco = DividirBloco(texto);
    if (bloco.linhas.empty()) {
        erro = "A área de transferência não contém texto para colar.";
        return false;
    }
    if (linha < 0 || linha >= NumLinhas() || coluna < 2 || coluna >= NumColunas()) {
        erro = "Escolha a célula de endereço, observação ou valor onde o bloco começa.";
        return false;
    }
    // The first line sets the field count that every other line must match.
    const int campos = static_cast<int>(bloco.linhas.front().size());
    for (std::size_t i = 1; i < bloco.linhas.size(); ++i)
        if (static_cast<int>(bloco.linhas[i].size()) != campos) {
            erro = "O texto copiado não forma um bloco retangular: a linha " + std::to_string(i + 1) + " tem " +
                   std::to_string(bloco.linhas[i].size()) + " campos e a primeira tem " + std::to_string(campos) +
                   ". Nada foi colado.";
            return false;
        }
    // E.g. coluna 4 with 3 fields on a grid of 6 columns would need columns 4 to 6, so it is
    // refused.
    if (coluna + campos > NumColunas()) {
        erro = "O bloco copiado tem " + std::to_string(campos) + " colunas e, a partir da coluna " +
               Aspas(Titulo(coluna)) + ", passa da última coluna da grade. Nada foi colado.";
        return false;
    }
    const int numLinhas = static_cast<int>(bloco.linhas.size());
    // Rows from linha to the bottom that the block overwrites; e.g. 10 rows, linha 8 and 5 lines
    // give 2 existing and 3 appended.
    const int existentes = std::min(numLinhas, NumLinhas() - linha);

    TComando c;
    c.coluna = coluna;
    c.numColunas = campos;
    int numerico = 0;
    // Counting numeric columns lets numeros and textos be reserved exactly once.
    for (int j = 0; j < campos; ++j) numerico += ColunaNumerica(coluna + j) ? 1 : 0;
    c.numeros.reserve(static_cast<std::size_t>(numerico) * static_cast<std::size_t>(numLinhas));
    c.textos.reserve(static_cast<std::size_t>(campos - numerico) * static_cast<std::size_t>(numLinhas));
    // Read everything before touching the grid: one field that is no number refuses the block,
    // and so does a stop asked for while reading.
    const int passo = std::max(1, 4096 / campos);
    for (int i = 0; i < numLinhas; ++i) {
        if (andamento && i % passo == 0 &&
            !andamento(static_cast<long long>(i) * campos, static_cast<long long>(numLinhas) * campos))
            return false;
        const auto& campo = bloco.linhas[static_cast<std::size_t>(i)];
        const bool ultima = i == numLinhas - 1;
        for (int j = 0; j < campos; ++j) {
            const int col = coluna + j;
            // A skipped field keeps the cell's current content (zero or empty on an appended row),
            // so the swap leaves it unchanged.
            const bool ignorado = ultima && j == campos - 1 && bloco.ultimoCampoVazioIgnorado;
            const Dado* atual = i < existentes ? &DadoDaLinha(linha + i) : nullptr;
            if (ColunaNumerica(col)) {
                if (ignorado) {
                    c.numeros.push_back(atual ? LerNumerico(*atual, col) : 0.0);
                    continue;
                }
                const auto v = LerCelula(campo[static_cast<std::size_t>(j)]);
                if (!v) {
                    // A row not created yet is named by the number it would get; with 10 numbered
                    // rows and 2 existing, line i 3 would be number 12.
                    const int numero = i < existentes ? Numero(linha + i) : static_cast<int>(numeracao_.size()) + (i - existentes) + 1;
                    erro = "O texto " + Aspas(TrechoTexto(campo[static_cast<std::size_t>(j)])) + " do dado " + std::to_string(numero) +
                           ", coluna " + Aspas(Titulo(col)) + ", não é um número. Nada foi colado.";
                    return false;
                }
                c.numeros.push_back(*v);
            } else if (ignorado) {
                // Here col is 2 or 3, the only text columns a paste can reach.
                c.textos.push_back(atual ? (col == 2 ? atual->endereco : atual->observacao) : std::string());
            } else {
                c.textos.push_back(campo[static_cast<std::size_t>(j)]);
            }
        }
    }
    c.ids.reserve(static_cast<std::size_t>(numLinhas));
    for (int i = 0; i < existentes; ++i) c.ids.push_back(Id(linha + i));
    // Rows are appended only after the whole block has been read, so a refusal never leaves new
    // rows behind.
    if (existentes < numLinhas) {
        linhas_.reserve(linhas_.size() + static_cast<std::size_t>(numLinhas - existentes));
        for (int i = existentes; i < numLinhas; ++i) c.idsAdicionados.push_back(NovoId(NovaLinha()));
        Mostrar(c.idsAdicionados);
        c.ids.insert(c.ids.end(), c.idsAdicionados.begin(), c.idsAdicionados.end());
        dadosAlterados_ = true;
    }
    // One swap writes the whole block, leaving the old contents in c for undo.
    Trocar(c);
    Registrar(std::move(c));
    return true;
}

std::string TabelaDados::Copiar(int linha0, int coluna0, int linha1, int coluna1) const {
    // Corners may come in any order; they are normalized and clamped to the grid.
    if (linha0 > linha1) std::swap(linha0, linha1);
    if (coluna0 > coluna1) std::swap(coluna0, coluna1);
    linha0 = std::max(linha0, 0);
    coluna0 = std::max(coluna0, 0);
    linha1 = std::min(linha1, NumLinhas() - 1);
    coluna1 = std::min(coluna1, NumColunas() - 1);
    std::string texto;
    texto.reserve(static_cast<std::size_t>(std::max(0, linha1 - linha0 + 1)) * static_cast<std::size_t>(std::max(0, coluna1 - coluna0 + 1)) * 8);
    for (int r = linha0; r <= linha1; ++r) {
        // Rows are joined without a trailing line end, and cells are taken as displayed.
        if (r > linha0) texto += '\n';
        for (int col = coluna0; col <= coluna1; ++col) {
            if (col > coluna0) texto += '\t';
            texto += Texto(r, col);
        }
    }
    return texto;
}

int TabelaDados::AdicionarLinha() {
    // Adding a row is not an undoable entry; only dadosAlterados_ records it.
    const int id = NovoId(NovaLinha());
    Mostrar({id});
    dadosAlterados_ = true;
    return NumLinhas() - 1;
}

void TabelaDados::RemoverLinha(int linha) {
    if (linha < 0 || linha >= NumLinhas()) return;
    // The row is hidden, not erased; clearing the history keeps any entry from reaching it again.
    Esconder({Id(linha)});
    comandos_.clear();
    atual_ = -1;
    naoTexto_ = 0;
    dadosAlterados_ = true;
}

int TabelaDados::RemoverDesconsiderados() {
    const auto antes = exibicao_.size();
    auto fora = [&](int id) { return considerado_[static_cast<std::size_t>(id)] == 0; };
    // Both orders drop the same rows, so numbering stays consistent with display.
    std::erase_if(exibicao_, fora);
    std::erase_if(numeracao_, fora);
    const int removidas = static_cast<int>(antes - exibicao_.size());
    // History is cleared only when a row was actually removed.
    if (removidas > 0) {
        Renumerar();
        IndexarExibicao();
        comandos_.clear();
        atual_ = -1;
        naoTexto_ = 0;
        dadosAlterados_ = true;
    }
    return removidas;
}

void TabelaDados::ConsiderarTodos() {
    // Bulk mark changes cover only shown rows and are not recorded in the history.
    for (int id : exibicao_) considerado_[static_cast<std::size_t>(id)] = 1;
    marcasAlteradas_ = true;
}

void TabelaDados::DesconsiderarTodos() {
    for (int id : exibicao_) considerado_[static_cast<std::size_t>(id)] = 0;
    marcasAlteradas_ = true;
}

void TabelaDados::InverterMarcas() {
    for (int id : exibicao_) considerado_[static_cast<std::size_t>(id)] ^= 1;
    marcasAlteradas_ = true;
}

// --- sorting ---------------------------------------------------------------------------

void TabelaDados::Ordenar(int coluna, bool ascendente) {
    // Column 0 (the mark) cannot be sorted.
    if (coluna < 1 || coluna >= NumColunas()) return;
    auto ordenar = [&](auto menor) {
        if (ascendente)
            std::stable_sort(exibicao_.begin(), exibicao_.end(), menor);
        else
            std::stable_sort(exibicao_.begin(), exibicao_.end(), [&](int a, int b) { return menor(b, a); });
    };
    // Text columns compare as plain byte strings; column 1 sorts by number as a double.
    if (!ColunaNumerica(coluna) && coluna != 1) {
        ordenar([&](int a, int b) {
            return Textual(linhas_[static_cast<std::size_t>(a)], coluna) < Textual(linhas_[static_cast<std::size_t>(b)], coluna);
        });
    } else {
        // Numbers: the keys read once in identity order, then (key, row) pairs sorted side by
        // side; NaN after every number.
        std::vector<double> porId(linhas_.size());
        // Keys are read once per identity instead of once per comparison.
        for (std::size_t id = 0; id < linhas_.size(); ++id)
            porId[id] = coluna == 1 ? numeroDoId_[id] : LerNumerico(linhas_[id], coluna);
        std::vector<std::pair<double, int>> pares(exibicao_.size());
        for (std::size_t r = 0; r < exibicao_.size(); ++r) pares[r] = {porId[static_cast<std::size_t>(exibicao_[r])], exibicao_[r]};
        auto menor = [](const std::pair<double, int>& p, const std::pair<double, int>& q) {
            // Two NaN keys compare equal, so the stable sort keeps their order; descending swaps
            // the arguments, which puts NaN before every number.
            if (std::isnan(p.first) || std::isnan(q.first)) return !std::isnan(p.first) && std::isnan(q.first);
            return p.first < q.first;
        };
        if (ascendente)
            std::stable_sort(pares.begin(), pares.end(), menor);
        else
            std::stable_sort(pares.begin(), pares.end(), [&](const auto& p, const auto& q) { return menor(q, p); });
        for (std::size_t r = 0; r < pares.size(); ++r) exibicao_[r] = pares[r].second;
    }
    // Only the display order changes; numbers and history stay as they are.
    IndexarExibicao();
    colunaOrdenada_ = coluna;
    ascendente_ = ascendente;
}

void TabelaDados::OrdenarPorCabecalho(int coluna) {
    if (coluna < 1 || coluna >= NumColunas()) return;
    // The same column toggles direction; a new column starts ascending.
    Ordenar(coluna, coluna == colunaOrdenada_ ? !ascendente_ : true);
}

// --- applying --------------------------------------------------------------------------

std::vector<Dado> TabelaDados::Dados() const {
    std::vector<Dado> dados;
    dados.reserve(numeracao_.size());
    // Rows come out in numbering order, each with its mark copied in from considerado_.
    for (int id : numeracao_) {
        dados.push_back(linhas_[static_cast<std::size_t>(id)]);
        dados.back().considerado = considerado_[static_cast<std::size_t>(id)] != 0;
    }
    return dados;
}

void TabelaDados::Aplicar(TModelo& modelo) const {
    // editado is set even when nothing changed.
    modelo.editado = !SoTextoAlterado();
    // Without changes the model's rows and modified flag are left alone.
    if (!HaMudancas()) return;
    std::vector<Dado> dados = Dados();
    modelo.dados.swap(dados);
    modelo.modificado = true;
}
