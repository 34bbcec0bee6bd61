/*
 * Builds .xlsx workbooks of a model through libxlsxwriter. A local Pasta owns one workbook with
 * one sheet, takes cells numbered from 1 and records the widest text of each column. Its Concluir
 * sizes the columns, closes the workbook, reads the bytes back and passes them to
 * GravarArquivoSeguro. ExportarDados and ExportarProjecao each fill one Pasta from top to bottom
 * and then call Concluir last. The unnamed Exportar wraps either one in the save dialog, opens the
 * result and reports errors to the user. A Pasta destroyed before Concluir only closes its
 * workbook and drops its temporary storage, so only Concluir writes the target.
 */
#include "reports/other/RelatorioExcel.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "model/Modelo.h"
#include "platform/core/NumeroTexto.h"
#include "platform/ui/AbrirExterno.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "projection/ProjetorLinhas.h"
#include "reports/engine/GravacaoArquivo.h"

namespace {

// One workbook with one sheet. The library writes it under a name of its choosing: a file
// in memory where /proc lets it be named, else a private folder of the temporary folder.
// Only the finished bytes reach the target, through the program's one way of writing files.
class Pasta {
public:
    Pasta(const std::string& destino, const std::string& nomePlanilha) : destino_(destino) {
        // MFD_CLOEXEC keeps the descriptor out of child processes. The in-memory file is used only
        // if /proc/self/fd/N can be opened for writing by path, because workbook_new takes a file
        // name, not a descriptor.
        memoria_ = memfd_create("kv-norvex-planilha", MFD_CLOEXEC);
        if (memoria_ >= 0 && ::access(("/proc/self/fd/" + std::to_string(memoria_)).c_str(), W_OK) == 0) {
            caminhoLivro_ = "/proc/self/fd/" + std::to_string(memoria_);
        } else {
            if (memoria_ >= 0) ::close(memoria_);
            memoria_ = -1;
            std::error_code e;
            std::string modelo = (std::filesystem::temp_directory_path(e) / "kv-norvex-XXXXXX").string();
            // mkdtemp fills in the six X's in place, which is why it gets modelo.data(), and it
            // creates a folder that only the user can enter.
            if (e || !::mkdtemp(modelo.data()))
                throw ErroRelatorio("Não foi possível criar a planilha \"" + destino + "\".");
            pastaPrivada_ = modelo;
            caminhoLivro_ = modelo + "/planilha.xlsx";
        }
        // When workbook_new returns null, planilha_ stays null, so the single check below handles
        // both a failed workbook and a failed sheet.
        livro_ = workbook_new(caminhoLivro_.c_str());
        if (livro_) planilha_ = workbook_add_worksheet(livro_, KVRelatorioExcel::NomePlanilha(nomePlanilha).c_str());
        if (!planilha_) {
            // A constructor that throws never runs the destructor, so the descriptor or folder is
            // released here by hand.
            Liberar();
            throw ErroRelatorio("Não foi possível criar a planilha \"" + destino + "\".");
        }
    }
    ~Pasta() { Liberar(); }
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;

    // Rows and columns from 1, as the sheet numbers them.
    void Texto(int linha, int coluna, const std::string& texto) {
        // An empty text leaves the cell blank and does not widen the column.
        if (texto.empty()) return;
        Verificar(worksheet_write_string(planilha_, static_cast<lxw_row_t>(linha - 1),
                                         static_cast<lxw_col_t>(coluna - 1), texto.c_str(), nullptr));
        // Width is counted in characters, not bytes: "Endereço" is 9 bytes but 8 characters.
        Medir(coluna, Caracteres(texto));
    }
    void Numero(int linha, int coluna, double valor) {
        // NaN and infinities leave the cell blank. Values missing from a row reach this point as
        // NAN.
        if (!std::isfinite(valor)) return;
        Verificar(worksheet_write_number(planilha_, static_cast<lxw_row_t>(linha - 1),
                                         static_cast<lxw_col_t>(coluna - 1), valor, nullptr));
        // As the sheet's general format shows it: at most ten significant digits.
        Medir(coluna, TextoGeral(valor, 10).size());
    }
    // The rows above the first `linhas` stay in view while the rest scrolls.
    void FixarLinhas(int linhas) { worksheet_freeze_panes(planilha_, static_cast<lxw_row_t>(linhas), 0); }

