/*
 * Runs the program's main window. It builds every command as a named QAction, lays the actions out
 * in menus and a tool bar, and keeps track of the current model and its summary window
 * (modeloAtual, sumarioAtual). Most commands forward to the functions in Servicos(), each guarded
 * by AvisarIndisponivel when unset. Afterwards they refresh the summary and switch two action
 * groups: one for having a model and one for having results. Other subsystems reach the window
 * only through the callbacks that ServirJanelas puts in Principal(). Saving checks first for
 * changes made by another program, and closing asks every modified model once.
 */
#include "shell/Main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>

#include "model/Modelo.h"
#include "platform/core/Pastas.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/DialogosArquivo.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/FimSessao.h"
#include "platform/ui/Impressao.h"
#include "platform/ui/Mensagens.h"
#include "shell/Ajuda.h"
#include "shell/ArquivoModeloShell.h"
#include "shell/InstalarServicos.h"
#include "shell/Propriedades.h"
#include "services/ServicosVizinhos.h"
#include "shell/Sobre.h"
#include "shell/TelaAbertura.h"
#include "shell/Sumario.h"
#include "services/SumarioConteudo.h"
#include "shell/ConfiguracaoAtualizacao.h"
#include "shell/ArquivosRecentes.h"
#include "shell/ExportaEquacoes.h"
#include "shell/VerificarAtualizacao.h"

// Set by CriarJanelasAplicacao and cleared by DestruirJanelasAplicacao; the destructor also clears
// MainForm when it is the instance going away.
TMainForm* MainForm = nullptr;
TfmSplash* fmSplash = nullptr;
TfmAboutBox* fmAboutBox = nullptr;
TfmPropriedades* fmPropriedades = nullptr;

namespace {
// Each pair of "|"-separated fields is a description followed by its pattern; opening offers only
// *.kvr, while saving also offers *.xml and *.nvx.
constexpr const char* FiltroAbrir = "KV-Norvex (*.kvr)|*.kvr|Formatos conhecidos (*.kvr)|*.kvr|Todos os Arquivos (*.*)|*.*";
constexpr const char* FiltroSalvar =
    "KV-Norvex (*.kvr)|*.kvr|KV-Norvex XML (*.xml)|*.xml|Norvex Windows (*.nvx)|*.nvx|Todos os Arquivos (*.*)|*.*";

// The actions of each group, in the order they are switched.
const char* const AcoesModelo[] = {"calcularAction",    "editarDadosAction",  "FileSave",
                                   "FileSaveAs",        "excluirVarAction",   "inserirVarAction",
                                   "exibirVarAction",   "propriedadesAction", "operarDadosAction",
                                   "operarVarAction",   "Dados2",             "Excel1",
                                   "CdAlocadoParaDicotomicaGrupo", "CopiarTabela1", "CopiarInformaes1",
                                   "CopiarResultados1", "CopiarTudo1",        "CopiarResultados2",
                                   "CopiarVariveis1"};
// Every name here and in AcoesModelo must be the object name of an action made in MontarAcoes,
// because Acao's result is used unchecked when the groups are switched.
const char* const AcoesResultados[] = {"equacoesAction",  "equacaoAction",         "residuosAction",
                                       "projetarAction",  "aderenciaAction",       "outliersAction",
                                       "correlacoesAction", "isolarVariaveisAction", "homogeinizacaoAction",
                                       "regressaoEspacialAction", "exportarOstriaAction", "exportarSimulaAction",
                                       "Aderncia2",       "Resultados1",           "Projetar2",
                                       "Correlaes2",      "Sinttico1",             "Avaliao1"};

// The tool bar's pictures: line drawings of our own, bundled with the program, so that it
// looks the same on every desktop.
QIcon IconeBarra(const char* arquivo) { return QIcon(QString(":/icones/%1.svg").arg(arquivo)); }
}  // namespace

// --- construction -----------------------------------------------------------------------

TMainForm::TMainForm() {
    setObjectName("MainForm");
    setWindowTitle("KV-Norvex");
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(Qt::white);
    setCentralWidget(mdiArea);
    statusBar()->setObjectName("StatusBar");

    // Actions come first: the menus and the tool bar find them by object name through Acao.
    MontarAcoes();
    MontarMenus();
    MontarBarra();
    resize(663, 403 + 80);
    // Publishes this window's callbacks before FormCreate runs and before any document window
    // exists to call them.
    ServirJanelas();

    // Activating a summary window makes it current unless it already is or is closing; a null
    // window, sent when none is active, casts to null and does nothing.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* s = dynamic_cast<TfmSumario*>(w)) {
            if (s != sumarioAtual && !s->Fechando()) s->FormActivate();
        }
    });

    // The data folder holds the recent files and the variable library.
    CriarPastaDadosUsuario();
    // The recent-files list drives the "Abrir Recente" submenu through three callbacks: clear it,
    // enable it, and add one item per path.
    recentes = std::make_unique<TArquivosRecentes>(MenuRecentes{
        [this] { AbrirRecente1->clear(); },
        [this](bool h) { AbrirRecente1->setEnabled(h); },
        [this](const std::string& c) { AdicionarItemRecente(c); },
    });
    // Leaves the calculation bracket in its finished state before any command can start one.
    TerminarCalculo();
    // The session manager's request to end the session is answered by FimDaSessao.
    AoFimDaSessao(this, [this](PedidoFimSessao& pedido) { FimDaSessao(pedido); });
    FormCreate();
}

TMainForm::~TMainForm() {
    // Document windows go before the main window's own members.
    for (TfmSumario* s : Janelas()) {
        // Each open summary window is closed without its model's questions and deleted; windows
        // already closing are left out by Janelas.
        s->FecharSemPerguntar(true);
        delete s;
    }
    if (MainForm == this) MainForm = nullptr;
    RestaurarPrincipal();
}

QAction* TMainForm::NovaAcao(const char* nome, const QString& texto, void (TMainForm::*manipulador)()) {
    // Parented to the window so that Acao finds it with findChild by its object name.
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    // A command that fails says why and leaves the program as it was.
    if (manipulador)
        connect(a, &QAction::triggered, this, [this, manipulador] {
            // Any exception a command throws is reported by MostrarExcecaoAtual instead of leaving
            // the event loop; with a null handler the caller connects its own slot.
            try {
                (this->*manipulador)();
            } catch (...) {
                MostrarExcecaoAtual();
            }
        });
    return a;
}

QAction* TMainForm::Acao(const char* nome) const { return findChild<QAction*>(nome); }

