// One settings page of the theme editor (a tab of its page control): the editor window calls
// these hooks at fixed moments, and the page fills its controls and writes its settings through
// the window's write services (see ThemeEditorWindow.h). Texts are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWebEnginePage;
class QWidget;

namespace themes {

class TdlgSettings;

/// The tabs of the editor, in the order they stand.
enum class EditorTab { Form, FrontPage, Background, Fonts, Languages, Navigation, Logo, Frame, Keyboard };
inline constexpr int kEditorTabCount = 9;

/// The page the editor shows.
struct EditorPageContext {
    bool frontPage = false;    // the themes root's own page
    std::string themeName;     // "" for the front page
    std::string pageFolder;    // the folder of its "index.htm", ending in "/"
    std::string indexPath;     // its "index.htm"; "" when none is shown
    std::string styleCssPath;  // its style sheet; "" when it links none or the file is missing
    bool pathChanged = false;  // pageChosen: a page other than the one shown so far
    QWebEnginePage* preview = nullptr;
};

class ThemeEditorPage {
public:
    virtual ~ThemeEditorPage() = default;
    /// Once, when the editor opens (after the first page was chosen).
    virtual void opened() {}
    /// A page was chosen in the theme list (before the preview loads it): captions and lists
    /// that depend on the kind of page; with pathChanged the lists of the new page's folder.
    virtual void pageChosen(const EditorPageContext&) {}
    /// The preview loaded a page that is not special: fill the controls from it. The window's
    /// Loading flag is set meanwhile, so the writers do nothing.
    virtual void fill(const EditorPageContext&) {}
    /// Writes what only goes out at a save (the page calls), without or with a reload of the
    /// preview; false when a write failed (its message is shown).
    virtual bool save(bool reload) {
        (void)reload;
        return true;
    }
    /// The page's tab became the active one.
    virtual void tabShown() {}
};

/// Makes the page object of one tab; Tab is the tab's container widget, empty until then.
using ThemeEditorPageFactory = std::function<std::unique_ptr<ThemeEditorPage>(TdlgSettings& window, QWidget* tab)>;

/// Sets the page that every editor window made afterwards gets for Tab (an empty factory leaves
/// the tab an empty container).
void RegisterThemeEditorPage(EditorTab tab, ThemeEditorPageFactory factory);
/// The factory registered for Tab; empty when there is none.
const ThemeEditorPageFactory& RegisteredThemeEditorPage(EditorTab tab);

}  // namespace themes
