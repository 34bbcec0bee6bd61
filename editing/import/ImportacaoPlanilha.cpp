/*
 * Turns a user's grid selections into import ranges, checks them against the sheet's used range,
 * and reads the cells into names, a matrix of values, and optional addresses and remarks. The
 * marking functions are meant to run in order: MarcarVariaveis gives the variable count that
 * MarcarDados needs, and MarcarDados gives the data count that MarcarTextos checks. Preparar
 * clears every member, then fills them through LeitorPlanilha, counting and listing cells that
 * could not be read as numbers. PerguntaProblemas and NomesRepetidos only read that state, and
 * Preencher appends it to a TModelo.
 */
#include "editing/import/ImportacaoPlanilha.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "model/Modelo.h"
#include "model/TrechoTexto.h"
#include "platform/planilha/LeitorPlanilha.h"

namespace {
const char* const SelecaoInvalida = "Seleção inválida ! Verifique os intervalos selecionados e tente novamente.";

bool UmaLinha(const SelecaoGrade& s) { return s.topo == s.base; }
bool UmaColuna(const SelecaoGrade& s) { return s.esquerda == s.direita; }

// A range of names, addresses or remarks: positions 1.., first ≤ last, inside the used range,
// of the expected length.
bool FaixaLinear(const FaixaImportacao& f, int linhas, int colunas, int tamanho) {
    // Positions count from 1 within the used range, and the complement is the fixed row or column.
    // When `colunas` is set, the positions are columns, so the last one is bounded by `colunas`
    // and the complement, a row, by `linhas`. For example, names in columns 3..7 of row 2 need at
    // least 7 columns and 2 rows.
    if (f.primeira < 1 || f.complemento < 1 || f.primeira > f.ultima) return false;
    if (f.ultima - f.primeira + 1 != tamanho) return false;
    return f.colunas ? f.ultima <= colunas && f.complemento <= linhas : f.ultima <= linhas && f.complemento <= colunas;
}

// The block of values: n positions across from the complement, of the expected length.
bool FaixaBloco(const FaixaImportacao& f, int n, int linhas, int colunas, int tamanho) {
    if (f.primeira < 1 || f.complemento < 1 || f.primeira > f.ultima || n < 1) return false;
    if (f.ultima - f.primeira + 1 != tamanho) return false;
    // The sum is done in long so that a huge complement plus n cannot overflow int. For example,
    // with complement 2 and n 3, the block runs through position 4, which must lie within the
    // other dimension.
    const long fim = static_cast<long>(f.complemento) + n - 1;
    return f.colunas ? f.ultima <= colunas && fim <= linhas : f.ultima <= linhas && fim <= colunas;
}
}  // namespace

std::string MensagemMarcacao(ResultadoMarcacao r) {
    switch (r) {
    case ResultadoMarcacao::ApenasLinhaOuColuna:
        return "Você deve selecionar apenas uma linha ou uma coluna !";
    case ResultadoMarcacao::NumeroVariaveis:
        return "O número de variáveis não coincide com o número de variáveis a serem criadas !";
    case ResultadoMarcacao::NumeroCelulas:
        return "O número de células não coincide com o número de dados a serem criados !";
    default:
        return {};
    }
}

ResultadoMarcacao MarcarVariaveis(const SelecaoGrade& s, FaixaImportacao& faixa, int& numVariaveis) {
    // A single cell is both one row and one column, so it takes the row branch and becomes one
    // variable laid across columns.
    if (!UmaLinha(s) && !UmaColuna(s)) return ResultadoMarcacao::ApenasLinhaOuColuna;
    if (UmaLinha(s)) {
        // For a row selection at row 2, columns 3..7, the range is {3, 7, 2, true} and
        // numVariaveis is 5.
        faixa = {s.esquerda, s.direita, s.topo, true};
        numVariaveis = s.direita - s.esquerda + 1;
    } else {
        faixa = {s.topo, s.base, s.esquerda, false};
        numVariaveis = s.base - s.topo + 1;
    }
    return ResultadoMarcacao::Ok;
}