void TMainForm::MontarAcoes() {
    auto* novo = NovaAcao("FileNew", "&Novo", &TMainForm::FileNewExecute);
    novo->setShortcut(QKeySequence("Ctrl+N"));
    novo->setIcon(IconeBarra("novo"));
    auto* abrir = NovaAcao("FileOpen", "&Abrir", &TMainForm::FileOpenExecute);
    abrir->setShortcut(QKeySequence("Ctrl+O"));
    abrir->setIcon(IconeBarra("abrir"));
    auto* salvar = NovaAcao("FileSave", "&Salvar", &TMainForm::FileSaveExecute);
    salvar->setShortcut(QKeySequence("Ctrl+S"));
    salvar->setIcon(IconeBarra("salvar"));
    NovaAcao("FileSaveAs", "Salvar &Como...", &TMainForm::FileSaveAsExecute);
    NovaAcao("FileExit", "Sai&r", &TMainForm::FileExitExecute);

    // Copy and paste work on the focused edit control.
    auto* copiar = NovaAcao("EditCopy1", "&Copiar", nullptr);
    copiar->setShortcut(QKeySequence("Ctrl+C"));
    // With a widget context the shortcut fires only while a widget holding the action has focus,
    // so Ctrl+C in an edit control reaches that control's own copy.
    copiar->setShortcutContext(Qt::WidgetShortcut);
    copiar->setIcon(IconeBarra("copiar"));
    connect(copiar, &QAction::triggered, this, [] {
        // Only line edits, plain-text edits and rich-text edits take part; with focus anywhere
        // else the command does nothing.
        QWidget* f = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(f)) e->copy();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(f)) t->copy();
        else if (auto* r = qobject_cast<QTextEdit*>(f)) r->copy();
    });
    auto* colar = NovaAcao("EditPaste1", "C&olar", nullptr);
    colar->setShortcut(QKeySequence("Ctrl+V"));
    colar->setShortcutContext(Qt::WidgetShortcut);
    colar->setIcon(IconeBarra("colar"));
    connect(colar, &QAction::triggered, this, [] {
        QWidget* f = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(f)) e->paste();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(f)) t->paste();
        else if (auto* r = qobject_cast<QTextEdit*>(f)) r->paste();
    });

    // This action keeps its own status tip; MontarBarra fills only tips that are empty.
    NovaAcao("HelpAboutAction", "&Sobre...", &TMainForm::HelpAboutActionExecute)
        ->setStatusTip("Mostra informações sobre o software e sua versão");
    NovaAcao("calcularAction", "Calcular", &TMainForm::calcularActionExecute)->setIcon(IconeBarra("calcular"));
    NovaAcao("projetarAction", "Projetar...", &TMainForm::projetarActionExecute)->setIcon(IconeBarra("projetar"));
    NovaAcao("equacaoAction", "Testes das Hipóteses...", &TMainForm::equacaoActionExecute)
        ->setIcon(IconeBarra("testes_hipoteses"));
    NovaAcao("outliersAction", "Outliers...", &TMainForm::outliersActionExecute);
    NovaAcao("residuosAction", "Resíduos...", &TMainForm::residuosActionExecute)->setIcon(IconeBarra("residuos"));
    NovaAcao("correlacoesAction", "Correlações...", &TMainForm::correlacoesActionExecute)
        ->setIcon(IconeBarra("correlacoes"));
    NovaAcao("propriedadesAction", "Propriedades do Modelo...", &TMainForm::propriedadesActionExecute)
        ->setIcon(IconeBarra("propriedades"));
    NovaAcao("editarDadosAction", "Editar Dados...", &TMainForm::editarDadosActionExecute)
        ->setIcon(IconeBarra("editar_dados"));
    NovaAcao("inserirVarAction", "Inserir Variáveis", &TMainForm::inserirVarActionExecute)
        ->setIcon(IconeBarra("incluir_variavel"));
    NovaAcao("excluirVarAction", "Excluir Variáveis", &TMainForm::excluirVarActionExecute)
        ->setIcon(IconeBarra("excluir_variavel"));
    NovaAcao("exibirVarAction", "Gráficos de Variáveis", &TMainForm::exibirVarActionExecute)
        ->setIcon(IconeBarra("graficos_variaveis"));
    NovaAcao("aderenciaAction", "Aderência", &TMainForm::aderenciaActionExecute)->setIcon(IconeBarra("aderencia"));
    NovaAcao("equacoesAction", "Equações...", &TMainForm::equacoesActionExecute)->setIcon(IconeBarra("equacoes"));
    NovaAcao("operarVarAction", "Operar Variáveis...", &TMainForm::operarVarActionExecute)
        ->setIcon(IconeBarra("operar_variaveis"));
    NovaAcao("operarDadosAction", "Operar Dados...", &TMainForm::operarDadosActionExecute)
        ->setIcon(IconeBarra("operar_dados"));
    NovaAcao("configurarAction", "Configurar...", &TMainForm::configurarActionExecute);
    NovaAcao("relatoriosAction", "Re&latórios...", &TMainForm::relatoriosActionExecute)
        ->setIcon(IconeBarra("relatorios"));
    NovaAcao("configurarRelatoriosAction", "Configurar Relatórios...", &TMainForm::configurarRelatoriosActionExecute);
    NovaAcao("importarExcelAction", "Importar do Excel...", &TMainForm::importarExcelActionExecute)
        ->setIcon(IconeBarra("importar_planilha"));
    NovaAcao("isolarVariaveisAction", "Variável Isolada", &TMainForm::isolarVariaveisActionExecute)
        ->setIcon(IconeBarra("variavel_isolada"));
    connect(NovaAcao("regressaoEspacialAction", "Regressão Espacial", nullptr), &QAction::triggered, this, [this] {
        // A missing service is reported by name. Without a model the summary is only refreshed.
        // False is passed here; calcularActionExecute passes true after a calculation changes the
        // fitted values.
        if (!Servicos().regressaoEspacial) return AvisarIndisponivel("Regressão Espacial");
        if (modeloAtual) Servicos().regressaoEspacial(modeloAtual, false);
        RefrescarAtual();
    });
    connect(NovaAcao("homogeinizacaoAction", "Adicionar Homogeneização", nullptr), &QAction::triggered, this, [this] {
        if (!Servicos().homogeneizar) return AvisarIndisponivel("Adicionar Homogeneização");
        if (!modeloAtual) return;
        Servicos().homogeneizar(modeloAtual);
        RefrescarAtual();
        // Adding a homogenization can leave the model uncalculated, and then its results are no
        // longer offered.
        if (!modeloAtual->Calculado()) DesabilitarAcoesResultados();
        repaint();
    });
    // Both exports act only on a calculated current model; see ExportarparaoOstria1Click and
    // ExportarSimuladora1Click.
    NovaAcao("exportarOstriaAction", "Exportar Homogeneizadora", &TMainForm::ExportarparaoOstria1Click);
    NovaAcao("exportarSimulaAction", "Exportar Simuladora", &TMainForm::ExportarSimuladora1Click);

    // Menu items of the groups that are not actions of their own.
    const std::pair<const char*, const char*> copias[] = {
        {"CopiarTabela1", "Copiar Tabela"},          {"CopiarInformaes1", "Copiar Informações"},
        {"CopiarResultados1", "Copiar Resultados"},  {"CopiarTudo1", "Copiar Tudo"},
        {"CopiarResultados2", "Copiar Resultados"},  {"CopiarVariveis1", "Copiar Variáveis"}};
    for (const auto& [nome, texto] : copias) {
        QAction* a = NovaAcao(nome, texto, nullptr);
        // The name is copied into a std::string so the slot compares text, not pointers.
        const std::string n = nome;
        connect(a, &QAction::triggered, this, [this, n] {
            // With no current summary window the copy commands do nothing.
            if (!sumarioAtual) return;
            if (n == "CopiarTabela1") sumarioAtual->Copiartabela1Click();
            else if (n == "CopiarInformaes1") sumarioAtual->CopiarInformaes1Click();
            else if (n == "CopiarResultados1") sumarioAtual->CopiarResultados1Click();
            else if (n == "CopiarTudo1") sumarioAtual->Copiartudo1Click();
            else if (n == "CopiarResultados2") sumarioAtual->CopiarDadoscomotexto1Click();
            else if (n == "CopiarVariveis1") sumarioAtual->Copiarvariveis1Click();
        });
    }
    NovaAcao("CdAlocadoParaDicotomicaGrupo", "Código Alocado para Dicotômica de Grupo...",
             &TMainForm::CdAlocadoParaDicotomicaGrupoClick);
    const std::pair<const char*, const char*> relatorios[] = {
        {"Sinttico1", "Completo"},   {"Avaliao1", "Avaliação"}, {"Dados2", "Dados"},
        {"Excel1", "Dados Excel"},   {"Resultados1", "Sintético"}, {"Projetar2", "Projetar"},
        {"Correlaes2", "Correlações"}, {"Aderncia2", "Aderência"}};
    // A report's position in this list is its TipoRelatorio value, in the same order as the names
    // in Relatorio.
    int tipo = 0;
    for (const auto& [nome, texto] : relatorios) {
        QAction* a = NovaAcao(nome, texto, nullptr);
        // Reports start disabled; each name also belongs to one of the two action groups, which
        // enable it.
        a->setEnabled(false);
        const int t = tipo++;
        // Only "Excel1", at index 3, generates without first reloading the report configuration.
        connect(a, &QAction::triggered, this, [this, t] { Relatorio(t, t != 3); });
    }
    NovaAcao("ConfigurarImpressora1", "Configurar Impressão...", &TMainForm::ConfigurarImpressora1Click);
    connect(NovaAcao("CarregarRegressoEspacial1", "Carregar Dados do Kelmar", nullptr), &QAction::triggered, this, [this] {
        if (!Servicos().importarListagem) return AvisarIndisponivel("Carregar Dados do Kelmar");
        // The new model goes to a new summary window only when the import succeeds; otherwise it
        // is deleted here.
        auto* modelo = new TModelo();
        if (Servicos().importarListagem(modelo)) CriarSumario(modelo);
        else delete modelo;
    });

    // Both groups start disabled: nothing in them applies until a model is open.
    for (const char* nome : AcoesModelo) Acao(nome)->setEnabled(false);
    for (const char* nome : AcoesResultados) Acao(nome)->setEnabled(false);
}

