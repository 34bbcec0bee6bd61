#pragma once
// The base of every RTF report: a template delivered beside the executable, the report's
// tags, and the values that the report class hands in. Gerar merges them and writes the
// finished document.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "reports/engine/EtiquetasRtf.h"

// A report that cannot be generated: its template is missing or unusable, a tag has more
// values than the template has places, or the file could not be written. Nothing is
// written then, and an earlier file of the same name is left as it was.
class ErroRelatorio : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KVRelatorioRtf {
public:
    KVRelatorioRtf(std::string nomeTemplate, std::vector<rtf_tags> tags);
    virtual ~KVRelatorioRtf() = default;

    // The report's display name ("Dados", "Completo"...).
    virtual const std::string& Nome() const = 0;

    void AdicionarCor(rtf_color_t cor) { cores.push_back(cor); }

    // Loads the template, adds margins, colours and the page header, expands the groups,
    // fills the values and writes the file: under nomeArquivo when its extension is rtf
    // (any letter case), else with ".rtf" appended. Returns the path written; throws
    // ErroRelatorio and writes nothing when a step fails. The value maps are emptied after
    // a successful write.
    std::string Gerar(const std::string& nomeArquivo);

    // The document as generated last (single line feeds).
    const std::string& Documento() const { return documento; }
    const std::string& NomeTemplate() const { return nomeTemplate; }

    // Where the template is read from; the executable's folder unless told otherwise.
    std::string pastaTemplates;

protected:
    std::map<std::string, std::string> valores;
    std::map<std::string, std::vector<std::string>> grupos;

private:
    void CarregarTemplate();
    void InserirMargens();
    void InserirTabelaCores();
    void InserirCabecalho();
    void ExpandirGrupos();
    void SubstituirTags();
    std::string Salvar(const std::string& nome);

    std::string nomeTemplate;
    std::string preambulo;
    std::string documento;
    std::vector<rtf_tags> tags;
    std::vector<rtf_color_t> cores;
};

// The name a report is written under: unchanged when the file's extension is rtf in any
// letter case, else with ".rtf" appended.
std::string NomeArquivoRtf(const std::string& nome);
