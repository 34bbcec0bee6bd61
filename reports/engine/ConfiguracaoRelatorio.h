#pragma once
// The report settings as stored in "kv-norvex.conf": flag bytes and zero-terminated texts
// (Windows-1252 on disk, UTF-8 here), with no header, version or lengths.
#include <optional>
#include <string>
#include <string_view>

struct ConfiguracaoRelatorio {
    bool figura = false;            // "Colocar figura"
    bool mostrarDados = false;      // "Mostrar dados não considerados"
    bool mostrarVariaveis = false;  // "Mostrar variáveis não consideradas"
    std::string arquivoFigura;      // empty: the default header picture
    std::string tituloDados = "Dados";
    std::string tituloSintetico = "Completo";
    std::string tituloAderencia = "Aderência";
    std::string tituloCorrelacoes = "Correlações";
    std::string tituloResultados = "Resultados";
    std::string tituloProjetar = "Projetar";
    bool data = false;              // "Colocar data"
    bool renumerar = false;         // "Renumerar"
    std::string tituloAvaliacao = "Avaliação";
};

// The file's bytes for these settings.
std::string CodificarConfiguracaoRelatorio(const ConfiguracaoRelatorio& configuracao);

// The settings read from the file's bytes. A flag is set only by the byte 1; fields past
// the end read as unset flags and empty texts; bytes after the last field are ignored.
ConfiguracaoRelatorio DecodificarConfiguracaoRelatorio(std::string_view bytes);

// What a load without a settings file leaves: the picture path and the data and complete
// titles emptied, everything else as it was.
ConfiguracaoRelatorio ConfiguracaoSemArquivo(ConfiguracaoRelatorio atual);

// The settings file: in the user's data folder when that folder exists, else beside the
// executable.
std::string CaminhoConfiguracaoRelatorio();
// Where a save goes: the user's data folder, created when missing; beside the executable
// only when it cannot be created.
std::string CaminhoGravacaoConfiguracaoRelatorio();

// Reads the file; nothing when it is missing, not a regular file (never waiting on a pipe)
// or cannot be read.
std::optional<ConfiguracaoRelatorio> LerConfiguracaoRelatorio(const std::string& caminho);
// Writes the file whole; false when it could not be written (the old file stays then), and
// when its name, links followed, leads to anything but a regular file or nothing.
bool GravarConfiguracaoRelatorio(const std::string& caminho, const ConfiguracaoRelatorio& configuracao);

// The proposed name of a report file: beside the model file and named after it, the
// report's name in parentheses ("/m/Centro.kvr" and "Completo" give "/m/Centro
// (Completo).rtf"); only a real ".kvr" extension is taken off. A model without a file
// proposes the report's name alone ("Dados.rtf").
std::string NomeArquivoPadraoRelatorio(const std::string& arquivoModelo, const std::string& nomeRelatorio);