void TMainForm::MontarMenus() {
    QMenuBar* barra = menuBar();
    barra->setObjectName("mainMenu");
    // A disabled item serves as a caption inside the menu.
    auto titulo = [](QMenu* m, const char* texto) {
        QAction* a = m->addAction(texto);
        a->setEnabled(false);
    };

    QMenu* arquivo = barra->addMenu("&Arquivo");
    arquivo->addAction(Acao("FileNew"));
    arquivo->addAction(Acao("FileOpen"));
    // The submenu stays disabled until the recent-files list reports entries.
    AbrirRecente1 = arquivo->addMenu("Abrir &Recente");
    AbrirRecente1->setObjectName("AbrirRecente1");
    AbrirRecente1->setEnabled(false);
    arquivo->addAction(Acao("FileExit"));
    arquivo->addAction(Acao("FileSave"));
    arquivo->addAction(Acao("FileSaveAs"));
    arquivo->addSeparator();
    arquivo->addAction(Acao("importarExcelAction"));
    arquivo->addSeparator();
    arquivo->addAction(Acao("relatoriosAction"));
    arquivo->addAction(Acao("ConfigurarImpressora1"));
    arquivo->addSeparator();
    arquivo->addAction(Acao("FileExit"));

    QMenu* editar = barra->addMenu("&Editar");
    titulo(editar, "            Figura");
    editar->addAction(Acao("CopiarTabela1"));
    editar->addAction(Acao("CopiarInformaes1"));
    editar->addAction(Acao("CopiarResultados1"));
    editar->addAction(Acao("CopiarTudo1"));
    editar->addSeparator();
    titulo(editar, "            Texto");
    editar->addAction(Acao("CopiarResultados2"));
    editar->addAction(Acao("CopiarVariveis1"));

    QMenu* visualizar = barra->addMenu("&Visualizar");
    visualizar->addAction(Acao("equacaoAction"));
    visualizar->addAction(Acao("residuosAction"));
    // A hidden menu entry that forwards to regressaoEspacialAction.
    QAction* espacial = visualizar->addAction("Regressão Espacial");
    espacial->setObjectName("CalcularRegressoEspacial1");
    espacial->setVisible(false);
    connect(espacial, &QAction::triggered, Acao("regressaoEspacialAction"), &QAction::trigger);
    visualizar->addSeparator();
    visualizar->addAction(Acao("exibirVarAction"));
    visualizar->addAction(Acao("isolarVariaveisAction"));
    visualizar->addSeparator();
    visualizar->addAction(Acao("aderenciaAction"));
    visualizar->addAction(Acao("correlacoesAction"));
    visualizar->addAction(Acao("outliersAction"));

    QMenu* modelo = barra->addMenu("&Modelo");
    modelo->addAction(Acao("calcularAction"));
    modelo->addAction(Acao("projetarAction"));
    auto item = [this](QMenu* m, const char* acao, const char* texto) {
        // An item with a caption of its own that runs the action.
        QAction* a = m->addAction(texto);
        QAction* origem = Acao(acao);
        // The copy starts with the source's enabled state and then follows its enabled and visible
        // states through changed, so switching a group also switches these menu items.
        a->setEnabled(origem->isEnabled());
        a->setIcon(origem->icon());
        connect(a, &QAction::triggered, origem, &QAction::trigger);
        connect(origem, &QAction::changed, a, [a, origem] {
            a->setEnabled(origem->isEnabled());
            a->setVisible(origem->isVisible());
        });
        return a;
    };
    item(modelo, "equacoesAction", "Selecionar Equação...");
    modelo->addSeparator();
    item(modelo, "inserirVarAction", "Incluir Variáveis");
    modelo->addAction(Acao("excluirVarAction"));
    modelo->addAction(Acao("operarVarAction"));
    modelo->addSeparator();
    modelo->addAction(Acao("editarDadosAction"));
    modelo->addAction(Acao("operarDadosAction"));
    modelo->addSeparator();
    item(modelo, "propriedadesAction", "Propriedades...");

    QMenu* ferramentas = barra->addMenu("&Ferramentas");
    item(ferramentas, "configurarAction", "Banco de Variáveis...");
    ferramentas->addAction(Acao("configurarRelatoriosAction"));
    ferramentas->addAction(Acao("CarregarRegressoEspacial1"));
    // The Kelmar import keeps its action, but its menu entry is hidden.
    Acao("CarregarRegressoEspacial1")->setVisible(false);
    ferramentas->addAction(Acao("CdAlocadoParaDicotomicaGrupo"));
    QAction* separador = ferramentas->addSeparator();
    separador->setEnabled(false);
    // These three are separate menu items made from the actions' captions, and they start disabled
    // and hidden.
    QAction* homog = ferramentas->addAction(Acao("homogeinizacaoAction")->text());
    homog->setObjectName("AdicionarHomogeinizacao");
    connect(homog, &QAction::triggered, Acao("homogeinizacaoAction"), &QAction::trigger);
    QAction* ostria = ferramentas->addAction(Acao("exportarOstriaAction")->text());
    ostria->setObjectName("ExportarparaoOstria1");
    QAction* simula = ferramentas->addAction(Acao("exportarSimulaAction")->text());
    simula->setObjectName("ExportarSimuladora1");
    for (QAction* a : {homog, ostria, simula}) {
        a->setEnabled(false);
        a->setVisible(false);
    }

    QMenu* relatorios = barra->addMenu("&Relatórios");
    // The same order as the report list in MontarAcoes.
    for (const char* nome : {"Sinttico1", "Avaliao1", "Dados2", "Excel1", "Resultados1", "Projetar2", "Correlaes2", "Aderncia2"})
        relatorios->addAction(Acao(nome));

    QMenu* janela = barra->addMenu("&Janela");
    connect(janela->addAction("Cascata"), &QAction::triggered, mdiArea, &QMdiArea::cascadeSubWindows);
    // Tiles every window that is not minimized across the viewport, in columns or in rows;
    // minimized windows keep their place.
    auto ladoALado = [this](bool colunas) {
        const QList<QMdiSubWindow*> lista = mdiArea->subWindowList();
        int n = 0;
        for (QMdiSubWindow* w : lista)
            if (!w->isMinimized()) ++n;
        // With every window minimized there is nothing to tile, and the division below would be by
        // zero.
        if (n == 0) return;
        const QSize area = mdiArea->viewport()->size();
        int i = 0;
        for (QMdiSubWindow* w : lista) {
            if (w->isMinimized()) continue;
            w->showNormal();
            // Integer division splits the space: three windows in a 900-pixel-wide viewport get x
            // = 0, 300 and 600, each 300 wide.
            if (colunas) w->setGeometry(i * area.width() / n, 0, area.width() / n, area.height());
            else w->setGeometry(0, i * area.height() / n, area.width(), area.height() / n);
            ++i;
        }
    };
    connect(janela->addAction("Lado a Lado"), &QAction::triggered, this, [ladoALado] { ladoALado(true); });
    // Lines minimized windows up along the bottom of the viewport from the left, each next to the
    // previous one.
    connect(janela->addAction("Ordenar Ícones"), &QAction::triggered, this, [this] {
        int x = 0;
        for (QMdiSubWindow* w : mdiArea->subWindowList())
            if (w->isMinimized()) {
                w->move(x, mdiArea->viewport()->height() - w->height());
                x += w->width();
            }
    });
    janela->addSeparator();
    connect(janela->addAction("Dividir"), &QAction::triggered, this, [ladoALado] { ladoALado(false); });

    QMenu* ajuda = barra->addMenu("Aj&uda");
    QAction* topicos = ajuda->addAction("Tópicos da Ajuda");
    topicos->setObjectName("HelpContents");
    // Both help entries open the manual, at different anchors.
    connect(topicos, &QAction::triggered, this, [] { MostrarManual(AncoraConteudo); });
    QAction* manual = ajuda->addAction("Manual do Usuário");
    manual->setObjectName("HelpManual");
    connect(manual, &QAction::triggered, this, [] { MostrarManual(AncoraInicio); });
    ajuda->addSeparator();
    ajuda->addAction(Acao("HelpAboutAction"));
}

