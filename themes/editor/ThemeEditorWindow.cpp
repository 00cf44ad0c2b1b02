/*
 * Builds the theme editor's dialog and runs the cycle of choosing, loading, filling, writing and
 * saving a page. A choice in the theme list ends in ChoosePage, which saves the old page, switches
 * m_indexPath and starts an asynchronous load; PageLoadFinished then reads the facts about the new
 * page and lets the tab pages fill their controls. Edits come back through StyleWrite and
 * PageCallWrite, which change the file first and then bring the preview in line. m_loading and
 * m_special silence both writers, so filling a control never counts as an edit. Open must run
 * before the dialog is shown, because the constructor only creates widgets and pages.
 */
#include "themes/editor/ThemeEditorWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "core/FileHelpers.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/ShellFiles.h"
#include "themes/CssLines.h"
#include "themes/PageCalls.h"
#include "themes/PreviewDom.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/ThemeVersion.h"
#include "themes/editor/BackgroundText.h"
#include "themes/editor/ThemeEditorHost.h"
#include "themes/editor/ThemeEditorListItems.h"
#include "themes/editor/ThemeEditorModel.h"

namespace themes {

namespace {

// The sizes depend on each other: the left column gets 784 - 589 = 195 pixels, and the bottom
// strip starts at 261 + 25 = 286, which leaves it 332 - 286 = 46.
constexpr int kClientWidth = 784;
constexpr int kClientHeight = 332;
constexpr int kSettingsWidth = 589;
constexpr int kSettingsHeight = 261;
constexpr int kPreviewWidth = 323;
constexpr int kPreviewHeight = 207;

// The array is a function-local static, so it is constructed at the first call and is ready even
// when a registration runs during the static initialisation of another source file.
std::array<ThemeEditorPageFactory, kEditorTabCount>& Factories() {
    static std::array<ThemeEditorPageFactory, kEditorTabCount> factories;
    return factories;
}

// The tool bar's pictures, drawn here: two sheets (copy), a sheet with a pen line (rename), a
// cross (delete).
QIcon ToolIcon(int kind) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    painter.setBrush(Qt::white);
    switch (kind) {
        case 0:
            painter.drawRect(QRectF(2.5, 2.5, 10, 12));
            painter.drawRect(QRectF(7.5, 5.5, 10, 12));
            break;
        case 1:
            painter.drawRect(QRectF(3.5, 2.5, 11, 15));
            painter.setPen(QPen(QColor(0x00, 0x6B, 0xB5), 2.2));
            painter.drawLine(QPointF(6, 15), QPointF(17, 4));
            break;
        default:
            painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.4));
            painter.drawLine(QPointF(4.5, 4.5), QPointF(15.5, 15.5));
            painter.drawLine(QPointF(15.5, 4.5), QPointF(4.5, 15.5));
            break;
    }
    return QIcon(pixmap);
}

// A file that cannot be read counts as an empty one, so callers can compare and search the text
// without an error path of their own.
std::string FileText(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) text.clear();
    return text;
}

}  // namespace

// Replaces an earlier factory for the same tab. Windows that already exist keep their pages,
// because the constructor calls the factories once.
void RegisterThemeEditorPage(EditorTab tab, ThemeEditorPageFactory factory) {
    Factories()[static_cast<int>(tab)] = std::move(factory);
}

const ThemeEditorPageFactory& RegisteredThemeEditorPage(EditorTab tab) { return Factories()[static_cast<int>(tab)]; }

// Reads the values from the rules of the loaded preview, not from the file, so the result is
// meaningful only after the page has loaded.
std::string GetFontParams(std::string_view selector, const QWebEnginePage* page) {
    return FontParamsOf(GetRuleStyleValue(selector, "fontFamily", page),
                        GetRuleStyleValue(selector, "fontWeight", page), GetRuleStyleValue(selector, "fontStyle", page),
                        GetRuleStyleValue(selector, "fontSize", page), GetRuleStyleValue(selector, "color", page));
}

