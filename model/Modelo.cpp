/*
 * Implements TModelo's construction, counts and look-ups, the editing of variables, rows and
 * simulations, and the discarding, applying and formatting of results. Each row (Dado) holds one
 * value per variable in variable order, so every insert, delete or swap of a variable is mirrored
 * in both dados and simulacoes to keep the columns aligned, with the dependent kept last. Edits
 * that change the variables go through LimparResultados, which drops the equations and resizes the
 * two spatial blocks to the current counts. Results flow from the record chosen by equacaoAtual
 * (counted from 1) into the variables and the model's statistic fields through the two Aplicar
 * methods.
 */
#include "model/Modelo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ModeloArquivo.h"
#include "model/TextoNumeros.h"

TModelo::TModelo() {
    // Each spatial block's tipo is its index: 0 for the lag block, 1 for the error block.
    modelosEspaciais[0].tipo = 0;
    modelosEspaciais[1].tipo = 1;
    IniciarThreadTreinamento();  // last: the thread sees every field initialised
}

// Same start as the default constructor, but no training thread is started.
TModelo::TModelo(SemTreinamento) {
    modelosEspaciais[0].tipo = 0;
    modelosEspaciais[1].tipo = 1;
}

// Fields not assigned here keep their defaults, among them the file name and mark, dadosAvaliacao,
// the copied statistics (f, r2...), the network and its settings, and no training thread is
// started.
TModelo::TModelo(const TModelo* o) {
    nomeModelo = o->nomeModelo;
    autor = o->autor;
    dataCriacao = o->dataCriacao;
    reservado = o->reservado;
    informacao = o->informacao;
    senhaLeitura = o->senhaLeitura;
    senhaCompleta = o->senhaCompleta;
    protecao = o->protecao;
    variaveis = o->variaveis;
    dados = o->dados;
    simulacoes = o->simulacoes;
    proximaSimulacao = o->proximaSimulacao;
    formatadores = o->formatadores;
    estimativaProjecao = o->estimativaProjecao;
    tipoDistancia = o->tipoDistancia;
    matrizDistancias = o->matrizDistancias;
    matrizPesos = o->matrizPesos;
    distanciaMaxima = o->distanciaMaxima;
    matrizDistanciasMontada = o->matrizDistanciasMontada;
    matrizPesosMontada = o->matrizPesosMontada;
    modelosEspaciais = o->modelosEspaciais;
    tipoModeloEspacial = o->tipoModeloEspacial;
    formatoCoordenada = o->formatoCoordenada;
    // With acesso neither "completo" nor "leitura", Salvar refuses to save the copy.
    acesso.clear();

    // The copy answers for its current equation with its own copy of the records, and
    // claims to be calculated only when it has one to answer with.
    equacoes.reserve(o->equacoes.size());
    // Each record is copied into a new unique_ptr, so the copy never shares results with the
    // origin. Example: equacaoAtual 3 with two records makes EquacaoCorrente null, so the copy is
    // not calculated and equacaoAtual becomes 0.
    for (const auto& e : o->equacoes) equacoes.push_back(std::make_unique<ResultadoEquacao>(*e));
    equacaoAtual = o->equacaoAtual;
    calculado = o->calculado && EquacaoCorrente() != nullptr;
    if (!calculado) equacaoAtual = 0;
}

TModelo::~TModelo() { EncerrarThreadTreinamento(); }

int TModelo::NumVariaveisHabilitadas() const {
    return static_cast<int>(std::count_if(variaveis.begin(), variaveis.end(),
                                          [](const Variavel& v) { return v.habilitada; }));
}

int TModelo::NumDadosHabilitados() const {
    return static_cast<int>(
        std::count_if(dados.begin(), dados.end(), [](const Dado& d) { return d.considerado; }));
}

void TModelo::VerificarIndiceVariavel(int indice) const {
    if (indice < 0 || indice >= NumVariaveis()) throw std::out_of_range(MsgIndiceVariavelInvalido);
}

void TModelo::VerificarIndiceDado(int indice) const {
    if (indice < 0 || indice >= NumDados()) throw std::out_of_range(MsgIndiceDadoInvalido);
}

