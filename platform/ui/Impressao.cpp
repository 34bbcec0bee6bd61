/*
 * Keeps one QPrinter for the whole run in a function-local static unique_ptr, made on first use by
 * ImpressoraPrograma and shared by both dialogs. Executar snapshots the printer's settings with
 * EstadoImpressora before running a dialog modally and writes them back when the dialog is not
 * accepted, so a cancelled dialog leaves the printer as it was. ImpressoraEmArquivo moves the held
 * printer out, installs a fresh PDF printer, and moves the earlier one back when it ends.
 */
#include "platform/ui/Impressao.h"

#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "platform/ui/ExecucaoModal.h"

namespace {
// The pointer itself is static, not the printer, so that ImpressoraEmArquivo can move it out and
// back; it is empty until first use.
std::unique_ptr<QPrinter>& Impressora() {
    static std::unique_ptr<QPrinter> impressora;
    return impressora;
}

// What the dialogs may change, kept to be put back when the user cancels.
struct EstadoImpressora {
    explicit EstadoImpressora(const QPrinter& p)
        : nome(p.printerName()), formato(p.outputFormat()), arquivo(p.outputFileName()), pagina(p.pageLayout()),
          copias(p.copyCount()), cores(p.colorMode()), duplex(p.duplex()) {}
    void Restaurar(QPrinter& p) const {
        p.setOutputFormat(formato);
        // The format is restored first, and the printer name only for native output; a PDF
        // printer's destination is its output file name.
        if (formato == QPrinter::NativeFormat) p.setPrinterName(nome);
        p.setOutputFileName(arquivo);
        p.setPageLayout(pagina);
        p.setCopyCount(copias);
        p.setColorMode(cores);
        p.setDuplex(duplex);
    }
    QString nome;
    QPrinter::OutputFormat formato;
    QString arquivo;
    QPageLayout pagina;
    int copias;
    QPrinter::ColorMode cores;
    QPrinter::DuplexMode duplex;
};

bool Executar(QPrintDialog& dialogo, const char* nome) {
    dialogo.setObjectName(nome);
    // The snapshot is taken before the dialog runs because the dialog works on the program's
    // printer itself.
    const EstadoImpressora antes(ImpressoraPrograma());
    if (ExecutarModal(dialogo) == QDialog::Accepted) return true;
    antes.Restaurar(ImpressoraPrograma());
    return false;
}
}  // namespace

QPrinter& ImpressoraPrograma() {
    // Made lazily, at high resolution, and never replaced here once made.
    if (!Impressora()) Impressora() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *Impressora();
}

bool ConfigurarImpressora(QWidget* pai, const char* nomeDialogo) {
    // The print dialog chooses the printer, and its "Propriedades" the page; here it only
    // sets them up, so there are no pages nor copies to choose and its button is "OK".
    QPrintDialog dialogo(&ImpressoraPrograma(), pai);
    dialogo.setWindowTitle("Configurar Impressão");
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // When no button box is found, the button keeps its own text.
    if (auto* botoes = dialogo.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = botoes->button(QDialogButtonBox::Ok)) ok->setText("OK");
    return Executar(dialogo, nomeDialogo);
}

bool ConfirmarImpressao(QWidget* pai, const char* nomeDialogo) {
    QPrintDialog dialogo(&ImpressoraPrograma(), pai);
    return Executar(dialogo, nomeDialogo);
}

// anterior_ takes whatever was held, possibly an empty pointer when no printer had been made yet.
ImpressoraEmArquivo::ImpressoraEmArquivo(const std::string& arquivo) : anterior_(std::move(Impressora())) {
    Impressora() = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Impressora()->setOutputFormat(QPrinter::PdfFormat);
    Impressora()->setOutputFileName(QString::fromStdString(arquivo));
}

// If there was no printer before, the slot is empty again and the next ImpressoraPrograma makes a
// new one.
ImpressoraEmArquivo::~ImpressoraEmArquivo() { Impressora() = std::move(anterior_); }
