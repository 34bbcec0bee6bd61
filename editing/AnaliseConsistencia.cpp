/*
 * Checks the considered rows of a model for problems that would spoil a fit and records one text
 * row per finding. Analisar gathers each enabled variable's considered values into kept column
 * buffers and notes empty cells (NaN). It then checks dichotomous and code variables against a
 * minimum count per value and flags constant columns, exact linear pairs among independent
 * variables, badly coded groups of dichotomous variables and too small a sample. Micronumerosity
 * findings per value also go to achados, which TemMicronumerosidade reads. The checks share the
 * buffers, empty-cell lists and minimum that Analisar sets, so they run only after it.
 */
#include "editing/AnaliseConsistencia.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdint>
#include <cstring>

#include "editing/OperacoesModelo.h"
#include "engine/NucleoAjuste.h"
#include "model/Modelo.h"
#include "model/Variavel.h"

namespace {
constexpr int KindDicotomica = 1;
constexpr int KindCodigoAlocado = 5;
constexpr int KindDicotomicaIsolada = 6;
constexpr int KindDicotomicaGrupo = 7;
constexpr int KindCodigoAjustado = 10;

const std::string TipoGrupo = "Grupo de dicotômicas";

// The numbers of the data (1-based, as the data editor numbers them) shown in one diagnosis.
constexpr size_t MaximoDadosVazios = 20;

// Drops every NaN, the only value for which v == v is false, and keeps the rest in their order.
std::vector<double> SemVazios(const std::vector<double>& coluna) {
    std::vector<double> valores;
    valores.reserve(coluna.size());
    for (const double v : coluna)
        if (v == v) valores.push_back(v);
    return valores;
}

std::string MensagemValoresDistintos(size_t distintos) {
    return "Variáveis dicotômicas devem ter apenas dois valores distintos. Essa variável possui " +
           std::to_string(distintos) + " valores distintos";
}
}  // namespace

// Tallies the variable's values over considered rows only; a row whose value list does not reach
// index i adds nothing.
ContagemValores ContarValores(const TModelo& modelo, int i) {
    std::vector<double> coluna;
    for (const Dado& d : modelo.dados)
        if (d.considerado && static_cast<size_t>(i) < d.valores.size()) coluna.push_back(d.valores[static_cast<size_t>(i)]);
    return ContarValores(coluna);
}

// Uses a fresh counter per call, so the returned tally is a copy that is independent of any shared
// counter.
ContagemValores ContarValores(const std::vector<double>& coluna) {
    ContadorValores contador;
    return contador.Contar(coluna);
}

// Returns a reference to the counter's own tally, which the next call to Contar overwrites; a
// caller that keeps the result across calls must copy it.
const ContagemValores& ContadorValores::Contar(const std::vector<double>& coluna) {
    ContagemValores& c = contagem_;
    c.valores.clear();
    c.contagens.clear();
    // Open addressing over the values' bit patterns finds a value already met; the lists
    // keep the order of first appearance. 0 and −0 are one value; a NaN equals nothing.
    // The table is kept from one column to the next.
    size_t capacidade = 64;
    while (capacidade < 2 * coluna.size()) capacidade *= 2;
    // The capacity is a power of two at least twice the column length, with a minimum of 64. The
    // table is therefore at most half full, the mask works as a modulo and probing always finds a
    // free slot; for 100 values the capacity is 256.
    tabela_.assign(capacidade, -1);
    const size_t mascara = capacidade - 1;
    for (const double v : coluna) {
        // Each NaN becomes its own entry with count 1 and never enters the table, since it would
        // match no stored value.
        if (v != v) {
            c.valores.push_back(v);
            c.contagens.push_back(1);
            continue;
        }
        // Hashing uses 0.0 for −0 so both land in one probe chain. The stored value stays
        // whichever came first, and == treats the two as equal.
        const double chave = v == 0.0 ? 0.0 : v;
        uint64_t bits;
        std::memcpy(&bits, &chave, sizeof bits);
        // Mixes the high bits into the low ones so that nearby values spread over the table before
        // masking.
        bits ^= bits >> 33;
        bits *= 0xff51afd7ed558ccdull;
        bits ^= bits >> 33;
        size_t h = static_cast<size_t>(bits) & mascara;
        while (true) {
            int& lugar = tabela_[h];
            if (lugar < 0) {
                lugar = static_cast<int>(c.valores.size());
                c.valores.push_back(v);
                c.contagens.push_back(1);
                break;
            }
            // A filled slot holding another value moves the search to the next slot, wrapping at
            // the end (linear probing).
            if (c.valores[static_cast<size_t>(lugar)] == v) {
                ++c.contagens[static_cast<size_t>(lugar)];
                break;
            }
            h = (h + 1) & mascara;
        }
    }
    return c;
}