// Assumes each row has at least indice+1 values; only considered rows take part.
double TModelo::MinimoVariavel(int indice) const {
    VerificarIndiceVariavel(indice);
    double minimo = std::numeric_limits<double>::max();
    for (const Dado& d : dados)
        if (d.considerado && d.valores[indice] < minimo) minimo = d.valores[indice];
    return minimo;
}

double TModelo::MaximoVariavel(int indice) const {
    VerificarIndiceVariavel(indice);
    double maximo = -std::numeric_limits<double>::max();
    for (const Dado& d : dados)
        if (d.considerado && d.valores[indice] > maximo) maximo = d.valores[indice];
    return maximo;
}

// When names repeat, the first match wins.
int TModelo::IndiceVariavelPorNome(const std::string& nome) const {
    const auto it = std::find(variaveis.begin(), variaveis.end(), nome);
    return it == variaveis.end() ? -1 : static_cast<int>(it - variaveis.begin());
}

// The first variable flagged "S" is taken; -1 when none is.
int TModelo::IndiceDependente() const {
    for (int i = 0; i < NumVariaveis(); ++i)
        if (variaveis[i].dependente == "S") return i;
    return -1;
}

bool TModelo::TemCodigoAlocado() const {
    return std::any_of(variaveis.begin(), variaveis.end(), [](const Variavel& v) { return v.tipo == 5; });
}

// Types outside 0–10 give ""; type 7 appends its detail to the type name, and type 9 shows only
// the detail.
std::string TModelo::DescricaoTipoVariavel(int indice) const {
    VerificarIndiceVariavel(indice);
    const Variavel& v = variaveis[indice];
    if (v.tipo < 0 || v.tipo > 10) return {};
    if (v.tipo == 7) return NomeTipoVariavel(7) + ": " + v.detalheTipo;
    if (v.tipo == 9) return v.detalheTipo;
    return NomeTipoVariavel(v.tipo);
}

std::string TModelo::TituloJanela() const { return nomeModelo + " - [" + nomeArquivo + "]"; }

// Clears only when there is something to clear, so an unchanged model does not get modificado set
// by LimparResultados.
void TModelo::DescartarResultadosExistentes() {
    if (calculado || !equacoes.empty()) LimparResultados();
}

// Example: variables [A,B,Y] and a row [a,b,y] become [A,B,new,Y] and [a,b,0,y], and the reference
// to index 2 is returned. That reference is invalidated by any later growth of variaveis.
Variavel& TModelo::IncluirVariavel() {
    DescartarResultadosExistentes();
    const size_t n = variaveis.size();
    auto alargar = [n](std::vector<Dado>& linhas) {
        for (Dado& d : linhas) {
            d.valores.resize(n + 1, 0.0);
            if (n > 0) {
                // The dependent's value moves to the new last slot, and the freed slot gets 0.
                d.valores[n] = d.valores[n - 1];
                d.valores[n - 1] = 0.0;
            }
        }
    };
    alargar(dados);
    alargar(simulacoes);
    if (n == 0) {
        variaveis.emplace_back();
        return variaveis[0];
    }
    variaveis.push_back(variaveis[n - 1]);
    variaveis[n - 1] = Variavel();
    return variaveis[n - 1];
}

// Unlike IncluirVariavel, this always calls LimparResultados, so modificado is set even without
// results. Rows too short to hold the index are left unchanged.
void TModelo::ExcluirVariavel(int indice) {
    VerificarIndiceVariavel(indice);
    const bool eraDependente = variaveis[indice].dependente == "S";
    variaveis.erase(variaveis.begin() + indice);
    auto remover = [indice](std::vector<Dado>& linhas) {
        for (Dado& d : linhas)
            if (indice < static_cast<int>(d.valores.size())) d.valores.erase(d.valores.begin() + indice);
    };
    remover(dados);
    remover(simulacoes);
    // A model with variables always has a dependent: the last one.
    if (eraDependente && !variaveis.empty()) variaveis.back().dependente = "S";
    LimparResultados();
}

