#pragma once
// The rich-text report window: a short report written line by line, which the user may
// edit, copy, save as RTF or print.
#include <QDialog>
#include <QTextCharFormat>

#include <string>
#include <vector>

class QPushButton;
class QTextEdit;
class QTextList;
class TModelo;
struct RelatorioTexto;

class TfmOldReport : public QDialog {
public:
    explicit TfmOldReport(QWidget* pai = nullptr);

    // Starts a report: its short name (for the proposed file name), the model it is about
    // (for the proposed name and the print job), an empty text.
    void Iniciar(const std::string& tituloRelatorio, const TModelo* modelo);

    // Line writers: each appends one paragraph and leaves the style as it found it.
    void EscreverLinha(const std::string& texto);
    void EscreverTitulo(const std::string& texto);     // an empty line, then bold and underlined
    void EscreverItem(const std::string& texto);       // a bulleted item
    void EscreverSubtitulo(const std::string& texto);  // underlined
    // Tab stops, in points, for the lines written after.
    void DefinirTabulacoes(const std::vector<double>& pontos);

    void EscreverDestaque(const std::string& texto);   // bold and underlined
    // Starts the report and writes its lines in their styles and tab stops.
    void Escrever(const RelatorioTexto& relatorio, const TModelo* modelo);

    // Shows the window modally, maximised and centred on its owner.
    int Mostrar();

    // "C:/m/Casa.kvr" and "Projetar" give "C:/m/Casa (Projetar).rtf".
    std::string NomeArquivoProposto() const;
    // What heads each page of the saved file: the report and the model it is about
    // ("Relatório Sintético — Modelo: Centro"; the file's name when the model has no name).
    std::string Cabecalho() const;

    void btSalvarClick();
    void btImprimirClick();
    void btCancelarClick() { reject(); }

    std::string titulo;
    std::string arquivoModelo;
    std::string nomeModelo;

    QTextEdit* reRelatorio;
    QWidget* pnButtons;
    QPushButton* btImprimir;
    QPushButton* btSalvar;
    QPushButton* btCancelar;

private:
    void Acrescentar(const std::string& texto, const QTextCharFormat& formato, bool item);

    QTextCharFormat formatoAtual;
    bool itemAtual = false;
    QTextList* listaAtual = nullptr;
    std::vector<double> tabulacoes;
    bool vazio = true;
};

// Tab stops in points for each line that sets them (empty for the others): the stops asked
// for, each moved right as far as the widest text of its column needs, as the window draws
// it in `fonte` (bold for headings, items indented by `recuoItem` pixels), and a stop added
// for a column beyond those asked for. Columns keep at least "MM" apart.
std::vector<std::vector<double>> TabulacoesMedidas(const RelatorioTexto& relatorio, const QFont& fonte,
                                                   double recuoItem);
// The window measures in pixels of a 96-dpi screen; reports and files count in points.
double PontosParaPixels(double pontos);
double PixelsParaPontos(double pixels);

// The caption of the window while it shows a report.
inline constexpr const char* LegendaRelatorioAntigo = "Pressione Ctrl-A e depois Ctrl-C para copiar o texto";