ResultadoMarcacao MarcarDados(const SelecaoGrade& s, int numVariaveis, const FaixaImportacao& variaveis,
                              FaixaImportacao& faixa, int& numDados) {
    const int linhas = s.base - s.topo + 1, colunas = s.direita - s.esquerda + 1;
    // One side of the block must match the variable count. The other side gives the number of
    // data.
    if (numVariaveis != linhas && numVariaveis != colunas) return ResultadoMarcacao::NumeroVariaveis;
    bool emColunas = numVariaveis == linhas;
    // In a square block the orientation follows the names. Names down a column put each datum in a
    // column. For example, 3 names in a column and a 3×3 selection give emColunas, with 3 data.
    if (numVariaveis == linhas && numVariaveis == colunas) emColunas = !variaveis.colunas;
    if (emColunas) {
        faixa = {s.esquerda, s.direita, s.topo, true};
        numDados = colunas;
    } else {
        faixa = {s.topo, s.base, s.esquerda, false};
        numDados = linhas;
    }
    return ResultadoMarcacao::Ok;
}

ResultadoMarcacao MarcarTextos(const SelecaoGrade& s, int numDados, FaixaImportacao& faixa) {
    if (!UmaLinha(s) && !UmaColuna(s)) return ResultadoMarcacao::ApenasLinhaOuColuna;
    // Addresses and remarks need exactly one cell per datum, lying along a single row or column.
    const int tamanho = UmaLinha(s) ? s.direita - s.esquerda + 1 : s.base - s.topo + 1;
    if (tamanho != numDados) return ResultadoMarcacao::NumeroCelulas;
    faixa = UmaLinha(s) ? FaixaImportacao{s.esquerda, s.direita, s.topo, true}
                        : FaixaImportacao{s.topo, s.base, s.esquerda, false};
    return ResultadoMarcacao::Ok;
}

SelecaoGrade SelecaoDaFaixa(const FaixaImportacao& f, bool dados, int numVariaveis) {
    // Turns a range back into a rectangle. Names span only their row or column. A value block
    // extends numVariaveis - 1 positions past the complement: with data in columns 3..7 from row 2
    // and 4 variables, it covers rows 2..5.
    const int extensao = dados ? std::max(numVariaveis, 1) - 1 : 0;
    if (f.colunas) return {f.primeira, f.complemento, f.ultima, f.complemento + extensao};
    return {f.complemento, f.primeira, f.complemento + extensao, f.ultima};
}

bool LerNumeroTexto(const std::string& texto, const std::string& decimal, const std::string& milhar, double& valor) {
    // Over-long texts are refused before any copy is made.
    if (texto.size() > MaxCaracteresNumero) return false;
    size_t i = 0, j = texto.size();
    while (i < j && (texto[i] == ' ' || texto[i] == '\t')) ++i;
    while (j > i && (texto[j - 1] == ' ' || texto[j - 1] == '\t')) --j;
    std::string s = texto.substr(i, j - i);
    if (s.empty()) return false;
    // A grouping separator stands after a digit and before exactly three digits, before
    // the decimal part; the decimal separator becomes ".".
    auto digito = [&s](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    std::string limpo;
    bool decimais = false;
    for (size_t k = 0; k < s.size();) {
        // A grouping separator is taken only before the decimal part, after a digit, when it
        // differs from the decimal separator. With decimal "," and grouping ".", "1.234,5" becomes
        // "1234.5". "12.34" fails because only two digits follow, and "1.2345" fails because a
        // fourth digit follows.
        if (!decimais && !milhar.empty() && milhar != decimal && s.compare(k, milhar.size(), milhar) == 0 && k > 0 &&
            digito(k - 1)) {
            const size_t d = k + milhar.size();
            if (!digito(d) || !digito(d + 1) || !digito(d + 2) || digito(d + 3)) return false;
            k = d;
            continue;
        }
        if (!decimal.empty() && s.compare(k, decimal.size(), decimal) == 0) {
            decimais = true;
            limpo += '.';
            k += decimal.size();
            continue;
        }
        // Without this check, from_chars would read a stray point as a decimal point. For example,
        // "1.5" with decimal "," and grouping " " is refused.
        if (s[k] == '.' && decimal != ".") return false;  // a point that is neither separator
        limpo += s[k++];
    }
    // from_chars does not accept a leading '+', so it is dropped here.
    if (!limpo.empty() && limpo[0] == '+') limpo.erase(0, 1);
    const auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), valor);
    // The whole text must be consumed. The isfinite check excludes the "inf" and "nan" spellings
    // that from_chars accepts, along with any other non-finite result.
    return r.ec == std::errc() && r.ptr == limpo.data() + limpo.size() && std::isfinite(valor);
}