TdlgSettings::TdlgSettings(ThemeEditorHost& host, QWidget* parent)
    : QDialog(parent),
      m_host(host),
      m_copyFiles([](std::string_view files, std::string_view destination, bool confirm) {
          return core::CopyFilesShell(files, destination, confirm);
      }),
      m_deleteFiles([](std::string_view files, bool confirm, bool silent, bool toRecycleBin, QWidget* owner) {
          return core::DeleteFilesShell(files, confirm, silent, toRecycleBin, owner);
      }) {
    // The widgets come first because each factory receives its finished tab container. A tab
    // without a factory keeps a null entry in m_pages, which is why the users of that array test
    // the pointer.
    BuildWindow();
    for (int i = 0; i < kEditorTabCount; ++i) {
        if (const ThemeEditorPageFactory& factory = Factories()[i]) m_pages[i] = factory(*this, m_tabPages[i]);
    }
}

TdlgSettings::~TdlgSettings() {
    // The pages hold controls of the window's tabs: they go before the widgets do.
    for (auto& page : m_pages) page.reset();
}

// Creates the widgets and connects their signals but loads nothing. The theme list is connected
// while still empty; code that fills or changes it later has to block its signals.
void TdlgSettings::BuildWindow() {
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("Tema"));
    setFixedSize(kClientWidth, kClientHeight);

    const int leftWidth = kClientWidth - kSettingsWidth;
    const int bottomTop = kSettingsHeight + 25;

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    left->setGeometry(0, 0, leftWidth, bottomTop);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 4, 0);
    leftLayout->setSpacing(3);
    auto* toolBar = new QHBoxLayout;
    toolBar->setSpacing(2);
    // The buttons start disabled; UpdateToolButtons enables them once a row from 1 on, a theme, is
    // selected.
    auto makeTool = [&](const char* name, const QString& hint, int icon) {
        auto* button = new QToolButton(left);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(hint);
        button->setIcon(ToolIcon(icon));
        button->setAutoRaise(true);
        button->setEnabled(false);
        toolBar->addWidget(button);
        return button;
    };
    m_btCopy = makeTool("btCopy", QStringLiteral("Kopiera tema"), 0);
    m_btRename = makeTool("btRename", QStringLiteral("Byt namn"), 1);
    m_btDelete = makeTool("btDelete", QStringLiteral("Ta bort tema"), 2);
    toolBar->addStretch(1);
    leftLayout->addLayout(toolBar);
    m_themeList = new QListWidget(left);
    m_themeList->setObjectName(QStringLiteral("lbWizType"));
    leftLayout->addWidget(m_themeList, 1);

    auto* settings = new QWidget(this);
    settings->setObjectName(QStringLiteral("paSettings"));
    settings->setGeometry(leftWidth, 6, kSettingsWidth - 6, kSettingsHeight);
    m_tabs = new QTabWidget(settings);
    m_tabs->setObjectName(QStringLiteral("pcSettings"));
    m_tabs->setGeometry(0, 0, kSettingsWidth - 6, kSettingsHeight);
    // The rows must stand in the order of EditorTab: the same index selects the caption, the
    // container in m_tabPages, the page in m_pages and the tab in m_tabs.
    static const struct {
        const char* name;
        const char16_t* caption;
    } kTabs[kEditorTabCount] = {
        {"tsForm", u"Formulär"}, {"tsPrePage", u"Teman"},  {"tsBackground", u"Bakgrund"},
        {"tsTecken", u"Tecken"}, {"tsLanguage", u"Språk"}, {"tsNavi", u"Navigering"},
        {"tsLogo", u"Logo"},     {"tsBorder", u"Ram"},     {"tsKeyboard", u"Tangentbord"},
    };
    for (int i = 0; i < kEditorTabCount; ++i) {
        // Made without a parent; addTab hands the container to the tab widget, which then owns it.
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(kTabs[i].name));
        m_tabPages[i] = page;
        m_tabs->addTab(page, QString::fromUtf16(kTabs[i].caption));
    }
    // A hidden tab keeps its index, so the EditorTab values stay usable as tab indexes. ChoosePage
    // later shows either this tab or the form's, never both.
    m_tabs->setTabVisible(static_cast<int>(EditorTab::FrontPage), false);

    // The form panel fills "Formulär"; the special-theme label lies behind it.
    QWidget* formTab = Tab(EditorTab::Form);
    m_specialLabel = new QLabel(QStringLiteral("Specialtema, kan inte redigeras här"), formTab);
    m_specialLabel->setObjectName(QStringLiteral("lbSpecial"));
    m_specialLabel->move(12, 12);
    m_specialLabel->adjustSize();
    // Created after the label and filled with its own background, the panel covers the label at
    // (12, 12); hiding the panel is all that is needed to reveal it.
    m_formPanel = new QWidget(formTab);
    m_formPanel->setObjectName(QStringLiteral("paWiz"));
    m_formPanel->setAutoFillBackground(true);
    m_formPanel->setGeometry(0, 0, kSettingsWidth - kPreviewWidth - 16, kSettingsHeight - 30);

    // The preview lies over the right part of the settings panel, below the tab headers.
    m_preview = new QWebEngineView(settings);
    // The view is a sibling of the tab widget, not a child of a tab, so it stays visible on each
    // tab and also while m_tabs is hidden. Its left edge is 589 - 6 - 323 - 6 = 254 and its top
    // 261 - 207 - 8 = 46; raise keeps it above the tabs.
    m_preview->setObjectName(QStringLiteral("WebBrowser1"));
    m_preview->setPage(m_host.CreatePreviewPage(m_preview));
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    m_preview->move(kSettingsWidth - 6 - kPreviewWidth - 6, kSettingsHeight - kPreviewHeight - 8);
    m_preview->setContextMenuPolicy(Qt::NoContextMenu);
    m_preview->raise();
    // The success flag is ignored: a failed load also runs PageLoadFinished, which shows the
    // hidden tabs again.
    connect(m_preview->page(), &QWebEnginePage::loadFinished, this, [this](bool) { PageLoadFinished(); });

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("paBottom"));
    bottom->setGeometry(0, bottomTop, kClientWidth, kClientHeight - bottomTop);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(8, 4, 8, 8);
    // Every change is written to the theme's files at once; "Avbryt" only closes the window.
    const QString cancelRule = core::CpToQString("\xC4ndringar sparas i temat direkt. Avbryt \xE5ngrar dem inte.");
    auto* cancelNote = new QLabel(cancelRule, bottom);
    cancelNote->setObjectName(QStringLiteral("laCancelRule"));
    bottomLayout->addWidget(cancelNote);
    bottomLayout->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), bottom);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), bottom);
    cancel->setObjectName(QStringLiteral("Button1"));
    cancel->setToolTip(cancelRule);
    bottomLayout->addWidget(ok);
    bottomLayout->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TdlgSettings::OkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The list belongs to the window and is filled by Open whether or not it is on view, so OK can
    // hand it back for any kind of page.
    m_activeThemes = new QListWidget(this);
    m_activeThemes->setObjectName(QStringLiteral("cklbThemes"));
    m_activeThemes->hide();

    connect(m_btCopy, &QToolButton::clicked, this, &TdlgSettings::CopyTheme);
    connect(m_btRename, &QToolButton::clicked, this, &TdlgSettings::RenameTheme);
    connect(m_btDelete, &QToolButton::clicked, this, &TdlgSettings::DeleteTheme);
    connect(m_themeList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { ScheduleChoose(); });
    // itemChanged fires for changes made by code as well as by the user, so every routine here
    // that sets check marks uses a QSignalBlocker.
    connect(m_themeList, &QListWidget::itemChanged, this, &TdlgSettings::StartThemeChecked);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < kEditorTabCount && m_pages[index]) m_pages[index]->tabShown();
    });

    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(0, 0, kClientWidth, kClientHeight)));
}

