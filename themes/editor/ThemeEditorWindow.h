// The theme editor "Tema": the list of the front page and the themes of the themes root (one
// checked as start theme), copy, rename and delete of theme folders, a live preview of the
// chosen page at the kiosk's proportions, and the tab pages of settings (ThemeEditorPage) that
// write the page's files at once. OK saves the page shown and hands the start theme, the active
// themes and the field order back to the main window (ThemeEditorHost).
//
// Changes to the page files are not undone by "Avbryt", nor are changes of the active-theme
// list, which reach the main window at once. Paths and texts are Windows-1252; folders end in
// "/". Modal, UI thread only.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "themes/editor/ThemeEditorPage.h"

class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QToolButton;
class QWebEnginePage;
class QWebEngineView;

namespace themes {

class ThemeEditorHost;

/// The font values of Selector in the preview's style sheet, a tabbed parameter string: Name
/// (font-family up to its first ","), Weight, Style, WeightStyle (Weight followed by Style),
/// Size (font-size, the number before "pt" when it has one), Color (without "#"); empty values
/// are left out.
std::string GetFontParams(std::string_view selector, const QWebEnginePage* page);

class TdlgSettings : public QDialog {
    Q_OBJECT
public:
    /// Copies and deletes lists of files as CopyFilesShell and DeleteFilesShell do (replaceable
    /// for tests).
    using CopyFiles = std::function<bool(std::string_view files, std::string_view destination, bool confirm)>;
    using DeleteFiles =
        std::function<bool(std::string_view files, bool confirm, bool silent, bool toRecycleBin, QWidget* owner)>;

    /// Makes the window with the registered pages; Host must outlive it.
    explicit TdlgSettings(ThemeEditorHost& host, QWidget* parent = nullptr);
    ~TdlgSettings() override;

    /// Fills the lists from the themes root and the host and loads the start theme's page into the
    /// preview (the steps before the window is shown).
    void Open();
    /// Open, then modal; true after OK.
    bool Run();

    // The write services of the settings pages.
    /// Sets CSS property CssName of rule Selector in the page's style sheet (SetCssFileValue) and
    /// then in the preview; an empty Value removes it. Does nothing (true) while Loading is set or
    /// the page is special. A failed file write shows FailText and leaves the preview; a preview
    /// without a matching rule is reloaded when ReloadOnLiveFailure. True when both went through.
    bool StyleWrite(std::string_view selector, std::string_view cssName, std::string_view value, bool exactSelector,
                    std::string_view failText, bool reloadOnLiveFailure = true);
    /// Writes the page call Name with the TAB list NewArgs into the page's "index.htm" when they
    /// differ from Hint; Hint takes them only after the write succeeded, and with Reload the
    /// preview is reloaded then. A failed write shows FailText and gives false. Nothing is written
    /// (true) while Loading is set, the page is special or none is shown, and when the page has
    /// no such call and NewArgs are empty.
    bool PageCallWrite(std::string_view name, std::string& hint, const std::string& newArgs, std::string_view failText,
                       bool reload);
    /// Loads the page shown into the preview again, after pending events, bypassing the cache.
    void ReloadPreview();
    /// Saves the page shown through its pages' writers (the form or the front page's, then the
    /// logo's, the languages', the navigation's); false when one failed.
    bool SavePage(bool reload);

    // State of the window.
    bool Loading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    bool SpecialTheme() const { return m_special; }
    bool FrontPageShown() const { return m_frontPageShown; }
    const std::string& IndexPath() const { return m_indexPath; }
    const std::string& StyleCssPath() const { return m_styleCssPath; }
    /// The theme version of the page shown ("" before a page loaded).
    const std::string& ThemeVersion() const { return m_themeVersion; }
    const std::string& FieldOrder() const { return m_fieldOrder; }
    const std::string& BodyFontParams() const { return m_bodyFontParams; }
    /// The main window's browser-version flag (the background page hides its gradient with it).
    bool BrowserVersionFlag() const { return m_browserVersionFlag; }
    void SetBrowserVersionFlag(bool newer) { m_browserVersionFlag = newer; }
    EditorPageContext Context() const;
    ThemeEditorHost& Host() { return m_host; }

    // Parts of the window.
    QListWidget* lbWizType() const { return m_themeList; }
    /// The active themes of the front page, checkable; the front page's tab places it.
    QListWidget* cklbThemes() const { return m_activeThemes; }
    QTabWidget* pcSettings() const { return m_tabs; }
    QWidget* Tab(EditorTab tab) const { return m_tabPages[static_cast<int>(tab)]; }
    /// The form panel of "Formulär", hidden (showing the special-theme label) for a special theme.
    QWidget* paWiz() const { return m_formPanel; }
    QWebEngineView* WebBrowser1() const { return m_preview; }
    QWebEnginePage* Preview() const;
    QToolButton* btCopy() const { return m_btCopy; }
    QToolButton* btRename() const { return m_btRename; }
    QToolButton* btDelete() const { return m_btDelete; }
    ThemeEditorPage* Page(EditorTab tab) const { return m_pages[static_cast<int>(tab)].get(); }
    /// Replaces the page of Tab (tests, and pages made after the window).
    void SetPage(EditorTab tab, std::unique_ptr<ThemeEditorPage> page);
    void SetFileOperations(CopyFiles copy, DeleteFiles remove);

    // The commands, as the buttons and the list run them.
    /// Chooses item Row of the theme list as a click does: saves the page shown, then loads it.
    void ChooseItem(int row);
    void CopyTheme();
    void RenameTheme();
    void DeleteTheme();
    /// OK: asks when the front page starts and no theme is active, saves, hands back, closes.
    void OkClicked();
    /// Makes the main window's active-theme list the checked entries of cklbThemes at once.
    void WriteActiveThemes();

signals:
    /// A page finished loading into the preview and its controls were filled.
    void pageLoaded();

protected:
    /// Enter in a field of the settings pages applies the field (it takes its Enter; what only
    /// goes out with a save is saved now) and keeps the window open; elsewhere it is OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    /// Saves the page shown and reloads the preview when that changed the page.
    void ApplyFields();
    /// Choosing a page: UserClick saves the page shown first.
    void ChoosePage(bool userClick);
    void ScheduleChoose();
    void PageLoadFinished();
    void StartThemeChecked(QListWidgetItem* item);
    void UpdateToolButtons();
    std::string SelectedTheme() const;
    std::string PageFolderOfRow(int row) const;
    void FollowRename(const std::string& oldFolder, const std::string& newFolder);
    std::vector<EditorTab> SaveOrder() const;

    ThemeEditorHost& m_host;
    CopyFiles m_copyFiles;
    DeleteFiles m_deleteFiles;
    std::array<std::unique_ptr<ThemeEditorPage>, kEditorTabCount> m_pages;

    std::string m_indexPath;
    std::string m_styleCssPath;
    std::string m_themeVersion;
    std::string m_fieldOrder;
    std::string m_bodyFontParams;
    bool m_loading = false;
    bool m_special = false;
    bool m_frontPageShown = false;
    bool m_choosePending = false;
    bool m_browserVersionFlag = false;

    QListWidget* m_themeList = nullptr;
    QListWidget* m_activeThemes = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<QWidget*, kEditorTabCount> m_tabPages{};
    QWidget* m_formPanel = nullptr;
    QLabel* m_specialLabel = nullptr;
    QWebEngineView* m_preview = nullptr;
    QToolButton* m_btCopy = nullptr;
    QToolButton* m_btRename = nullptr;
    QToolButton* m_btDelete = nullptr;
};

}  // namespace themes
