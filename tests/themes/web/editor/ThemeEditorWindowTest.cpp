/*
 * Drives a real TdlgSettings window over a small theme folder and checks it from outside: the list
 * and tabs it shows, the bytes it writes, the message boxes it raises and the values it hands to
 * the host. SetUp writes a front page and the themes A and B, and a test may change the host or
 * the files before it opens the window. Pages load asynchronously, so WaitLoaded has to follow an
 * open or a reload before the loaded state can be checked. Name prompts are modal, so their answer
 * is armed before the call that opens them. RecordingEditorPage stands in for a tab's real page
 * where a test needs to know what was saved, where and in which order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MessageSink.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/support/TestSupport.h"
#include "tests/themes/web/editor/EditorTestFixture.h"
#include "themes/CssLines.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/ThemeEditorHost.h"
#include "themes/editor/ThemeEditorWindow.h"

using namespace themes;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

using editortest::kStyle;
using editortest::Page;

// One page object of a tab that records the hooks the window calls; its save writes the call
// named after it with a counter, so a test sees where and in which order the saves went.
class RecordingEditorPage : public ThemeEditorPage {
public:
    // The log is held by reference: the window owns the page object, while the test keeps reading
    // and clearing the list. Pages given the same list share one timeline, which is what makes
    // their order comparable.
    RecordingEditorPage(TdlgSettings& window, std::string call, std::vector<std::string>& log)
        : m_window(window), m_call(std::move(call)), m_log(log) {}
    void fill(const EditorPageContext& context) override { m_log.push_back("fill " + context.indexPath); }
    bool save(bool) override {
        // Logged before the write, so an attempt is recorded even when the write fails. The path
        // is asked from the window at this moment, which shows the folder a save really goes to
        // after a rename or a switch.
        m_log.push_back("save " + m_call + " " + m_window.IndexPath());
        // The counter makes each save's text differ from the one before, and it tells how often
        // this page has saved: the second save sends "saved=2" and a tab, which stands in the file
        // as Logo('saved=2;').
        return m_window.PageCallWrite(m_call, m_hint, "saved=" + std::to_string(++m_saves) + "\t", "failed", false);
    }

private:
    TdlgSettings& m_window;
    std::string m_call;
    std::vector<std::string>& m_log;
    // Passed by reference to PageCallWrite, which stores the settings text here after a successful
    // write. It belongs to one page and must live as long as the page does.
    std::string m_hint;
    int m_saves = 0;
};

class ThemeEditorWindow : public editortest::EditorFixture {
protected:
    void SetUp() override {
        // The base comes first because the lines below write under m_root.
        EditorFixture::SetUp();
        // The front page carries a Themes call and the themes a Wizard call, so a save that lands
        // in the wrong kind of page shows up in the file's text.
        ASSERT_TRUE(WriteFileBytes(m_root + "index.htm", Page("<script>Themes('twidth=70%;')</script>\r\n")));
        ASSERT_TRUE(WriteFileBytes(m_root + "style.css", kStyle));
        for (const char* theme : {"A", "B"}) {
            ASSERT_TRUE(
                WriteFileBytes(m_root + theme + "/index.htm", Page("<script>Wizard('twidth=70%;')</script>\r\n")));
            ASSERT_TRUE(WriteFileBytes(m_root + theme + "/style.css", kStyle));
            ASSERT_TRUE(WriteFileBytes(m_root + theme + "/result.htm", "<html></html>"));
        }
    }

    // Answers the next name prompt: Text typed (none: the proposal kept), or cancelled.
    static void AnswerPrompt(std::optional<std::string> text, bool accept = true) {
        // Must be called before CopyTheme or RenameTheme, since the prompt blocks its caller until
        // it is closed. The timer has no parent and goes on ticking inside the prompt's own event
        // loop, where it can answer.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer, text, accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Ticks before the prompt is up, or while another modal dialog is active, do nothing,
            // and the timer tries again 20 ms later.
            if (!dialog || dialog->objectName() != QStringLiteral("dlgGenEditString")) return;
            if (text) dialog->findChild<QLineEdit*>(QStringLiteral("edText"))->setText(core::CpToQString(*text));
            accept ? dialog->accept() : dialog->reject();
            // One timer answers one prompt. It is deleted later, not at once, because this code
            // runs inside the timer's own signal.
            timer->deleteLater();
        });
        timer->start(20);
    }
    std::vector<std::string> Items(const QListWidget* list) const {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i) {
            // The check mark becomes part of the text, so one comparison covers names, order and
            // marks. Texts are code page bytes, which is why the expected lists write the letter ö
            // as \xF6.
            items.push_back(core::QStringToCp(list->item(i)->text()) +
                            (list->item(i)->checkState() == Qt::Checked ? " [x]" : ""));
        }
        return items;
    }
};

TEST_F(ThemeEditorWindow, OpensOnTheStartThemeOrTheFirstThemeWhenItIsGone) {
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Items(window.lbWizType()), (std::vector<std::string>{"(F\xF6rsida) [x]", "A", "B"}));
    EXPECT_EQ(window.lbWizType()->currentRow(), 0);
    EXPECT_EQ(window.IndexPath(), m_root + "index.htm");
    EXPECT_TRUE(window.FrontPageShown());
    EXPECT_FALSE(window.btCopy()->isEnabled());
    EXPECT_TRUE(window.pcSettings()->isTabVisible(static_cast<int>(EditorTab::FrontPage)));
    EXPECT_FALSE(window.pcSettings()->isTabVisible(static_cast<int>(EditorTab::Form)));

    // The start theme is looked up when a window opens, so a second window is needed to see the
    // fallback. Row 0 is the front page, which puts the first theme, A, at row 1.
    m_host.start = "Gone";
    TdlgSettings& again = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Items(again.lbWizType()), (std::vector<std::string>{"(F\xF6rsida)", "A [x]", "B"}));
    EXPECT_EQ(again.lbWizType()->currentRow(), 1);
    EXPECT_EQ(again.IndexPath(), m_root + "A/index.htm");
    EXPECT_TRUE(again.btDelete()->isEnabled());
    // A start theme that is gone is replaced without a message.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorWindow, ACheckMarkMovesToTheClickedItemAndLoadsIt) {
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // Setting the state from code emits the same itemChanged signal as a click does, so the
    // window's own handler moves the mark and starts the load.
    window.lbWizType()->item(2)->setCheckState(Qt::Checked);  // as a click on B's check box
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Items(window.lbWizType()), (std::vector<std::string>{"(F\xF6rsida)", "A", "B [x]"}));
    EXPECT_EQ(window.IndexPath(), m_root + "B/index.htm");
    // Clearing the only mark is undone at once, with no load to wait for, so one item stays
    // checked.
    window.lbWizType()->item(2)->setCheckState(Qt::Unchecked);  // never none
    EXPECT_EQ(window.lbWizType()->item(2)->checkState(), Qt::Checked);
}

// The controls are shown once the chosen page has filled them, not with placeholders before;
// the window says that "Avbryt" does not undo what is already written.
TEST_F(ThemeEditorWindow, TheControlsShowOnceThePageHasLoadedAndAvbrytsRuleIsTold) {
    TdlgSettings& window = OpenWindow();
    // Checked before the event loop runs again, while the page is still loading. The same holds
    // after ChooseItem below, which starts a load without waiting for it.
    EXPECT_FALSE(window.pcSettings()->isVisible());
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(window.pcSettings()->isVisible());
    window.ChooseItem(2);
    EXPECT_FALSE(window.pcSettings()->isVisible());
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(window.pcSettings()->isVisible());

    const auto* rule = window.findChild<QLabel*>(QStringLiteral("laCancelRule"));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->isVisible());
    EXPECT_EQ(core::QStringToCp(rule->text()), "\xC4ndringar sparas i temat direkt. Avbryt \xE5ngrar dem inte.");
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("Button1"))->toolTip(), rule->text());
}

TEST_F(ThemeEditorWindow, CopiesAreProposedAndMadeWholeOrNotAtAll) {
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    Choose(1);
    AnswerPrompt(std::nullopt);
    window.CopyTheme();
    ASSERT_TRUE(WaitLoaded());
    // The finished copy has become the chosen theme, so A must be chosen again; otherwise the
    // second round would copy the copy. With "A - Kopia" taken, the proposal moves on to "A -
    // Kopia (2)".
    Choose(1);
    AnswerPrompt(std::nullopt);
    window.CopyTheme();
    ASSERT_TRUE(WaitLoaded());
    for (const char* copy : {"A - Kopia", "A - Kopia (2)"}) {
        SCOPED_TRACE(copy);
        for (const char* file : {"index.htm", "style.css", "result.htm"})
            EXPECT_EQ(ReadFileBytes(m_root + copy + "/" + file), ReadFileBytes(m_root + "A/" + file)) << file;
    }
    EXPECT_EQ(Items(window.lbWizType()).back(), "A - Kopia (2)");
    EXPECT_EQ(window.IndexPath(), m_root + "A - Kopia (2)/index.htm");
    EXPECT_TRUE(m_boxes.empty());

    // A copy that fails, a name typed in other case, a name that cannot be used: no folder.
    window.SetFileOperations([](std::string_view, std::string_view, bool) { return false; }, {});
    // The copy operation now reports failure. "Fel" is free and valid, so it gets as far as the
    // copy and fails there, while "b" and "../Ut" are turned down for the name alone: "b" matches
    // B without regard to case, and "../Ut" would lead out of the theme folder.
    Choose(1);
    AnswerPrompt("Fel");
    window.CopyTheme();
    AnswerPrompt("b");
    window.CopyTheme();
    AnswerPrompt("../Ut");
    window.CopyTheme();
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"Kunde inte kopiera filer till mappen " + m_root + "Fel/.",
                                                 "Det finns redan ett tema med detta namn",
                                                 "Namnet \"../Ut\" kan inte anv\xE4ndas."}));
    // Hidden folders are listed too, so a half-made copy left under a hidden name would also fail
    // the comparison.
    const QStringList left =
        QDir(core::CpToQString(m_root)).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{QStringLiteral("A"), QStringLiteral("A - Kopia"), QStringLiteral("A - Kopia (2)"),
                                 QStringLiteral("B")}));
    EXPECT_FALSE(PathExists(testsupport::TestProgramHome() + "System/Ut"));
}

TEST_F(ThemeEditorWindow, RenameRefusesAnExistingNameAndTheShownThemeFollowsIt) {
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    std::vector<std::string> log;
    window.SetPage(EditorTab::Form, std::make_unique<RecordingEditorPage>(window, "Wizard", log));
    Choose(1);
    // It holds no index.htm, yet the name counts as taken, so a rename is refused for any existing
    // folder and not just for a theme.
    ASSERT_TRUE(QDir().mkdir(core::CpToQString(m_root + "Tom")));  // an empty folder
    for (const char* taken : {"B", "b", "Tom"}) {
        AnswerPrompt(std::string(taken));
        window.RenameTheme();
    }
    // One box for each of the three names. The two checks after it show that A stayed in place and
    // B was not overwritten.
    EXPECT_EQ(m_boxes, std::vector<std::string>(3, "Det finns redan ett projekt med detta namn"));
    EXPECT_TRUE(PathExists(m_root + "A/index.htm"));
    EXPECT_EQ(ReadFileBytes(m_root + "B/index.htm"), Page("<script>Wizard('twidth=70%;')</script>\r\n"));

    m_host.active = "A";
    // The host's active list is separated by tabs. With A and B both checked, renaming A to Ny
    // turns "A" into "Ny\tB": the list is built anew from the check marks, not patched by
    // replacing the old name.
    for (int i = 0; i < 2; ++i) window.cklbThemes()->item(i)->setCheckState(Qt::Checked);  // A, B
    AnswerPrompt(std::string("Ny"));
    window.RenameTheme();
    EXPECT_EQ(Items(window.lbWizType())[1], "Ny");
    EXPECT_EQ(m_host.active, "Ny\tB");  // rebuilt from the checked entries, in their order
    EXPECT_EQ(window.IndexPath(), m_root + "Ny/index.htm");
    EXPECT_FALSE(PathExists(m_root + "A"));

    // Drops the fills and saves from the earlier steps, so that the first entry is the save caused
    // by the switch to B.
    log.clear();
    Choose(2);  // B: the renamed theme's page is saved first, into its new folder
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "save Wizard " + m_root + "Ny/index.htm");
    // This is the page's first save: the Form page is not saved while the front page is shown. A
    // path kept from before the rename would have brought folder A back, which the next check
    // rules out.
    EXPECT_NE(ReadFileBytes(m_root + "Ny/index.htm").find("Wizard('saved=1;')"), std::string::npos);
    EXPECT_FALSE(PathExists(m_root + "A"));

    // A change of letter case only is a rename.
    Choose(1);
    // Compared without case, "NY" equals the theme's own present name "Ny", so the theme must not
    // count as a clash with itself.
    AnswerPrompt(std::string("NY"));
    window.RenameTheme();
    EXPECT_TRUE(PathExists(m_root + "NY/index.htm"));
}

TEST_F(ThemeEditorWindow, DeletingACheckedActiveThemeTakesItOffTheMainList) {
    // The desktop trash lies under XDG_DATA_HOME, so the variable points to a temporary folder
    // during the delete and the user's own trash stays untouched.
    testsupport::TempDir xdg;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg.path()));
    m_host.active = "A\tB";
    m_host.start = "A";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    m_answer = core::IDYES;  // the confirmation
    window.DeleteTheme();
    // If the variable was unset before, it is now empty, which the XDG rules treat the same way.
    qputenv("XDG_DATA_HOME", oldXdg);

    EXPECT_FALSE(PathExists(m_root + "A"));
    EXPECT_EQ(Items(window.lbWizType()), (std::vector<std::string>{"(F\xF6rsida)", "B"}));
    EXPECT_EQ(window.lbWizType()->currentRow(), 1);
    EXPECT_EQ(Items(window.cklbThemes()), (std::vector<std::string>{"B [x]"}));
    EXPECT_EQ(m_host.active, "B");
    EXPECT_EQ(window.IndexPath(), "");  // nothing writes into the deleted folder
    std::string hint;
    // With no index path there is nothing to write to; the call skips the write and counts as a
    // success, so no failure text appears and folder A is not created again.
    EXPECT_TRUE(window.PageCallWrite("Wizard", hint, "x=1\t", "failed", false));
    EXPECT_FALSE(PathExists(m_root + "A"));

    // A delete that fails shows its text; one the user cancels shows nothing.
    m_boxes.clear();
    // Only the delete operation is replaced. The single box expected below is the failure text, so
    // the window adds no question of its own around the operation.
    window.SetFileOperations({}, [](std::string_view, bool, bool, bool, QWidget*) { return false; });
    window.DeleteTheme();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Misslyckades att ta bort tema."});
}

TEST_F(ThemeEditorWindow, APageSwitchSavesTheShownPageInOrderBeforeTheNextLoads) {
    std::vector<std::string> log;
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    const std::pair<EditorTab, const char*> pages[] = {{EditorTab::Form, "Wizard"},
                                                       {EditorTab::FrontPage, "Themes"},
                                                       {EditorTab::Logo, "Logo"},
                                                       {EditorTab::Languages, "Languages"},
                                                       {EditorTab::Navigation, "NavigationButtons"},
                                                       {EditorTab::Keyboard, "Keyboard"}};
    for (const auto& [tab, call] : pages) window.SetPage(tab, std::make_unique<RecordingEditorPage>(window, call, log));
    // Leaving the front page saves Themes, Logo, Languages and NavigationButtons into index.htm,
    // each with counter 1. Leaving A then saves Wizard for the first time and the other three for
    // the second, which gives the numbers checked below.
    Choose(1);
    log.clear();
    Choose(2);
    const std::string a = m_root + "A/index.htm";
    // Keeps the four saves and the first fill. The minimum stops resize from padding a short log
    // with empty strings, which would blur a failure.
    log.resize(std::min<std::size_t>(log.size(), 5));  // every page fills: the first is enough
    // The order matters because the path changes with the load: a save made after B's page was
    // taken up would write A's settings into B.
    EXPECT_EQ(log, (std::vector<std::string>{"save Wizard " + a, "save Logo " + a, "save Languages " + a,
                                             "save NavigationButtons " + a, "fill " + m_root + "B/index.htm"}));
    // The front page's pages saved once before, into the front page.
    const std::string page = ReadFileBytes(a);
    for (const char* call :
         {"Wizard('saved=1;')", "Logo('saved=2;')", "Languages('saved=2;')", "NavigationButtons('saved=2;')"})
        EXPECT_NE(page.find(call), std::string::npos) << call;
    // The Keyboard page was installed like the others, but a switch between pages does not make it
    // write to the theme.
    EXPECT_EQ(page.find("Keyboard("), std::string::npos);
    EXPECT_EQ(ReadFileBytes(m_root + "B/index.htm").find("saved="), std::string::npos);
    EXPECT_NE(ReadFileBytes(m_root + "index.htm").find("Themes('saved=1;')"), std::string::npos);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorWindow, OkWithTheFrontPageAndNoActiveThemeAsksFirst) {
    m_host.start = "A";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // Moves the start choice from A to the front page while no theme is active, which is the
    // combination that OK asks about.
    window.lbWizType()->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(WaitLoaded());
    m_answer = core::IDNO;
    window.OkClicked();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              "Du har valt (F\xF6rsida) som start-tema men inte angivit n\xE5got valbart tema. \r\n"
              "Vill du \xE4nd\xE5 spara dessa inst\xE4llningar?");
    // Answering no leaves the dialog open and the host's start theme as it was.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(m_host.start, "A");

    m_answer = core::IDYES;
    // Changes the host behind the window's back. Accepting overwrites this with the value the
    // window took when it opened, which shows that the field order is carried through and not read
    // again.
    m_host.fieldOrder = "changed meanwhile";
    window.OkClicked();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // "-1" is how the front page is stored as the start choice.
    EXPECT_EQ(m_host.start, "-1");
    EXPECT_EQ(m_host.active, "");
    EXPECT_EQ(m_host.fieldOrder, "Namn\tForetag");  // handed back as it was taken
}

TEST_F(ThemeEditorWindow, OkWithAFailedSaveStaysOpen) {
    // An active theme keeps OK from asking its question, so the only box to come is the failed
    // save.
    m_host.active = "B";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    std::vector<std::string> log;
    window.SetPage(EditorTab::FrontPage, std::make_unique<RecordingEditorPage>(window, "Themes", log));
    // The page loaded well and is broken on disk only afterwards, so the failure comes from the
    // save that OK makes and not from the loading.
    ASSERT_TRUE(WriteFileBytes(m_root + "index.htm", "<html><body>no closing tag"));
    m_host.fieldOrder = "changed meanwhile";
    window.OkClicked();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"failed"});
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.isVisible());
    // The host keeps its changed value, so a failed save stops OK before the settings are handed
    // over.
    EXPECT_EQ(m_host.fieldOrder, "changed meanwhile");
}

TEST_F(ThemeEditorWindow, ASpecialThemeDisablesTheTabsAndShowsTheLabel) {
    // The comment in the page is what marks the theme as special. S sorts after A and B, which
    // makes it row 3.
    ASSERT_TRUE(WriteFileBytes(m_root + "S/index.htm", Page("<!-- SPECIAL THEME -->\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "S/style.css", kStyle));
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // Starting on another tab makes the move to the Form tab visible.
    window.pcSettings()->setCurrentIndex(static_cast<int>(EditorTab::Logo));
    Choose(3);
    EXPECT_TRUE(window.SpecialTheme());
    EXPECT_FALSE(window.pcSettings()->isEnabled());
    EXPECT_EQ(window.pcSettings()->currentIndex(), static_cast<int>(EditorTab::Form));
    // isHidden tells whether the panel itself was hidden, whatever its parents or the current tab
    // do, so it also works for a control that is not on screen.
    EXPECT_TRUE(window.paWiz()->isHidden());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lbSpecial"))->isVisible());
    // Nothing is written into it.
    std::string hint;
    // Both writes report success though they write nothing, so callers show no failure text. The
    // hint stays empty, since nothing was stored.
    EXPECT_TRUE(window.StyleWrite("body", "background-color", "#FF0000", true, "failed"));
    EXPECT_TRUE(window.PageCallWrite("Wizard", hint, "a=1\t", "failed", false));
    EXPECT_EQ(ReadFileBytes(m_root + "S/style.css"), kStyle);
    EXPECT_EQ(hint, "");

    Choose(1);
    EXPECT_TRUE(window.pcSettings()->isEnabled());
    EXPECT_FALSE(window.paWiz()->isHidden());
}

TEST_F(ThemeEditorWindow, ThePreviewIsZoomedToTheMainBrowsersWidth) {
    struct Row {
        int mainWidth;
        double zoom;
    };
    // The zoom is 323 divided by the main browser's width, so 1920 gives about 0.168. A width of 0
    // cannot be divided by and gives a zoom of 1.
    for (const Row row : {Row{1920, 323.0 / 1920}, Row{0, 1.0}}) {
        SCOPED_TRACE(row.mainWidth);
        m_host.mainWidth = row.mainWidth;
        OpenWindow();
        ASSERT_TRUE(WaitLoaded());
        EXPECT_NEAR(std::stod(Eval(QStringLiteral("String(document.body.style.zoom)"))), row.zoom, 1e-4);
    }
}

TEST_F(ThemeEditorWindow, PageCallWriteStoresTheHintOnlyAfterTheWrite) {
    // N lacks both a closing body tag, which the page write needs, and a style.css, which the last
    // part of the test relies on.
    ASSERT_TRUE(WriteFileBytes(m_root + "N/index.htm", "<html><body><p>no closing tag"));
    m_host.start = "N";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    std::string hint;
    // Empty settings return success before the page is looked at; this page could not have taken a
    // write.
    EXPECT_TRUE(window.PageCallWrite("Wizard", hint, "", "Misslyckades", true));  // nothing to do
    EXPECT_TRUE(m_boxes.empty());
    // The hint must stay empty here. If it took the new text in spite of the failure, the change
    // would look as if it were already in the page.
    EXPECT_FALSE(window.PageCallWrite("Wizard", hint, "orientation=horizontal\t", "Misslyckades", true));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Misslyckades"});
    EXPECT_EQ(hint, "");

    // Once the page can take it, the same change goes out.
    ASSERT_TRUE(WriteFileBytes(m_root + "N/index.htm", "<html><body><p>x</p></body></html>"));
    // The file was replaced while the window stayed open, so the write works on what is on disk
    // now. The page has no Wizard call yet, so a whole script element is added, with the tab
    // turned into a semicolon.
    EXPECT_TRUE(window.PageCallWrite("Wizard", hint, "orientation=horizontal\t", "Misslyckades", false));
    EXPECT_EQ(hint, "orientation=horizontal\t");
    EXPECT_NE(ReadFileBytes(m_root + "N/index.htm").find("<script>Wizard('orientation=horizontal;')</script>"),
              std::string::npos);

    // A page without a style sheet: every style write shows its text.
    m_boxes.clear();
    EXPECT_EQ(window.StyleCssPath(), "");
    EXPECT_FALSE(window.StyleWrite(".wizardback", "background-color", "#00FF00", false, "Misslyckades att spara"));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Misslyckades att spara"});
}

TEST_F(ThemeEditorWindow, StyleWritesShowLiveAndAFileOnlyChangeAfterTheReload) {
    m_host.start = "A";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(window.StyleCssPath(), m_root + "A/style.css");
    const QString color = QStringLiteral("getComputedStyle(document.querySelector('p')).color");

    EXPECT_TRUE(window.StyleWrite(".wizardback", "color", "#00FF00", false, "failed"));
    EXPECT_EQ(Eval(color), "rgb(0, 255, 0)");
    EXPECT_NE(ReadFileBytes(m_root + "A/style.css").find("color: #00FF00;"), std::string::npos);

    // Writes the file past the window, so the preview stays green until ReloadPreview fetches the
    // style sheet again.
    ASSERT_TRUE(SetCssFileValue(".wizardback", "color", "#0000FF", false, m_root + "A/style.css"));
    EXPECT_EQ(Eval(color), "rgb(0, 255, 0)");
    window.ReloadPreview();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Eval(color), "rgb(0, 0, 255)");

    // A rule the page lacks is added to the file and shown by a reload.
    EXPECT_FALSE(window.StyleWrite(".ThemeImage", "height", "64", true, "failed"));
    // The call returned false though the file was written: the result tells whether the change
    // could be shown live. The reload has already been started by the call, so the test only waits
    // for it.
    ASSERT_TRUE(WaitLoaded());
    EXPECT_NE(ReadFileBytes(m_root + "A/style.css").find(".ThemeImage {"), std::string::npos);
    EXPECT_TRUE(m_boxes.empty());
}

// The editor on the shipped theme, for a person to look at.
TEST_F(ThemeEditorWindow, Screenshot) {
    const std::string standard = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/Themes/Standard/";
    // The shipped files are copied into the test's own folder, so the editor never works on the
    // originals.
    for (const char* file : {"index.htm", "style.css", "pages.js", "logo.png"})
        ASSERT_TRUE(WriteFileBytes(m_root + "Standard/" + file, ReadFileBytes(standard + file)));
    m_host.start = "Standard";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // A loaded page is not necessarily painted, since the web engine draws in its own time. The
    // extra second in an event loop lets the preview appear before the window is grabbed.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/theme-editor");
    // Saving an image does not create missing folders. The test checks only that the picture could
    // be written, not what it shows.
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/editor.png")));
}

}  // namespace