// Runs after MontarMenus, so the status-tip pass at its end also reaches the items made there.
void TMainForm::MontarBarra() {
    ToolBar2 = addToolBar("Ferramentas");
    ToolBar2->setObjectName("ToolBar2");
    ToolBar2->setIconSize(QSize(20, 20));
    ToolBar2->setMovable(false);
    // A hint given here replaces the action's tooltip, which the status-tip pass then prefers over
    // the caption.
    auto botao = [this](const char* nome, const char* dica = nullptr) {
        QAction* a = Acao(nome);
        if (dica) a->setToolTip(dica);
        ToolBar2->addAction(a);
    };
    botao("FileNew");
    botao("FileOpen");
    botao("FileSave");
    botao("importarExcelAction");
    botao("propriedadesAction");
    ToolBar2->addSeparator();
    botao("EditCopy1");
    botao("EditPaste1");
    ToolBar2->addSeparator();
    botao("editarDadosAction");
    botao("operarDadosAction");
    botao("exibirVarAction", "Gráficos de Variáveis");
    botao("inserirVarAction", "Incluir Variável");
    botao("excluirVarAction", "Excluir Variável");
    botao("operarVarAction", "Operar Variáveis");
    ToolBar2->addSeparator();
    botao("calcularAction");
    botao("equacoesAction");
    botao("projetarAction", "Projetar Valores");
    ToolBar2->addSeparator();
    botao("equacaoAction");
    botao("residuosAction");
    botao("correlacoesAction");
    botao("aderenciaAction");
    ToolBar2->addSeparator();
    botao("isolarVariaveisAction");
    ToolBar2->addSeparator();
    // After this, every action without a status tip gets its tooltip or, failing that, its caption
    // without "&": "&Novo" becomes "Novo".
    botao("relatoriosAction");
    // The hint of the item under the pointer shows in the status bar.
    for (QAction* a : findChildren<QAction*>())
        if (a->statusTip().isEmpty()) a->setStatusTip(a->toolTip().isEmpty() ? a->text().remove('&') : a->toolTip());
}

void TMainForm::FormCreate() {
    // The settings are loaded once, while the window is built.
    KVRegistry* registro = KVRegistry::Instancia();
    const bool gravados = registro->Carregar();
    // A refused file name is reported in preference to a failed load; a false result from Carregar
    // alone gives the administrator hint.
    if (!registro->ArquivoRecusado().empty())
        Avisar("Não é possível guardar as configurações em \"" + registro->ArquivoRecusado() +
               "\": o nome não é de um arquivo comum.\nO KV-Norvex segue com as configurações padrão.");
    else if (!gravados)
        Avisar(std::string("Execute o KV-Norvex com um usuário Administrador pelo menos uma vez\n") +
               "para que seja possível salvar as configurações de atualização !");
}

void TMainForm::resizeEvent(QResizeEvent* evento) {
    QMainWindow::resizeEvent(evento);
    // While the first resize is pending, FormResize is posted to the event loop so that it runs
    // after the window is drawn; the guard in FormResize makes a second posting do nothing.
    if (primeiroResize && isVisible()) QTimer::singleShot(0, this, [this] { FormResize(); });
}

void TMainForm::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    // The first show counts as the first resize: the window is drawn before any dialog.
    if (primeiroResize) QTimer::singleShot(0, this, [this] { FormResize(); });
}

void TMainForm::FormResize() {
    // Runs once: the flag is cleared before anything else, so a resize posted meanwhile returns
    // here.
    if (!primeiroResize) return;
    primeiroResize = false;
    repaint();
    // The update check answers later, on its own; a model opened meanwhile is asked about
    // like any other when the program closes for the update.
    atualizacao = std::make_unique<TVerificarAtualizacao>(this);
    // The check's callback may close the program; close goes through closeEvent, so modified
    // models are asked about first.
    atualizacao->IniciarVerificacao([this] {
        if (atualizacao && atualizacao->DeveFechar()) close();
    });
    // Exactly two arguments open the second one as a model and add it to the recent files; any
    // other count shows the open dialog instead.
    if (argumentos.size() != 2) {
        FileOpenExecute();
        return;
    }
    AbrirModelo(argumentos[1], true);
}

