#pragma once
// KVHomogeinizacao: each row's dependent brought to a common level (the considered rows'
// mean of the transformed dependent plus the row's own residual, back in the original
// scale), then averaged over the row's neighbourhood (the considered rows closer than
// 500 m, and the row itself). The results go into the model as "Media Local" and
// "Num.Vizinhos".
#include <string>
#include <vector>

class TModelo;

class KVHomogeinizacao {
public:
    explicit KVHomogeinizacao(TModelo* modelo) : modelo(modelo) {}

    // Needs a calculated model with a current equation.
    void CalcularValoresHomogeneizados();
    void CalcularVizinhos();
    void CalcularMediasLocais();
    // The three steps, then the local means into "Media Local" (added before the dependent
    // when the model has no such variable). False, with the model unchanged and the reason
    // in Erro(), when no row is considered or a value is not a finite number.
    bool AdicionarMediaLocal();
    // The counts into "Num.Vizinhos"; nothing unless AdicionarMediaLocal has run.
    void AdicionarNumVizinhos();
    double GetMedia() const { return media; }
    const std::string& Erro() const { return erro; }

    // Rows closer than this many metres are neighbours.
    static constexpr double Raio = 500.0;

    TModelo* modelo;
    double media = 0.0;
    std::vector<std::vector<bool>> vizinhos;
    std::vector<int> numVizinhos;
    std::vector<double> valores;

private:
    std::string erro;
};
