/*
 * Fills the goodness-of-fit report's template values from the configuration and the already built
 * RTF pictures.
 */
#include "reports/other/RelatorioAderencia.h"

#include "reports/engine/TextoRtf.h"

KVRelatorioAderencia::KVRelatorioAderencia()
    : KVRelatorioRtf(TemplateAderencia, TagsRelatorioAderencia()) {}

void KVRelatorioAderencia::Preencher(const ConfiguracaoRelatorio& c, const std::string& imagemCabecalhoRtf,
                                     const std::string& graficoValores, const std::string& graficoFrequencia) {
    // Only the title is escaped; the header picture and the charts are RTF groups inserted as they
    // are.
    valores["rad_nome_relatorio"] = EscaparRtf(c.tituloAderencia);
    // When the configuration asks for no figure, the header picture is left empty.
    valores["rad_imagem_cabecalho"] = c.figura ? imagemCabecalhoRtf : std::string();
    valores["rad_grafico_valores"] = graficoValores;
    valores["rad_grafico_frequencia"] = graficoFrequencia;
}