// --- equation upload ---------------------------------------------------------------------

namespace {
// The registry's host, or a message naming the setting to fill.
bool HostRegistro(std::string& host) {
    // An empty host stops the export with a warning naming the setting and the user's
    // configuration file.
    host = KVRegistry::Instancia()->DadosConexao().siteEquacoes;
    if (!host.empty()) return true;
    Avisar("O endereço do cadastro de equações não está configurado.\nDefina \"Equation registry website\" em " +
           ArquivoConfiguracao(EscopoConfiguracao::Usuario) + ".");
    return false;
}

// On success, an empty reply or the text "null" gives the fixed confirmation, and any other reply
// is shown as it came; failures show the reason under the error heading.
void MostrarEnvio(bool enviado, const std::string& resposta) {
    if (enviado)
        Avisar(resposta.empty() || resposta == "null" ? "Equação enviada com sucesso!" : resposta);
    else
        Avisar("Erro no envio da equação!\n" + resposta, "KV-Norvex", TipoMensagem::Erro);
}
}  // namespace

void TMainForm::ExportarSimuladora1Click() {
    // Only a calculated current model has an equation to send.
    if (!modeloAtual || !modeloAtual->Calculado()) return;
    std::string host;
    if (!HostRegistro(host)) return;
    KVExportaOstria exporta(EnderecoRegistroEquacoes(host));
    // Names, coefficients and forms go in by position; the limits added below attach to these
    // elements in the same order.
    exporta.AdicionarSimuladora(modeloAtual->NomesVariaveisEquacao(), modeloAtual->CoeficientesEquacao(),
                                modeloAtual->TermosEquacao());
    // "Não" and "Cancelar" both send nothing.
    if (Perguntar("Exportar simuladora para " + host + "?", BotoesMensagem::SimNaoCancelar) != RespostaMensagem::Sim)
        return;
    // FaixasVariaveis must hold one pair per element of the equation, or no limits are attached.
    exporta.AdicionarLimites(modeloAtual->FaixasVariaveis());
    std::string resposta;
    const bool enviado = exporta.Enviar(resposta);
    MostrarEnvio(enviado, resposta);
}

void TMainForm::ExportarparaoOstria1Click() {
    if (!modeloAtual || !modeloAtual->Calculado()) return;
    // The homogeneizadora needs the mean service; a missing one is reported before the host is
    // checked.
    if (!Servicos().mediaHomogeneizacao) return AvisarIndisponivel("Exportar Homogeneizadora");
    std::string host;
    if (!HostRegistro(host)) return;
    KVExportaOstria exporta(EnderecoRegistroEquacoes(host));
    // The question comes before the mean is computed, so a refused export computes nothing.
    if (Perguntar("Exportar homogeinizadora para " + host + "?", BotoesMensagem::SimNaoCancelar) !=
        RespostaMensagem::Sim)
        return;
    exporta.AdicionarHomogeneizadora(modeloAtual->NomesVariaveisEquacao(), modeloAtual->CoeficientesEquacao(),
                                     modeloAtual->TermosEquacao());
    double media = 0;
    // A failure computing the mean is shown as an error and nothing is sent.
    try {
        media = Servicos().mediaHomogeneizacao(modeloAtual);
    } catch (const std::exception& e) {
        Avisar(e.what(), "KV-Norvex", TipoMensagem::Erro);
        return;
    }
    exporta.DefinirValor(media);
    std::string resposta;
    const bool enviado = exporta.Enviar(resposta);
    MostrarEnvio(enviado, resposta);
}

// --- groups ------------------------------------------------------------------------------

void TMainForm::HabilitarAcoesModelo() {
    for (const char* nome : AcoesModelo) Acao(nome)->setEnabled(true);
}

void TMainForm::DesabilitarAcoesModelo() {
    for (const char* nome : AcoesModelo) Acao(nome)->setEnabled(false);
}

void TMainForm::HabilitarAcoesResultados() {
    for (const char* nome : AcoesResultados) {
        // The spatial regression is enabled only when the current model has it active; every other
        // result action follows the group.
        if (std::string(nome) == "regressaoEspacialAction")
            Acao(nome)->setEnabled(modeloAtual && modeloAtual->regressaoEspacialAtiva);
        else
            Acao(nome)->setEnabled(true);
    }
}

void TMainForm::DesabilitarAcoesResultados() {
    for (const char* nome : AcoesResultados) Acao(nome)->setEnabled(false);
}

// --- models and windows ------------------------------------------------------------------

std::vector<TfmSumario*> TMainForm::Janelas() const {
    std::vector<TfmSumario*> janelas;
    // Windows already closing are left out, so they are not counted, asked or activated again.
    for (QMdiSubWindow* w : mdiArea->subWindowList())
        if (auto* s = dynamic_cast<TfmSumario*>(w); s && !s->Fechando()) janelas.push_back(s);
    return janelas;
}

TfmSumario* TMainForm::JanelaDoModelo(const TModelo* modelo) const {
    // The first open window showing that model, or null.
    for (TfmSumario* s : Janelas())
        if (s->modelo == modelo) return s;
    return nullptr;
}

TModelo* TMainForm::NovoModelo() {
    // The caller owns the model until it reaches a window; the properties dialog is pointed at it
    // and prepared for a new model.
    auto* modelo = new TModelo();
    if (fmPropriedades) {
        fmPropriedades->modelo = modelo;
        fmPropriedades->PrepararNovoModelo();
    }
    return modelo;
}

TfmSumario* TMainForm::CriarSumario(TModelo* modelo) {
    // A model made without the properties dialog (an exported one) is named as that dialog
    // names a new model.
    if (modelo->nomeModelo.empty()) modelo->nomeModelo = NomeModeloNovo(static_cast<int>(Janelas().size()));
    auto* janela = new TfmSumario(nullptr, modelo);
    mdiArea->addSubWindow(janela);
    janela->setWindowTitle(QString::fromStdString(modelo->TituloJanela()));
    janela->Atualizar();
    // Marked modified, so that closing the window asks about saving a model that has no file yet.
    modelo->modificado = true;
    janela->pronto = true;
    janela->showMaximized();
    mdiArea->setActiveSubWindow(janela);
    // FormActivate runs only when the activation did not already make this window current.
    if (sumarioAtual != janela) janela->FormActivate();
    return janela;
}

