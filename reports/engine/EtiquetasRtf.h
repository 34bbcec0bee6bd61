#pragma once
// The tags of the report templates: what each "$$name" marker and "##name" block of a
// template stands for, declared once per report as data.
#include <cstdint>
#include <vector>

// What a tag's value holds. The merge tells only a repeated group from the rest; the other
// kinds say how the report builds the value.
enum TipoTagRtf : std::int32_t {
    TagTexto = 1,
    TagImagem = 2,
    TagGrupo = 3,          // a block of the template between two "##" markers
    TagNomeRelatorio = 4,  // the report's title
    TagImagemCabecalho = 5,
    TagTabela = 7,
};

struct rtf_tags {
    std::int32_t tipo;  // a TipoTagRtf value
    const char* nome;   // written in the template right after the marker
    std::int32_t grupo; // 0 at the top level; n >= 1 inside repeated group n
};

// One colour a report adds after the template's own colours.
struct rtf_color_t {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// The template files delivered beside the executable.
inline constexpr const char* TemplateAvaliacao = "relatorio_avaliacao.rtf";
inline constexpr const char* TemplateCompleto = "relatorio_completo.rtf";
inline constexpr const char* TemplateDados = "relatorio_dados.rtf";
inline constexpr const char* TemplateAderencia = "relatorio_aderencia.rtf";

// The tag tables, in the order that drives merging (69, 57, 5 and 4 entries).
const std::vector<rtf_tags>& TagsRelatorioAvaliacao();
const std::vector<rtf_tags>& TagsRelatorioCompleto();
const std::vector<rtf_tags>& TagsRelatorioDados();
const std::vector<rtf_tags>& TagsRelatorioAderencia();