QWebEnginePage* TdlgSettings::Preview() const { return m_preview->page(); }

void TdlgSettings::SetPage(EditorTab tab, std::unique_ptr<ThemeEditorPage> page) {
    m_pages[static_cast<int>(tab)] = std::move(page);
}

// An empty function leaves the current operation in place, so one of the two can be replaced
// alone.
void TdlgSettings::SetFileOperations(CopyFiles copy, DeleteFiles remove) {
    if (copy) m_copyFiles = std::move(copy);
    if (remove) m_deleteFiles = std::move(remove);
}

// A snapshot of the window's state with pathChanged left false; ChoosePage alone sets that. The
// style sheet path is refreshed only when a load finishes, so it is up to date in fill.
EditorPageContext TdlgSettings::Context() const {
    EditorPageContext context;
    context.frontPage = m_frontPageShown;
    context.themeName = m_frontPageShown ? std::string() : SelectedTheme();
    context.pageFolder = m_indexPath.empty() ? std::string() : core::GetFolderPart(m_indexPath, true);
    context.indexPath = m_indexPath;
    context.styleCssPath = m_styleCssPath;
    context.preview = Preview();
    return context;
}

void TdlgSettings::Open() {
    // With an empty path the ChoosePage call below sees any real page as changed, so the pages
    // rebuild their folder lists even when the same theme is opened again.
    m_indexPath.clear();
    m_fieldOrder = m_host.FieldOrder();

    const std::vector<std::string> themes = ListThemes();
    {
        // Without the blockers each added or checked item would reach StartThemeChecked and
        // schedule a choice while the list is half built.
        const QSignalBlocker blockThemes(m_themeList);
        const QSignalBlocker blockActive(m_activeThemes);
        m_themeList->clear();
        // The front page must be row 0: the rest of the window takes row 0 for it and rows from 1
        // on for themes.
        m_themeList->addItem(NewCheckItem("(F\xF6rsida)", false));
        for (const std::string& name : themes) m_themeList->addItem(NewCheckItem(name, false));

        m_activeThemes->clear();
        for (const CheckedItem& item : BuildActiveThemeItems(m_host.ActiveThemes(), themes)) {
            m_activeThemes->addItem(NewCheckItem(item.name, item.checked));
        }

        const std::string start = m_host.StartTheme();
        if (start == "-1") {
            m_themeList->setCurrentRow(0);
        } else {
            // A start theme that is gone selects the first theme; the front page never stands in.
            m_themeList->setCurrentRow(-1);
            // The search starts at row 1, so a theme name is never matched against the caption of
            // the front page.
            for (int i = 1; i < m_themeList->count(); ++i) {
                if (core::IsSameText(core::QStringToCp(m_themeList->item(i)->text()), start)) {
                    m_themeList->setCurrentRow(i);
                    break;
                }
            }
            // The row is still -1 only when no name matched. With no themes at all it stays -1,
            // nothing gets a mark, and ChoosePage stops before loading.
            if (m_themeList->currentRow() < 0 && m_themeList->count() > 1) m_themeList->setCurrentRow(1);
        }
        if (QListWidgetItem* current = m_themeList->currentItem()) current->setCheckState(Qt::Checked);
    }

    // No page has been shown yet, so ChoosePage is told not to save. The flag keeps the writers
    // quiet while pageChosen and pending events change controls; a load that finishes later sets
    // the flag for itself.
    m_loading = true;
    ChoosePage(false);
    QCoreApplication::processEvents();
    m_loading = false;
    for (auto& page : m_pages) {
        if (page) page->opened();
    }
}

