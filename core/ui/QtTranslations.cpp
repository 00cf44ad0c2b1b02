#include "core/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>
#include <memory>
#include <vector>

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
    {"QColorDialog", "Select Color", "V\u00E4lj f\u00E4rg"},
    {"QColorDialog", "&Pick Screen Color", "&H\u00E4mta f\u00E4rg fr\u00E5n sk\u00E4rmen"},
    {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel",
     "Mark\u00F6ren vid %1, %2\nTryck Esc f\u00F6r att avbryta"},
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
    // The translators belong to the library that installed them, not to the application: a
    // plug-in is unloaded before the host's application object goes, and an application that
    // deleted a child whose class lives in the unloaded plug-in would crash. A translator
    // deleted with its library takes itself out of the application.
    static std::vector<std::unique_ptr<QTranslator>> installedTranslators;
    if (!installedTranslators.empty()) return true;
    if (!QCoreApplication::instance()) return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale locale(language);
    for (const char* catalogue : {"qtbase", "qt"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, QString::fromLatin1(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            installedTranslators.push_back(std::move(translator));
    }
    if (installedTranslators.empty()) return false;
    if (language == QLatin1String(kProgramLanguage)) {
        auto gaps = std::make_unique<QtSwedishGaps>();
        if (QCoreApplication::installTranslator(gaps.get())) installedTranslators.push_back(std::move(gaps));
    }
    return true;
}

}  // namespace core
