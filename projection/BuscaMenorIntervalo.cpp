// The narrowest-interval search: the literal evaluation and the one from the fast fit's table.
#include "projection/BuscaMenorIntervalo.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/AjusteRapido.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/ProjecaoIntervalos.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"

namespace {

// Only codes from TransfX through TransfInversoRaiz are built into the table; any other code, a
// power for instance, sends the equation the literal way.
bool CodigoDaTabela(int codigo) { return codigo >= TransfX && codigo <= TransfInversoRaiz; }

// Puts the model's current equation back when the scope ends, however it ends.
class RestaurarEquacao {
public:
    // The equation is saved on construction and written back in the destructor, so a return, a
    // throw or a rethrow leaves the model's equation as it was.
    explicit RestaurarEquacao(TModelo* m) : m_(m), anterior_(m->equacaoAtual) {}
    ~RestaurarEquacao() { m_->equacaoAtual = anterior_; }
    RestaurarEquacao(const RestaurarEquacao&) = delete;
    RestaurarEquacao& operator=(const RestaurarEquacao&) = delete;

private:
    TModelo* m_;
    int anterior_;
};

// Whatever this thread recorded, plain arithmetic included, since the guard of the equation
// being judged opened (Comparar opens one per equation, around computation alone).
bool ErroRegistrado() {
    ColherExcecoesPontoFlutuante();
    return HouveErroMatematico();
}

// Statistics outside 0–2 go to the nearest end: 5 reads as 2 and −1 as 0. Three times the result
// is where that statistic's estimate starts in the result, with its two bounds following.
int Estatistica(int e) { return std::clamp(e, 0, 2); }

}  // namespace

bool LarguraIntervalo(double y, double inferior, double superior, double& largura) {
    if (y == 0.0 || !std::isfinite(y) || !std::isfinite(inferior) || !std::isfinite(superior)) return false;
    // For y = 100 with bounds 80 and 125: |100 − 80| + |100 − 125| = 45. Each side counts in full;
    // y = 0 is refused because it divides.
    largura = std::fabs(100.0 - inferior * 100.0 / y) + std::fabs(100.0 - superior * 100.0 / y);
    return std::isfinite(largura);
}

bool LarguraLiteral(TModelo* modelo, int equacao, const Dado& linha, int estatistica, double& largura) {
    RestaurarEquacao restaurar(modelo);
    modelo->equacaoAtual = equacao;
    ResultadoProjecao r{};
    try {
        TModuloCalculo motor(modelo, false, false);
        Dado copia = linha;
        motor.Projetar(&copia, r, false);
    } catch (...) {
        // A math error is the cause of whatever failed after it: the equation is left out.
        if (ErroRegistrado()) return false;
        throw;
    }
    // A math error that raised no exception also leaves the equation out, even when r holds
    // numbers.
    if (ErroRegistrado()) return false;
    const size_t s = static_cast<size_t>(3 * Estatistica(estatistica));
    return LarguraIntervalo(r[s], r[s + 1], r[s + 2], largura);
}

// Builds one engine and one table over every code each variable takes in the stored equations, so
// each equation that Largura sends to the table finds its columns there.
BuscaMenorIntervalo::BuscaMenorIntervalo(TModelo* modelo)
    : modelo_(modelo), motor_(std::make_unique<TModuloCalculo>(modelo, false, false)) {
    const int k = motor_->numVariaveis;
    std::vector<std::set<int>> usados(static_cast<size_t>(k));
    for (const auto& e : modelo->equacoes) {
        if (e->NumPosicoes() < k) continue;
        for (int v = 0; v < k; ++v)
            if (CodigoDaTabela(e->transformacoes[v])) usados[v].insert(e->transformacoes[v]);
    }
    std::vector<std::vector<int>> codigos(static_cast<size_t>(k));
    for (int v = 0; v < k; ++v) {
        codigos[v].assign(usados[v].begin(), usados[v].end());
        if (codigos[v].empty()) codigos[v].push_back(TransfX);
    }
    {
        // The table and the Student value run under their own guard, closed before any equation is
        // judged, so what they record is not charged to an equation.
        GuardaErroMatematico guarda;
        tabela_ = std::make_unique<TabelaAjusteRapido>(*motor_, codigos, modelo->criterio);
        student_ = motor_->ValorStudent();
    }
    // These buffers hold the m = k − 1 independents and are reused by every LarguraTabela call; m
    // is at least 1, so they are never empty.
    const int m = std::max(k - 1, 1);
    bloco_.assign(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(m), 0.0));
    medias_.assign(static_cast<size_t>(m), 0.0);
    valores_.assign(static_cast<size_t>(m), 0.0);
}

BuscaMenorIntervalo::~BuscaMenorIntervalo() = default;

// A code's column is its variable's base plus the code's place in that variable's list: base 3 and
// the second listed code give column 4, and an unlisted code gives −1.
int BuscaMenorIntervalo::Coluna(int variavel, int codigo) const {
    const std::vector<int>& c = tabela_->codigos[variavel];
    const auto it = std::find(c.begin(), c.end(), codigo);
    return it == c.end() ? -1 : tabela_->base[variavel] + static_cast<int>(it - c.begin());
}