// Example: [A,B,Y] with indice 0 flags Y "N" and A "S", then swaps them to [Y,B,A]. Every row
// swaps its values 0 and 2, so the old dependent takes the chosen variable's place.
bool TModelo::DefinirDependente(int indice) {
    VerificarIndiceVariavel(indice);
    const int ultimo = NumVariaveis() - 1;
    if (indice == ultimo) return false;
    DescartarResultadosExistentes();
    variaveis[ultimo].dependente = "N";
    variaveis[indice].dependente = "S";
    std::swap(variaveis[indice], variaveis[ultimo]);
    auto trocar = [indice, ultimo](std::vector<Dado>& linhas) {
        for (Dado& d : linhas) std::swap(d.valores[indice], d.valores[ultimo]);
    };
    trocar(dados);
    trocar(simulacoes);
    return true;
}

// Example: enabled flags [T,F,T,T] with four justifications (3+1). Toggling index 1 counts one
// enabled variable before it and inserts "" at 1, leaving five. The count and the branch read the
// old flag, so they must run before the flip. Sizes that do not match leave the justifications
// untouched.
void TModelo::AlternarVariavel(int indice) {
    VerificarIndiceVariavel(indice);
    editado = true;
    LimparResultados();
    // The appraisal justifications follow the enabled variables (one each and a spare):
    // the variable's own is removed, or an empty one inserted at its place.
    auto& justificativas = dadosAvaliacao.justificativas;
    if (justificativas.size() == static_cast<size_t>(NumVariaveisHabilitadas()) + 1) {
        const auto posicao = static_cast<std::ptrdiff_t>(
            std::count_if(variaveis.begin(), variaveis.begin() + indice, [](const Variavel& v) { return v.habilitada; }));
        if (variaveis[indice].habilitada) justificativas.erase(justificativas.begin() + posicao);
        else justificativas.insert(justificativas.begin() + posicao, std::string());
    }
    variaveis[indice].habilitada = !variaveis[indice].habilitada;
}

// The copy is never considered, whatever the argument says; results are not discarded.
void TModelo::IncluirDado(const Dado& dado) {
    dados.push_back(dado);
    dados.back().considerado = false;
}

// The caller learns whether a row was deleted by comparing the result with NumDados(); an invalid
// index changes nothing.
int TModelo::ExcluirDado(int indice) {
    const int antes = NumDados();
    if (indice >= 0 && indice < antes) dados.erase(dados.begin() + indice);
    return antes;
}

// The check stops at the first refused value. A value past the variable list is named by its
// 1-based position: values [5, 2e14] with variables A and B name "B".
bool TModelo::SimulacaoAceita(const Dado& dado) const {
    for (size_t j = 0; j < dado.valores.size(); ++j) {
        if (ValorSimulacaoAceito(dado.valores[j])) continue;
        const std::string nome = j < variaveis.size() ? variaveis[j].nome : std::to_string(j + 1);
        AvisarArquivo(MsgSimulacaoForaDaFaixa + ("\"" + nome + "\"") + MsgSimulacaoForaDaFaixaFim);
        return false;
    }
    return true;
}

bool TModelo::IncluirSimulacao(const Dado& dado, bool avancar) {
    if (!SimulacaoAceita(dado)) return false;
    // The counter advances only for an accepted row.
    if (avancar) ++proximaSimulacao;
    simulacoes.push_back(dado);
    return true;
}

// Returns a copy; an invalid index gives a default Dado.
Dado TModelo::Simulacao(int indice) const {
    if (indice < 0 || indice >= NumSimulacoes()) return Dado();
    return simulacoes[indice];
}

bool TModelo::AlterarSimulacao(int indice, const Dado& dado) {
    if (indice < 0 || indice >= NumSimulacoes() || !SimulacaoAceita(dado)) return false;
    simulacoes[indice] = dado;
    return true;
}

void TModelo::ExcluirSimulacao(int indice) {
    if (indice >= 0 && indice < NumSimulacoes()) simulacoes.erase(simulacoes.begin() + indice);
}

void TModelo::LimparSimulacoes() { simulacoes.clear(); }

// Must run after the variables or rows change, because the spatial blocks are resized to the
// counts at this moment.
void TModelo::LimparResultados() {
    equacoes.clear();
    calculado = false;
    modificado = true;
    modoProjecao = false;
    matrizDistanciasMontada = false;
    matrizPesosMontada = false;
    LimparModeloEspacial(0);
    LimparModeloEspacial(1);
}