bool TdlgSettings::Run() {
    Open();
    return exec() == QDialog::Accepted;
}

// Gives an empty string both for the front page and when nothing is selected.
std::string TdlgSettings::SelectedTheme() const {
    const int row = m_themeList->currentRow();
    return row >= 1 ? core::QStringToCp(m_themeList->item(row)->text()) : std::string();
}

// Row must be a valid row, since the item is used without a test; ChoosePage returns on a negative
// row before it calls this.
std::string TdlgSettings::PageFolderOfRow(int row) const {
    if (row == 0) return ThemesRootPath();
    return ThemeFolderPath(core::QStringToCp(m_themeList->item(row)->text()));
}

void TdlgSettings::UpdateToolButtons() {
    const bool theme = m_themeList->currentRow() >= 1;
    m_btCopy->setEnabled(theme);
    m_btRename->setEnabled(theme);
    m_btDelete->setEnabled(theme);
}

// Runs the choice at once instead of through ScheduleChoose. The row is set first because
// ChoosePage reads the current row from the list.
void TdlgSettings::ChooseItem(int row) {
    {
        const QSignalBlocker block(m_themeList);
        m_themeList->setCurrentRow(row);
    }
    ChoosePage(true);
}

void TdlgSettings::ScheduleChoose() {
    // A click on a check box reports the check change and then the click: one choice for both.
    if (m_choosePending) return;
    m_choosePending = true;
    // The zero timer fires from the event loop, after both signals of the click have been
    // delivered. The flag is cleared before ChoosePage, which processes events itself, so a click
    // arriving in that time can schedule a choice of its own.
    QTimer::singleShot(0, this, [this] {
        m_choosePending = false;
        ChoosePage(true);
    });
}