bool TMainForm::AbrirModelo(const std::string& nome, bool adicionarRecente) {
    // Models are known by their full path (a name from the command line may be relative).
    std::error_code erro;
    // The overload with an error code does not throw; on failure the name is kept as given. For
    // example, "dados/../m.kvr" in "/trabalho" becomes "/trabalho/m.kvr".
    const std::filesystem::path completo = std::filesystem::absolute(nome, erro);
    const std::string caminho = erro ? nome : completo.lexically_normal().string();
    // The file is read before any window exists: a file that cannot be opened leaves
    // neither a window nor a current model behind.
    auto modelo = std::make_unique<TModelo>();
    // On a failed read the unique_ptr deletes the model; release hands it to the window only after
    // success.
    if (!AbrirArquivoModelo(*modelo, caminho)) return false;
    auto* janela = new TfmSumario(nullptr, modelo.release());
    mdiArea->addSubWindow(janela);
    janela->setWindowTitle(QString::fromStdString(janela->modelo->TituloJanela()));
    janela->pronto = true;
    janela->showMaximized();
    mdiArea->setActiveSubWindow(janela);
    if (sumarioAtual != janela) janela->FormActivate();
    janela->Atualizar();
    // An opened model enables the model group at once, and the results group only when the file
    // holds a calculated model.
    HabilitarAcoesModelo();
    if (janela->modelo->Calculado()) HabilitarAcoesResultados();
    // The normalized path, not the name as typed, is what goes into the recent list.
    if (adicionarRecente) AdicionarRecente(caminho);
    return true;
}

void TMainForm::AdicionarRecente(const std::string& caminho) {
    if (recentes) recentes->Adicionar(caminho);
}

void TMainForm::AdicionarItemRecente(const std::string& caminho) {
    // The caption is the path as it is: an "&" in it is no accelerator mark.
    QAction* a = AbrirRecente1->addAction(QString::fromStdString(caminho).replace('&', "&&"));
    // Each item captures its own path; choosing it opens that file and adds it to the recent list
    // again.
    connect(a, &QAction::triggered, this, [this, caminho] { AbrirRecente1Click(caminho); });
}

void TMainForm::AbrirRecente1Click(const std::string& caminho) { AbrirModelo(caminho, true); }

void TMainForm::JanelaFechada(TfmSumario* janela) {
    // Only the current window's closing clears the current model and disables both groups.
    if (sumarioAtual == janela) {
        sumarioAtual = nullptr;
        modeloAtual = nullptr;
        DesabilitarAcoesResultados();
        DesabilitarAcoesModelo();
    }
    // The window that becomes active next takes over once this one is gone.
    QTimer::singleShot(0, this, [this] {
        // Nothing to do during shutdown, or when another window has already become current.
        if (sumarioAtual || fechando_) return;
        auto* s = dynamic_cast<TfmSumario*>(mdiArea->activeSubWindow());
        // Without an active window that is still open, the last open window in the list is taken.
        if (!s || s->Fechando()) {
            for (TfmSumario* outra : Janelas())
                if (!outra->Fechando()) s = outra;
        }
        if (s && !s->Fechando()) s->FormActivate();
    });
}

// --- file commands -----------------------------------------------------------------------

void TMainForm::FileNewExecute() {
    // The previous current model and the dialog's model are kept, so that a cancelled New can put
    // both back.
    TModelo* modeloAnteriorPropriedades = fmPropriedades ? fmPropriedades->modelo : nullptr;
    TModelo* modeloAnterior = modeloAtual;
    modeloAtual = NovoModelo();
    // Without the properties dialog the result is 0, which is not QDialog::Accepted, so the new
    // model is discarded.
    const int resultado = fmPropriedades ? fmPropriedades->Mostrar(true, 0) : 0;
    if (resultado == QDialog::Accepted) {
        CriarSumario(modeloAtual);
        // A new model opens straight into data editing.
        Acao("editarDadosAction")->trigger();
        return;
    }
    // On cancel the model never reached a window, so it is deleted here.
    delete modeloAtual;
    if (fmPropriedades) fmPropriedades->modelo = modeloAnteriorPropriedades;
    modeloAtual = modeloAnterior;
}

void TMainForm::FileOpenExecute() {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Abrir;
    pedido.titulo = "Abrir";
    pedido.filtro = FiltroAbrir;
    const std::optional<std::string> arquivo = EscolherArquivo(this, pedido);
    // A cancelled dialog opens nothing.
    if (arquivo) AbrirModelo(*arquivo, true);
}

std::optional<std::string> TMainForm::EscolherNomeSalvar(const std::string& proposta) {
    PedidoArquivo pedido;
    pedido.tipo = PedidoArquivo::Tipo::Salvar;
    pedido.titulo = "Salvar Como";
    pedido.filtro = FiltroSalvar;
    // An empty proposal falls back to the last name chosen in this dialog.
    pedido.nomeInicial = proposta.empty() ? nomeSaveDialog_ : proposta;
    // Whatever the name, the file is a model file: a name typed without extension gets ".kvr".
    pedido.extensaoPadrao = "kvr";
    pedido.confirmarSobrescrita = true;
    const std::optional<std::string> nome = EscolherArquivo(this, pedido);
    // Remembered as the next proposal.
    if (nome) nomeSaveDialog_ = *nome;
    return nome;
}

bool TMainForm::SalvarModelo(TModelo& modelo, const std::string& nome) {
    // Another program may have written the file since this model read or wrote it; its
    // changes are not replaced without asking. The safe answers come first: Enter chooses
    // another name, Esc saves nothing.
    std::string caminho = nome;
    if (modelo.ArquivoAlteradoPorOutro(caminho)) {
        // "Sim" chooses another name, and a cancelled choice saves nothing; "Não" writes over the
        // other program's changes; any other answer saves nothing.
        switch (Perguntar(PerguntaArquivoAlterado(caminho), BotoesMensagem::SimNaoCancelar)) {
        case RespostaMensagem::Sim: {
            const std::optional<std::string> outro = EscolherNomeSalvar(caminho);
            if (!outro) return false;
            caminho = *outro;
            break;
        }
        case RespostaMensagem::Nao: break;
        default: return false;
        }
    }
    // The recent list and both flags change only after the file has been written.
    if (!SalvarArquivoModelo(modelo, caminho)) return false;
    AdicionarRecente(caminho);
    modelo.modificado = false;
    modelo.editado = false;
    return true;
}

void TMainForm::FileSaveExecute() {
    // Nothing to save without an open window and a current model.
    if (Janelas().empty() || !modeloAtual) return;
    // A model never saved gets the chosen name only once it is written there.
    std::string nome = modeloAtual->nomeArquivo;
    if (nome.empty()) {
        const std::optional<std::string> escolhido = EscolherNomeSalvar(std::string());
        if (!escolhido) return;
        nome = *escolhido;
    }
    SalvarModelo(*modeloAtual, nome);
    // The title is rebuilt from the model after the attempt, so a first save shows the new file
    // name.
    if (sumarioAtual) sumarioAtual->setWindowTitle(QString::fromStdString(modeloAtual->TituloJanela()));
}

void TMainForm::FileSaveAsExecute() {
    if (Janelas().empty() || !modeloAtual) return;
    const std::optional<std::string> nome = EscolherNomeSalvar(modeloAtual->nomeArquivo);
    if (!nome) return;
    SalvarModelo(*modeloAtual, *nome);
    if (sumarioAtual) sumarioAtual->setWindowTitle(QString::fromStdString(modeloAtual->TituloJanela()));
}

void TMainForm::FileExitExecute() { close(); }

// --- shutdown ----------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* evento) {
    // Every modified model asks first; "Cancelar" in any keeps the program open.
    for (TfmSumario* s : Janelas()) {
        // Once the session's questions have been answered, closing does not ask again.
        if (!sessaoRespondida_ && !s->FormCloseQuery()) {
            evento->ignore();
            return;
        }
    }
    // FormClose runs only after every model has agreed.
    FormClose();
    evento->accept();
}

