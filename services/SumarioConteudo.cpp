/*
 * Turns a model into the texts its document window shows and copies. Each public function first
 * makes the model's formatters current, then reads counts, fit results and per-variable values.
 * Grid rows come from LinhasVariaveis, which TextoVariaveis joins into text. The side panels and
 * the "Copiar Resultados" text share the same formatting helpers and residual-band limits. The
 * network status line is built in two steps: EstadoRedeModelo copies the state under the model's
 * lock, and TextoStatusRede formats that copy without touching the model.
 */
#include "services/SumarioConteudo.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/TabelasEstatisticas.h"
#include "model/TextoNumeros.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {
std::string Inteiro(long long v) { return std::to_string(v); }

// Only codes 1 to 3 have names; any other code gives an empty string, which TextoResultados and
// the panels treat specially.
std::string NomeMetodo(int metodo) {
    switch (metodo) {
    case 1: return "Geral";
    case 2: return "Dirigido";
    case 3: return "Simplificado";
    default: return std::string();
    }
}

// 100 − 100 × P(|T| ≤ |t|): the significance of a coefficient, in %.
double SignificanciaT(const TModelo& m, double t) {
    // The degrees of freedom are considered data minus considered variables. For example, 30 data
    // and 4 variables give 26; a probability of 0.95 then gives a significance of 5 %.
    const int gl = m.NumDadosHabilitados() - m.NumVariaveisHabilitadas();
    return 100.0 - 100.0 * ProbabilidadeStudent(gl, t);
}

// Reads the current equation only when the model is calculated and equacaoAtual is a valid 1-based
// index. Otherwise, or when the position lies beyond that equation's positions, it names the
// automatic transformation. A power transformation is labelled with its exponent, taken from the
// parameter at the same position.
std::string Escala(const TModelo& m, int posicao, bool dependente) {
    const ResultadoEquacao* eq = nullptr;
    if (m.Calculado() && m.equacaoAtual >= 1 && m.equacaoAtual <= m.NumEquacoes())
        eq = m.equacoes[static_cast<size_t>(m.equacaoAtual - 1)].get();
    if (!eq || posicao >= eq->NumPosicoes())
        return dependente ? NomeTransformacaoY(TransfAuto) : NomeTransformacaoX(TransfAuto);
    const int codigo = eq->transformacoes[static_cast<size_t>(posicao)];
    if (codigo == TransfPotencia) {
        const std::string expoente = FormatarGeral(eq->parametros[static_cast<size_t>(posicao)]);
        return dependente ? RotuloPotenciaY(expoente) : RotuloPotenciaX(expoente);
    }
    return dependente ? NomeTransformacaoY(codigo) : NomeTransformacaoX(codigo);
}
}  // namespace

const std::array<std::string, 6>& TitulosGradeVariaveis() {
    static const std::array<std::string, 6> titulos = {"", "Variável", "Escala", "T. Observado",
                                                       "Significância (%)", "Det. Ajustado"};
    return titulos;
}

