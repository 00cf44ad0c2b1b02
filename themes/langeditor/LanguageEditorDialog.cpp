/*
 * A dialog that edits translated texts, flags, order and active state of languages, with one tab
 * per language and a last tab that creates a new one. Open fills the tabs and loads one language;
 * after that a single set of header fields and text lists is reused, and LoadLanguage refills it
 * whenever the tab changes. Edits collect in m_texts under m_modified, and SaveModified writes
 * them before another language is loaded or the dialog closes. The name field, not the tab, tells
 * which language the loaded texts belong to. m_tabFlags runs parallel to the language tabs, so
 * both must change together, and signals are blocked while code moves tabs so that OnTabChanged
 * does not react.
 */
#include "themes/langeditor/LanguageEditorDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "printing/pictures/PictureFiles.h"
#include "themes/FieldLists.h"
#include "themes/LanguageFile.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/langeditor/LanguageEditorHost.h"

namespace themes {

using core::CpToQString;
using core::QStringToCp;
using namespace core::literals;

namespace {

// These constants are Windows-1252 and go through CpToQString, unlike the UTF-8 literals in
// kPageInfo. Mixing the two garbles the Swedish letters.
constexpr std::string_view kNewLanguage = "Nytt spr\xE5k";
// Display text only: ShowRowText puts it in the list cell, and it does not reach row.text or the
// saved language.
constexpr std::string_view kUntranslatedMark = "(ej \xF6versatt)";
constexpr std::string_view kUntranslatedTip = "Ingen \xF6vers\xE4ttning: sidorna visar den svenska texten.";

// The column headings of a page's list: its own first heading, the reference, this language.
struct PageInfo {
    const char* title;
    const char* firstColumn;
};
// Indexed by the page number that is also cast to LangPage, so the entries must keep the order of
// that enum.
constexpr PageInfo kPageInfo[kLangPageCount] = {
    {"Datafält", "Fält"},    {"Info", "Fält"},          {"Ärenden", "Ärende"}, {"Övriga texter", "Textobjekt"},
    {"Meddelanden", "Fält"}, {"Försida", "Textobjekt"},
};

// The rows of the text lists: as high as the font's line with room above it, so the marks over
// capitals (Å, Ä, Ö) show whole.
class LanguageRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // With a line spacing of 15 the row is at least 21 high; a style that asks for 24 keeps
        // its 24.
        size.setHeight(std::max(size.height(), option.fontMetrics.lineSpacing() + 6));
        return size;
    }
};

// A whole-name item of a TAB list, compared with IsSameText, removed wherever it stands.
std::string RemoveName(std::string_view name, std::string_view list) {
    // Builds a new list and leaves out each match, so a name that stands twice disappears
    // completely.
    std::string out;
    for (int i = 0, n = core::CountTabbedItems(list); i < n; ++i) {
        const std::string item = core::GetTabbedItem(i, list);
        if (!core::IsSameText(item, name)) out = core::AppendListItem(item, out, "\t");
    }
    return out;
}

// The name is returned cleaned even after a cancel, so callers must look at accepted before using
// it. The pointer must not be null.
std::string AskName(std::string_view caption, std::string start, bool* accepted) {
    *accepted = core::GenEditString(caption, "Namn", start);
    return CleanItemName(start);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Ändra text"

std::string EditLanguageText(const std::string& reference, const std::string& current,
                             const std::string& referenceCaption) {
    // Runs modally from the stack, and its controls are children that go with it. An empty result
    // means cancelled or emptied alike, so a text cannot be cleared this way; OnEditRow takes it
    // as "no change".
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("dlgEditLangLedtext"));
    dialog.setWindowTitle(QStringLiteral("Ändra text"));
    dialog.resize(420, 300);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(referenceCaption.empty() ? QStringLiteral("Svensk text") : CpToQString(referenceCaption), &dialog));
    // Stored texts mark line breaks as br tags. They are shown as real breaks here and turned back
    // when the edited text is returned.
    auto* referenceField = new QPlainTextEdit(CpToQString(BrToLineBreaks(reference)), &dialog);
    referenceField->setObjectName(QStringLiteral("meReference"));
    referenceField->setReadOnly(true);
    layout->addWidget(referenceField);
    layout->addWidget(new QLabel(QStringLiteral("Detta språk"), &dialog));
    auto* memo = new QPlainTextEdit(CpToQString(BrToLineBreaks(current)), &dialog);
    memo->setObjectName(QStringLiteral("meText"));
    layout->addWidget(memo);
    const core::DialogButtons buttons = core::AddDialogButtons(dialog, layout);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    memo->setFocus();
    if (dialog.exec() != QDialog::Accepted) return {};
    return LineBreaksToBr(QStringToCp(memo->toPlainText()));
}

