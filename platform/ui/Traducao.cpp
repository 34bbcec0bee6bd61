#include "platform/ui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The file dialog's type column ("Folder", "Drive"...) is not in the toolkit's Portuguese
// catalogue of this version: these few texts are translated here.
class TraducaoTiposArquivo : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* texto, const char* desambiguacao, int n) const override {
        (void)desambiguacao;
        (void)n;
        if (qstrcmp(contexto, "QAbstractFileIconProvider") != 0 && qstrcmp(contexto, "QFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* original;
            const char* traducao;
        } textos[] = {{"Folder", "Pasta"},     {"Drive", "Unidade"},  {"File", "Arquivo"},
                      {"Shortcut", "Atalho"}, {"Unknown", "Desconhecido"}, {"%1 File", "Arquivo %1"}};
        for (const auto& t : textos)
            if (qstrcmp(texto, t.original) == 0) return QString::fromUtf8(t.traducao);
        return QString();
    }
};
}  // namespace

bool InstalarTraducaoToolkit() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Owned by the application: it lives as long as the texts are used.
    auto* traducao = new QTranslator(app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(new TraducaoTiposArquivo(app));
    return QCoreApplication::installTranslator(traducao);
}