// Gives the minimum number of data per value or category from the number of considered rows: 3 up
// to 30 rows, one tenth rounded up up to 100 (45 rows give 5), and 10 beyond.
int AnaliseConsistencia::MinimoPorCategoria(int n) {
    if (n <= 30) return 3;
    if (n <= 100) return (n + 9) / 10;
    return 10;
}

// Leaves linhas untouched, so clearing through the window keeps the grid's rows; Analisar clears
// them itself.
void AnaliseConsistencia::Limpar() {
    achados.clear();
    mensagens.clear();
    mensagemAmostra.clear();
    faltamDados_ = false;
}

// True when any micronumerosity finding was recorded for that variable index; a negative index has
// none.
bool AnaliseConsistencia::TemMicronumerosidade(int indice) const {
    if (indice < 0) return false;
    return std::any_of(achados.begin(), achados.end(), [indice](const auto& a) { return a.first == indice; });
}

// Every row whose text is not TextoDadosConsistentes counts, including empty-cell, constant,
// linear-function, group and sample rows.
int AnaliseConsistencia::NumInconsistencias() const {
    return static_cast<int>(std::count_if(linhas.begin(), linhas.end(),
                                          [](const LinhaAnalise& l) { return l.diagnostico != TextoDadosConsistentes; }));
}

void AnaliseConsistencia::AdicionarLinha(std::string variavel, std::string tipo, std::string diagnostico) {
    linhas.push_back({std::move(variavel), std::move(tipo), std::move(diagnostico)});
}

// achados and mensagens grow together, so the same position in each describes one finding.
void AnaliseConsistencia::AdicionarAchado(int indice, TipoMicronumerosidade tipo, const std::string& mensagem) {
    achados.emplace_back(indice, tipo);
    mensagens.push_back(mensagem);
}

std::string AnaliseConsistencia::MensagemMicronumerosidade(int i, double valor, int contagem, int minimo) const {
    return "NBR-14653-2 Micronumerosidade - O valor " + modelo_->FormatarValor(i, valor) + " possui " +
           std::to_string(contagem) + " dado(s). Necessita " + std::to_string(minimo) + ".";
}