std::vector<LinhaVariavel> LinhasVariaveis(TModelo& m) {
    // Made current before any number is formatted, so every cell uses this model's separators.
    DefinirFormatadoresAtuais(&m.formatadores);
    const bool calculado = m.Calculado();
    std::vector<LinhaVariavel> linhas;
    // p counts only considered variables; it is the position Escala looks up. For example, if
    // variable 1 is not considered, variable 2 reads position 1.
    int p = 0;
    const int n = m.NumVariaveis();
    for (int i = 0; i < n; ++i) {
        const Variavel& v = m.variaveis[static_cast<size_t>(i)];
        LinhaVariavel l;
        l.considerada = v.habilitada;
        // The last variable is the dependent one.
        l.dependente = i == n - 1;
        l.celulas[0] = v.habilitada ? "" : "*";
        l.celulas[1] = v.nome;
        if (v.habilitada) {
            l.celulas[2] = Escala(m, p, l.dependente);
            // The dependent variable, and every variable of an uncalculated model, leave the t,
            // significance and adjusted cells empty.
            if (!l.dependente && calculado) {
                const double sig = SignificanciaT(m, v.valorT);
                l.celulas[3] = FormatarT(v.valorT);
                l.celulas[4] = FormatarSignificancia(sig);
                l.celulas[5] = FormatarCoeficiente(v.r2AjustadoSem);
                // Strictly above 30, so a significance of exactly 30 % is not flagged.
                l.significanciaAlta = sig > 30.0;
                l.ajustadoMaior = v.r2AjustadoSem > m.r2Ajustado;
            }
            ++p;
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<LinhaDurbinWatson> LinhasDurbinWatson(TModelo& m) {
    DefinirFormatadoresAtuais(&m.formatadores);
    std::vector<LinhaDurbinWatson> linhas;
    // Empty unless the model is calculated and its Durbin-Watson values were computed.
    if (!m.Calculado() || !m.durbinWatsonCalculado) return linhas;
    for (const Variavel& v : m.variaveis)
        if (v.habilitada) linhas.push_back({v.nome, FormatarDurbin(v.durbinWatson), v.veredictoDurbinWatson});
    return linhas;
}

PaineisSumario Paineis(TModelo& m) {
    DefinirFormatadoresAtuais(&m.formatadores);
    PaineisSumario p;
    p.variaveisTotal = Inteiro(m.NumVariaveis());
    p.variaveisConsideradas = Inteiro(m.NumVariaveisHabilitadas());
    p.dadosTotal = Inteiro(m.NumDados());
    p.dadosConsiderados = Inteiro(m.NumDadosHabilitados());
    p.grausLiberdade = Inteiro(m.GrausLiberdade());
    p.calculado = m.Calculado();
    // An uncalculated model leaves every results text empty.
    if (!p.calculado) return p;
    p.determinacaoLinear = FormatarCoeficiente(m.r2);
    p.determinacaoNaoLinear = FormatarCoeficiente(m.r2Original);
    p.determinacaoAjustada = FormatarCoeficiente(m.r2Ajustado);
    p.correlacaoLinear = FormatarCoeficiente(m.r);
    p.desvioLinear = FormatarDesvio(m.ErroPadrao());
    p.desvioNaoLinear = FormatarDesvio(m.ErroPadraoOriginal());
    p.fCalculado = FormatarF(m.f);
    // The significance is one minus the F confidence; a confidence of 0.99 passes 0.01.
    p.significanciaF = FormatarSignificancia(1.0 - m.nivelConfiancaF);
    if (m.durbinWatsonCalculado && !m.variaveis.empty()) {
        // The panel shows the last variable's value, which is the dependent one.
        p.durbinValor = FormatarDurbin(m.variaveis.back().durbinWatson);
        p.durbinVeredicto = m.variaveis.back().veredictoDurbinWatson;
    }
    p.outliersLinear = Inteiro(m.numAcima2S);
    p.outliersNaoLinear = Inteiro(m.numAcima2SOriginal);
    p.metodo = NomeMetodo(m.metodo);
    p.criterio = m.criterio != 0 ? "Não Linear" : "Linear";
    p.equacao = Inteiro(m.equacaoAtual);
    // Each band's share of residuals is written as a whole number with a percent sign.
    for (int i = 0; i < 3; ++i) p.normalidade[static_cast<size_t>(i)] = Inteiro(m.faixasResiduos[i]) + " %";
    p.faixasNormalidade = LegendasFaixasResiduos();
    return p;
}

std::array<std::string, 3> LimitesFaixasResiduos() {
    // The first limit is written as a plain "1"; the others go through the current formatter with
    // two decimals, giving "1,64" with a comma separator.
    return {"1", FormatarNumeroAtual(1.64, 2), FormatarNumeroAtual(1.96, 2)};
}

std::array<std::string, 3> LegendasFaixasResiduos() {
    const auto limites = LimitesFaixasResiduos();
    // The first legend uses "a" between its bounds; the others join the signed limits with no
    // spaces.
    return {"-1 a +1", "-" + limites[1] + "+" + limites[1], "-" + limites[2] + "+" + limites[2]};
}

std::string TextoResultados(TModelo& m) {
    DefinirFormatadoresAtuais(&m.formatadores);
    std::string t;
    auto linha = [&t](const std::string& s) { t += s + "\n"; };
    linha("Variáveis");
    linha("Total: " + Inteiro(m.NumVariaveis()));
    linha("Consideradas: " + Inteiro(m.NumVariaveisHabilitadas()));
    linha("");
    linha("Dados");
    linha("Total: " + Inteiro(m.NumDados()));
    linha("Considerados: " + Inteiro(m.NumDadosHabilitados()));
    if (!m.Calculado()) return t;
    linha("");
    linha("Desvio Padrão");
    linha("Linear: " + FormatarDesvio(m.ErroPadrao()));
    linha("Não Linear: " + FormatarDesvio(m.ErroPadraoOriginal()));
    linha("");
    linha("Coeficiente de Determinação");
    linha("Linear: " + FormatarCoeficiente(m.r2));
    linha("Ajustada: " + FormatarCoeficiente(m.r2Ajustado));
    linha("Não Linear: " + FormatarCoeficiente(m.r2Original));
    linha("");
    linha("Coeficiente de Correlação");
    linha("Linear: " + FormatarCoeficiente(m.r));
    linha("Não Linear: " + FormatarCoeficiente(m.rOriginal));
    linha("");
    linha("Fisher-Snedecor");
    linha("F Calculado: " + FormatarF(m.f));
    linha("Significância: " + FormatarSignificancia(1.0 - m.nivelConfiancaF));
    linha("");
    linha("Normalidade dos resíduos");
    const auto limites = LimitesFaixasResiduos();
    for (size_t b = 0; b < limites.size(); ++b)
        linha(Inteiro(m.faixasResiduos[b]) + "% dos resíduos situados entre -" + limites[b] + " e +" + limites[b] + " s");
    linha("");
    linha("Outliers");
    linha("Linear: " + Inteiro(m.numAcima2S));
    linha("Não Linear: " + Inteiro(m.numAcima2SOriginal));
    linha("");
    linha("Cálculo");
    const std::string metodo = NomeMetodo(m.metodo);
    // An unknown method writes nothing after "Tipo: ", and the next line follows on the same line.
    t += "Tipo: " + metodo + (metodo.empty() ? "" : "\n");
    linha(std::string("Critério: ") + (m.criterio != 0 ? "Não Linear" : "Linear"));
    linha("Equação: " + Inteiro(m.equacaoAtual));
    return t;
}

std::string TextoVariaveis(TModelo& m) {
    const std::vector<LinhaVariavel> linhas = LinhasVariaveis(m);
    // Cells are separated by tabs, so six cells give five tabs even when all are empty.
    auto juntar = [](const std::array<std::string, 6>& c) {
        std::string s = c[0];
        for (size_t i = 1; i < c.size(); ++i) s += "\t" + c[i];
        return s;
    };
    std::string t = juntar(TitulosGradeVariaveis());
    if (linhas.empty()) return t + "\n" + juntar({});  // the grid keeps one empty row
    for (const LinhaVariavel& l : linhas) t += "\n" + juntar(l.celulas);
    return t;
}

std::string TextoStatusRede(const EstadoRede& e) {
    // An invalid network shows no status at all.
    if (e.invalida) return std::string();
    // A zero ratio is tested before the division below, which would otherwise be infinite.
    if (e.razaoTreino == 0.0) return "Razão de treinamento = 0";
    if (e.restanteMs > 0) {
        // A negative ratio or an empty sample give no budget: no progress to show.
        const double orcamento = e.dadosConsiderados * 1000.0 / e.razaoTreino;
        double progresso = 0.0;
        if (orcamento > 0.0 && std::isfinite(orcamento))
            progresso = std::clamp((orcamento - static_cast<double>(e.restanteMs)) * 100.0 / orcamento, 0.0, 100.0);
        return "Treinando Rede neural: " + FormatarGeral(progresso) + " %";
    }
    // With no training time left, the estimate is offered, and the text also says whether the
    // stopping criteria were met.
    return e.criteriosSatisfeitos ? "Estimativa por Rede neural disponível - critérios de parada satisfeitos"
                                  : "Estimativa por Rede neural disponível";
}

EstadoRede EstadoRedeModelo(TModelo& modelo) {
    // The network's state is shared with the training thread: read it under its lock.
    std::lock_guard<MutexRede> trava(modelo.mutexRede);
    // The values are copied so the caller can format them after the lock is released.
    EstadoRede e;
    e.invalida = modelo.redeInvalida;
    e.razaoTreino = modelo.razaoTempoTreino;
    e.restanteMs = modelo.tempoRestanteTreino;
    e.dadosConsiderados = modelo.NumDadosHabilitados();
    e.criteriosSatisfeitos = modelo.criteriosAtingidos;
    return e;
}
