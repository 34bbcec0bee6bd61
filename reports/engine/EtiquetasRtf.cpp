/*
 * Four tag tables, one per report template, each built on first call as a function-local static
 * and handed out by const reference, so every caller reads the same vector for the program's life.
 * Each entry gives a TipoTagRtf value (1 text, 2 picture, 3 group, 4 title, 5 header picture, 7
 * table), the name written after the template's marker, and the group it belongs to, 0 for the top
 * level. The merge walks the entries in the order listed, so the order is part of the data.
 */
#include "reports/engine/EtiquetasRtf.h"

// Evaluation report: groups 1 and 2 carry their number on their block entry as well as on their
// members. Groups 3, 4 and 5 are declared by the last three entries, after the members that use
// them: ra_mic, ra_mac, ra_mip and ra_map in 3, and ra_mica and ra_maca in 4. Group 5 has only its
// block entry.
const std::vector<rtf_tags>& TagsRelatorioAvaliacao() {
    // Shorter names come before the longer names that begin with them; names listed twice
    // fill two places of the template. The values per unit of area stand in blocks of their
    // own, left out where there is no area to divide by; those whose names begin longer
    // names are members of their block, so that a block left out leaves them no marker to
    // take (the longer names' markers stay theirs).
    static const std::vector<rtf_tags> tags = {
        {4, "ra_nome_relatorio", 0},      {5, "ra_imagem_cabecalho", 0},
        {1, "ra_data_referencia", 0},     {1, "ra_endereco", 0},
        {1, "ra_municipio", 0},           {1, "ra_valor_arb", 0},
        {1, "ra_justificativa", 0},       {1, "ra_valor_de_avaliacao", 0},
        {1, "ra_moda", 0},                {1, "ra_moda_tot", 0},
        {1, "ra_mic", 3},                 {1, "ra_mac", 3},
        {1, "ra_amp_c", 0},               {1, "ra_mic_tot", 0},
        {1, "ra_esc_tot", 0},             {1, "ra_mac_tot", 0},
        {1, "ra_mip", 3},                 {1, "ra_map", 3},
        {1, "ra_amp_p", 0},               {1, "ra_mip_tot", 0},
        {1, "ra_esp_tot", 0},             {1, "ra_map_tot", 0},
        {1, "ra_mica", 4},                {1, "ra_maca", 4},
        {1, "ra_amp_ca", 0},              {1, "ra_mica_tot", 0},
        {1, "ra_esca_tot", 0},            {1, "ra_maca_tot", 0},
        {1, "ra_valor_arb", 0},           {1, "ra_justificativa", 0},
        {1, "ra_valor_de_avaliacao", 0},  {1, "ra_midc", 0},
        {1, "ra_madc", 0},                {1, "ra_midp", 0},
        {1, "ra_madp", 0},                {1, "ra_madca", 0},
        {1, "ra_midca", 0},               {1, "ra_estc", 0},
        {1, "ra_estp", 0},                {1, "ra_estca", 0},
        {3, "ra_grupo_avaliacao_intervalar", 1},
        {1, "ra_micav", 0},               {1, "ra_macav", 0},
        {1, "ra_amcav", 0},               {1, "ra_mic_totav", 0},
        {1, "ra_esc_totav", 0},           {1, "ra_mac_totav", 0},
        {1, "ra_mipav", 0},               {1, "ra_mapav", 0},
        {1, "ra_apcav", 0},               {1, "ra_confianca", 0},
        {1, "ra_mip_totav", 0},           {1, "ra_esp_totav", 0},
        {1, "ra_map_totav", 0},           {1, "ra_me_ocor", 0},
        {1, "ra_mica_totav", 0},          {1, "ra_escatotav", 0},
        {1, "ra_macatotav", 0},           {1, "ra_precisao_confiabilidade", 0},
        {1, "ra_classificacao_precisao", 0},
        {1, "ra_titulo_comportamento", 0},
        {3, "ra_grupo_graficos", 2},      {2, "ra_grafico_projecao", 2},
        {1, "ra_tit_contx_amo", 0},       {2, "ra_grafico_estimativa_linear", 0},
        {7, "ra_tabela_escalas_imovel", 0},
        {3, "ra_grupo_unidade_intervalos", 3},
        {3, "ra_grupo_unidade_arbitrio", 4},
        {3, "ra_grupo_unidade_intervalar", 5},
    };
    // A static local is initialised only once, even when several threads call at the same time, so
    // the returned reference stays valid and later calls never rebuild the table.
    return tags;
}

