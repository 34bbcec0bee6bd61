#pragma once
// The goodness-of-fit report: the two charts of the goodness-of-fit window under the
// report's title and, when asked, the header picture.
#include <string>

#include "reports/engine/ConfiguracaoRelatorio.h"
#include "reports/engine/RelatorioRtf.h"


class KVRelatorioAderencia : public KVRelatorioRtf {
public:
    KVRelatorioAderencia();

    const std::string& Nome() const override { return nome; }

    // The charts come as picture groups ("" when one could not be drawn); a second call
    // replaces every value.
    void Preencher(const ConfiguracaoRelatorio& configuracao, const std::string& imagemCabecalhoRtf,
                   const std::string& graficoValores, const std::string& graficoFrequencia);

private:
    std::string nome = "Aderência";
};
