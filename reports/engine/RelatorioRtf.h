#pragma once
// The base of every RTF report: a template delivered beside the executable, the report's
// tags, and the values that the report class hands in. Gerar merges them and writes the
// finished document.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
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

    // The document as generated last (single line feeds), put together when first asked for.
    const std::string& Documento() const { return gerado.Texto(); }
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
    // Where a value takes the place of its marker in the merged template.
    struct Lugar {
        size_t inicio;
        size_t tamanho;
        std::string_view valor;
    };
    // The last document: the merged template, where each value goes and the values, which
    // came from the maps. Put together as text only when asked for; a copy takes the text.
    struct Gerado {
        std::string mesclado;        // the template with its header, colours and groups
        std::vector<Lugar> lugares;  // in the template's order
        std::map<std::string, std::string> valores;
        std::map<std::string, std::vector<std::string>> grupos;

        Gerado() = default;
        Gerado(Gerado&&) = default;
        Gerado& operator=(Gerado&&) = default;
        Gerado(const Gerado& outro) : texto(outro.Texto()), montado(true) {}
        Gerado& operator=(const Gerado& outro) { return *this = Gerado(outro); }

        // Hands `destino` the document's pieces in order: the template's, and the values.
        template <class Destino>
        void Percorrer(Destino&& destino) const;
        const std::string& Texto() const;
        void Limpar() { *this = Gerado(); }

    private:
        mutable std::string texto;
        mutable bool montado = false;
    };

    std::string nomeTemplate;
    std::string preambulo;
    Gerado gerado;
    std::vector<rtf_tags> tags;
    std::vector<rtf_color_t> cores;
};

// The name a report is written under: unchanged when the file's extension is rtf in any
// letter case, else with ".rtf" appended.
std::string NomeArquivoRtf(const std::string& nome);