void TMainForm::FimDaSessao(PedidoFimSessao& pedido) {
    // Without the session manager's leave nobody can be asked.
    if (!pedido.PermiteInteracao()) return;
    for (TfmSumario* s : Janelas()) {
        // A single "Cancelar" cancels the end of the session.
        if (!s->FormCloseQuery()) {
            pedido.Cancelar();
            return;
        }
    }
    // The answers are remembered, and an application-wide event filter watches for the user coming
    // back.
    sessaoRespondida_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* objeto, QEvent* evento) {
    // A click or a key after the session's questions: the session goes on, and so does the work.
    if (sessaoRespondida_ && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress)) {
        // The filter removes itself, so a later close asks again.
        sessaoRespondida_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }
    // No event is swallowed here; the base class decides.
    return QMainWindow::eventFilter(objeto, evento);
}

void TMainForm::FormClose() {
    // Stops the deferred reactivation in JanelaFechada while the windows close.
    fechando_ = true;
    for (TfmSumario* s : Janelas()) {
        s->FecharSemPerguntar(true);
        // Each window closes without asking, since the questions were already answered in
        // closeEvent or FimDaSessao.
        s->close();
    }
    // The recent-files list is released here, before the window's own teardown.
    recentes.reset();
}

// --- calculation bracket -----------------------------------------------------------------

void TMainForm::IniciarCalculo() { calculo.Iniciar(); }
// These only forward to the calculo member, which other subsystems reach through Principal().
void TMainForm::TerminarCalculo() { calculo.Terminar(); }
bool TMainForm::TratarErroMatematico(TipoErroMatematico tipo) { return calculo.Tratar(tipo); }
bool TMainForm::HouveErroNoCalculo() { return calculo.Colher(); }

// --- commands that open other windows ----------------------------------------------------

// The other subsystems' windows reach the main window only through these.
void TMainForm::ServirJanelas() {
    ServicosJanelaPrincipal& p = Principal();
    // Every callback captures this, so they hold only while this window lives.
    p.janela = [this] { return static_cast<QWidget*>(this); };
    p.iniciarCalculo = [this] { IniciarCalculo(); };
    p.houveErroNoCalculo = [this] { return HouveErroNoCalculo(); };
    p.terminarCalculo = [this] { TerminarCalculo(); };
    p.habilitarAcoesModelo = [this] { HabilitarAcoesModelo(); };
    p.desabilitarAcoesModelo = [this] { DesabilitarAcoesModelo(); };
    p.habilitarAcoesResultados = [this] { HabilitarAcoesResultados(); };
    p.desabilitarAcoesResultados = [this] { DesabilitarAcoesResultados(); };
    // Refreshes every open window that shows that model, not only the current one.
    p.atualizarSumario = [this](TModelo* modelo) {
        for (TfmSumario* s : Janelas())
            if (s->Modelo() == modelo) s->Atualizar();
    };
    p.resultadosDescartados = [this] { ResultadosDescartados(); };
    // The same steps as FileNewExecute, for a model made elsewhere, reporting whether the user
    // accepted. On refusal, or without the dialog, the previous current model and the dialog's
    // model are restored, and the imported model is not deleted here.
    p.abrirModeloImportado = [this](TModelo* novo) {
        TModelo* anteriorPropriedades = fmPropriedades ? fmPropriedades->modelo : nullptr;
        TModelo* anterior = modeloAtual;
        modeloAtual = novo;
        if (fmPropriedades) {
            fmPropriedades->modelo = novo;
            fmPropriedades->PrepararNovoModelo();
        }
        if (fmPropriedades && fmPropriedades->Mostrar(true, 0) == QDialog::Accepted) {
            CriarSumario(novo);
            Acao("editarDadosAction")->trigger();
            return true;
        }
        if (fmPropriedades) fmPropriedades->modelo = anteriorPropriedades;
        modeloAtual = anterior;
        return false;
    };
    p.abrirModeloNovo = [this](TModelo* novo) { CriarSumario(novo); };
    // Opens the properties dialog on the given model with the variable index set, in the mode that
    // propriedadesActionExecute uses.
    p.mostrarPropriedadesVariavel = [](TModelo* modelo, int indice) {
        if (!fmPropriedades) return;
        fmPropriedades->modelo = modelo;
        fmPropriedades->indiceVariavel = indice;
        fmPropriedades->Mostrar(true, 1);
    };
    // Saving goes through the action, so it gets the same checks and exception handling as the
    // menu command.
    p.salvarModelo = [this] { Acao("FileSave")->trigger(); };
}

void TMainForm::RefrescarAtual() {
    if (sumarioAtual) sumarioAtual->Atualizar();
}

// After a window discarded the results of a calculated model: show it, and offer the
// calculation again with the previous equation.
void TMainForm::ResultadosDescartados() {
    RefrescarAtual();
    DesabilitarAcoesResultados();
    repaint();
    // The previous equation is offered only when that service is set.
    if (Servicos().oferecerEquacaoAnterior) Servicos().oferecerEquacaoAnterior();
    // Triggering the action runs calcularActionExecute inside NovaAcao's exception wrapper.
    Acao("calcularAction")->trigger();
}

void TMainForm::calcularActionExecute() {
    if (!modeloAtual) return;
    if (!Servicos().calcular) return AvisarIndisponivel("Calcular");
    // A calculation that fitted a spatial model shows it on the model's tab afterwards.
    TModelo* modelo = modeloAtual;
    // The fitted values of the selected spatial model before the calculation, or an empty list
    // when no spatial model is calculated.
    const auto blocoAntes = modelo->EspacialCalculado() ? modelo->modelosEspaciais[modelo->tipoModeloEspacial].valoresAjustados
                                                        : std::vector<double>{};
    Servicos().calcular(modelo);
    RefrescarAtual();
    // The spatial view is shown again only when the model is still current and its fitted values
    // changed; identical values, or a model without a spatial fit, show nothing.
    if (modelo == modeloAtual && modelo->EspacialCalculado() && Servicos().regressaoEspacial &&
        modelo->modelosEspaciais[modelo->tipoModeloEspacial].valoresAjustados != blocoAntes)
        Servicos().regressaoEspacial(modelo, true);
}

void TMainForm::editarDadosActionExecute() {
    if (!modeloAtual) return;
    if (!Servicos().editarDados) return AvisarIndisponivel("Editar Dados...");
    // Read before editing, so that the previous equation is offered only when the model had
    // results to lose.
    const bool calculado = modeloAtual->Calculado();
    Servicos().editarDados(modeloAtual);
    // Only data actually edited clears the results and starts a new calculation.
    if (modeloAtual && modeloAtual->editado) {
        modeloAtual->LimparResultados();
        RefrescarAtual();
        DesabilitarAcoesResultados();
        if (calculado && Servicos().oferecerEquacaoAnterior) Servicos().oferecerEquacaoAnterior();
        Acao("calcularAction")->trigger();
    }
}

void TMainForm::equacoesActionExecute() {
    if (!modeloAtual) return;
    // Only a warning: the selection still opens.
    if (modeloAtual->editado) Avisar("Você editou dados depois do último cálculo !");
    if (!Servicos().selecionarEquacao) return AvisarIndisponivel("Selecionar Equação...");
    Servicos().selecionarEquacao(modeloAtual);
    RefrescarAtual();
}