void TdlgSettings::StartThemeChecked(QListWidgetItem* item) {
    // Exactly one item carries the mark: the one clicked, which is also selected and loaded.
    {
        // setCheckState would emit itemChanged and re-enter this method. Since the clicked item is
        // always set to checked, a click that removes the mark from the start theme puts it
        // straight back: the user cannot leave the list without a mark.
        const QSignalBlocker block(m_themeList);
        for (int i = 0; i < m_themeList->count(); ++i) {
            QListWidgetItem* other = m_themeList->item(i);
            other->setCheckState(other == item ? Qt::Checked : Qt::Unchecked);
        }
        m_themeList->setCurrentItem(item);
    }
    ScheduleChoose();
}

// m_frontPageShown decides which page leads. The background, fonts, frame and keyboard pages are
// not in the list, so their save is not called from SavePage.
std::vector<EditorTab> TdlgSettings::SaveOrder() const {
    return {m_frontPageShown ? EditorTab::FrontPage : EditorTab::Form, EditorTab::Logo, EditorTab::Languages,
            EditorTab::Navigation};
}

bool TdlgSettings::SavePage(bool reload) {
    bool saved = true;
    for (const EditorTab tab : SaveOrder()) {
        // save stands to the left of && so that it runs for each page even after a failure; if the
        // logo fails, the languages and navigation are still saved and the result stays false.
        if (ThemeEditorPage* page = Page(tab)) saved = page->save(reload) && saved;
    }
    return saved;
}

void TdlgSettings::ChoosePage(bool userClick) {
    UpdateToolButtons();
    // This must come before m_frontPageShown changes too, because SaveOrder picks the form or the
    // front page by it. A failed save does not stop the switch to the new page.
    if (userClick) SavePage(false);  // into IndexPath, still the page shown so far
    const int row = m_themeList->currentRow();
    if (row < 0) return;

    m_frontPageShown = row == 0;
    m_tabs->setTabVisible(static_cast<int>(EditorTab::FrontPage), m_frontPageShown);
    m_tabs->setTabVisible(static_cast<int>(EditorTab::Form), !m_frontPageShown);

    const std::string folder = PageFolderOfRow(row);
    // An empty folder gives an empty path. ReloadPreview then loads nothing, so no load would
    // bring the tabs back, and they are therefore hidden only for a path that is not empty.
    const std::string indexPath = folder.empty() ? std::string() : ThemeFilePath(folder, "index.htm");
    const bool changed = indexPath != m_indexPath;
    if (changed) {
        // Until the new page has loaded the controls would show the last page's values or their
        // own defaults: they are shown again once the page has filled them.
        if (!indexPath.empty()) m_tabs->hide();
        // setCurrentIndex emits currentChanged, and with it tabShown, only when the index really
        // changes. Going from one theme to another with the form tab already in front would miss
        // it, hence the direct call in the other branch.
        const int first = static_cast<int>(m_frontPageShown ? EditorTab::FrontPage : EditorTab::Form);
        if (m_tabs->currentIndex() != first) {
            m_tabs->setCurrentIndex(first);  // runs the tab's own handling
        } else if (m_pages[first]) {
            m_pages[first]->tabShown();
        }
        m_indexPath = indexPath;
    }
    // Taken after the members have switched, so that pageChosen sees the new page; whether the
    // path changed is known only here and is added by hand.
    EditorPageContext context = Context();
    context.pathChanged = changed;
    for (auto& page : m_pages) {
        if (page) page->pageChosen(context);
    }
    // Also runs when the path is the same: the save above may have changed the file, and a
    // repeated click thus shows its current state.
    ReloadPreview();
}

