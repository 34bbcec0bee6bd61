#pragma once
// The model file (".kvr"): the byte layout's entry points, the text routines shared with
// the program's other binary files, and the services the file needs from the rest of the
// program (notices, the password prompt, the network, refits), installed at start-up.
#include <cstdint>
#include <compare>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "model/GravacaoAtomica.h"
#include "model/Senha.h"

class TModelo;

// Messages of the model file.
inline constexpr const char* MsgImpossivelAbrir = "Impossível abrir o arquivo !\n";
inline constexpr const char* MsgImpossivelSalvar = "Impossível salvar o arquivo !\n";
inline constexpr const char* MsgProblemasSalvar = "Problemas ao salvar o arquivo !";
inline constexpr const char* MsgSemPermissao = "Você não tem permissão para efetuar essa operação";
inline constexpr const char* MsgMemoriaInsuficiente = "Memória insuficiente";
inline constexpr const char* MsgResultadosDescartados =
    "Os resultados gravados por uma versão antiga não puderam ser recalculados e foram descartados:\n";
// Notices of a load that dropped simulations holding values out of range: one, or the
// count followed by the plural text.
inline constexpr const char* MsgSimulacaoDescartada =
    "1 simulação com valor fora da faixa aceita (de -10 trilhões a 100 trilhões) foi descartada ao abrir o arquivo.";
inline constexpr const char* MsgSimulacoesDescartadas =
    " simulações com valores fora da faixa aceita (de -10 trilhões a 100 trilhões) foram descartadas ao abrir o arquivo.";
// Second line of "Impossível salvar o arquivo !" for a link that leads back to itself.
inline constexpr const char* MsgCicloLinks = "O nome é um link simbólico que forma um ciclo.";

// A version triple as the file stores it, compared field by field, major first.
struct VersaoModelo {
    int32_t maior = 0;
    int32_t menor = 0;
    int32_t revisao = 0;
    friend auto operator<=>(const VersaoModelo&, const VersaoModelo&) = default;
};
// The program's version, written into every model file it saves.
inline constexpr VersaoModelo VersaoGravacaoModelo{1, 6, 8};

// A network's sizes and weights as the file holds them.
struct PesosRedeNeural {
    int entradas = 0;
    int ocultos = 0;
    int saidas = 0;
    // ocultos × (entradas + 1): hidden unit by hidden unit, each ending with its bias weight.
    std::vector<double> entradaOculta;
    // saidas × (ocultos + 1): output by output, each ending with its bias weight.
    std::vector<double> ocultaSaida;

    // Sizes of at least 1 and arrays of the sizes above.
    bool Consistente() const;
    bool operator==(const PesosRedeNeural&) const = default;
};

// What the model file asks of the rest of the program. Every member may be left empty.
struct ServicosArquivoModelo {
    // Shows a notice to the user (the message box). Empty: the text goes to the standard
    // error stream.
    std::function<void(const std::string& mensagem)> avisar;

    // Asks for the password of a protected model. Empty: protected models cannot be opened.
    PedidoSenha pedirSenha;

    // Writer: copies the model's network out under the model's mutex. Returns false when the
    // network is not valid. Empty: no network is written. Defaults to the model's own network.
    std::function<bool(TModelo& modelo, PesosRedeNeural& pesos)> lerRede;
    // Reader: under the model's mutex, sizes the model's network and sets its weights, takes
    // the snapshots of the selection, marks the network valid and stores the dependent's
    // maximum and minimum over the considered rows as its output range. Called on the model
    // that was loaded, after everything else of the file is in it. Empty: the network
    // section is checked and passed over. Defaults to the model's own network.
    std::function<void(TModelo& modelo, const PesosRedeNeural& pesos)> instalarRede;
    // Reader: the file held no network, or its network could not be installed: whatever
    // network the model had is dropped (marked invalid, its run ended). Defaults to the
    // model's own network.
    std::function<void(TModelo& modelo)> descartarRede;