// ---------------------------------------------------------------------------------------------
// "Ändra språk"

TdlgEditLang::TdlgEditLang(LanguageEditorHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("dlgEditLang"));
    setWindowTitle(QStringLiteral("Ändra språk"));
    BuildWindow();
}

// Creates the controls and connections just once. No language is loaded yet; that is left to Open,
// so the constructor alone gives an empty dialog.
void TdlgEditLang::BuildWindow() {
    resize(800, 540);
    auto* layout = new QVBoxLayout(this);

    // A bare tab bar and not a tab widget, because the tabs share one header and one set of lists
    // instead of having pages of their own.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tcLang"));
    m_tabs->setIconSize(QSize(32, 16));
    m_tabs->setExpanding(false);
    layout->addWidget(m_tabs);

    // The header controls share one parent widget, so SetHeaderEnabled can switch them off
    // together when no language is left.
    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    m_active = new QCheckBox(QStringLiteral("Aktiv"), m_header);
    m_active->setObjectName(QStringLiteral("ckActive"));
    header->addWidget(m_active);
    header->addWidget(new QLabel(QStringLiteral("Position:"), m_header));
    m_position = new QLabel(m_header);
    m_position->setObjectName(QStringLiteral("laPosition"));
    header->addWidget(m_position);
    auto* left = new QPushButton(QStringLiteral("<"), m_header);
    left->setObjectName(QStringLiteral("btLeft"));
    auto* right = new QPushButton(QStringLiteral(">"), m_header);
    right->setObjectName(QStringLiteral("btRight"));
    for (QPushButton* button : {left, right}) {
        button->setFixedWidth(28);
        header->addWidget(button);
    }
    header->addSpacing(12);
    header->addWidget(new QLabel(QStringLiteral("Språkbenämning"), m_header));
    m_name = new QLineEdit(m_header);
    m_name->setObjectName(QStringLiteral("edLang"));
    // Read-only because saving, deleting, flags and the active state all take the language from
    // this field. A free edit would point them at another language; OnRename changes it together
    // with the files.
    m_name->setReadOnly(true);
    m_name->setMinimumWidth(140);
    header->addWidget(m_name);
    auto* rename = new QPushButton(QStringLiteral("Ändra"), m_header);
    rename->setObjectName(QStringLiteral("btRename"));
    header->addWidget(rename);
    header->addSpacing(12);
    header->addWidget(new QLabel(QStringLiteral("Flagga"), m_header));
    m_flag = new QLabel(m_header);
    m_flag->setObjectName(QStringLiteral("imLang"));
    m_flag->setFixedSize(48, 24);
    m_flag->setAlignment(Qt::AlignCenter);
    header->addWidget(m_flag);
    auto* flag = new QPushButton(QStringLiteral("Ändra"), m_header);
    flag->setObjectName(QStringLiteral("btFlag"));
    header->addWidget(flag);
    header->addStretch();
    auto* remove = new QPushButton(QStringLiteral("Ta bort språk"), m_header);
    remove->setObjectName(QStringLiteral("btDelete"));
    header->addWidget(remove);
    layout->addWidget(m_header);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcTexts"));
    for (int page = 0; page < kLangPageCount; ++page) {
        auto* sheet = new QWidget(m_pages);
        auto* sheetLayout = new QVBoxLayout(sheet);
        auto* edit = new QPushButton(QStringLiteral("Ändra"), sheet);
        edit->setObjectName(QStringLiteral("btEdit%1").arg(page));
        edit->setEnabled(static_cast<LangPage>(page) == LangPage::Other);
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addWidget(edit);
        buttonRow->addStretch();
        sheetLayout->addLayout(buttonRow);
        auto* list = new QTreeWidget(sheet);
        list->setObjectName(QStringLiteral("lvTexts%1").arg(page));
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The view does not take ownership of a delegate, so the list is made its parent to free
        // it.
        list->setItemDelegate(new LanguageRowDelegate(list));
        list->setHeaderLabels({QString::fromUtf8(kPageInfo[page].firstColumn), QStringLiteral("Svensk text"),
                               QStringLiteral("Detta språk")});
        list->header()->resizeSection(0, 160);
        list->header()->resizeSection(1, 240);
        sheetLayout->addWidget(list);
        m_pages->addTab(sheet, QString::fromUtf8(kPageInfo[page].title));
        m_lists[page] = list;
        m_editButtons[page] = edit;
        // The handlers run after the loop has ended, so the page is copied to a constant of its
        // own and captured by value.
        const auto which = static_cast<LangPage>(page);
        connect(list, &QTreeWidget::itemSelectionChanged, edit,
                [list, edit] { edit->setEnabled(!list->selectedItems().isEmpty()); });
        connect(edit, &QPushButton::clicked, this, [this, which] { OnEditRow(which); });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, which] { OnEditRow(which); });
    }
    layout->addWidget(m_pages, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    m_close = new QPushButton(QStringLiteral("Stäng"), this);
    m_close->setObjectName(QStringLiteral("btClose"));
    foot->addWidget(m_close);
    layout->addLayout(foot);

    connect(m_tabs, &QTabBar::currentChanged, this, &TdlgEditLang::OnTabChanged);
    // Choosing "Nytt språk" when it is the only tab left changes no selection.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // A disabled header is the sign that no language is left. In the other cases the tab is
        // not yet current when clicked, and currentChanged does the work.
        if (index >= 0 && index == m_tabs->currentIndex() && index == NewLanguageTab() && !m_header->isEnabled())
            OnTabChanged(index);
    });
    // clicked is sent for the user alone, so LoadLanguage can set the box without changing the
    // language order.
    connect(m_active, &QCheckBox::clicked, this, &TdlgEditLang::OnActiveClicked);
    connect(left, &QPushButton::clicked, this, [this] { MoveLanguage(-1); });
    connect(right, &QPushButton::clicked, this, [this] { MoveLanguage(1); });
    connect(rename, &QPushButton::clicked, this, &TdlgEditLang::OnRename);
    connect(flag, &QPushButton::clicked, this, &TdlgEditLang::OnChooseFlag);
    connect(remove, &QPushButton::clicked, this, &TdlgEditLang::OnDelete);
    connect(m_close, &QPushButton::clicked, this, &TdlgEditLang::OnClose);
}