void AnaliseConsistencia::Analisar(const TModelo& modelo) {
    Limpar();
    linhas.clear();
    modelo_ = &modelo;
    // Both the minimum and the column length come from the model's count of enabled data.
    const int considerados = modelo.NumDadosHabilitados();
    minimo_ = MinimoPorCategoria(considerados);
    // The considered values of each considered variable, gathered in one pass over the rows.
    // (The buffers are kept from one analysis to the next.)
    colunas_.resize(static_cast<size_t>(modelo.NumVariaveis()));
    // The buffers keep their capacity across analyses. Only enabled variables are resized below;
    // the others stay empty.
    for (auto& c : colunas_) c.clear();
    std::vector<size_t> consideradas;
    for (int i = 0; i < modelo.NumVariaveis(); ++i)
        if (modelo.variaveis[static_cast<size_t>(i)].habilitada) consideradas.push_back(static_cast<size_t>(i));
    std::vector<double*> destinos;
    for (size_t i : consideradas) {
        // Each enabled column is sized to the count of considered rows and written at row r below,
        // so the loop relies on that count matching the rows marked considerado.
        colunas_[i].resize(static_cast<size_t>(considerados));
        destinos.push_back(colunas_[i].data());
    }
    size_t r = 0;
    vazios_.assign(static_cast<size_t>(modelo.NumVariaveis()), {});
    // numero counts every row, considered or not, so empty cells are named by the data editor's
    // 1-based numbers, while r indexes only the considered rows.
    for (size_t numero = 1; numero <= modelo.dados.size(); ++numero) {
        const Dado& d = modelo.dados[numero - 1];
        if (!d.considerado) continue;
        const double* valores = d.valores.data();
        const size_t n = d.valores.size();
        for (size_t j = 0; j < consideradas.size(); ++j) {
            // A row whose value list is shorter than the variable index reads 0.0 for it.
            const double v = consideradas[j] < n ? valores[consideradas[j]] : 0.0;
            destinos[j][r] = v;
            if (v != v) vazios_[consideradas[j]].push_back(static_cast<int>(numero));
        }
        ++r;
    }
    for (int i = 0; i < modelo.NumVariaveis(); ++i) {
        const Variavel& v = modelo.variaveis[static_cast<size_t>(i)];
        if (!v.habilitada) continue;
        // Only the checked kinds read the tally of their values.
        static const ContagemValores semContagem;
        // The tally is computed only for the five checked kinds; the others get an empty static
        // tally that no branch reads.
        const bool comContagem = v.tipo == KindDicotomica || v.tipo == KindDicotomicaIsolada ||
                                 v.tipo == KindCodigoAlocado || v.tipo == KindCodigoAjustado ||
                                 v.tipo == KindDicotomicaGrupo;
        // An empty cell (a NaN) is named by its data; the tally counts the values there are.
        const std::vector<int>& vazios = vazios_[static_cast<size_t>(i)];
        if (!vazios.empty()) AdicionarLinha(v.nome, "Dados", MensagemValoresVazios(vazios));
        // With empty cells present, each NaN would count as a distinct value, so they are dropped
        // before tallying. The reference points into contador_ and stays valid until its next
        // Contar.
        const ContagemValores& contagem =
            !comContagem       ? semContagem
            : vazios.empty()   ? contador_.Contar(colunas_[static_cast<size_t>(i)])
                               : contador_.Contar(SemVazios(colunas_[static_cast<size_t>(i)]));
        // reportada starts true when empty cells were reported, so such a variable never also gets
        // a consistent row.
        bool verificada = true, reportada = !vazios.empty();
        std::string tipoTexto;
        switch (v.tipo) {
        case KindDicotomica:
            tipoTexto = "Dicotômica";
            reportada |= VerificarDicotomica(i, contagem, tipoTexto);
            break;
        case KindDicotomicaIsolada:
            tipoTexto = "Dicotômica Isolada";
            reportada |= VerificarDicotomica(i, contagem, tipoTexto);
            break;
        case KindCodigoAlocado:
        case KindCodigoAjustado:
            tipoTexto = v.tipo == KindCodigoAlocado ? "Código Alocado" : "Código Ajustado";
            reportada |= VerificarCodigo(i, contagem);
            break;
        case KindDicotomicaGrupo:
            tipoTexto = NumVariaveisGrupo(i) > 2 ? "Dicotômica de Grupo Maior que Dois" : "Dicotômica de Grupo Menor que Dois";
            reportada |= VerificarDicotomicaGrupo(i, contagem);
            break;
        default: verificada = false; break;
        }
        // A constant column always gets its own row, even after other findings. Otherwise a
        // consistent row is written only when nothing was reported, with the generic kind name for
        // unchecked kinds.
        if (TodosValoresIguais(i)) {
            AdicionarLinha(v.nome, "Dados", "Todos os valores são iguais");
        } else if (!verificada) {
            if (!reportada) AdicionarLinha(v.nome, NomeTipoVariavel(v.tipo), TextoDadosConsistentes);
        } else if (!reportada) {
            AdicionarLinha(v.nome, tipoTexto, TextoDadosConsistentes);
        }
    }
    // These three checks run after every variable, in this order, and use the buffers filled
    // above.
    VerificarFuncoesLineares();
    VerificarGruposDicotomicas();
    VerificarAmostra();
}

