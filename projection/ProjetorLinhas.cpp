// One engine and one inverse for every row projected while a model is loaded.
#include "projection/ProjetorLinhas.h"

#include "engine/ProjecaoIntervalos.h"
#include "model/Transformacoes.h"

namespace {

// The Student value is read from its table file on every call; one engine asks for one
// number of degrees of freedom, so it is read once.
class StudentMemorizado : public FonteTabelas {
public:
    explicit StudentMemorizado(std::shared_ptr<FonteTabelas> fonte) : fonte_(std::move(fonte)) {}
    double ValorCriticoF(int m, int d, int nivel) override { return Fonte().ValorCriticoF(m, d, nivel); }
    void LimitesDurbinWatson(int n, int r, int nivel, double& dL, double& dU) override {
        Fonte().LimitesDurbinWatson(n, r, nivel, dL, dU);
    }
    double ValorCriticoStudent(int d) override {
        const auto it = student_.find(d);
        if (it != student_.end()) return it->second;
        const double t = Fonte().ValorCriticoStudent(d);
        student_.emplace(d, t);
        return t;
    }

private:
    FonteTabelas& Fonte() {
        if (!fonte_) throw std::runtime_error("ARQ. STUDENT NAO ABRE");
        return *fonte_;
    }
    std::shared_ptr<FonteTabelas> fonte_;
    std::map<int, double> student_;
};

}  // namespace

ProjetorLinhas::ProjetorLinhas(TModelo* modelo)
    : modelo_(modelo), motor_(std::make_unique<TModuloCalculo>(modelo, false, false)) {
    motor_->servicos.tabelas = std::make_shared<StudentMemorizado>(motor_->servicos.tabelas);
}

ProjetorLinhas::~ProjetorLinhas() = default;

ResultadoProjecao ProjetorLinhas::Projetar(const Dado& linha, bool predicao) {
    Dado copia = linha;
    ResultadoProjecao r{};
    if (!preparado_) {
        motor_->Projetar(&copia, r, predicao);
        preparado_ = true;
        // The engine leaves the row in the transformed scale, as the half-width reads it.
        semiAmplitude_ = motor_->SemiAmplitudeIntervalo(&copia, predicao);
        return r;
    }
    // The engine's Projetar after its preparation, step for step.
    TModuloCalculo& m = *motor_;
    const int k = m.numVariaveis;
    const double y = m.EstimativaTransformada(&copia);
    const double s = modelo_->ErroPadrao();
    r[ProjMediana] = r[ProjTransformada] = y;
    r[ProjModa] = r[ProjTransformadaModa] = y - s * s;
    r[ProjMedia] = r[ProjTransformadaMedia] = y + s * s / 2.0;
    const double h = semiAmplitude_ = m.SemiAmplitudeIntervalo(&copia, predicao);
    const int codigo = m.codigos[k - 1];
    const double parametro = m.parametros[k - 1];
    if (codigo != TransfLn) r[ProjModa] = r[ProjMedia] = y;
    for (const int c : {ProjModa, ProjMediana, ProjMedia}) {
        const IntervaloEstimativa e = DestransformarIntervalo(codigo, parametro, r[c], r[c] - h, r[c] + h);
        r[c] = e.estimativa;
        r[c + 1] = e.inferior;
        r[c + 2] = e.superior;
    }
    return r;
}