// An empty name asks for a new language first. False means cancelled, refused or not created, and
// in those cases the tabs and lists have not been touched.
bool TdlgEditLang::Open(std::string language) {
    if (language.empty()) {
        bool accepted = false;
        language = AskName("Spr\xE5k", {}, &accepted);
        if (!accepted) return false;
        if (!CheckItemName(language)) {
            core::ShowInfoBox(ItemNameRefusedText(language));
            return false;
        }
        // The language must exist on disk before ShowTabs runs, since the tabs are built from the
        // files that are found.
        if (!CreateLanguage(language)) return false;
    }
    // Selects the language's tab first, because LoadLanguage shows the position from the current
    // tab.
    ShowTabs(language);
    LoadFieldDisplayNames();
    LoadFieldInfoTexts();
    m_pages->setCurrentIndex(0);
    // Builds the rows with their Swedish texts; the translations are added by LoadLanguage. It
    // must come before ErrandsShown() and before the lists are filled.
    m_texts.Build(m_host);
    m_pages->setTabVisible(static_cast<int>(LangPage::Errands), m_texts.ErrandsShown());
    // Set before the branch because ShowFlag finds the flag by this field, also when there is no
    // language file.
    m_name->setText(CpToQString(language));
    if (FileExists(LanguageFilePath(language, ".txt"))) {
        LoadLanguage(language);
    } else {
        // Without a language file the lists are still filled from the rows just built, so the
        // Swedish texts can be seen.
        FillLists();
        ShowFlag();
    }
    return true;
}

// True just when the dialog was closed through OnClose. Dismissing it in another way gives false,
// although changes already passed to the host or written to files remain.
bool TdlgEditLang::Run(const std::string& language) {
    if (!Open(language)) return false;
    return exec() == QDialog::Accepted;
}