bool AnaliseConsistencia::VerificarDicotomica(int i, const ContagemValores& c, const std::string& tipoTexto) {
    const std::string& nome = modelo_->variaveis[static_cast<size_t>(i)].nome;
    // Any distinct count other than two, including a variable with no value at all, yields one row
    // and stops, with no per-value check and no finding in achados.
    if (c.valores.size() != 2) {
        AdicionarLinha(nome, tipoTexto, MensagemValoresDistintos(c.valores.size()));
        return true;
    }
    bool reportada = false;
    for (size_t j = 0; j < c.valores.size(); ++j) {
        // Each value seen fewer than minimo_ times gives both a finding and a row. With minimo_ at
        // 3, values 0 and 1 counted 10 and 2 times report only the 1.
        if (c.contagens[j] >= minimo_) continue;
        const std::string msg = MensagemMicronumerosidade(i, c.valores[j], c.contagens[j], minimo_);
        AdicionarAchado(i, Dicotomica, msg);
        AdicionarLinha(nome, tipoTexto, msg);
        reportada = true;
    }
    return reportada;
}

bool AnaliseConsistencia::VerificarDicotomicaGrupo(int i, const ContagemValores& c) {
    const std::string& nome = modelo_->variaveis[static_cast<size_t>(i)].nome;
    // NumVariaveisGrupo includes this variable, so a group of three or more enabled members is the
    // larger kind.
    const bool maior = NumVariaveisGrupo(i) > 2;
    const std::string tipoTexto = maior ? "Dicotômica de Grupo Maior que Dois" : "Dicotômica de Grupo Menor que Dois";
    const TipoMicronumerosidade tipo = maior ? DicotomicaGrupoMaiorQueDois : DicotomicaGrupoMenorQueDois;
    bool reportada = false;
    // Unlike the plain dichotomous check, a wrong distinct count here is also a finding, and the
    // per-value counts are still checked.
    if (c.valores.size() != 2) {
        const std::string msg = MensagemValoresDistintos(c.valores.size());
        AdicionarAchado(i, tipo, msg);
        AdicionarLinha(nome, tipoTexto, msg);
        reportada = true;
    }
    for (size_t j = 0; j < c.valores.size(); ++j) {
        if (c.contagens[j] >= minimo_) continue;
        const std::string msg = MensagemMicronumerosidade(i, c.valores[j], c.contagens[j], minimo_);
        AdicionarAchado(i, tipo, msg);
        AdicionarLinha(nome, tipoTexto, msg);
        reportada = true;
    }
    return reportada;
}

bool AnaliseConsistencia::VerificarCodigo(int i, const ContagemValores& c) {
    const Variavel& v = modelo_->variaveis[static_cast<size_t>(i)];
    const bool alocado = v.tipo == KindCodigoAlocado;
    const std::string tipoTexto = alocado ? "Código Alocado" : "Código Ajustado";
    bool reportada = false;
    // Every distinct value of a code variable must reach the minimum; there is no limit on how
    // many values it has.
    for (size_t j = 0; j < c.valores.size(); ++j) {
        if (c.contagens[j] >= minimo_) continue;
        const std::string msg = MensagemMicronumerosidade(i, c.valores[j], c.contagens[j], minimo_);
        AdicionarAchado(i, alocado ? CodigoAlocado : CodigoAjustado, msg);
        AdicionarLinha(v.nome, tipoTexto, msg);
        reportada = true;
    }
    return reportada;
}