void TdlgSettings::keyPressEvent(QKeyEvent* event) {
    QWidget* focus = focusWidget();
    // Key_Enter is the key of the numeric pad. Without this branch QDialog would press the default
    // button, OK, and close the window in the middle of editing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focus && m_tabs->isAncestorOf(focus)) {
        event->accept();
        ApplyFields();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgSettings::ApplyFields() {
    if (m_indexPath.empty()) return;
    // The page's text is compared before and after, since the pages save without reloading and do
    // not report whether they wrote. Style changes need no comparison here, as StyleWrite already
    // applies them to the preview.
    const std::string before = FileText(m_indexPath);
    SavePage(false);
    if (FileText(m_indexPath) != before) ReloadPreview();
}

void TdlgSettings::ReloadPreview() {
    // Pending events run first and may themselves choose another page, so m_indexPath is read only
    // afterwards.
    QCoreApplication::processEvents();
    if (m_indexPath.empty()) return;
    const QUrl url = QUrl::fromLocalFile(core::CpToQString(core::DiskPath(m_indexPath)));
    QWebEnginePage* page = Preview();
    // A style sheet changed only in its file must show: the same page is reloaded past the cache.
    if (page->url() == url)
        page->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        page->load(url);
}

// Runs after each load, including reloads of the same page. The path, the special flag and the
// version are set before any page is filled, because the fill hooks and the writers depend on
// them.
void TdlgSettings::PageLoadFinished() {
    if (m_indexPath.empty()) return;
    QWebEnginePage* page = Preview();
    m_styleCssPath = StyleSheetPath(m_indexPath);
    m_special = IsSpecialTheme(FileText(m_indexPath));
    m_themeVersion = m_styleCssPath.empty() ? std::string() : GetThemeVersion(m_styleCssPath);

    // The preview shows the page as the kiosk lays it out on the main browser's width.
    const int mainWidth = m_host.MainBrowserWidth();
    // With a main browser 1292 pixels wide the factor is 323 / 1292 = 0.25. A width below 1 gives
    // 1.0, which also avoids a division by zero.
    SetBodyZoomWait(page, mainWidth < 1 ? 1.0 : static_cast<double>(m_preview->width()) / mainWidth);

    m_tabs->show();
    // A special theme gets no fill, and its tabs are disabled. The first visible tab is brought
    // forward: index 0 for a theme, index 1 for the front page, whose form tab is hidden.
    // pageLoaded is still emitted, so listeners hear of this load too.
    if (m_special) {
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (m_tabs->isTabVisible(i)) {
                m_tabs->setCurrentIndex(i);
                break;
            }
        }
        m_tabs->setEnabled(false);
        m_formPanel->hide();
        emit pageLoaded();
        return;
    }
    m_tabs->setEnabled(true);
    m_formPanel->show();
    m_bodyFontParams = GetFontParams("body", page);

    // Background first, then the form (field colour and page calls) and the other pages; the
    // writers stay quiet while the controls are filled.
    static constexpr EditorTab kFillOrder[] = {EditorTab::Background, EditorTab::Form,      EditorTab::Logo,
                                               EditorTab::FrontPage,  EditorTab::Languages, EditorTab::Navigation,
                                               EditorTab::Frame,      EditorTab::Keyboard,  EditorTab::Fonts};
    const EditorPageContext context = Context();
    // The old value is restored, not simply cleared, because a load can finish inside the
    // processEvents call of Open, which still needs the flag set.
    const bool wasLoading = m_loading;
    m_loading = true;
    for (const EditorTab tab : kFillOrder) {
        if (ThemeEditorPage* editorPage = Page(tab)) editorPage->fill(context);
    }
    // Events queued by the filling are delivered while the flag is still set; restored any
    // earlier, they could be taken for edits and written to the files.
    QCoreApplication::processEvents();
    m_loading = wasLoading;
    emit pageLoaded();
}

