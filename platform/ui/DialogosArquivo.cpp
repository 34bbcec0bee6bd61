/*
 * Shows a file dialog for open or save requests unless a responder set through
 * DefinirRespondedorArquivos answers instead; ArquivosRoteirizados installs one for its lifetime
 * that records each request and hands out planned answers. FiltroDialogo turns the
 * "description|patterns" pairs into the dialog's filter list.
 */
#include "platform/ui/DialogosArquivo.h"

#include <QFileDialog>
#include <QStringList>

namespace {
RespondedorArquivos& Respondedor() {
    static RespondedorArquivos r;
    return r;
}
}  // namespace

std::string FiltroDialogo(const std::string& filtro) {
    const QStringList partes = QString::fromStdString(filtro).split('|');
    QStringList itens;
    // Pairs are read two at a time; a trailing description with no patterns is dropped.
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString padroes = partes[i + 1];
        // A description that already shows its patterns does not show them twice.
        QString descricao = partes[i];
        // Example: "Planilhas (*.ods;*.xlsx)|*.ods;*.xlsx" loses its 15-character suffix here,
        // then becomes "Planilhas (*.ods *.xlsx)".
        if (descricao.endsWith(" (" + padroes + ")")) descricao.chop(padroes.size() + 3);
        padroes.replace(';', ' ');
        itens << descricao + " (" + padroes + ")";
    }
    return itens.join(";;").toStdString();
}

std::optional<std::string> EscolherArquivo(QWidget* pai, const PedidoArquivo& pedido) {
    if (Respondedor()) return Respondedor()(pedido);
    QFileDialog dialogo(pai, QString::fromStdString(pedido.titulo));
    dialogo.setNameFilter(QString());
    dialogo.setNameFilters(QString::fromStdString(FiltroDialogo(pedido.filtro)).split(";;"));
    if (!pedido.nomeInicial.empty()) dialogo.selectFile(QString::fromStdString(pedido.nomeInicial));
    if (pedido.tipo == PedidoArquivo::Tipo::Salvar) {
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        if (!pedido.extensaoPadrao.empty()) dialogo.setDefaultSuffix(QString::fromStdString(pedido.extensaoPadrao));
        if (!pedido.confirmarSobrescrita) dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
    }
    // Cancelling, or accepting with nothing selected, yields no path; otherwise the first selected
    // file is returned.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return std::nullopt;
    return dialogo.selectedFiles().first().toStdString();
}

RespondedorArquivos DefinirRespondedorArquivos(RespondedorArquivos respondedor) {
    RespondedorArquivos anterior = std::move(Respondedor());
    Respondedor() = std::move(respondedor);
    return anterior;
}

ArquivosRoteirizados::ArquivosRoteirizados() {
    anterior_ = DefinirRespondedorArquivos([this](const PedidoArquivo& p) -> std::optional<std::string> {
        pedidos.push_back(p);
        if (planejadas.empty()) {
            ++semResposta;
            return std::nullopt;
        }
        // Planned answers are used in the order Planejar queued them; a planned nullopt acts as a
        // cancel.
        std::optional<std::string> r = std::move(planejadas.front());
        planejadas.pop_front();
        return r;
    });
}

ArquivosRoteirizados::~ArquivosRoteirizados() { DefinirRespondedorArquivos(std::move(anterior_)); }
