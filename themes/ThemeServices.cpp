#include "themes/ThemeServices.h"

#include <QApplication>

#include "themes/CheckItemsDialog.h"
#include "themes/FieldLists.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/ThemeVersion.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/langeditor/LanguageEditorDialog.h"

namespace themes {

std::string DefaultThemeServices::GetThemeVersion(const std::string& styleCssPath) {
    return themes::GetThemeVersion(styleCssPath);
}

DefaultThemeServices::DefaultThemeServices() : m_chooseThemes(SelectCheckItems) {}

bool DefaultThemeServices::ConvertOldThemes(bool mayAsk) { return themes::ConvertOldThemes(mayAsk, m_chooseThemes); }

bool DefaultThemeServices::ShowThemeEditor() {
    if (!m_editorHost) return false;
    RegisterThemeEditorPages();
    TdlgSettings editor(*m_editorHost, QApplication::activeWindow());
    editor.SetBrowserVersionFlag(m_browserVersionFlag);
    m_editor = &editor;
    const bool ok = editor.Run();
    m_editor = nullptr;
    return ok;
}

bool DefaultThemeServices::ShowLanguageEditor(const std::string& language) {
    if (!m_languageHost) return false;
    TdlgEditLang editor(*m_languageHost, QApplication::activeWindow());
    return editor.Run(language);
}

std::optional<std::string> DefaultThemeServices::ThemeEditorVersion() const {
    if (m_editor && m_editor->isVisible()) return m_editor->ThemeVersion();
    return std::nullopt;
}

std::string DefaultThemeServices::GetBodyCallArgs(const std::string& funcName, const std::string& pageFile) {
    std::string html;
    if (!ReadWholeFile(pageFile, html)) return {};
    return themes::GetBodyCallArgs(funcName, html);
}

void DefaultThemeServices::LoadFieldDisplayNames() { themes::LoadFieldDisplayNames(); }
const std::string& DefaultThemeServices::FieldDisplayNames() const { return FieldNamesList(); }
void DefaultThemeServices::LoadFieldInfoTexts() { themes::LoadFieldInfoTexts(); }
std::string DefaultThemeServices::FieldDisplayName(std::string_view name) { return themes::FieldDisplayName(name); }
std::string DefaultThemeServices::VisitorFieldNames(bool withDisplayNames) {
    return themes::VisitorFieldNames(withDisplayNames);
}
std::string DefaultThemeServices::VisitorFieldDisplayNames() { return themes::VisitorFieldDisplayNames(); }

}  // namespace themes
