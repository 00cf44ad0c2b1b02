// The language editor "Ändra språk": a tab per language with its flag and "Nytt språk" last, a
// header for the selected language (active, position, moves, name, flag, delete), six pages of
// text rows against the Swedish reference, and "Stäng". The text dialog "Ändra text" edits one
// row. Both are made for one use. Texts are Windows-1252 at the interfaces. UI thread only.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "themes/langeditor/LanguageFlags.h"
#include "themes/langeditor/LanguageModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace themes {

class LanguageEditorHost;

/// The text dialog: Reference read-only under "Svensk text" (or ReferenceCaption), Current
/// editable under "Detta språk" with "<br>" shown as line breaks. The edited text on OK (line
/// breaks as "<br>", " " when emptied); "" when cancelled.
std::string EditLanguageText(const std::string& reference, const std::string& current,
                             const std::string& referenceCaption = {});

class TdlgEditLang : public QDialog {
    Q_OBJECT
public:
    explicit TdlgEditLang(LanguageEditorHost& host, QWidget* parent = nullptr);

    /// Prepares the window on Language; for an empty Language a name is asked first and the
    /// language made from the Swedish one. False (nothing shown) when that is cancelled or fails.
    bool Open(std::string language);
    /// Open, then runs the window; true when closed with "Stäng".
    bool Run(const std::string& language);

    // Parts of the window.
    QTabBar* Tabs() const { return m_tabs; }
    QTabWidget* Pages() const { return m_pages; }
    QTreeWidget* List(LangPage page) const { return m_lists[static_cast<int>(page)]; }
    QPushButton* EditButton(LangPage page) const { return m_editButtons[static_cast<int>(page)]; }
    QCheckBox* ActiveBox() const { return m_active; }
    QLabel* PositionLabel() const { return m_position; }
    QLineEdit* NameField() const { return m_name; }
    QLabel* FlagPreview() const { return m_flag; }
    QWidget* Header() const { return m_header; }
    QPushButton* CloseButton() const { return m_close; }

    LanguageTexts& Texts() { return m_texts; }
    bool Modified() const { return m_modified; }
    /// The flag file the preview shows ("" for none).
    const std::string& FlagPath() const { return m_flagPath; }
    /// The tab's pictures: active and inactive, in tab order.
    const std::vector<FlagPictures>& TabFlags() const { return m_tabFlags; }
    /// Makes File the selected language's flag (what "Ändra" beside "Flagga" does after the
    /// file is chosen).
    void ChangeFlagTo(const std::string& file);

private:
    void BuildWindow();
    void ShowTabs(const std::string& language);
    void FillLists();
    static void ShowRowText(QTreeWidgetItem& item, const LangRow& row);
    void LoadLanguage(const std::string& name);
    bool SaveModified();
    void SetHeaderEnabled(bool enabled);
    void ShowFlag();
    void SetTabPicture(int index, bool active);
    int NewLanguageTab() const;
    int FindTab(const std::string& name, int except = -1) const;
    std::string TabName(int index) const;
    void AddLanguageTab(int index, const std::string& name);
    void RemoveLanguageTab(int index);

    void OnTabChanged(int index);
    void OnActiveClicked(bool checked);
    void MoveLanguage(int step);
    void OnRename();
    void OnChooseFlag();
    void OnDelete();
    void OnEditRow(LangPage page);
    void OnClose();

    LanguageEditorHost& m_host;
    LanguageTexts m_texts;
    std::vector<FlagPictures> m_tabFlags;
    bool m_modified = false;
    int m_previousTab = -1;
    std::string m_flagPath;

    QTabBar* m_tabs = nullptr;
    QWidget* m_header = nullptr;
    QCheckBox* m_active = nullptr;
    QLabel* m_position = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_flag = nullptr;
    QTabWidget* m_pages = nullptr;
    std::array<QTreeWidget*, kLangPageCount> m_lists{};
    std::array<QPushButton*, kLangPageCount> m_editButtons{};
    QPushButton* m_close = nullptr;
};

}  // namespace themes