// Tabs come in the stored order first, then the remaining files of the folder. With the order
// "English", "Suomi" and files for Deutsch, English and Suomi, the tabs are English, Suomi,
// Deutsch and the new-language tab.
void TdlgEditLang::ShowTabs(const std::string& language) {
    // The first tab added becomes current at once. Unblocked, that would run OnTabChanged in the
    // middle of the build.
    const QSignalBlocker block(m_tabs);
    std::vector<std::string> names;
    const auto add = [&](const std::string& name) {
        if (!CheckItemName(name)) return;
        // The first spelling wins, so a name from the stored order keeps its form when the folder
        // lists it with different capitals.
        for (const std::string& known : names)
            if (core::IsSameText(known, name)) return;
        names.push_back(name);
    };
    const std::string order = m_host.LanguageOrder();
    for (int i = 0, n = core::CountTabbedItems(order); i < n; ++i) {
        const std::string name = core::GetTabbedItem(i, order);
        // A name in the order without a file gets no tab, and OnClose then drops it from the
        // order.
        if (FileExists(LanguageFilePath(name, ".txt"))) add(name);
    }
    core::ListFileTitles(SystemFolderPath(), "*.txt");
    const std::vector<std::string> titles = core::FoundFiles();
    for (const std::string& title : titles) add(title);

    int selected = -1;
    for (const std::string& name : names) {
        if (selected < 0 && core::IsSameText(name, language)) selected = m_tabs->count();
        AddLanguageTab(m_tabs->count(), name);
    }
    // Added last, since NewLanguageTab() takes the last tab to be this one. It gets no entry in
    // m_tabFlags.
    m_tabs->addTab(CpToQString(kNewLanguage));
    // A language that was not found selects the first tab. With no languages at all that is the
    // new-language tab, and the header is disabled below.
    m_tabs->setCurrentIndex(selected >= 0 ? selected : 0);
    m_previousTab = m_tabs->currentIndex();
    SetHeaderEnabled(!names.empty());
}

// Inserts the tab and its flag pictures at the same index. The pictures must be in place before
// SetTabPicture looks them up.
void TdlgEditLang::AddLanguageTab(int index, const std::string& name) {
    m_tabs->insertTab(index, CpToQString(name));
    m_tabFlags.insert(m_tabFlags.begin() + index, LoadFlagPictures(name));
    SetTabPicture(index, true);
}

void TdlgEditLang::RemoveLanguageTab(int index) {
    // Removing the current tab makes Qt select a neighbour, which would save and load languages in
    // the middle of a delete or rename. The caller selects and loads what it needs.
    const QSignalBlocker block(m_tabs);
    m_tabs->removeTab(index);
    m_tabFlags.erase(m_tabFlags.begin() + index);
}

// The index must be that of a language tab: at() throws for the new-language tab, which has no
// pictures.
void TdlgEditLang::SetTabPicture(int index, bool active) {
    const FlagPictures& flags = m_tabFlags.at(index);
    m_tabs->setTabIcon(index, QIcon(QPixmap::fromImage(active ? flags.active : flags.inactive)));
}

// Equals the number of languages too, which is why loops over the languages use it as their upper
// bound. With three languages there are four tabs and this gives 3.
int TdlgEditLang::NewLanguageTab() const { return m_tabs->count() - 1; }

std::string TdlgEditLang::TabName(int index) const { return QStringToCp(m_tabs->tabText(index)); }

// Leaves out the new-language tab, so a language is not confused with its caption. OnRename passes
// its own tab as except, so that a change of capitals alone finds no conflict.
int TdlgEditLang::FindTab(const std::string& name, int except) const {
    for (int i = 0; i < NewLanguageTab(); ++i)
        if (i != except && core::IsSameText(TabName(i), name)) return i;
    return -1;
}

void TdlgEditLang::SetHeaderEnabled(bool enabled) { m_header->setEnabled(enabled); }

// Items are added in the order of Rows(), and OnEditRow uses the item's index as the row's index.
// Sorting or filtering a list would make edits land on the wrong text.
void TdlgEditLang::FillLists() {
    for (int page = 0; page < kLangPageCount; ++page) {
        QTreeWidget* list = m_lists[page];
        list->clear();
        for (const LangRow& row : m_texts.Rows(static_cast<LangPage>(page))) {
            auto* item = new QTreeWidgetItem({CpToQString(row.caption), CpToQString(row.reference), QString()});
            // The item joins the list before ShowRowText, which takes the colours from
            // item.treeWidget(); that is null for a loose item.
            list->addTopLevelItem(item);
            ShowRowText(*item, row);
        }
    }
}