// The part of b that a does not explain, from the centred cross products of the two.
std::vector<std::pair<size_t, size_t>> ParesFuncaoLinear(const std::vector<const std::vector<double>*>& colunas) {
    // vars keeps positions into colunas, which the caller maps back to variable indices.
    std::vector<size_t> vars;
    std::vector<double> medias, quadrados;
    for (size_t i = 0; i < colunas.size(); ++i) {
        const std::vector<double>& x = *colunas[i];
        if (x.empty()) continue;
        double total = 0.0;
        for (const double a : x) total += a;
        const double media = total / static_cast<double>(x.size());
        double q = 0.0;
        for (const double a : x) q += (a - media) * (a - media);
        // Skips columns with no rows, constant columns, columns with a NaN and sums that
        // overflowed, so every kept column has a positive, finite spread.
        if (!std::isfinite(q) || q == 0.0) continue;  // constant, an empty cell (NaN) among them, or overflow
        vars.push_back(i);
        medias.push_back(media);
        quadrados.push_back(q);
    }
    std::vector<std::pair<size_t, size_t>> pares;
    // For each later column b, tests every earlier kept column a and records only the first one
    // that explains b, so each b appears at most once.
    for (size_t b = 1; b < vars.size(); ++b) {
        const std::vector<double>& xb = *colunas[vars[b]];
        for (size_t a = 0; a < b; ++a) {
            const std::vector<double>& xa = *colunas[vars[a]];
            double s = 0.0;
            for (size_t r = 0; r < xa.size(); ++r) s += (xa[r] - medias[a]) * (xb[r] - medias[b]);
            // Compares b's sum of squares left after a straight-line fit on a (Qb − s²/Qa) with a
            // small fraction of Qb. For a = 1,2,3 and b = 2,4,6, Qa = 2, Qb = 8 and s = 4, so the
            // remainder is 0 and the two form a pair. The test is written negated so that a NaN
            // remainder makes no pair.
            if (!(quadrados[b] - s / quadrados[a] * s <= nucleo::PivoRelativoMinimo * quadrados[b])) continue;
            pares.emplace_back(vars[a], vars[b]);
            break;
        }
    }
    return pares;
}

// Two considered independent variables, neither constant nor with an empty cell, whose
// values are an exact linear function of each other (ParesFuncaoLinear). A fit cannot tell them apart in the
// form x (nor, when one is a multiple of the other, in one same transformation), so the
// calculation leaves out the equations that hold them so. One row on the later variable of
// each pair.
void AnaliseConsistencia::VerificarFuncoesLineares() {
    const TModelo& m = *modelo_;
    std::vector<int> vars;
    std::vector<const std::vector<double>*> colunas;
    for (int i = 0; i < m.NumVariaveis(); ++i) {
        const Variavel& v = m.variaveis[static_cast<size_t>(i)];
        // Dependent, disabled and constant variables are left out before the pair search.
        if (!v.habilitada || v.dependente == "S" || TodosValoresIguais(i)) continue;
        vars.push_back(i);
        colunas.push_back(&colunas_[static_cast<size_t>(i)]);
    }
    // Pair indices are positions in colunas and vars, turned back into model indices here; the row
    // goes on b, the later variable.
    for (const auto& [a, b] : ParesFuncaoLinear(colunas)) {
        const std::string& nomeA = m.variaveis[static_cast<size_t>(vars[a])].nome;
        AdicionarLinha(m.variaveis[static_cast<size_t>(vars[b])].nome, "Dados",
                       "Função linear exata da variável " + nomeA +
                           ": as equações com as duas na forma x (ou, sendo proporcionais, com a mesma "
                           "transformação) não são calculadas");
    }
}

