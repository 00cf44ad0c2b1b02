#include "printing/engine/LayoutFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include "core/qt/QtText.h"
#include "printing/layoutfile/LayoutKeys.h"

namespace printing {

void RegisterLayoutFonts() {
    static bool registered = false;  // process-wide, as Qt's font database is
    if (registered || QGuiApplication::instance() == nullptr) return;
    registered = true;
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf", "ms_sans_serif.ttf"}) {
        const QString path = QStringLiteral("/usr/share/wine/fonts/") + QString::fromLatin1(file);
        if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
    }
}

QFont MakeLayoutFont(std::string_view name, int pixelHeight, std::string_view style) {
    QFont font(core::CpToQString(name));
    font.setPixelSize(std::max(1, pixelHeight));
    font.setBold(style == layoutvalue::kFontBold || style == layoutvalue::kFontBoldItalic);
    font.setItalic(style == layoutvalue::kFontItalic || style == layoutvalue::kFontBoldItalic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace printing