    void Concluir() {
        // Each column as wide as its widest text, title or value, in characters of the
        // sheet's font, with a little room; very long texts stop at a readable width.
        for (size_t c = 0; c < larguras_.size(); ++c)
            if (larguras_[c] > 0)
                Verificar(worksheet_set_column(planilha_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                               std::min(static_cast<double>(larguras_[c]) + 2.0, kLarguraMaxima), nullptr));
        // livro_ is cleared before the close. If workbook_close fails and Verificar throws, the
        // destructor's Liberar then does not close the same workbook a second time.
        lxw_workbook* livro = livro_;
        livro_ = nullptr;
        Verificar(workbook_close(livro));
        // The bytes are read back through caminhoLivro_. For the in-memory file this path reopens
        // memoria_, which must therefore still be open. A failed read or an empty result is
        // reported without a reason.
        std::ifstream arquivo(caminhoLivro_, std::ios::binary);
        std::ostringstream bytes;
        bytes << arquivo.rdbuf();
        if (!arquivo || bytes.str().empty()) throw ErroRelatorio(MensagemFalhaGravacao("a planilha", destino_, ""));
        std::string motivo;
        if (!GravarArquivoSeguro(destino_, bytes.str(), &motivo))
            throw ErroRelatorio(MensagemFalhaGravacao("a planilha", destino_, motivo));
    }

private:
    // A failed export: the workbook closed, then what was written dropped.
    void Liberar() {
        // A workbook still set here was never concluded. Closing it frees the library's memory.
        // Any error code is ignored, so this cleanup never throws from the destructor.
        if (livro_) workbook_close(livro_);
        livro_ = nullptr;
        if (memoria_ >= 0) ::close(memoria_);
        memoria_ = -1;
        std::error_code e;
        if (!pastaPrivada_.empty()) std::filesystem::remove_all(pastaPrivada_, e);
        pastaPrivada_.clear();
    }
    // Measured in characters of the sheet's font, like larguras_.
    static constexpr double kLarguraMaxima = 60.0;

    static size_t Caracteres(const std::string& texto) {
        size_t n = 0;
        // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so each
        // character counts once. For "ç" (0xC3 0xA7) only 0xC3 counts.
        for (const char c : texto) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }
    void Medir(int coluna, size_t caracteres) {
        const size_t c = static_cast<size_t>(coluna - 1);
        // The vector grows with zeros, so columns never written keep width 0 and Concluir leaves
        // them at the sheet's default.
        if (larguras_.size() <= c) larguras_.resize(c + 1, 0);
        larguras_[c] = std::max(larguras_[c], caracteres);
    }
    void Verificar(lxw_error erro) {
        if (erro != LXW_NO_ERROR) Falhar(erro);
    }
    // The library's own error text is appended to the target's name.
    [[noreturn]] void Falhar(lxw_error erro) {
        throw ErroRelatorio("Não foi possível gravar a planilha \"" + destino_ + "\": " + lxw_strerror(erro));
    }