bool AnaliseConsistencia::TodosValoresIguais(int i) const {
    // With no data at all, no column is called constant.
    if (modelo_->NumDados() == 0) return false;
    const std::vector<double>& coluna = colunas_[static_cast<size_t>(i)];
    if (vazios_[static_cast<size_t>(i)].empty()) {
        for (const double x : coluna)
            if (x != coluna.front()) return false;
        return true;
    }
    // Empty cells are reported on their own; the values there are are compared. A column
    // with no value at all is not said to be constant.
    const auto primeiro = std::find_if(coluna.begin(), coluna.end(), [](double x) { return x == x; });
    if (primeiro == coluna.end()) return false;
    for (const double x : coluna)
        if (x == x && x != *primeiro) return false;
    return true;
}

// One number gives the singular text, and up to MaximoDadosVazios numbers are listed in full.
// Longer lists show the first 20 and the count of the rest, so 25 numbers end in "e mais 5".
std::string AnaliseConsistencia::MensagemValoresVazios(const std::vector<int>& numeros) {
    if (numeros.size() == 1) return "Valor vazio no dado " + std::to_string(numeros[0]);
    if (numeros.size() <= MaximoDadosVazios) return "Valores vazios nos dados " + ListaNumeros(numeros);
    std::string texto = "Valores vazios em " + std::to_string(numeros.size()) + " dados: ";
    for (size_t k = 0; k < MaximoDadosVazios; ++k) texto += (k > 0 ? ", " : "") + std::to_string(numeros[k]);
    return texto + " e mais " + std::to_string(numeros.size() - MaximoDadosVazios);
}

// Counts enabled group dichotomous variables with the same detalheTipo text, this one included.
int AnaliseConsistencia::NumVariaveisGrupo(int i) const {
    const std::string& grupo = modelo_->variaveis[static_cast<size_t>(i)].detalheTipo;
    return static_cast<int>(std::count_if(modelo_->variaveis.begin(), modelo_->variaveis.end(), [&](const Variavel& v) {
        return v.habilitada && v.tipo == KindDicotomicaGrupo && v.detalheTipo == grupo;
    }));
}

