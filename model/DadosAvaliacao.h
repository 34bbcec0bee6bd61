#pragma once
// The appraisal data typed for a model's appraisal report. They belong to the model: its
// file carries them, and the appraisal-data dialog shows and edits those of the model it
// is given.
#include <string>
#include <vector>

struct DadosAvaliacao {
    std::string justificativaValorArbitrado;
    std::string endereco;    // of the appraised property
    std::string municipio;   // of the appraised property
    double valorAvaliacao = 0.0;  // the value typed by the appraiser; 0 when none was typed
    std::vector<std::string> justificativas;  // scale justifications, one per variable

    bool operator==(const DadosAvaliacao&) const = default;
};
