/*
 * A Qt dialog that edits the report settings: the header picture and date, one title per report
 * kind, and the switches of the data report. Each time it is shown it reloads its controls from
 * the settings file; OK writes them back, while Cancel and Escape leave the file as it was. The
 * picture is held in three members: original is the default picture, figura is the picture now
 * chosen, and arquivoFigura is the path it came from, empty for the default. Other code reads the
 * result through Configuracao, FiguraCabecalho and ImagemCabecalhoRtf.
 */
#include "reports/engine/ConfigurarRelatorio.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/ArquivoComum.h"
#include "platform/core/Pastas.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/Mensagens.h"
#include "platform/ui/TeclasDialogos.h"
#include "reports/engine/ImagensRtf.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Creates the editor parented to the titles group and gives it an object name, so it can be found
// by that name.
QLineEdit* Titulo(QWidget* dono, const char* nome, const char* texto) {
    auto* e = new QLineEdit(QString::fromUtf8(texto), dono);
    e->setObjectName(nome);
    return e;
}

// Wraps one title editor in its own captioned box; the box has no parent until the grid layout
// adds it.
QGroupBox* Grupo(const char* nome, const char* titulo, QWidget* conteudo) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo));
    g->setObjectName(nome);
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(6, 4, 6, 6);
    l->addWidget(conteudo);
    return g;
}

}  // namespace

