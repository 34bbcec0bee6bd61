#pragma once
// Fixtures of the projection tests: the baltimore model in ln(PRICE) on nine variables, as
// the engine's tests fit it, and Student's exact 80 % value for its 201 degrees of freedom.
#include <memory>

#include "engine/Apoio.h"
#include "engine/ApoioEquacao.h"
#include "model/Transformacoes.h"

namespace apoio {

// qt(0.90, 201) in R.
constexpr double Student201 = 1.28577759253232;

class TabelasStudentExato : public TabelasTeste {
public:
    double ValorCriticoStudent(int) override { return Student201; }
};

// The engine's stand-ins for one test, with Student's exact value.
struct ServicosProjecao {
    ServicosProjecao() : servicos(true) { InstalarServicosCalculo(Com()); }
    ServicosCalculo Com() {
        ServicosCalculo s = ServicosCalculoInstalados();
        s.tabelas = std::make_shared<TabelasStudentExato>();
        return s;
    }
    ServicosTeste servicos;
};

inline const std::vector<std::string>& VariaveisBaltimore() {
    static const std::vector<std::string> v{"NROOM", "NBATH", "PATIO", "FIREPL", "AC", "GAR", "AGE", "LOTSZ", "SQFT"};
    return v;
}

// ln(PRICE) on the nine variables, all linear; 211 rows.
inline std::unique_ptr<TModelo> ModeloBaltimoreLn() {
    auto m = ModeloBaltimore(VariaveisBaltimore());
    DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, 1, TransfLn});
    return m;
}

// The row of the reference figures: NROOM 7, NBATH 2, PATIO 1, FIREPL 1, AC 1, GAR 2,
// AGE 20, LOTSZ 60, SQFT 15.
inline std::vector<double> LinhaReferencia() { return {7, 2, 1, 1, 1, 2, 20, 60, 15, 0}; }

}  // namespace apoio
