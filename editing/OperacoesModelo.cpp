/*
 * Carries out, on a TModelo's rows (`dados`) and variables, the changes the row, variable,
 * deletion and dummy-group dialogs ask for, plus the removal and import of simulations. Variables
 * are addressed by index, and the code treats the last index as the dependent variable. A row
 * whose value vector is too short for an index reads 0.0 there when rules or formulas are
 * evaluated. Every function that adds or removes variables ends with `LimparResultados`.
 */
#include "editing/OperacoesModelo.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "model/Modelo.h"
#include "platform/core/NumeroTexto.h"
#include "platform/core/Separadores.h"

// Entry i is the text of case i of TestarOperarDados, so the two must stay in the same order.
const char* const TestesOperarDados[18] = {
    "A = B",           "A > B",            "A < B",            "A >= B",           "A <= B",
    "A != B",          "A < B ou A > C",   "A <= B ou A >= C", "A > B e A < C",    "A >= B e A <= C",
    "A > B ou A != C", "A >= B ou A != C", "A < B ou A != C",  "A <= B ou A != C", "A > B e A != C",
    "A >= B e A != C", "A < B e A != C",   "A <= B e A != C"};

// Any index outside 0..17 is false, so such a rule sends every row down the false branch.
bool TestarOperarDados(int teste, double a, double b, double c) {
    switch (teste) {
        case 0: return a == b;
        case 1: return a > b;
        case 2: return a < b;
        case 3: return a >= b;
        case 4: return a <= b;
        case 5: return a != b;
        case 6: return a < b || a > c;
        case 7: return a <= b || a >= c;
        case 8: return a > b && a < c;
        case 9: return a >= b && a <= c;
        case 10: return a > b || a != c;
        case 11: return a >= b || a != c;
        case 12: return a < b || a != c;
        case 13: return a <= b || a != c;
        case 14: return a > b && a != c;
        case 15: return a >= b && a != c;
        case 16: return a < b && a != c;
        case 17: return a <= b && a != c;
        default: return false;
    }
}

bool AplicarOperarDados(TModelo& modelo, const RegraOperarDados& regra) {
    const int k = modelo.NumVariaveis();
    auto valida = [k](int i) { return i >= 0 && i < k; };
    // b and c may be -1 to use the fixed value, but any other out-of-range index rejects the whole
    // rule with no row touched.
    if (!valida(regra.a) || (regra.b >= 0 && !valida(regra.b)) || (regra.c >= 0 && !valida(regra.c))) return false;
    // A column the row lacks reads as 0.0 rather than failing.
    auto valor = [](const Dado& d, int i) {
        return i < static_cast<int>(d.valores.size()) ? d.valores[static_cast<std::size_t>(i)] : 0.0;
    };
    // One pass: the rows that stay move up over the excluded ones, which leave together.
    bool alterado = false;
    std::size_t destino = 0;
    for (std::size_t i = 0; i < modelo.dados.size(); ++i) {
        Dado& d = modelo.dados[i];
        const double a = valor(d, regra.a);
        const double b = regra.b >= 0 ? valor(d, regra.b) : regra.valorB;
        // For tests 0 to 5, c is still read here but TestarOperarDados ignores it.
        const double c = regra.c >= 0 ? valor(d, regra.c) : regra.valorC;
        const bool verdadeiro = TestarOperarDados(regra.teste, a, b, c);
        const bool agir = verdadeiro ? regra.agirVerdadeiro : regra.agirFalso;
        const int acao = verdadeiro ? regra.acaoVerdadeiro : regra.acaoFalso;
        if (agir) {
            alterado = true;
            // An excluded row skips both the move and the increment of `destino`, so the next kept
            // row takes its slot. Example: rows 0, 1 and 2 with row 1 excluded give row 0 at 0,
            // row 2 moved to 1, and `destino` ending at 2.
            if (acao == AcaoExcluir) continue;
            if (acao == AcaoDesconsiderar) {
                d.considerado = false;
            } else if (regra.a < static_cast<int>(d.valores.size())) {
                d.valores[static_cast<std::size_t>(regra.a)] = verdadeiro ? regra.conversaoVerdadeiro : regra.conversaoFalso;
            }
        }
        if (destino != i) modelo.dados[destino] = std::move(d);
        ++destino;
    }
    // Drops the slots left behind by the moves, which is where the excluded rows leave all at
    // once.
    modelo.dados.erase(modelo.dados.begin() + static_cast<std::ptrdiff_t>(destino), modelo.dados.end());
    return alterado;
}