QImage TfmConfigurarRelatorio::FiguraPadrao() {
    // Built once, on the first call, and kept for the rest of the run, so a later change to the
    // picture file beside the executable is not seen. C++11 makes this one-time initialization of
    // a function-local static thread-safe.
    static const QImage padrao = [] {
        QImageReader leitor(Q(PastaExecutavel() + "/cabecalho_padrao.jpg"));
        QImage imagem = leitor.read();
        if (!imagem.isNull()) return imagem;
        // Without the delivered picture, a plain one of the same size.
        imagem = QImage(412, 118, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter p(&imagem);
        p.setPen(QColor(128, 0, 0));
        QFont f = p.font();
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.drawText(imagem.rect(), Qt::AlignCenter, "KV-Norvex");
        return imagem;
    }();
    return padrao;
}

TfmConfigurarRelatorio::TfmConfigurarRelatorio(QWidget* pai) : QDialog(pai) {
    setObjectName("fmConfigurarRelatorio");
    setWindowTitle(QString::fromUtf8("Configurar Relatórios"));
    // Only its two buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Both start as the default picture, so ImagemCabecalhoRtf has a picture to give even before
    // showEvent loads the settings.
    original = FiguraPadrao();
    figura = original;

    // Header.
    auto* gbCabecalho = new QGroupBox(QString::fromUtf8("Cabeçalho"), this);
    gbCabecalho->setObjectName("gbCabecalho");
    chkData = new QCheckBox("Colocar data", gbCabecalho);
    chkData->setObjectName("chkData");
    chkFigura = new QCheckBox("Colocar figura", gbCabecalho);
    chkFigura->setObjectName("chkFigura");
    imgFigura = new QLabel(gbCabecalho);
    imgFigura->setObjectName("imgFigura");
    // The preview size; MostrarFigura stretches every picture to it without keeping its
    // proportions.
    imgFigura->setFixedSize(265, 72);
    imgFigura->setFrameShape(QFrame::StyledPanel);
    btProcurar = new QPushButton("Procurar...", gbCabecalho);
    btProcurar->setObjectName("btProcurar");
    btPadrao = new QPushButton(QString::fromUtf8("Padrão"), gbCabecalho);
    btPadrao->setObjectName("btPadrao");
    {
        auto* l = new QHBoxLayout(gbCabecalho);
        auto* marcas = new QVBoxLayout;
        marcas->addWidget(chkData);
        marcas->addWidget(chkFigura);
        marcas->addStretch();
        auto* botoes = new QVBoxLayout;
        botoes->addWidget(btProcurar);
        botoes->addWidget(btPadrao);
        botoes->addStretch();
        l->addLayout(marcas);
        l->addWidget(imgFigura);
        l->addLayout(botoes);
    }

    // Titles.
    auto* gbTitulos = new QGroupBox(QString::fromUtf8("Títulos"), this);
    gbTitulos->setObjectName("gbTitulos");
    lbTituloDados = Titulo(gbTitulos, "lbTituloDados", "Dados");
    lbTituloSintetico = Titulo(gbTitulos, "lbTituloSintetico", "Completo");
    lbTituloResultados = Titulo(gbTitulos, "lbTituloResultados", "Resultados");
    lbTituloCorrelacoes = Titulo(gbTitulos, "lbTituloCorrelacoes", "Correlações");
    lbTituloAderencia = Titulo(gbTitulos, "lbTituloAderencia", "Aderência");
    lbTituloAvaliacao = Titulo(gbTitulos, "lbTituloAvaliacao", "Avaliação");
    lbTituloProjetar = Titulo(gbTitulos, "lbTituloProjetar", "Projetar");
    {
        auto* l = new QGridLayout(gbTitulos);
        l->addWidget(Grupo("gbTitDados", "Dados", lbTituloDados), 0, 0);
        l->addWidget(Grupo("gbCompleto", "Completo", lbTituloSintetico), 1, 0);
        l->addWidget(Grupo("gbAderencia", "Aderência", lbTituloAderencia), 2, 0);
        l->addWidget(Grupo("gbAvaliacao", "Avaliação", lbTituloAvaliacao), 3, 0);
        l->addWidget(Grupo("gbResultados", "Resultados", lbTituloResultados), 0, 1);
        l->addWidget(Grupo("gbCorrelacoes", "Correlações", lbTituloCorrelacoes), 1, 1);
        l->addWidget(Grupo("gbProjetar", "Projetar", lbTituloProjetar), 2, 1);
    }

    // Data report.
    auto* gbDados = new QGroupBox(QString::fromUtf8("Relatório de Dados"), this);
    gbDados->setObjectName("GroupBox3");
    chkDadosMostrarDados = new QCheckBox(QString::fromUtf8("Mostrar dados não considerados"), gbDados);
    chkDadosMostrarDados->setObjectName("chkDadosMostrarDados");
    chkDadosMostrarVariaveis = new QCheckBox(QString::fromUtf8("Mostrar variáveis não consideradas"), gbDados);
    chkDadosMostrarVariaveis->setObjectName("chkDadosMostrarVariaveis");
    chkRenumerar = new QCheckBox("Renumerar", gbDados);
    chkRenumerar->setObjectName("chkRenumerar");
    {
        auto* l = new QVBoxLayout(gbDados);
        l->addWidget(chkDadosMostrarDados);
        l->addWidget(chkDadosMostrarVariaveis);
        l->addWidget(chkRenumerar);
    }

    btOK = new QPushButton("&OK", this);
    btOK->setObjectName("btOK");
    btCancelar = new QPushButton("&Cancelar", this);
    MarcarBotaoCancelar(btCancelar);
    btCancelar->setObjectName("btCancelar");

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(gbCabecalho);
    principal->addWidget(gbTitulos);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(gbDados);
    baixo->addStretch();
    auto* botoes = new QVBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btOK);
    botoes->addWidget(btCancelar);
    baixo->addLayout(botoes);
    principal->addLayout(baixo);

    connect(chkFigura, &QCheckBox::toggled, this, [this] { chkFiguraClick(); });
    connect(chkDadosMostrarDados, &QCheckBox::toggled, this, [this] { chkDadosMostrarDadosClick(); });
    connect(btProcurar, &QPushButton::clicked, this, [this] { btProcurarClick(); });
    connect(btPadrao, &QPushButton::clicked, this, [this] { btPadraoClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { btCancelarClick(); });

    // The toggled signals fire only on a change, so the enabled states of Procurar, Padrão and
    // Renumerar are set by hand here for the boxes, which start unchecked.
    MostrarFigura(figura);
    chkFiguraClick();
    chkDadosMostrarDadosClick();
    // A fixed border: the dialog keeps the size its contents need.
    principal->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmConfigurarRelatorio::MostrarFigura(const QImage& imagem) {
    // figura keeps the full-size picture and only the label's copy is scaled, so the RTF export at
    // 206 × 59 works from the original pixels rather than from the preview.
    figura = imagem;
    imgFigura->setPixmap(QPixmap::fromImage(
        imagem.scaled(imgFigura->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool TfmConfigurarRelatorio::CarregarFigura(const std::string& caminho) {
    QImageReader leitor(Q(caminho));
    // The format is judged from the bytes, so a picture whose extension is wrong or missing still
    // loads.
    leitor.setDecideFormatFromContent(true);
    const QImage imagem = leitor.read();
    if (imagem.isNull()) return false;
    MostrarFigura(imagem);
    return true;
}

// A snapshot of the controls; arquivoFigura comes from the member, because no control holds it.
ConfiguracaoRelatorio TfmConfigurarRelatorio::Configuracao() const {
    ConfiguracaoRelatorio c;
    c.figura = chkFigura->isChecked();
    c.mostrarDados = chkDadosMostrarDados->isChecked();
    c.mostrarVariaveis = chkDadosMostrarVariaveis->isChecked();
    c.arquivoFigura = arquivoFigura;
    c.tituloDados = S(lbTituloDados->text());
    c.tituloSintetico = S(lbTituloSintetico->text());
    c.tituloAderencia = S(lbTituloAderencia->text());
    c.tituloCorrelacoes = S(lbTituloCorrelacoes->text());
    c.tituloResultados = S(lbTituloResultados->text());
    c.tituloProjetar = S(lbTituloProjetar->text());
    c.data = chkData->isChecked();
    c.renumerar = chkRenumerar->isChecked();
    c.tituloAvaliacao = S(lbTituloAvaliacao->text());
    return c;
}

// Stores only the picture path and does not load the picture; CarregarConfiguracao loads it
// afterwards. The two handler calls at the end are needed because setChecked with an unchanged
// value emits no toggled signal.
void TfmConfigurarRelatorio::AplicarConfiguracao(const ConfiguracaoRelatorio& c) {
    chkFigura->setChecked(c.figura);
    chkDadosMostrarDados->setChecked(c.mostrarDados);
    chkDadosMostrarVariaveis->setChecked(c.mostrarVariaveis);
    arquivoFigura = c.arquivoFigura;
    lbTituloDados->setText(Q(c.tituloDados));
    lbTituloSintetico->setText(Q(c.tituloSintetico));
    lbTituloAderencia->setText(Q(c.tituloAderencia));
    lbTituloCorrelacoes->setText(Q(c.tituloCorrelacoes));
    lbTituloResultados->setText(Q(c.tituloResultados));
    lbTituloProjetar->setText(Q(c.tituloProjetar));
    chkData->setChecked(c.data);
    chkRenumerar->setChecked(c.renumerar);
    lbTituloAvaliacao->setText(Q(c.tituloAvaliacao));
    chkFiguraClick();
    chkDadosMostrarDadosClick();
}

void TfmConfigurarRelatorio::CarregarConfiguracao() {
    const auto lida = LerConfiguracaoRelatorio(CaminhoConfiguracaoRelatorio());
    // With no readable file, the controls keep their current values, except that the picture path
    // and the Dados and Completo titles become empty.
    AplicarConfiguracao(lida ? *lida : ConfiguracaoSemArquivo(Configuracao()));
    if (arquivoFigura.empty()) {
        MostrarFigura(original);
    } else if (!CarregarFigura(arquivoFigura)) {
        Avisar("Figura especificada para o cabeçalho não encontrada:\n" + arquivoFigura + "\nUsando figura padrão !");
        MostrarFigura(original);
    }
}

bool TfmConfigurarRelatorio::SalvarConfiguracao() {
    const std::string caminho = CaminhoGravacaoConfiguracaoRelatorio();
    if (!GravarConfiguracaoRelatorio(caminho, Configuracao())) {
        std::string texto = "Erro salvando configuração !";
        // The extra reason is added only when the path exists as something other than a regular
        // file, such as a folder; every other failure gets just the plain message.
        if (ExaminarArquivoComum(caminho) == AberturaArquivo::NaoEArquivoComum)
            texto += "\nNão é possível guardar as configurações em \"" + caminho + "\": o nome não é de um arquivo comum.";
        Avisar(texto, "KV-Norvex", TipoMensagem::Erro);
        return false;
    }
    return true;
}

std::string TfmConfigurarRelatorio::ImagemCabecalhoRtf() const {
    return chkFigura->isChecked() ? ImagemParaRtf(figura, 206, 59) : std::string();
}

void TfmConfigurarRelatorio::showEvent(QShowEvent* evento) {
    // Reloading on every show discards any edits left from an earlier cancelled opening, because
    // Cancel never writes the file.
    CarregarConfiguracao();
    QDialog::showEvent(evento);
}

void TfmConfigurarRelatorio::chkFiguraClick() {
    // Browsing for a picture or resetting it is possible only while "Colocar figura" is checked.
    btProcurar->setEnabled(chkFigura->isChecked());
    btPadrao->setEnabled(chkFigura->isChecked());
}

void TfmConfigurarRelatorio::chkDadosMostrarDadosClick() {
    // Renumerar is disabled while the data that were not considered are being shown, and enabled
    // only when they are hidden.
    chkRenumerar->setEnabled(!chkDadosMostrarDados->isChecked());
}

void TfmConfigurarRelatorio::btProcurarClick() {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Abrir;
    pedido.titulo = "Procurar figura";
    pedido.filtro = "Figuras|*.jpg;*.jpeg;*.png;*.bmp;*.gif|Todos os arquivos|*";
    const auto escolhido = EscolherArquivo(this, pedido);
    if (!escolhido) return;
    // If the picture fails to load, btPadraoClick brings back the default and clears the path; the
    // chosen path is kept only after a load succeeds.
    if (!CarregarFigura(*escolhido)) {
        Avisar("Figura especificada para o cabeçalho não encontrada:\n" + *escolhido + "\nUsando figura padrão !");
        btPadraoClick();
        return;
    }
    arquivoFigura = *escolhido;
}

void TfmConfigurarRelatorio::btPadraoClick() {
    MostrarFigura(original);
    // An empty path is what the settings file stores for the default picture.
    arquivoFigura.clear();
}

void TfmConfigurarRelatorio::btOKClick() {
    // The dialog is accepted even when saving fails; in that case SalvarConfiguracao has already
    // shown the error.
    SalvarConfiguracao();
    accept();
}

// Calls the base class reject directly. The overridden reject sends Escape to this method, so
// calling reject() here would loop back forever.
void TfmConfigurarRelatorio::btCancelarClick() { QDialog::reject(); }