void AnaliseConsistencia::VerificarGruposDicotomicas() {
    // Group text -> its members in model order; the map orders the texts byte by byte.
    std::map<std::string, std::vector<int>> grupos;
    // Only enabled variables of the group kind join, keyed by their detalheTipo text.
    for (int i = 0; i < modelo_->NumVariaveis(); ++i) {
        const Variavel& v = modelo_->variaveis[static_cast<size_t>(i)];
        if (v.habilitada && v.tipo == KindDicotomicaGrupo) grupos[v.detalheTipo].push_back(i);
    }
    const int considerados = modelo_->NumDadosHabilitados();
    for (const auto& [grupo, membros] : grupos) {
        const size_t p = membros.size();
        // Each member's lowest and next values over the considered rows.
        std::vector<std::vector<double>> valores(p);
        for (size_t m = 0; m < p; ++m) {
            // Collects each member's distinct non-empty values, sorted, so index 0 is its lowest
            // and index 1 its next. SemVazios runs after the tally because each NaN comes out as
            // its own entry.
            valores[m] = SemVazios(contador_.Contar(colunas_[static_cast<size_t>(membros[m])]).valores);
            std::sort(valores[m].begin(), valores[m].end());
        }
        // If some member has no value at all, no case is counted. Every considered row then has an
        // empty cell, so the overlap test below finds nothing.
        const bool temPrimeiros = std::all_of(valores.begin(), valores.end(), [](const auto& v) { return !v.empty(); });
        int total = 0;
        // Case 0: every member at its first value; case k + 1: member k at its second.
        for (size_t caso = 0; temPrimeiros && caso <= p; ++caso) {
            // A member without a second value has no case of its own: no row can hold it.
            if (caso > 0 && valores[caso - 1].size() < 2) continue;
            std::vector<double> alvo(p);
            // alvo is the row pattern of this case; for two members with values 0 and 1 the cases
            // are (0, 0), (1, 0) and (0, 1).
            for (size_t m = 0; m < p; ++m) alvo[m] = valores[m][caso == m + 1 ? 1 : 0];
            // Cases differ in at least one member, so each row is counted in one case at most, and
            // total counts the rows that fit some case.
            int contagem = 0;
            for (size_t r = 0; r < colunas_[static_cast<size_t>(membros[0])].size(); ++r) {
                bool igual = true;
                for (size_t m = 0; m < p && igual; ++m) igual = colunas_[static_cast<size_t>(membros[m])][r] == alvo[m];
                if (igual) ++contagem;
            }
            total += contagem;
            // A case with fewer than minimo_ rows gets a row naming each member's value; its count
            // still adds to total.
            if (contagem >= minimo_) continue;
            std::string textoCaso;
            for (size_t m = 0; m < p; ++m)
                textoCaso += modelo_->variaveis[static_cast<size_t>(membros[m])].nome + " = " +
                             modelo_->FormatarValor(membros[m], alvo[m]) + " ";
            std::string msg = "Deve haver no mínimo " + std::to_string(minimo_) + " dados pra o caso " + textoCaso;
            if (contagem == 0) msg += " mas nenhum dado foi encontrado";
            else if (contagem == 1) msg += " mas apenas um dado foi encontrado";
            else msg += " mas foram encontrados apenas " + std::to_string(contagem) + " dado(s)";
            AdicionarLinha(grupo, TipoGrupo, msg);
        }
        // A row with an empty member (reported as such) falls in no case and is no overlap.
        int comVazio = 0;
        // Counts rows where any member is empty; those rows fit no case, since a NaN equals no
        // target.
        for (size_t r = 0; r < colunas_[static_cast<size_t>(membros[0])].size(); ++r)
            comVazio += std::any_of(membros.begin(), membros.end(), [&](int m) {
                const double x = colunas_[static_cast<size_t>(m)][r];
                return x != x;
            });
        // Any other row fits no case, such as two members at their second value or a member at a
        // third value. For a two-member group, one row (1, 1) makes the difference 1.
        if (total != considerados - comVazio)
            AdicionarLinha(grupo, TipoGrupo,
                           "Apenas uma variável dicotômica pode ter o valor máximo em cada dado. Existe(m) " +
                               std::to_string(considerados - comVazio - total) + " caso(s) onde mais de uma " +
                               "variável tem o valor máximo no mesmo dado");
    }
}

void AnaliseConsistencia::VerificarAmostra() {
    // Three considered data are needed per enabled variable; 5 variables and 12 data leave 3
    // missing.
    const int falta = 3 * modelo_->NumVariaveisHabilitadas() - modelo_->NumDadosHabilitados();
    if (falta <= 0) return;
    mensagemAmostra = "NBR-14653-2 Micronumerosidade - Faltam " + std::to_string(falta) + " dados";
    faltamDados_ = true;
    AdicionarLinha(" - ", " - ", mensagemAmostra);
}

// Rebuilds the empty-cell text from the model alone, one line per enabled variable, without
// touching any analysis state; the numbers are 1-based positions among all rows.
std::string TextoValoresVazios(const TModelo& modelo) {
    std::string texto;
    for (int i = 0; i < modelo.NumVariaveis(); ++i) {
        const Variavel& v = modelo.variaveis[static_cast<size_t>(i)];
        if (!v.habilitada) continue;
        std::vector<int> numeros;
        for (size_t numero = 1; numero <= modelo.dados.size(); ++numero) {
            const Dado& d = modelo.dados[numero - 1];
            if (d.considerado && static_cast<size_t>(i) < d.valores.size() && d.valores[static_cast<size_t>(i)] != d.valores[static_cast<size_t>(i)])
                numeros.push_back(static_cast<int>(numero));
        }
        if (!numeros.empty()) texto += v.nome + ": " + AnaliseConsistencia::MensagemValoresVazios(numeros) + "\n";
    }
    return texto;
}
