#include "platform/ui/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    return QCoreApplication::installTranslator(traducao);
}