void TdlgEditLang::ShowRowText(QTreeWidgetItem& item, const LangRow& row) {
    // A row without a translation says so in grey; the page then shows the Swedish text. The item
    // is in its list already (the list gives the colours).
    const bool untranslated = IsUntranslated(row);
    item.setText(2, untranslated ? CpToQString(kUntranslatedMark) : CpToQString(row.text));
    QFont font = item.font(2);
    // Font, colour and tooltip are set for both cases, so a row that has just been translated
    // loses its grey italic look without the list being refilled.
    font.setItalic(untranslated);
    item.setFont(2, font);
    item.setForeground(2, untranslated ? item.treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text)
                                       : item.treeWidget()->palette().brush(QPalette::Text));
    item.setToolTip(2, untranslated ? CpToQString(kUntranslatedTip) : QString());
}

void TdlgEditLang::ShowFlag() {
    // Kept beyond this call: ChangeFlagTo passes it on as the flag to be replaced. It remains set
    // when the picture cannot be read, while the label is cleared.
    m_flagPath = FlagPicturePath(QStringToCp(m_name->text()));
    QImage picture;
    if (!m_flagPath.empty() && printing::LoadPictureGdiPlus(m_flagPath, picture)) {
        m_flag->setPixmap(
            QPixmap::fromImage(picture.scaled(m_flag->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_flag->clear();
    }
}

// Replaces the loaded texts and resets m_modified, so pending edits must be saved before the call.
// The tab must be selected already, as the position comes from it, and the name is set before
// ShowFlag, which reads it.
void TdlgEditLang::LoadLanguage(const std::string& name) {
    m_texts.Load(name);
    m_name->setText(CpToQString(name));
    // A language is active when its name stands in the host's order; there is no separate flag for
    // it.
    m_active->setChecked(core::IndexOfTabbedItem(name, m_host.LanguageOrder()) >= 0);
    m_position->setText(QString::number(m_tabs->currentIndex()));
    FillLists();
    ShowFlag();
    m_modified = false;
}

// True also when there was nothing to save. After a failure m_modified stays set, so a later call
// tries again.
bool TdlgEditLang::SaveModified() {
    if (!m_modified) return true;
    // The name field still holds the edited language when OnTabChanged calls this, while the tab
    // bar already stands on the next one. Taking the tab's name would save the texts under the
    // wrong language.
    const std::string name = QStringToCp(m_name->text());
    if (!m_texts.Save(name)) {
        core::ShowInfoBox("Misslyckades att spara spr\xE5ket \"" + name + "\".");
        return false;
    }
    m_modified = false;
    return true;
}

void TdlgEditLang::OnTabChanged(int index) {
    // Qt reports -1 when the bar has no current tab.
    if (index < 0) return;
    SaveModified();  // a failure has been shown; the language stays modified
    if (index == NewLanguageTab()) {
        // The bar already stands on the new-language tab when the name is asked for, so a cancel
        // or a refused name has to move it back. m_previousTab is -1 after the last language was
        // deleted, and the bar then stays where it is.
        const auto goBack = [this] {
            const QSignalBlocker block(m_tabs);
            if (m_previousTab >= 0 && m_previousTab < NewLanguageTab()) m_tabs->setCurrentIndex(m_previousTab);
        };
        bool accepted = false;
        const std::string name = AskName(kNewLanguage, std::string(kNewLanguage), &accepted);
        if (!accepted) return goBack();
        if (!CheckItemName(name)) {
            core::ShowInfoBox(ItemNameRefusedText(name));
            return goBack();
        }
        // Typing the name of a language that already has a tab selects that tab instead of making
        // a second one.
        const int existing = FindTab(name);
        const QSignalBlocker block(m_tabs);
        if (existing >= 0) {
            m_tabs->setCurrentIndex(existing);
            index = existing;
        } else {
            // The new-language tab itself becomes the language's tab, and a fresh one is added
            // after it. With three languages, index 3 takes the name and the new-language tab
            // moves to 4.
            m_tabs->setTabText(index, CpToQString(name));
            // Appending is right because this index equals the old number of language tabs, and so
            // the old size of m_tabFlags.
            m_tabFlags.push_back(LoadFlagPictures(name));
            SetTabPicture(index, true);
            m_tabs->addTab(CpToQString(kNewLanguage));
        }
        SetHeaderEnabled(true);
    }
    // index may have changed to an existing tab above, so it is remembered only now, as the place
    // to return to after the next cancel.
    m_previousTab = index;
    LoadLanguage(TabName(index));
}

// Changes the order at the host at once and does not wait for the dialog to close; m_modified
// concerns the texts alone.
void TdlgEditLang::OnActiveClicked(bool checked) {
    const int index = m_tabs->currentIndex();
    if (index < 0 || index >= NewLanguageTab()) return;
    const std::string name = QStringToCp(m_name->text());
    std::string order = m_host.LanguageOrder();
    if (checked) {
        // A language made active goes last in the list for now, whatever its tab position. OnClose
        // puts the names in tab order.
        if (core::IndexOfTabbedItem(name, order) < 0) order = core::AppendListItem(name, order, "\t");
    } else {
        order = RemoveName(name, order);
    }
    m_host.SetLanguageOrder(order);
    SetTabPicture(index, checked);
}

// Moves just the tab; the host learns the new order in OnClose. With three languages, a step right
// from index 2 would reach 3, the new-language tab, and is refused.
void TdlgEditLang::MoveLanguage(int step) {
    const int from = m_tabs->currentIndex();
    const int to = from + step;
    if (from < 0 || from >= NewLanguageTab() || to < 0 || to >= NewLanguageTab()) return;
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->moveTab(from, to);
        // The moved language stays loaded, so the signals are blocked and no save or reload takes
        // place.
        m_tabs->setCurrentIndex(to);
    }
    // Steps are one place left or right, so swapping the two neighbours keeps the pictures in line
    // with the tabs.
    std::swap(m_tabFlags[from], m_tabFlags[to]);
    m_previousTab = to;
    m_position->setText(QString::number(to));
}

void TdlgEditLang::OnRename() {
    const int index = m_tabs->currentIndex();
    if (index < 0 || index >= NewLanguageTab()) return;
    const std::string oldName = QStringToCp(m_name->text());
    bool accepted = false;
    const std::string newName = AskName("Spr\xE5k", oldName, &accepted);
    // The comparison is exact, so changing capitals alone still counts as a rename.
    if (!accepted || newName == oldName) return;
    if (!CheckItemName(newName)) {
        core::ShowInfoBox(ItemNameRefusedText(newName));
        return;
    }
    // The files come first: if they cannot be renamed, tabs, order and name field all stay as they
    // were.
    if (!RenameLanguage(oldName, newName)) return;
    // A language overwritten by the rename loses its tab.
    if (const int replaced = FindTab(newName, index); replaced >= 0) {
        RemoveLanguageTab(replaced);
        // Removing a tab to the left shifts this language one step. Renaming the tab at 3 to the
        // name of the tab at 1 leaves it at 2, and that index is used from here on.
        if (replaced < index) {
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(index - 1);
        }
    }
    m_previousTab = m_tabs->currentIndex();
    m_tabs->setTabText(m_previousTab, CpToQString(newName));
    std::string order = m_host.LanguageOrder();
    // Items are replaced in place, so the count n stays right and the language keeps its position
    // in the order.
    for (int i = 0, n = core::CountTabbedItems(order); i < n; ++i)
        if (core::IsSameText(core::GetTabbedItem(i, order), oldName)) order = core::PutTabbedItem(i, order, newName);
    m_host.SetLanguageOrder(order);
    // Unsaved texts remain in memory through a rename. With the field updated, the next
    // SaveModified writes them under the new name.
    m_name->setText(CpToQString(newName));
    m_position->setText(QString::number(m_previousTab));
    // Looks up the flag again under the new name, so that m_flagPath no longer refers to the old
    // one.
    ShowFlag();
}

void TdlgEditLang::OnChooseFlag() {
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("All (*.jpg *.jpeg *.bmp *.gif *.png);;JPEG Image File (*.jpg *.jpeg);;Bitmaps (*.bmp);;"
                       "Gif (*.gif);;PNG (*.png)"));
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty()) ChangeFlagTo(QStringToCp(file));
}