bool TdlgSettings::StyleWrite(std::string_view selector, std::string_view cssName, std::string_view value,
                              bool exactSelector, std::string_view failText, bool reloadOnLiveFailure) {
    // Returns true so that a page's change handler treats a suppressed write as a success and
    // shows no error.
    if (m_loading || m_special) return true;
    if (!SetCssFileValue(selector, cssName, value, exactSelector, m_styleCssPath)) {
        core::ShowInfoBox(failText);
        return false;
    }
    // The file already holds the value at this point. A false result here therefore means only
    // that the preview could not follow, and the reload lets it take the value from the file.
    if (!SetRuleStyleValueWait(selector, CssToDomName(cssName), value, Preview())) {
        if (reloadOnLiveFailure) ReloadPreview();
        return false;
    }
    return true;
}

bool TdlgSettings::PageCallWrite(std::string_view name, std::string& hint, const std::string& newArgs,
                                 std::string_view failText, bool reload) {
    if (m_loading || m_special || m_indexPath.empty()) return true;
    // Hint holds the arguments last known to be in the file, so an unchanged field costs neither a
    // write nor a reload.
    if (newArgs == hint) return true;
    // A page without the call and nothing to write: there is nothing to do.
    if (newArgs.empty() && !BodyHasCall(name, FileText(m_indexPath))) return true;
    if (!SetPageCall(name, newArgs, m_indexPath)) {
        core::ShowInfoBox(failText);
        return false;
    }
    // Updated only here, so after a failed write Hint still differs from the new arguments and the
    // next save tries again.
    hint = newArgs;
    if (reload) ReloadPreview();
    return true;
}

void TdlgSettings::WriteActiveThemes() { m_host.SetActiveThemes(HandBackActiveThemes(ListItems(m_activeThemes))); }

void TdlgSettings::OkClicked() {
    // Both lists are read before the question and the save, so what was checked at the moment of
    // the click is what gets handed back.
    const std::vector<CheckedItem> themeList = ListItems(m_themeList);
    const std::vector<CheckedItem> activeThemes = ListItems(m_activeThemes);
    const bool frontPageStarts = !themeList.empty() && themeList.front().checked;
    if (frontPageStarts && HandBackActiveThemes(activeThemes).empty()) {
        const int answer = core::ShowMessageBoxButtons(
            "Du har valt (F\xF6rsida) som start-tema men inte angivit n\xE5got valbart tema. \r\n"
            "Vill du \xE4nd\xE5 spara dessa inst\xE4llningar?",
            core::MB_ICONQUESTION, core::MB_YESNO);
        // Any answer but yes leaves the window open with nothing saved or handed back by this
        // click.
        if (answer != core::IDYES) return;
    }
    if (!SavePage(false)) return;  // its message is shown; the window stays open
    // The host receives values only after the save succeeded. Its present start theme is passed
    // along as the fallback for a list without a mark, for example when the themes root holds no
    // theme; a mark on row 0 is handed back as "-1".
    m_host.SetFieldOrder(m_fieldOrder);
    m_host.SetStartTheme(HandBackStartTheme(themeList, m_host.StartTheme()));
    m_host.SetActiveThemes(HandBackActiveThemes(activeThemes));
    accept();
}

}  // namespace themes
