// Qt's own texts (the standard buttons, the file, colour, font and print dialogs) in the program's
// language, from the translations Qt ships (Debian's qt6-translations-l10n).
#pragma once

#include <QString>

namespace core {

/// The language the program's own texts are written in.
inline constexpr char kProgramLanguage[] = "sv";

/// Installs Qt's translations for Language into the running application, once per library that
/// calls it: "qtbase" and, where a system has only that, the older whole "qt" catalogue. False
/// when there is no application or no catalogue for the language (Qt's texts stay English).
bool InstallQtTranslations(const QString& language = QString::fromLatin1(kProgramLanguage));

}  // namespace core