const char* const OperadoresVariaveis[7] = {"+", "-", "*", "/", "^", "Log", "Abs"};

// Log and Abs ignore b. Any index outside 0..6, IndiceDefasagem included, comes out undefined. The
// finiteness check also catches results such as pow(-8, 0.5) or an overflowing product.
double CalcularOperacao(int operador, double a, double b, bool& definido) {
    definido = true;
    double r = 0.0;
    switch (operador) {
        case 0: r = a + b; break;
        case 1: r = a - b; break;
        case 2: r = a * b; break;
        case 3:
            if (b == 0.0) {
                definido = false;
                return 0.0;
            }
            r = a / b;
            break;
        case 4: r = std::pow(a, b); break;
        case 5:
            if (!(a > 0.0)) {
                definido = false;
                return 0.0;
            }
            r = std::log(a);
            break;
        case 6: r = std::fabs(a); break;
        default: definido = false; return 0.0;
    }
    if (!std::isfinite(r)) {
        definido = false;
        return 0.0;
    }
    return r;
}

ResultadoOperacao CalcularNovaVariavel(const TModelo& modelo, int operador, int a, int b, double valorB) {
    ResultadoOperacao r;
    r.valores.resize(modelo.dados.size(), 0.0);
    for (std::size_t i = 0; i < modelo.dados.size(); ++i) {
        const Dado& d = modelo.dados[i];
        auto valor = [&](int j) { return j >= 0 && j < static_cast<int>(d.valores.size()) ? d.valores[static_cast<std::size_t>(j)] : 0.0; };
        bool definido = true;
        // An undefined row keeps 0.0 and its 1-based number is recorded for the message.
        const double v = CalcularOperacao(operador, valor(a), b >= 0 ? valor(b) : valorB, definido);
        if (definido)
            r.valores[i] = v;
        else
            r.indefinidos.push_back(static_cast<int>(i) + 1);
    }
    return r;
}

void CriarVariavelCalculada(TModelo& modelo, const std::string& nome, const std::vector<double>& valores) {
    // Taken before the insertion: the new variable lands where the dependent was, at old index
    // k-1, or at 0 in an empty model. This relies on IncluirVariavel having widened every row's
    // values to cover that index.
    const int posicao = std::max(0, modelo.NumVariaveis() - 1);
    Variavel& v = modelo.IncluirVariavel();
    v.nome = nome;
    v.detalheTipo.clear();
    v.crescimento.clear();
    v.descricao.clear();
    v.decimaisProprios = false;
    v.casasDecimais = 0;
    v.dependente = "N";
    // A variable that is the model's only one is marked as the dependent.
    if (modelo.NumVariaveis() == 1) v.dependente = "S";
    for (std::size_t i = 0; i < modelo.dados.size() && i < valores.size(); ++i)
        modelo.dados[i].valores[static_cast<std::size_t>(posicao)] = valores[i];
    modelo.LimparResultados();
}

std::string ListaNumeros(const std::vector<int>& numeros) {
    std::string t;
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        // " e " goes before the last number and ", " before the others: {3, 7, 9} gives "3, 7 e
        // 9", one number gives just that number, and none gives "".
        if (i > 0) t += i + 1 == numeros.size() ? " e " : ", ";
        t += std::to_string(numeros[i]);
    }
    return t;
}

std::string MotivoRecusaExclusao(const TModelo& modelo, const std::vector<bool>& marcadas) {
    const int k = modelo.NumVariaveis();
    // An empty model has nothing to refuse.
    if (k == 0) return "";
    const int dependente = k - 1;
    const bool dependenteMarcada = dependente < static_cast<int>(marcadas.size()) && marcadas[static_cast<std::size_t>(dependente)];
    int quantas = 0;
    for (int i = 0; i < k && i < static_cast<int>(marcadas.size()); ++i) quantas += marcadas[static_cast<std::size_t>(i)] ? 1 : 0;
    // Example: k = 3 with only index 2 marked gives quantas = 1 < 3, which is refused; marking all
    // three passes.
    if (dependenteMarcada && quantas < k)
        return "A variável dependente " + modelo.variaveis.back().nome +
               " só pode ser excluída junto com todas as outras variáveis do modelo !";
    return "";
}