LeituraValor LerValorCelula(const CelulaPlanilha& c, const std::string& decimal, const std::string& milhar,
                            double& valor) {
    valor = 0;
    // Booleans are read as their stored numbers, and an error cell counts as text. A text made
    // only of blanks counts as empty, and `valor` is 0 for every outcome except Numero.
    switch (c.tipo) {
    case TipoCelula::Vazia:
        return LeituraValor::Vazia;
    case TipoCelula::Numero:
    case TipoCelula::Booleano:
        valor = c.numero;
        return LeituraValor::Numero;
    case TipoCelula::Texto:
        if (LerNumeroTexto(c.texto, decimal, milhar, valor)) return LeituraValor::Numero;
        valor = 0;
        return c.texto.find_first_not_of(" \t") == std::string::npos ? LeituraValor::Vazia : LeituraValor::Texto;
    case TipoCelula::Formula:
        return LeituraValor::Formula;
    case TipoCelula::Erro:
        break;
    }
    return LeituraValor::Texto;
}

bool ImportacaoPlanilha::Preparar(const LeitorPlanilha& leitor, const PedidoImportacao& p,
                                  const std::function<bool(int, int)>& andamento) {
    // Every member is reset first, so a call that fails early leaves nothing from an earlier run.
    erro.clear();
    nomes.clear();
    valores.clear();
    enderecos.clear();
    observacoes.clear();
    problemas.clear();
    vazias = textos = formulas = 0;
    const auto planilhas = leitor.Planilhas();
    if (p.planilha < 0 || p.planilha >= static_cast<int>(planilhas.size())) {
        erro = "Você deve selecionar uma planilha !";
        return false;
    }
    const IntervaloPlanilha usado = leitor.Intervalo(p.planilha);
    const int linhas = usado.Linhas(), colunas = usado.Colunas();
    const int n = p.numVariaveis;
    // The ranges are checked against the used range only now, so typed or stale ranges that no
    // longer fit are refused here.
    if (n < 1 || p.numDados < 1 || !FaixaLinear(p.variaveis, linhas, colunas, n) ||
        !FaixaBloco(p.dados, n, linhas, colunas, p.numDados)) {
        erro = SelecaoInvalida;
        return false;
    }
    // Sheet coordinates of a position pair (row position, column position), from 0.
    auto folha = [&](int linha, int coluna) {
        // Position 1 maps to the first row or column of the used range. If the used range starts
        // at sheet row 4 (from 0), position 1 is row 4 and position 3 is row 6.
        return std::pair<int, int>{usado.primeiraLinha + linha - 1, usado.primeiraColuna + coluna - 1};
    };
    auto celula = [&](int linha, int coluna) {
        const auto [l, c] = folha(linha, coluna);
        return leitor.Celula(p.planilha, l, c);
    };
    auto endereco = [&](int linha, int coluna) {
        const auto [l, c] = folha(linha, coluna);
        return EnderecoCelula(l, c);
    };

    // This is an estimate made before any cell is read: 16 bytes per value plus 128 per datum. For
    // 10 variables and 1000 data, it comes to 160000 + 128000 = 288000 bytes.
    const double bytes = static_cast<double>(n) * p.numDados * (sizeof(double) + 8.0) + 64.0 * p.numDados * 2;
    if (bytes > static_cast<double>(p.orcamentoBytes)) {
        erro = "Os dados marcados são grandes demais para serem importados (" + std::to_string(n) + " variáveis × " +
               std::to_string(p.numDados) + " dados).";
        return false;
    }

    // The texts kept count against the same budget: a cell may hold megabytes, and every
    // name, address and remark is a copy of its own.
    double gasto = bytes;
    auto gastar = [&](const std::string& t) {
        gasto += static_cast<double>(t.size());
        if (gasto <= static_cast<double>(p.orcamentoBytes)) return true;
        erro = "Os textos dos dados marcados são grandes demais para serem importados (mais de " +
               std::to_string(p.orcamentoBytes >> 20) + " MiB).";
        return false;
    };

    // A range that meets a merged area would read only the area's first cell.
    auto verificarMescladas = [&](SelecaoGrade s) {
        const auto [l0, c0] = folha(s.topo, s.esquerda);
        const auto [l1, c1] = folha(s.base, s.direita);
        const auto areas = leitor.Mescladas(p.planilha, {false, l0, c0, l1, c1});
        for (const auto& a : areas)
            if (a.ultimaLinha >= l0 && a.primeiraLinha <= l1 && a.ultimaColuna >= c0 && a.primeiraColuna <= c1) {
                erro = "A seleção inclui células mescladas (" + EnderecoCelula(a.primeiraLinha, a.primeiraColuna) + ":" +
                       EnderecoCelula(a.ultimaLinha, a.ultimaColuna) + "). Desfaça a mesclagem ou marque outro intervalo.";
                return false;
            }
        return true;
    };
    if (!verificarMescladas(SelecaoDaFaixa(p.variaveis, false, n)) || !verificarMescladas(SelecaoDaFaixa(p.dados, true, n)))
        return false;

    // Names: empty cells get "Sem nome 1", "Sem nome 2"... in order.
    int semNome = 0;
    for (int j = p.variaveis.primeira; j <= p.variaveis.ultima; ++j) {
        const CelulaPlanilha c = p.variaveis.colunas ? celula(p.variaveis.complemento, j) : celula(j, p.variaveis.complemento);
        std::string nome = TextoCelula(c, p.separadorDecimal);
        if (nome.empty()) nome = "Sem nome " + std::to_string(++semNome);
        if (!gastar(nome)) return false;
        nomes.push_back(nome);
    }

    // Values. The cells that become 0 are counted; the first ones are kept for the question,
    // a row with no value at all as one.
    valores.assign(static_cast<size_t>(p.numDados), std::vector<double>(static_cast<size_t>(n), 0.0));
    std::vector<ProblemaImportacao> daLinha;
    int u = 0;
    // The callback is called about once every 4096 cells. With 10 variables, it comes every 409
    // data. Returning false cancels the run with `erro` left empty.
    const int passo = std::max(1, 4096 / n);
    for (int v = p.dados.primeira; v <= p.dados.ultima; ++v, ++u) {
        if (andamento && u % passo == 0 && !andamento(u, p.numDados)) {
            nomes.clear();
            valores.clear();
            problemas.clear();
            vazias = textos = formulas = 0;
            return false;
        }
        daLinha.clear();
        // This is the room left in the list. A row's cell entries are capped at it, and an
        // all-empty row is added only when it is above zero, so `problemas` never exceeds
        // MaxProblemasListados.
        const size_t livres = MaxProblemasListados - problemas.size();
        int vaziasDaLinha = 0;
        for (int w = 0; w < n; ++w) {
            const int pos = p.dados.complemento + w;
            const int linha = p.dados.colunas ? pos : v, coluna = p.dados.colunas ? v : pos;
            const CelulaPlanilha c = celula(linha, coluna);
            double valor = 0;
            const LeituraValor lida = LerValorCelula(c, p.separadorDecimal, p.separadorMilhar, valor);
            // Unreadable cells are stored as 0, the value the question offers to import them as.
            valores[static_cast<size_t>(u)][static_cast<size_t>(w)] = valor;
            if (lida == LeituraValor::Numero) continue;
            const bool vazia = lida == LeituraValor::Vazia, formula = lida == LeituraValor::Formula;
            vaziasDaLinha += vazia;
            textos += lida == LeituraValor::Texto;
            formulas += formula;
            if (daLinha.size() < livres)
                daLinha.push_back({TrechoTexto(nomes[static_cast<size_t>(w)]), u + 1, endereco(linha, coluna),
                                   vazia ? std::string() : TrechoTexto(c.texto), vazia, formula, linha, coluna});
        }
        vazias += vaziasDaLinha;
        // A row with no value at all is listed as one entry with an empty variable name and its
        // whole range as the address. Its cells still count in `vazias`.
        if (vaziasDaLinha == n) {
            if (livres > 0) {
                const int ultimaPos = p.dados.complemento + n - 1;
                problemas.push_back({"", u + 1,
                                     p.dados.colunas ? endereco(p.dados.complemento, v) + ":" + endereco(ultimaPos, v)
                                                     : endereco(v, p.dados.complemento) + ":" + endereco(v, ultimaPos),
                                     "", true, false, p.dados.colunas ? p.dados.complemento : v,
                                     p.dados.colunas ? v : p.dados.complemento});
            }
        } else {
            problemas.insert(problemas.end(), daLinha.begin(), daLinha.end());
        }
    }

    // Addresses and remarks: a range that does not fit is skipped, as a typed range may be.
    auto lerTextos = [&](bool usar, const FaixaImportacao& f, std::vector<std::string>& destino) {
        // A range that was not asked for, or that does not fit, is skipped without an error,
        // leaving its vector empty. Only a blown budget makes Preparar fail.
        if (!usar || !FaixaLinear(f, linhas, colunas, p.numDados)) return true;
        for (int v = f.primeira; v <= f.ultima; ++v) {
            destino.push_back(TextoCelula(f.colunas ? celula(f.complemento, v) : celula(v, f.complemento), p.separadorDecimal));
            if (!gastar(destino.back())) return false;
        }
        return true;
    };
    if (!lerTextos(p.comEnderecos, p.enderecos, enderecos) || !lerTextos(p.comObservacoes, p.observacoes, observacoes)) {
        nomes.clear();
        valores.clear();
        enderecos.clear();
        observacoes.clear();
        problemas.clear();
        vazias = textos = formulas = 0;
        return false;
    }
    return true;
}