    // The library prints the numbers into the sheet's XML with printf when the workbook is
    // closed: the C locale on this thread until then (first member, so the last to go).
    LocaleCNaThread localeC_;
    std::string destino_, caminhoLivro_, pastaPrivada_;
    // -1 when no in-memory file is in use; pastaPrivada_ is then set instead.
    int memoria_ = -1;
    lxw_workbook* livro_ = nullptr;
    lxw_worksheet* planilha_ = nullptr;
    std::vector<size_t> larguras_;  // characters, per column from 0
};

// Length in bytes of the UTF-8 character that starts with this byte.
size_t TamanhoUtf8(unsigned char c) {
    // A continuation byte (0x80–0xBF) returns 1, so a stray byte still moves the scan forward.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Example: "'Casas [SP]'" loses its brackets and becomes "'Casas SP'", and trimming the
// apostrophes then gives "Casas SP".
std::string KVRelatorioExcel::NomePlanilha(const std::string& nome) {
    std::string limpo;
    for (char c : nome)
        if (std::string_view("*/\\:?[]").find(c) == std::string_view::npos) limpo += c;
    const size_t a = limpo.find_first_not_of('\'');
    // A name made only of apostrophes becomes empty here and later falls back to "Planilha1".
    limpo = a == std::string::npos ? std::string() : limpo.substr(a, limpo.find_last_not_of('\'') - a + 1);
    std::string saida;
    int caracteres = 0;
    // The limit counts characters, not bytes. The min keeps a multibyte sequence cut short at the
    // end of the text from reading past the string.
    for (size_t i = 0; i < limpo.size() && caracteres < 31; ++caracteres) {
        const size_t n = std::min(TamanhoUtf8(static_cast<unsigned char>(limpo[i])), limpo.size() - i);
        saida.append(limpo, i, n);
        i += n;
    }
    // Cutting may leave an apostrophe at the end again.
    while (!saida.empty() && saida.back() == '\'') saida.pop_back();
    std::string minusculo;
    for (char c : saida) minusculo += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "History" is matched in any letter case. The comparison lowercases byte by byte, so only
    // ASCII letters are folded.
    if (saida.empty() || minusculo == "history") return "Planilha1";
    return saida;
}

void KVRelatorioExcel::ExportarDados(const TModelo* m, const ConfiguracaoRelatorio& c, const std::string& arquivo) {
    modelo = m;
    std::vector<int> variaveis;
    for (int i = 0; i < m->NumVariaveis(); ++i)
        if (c.mostrarVariaveis || m->variaveis[static_cast<size_t>(i)].habilitada) variaveis.push_back(i);
    Pasta pasta(arquivo, m->nomeModelo);
    // Row 1 holds column A's heading and a "*" above each shown variable that is disabled.
    pasta.Texto(1, 1, "Desconsiderado/a");
    for (size_t j = 0; j < variaveis.size(); ++j)
        if (!m->variaveis[static_cast<size_t>(variaveis[j])].habilitada) pasta.Texto(1, 5 + static_cast<int>(j), "*");
    // Both heading rows stay in view while the data scroll.
    pasta.FixarLinhas(2);
    pasta.Texto(2, 2, "Dado");
    pasta.Texto(2, 3, "Endereço");
    pasta.Texto(2, 4, "Observação");
    for (size_t j = 0; j < variaveis.size(); ++j)
        pasta.Texto(2, 5 + static_cast<int>(j), m->variaveis[static_cast<size_t>(variaveis[j])].nome);
    // Data rows start at 3. contagem counts only the rows that are written.
    int linha = 3, contagem = 0;
    for (int d = 0; d < m->NumDados(); ++d) {
        const Dado& dado = m->dados[static_cast<size_t>(d)];
        if (!dado.considerado && !c.mostrarDados) continue;
        ++contagem;
        if (!dado.considerado) pasta.Texto(linha, 1, "*");
        // With renumerar set, the written rows are numbered 1, 2, 3 in order. Otherwise each row
        // keeps its model position plus one, so a hidden row leaves a gap: if the second row is
        // hidden, the third is still numbered 3.
        pasta.Numero(linha, 2, c.renumerar ? contagem : d + 1);
        pasta.Texto(linha, 3, dado.endereco);
        pasta.Texto(linha, 4, dado.observacao);
        for (size_t j = 0; j < variaveis.size(); ++j) {
            const size_t v = static_cast<size_t>(variaveis[j]);
            // A row with fewer values than the variable list gets NAN, which leaves its cell
            // blank.
            pasta.Numero(linha, 5 + static_cast<int>(j), v < dado.valores.size() ? dado.valores[v] : NAN);
        }
        ++linha;
    }
    pasta.Concluir();
}

void KVRelatorioExcel::ExportarProjecao(TModelo* m, int estatistica, const std::string& arquivo) {
    // Checked before any file is created, so an uncalculated model leaves nothing behind.
    if (!m->Calculado()) throw ErroRelatorio(MsgModeloNaoCalculado);
    // The statistic is clamped to 0–2: -1 reads as 0 and 5 reads as 2.
    const int k = estatistica < 0 ? 0 : (estatistica > 2 ? 2 : estatistica);
    // One engine for every simulation, set up before anything is written.
    ProjetorLinhas projetor(m);
    std::vector<int> habilitadas;
    for (int i = 0; i < m->NumVariaveis(); ++i)
        if (m->variaveis[static_cast<size_t>(i)].habilitada) habilitadas.push_back(i);
    Pasta pasta(arquivo, m->nomeModelo);
    pasta.Texto(1, 1, "Simulação");
    pasta.Texto(1, 2, "Endereço");
    pasta.Texto(1, 3, "Observação");
    // The last enabled variable is left out of the independent columns. With no enabled variable
    // this count is -1, and the max below keeps colunaMin at 4.
    const int independentes = static_cast<int>(habilitadas.size()) - 1;
    for (int j = 0; j < independentes; ++j)
        pasta.Texto(1, 4 + j, m->variaveis[static_cast<size_t>(habilitadas[static_cast<size_t>(j)])].nome);
    const int colunaMin = 4 + std::max(independentes, 0);
    pasta.Texto(1, colunaMin, "Confiança (Min)");
    // The estimate column takes the heading of the model's last variable.
    pasta.Texto(1, colunaMin + 1, m->variaveis.back().nome);
    pasta.Texto(1, colunaMin + 2, "Confiança (Max)");
    Dado linhaProjetar;
    for (int s = 0; s < m->NumSimulacoes(); ++s) {
        const Dado& sim = m->simulacoes[static_cast<size_t>(s)];
        // Row 1 holds the headings, so simulation s goes to row s+2.
        const int linha = s + 2;
        pasta.Texto(linha, 1, sim.identificador);
        pasta.Texto(linha, 2, sim.endereco);
        pasta.Texto(linha, 3, sim.observacao);
        // One value per enabled variable; the dependent's is not read.
        linhaProjetar.valores.assign(habilitadas.size(), 0.0);
        for (size_t j = 0; j + 1 < habilitadas.size(); ++j) {
            const size_t v = static_cast<size_t>(habilitadas[j]);
            // A value the simulation lacks goes to the engine as NAN and leaves a blank cell.
            const double valor = v < sim.valores.size() ? sim.valores[v] : NAN;
            linhaProjetar.valores[j] = valor;
            pasta.Numero(linha, 4 + static_cast<int>(j), valor);
        }
        const ResultadoProjecao r = projetor.Projetar(linhaProjetar, false);
        // The result holds three values per statistic: the estimate at 3k and the two bounds at
        // 3k+1 and 3k+2. For k = 1 (Mediana), indices 3, 4 and 5 are read.
        double minimo = r[static_cast<size_t>(3 * k + 1)], maximo = r[static_cast<size_t>(3 * k + 2)];
        // The bounds are put in order, so the Min column is never above the Max column, whatever
        // order the engine returns them in.
        if (maximo < minimo) std::swap(minimo, maximo);
        pasta.Numero(linha, colunaMin, minimo);
        pasta.Numero(linha, colunaMin + 1, r[static_cast<size_t>(3 * k)]);
        pasta.Numero(linha, colunaMin + 2, maximo);
    }
    pasta.Concluir();
}

std::string NomeArquivoExcel(const std::string& arquivoModelo, const std::string& sufixo) {
    // A model never saved gets the suffix without its leading blanks: " (Dados Excel).xlsx" gives
    // "(Dados Excel).xlsx".
    if (arquivoModelo.empty()) return sufixo.substr(sufixo.find_first_not_of(' '));
    std::filesystem::path p(arquivoModelo);
    std::string ext = p.extension().string();
    // The extension is lowercased, so ".KVR" is dropped as well. Any other extension is kept:
    // "casa.txt" gives "casa.txt (Simulações).xlsx".
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".kvr") p.replace_extension();
    return p.string() + sufixo;
}

namespace {

bool Exportar(QWidget* pai, TModelo* modelo, bool exigeResultados, const std::string& sufixo,
              const std::function<void(const std::string&)>& exportar) {
    try {
        if (!modelo) return false;
        // Checked before the dialog, so the user is not asked for a file that could not be
        // written.
        if (exigeResultados && !modelo->Calculado()) {
            Avisar(MsgModeloNaoCalculado);
            return false;
        }
        PedidoArquivo pedido;
        pedido.tipo = PedidoArquivo::Tipo::Salvar;
        pedido.titulo = "Salvar planilha";
        pedido.filtro = "Pasta de trabalho do Excel (*.xlsx)|*.xlsx";
        pedido.nomeInicial = NomeArquivoExcel(modelo->nomeArquivo, sufixo);
        pedido.extensaoPadrao = "xlsx";
        pedido.confirmarSobrescrita = true;
        const auto nome = EscolherArquivo(pai, pedido);
        // No name means the dialog was cancelled.
        if (!nome) return false;
        // Every failure of the export arrives here as an exception and is reported by the catch
        // blocks below. The function then returns false.
        exportar(*nome);
        // The file is already written at this point, so a failure to open it only produces a
        // notice and the result is still true.
        if (!AbrirComAplicativoPadrao(*nome))
            Avisar("A planilha foi gravada em \"" + *nome + "\", mas nenhum aplicativo pôde abri-la.");
        return true;
    } catch (const std::exception& erro) {
        Avisar(erro.what(), "KV-Norvex", TipoMensagem::Erro);
    } catch (...) {
        Avisar("Erro inesperado gravando a planilha.", "KV-Norvex", TipoMensagem::Erro);
    }
    return false;
}

}  // namespace

bool ExportarDadosExcel(QWidget* pai, TModelo* modelo, const ConfiguracaoRelatorio& configuracao) {
    return Exportar(pai, modelo, false, " (Dados Excel).xlsx", [&](const std::string& nome) {
        // A fresh exporter for each command. The lambda runs inside Exportar, while modelo and
        // configuracao are still alive.
        KVRelatorioExcel().ExportarDados(modelo, configuracao, nome);
    });
}

bool ExportarSimulacoesExcel(QWidget* pai, TModelo* modelo, int estatistica) {
    // exigeResultados is true, so an uncalculated model is reported before the save dialog
    // appears.
    return Exportar(pai, modelo, true, " (Simulações).xlsx", [&](const std::string& nome) {
        KVRelatorioExcel().ExportarProjecao(modelo, estatistica, nome);
    });
}
