// What the main window needs of the page themes and language texts: the theme version, the
// start-up conversion of old themes, the page-call arguments, the theme and language editors and
// the field display names.
//
// ThemeServices is the interface; DefaultThemeServices binds what is built (the theme version,
// the page-call arguments, the conversion, the field lists, the theme and language editors). Paths
// and texts are Windows-1252.
// UI thread only.
#pragma once

#include <QPointer>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "themes/ThemeConversion.h"

namespace themes {

class LanguageEditorHost;
class TdlgSettings;
class ThemeEditorHost;

class ThemeServices {
public:
    virtual ~ThemeServices() = default;

    /// "2" when the style sheet has an ".opacity" rule with a "filter" property, else "1"; ""
    /// when the file is missing or unreadable.
    virtual std::string GetThemeVersion(const std::string& styleCssPath) = 0;
    /// Completes the Swedish language file, then offers the themes that need converting and
    /// converts the chosen ones; without MayAsk (a kiosk start) it only logs their names and
    /// shows nothing. True when done.
    virtual bool ConvertOldThemes(bool mayAsk) = 0;
    /// The arguments of the first call of FuncName in the body of the page file PageFile, the
    /// outer characters cut and ";" turned into TAB; "" when there is none.
    virtual std::string GetBodyCallArgs(const std::string& funcName, const std::string& pageFile) = 0;
    /// The browser-version flag; the theme editor hides its gradient settings when it is set.
    virtual void SetBrowserVersionFlag(bool newer) = 0;
    virtual bool BrowserVersionFlag() const = 0;
    /// The main window's side of the theme editor; none (the default) makes ShowThemeEditor
    /// answer false. The host must outlive the services' use of it.
    virtual void SetThemeEditorHost(ThemeEditorHost* host) = 0;
    /// The theme editor; true on OK.
    virtual bool ShowThemeEditor() = 0;
    /// The theme version of the page the theme editor shows, while an editor exists and is
    /// visible; none otherwise.
    virtual std::optional<std::string> ThemeEditorVersion() const = 0;
    /// The main window's side of the language editor; none (the default) makes
    /// ShowLanguageEditor answer false. The host must outlive the services' use of it.
    virtual void SetLanguageEditorHost(LanguageEditorHost* host) = 0;
    /// The language text editor opened on Language (an empty one asks for a new language's
    /// name first); true when closed with "Stäng".
    virtual bool ShowLanguageEditor(const std::string& language) = 0;
    /// Fills FieldDisplayNames() from [FieldNames] of "Svenska.txt", each key cut after its
    /// last "."; empty when the file is missing.
    virtual void LoadFieldDisplayNames() = 0;
    /// The field display-name list: a tabbed parameter string of field name and display name.
    virtual const std::string& FieldDisplayNames() const = 0;
    /// Fills the field info texts from [FieldInfo] of "Svenska.txt" the same way.
    virtual void LoadFieldInfoTexts() = 0;
    /// The display name of field Name; Name itself when the list lacks it.
    virtual std::string FieldDisplayName(std::string_view name) = 0;
    /// The visit table's data fields as a TAB list, as items of name and display name when asked.
    virtual std::string VisitorFieldNames(bool withDisplayNames) = 0;
    /// The data fields of the template pickers: a tabbed parameter string of name and display name.
    virtual std::string VisitorFieldDisplayNames() = 0;
};

class DefaultThemeServices : public ThemeServices {
public:
    DefaultThemeServices();

    /// Replaces the dialog that asks which themes to convert (the check-list picker by default).
    void SetThemeChooser(ThemeChooser choose) { m_chooseThemes = std::move(choose); }

    std::string GetThemeVersion(const std::string& styleCssPath) override;
    bool ConvertOldThemes(bool mayAsk) override;
    std::string GetBodyCallArgs(const std::string& funcName, const std::string& pageFile) override;
    void SetBrowserVersionFlag(bool newer) override { m_browserVersionFlag = newer; }
    bool BrowserVersionFlag() const override { return m_browserVersionFlag; }
    void SetThemeEditorHost(ThemeEditorHost* host) override { m_editorHost = host; }
    bool ShowThemeEditor() override;
    std::optional<std::string> ThemeEditorVersion() const override;
    void SetLanguageEditorHost(LanguageEditorHost* host) override { m_languageHost = host; }
    bool ShowLanguageEditor(const std::string& language) override;
    void LoadFieldDisplayNames() override;
    const std::string& FieldDisplayNames() const override;
    void LoadFieldInfoTexts() override;
    std::string FieldDisplayName(std::string_view name) override;
    std::string VisitorFieldNames(bool withDisplayNames) override;
    std::string VisitorFieldDisplayNames() override;

private:
    bool m_browserVersionFlag = false;
    ThemeChooser m_chooseThemes;
    ThemeEditorHost* m_editorHost = nullptr;
    LanguageEditorHost* m_languageHost = nullptr;
    QPointer<TdlgSettings> m_editor;  // while ShowThemeEditor runs
};

}  // namespace themes