std::string ImportacaoPlanilha::PerguntaProblemas() const {
    if (problemas.empty()) return {};
    // For example, celulas(1) gives "1 célula" and celulas(3) gives "3 células".
    auto celulas = [](long long k) { return std::to_string(k) + (k == 1 ? " célula" : " células"); };
    // "Há 3 células vazias, 2 com texto que não é número e 1 com fórmula sem valor calculado".
    std::vector<std::string> partes;
    auto parte = [&](long long k, const std::string& singular, const std::string& plural) {
        if (k == 0) return;
        // Only the first part carries the word "células". Each part is singular or plural by its
        // own count, giving "Há 3 células vazias, 1 com fórmula…".
        partes.push_back((partes.empty() ? celulas(k) : std::to_string(k)) + (k == 1 ? singular : plural));
    };
    parte(vazias, " vazia", " vazias");
    parte(textos, " com texto que não é número", " com texto que não é número");
    parte(formulas, " com fórmula sem valor calculado", " com fórmula sem valor calculado");
    std::string t = "Há ";
    for (size_t i = 0; i < partes.size(); ++i)
        t += (i == 0 ? "" : i + 1 == partes.size() ? " e " : ", ") + partes[i];
    t += " nos dados marcados:\n";
    long long listadas = 0;
    for (const auto& pr : problemas) {
        if (pr.variavel.empty()) {
            t += "  dado " + std::to_string(pr.dado) + " (" + pr.endereco + "): sem nenhum valor\n";
            // An all-empty row stands for one cell per variable. It adds nomes.size() cells to the
            // listed count, so the "e mais" remainder stays right.
            listadas += static_cast<long long>(nomes.size());
        } else {
            std::string como = pr.vazia ? "vazia" : "\"" + pr.conteudo + "\"";
            if (pr.formula)
                como = "fórmula sem valor calculado" + (pr.conteudo.empty() ? std::string() : " (" + pr.conteudo + ")");
            t += "  " + pr.variavel + ", dado " + std::to_string(pr.dado) + " (" + pr.endereco + "): " + como + "\n";
            ++listadas;
        }
    }
    const long long todas = vazias + textos + formulas;
    // For example, 30 empty cells with 20 listed adds "... e mais 10 células".
    if (todas > listadas) t += "  ... e mais " + celulas(todas - listadas) + "\n";
    return t + "\nDeseja importá-las como 0 ?\nCom \"Não\", nada é importado e você volta à planilha.";
}

std::vector<std::string> ImportacaoPlanilha::NomesRepetidos() const {
    // Each repeated name is returned once, in the order it first appears among the names.
    std::map<std::string, int> contagem;
    for (const auto& n : nomes) ++contagem[n];
    std::vector<std::string> repetidos;
    std::set<std::string> vistos;
    for (const auto& n : nomes)
        if (contagem[n] > 1 && vistos.insert(n).second) repetidos.push_back(n);
    return repetidos;
}

// This appends to the model without clearing it. A datum gets an address or remark only when that
// range was read.
void ImportacaoPlanilha::Preencher(TModelo& modelo) const {
    for (const auto& nome : nomes) {
        // The last one too is "N": the properties dialog settles the dependent.
        Variavel v = VariavelQuantitativa(nome);
        v.descricao = "Importada do excel";
        modelo.variaveis.push_back(v);
    }
    for (size_t u = 0; u < valores.size(); ++u) {
        Dado d;
        d.valores = valores[u];
        if (u < enderecos.size()) d.endereco = enderecos[u];
        if (u < observacoes.size()) d.observacao = observacoes[u];
        modelo.dados.push_back(d);
    }
}