// Complete report: each group's block entry comes before its members. Group 1 repeats one set of
// variable fields (name, description, type, amplitude, expected impact, percent, micronumerosity,
// picture), group 2 repeats the five rs_..._in fields, and every other field stands once at the
// top level.
const std::vector<rtf_tags>& TagsRelatorioCompleto() {
    static const std::vector<rtf_tags> tags = {
        {4, "rs_nome_relatorio", 0},   {5, "rs_imagem_cabecalho", 0}, {1, "rs_nome_modelo", 0},
        {1, "rs_date", 0},             {1, "rs_dad_total", 0},        {1, "rs_dad_util", 0},
        {1, "rs_dad_out", 0},          {1, "rs_var_total", 0},        {1, "rs_var_util", 0},
        {1, "rs_var_gl", 0},           {1, "rs_lvar_total", 0},       {1, "rs_lvar_resid", 0},
        {1, "rs_lvar_dp", 0},          {1, "rs_c_corre", 0},          {1, "rs_c_det", 0},
        {1, "rs_c_aj", 0},             {1, "rs_m1", 0},               {1, "rs_m6", 0},
        {1, "rs_m9", 0},               {1, "rs_fcal", 0},             {1, "rs_sig", 0},
        {1, "rs_dcal", 0},             {1, "rs_auto_regress", 0},     {1, "rs_mod_n_linear", 0},
        {1, "rs_equacao", 0},          {1, "rs_am_media", 0},         {1, "rs_am_vtot", 0},
        {1, "rs_am_var", 0},           {1, "rs_am_dp", 0},            {1, "rs_mo_ca", 0},
        {1, "rs_mo_vr", 0},            {1, "rs_mo_var", 0},           {1, "rs_mo_dp", 0},
        {1, "rs_escala", 0},           {1, "rs_bp_ga", 0},            {2, "rs_imagem_aderencia", 0},
        {2, "rs_imagem_histograma", 0},
        {2, "rs_imagem_distribuicao_valores", 0},
        {3, "rs_grupo_variaveis", 1},  {1, "rs_nome_var", 1},         {1, "rs_descricao_var", 1},
        {1, "rs_tipo_var", 1},         {1, "rs_amplitude_var", 1},    {1, "rs_impacto_esperado", 1},
        {1, "rs_porcento", 1},         {1, "rs_micronumerosidade", 1}, {2, "rs_imagem_var", 1},
        {1, "rs_p_in", 0},             {1, "rs_verif_cons", 0},       {3, "rs_grupo_var_ind", 2},
        {1, "rs_var_name_in", 2},      {1, "rs_s_in", 2},             {1, "rs_t_in", 2},
        {1, "rs_s_lin_in", 2},         {1, "rs_det_in", 2},           {1, "rs_bp_mc", 0},
        {7, "rs_tabela_correlacoes", 0},
    };
    return tags;
}

// Data report: apart from the title and the header picture, everything sits in group 1, so both
// tables belong to the repeated block rather than to the page.
const std::vector<rtf_tags>& TagsRelatorioDados() {
    static const std::vector<rtf_tags> tags = {
        {4, "rd_nome_relatorio", 0}, {5, "rd_imagem_cabecalho", 0}, {3, "rd_grupo_dados", 1},
        {7, "rd_tabela_titulos", 1}, {7, "rd_tabela_dados", 1},
    };
    return tags;
}

// Adherence report: four top-level entries and no group, so nothing in its template repeats;
// rad_grafico_valores is declared as text and rad_grafico_frequencia as a picture.
const std::vector<rtf_tags>& TagsRelatorioAderencia() {
    static const std::vector<rtf_tags> tags = {
        {4, "rad_nome_relatorio", 0},
        {5, "rad_imagem_cabecalho", 0},
        {1, "rad_grafico_valores", 0},
        {2, "rad_grafico_frequencia", 0},
    };
    return tags;
}