    // Writer, for a calculated model whose equation statistics are not current: refits every
    // equation of the list in place (the model's criterion, Durbin-Watson wanted, no
    // choice). Its exceptions pass to the caller of TModelo::Gravar; nothing is written then.
    // Empty: the equations are written as they are and stay not current.
    std::function<void(TModelo& modelo)> atualizarEstatisticas;
    // Reader, for a calculated model from a file older than 1.3.2: refits each equation in
    // list order under a progress window ("Recalculando resultados...") and then applies the
    // current one to the variables. Runs before the loaded contents reach the model, so its
    // exceptions leave the model as it was.
    std::function<void(TModelo& modelo)> recalcularResultados;

    // Writer, before anything is written, when some texts cannot be kept as typed in the
    // file's code page (TextosForaDaPagina): shows them and answers whether to save all the
    // same. False cancels the save, and nothing is written. Empty: the save goes on.
    std::function<bool(const std::vector<std::string>& textos)> confirmarTextosForaDaPagina;
};

// The services in use; the program fills them at start-up.
ServicosArquivoModelo& ServicosArquivo();
// Shows the notice through the installed service.
void AvisarArquivo(const std::string& mensagem);

enum class ResultadoLeitura {
    Lido,            // the model holds the file's contents
    NaoEModelo,      // the file does not begin as a model file
    Corrompido,      // damaged, cut short or inconsistent
    SenhaCancelada,  // the password prompt was given up
};

// Why a file could not be opened as a model: the second line of the refusal, which tells
// the user whether the file or the disk is to blame.
enum class MotivoFalha {
    Nenhum,
    NaoExiste,         // no file by that name
    SemPermissao,      // the system refused to open it
    NaoEArquivoComum,  // a folder, a pipe, a device
    ErroDeLeitura,     // the disk failed while reading
    GrandeDemais,      // more than the memory can hold
    NaoEModelo,        // does not begin as a model file
    Cortado,           // ends before what it announces
    SecaoDesconhecida, // holds a section this version does not know
    Danificado,        // inconsistent
};
// The user's text of the reason; empty for Nenhum.
std::string TextoMotivo(MotivoFalha motivo);

// Reads a whole model file held in memory into the model. Everything is checked before
// anything reaches the model: on any result but Lido the model is left as it was, and
// `motivo`, when given, says why. Asks for the password of a protected model. The model's
// network becomes the file's, or none. Simulations holding values out of range are dropped,
// with a notice of how many. Throws std::runtime_error("Memória insuficiente") when a file
// that passes the checks cannot be held in memory.
ResultadoLeitura LerModeloDeBytes(std::string_view bytes, TModelo& destino, MotivoFalha* motivo = nullptr);
// The bytes of the model file of the model as it stands (no refit).
std::string GravarModeloEmBytes(TModelo& modelo);

// A model is saved as every file of the program is written (model/GravacaoAtomica.h, where
// PermitirTemporarioAnonimo also lives). What the names of the temporary files of saves of
// the file named `nomeAlvo` begin with: RaizTemporarios of that name.
std::string RaizTemporariosModelo(const std::string& nomeAlvo);

// The texts of the model that the file cannot keep as typed: characters that Windows-1252
// lacks (they are written as "?") or zero bytes (left out). Each says where the text is, in
// the user's words, and what it holds: "variável 2 (\"Área\"), descrição: \"Ω\"".
std::vector<std::string> TextosForaDaPagina(const TModelo& modelo);
// The question shown before such a save: the first `mostrar` texts, then how many more.
std::string PerguntaTextosForaDaPagina(const std::vector<std::string>& textos, size_t mostrar = 15);

// Texts of the program's own binary files: Windows-1252 bytes ending in one zero byte.
// Reads up to the zero byte into UTF-8 text (true), or to the end of the stream (false;
// the text keeps what was read).
bool LerTexto(std::istream& entrada, std::string& texto);
// Writes the text in Windows-1252 and its zero byte (zero bytes within the text are left
// out: the format cannot hold them).
void GravarTexto(std::ostream& saida, const std::string& texto);