bool ExcluirVariaveisMarcadas(TModelo& modelo, const std::vector<bool>& marcadas) {
    if (!MotivoRecusaExclusao(modelo, marcadas).empty()) return false;
    bool excluiu = false;
    // Deleting from the highest index down keeps the lower indices still to delete in place. Marks
    // past NumVariaveis are ignored.
    for (int i = std::min(modelo.NumVariaveis(), static_cast<int>(marcadas.size())) - 1; i >= 0; --i)
        if (marcadas[static_cast<std::size_t>(i)]) {
            modelo.ExcluirVariavel(i);
            excluiu = true;
        }
    if (excluiu) modelo.LimparResultados();
    return excluiu;
}

std::vector<double> ColetarCodigos(const TModelo& modelo, int coluna) {
    std::vector<double> codigos;
    if (coluna < 0 || coluna >= modelo.NumVariaveis()) return codigos;
    for (const Dado& d : modelo.dados) {
        // Disregarded rows and rows too short for the column add no code.
        if (!d.considerado || coluna >= static_cast<int>(d.valores.size())) continue;
        const double x = d.valores[static_cast<std::size_t>(coluna)];
        // A linear search with tolerance, so 1.0 and 1.000004 count as one code and the first one
        // seen is kept.
        const bool visto = std::any_of(codigos.begin(), codigos.end(), [x](double c) { return std::fabs(x - c) < 0.00001; });
        if (!visto) codigos.push_back(x);
    }
    std::sort(codigos.begin(), codigos.end());
    return codigos;
}

std::string TextoCodigo(double codigo) {
    std::string t = TextoGeral(codigo, 15);
    const auto ponto = t.find('.');
    if (ponto != std::string::npos) t.replace(ponto, 1, SeparadoresSistema().decimal);
    return t;
}

bool NomesDicotomicasValidos(const TModelo& modelo, const std::vector<std::string>& nomes) {
    std::set<std::string> vistos;
    for (const std::string& bruto : nomes) {
        const std::string nome = Aparar(bruto);
        // Names are compared after trimming, and a failed `insert` means a duplicate.
        if (nome.empty() || !vistos.insert(nome).second || modelo.IndiceVariavelPorNome(nome) >= 0) return false;
    }
    return true;
}

bool CriarDicotomicas(TModelo& modelo, int coluna, const std::string& grupo, const std::vector<double>& codigos,
                      const std::vector<std::string>& nomes) {
    const int k = modelo.NumVariaveis();
    // There must be exactly one more code than names, because codigos[0] gets no dummy.
    if (coluna < 0 || coluna >= k || codigos.empty() || nomes.size() + 1 != codigos.size() ||
        !NomesDicotomicasValidos(modelo, nomes))
        return false;
    // The code variable keeps its place unless it is the dependent, which moves down one place
    // with every variable inserted before it.
    const bool eraUltima = coluna == k - 1;
    // Starts at 1, so whatever value sits first in `codigos` has no dummy.
    for (std::size_t i = 1; i < codigos.size(); ++i) {
        Variavel& v = modelo.IncluirVariavel();
        v.nome = Aparar(nomes[i - 1]);
        v.tipo = 7;
        v.detalheTipo = grupo;
        v.habilitada = true;
        // Each new dummy sits just before the last variable. When the code variable was the last
        // one, it keeps moving to the new last index. Example: k = 3 and coluna 2 give, after the
        // first insertion, the dummy at 2 and the code at 3.
        const int nova = modelo.NumVariaveis() - 2;
        const int origem = eraUltima ? modelo.NumVariaveis() - 1 : coluna;
        for (Dado& d : modelo.dados) {
            const double x = d.valores[static_cast<std::size_t>(origem)];
            // 1.0 when the row's code matches this dummy's code within the same 0.00001 tolerance,
            // otherwise 0.0.
            d.valores[static_cast<std::size_t>(nova)] = std::fabs(x - codigos[i]) < 0.00001 ? 1.0 : 0.0;
        }
    }
    const int indiceCodigo = eraUltima ? modelo.NumVariaveis() - 1 : coluna;
    // Only called while the code variable is enabled, so one already switched off stays off.
    if (modelo.variaveis[static_cast<std::size_t>(indiceCodigo)].habilitada) modelo.AlternarVariavel(indiceCodigo);
    modelo.modificado = true;
    modelo.editado = true;
    modelo.LimparResultados();
    return true;
}

void ExcluirSimulacoes(TModelo& modelo, bool todas, int indice) {
    if (todas)
        modelo.LimparSimulacoes();
    else
        modelo.ExcluirSimulacao(indice);
}

void ImportarSimulacao(TModelo& modelo, const Dado& dado) {
    // A row with no values is ignored.
    if (dado.valores.empty()) return;
    modelo.IncluirDado(dado);
}
