#include "themes/ThemeServices.h"

#include "core/IniFile.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "themes/LanguageFile.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/ThemeVersion.h"

namespace themes {

std::string DefaultThemeServices::GetThemeVersion(const std::string& styleCssPath) {
    return themes::GetThemeVersion(styleCssPath);
}

bool DefaultThemeServices::ConvertOldThemes() {
    // The Swedish language file gets the start-up keys it lacks; the conversion of the themes
    // themselves is not built yet, so no theme is offered.
    std::string error;
    if (!WriteDefaultLanguageFile(&error)) core::LogMessage("ConvertOldThemes: " + error);
    return true;
}

std::string DefaultThemeServices::GetBodyCallArgs(const std::string& funcName, const std::string& pageFile) {
    std::string html;
    if (!ReadWholeFile(pageFile, html)) return {};
    return themes::GetBodyCallArgs(funcName, html);
}

void DefaultThemeServices::LoadFieldDisplayNames() {
    m_fieldDisplayNames.clear();
    const core::IniFile file(core::ResolveNoCase(SystemFolderPath(), "Svenska.txt"));
    for (const auto& [key, value] : file.ReadSection("FieldNames")) {
        const std::size_t dot = key.rfind('.');
        m_fieldDisplayNames += (dot == std::string::npos ? key : key.substr(dot + 1)) + "=" + value + "\t";
    }
}

}  // namespace themes
