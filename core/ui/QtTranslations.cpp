#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace core {

bool InstallQtTranslations(const QString& language) {
    static bool installed = false;
    if (installed) return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale locale(language);
    for (const char* catalogue : {"qtbase", "qt"}) {
        auto* translator = new QTranslator(application);
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            installed = true;
        } else {
            delete translator;
        }
    }
    return installed;
}

}  // namespace core