bool BuscaMenorIntervalo::Largura(int equacao, const Dado& linha, int estatistica, double& largura) {
    if (equacao < 1 || equacao > modelo_->NumEquacoes()) return false;
    const ResultadoEquacao& e = *modelo_->equacoes[static_cast<size_t>(equacao - 1)];
    const int k = motor_->numVariaveis;
    // The table needs at least two variables, a position for each, and every code among the
    // table's; otherwise the literal way answers.
    bool tabela = e.NumPosicoes() >= k && k >= 2;
    for (int v = 0; tabela && v < k; ++v) tabela = CodigoDaTabela(e.transformacoes[v]) && Coluna(v, e.transformacoes[v]) >= 0;
    if (!tabela) {
        ++avaliadasLiterais;
        return LarguraLiteral(modelo_, equacao, linha, estatistica, largura);
    }
    ++avaliadasTabela;
    return LarguraTabela(equacao, linha, estatistica, largura);
}

bool BuscaMenorIntervalo::LarguraTabela(int equacao, const Dado& linha, int estatistica, double& largura) {
    RestaurarEquacao restaurar(modelo_);
    modelo_->equacaoAtual = equacao;
    const ResultadoEquacao& e = *modelo_->equacoes[static_cast<size_t>(equacao - 1)];
    const TabelaAjusteRapido& t = *tabela_;
    const int k = motor_->numVariaveis, m = k - 1, n = motor_->numDados;
    const size_t nc = static_cast<size_t>(t.numColunas);
    // A column whose transformation failed over the sample is the math error the literal
    // way meets when it transforms the sample.
    int colunas[64];
    std::vector<int> muitas;
    int* col = k <= 64 ? colunas : (muitas.resize(static_cast<size_t>(k)), muitas.data());
    for (int v = 0; v < k; ++v) {
        col[v] = Coluna(v, e.transformacoes[v]);
        if (!t.valida[static_cast<size_t>(col[v])]) return false;
    }
    for (int a = 0; a < m; ++a) {
        // Centred products are stored row by row, nc per row, so entry (col[a], col[b]) sits at
        // col[a]·nc + col[b]; the block takes the independents' m × m part.
        for (int b = 0; b < m; ++b) bloco_[a][b] = t.centrados[static_cast<size_t>(col[a]) * nc + static_cast<size_t>(col[b])];
        medias_[a] = t.medias[static_cast<size_t>(col[a])];
    }
    // The failure is dropped as a math error when one was recorded; otherwise the failed inversion
    // throws as the engine does.
    if (!TModuloCalculo::InverterMatriz(bloco_, m)) {
        if (ErroRegistrado()) return false;
        throw std::runtime_error("Erro invertendo matriz");
    }
    // The engine's Projetar from here on, step for step.
    const double y = modelo_->Estimativa(linha, k - 1, false);
    for (int j = 0; j < m; ++j) valores_[j] = Transformar(e.transformacoes[j], linha.valores[j], e.parametros[j]);
    const double s = modelo_->ErroPadrao();
    ResultadoProjecao r{};
    r[ProjMediana] = y;
    // Mode is y − s² and mean is y + s²/2 in the transformed scale: y = 5 and s = 0.2 give 4.96
    // and 5.02. Only an ln dependent keeps them apart from y.
    r[ProjModa] = y - s * s;
    r[ProjMedia] = y + s * s / 2.0;
    const double h = SemiAmplitudeDaInversa(bloco_, medias_.data(), valores_.data(), m, n, false, s, student_);
    const int codigo = e.transformacoes[k - 1];
    const double parametro = e.parametros[k - 1];
    if (codigo != TransfLn) r[ProjModa] = r[ProjMedia] = y;
    for (const int c : {ProjModa, ProjMediana, ProjMedia}) {
        const IntervaloEstimativa i = DestransformarIntervalo(codigo, parametro, r[c], r[c] - h, r[c] + h);
        r[c] = i.estimativa;
        r[c + 1] = i.inferior;
        r[c + 2] = i.superior;
    }
    if (ErroRegistrado()) return false;
    const size_t q = static_cast<size_t>(3 * Estatistica(estatistica));
    return LarguraIntervalo(r[q], r[q + 1], r[q + 2], largura);
}

namespace {

// Each equation is evaluated inside its own guard and skipped when avaliar answers false. Widths
// 12, 9 and 9 make equation 2 the winner; with none evaluated the result is {0, 0}.
template <class Avaliar>
EquacaoMenorIntervalo Comparar(TModelo* modelo, const std::function<bool(int)>& participa, Avaliar avaliar) {
    RestaurarEquacao restaurar(modelo);
    EquacaoMenorIntervalo melhor;
    for (int i = 1; i <= modelo->NumEquacoes(); ++i) {
        // An empty participa lets every equation take part.
        if (participa && !participa(i)) continue;
        double w = 0.0;
        bool ok;
        {
            GuardaErroMatematico guarda;
            ok = avaliar(i, w);
        }
        if (!ok) continue;
        // The first success is taken whatever its width, since the default largura of 0 would beat
        // every real width.
        if (melhor.equacao == 0 || w < melhor.largura) melhor = {i, w};
    }
    return melhor;
}

}  // namespace

EquacaoMenorIntervalo BuscaMenorIntervalo::Procurar(const Dado& linha, int estatistica,
                                                    const std::function<bool(int)>& participa) {
    return Comparar(modelo_, participa, [&](int i, double& w) { return Largura(i, linha, estatistica, w); });
}

EquacaoMenorIntervalo BuscaMenorIntervalo::ProcurarLiteral(TModelo* modelo, const Dado& linha, int estatistica,
                                                           const std::function<bool(int)>& participa) {
    return Comparar(modelo, participa,
                    [&](int i, double& w) { return LarguraLiteral(modelo, i, linha, estatistica, w); });
}