void TdlgEditLang::ChangeFlagTo(const std::string& file) {
    const std::string name = QStringToCp(m_name->text());
    // m_flagPath is the flag ShowFlag last found for this language, and may be empty when there is
    // none.
    if (!ReplaceFlag(name, file, m_flagPath)) {
        // The flag is looked up again after a failure too, so the picture and m_flagPath match
        // what is on disk.
        ShowFlag();
        core::ShowInfoBox("Misslyckades att byta flagga.");
        return;
    }
    ShowFlag();
    // The tab shows the new flag at once, a new language's too.
    const int index = m_tabs->currentIndex();
    if (index >= 0 && index < NewLanguageTab()) {
        m_tabFlags.at(static_cast<std::size_t>(index)) = LoadFlagPictures(name);
        // Follows the check box, so an inactive language gets its inactive picture.
        SetTabPicture(index, m_active->isChecked());
    }
}

// Files go first, then the tab, and then a neighbour is loaded, or the dialog is emptied if this
// was the last language. The host's order is not changed here; OnClose leaves out names without a
// tab.
void TdlgEditLang::OnDelete() {
    const int index = m_tabs->currentIndex();
    if (index < 0 || index >= NewLanguageTab()) return;
    if (core::ShowMessageBoxButtons("\xC4r du s\xE4ker p\xE5 att du vill ta bort det h\xE4r spr\xE5ket?",
                                    core::MB_ICONQUESTION, core::MB_YESNO) != core::IDYES)
        return;
    DeleteLanguageFiles(QStringToCp(m_name->text()));
    RemoveLanguageTab(index);
    // Without this the next SaveModified would write the deleted language's texts to disk again.
    m_modified = false;
    if (NewLanguageTab() == 0) {
        // Tells goBack in OnTabChanged that there is no language tab to return to.
        m_previousTab = -1;
        // Cleared before ShowFlag, which would otherwise look for the deleted language's flag.
        m_name->clear();
        m_texts.Load({});
        FillLists();
        ShowFlag();
        SetHeaderEnabled(false);
        return;
    }
    // Takes the left neighbour: deleting tab 2 loads tab 1. Deleting tab 0 loads the new tab 0,
    // which stood at 1 before.
    const int next = index > 0 ? index - 1 : 0;
    {
        // LoadLanguage is called directly below, so letting the signal through would load the
        // language twice.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(next);
    }
    m_previousTab = next;
    LoadLanguage(TabName(next));
}