// Blocks outside 0–1 are ignored. resize keeps the surviving entries' old values; only added
// entries start at 0.
void TModelo::LimparModeloEspacial(int bloco) {
    if (bloco < 0 || bloco > 1) return;
    TModeloEspacial& m = modelosEspaciais[bloco];
    m.calculado = false;
    m.coeficientes.resize(static_cast<size_t>(NumVariaveisHabilitadas()), 0.0);
    m.rho = 0.0;
    m.intercepto = 0.0;
    m.valoresAjustados.resize(static_cast<size_t>(NumDadosHabilitados()), 0.0);
}

// equacaoAtual 1 gives equacoes[0]; 0 or any value past the count gives null.
ResultadoEquacao* TModelo::EquacaoCorrente() const {
    if (equacaoAtual < 1 || equacaoAtual > NumEquacoes()) return nullptr;
    return equacoes[equacaoAtual - 1].get();
}

// Position p of the record goes to the p-th enabled variable. Example: with B disabled in [A,B,Y],
// A takes 0 and Y takes 1. Disabled variables and those beyond the record's positions keep their
// values.
void TModelo::AplicarCoeficientesEquacao() {
    const ResultadoEquacao* e = calculado ? EquacaoCorrente() : nullptr;
    if (!e) return;
    int p = 0;
    for (Variavel& v : variaveis) {
        if (!v.habilitada) continue;
        if (p >= e->NumPosicoes()) break;
        v.coeficiente = e->coeficientes[p];
        v.transformacao = e->transformacoes[p];
        v.parametro = e->parametros[p];
        ++p;
    }
}

// Does nothing unless the model is calculated and has a current record. A verdict list shorter
// than the positions gives "" for the rest.
void TModelo::AplicarResultadosEquacao() {
    const ResultadoEquacao* e = calculado ? EquacaoCorrente() : nullptr;
    if (!e) return;
    int p = 0;
    for (Variavel& v : variaveis) {
        if (!v.habilitada) continue;
        if (p >= e->NumPosicoes()) break;
        v.coeficiente = e->coeficientes[p];
        v.transformacao = e->transformacoes[p];
        v.parametro = e->parametros[p];
        v.valorT = e->valoresT[p];
        v.durbinWatson = e->durbinWatson[p];
        v.r2AjustadoSem = e->r2AjustadoSem[p];
        v.veredictoDurbinWatson =
            p < static_cast<int>(e->veredictosDurbinWatson.size()) ? e->veredictosDurbinWatson[p] : std::string();
        ++p;
    }
    f = e->f;
    nivelConfiancaF = e->nivelConfiancaF;
    numAcima2S = e->numAcima2S;
    numAcima2SOriginal = e->numAcima2SOriginal;
    std::copy(std::begin(e->faixasResiduos), std::end(e->faixasResiduos), faixasResiduos);
    r2 = e->r2;
    r2Original = e->r2Original;
    r2Ajustado = e->r2Ajustado;
    r = e->r;
    rOriginal = e->rOriginal;
}

// A variable with its own decimals overrides the general count; null uses the general one.
std::string TModelo::FormatarValorVariavel(const Variavel* variavel, double valor) const {
    int d = formatadores.CasasDecimaisGeral();
    if (variavel && variavel->decimaisProprios) d = variavel->casasDecimais;
    return FormatarNumeroCom(formatadores, valor, d);
}

std::string TModelo::FormatarValor(int indice, double valor) const {
    const Variavel* v = indice >= 0 && indice < NumVariaveis() ? &variaveis[indice] : nullptr;
    return FormatarValorVariavel(v, valor);
}

// An unknown name falls back to the last variable's formats, and an empty model to the general
// ones.
std::string TModelo::FormatarValorPorNome(const std::string& nome, double valor) const {
    const int i = IndiceVariavelPorNome(nome);
    const Variavel* v = i >= 0 ? &variaveis[i] : (variaveis.empty() ? nullptr : &variaveis.back());
    return FormatarValorVariavel(v, valor);
}

// The variable, index and name are not used: every text is read with the model's formats alone.
double TModelo::ConverterTexto(const Variavel*, const std::string& texto) const {
    return LerNumeroCom(formatadores, texto);
}

double TModelo::ConverterValor(int, const std::string& texto) const { return ConverterTexto(nullptr, texto); }

double TModelo::ConverterValorPorNome(const std::string&, const std::string& texto) const {
    return ConverterTexto(nullptr, texto);
}
