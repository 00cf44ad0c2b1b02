#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace core {

namespace {

// Texts of Qt's dialogs that Qt's shipped Swedish catalogue leaves in English.
struct QtSwedishGap {
    const char* context;
    const char* source;
    const char* swedish;  // UTF-8
};
constexpr QtSwedishGap kQtSwedishGaps[] = {
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Open", "\u00D6ppna"},
    {"QPlatformTheme", "Save", "Spara"},
    {"QPlatformTheme", "Close", "St\u00E4ng"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "&No", "&Nej"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    {"QAbstractFileIconProvider", "File", "Fil"},
};

class QtSwedishGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (!context || !source) return {};
        for (const QtSwedishGap& gap : kQtSwedishGaps)
            if (std::strcmp(context, gap.context) == 0 && std::strcmp(source, gap.source) == 0)
                return QString::fromUtf8(gap.swedish);
        return {};
    }
};

}  // namespace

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
    if (installed && language == QLatin1String(kProgramLanguage))
        QCoreApplication::installTranslator(new QtSwedishGaps(application));
    return installed;
}

}  // namespace core