// Reached from the button and from a double click. It changes the row in memory and the one list
// item; the file is written later by SaveModified.
void TdlgEditLang::OnEditRow(LangPage page) {
    QTreeWidget* list = List(page);
    QTreeWidgetItem* item = list->currentItem();
    // Qt can have a current item that is not selected, and editing that would change a row the
    // user does not see marked.
    if (!item || !item->isSelected()) return;
    const int index = list->indexOfTopLevelItem(item);
    std::vector<LangRow>& rows = m_texts.Rows(page);
    if (index < 0 || index >= static_cast<int>(rows.size())) return;
    // On the errands page the reference is captioned as an errand; an empty caption gives the
    // standard "Svensk text".
    const std::string result = EditLanguageText(rows[index].reference, rows[index].text,
                                                page == LangPage::Errands ? std::string("\xC4rende") : std::string());
    if (result.empty()) return;
    rows[index].text = result;
    ShowRowText(*item, rows[index]);
    // Set after any accepted text, even an unchanged one, so pressing OK leads to a save.
    m_modified = true;
}

void TdlgEditLang::OnClose() {
    // A failed save keeps the dialog open, so the edits are not lost and the user can try again.
    if (!SaveModified()) return;
    const std::string order = m_host.LanguageOrder();
    std::string reordered;
    // Walks the tabs and keeps the names that are active. With tabs C, A, B and the order "A", "C"
    // the result is "C", "A": the tabs give the sequence, the old order tells who is active. Names
    // without a tab fall away.
    for (int i = 0; i < NewLanguageTab(); ++i) {
        const std::string name = TabName(i);
        if (core::IndexOfTabbedItem(name, order) >= 0) reordered = core::AppendListItem(name, reordered, "\t");
    }
    m_host.SetLanguageOrder(reordered);
    accept();
}

}  // namespace themes