void TMainForm::equacaoActionExecute() {
    if (!Servicos().testesHipoteses) return AvisarIndisponivel("Testes das Hipóteses...");
    Servicos().testesHipoteses(modeloAtual);
}

void TMainForm::residuosActionExecute() {
    if (!Servicos().residuos) return AvisarIndisponivel("Resíduos...");
    Servicos().residuos(modeloAtual);
    // The window may discard the results; if so, they are shown as gone and a new calculation is
    // offered.
    if (modeloAtual && !modeloAtual->Calculado()) ResultadosDescartados();
}

void TMainForm::isolarVariaveisActionExecute() {
    if (!Servicos().isolarVariavel) return AvisarIndisponivel("Variável Isolada");
    // The window may export a new model, which then is the current one: only the analysed
    // model's discarded results are shown and offered to calculate again, and only while
    // its window is still the active one.
    TModelo* analisado = modeloAtual;
    const bool calculado = analisado && analisado->Calculado();
    Servicos().isolarVariavel(analisado);
    // Nothing follows unless the analysed model was calculated before and is not now; a null model
    // counts as never calculated.
    if (!calculado || analisado->Calculado()) return;
    if (analisado == modeloAtual) return ResultadosDescartados();
    // Another model became current, so the analysed one's window is only refreshed.
    Principal().atualizarSumario(analisado);
}

void TMainForm::outliersActionExecute() {
    if (!Servicos().outliers) return AvisarIndisponivel("Outliers...");
    Servicos().outliers(modeloAtual);
}

void TMainForm::projetarActionExecute() {
    if (!Servicos().projetar) return AvisarIndisponivel("Projetar...");
    Servicos().projetar(modeloAtual);
}

void TMainForm::exibirVarActionExecute() {
    if (!Servicos().graficosVariaveis) return AvisarIndisponivel("Gráficos de Variáveis");
    Servicos().graficosVariaveis(modeloAtual);
}

void TMainForm::aderenciaActionExecute() {
    if (!Servicos().aderencia) return AvisarIndisponivel("Aderência");
    Servicos().aderencia(modeloAtual);
}

void TMainForm::correlacoesActionExecute() {
    if (!Servicos().correlacoes) return AvisarIndisponivel("Correlações...");
    Servicos().correlacoes(modeloAtual);
}

void TMainForm::propriedadesActionExecute() {
    if (!modeloAtual || !fmPropriedades) return;
    fmPropriedades->modelo = modeloAtual;
    fmPropriedades->Mostrar(true, 1);
    RefrescarAtual();
}

void TMainForm::excluirVarActionExecute() {
    if (!Servicos().excluirVariaveis) return AvisarIndisponivel("Excluir Variáveis");
    // A true return means the variables changed, so the old results no longer apply.
    if (Servicos().excluirVariaveis(modeloAtual)) {
        RefrescarAtual();
        DesabilitarAcoesResultados();
    }
}

void TMainForm::inserirVarActionExecute() {
    if (!Servicos().incluirVariaveis) return AvisarIndisponivel("Incluir Variáveis");
    if (Servicos().incluirVariaveis(modeloAtual)) {
        RefrescarAtual();
        DesabilitarAcoesResultados();
    }
}

void TMainForm::operarDadosActionExecute() {
    if (!Servicos().operarDados) return AvisarIndisponivel("Operar Dados...");
    if (Servicos().operarDados(modeloAtual)) RefrescarAtual();
}

void TMainForm::operarVarActionExecute() {
    if (!Servicos().operarVariaveis) return AvisarIndisponivel("Operar Variáveis...");
    if (Servicos().operarVariaveis(modeloAtual)) RefrescarAtual();
}

void TMainForm::CdAlocadoParaDicotomicaGrupoClick() {
    if (!Servicos().codigoParaDicotomica) return AvisarIndisponivel("Código Alocado para Dicotômica de Grupo...");
    Servicos().codigoParaDicotomica(modeloAtual);
    // modificado is taken as the sign that the command changed the model.
    if (modeloAtual && modeloAtual->modificado) {
        DesabilitarAcoesResultados();
        RefrescarAtual();
    }
}

void TMainForm::configurarActionExecute() {
    if (!Servicos().bancoVariaveis) return AvisarIndisponivel("Banco de Variáveis...");
    Servicos().bancoVariaveis();
}

void TMainForm::importarExcelActionExecute() {
    if (!Servicos().importarExcel) return AvisarIndisponivel("Importar do Excel...");
    Servicos().importarExcel();
}

void TMainForm::configurarRelatoriosActionExecute() {
    if (!Servicos().configurarRelatorios) return AvisarIndisponivel("Configurar Relatórios...");
    Servicos().configurarRelatorios();
}

void TMainForm::relatoriosActionExecute() {
    // Reports need an open model; this warning comes before the service check.
    if (!modeloAtual) {
        Avisar("Você precisa abrir um modelo para gerar relatórios !");
        return;
    }
    if (!Servicos().escolherRelatorio) return AvisarIndisponivel("Relatórios...");
    Servicos().escolherRelatorio();
}

void TMainForm::Relatorio(int tipo, bool recarregar) {
    static const char* const nomes[] = {"Completo", "Avaliação", "Dados", "Dados Excel",
                                        "Sintético", "Projetar", "Correlações", "Aderência"};
    // tipo indexes the eight names and must stay between 0 and 7; the list matches the one in
    // MontarAcoes.
    if (!Servicos().gerarRelatorio) return AvisarIndisponivel(std::string("Relatório ") + nomes[tipo]);
    // The configuration is reloaded only when asked for and when that service is set.
    if (recarregar && Servicos().recarregarConfiguracaoRelatorio) Servicos().recarregarConfiguracaoRelatorio();
    Servicos().gerarRelatorio(static_cast<TipoRelatorio>(tipo));
}

void TMainForm::ConfigurarImpressora1Click() { ConfigurarImpressora(this, "PrinterSetupDialog1"); }

void TMainForm::HelpAboutActionExecute() {
    // Without the about box nothing happens.
    if (fmAboutBox) ExecutarModal(*fmAboutBox);
}

// --- the application's windows -------------------------------------------------------------

void CriarJanelasAplicacao() {
    // Installed before any window is built, so the model core has its callbacks from the first
    // command on.
    InstalarServicosPrograma();
    QApplication::setWindowIcon(IconePrograma());
    MainForm = new TMainForm();
    fmSplash = new TfmSplash(MainForm);
    fmAboutBox = new TfmAboutBox(MainForm);
    fmPropriedades = new TfmPropriedades(MainForm);
    // The dialog counts open summary windows through the global and gets 0 once MainForm is gone.
    fmPropriedades->contarJanelas = [] { return MainForm ? static_cast<int>(MainForm->Janelas().size()) : 0; };
}

void DestruirJanelasAplicacao() {
    delete MainForm;  // its children (the dialogs) go with it
    MainForm = nullptr;
    // The dialogs were children of MainForm and went with it, so their pointers are only cleared.
    fmSplash = nullptr;
    fmAboutBox = nullptr;
    fmPropriedades = nullptr;
}
