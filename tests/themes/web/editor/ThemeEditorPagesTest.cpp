/*
 * Runs the theme editor with its real pages on small themes written to disk, and checks what each
 * control leaves in index.htm and style.css. A test writes its theme files, opens the window,
 * waits for the preview, works a control and then reads the file back or asks the browser for a
 * computed style. Writes show in the files at once, while a preview reload arrives later and has
 * to be waited for before the next step. The recorded message boxes are part of the result: an
 * empty list means that no failure was reported. Later fixtures build on the earlier ones by
 * calling their SetUp first and then replacing files.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "printing/dialogs/ColorCombo.h"
#include "tests/themes/web/editor/EditorTestFixture.h"
#include "themes/editor/EditorPageSupport.h"

using namespace themes;
using editortest::kStyle;
using editortest::Page;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Acts on the next modal dialog named Name once it shows.
void AnswerDialog(const char* name, std::function<void(QDialog&)> act) {
    // A modal dialog blocks the click that opens it, so the answer is armed before the click and
    // runs from the dialog's own event loop. The timer looks every 20 ms, ignores dialogs with
    // another object name and deletes itself at the first match, so one call answers one dialog.
    // The name is kept as a pointer and must outlive the timer; the tests pass literals.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QString::fromLatin1(name)) return;
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(20);
}

void ClickOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click(); }

// The editor with its real pages on a fixture root: the front page, theme A with a form, fixed
// values and a recipient filter, theme B without any page call.
class EditorPages : public editortest::EditorFixture {
protected:
    void SetUp() override {
        // First, because it removes the "System" folder that the files below are written into.
        EditorFixture::SetUp();
        RegisterThemeEditorPages();
        ASSERT_TRUE(WriteFileBytes(m_root + "index.htm", Page("<script>Themes('twidth=70%;')</script>\r\n")));
        ASSERT_TRUE(WriteFileBytes(m_root + "style.css", kStyle));
        ASSERT_TRUE(WriteFileBytes(
            m_root + "A/index.htm",
            Page("<p class=\"wizardnumcolor\">1</p>\r\n"
                 "<script>Wizard('twidth=50%;numbackimage=2;MotFilter=namn:=:Bo|foretag:<>:X|nr:>:1;')</script>\r\n"
                 "<script>SetFixedValues('Arende=M\xF6te;')</script>\r\n")));
        // The sheet names .wizardback twice, first inside a selector list and then as a plain rule
        // from kStyle, so a test can tell which of the two a write reaches.
        ASSERT_TRUE(WriteFileBytes(m_root + "A/style.css",
                                   ".x, .wizardback {\r\n color: #000000; \r\n}\r\n"
                                   ".wizardnumcolor, .y {\r\n color: #000000; \r\n}\r\n" +
                                       std::string(kStyle)));
        ASSERT_TRUE(WriteFileBytes(m_root + "B/index.htm", Page("")));
        ASSERT_TRUE(WriteFileBytes(m_root + "B/style.css", kStyle));
        m_host.active = "A";
    }
    void TearDown() override {
        // The window goes first, while its pages are still registered. The registrations and the
        // file chooser are not members of the fixture, so they are emptied here to keep them from
        // reaching the next test.
        EditorFixture::TearDown();
        for (int tab = 0; tab < kEditorTabCount; ++tab) RegisterThemeEditorPage(static_cast<EditorTab>(tab), {});
        SetPictureFileChooser({});
    }
    template <typename T>
    T* Control(const char* name) {
        // The lookup goes by Qt object name through the whole window. The check is an EXPECT
        // because gtest's ASSERT macros need a function that returns void.
        T* control = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A user's choice in a combo box: the selection changes, then "activated" is sent.
    void Pick(const char* name, int index) {
        auto* combo = Control<QComboBox>(name);
        combo->setCurrentIndex(index);
        // Qt sends "activated" only for a user's choice, not for setCurrentIndex, so a handler on
        // that signal would otherwise not run.
        emit combo->activated(index);
    }
    std::string File(const std::string& relative) { return ReadFileBytes(m_root + relative); }
};

using ThemeEditorForm = EditorPages;
using ThemeEditorObjects = EditorPages;

TEST_F(ThemeEditorForm, ChangesGoToTheShownThemeAndAPageWithoutACallGetsNoneFromIt) {
    m_host.start = "A";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Control<QComboBox>("cbWizTWidth")->currentText(), QStringLiteral("50%"));

    Control<QCheckBox>("ckWizLabelInside")->setChecked(true);  // goes out with the next save
    // Taken after the tick. If the tick itself had written the page, this text would equal the one
    // read after the switch and the comparison below would fail.
    const std::string before = File("A/index.htm");
    Choose(2);
    const std::string a = File("A/index.htm");
    EXPECT_NE(a, before);
    // The switch to B saved A. LabelInside is added at the end, the width and the filter keep
    // their text, and the fixture's numbackimage=2 is no longer in the call.
    EXPECT_TRUE(
        Holds(a, "<script>Wizard('twidth=50%;MotFilter=namn:=:Bo|foretag:<>:X|nr:>:1;LabelInside=1;')</script>"))
        << a;

    // B has no form call: the defaults show, the switch wrote nothing, and A's filter and fixed
    // values stay with A.
    EXPECT_EQ(File("B/index.htm"), Page(""));
    EXPECT_EQ(Control<QComboBox>("cbWizTWidth")->currentText(), QStringLiteral("70%"));
    EXPECT_FALSE(Control<QCheckBox>("ckWizLabelInside")->isChecked());
    // Unlike the tick above, this change writes at once. Only the changed argument goes out: the
    // 70% shown as a default is not written.
    Control<QComboBox>("cbWizOri")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    const std::string b = File("B/index.htm");
    EXPECT_TRUE(Holds(b, "<script>Wizard('orientation=horizontal;')</script>")) << b;
    EXPECT_FALSE(Holds(b, "MotFilter"));
    EXPECT_FALSE(Holds(b, "SetFixedValues"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorForm, APageWithoutAClosingBodyTagShowsTheFailureAndTheNextSaveWrites) {
    // Without "</body>" the form call cannot be added, which makes the save fail.
    ASSERT_TRUE(WriteFileBytes(m_root + "C/index.htm", "<html><body><p>x</p>"));
    m_host.start = "C";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    Control<QComboBox>("cbWizOri")->setCurrentIndex(1);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Misslyckades att spara formul\xE4rinst\xE4llningar"});
    ASSERT_TRUE(WriteFileBytes(m_root + "C/index.htm", "<html><body><p>x</p></body></html>"));
    // The orientation was not chosen again after the failure, so its presence in the file shows
    // that the window kept the unsaved change.
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("C/index.htm"), "orientation=horizontal;"));
}

TEST_F(ThemeEditorForm, FieldColourWritesTheFirstRuleLinesNamingItAndShowsInThePreview) {
    m_host.start = "A";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    Pick("cbFieldBack", 9);  // "Röd"
    // Read without a wait, since the sheet is written before Pick returns. The two rules show both
    // kinds of write: .wizardback had no background-color, so a line is added with a leading
    // space, while the color line of .wizardnumcolor is replaced and loses that space.
    const std::string css = File("A/style.css");
    EXPECT_TRUE(Holds(css, ".x, .wizardback {\r\n color: #000000; \r\n background-color: #FF0000; \r\n}")) << css;
    EXPECT_TRUE(Holds(css, ".wizardnumcolor, .y {\r\ncolor: #FF0000; \r\n}")) << css;
    ASSERT_TRUE(WaitLoaded());  // the selector lists are not rules of their own in the browser
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.querySelector('p.wizardback')).backgroundColor")),
              "rgb(255, 0, 0)");
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.querySelector('p.wizardnumcolor')).color")),
              "rgb(255, 0, 0)");
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorForm, FixedValuesAndTheFilterGoOutThroughTheFormCall) {
    m_host.start = "A";
    // The dialog's rows become "Ärende" at 0, "Namn" at 1 and "Foretag" at 2, which is why the
    // steps below use row 2 for "Acme".
    m_host.fieldOrder = "Namn\tForetag\t";
    m_host.hostFields = "namn=Namn\tforetag=F\xF6retag\tnr=Nummer\t";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    auto* fixed = Control<QPushButton>("btFieldFixedValues");

    // Cancelled: nothing changes.
    AnswerDialog("dlgFieldsFixedValues", [](QDialog& dialog) {
        dialog.findChild<QTableWidget*>()->item(2, 1)->setText(QStringLiteral("Acme"));
        dialog.reject();
    });
    fixed->click();
    // Saving after the cancel proves that "Acme" is not held back for a later save either.
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("A/index.htm"), "SetFixedValues('Arende=M\xF6te;')"));

    // OK: the rows come back by position ("Ärende", then the field order's names).
    AnswerDialog("dlgFieldsFixedValues", [](QDialog& dialog) {
        auto* rows = dialog.findChild<QTableWidget*>();
        EXPECT_EQ(rows->item(0, 0)->text(), QString::fromUtf8("Ärende"));
        // An emptied value drops its field from the call: "Arende=Möte;" goes, and only
        // "Foretag=Acme;" is left.
        rows->item(0, 1)->setText(QString());
        rows->item(2, 1)->setText(QStringLiteral("Acme"));
        ClickOk(dialog);
    });
    fixed->click();
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("A/index.htm"), "<script>SetFixedValues('Foretag=Acme;')</script>"));

    // The filter dialog's OK writes the rules with "|" between them.
    m_answer = core::IDYES;
    // Boxes are answered with Yes from here on instead of the fixture's OK. The filter starts with
    // three rules, namn, foretag and nr; deleting row 0 leaves "foretag:<>:X|nr:>:1".
    AnswerDialog("dlgDbFilter", [](QDialog& dialog) {
        auto* rules = dialog.findChild<QTreeWidget*>();
        // The tree shows the host's caption, while the page keeps the field name "foretag".
        EXPECT_EQ(rules->topLevelItem(1)->text(0), QString::fromUtf8("Företag"));
        rules->topLevelItem(0)->setSelected(true);
        dialog.findChild<QAction*>(QStringLiteral("acDelete"))->trigger();
        ClickOk(dialog);
    });
    Control<QPushButton>("btMotFilter")->click();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("A/index.htm"), "MotFilter=foretag:<>:X|nr:>:1;")) << File("A/index.htm");
}

TEST_F(ThemeEditorForm, PhotoHeightNeedsAnInfoFieldAndACaptureMethod) {
    m_host.start = "B";
    // The two passes differ only in the capture method. With 4 the height stays disabled even
    // after an info field is chosen; with 0 it is enabled.
    for (const int method : {4, 0}) {
        SCOPED_TRACE(method);
        m_host.photoMethod = method;
        // The first pass wrote a form call into B, so the page is put back to have none before the
        // window opens again.
        ASSERT_TRUE(WriteFileBytes(m_root + "B/index.htm", Page("")));
        OpenWindow();
        ASSERT_TRUE(WaitLoaded());
        EXPECT_FALSE(Control<QSpinBox>("edWizFIpHeight")->isEnabled());
        EXPECT_FALSE(Control<QComboBox>("cbWizFIWidth")->isEnabled());
        // Choosing an alignment is what gives the form an info field, and the width is enabled
        // once the preview has reloaded.
        Control<QComboBox>("cbWizFIAlign")->setCurrentIndex(1);
        ASSERT_TRUE(WaitLoaded());
        EXPECT_TRUE(Control<QComboBox>("cbWizFIWidth")->isEnabled());
        EXPECT_EQ(Control<QSpinBox>("edWizFIpHeight")->isEnabled(), method != 4);
    }
}

TEST_F(ThemeEditorForm, ActiveThemesChangeTheMainListAtOnceAndMoveUpAndDown) {
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    QListWidget* themes = window.cklbThemes();
    ASSERT_EQ(themes->count(), 2);  // A (active), then B
    // The host's list changes inside this call, before the wait below; "A" becomes "A\tB".
    themes->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(m_host.active, "A\tB");
    ASSERT_TRUE(WaitLoaded());

    themes->setCurrentRow(1);
    // B is the last row, so it can only move up.
    EXPECT_FALSE(Control<QToolButton>("tbThemeDown")->isEnabled());
    Control<QToolButton>("tbThemeUp")->click();
    EXPECT_EQ(m_host.active, "B\tA");
    // The selection moves with the theme: B goes from row 1 to row 0 and keeps its check mark.
    EXPECT_EQ(themes->currentRow(), 0);
    EXPECT_EQ(themes->item(0)->checkState(), Qt::Checked);
    ASSERT_TRUE(WaitLoaded());
    Control<QToolButton>("tbThemeUp")->click();  // past the top: nothing
    EXPECT_EQ(m_host.active, "B\tA");

    window.reject();  // "Avbryt" undoes none of it
    EXPECT_EQ(m_host.active, "B\tA");
}

TEST_F(ThemeEditorForm, AnImportedThemePictureReplacesTheOldOneWholeOrNotAtAll) {
    // A 2:1 picture and later a square one make the scaling visible. Scaled to the label, 4x2
    // becomes 96x48, where the width is the limit, and 8x8 becomes 64x64, where the height is.
    QImage oldPicture(4, 2, QImage::Format_RGB32);
    oldPicture.fill(Qt::red);
    ASSERT_TRUE(oldPicture.save(QString::fromStdString(m_root + "A.png")));
    QImage newPicture(8, 8, QImage::Format_RGB32);
    newPicture.fill(Qt::blue);
    const std::string source = testsupport::TestProgramHome() + "new.png";
    ASSERT_TRUE(newPicture.save(QString::fromStdString(source)));

    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // Row 0 is theme A, so the picture buttons work on A.png in the themes root.
    window.cklbThemes()->setCurrentRow(0);
    auto* picture = Control<QLabel>("imTheme");
    EXPECT_EQ(picture->pixmap().size(), QSize(96, 48));  // the label's size at the picture's ratio
    EXPECT_TRUE(Control<QPushButton>("btThemeDelete")->isEnabled());

    // A source that cannot be read leaves the old picture.
    const std::string old = File("A.png");
    SetPictureFileChooser([](QWidget*) { return QStringLiteral("/nonexistent/x.png"); });
    Control<QPushButton>("btThemeAdd")->click();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Kunde inte importera bilden till " + m_root});
    EXPECT_EQ(File("A.png"), old);

    SetPictureFileChooser([source](QWidget*) { return QString::fromStdString(source); });
    Control<QPushButton>("btThemeAdd")->click();
    // Equal bytes mean that the chosen file was copied as it is, not decoded and encoded again.
    // The label shows the new picture without a preview reload.
    EXPECT_EQ(File("A.png"), ReadFileBytes(source));
    EXPECT_EQ(picture->pixmap().size(), QSize(64, 64));

    Control<QPushButton>("btThemeDelete")->click();
    EXPECT_FALSE(testsupport::PathExists(m_root + "A.png"));
    EXPECT_TRUE(picture->pixmap().isNull());
}

// The object pages on theme O: a logo that renders 33 px high, a language selector, navigation
// buttons, a keyboard, and the frame rules.

TEST_F(ThemeEditorObjects, NavigationAndLanguageCallsFollowTheirControls) {
    // Both calls start with the same argument, so the tests below show that a control changes only
    // its own call and leaves keylabels in front.
    ASSERT_TRUE(WriteFileBytes(m_root + "O/index.htm", Page("<script>Languages('keylabels=1;')</script>\r\n"
                                                            "<script>NavigationButtons('keylabels=1;')</script>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "O/style.css", kStyle));
    m_host.start = "O";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());

    Control<QComboBox>("cbObjNaviSize")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    // The size choice fills the width box, and the same 80 goes into the page call.
    EXPECT_EQ(Control<QSpinBox>("edNaviWidth")->value(), 80);
    EXPECT_TRUE(Holds(File("O/index.htm"), "NavigationButtons('keylabels=1;width=80;')"));

    // Unticked writes ShowLabels=0. Ticked again takes the argument out instead of writing 1, so
    // the call returns to its first text.
    Control<QCheckBox>("ckLangLabels")->setChecked(false);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;ShowLabels=0;')"));
    Control<QCheckBox>("ckLangLabels")->setChecked(true);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;')"));

    // A frame object's check mark writes its call's border.
    m_window->findChild<QListWidget*>(QStringLiteral("cklbRamObject"))->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(WaitLoaded());
    // Row 1 of the frame object list belongs to the language call, so the border lands there and
    // not in NavigationButtons.
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;border=100;')"));
    EXPECT_TRUE(m_boxes.empty());

    // On the front page the navigation buttons cannot be set.
    Choose(0);
    m_window->pcSettings()->setCurrentIndex(static_cast<int>(EditorTab::Navigation));
    EXPECT_FALSE(Control<QComboBox>("cbObjNaviSize")->isEnabled());
}

TEST_F(ThemeEditorObjects, ALogoTakesItsRenderedHeightAndARefusedMarginWritesNothing) {
    // The div carries the id that the logo is measured by. It is 33 px high while logo.png below
    // is 4 px, so a height of 33 in the call can only come from the rendered page.
    ASSERT_TRUE(
        WriteFileBytes(m_root + "O/index.htm", Page("<div id=\"IMLOGO\" style=\"height:33px;width:40px\"></div>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "O/style.css", kStyle));
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(QString::fromStdString(m_root + "O/logo.png")));
    m_host.start = "O";
    m_host.mainWidth = 323;  // the preview at the kiosk's own scale
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());

    Control<QComboBox>("cbLogo")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "<script>Logo('file=logo.png;')</script>"));
    // Index 1 asks for a size, and the height already shown in the preview is written as the
    // starting value.
    Control<QComboBox>("cbLogoSize")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Logo('file=logo.png;height=33;')"));

    const std::string page = File("O/index.htm");
    // A ";" ends an argument in the page call, so a value holding one would split into two. The
    // box says so, the field falls back to "8", and the page stays byte for byte the same.
    Control<QLineEdit>("edLogoPadding")->setText(QStringLiteral("8;x"));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"V\xE4rdet f\xE5r inte inneh\xE5lla tecknet \";\"."});
    EXPECT_EQ(Control<QLineEdit>("edLogoPadding")->text(), QStringLiteral("8"));
    EXPECT_EQ(File("O/index.htm"), page);

    // A margin as typed stays ("8px"); a logo name the page call cannot carry is not imported.
    Control<QLineEdit>("edLogoPadding")->setText(QStringLiteral("8px"));
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "padding=8px;"));
    const std::string bad = testsupport::TestProgramHome() + "a;b.png";
    ASSERT_TRUE(logo.save(QString::fromStdString(bad)));
    SetPictureFileChooser([bad](QWidget*) { return QString::fromStdString(bad); });
    // Emptied so that the next comparison sees only the box of the import.
    m_boxes.clear();
    Control<QPushButton>("Button2")->click();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"V\xE4rdet f\xE5r inte inneh\xE5lla tecknet \";\"."});
    // The refusal comes before the copy, so no file with that name is left in the theme's folder.
    EXPECT_FALSE(testsupport::PathExists(m_root + "O/a;b.png"));
    // A name without a Windows-1252 form could not be written into the page call.
    SetPictureFileChooser([](QWidget*) { return QString::fromUtf8("/tmp/\u6F22.png"); });
    m_boxes.clear();
    Control<QPushButton>("Button2")->click();
    // The character has no place in the code page, so the message shows "?" for it. The name
    // itself is refused: this is not the box for a source that cannot be read.
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Namnet \"?.png\" kan inte anv\xE4ndas."});
}

TEST_F(ThemeEditorObjects, FrameColoursAndOpacityGoToTheStyleSheet) {
    ASSERT_TRUE(WriteFileBytes(m_root + "O/index.htm", Page("<div class=\"BorderFillClass\">f</div>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "O/style.css",
                               std::string(kStyle) + ".BorderLineClass {\r\n background-color: #00FF00; \r\n}\r\n"
                                                     ".BorderFillClass {\r\n background-color: #0000FF; \r\n}\r\n"));
    m_host.start = "O";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // A rule without an opacity line counts as 100.
    EXPECT_EQ(Control<QComboBox>("cbRamOpacity")->currentText(), QStringLiteral("100"));

    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("40"));
    ASSERT_TRUE(WaitLoaded());
    std::string css = File("O/style.css");
    // One choice writes two lines, the old IE filter in percent and the standard property as a
    // fraction: 40 becomes Alpha(Opacity=40) and 40 / 100 = 0.4. The existing colour line stays in
    // front of them.
    EXPECT_TRUE(Holds(css,
                      ".BorderFillClass {\r\n background-color: #0000FF; \r\n filter: Alpha(Opacity=40); \r\n "
                      "opacity: 0.4; \r\n}"))
        << css;
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.querySelector('.BorderFillClass')).opacity")), "0.4");
    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("100"));
    ASSERT_TRUE(WaitLoaded());
    // 100 removes both lines, and the rule is back to the text it started with.
    EXPECT_TRUE(Holds(File("O/style.css"), ".BorderFillClass {\r\n background-color: #0000FF; \r\n}"));

    Pick("cbRamLineColor", 0);  // "(Ingen)"
    ASSERT_TRUE(WaitLoaded());
    css = File("O/style.css");
    // "(Ingen)" takes the colour line out but leaves the rule, now empty. The same write adds the
    // two inner rules checked below, which the fixture's sheet does not have.
    EXPECT_TRUE(Holds(css, ".BorderLineClass {\r\n}")) << css;
    EXPECT_TRUE(Holds(css, ".BorderInnerClass {\r\n padding: 4px; \r\n}"));
    EXPECT_TRUE(Holds(css, ".BorderInnerObject {\r\n position: relative; \r\n}"));

    // Without a style sheet every frame write says it failed.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_root + "O/style.css")));
    // No reload follows a failed write, so there is no wait. The boxes come in the order of the
    // two changes, one for each.
    Pick("cbRamFillColor", 0);
    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("50"));
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Misslyckades att spara fyllf\xE4rg", "Misslyckades att spara opacitet"}));
}

// The shipped theme opened and closed with OK: nothing is written, whatever a disabled field holds.
TEST_F(ThemeEditorForm, OkWithoutAChangeWritesNothing) {
    // A copy in the test root is opened, so the source tree is not written to. The root folder
    // exists by now because SetUp has put index.htm in it.
    std::filesystem::copy(ORVANTA_SOURCE_DIR "/dist/System/Themes/Standard", m_root + "Standard",
                          std::filesystem::copy_options::recursive);
    const std::string page = File("Standard/index.htm"), style = File("Standard/style.css");
    const std::string front = File("index.htm");
    m_host.start = "Standard";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    auto* infoWidth = Control<QComboBox>("cbWizFIWidth");
    ASSERT_FALSE(infoWidth->isEnabled()) << "no info field on the shipped theme";
    // The value is set from code into a disabled control, so a save that read the control without
    // regard to its state would write a width.
    infoWidth->setCurrentIndex(4);  // "50%", in a field that is off
    window.OkClicked();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(File("Standard/index.htm"), page);
    EXPECT_EQ(File("Standard/style.css"), style);
    // OK could also write the front page, so that file is compared too.
    EXPECT_EQ(File("index.htm"), front);
    EXPECT_TRUE(m_boxes.empty());
}

// Enter in a field applies it and keeps the window open (OK is the default button elsewhere).
TEST_F(ThemeEditorObjects, EnterInAFieldAppliesItAndKeepsTheWindow) {
    m_host.start = "A";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    // The tab is shown first because a widget on a hidden page cannot take the keyboard focus.
    window.pcSettings()->setCurrentIndex(static_cast<int>(EditorTab::Form));
    Control<QComboBox>("cbWizFIAlign")->setCurrentIndex(1);  // an info field: its height may be set
    ASSERT_TRUE(WaitLoaded());
    // The info field's height goes out only with a save: Enter is one.
    auto* height = Control<QSpinBox>("edWizFIHeight");
    height->setFocus();
    height->setValue(40);
    QTest::keyClick(height, Qt::Key_Return);
    ASSERT_TRUE(WaitLoaded());  // the page was written, the preview shows it
    EXPECT_TRUE(window.isVisible());
    // The default button of a dialog reacts to an Enter that the field does not use up; a result
    // of Accepted here would mean that the key had got through to OK.
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(Holds(File("A/index.htm"), "fiheight=40;")) << File("A/index.htm");
    // "Marginal" of the logo, typed and Entered.
    window.pcSettings()->setCurrentIndex(static_cast<int>(EditorTab::Logo));
    auto* margin = Control<QLineEdit>("edLogoPadding");
    margin->setFocus();
    margin->setText(QStringLiteral("12"));
    // Setting the text has already written the margin and reloaded the preview, so what the
    // following Enter shows is that the window stays open.
    ASSERT_TRUE(WaitLoaded());
    QTest::keyClick(margin, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_TRUE(Holds(File("A/index.htm"), "padding=12;")) << File("A/index.htm");
    // Enter outside the settings pages is still OK.
    window.lbWizType()->setFocus();
    // The theme list lies outside the settings tabs, so here the key does reach OK and the dialog
    // is accepted.
    QTest::keyClick(window.lbWizType(), Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ThemeEditorObjects, TheKeyboardIsOnlyUpdatedAndOnlyByTheUser) {
    ASSERT_TRUE(WriteFileBytes(m_root + "K/index.htm", Page("<script>Keyboard('active=0;capslock=0;')</script>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "K/style.css", kStyle));
    // B has no Keyboard call, which is why the check box starts disabled.
    m_host.start = "B";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    auto* active = Control<QCheckBox>("ckKeyboardActive");
    EXPECT_FALSE(active->isEnabled());
    active->setEnabled(true);  // even so, no call is added
    // click() sends "clicked" as a user's press does, whereas setChecked() below only sends the
    // toggle signals. The editor writes for the first and not for the second.
    active->click();
    EXPECT_FALSE(Holds(File("B/index.htm"), "Keyboard"));

    Choose(3);  // K
    EXPECT_TRUE(active->isEnabled());
    active->setChecked(true);  // by the program: nothing
    EXPECT_TRUE(Holds(File("K/index.htm"), "Keyboard('active=0;capslock=0;')"));
    // Unticked again from code so that the click ends in the ticked state and writes active=1.
    // Without this step the click would turn it off.
    active->setChecked(false);
    active->click();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("K/index.htm"), "Keyboard('active=1;capslock=0;')"));
    EXPECT_TRUE(m_boxes.empty());
}

// The text of Selector's first rule in Css, "" without one.
std::string RuleOf(const std::string& css, const std::string& selector) {
    // The first place where the selector is followed by " {" counts. The result runs from the
    // selector up to, but not including, the next "}": for "body {\r\n color: red; \r\n}" it ends
    // after the last line break. Without a "}" it runs to the end of the text.
    const auto at = css.find(selector + " {");
    return at == std::string::npos ? std::string() : css.substr(at, css.find('}', at) - at);
}

// One odd pixel in the top-left corner tells a cropped icon from a scaled one: a crop keeps the
// pure corner colour, scaling would blend it with its neighbours.
QImage Picture(QColor corner, QColor rest) {
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(rest);
    picture.setPixelColor(0, 0, corner);
    return picture;
}

// The background and font pages on theme B, whose body is black on a DejaVu font, with pictures
// in "Background" (two names differing only in case) and one also in B's folder.
class BodyPages : public EditorPages {
protected:
    void SetUp() override {
        EditorPages::SetUp();
        // Replaces the sheet that the base SetUp wrote for B, so it has to come after it.
        ASSERT_TRUE(WriteFileBytes(m_root + "B/style.css",
                                   "body {\r\n background-color: #000000; \r\n font-family: DejaVu Sans; \r\n "
                                   "font-size: 10pt; \r\n color: #000000; \r\n}\r\n"
                                   ".Header1 {\r\n font-family: DejaVu Serif; \r\n}\r\n"
                                   ".notcurrent input {\r\n color: #000000; \r\n}\r\n"
                                   ".notcurrent select {\r\n color: #000000; \r\n}\r\n"));
        m_background = testsupport::TestProgramHome() + "System/Background/";
        // QImage::save does not create folders.
        QDir().mkpath(QString::fromStdString(m_background));
        ASSERT_TRUE(Picture(Qt::blue, Qt::green).save(QString::fromStdString(m_background + "b.png")));
        // This file and the next are separate only on a file system that tells case apart.
        ASSERT_TRUE(Picture(Qt::red, Qt::green).save(QString::fromStdString(m_background + "A.png")));
        ASSERT_TRUE(Picture(Qt::red, Qt::green).save(QString::fromStdString(m_background + "a.png")));
        // With a copy in the theme's own folder, b.png is referred to by its bare name, while
        // A.png needs the path to "Background".
        ASSERT_TRUE(Picture(Qt::blue, Qt::green).save(QString::fromStdString(m_root + "B/b.png")));
        m_host.start = "B";
    }
    // The editor as the program opens it: the browser drops IE's gradients.
    TdlgSettings& OpenNewerBrowser() {
        m_window = std::make_unique<TdlgSettings>(m_host);
        // Set before Open, so that the flag holds from the first page load on.
        m_window->SetBrowserVersionFlag(true);
        m_window->show();
        m_window->Open();
        EXPECT_TRUE(WaitLoaded());
        return *m_window;
    }
    void ShowTab(EditorTab tab) { m_window->pcSettings()->setCurrentWidget(m_window->Tab(tab)); }
    void PickText(const char* name, const QString& text) {
        const int index = Control<QComboBox>(name)->findText(text);
        // The ASSERT leaves only this helper. The test goes on with the old choice, and its later
        // checks fail as well.
        ASSERT_GE(index, 0) << name << " " << text.toStdString();
        Pick(name, index);
    }
    void Type(const char* name, const QString& text) {
        auto* combo = Control<QComboBox>(name);
        combo->setCurrentText(text);
        // Changing the text from code does not send editingFinished, which a user's Enter or
        // leaving the field would.
        emit combo->lineEdit()->editingFinished();
    }
    std::string m_background;
};

using ThemeEditorBackground = BodyPages;
using ThemeEditorFonts = BodyPages;

TEST_F(ThemeEditorBackground, ColourPictureAndPlacementGoToTheBodyRule) {
    TdlgSettings& window = OpenNewerBrowser();
    ShowTab(EditorTab::Background);
    EXPECT_FALSE(Control<QComboBox>("cbBodyGradientOri")->isVisible());
    EXPECT_FALSE(Control<QComboBox>("cbBodyGradientColor")->isVisible());

    PickText("cbBodyColor", QStringLiteral("Vit"));
    // The colour replaces the rule's own line, the border line is added to the rule.
    const std::string colored = RuleOf(File("B/style.css"), "body");
    // The line starts tell the two kinds of write apart: a replaced line begins right after the
    // line break, an added one with a space.
    EXPECT_TRUE(Holds(colored, "\nbackground-color: #FFFFFF; \r\n")) << colored;
    EXPECT_TRUE(Holds(colored, "\n border-style: none; \r\n")) << colored;
    // No reload is waited for, so the preview already shows the colour through a live change of
    // the rule.
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).backgroundColor")), "rgb(255, 255, 255)");

    // Sorted, "a.png" listed once; icons are the pictures' top-left corners, made at the first drop-down.
    auto* image = Control<QComboBox>("cbBodyImage");
    QStringList items;
    for (int i = 0; i < image->count(); ++i) items << image->itemText(i);
    EXPECT_EQ(items, (QStringList{core::CpToQString("(Anv\xE4nds ej)"), "A.png", "b.png"}));
    // Before the list is first dropped down, the entries have names only.
    EXPECT_TRUE(image->itemIcon(2).isNull());
    image->showPopup();
    image->hidePopup();
    for (const auto& [index, corner] : {std::pair{1, QColor(Qt::red)}, std::pair{2, QColor(Qt::blue)}}) {
        // The icon is 16 by 15, so (0, 0) is the picture's odd pixel and (15, 14) the icon's last
        // one, which must show the fill colour.
        const QImage icon = image->itemIcon(index).pixmap(QSize(16, 15)).toImage();
        EXPECT_EQ(icon.pixelColor(0, 0), corner) << index;
        EXPECT_EQ(icon.pixelColor(15, 14), QColor(Qt::green)) << index;
    }

    Pick("cbBodyImage", 2);  // also in B's own folder
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), "body"), "background-image: url(b.png);"));
    Pick("cbBodyImage", 1);
    // Read from the theme's folder, the path goes up from System/Themes/B to System and then down
    // into Background.
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), "body"), "background-image: url(../../Background/A.png);"));

    Control<QToolButton>("btCenter")->click();
    std::string body = RuleOf(File("B/style.css"), "body");
    // Centring needs both lines, since a picture that repeats would still fill the body. Tiling is
    // the CSS default, so the second button removes both instead of writing new values.
    EXPECT_TRUE(Holds(body, "background-repeat: no-repeat;")) << body;
    EXPECT_TRUE(Holds(body, "background-position: 50% 50%;")) << body;
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.body).backgroundRepeat")), "no-repeat");
    Control<QToolButton>("btTile")->click();
    body = RuleOf(File("B/style.css"), "body");
    EXPECT_FALSE(Holds(body, "background-repeat")) << body;
    EXPECT_FALSE(Holds(body, "background-position")) << body;
    EXPECT_TRUE(m_boxes.empty());
    (void)window;
}

TEST_F(ThemeEditorBackground, AnImportReplacesAPictureWholeOrNotAtAll) {
    // The source has the name of a picture that exists both in "Background" and in B's folder, so
    // the import has to replace a file.
    const std::string source = testsupport::TestProgramHome() + "import/b.png";
    QDir().mkpath(QString::fromStdString(testsupport::TestProgramHome() + "import"));
    ASSERT_TRUE(Picture(Qt::yellow, Qt::yellow).save(QString::fromStdString(source)));
    OpenNewerBrowser();
    const std::string old = ReadFileBytes(m_background + "b.png");

    SetPictureFileChooser([](QWidget*) { return QStringLiteral("/nonexistent/b.png"); });
    Control<QPushButton>("Button3")->click();
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(m_boxes.size(), 1U);
    EXPECT_TRUE(m_boxes[0].starts_with("Kunde inte importera bilden till ")) << m_boxes[0];
    EXPECT_EQ(ReadFileBytes(m_background + "b.png"), old);

    SetPictureFileChooser([source](QWidget*) { return QString::fromStdString(source); });
    Control<QPushButton>("Button3")->click();
    EXPECT_EQ(ReadFileBytes(m_background + "b.png"), ReadFileBytes(source));
    EXPECT_EQ(Control<QComboBox>("cbBodyImage")->currentText(), QStringLiteral("b.png"));
    // The import also selects the picture and writes it to the body. The name stays bare because
    // B's folder has a b.png.
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), "body"), "background-image: url(b.png);"));
    EXPECT_EQ(m_boxes.size(), 1U);
}

TEST_F(ThemeEditorFonts, SizesFamiliesAndColoursGoToTheEntrysRules) {
    OpenNewerBrowser();
    ShowTab(EditorTab::Fonts);
    auto* list = Control<QListWidget>("lbxFontList");
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(5)->text(), core::CpToQString("Infof\xE4lt"));

    // Row 1 is Header1, whose rule sets a family but no size. The family shown is its own, and the
    // 10 comes from the body's 10pt.
    list->setCurrentRow(1);
    EXPECT_EQ(Control<QComboBox>("cbxFontName")->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Control<QComboBox>("cbxFontSize")->currentText(), QStringLiteral("10"));  // the body's
    PickText("cbxFontName", QStringLiteral("DejaVu Sans"));                             // the body's: inherited
    EXPECT_FALSE(Holds(RuleOf(File("B/style.css"), ".Header1"), "font-family")) << File("B/style.css");

    list->setCurrentRow(2);
    // A bare number is taken as points, while a value with "%" is written as typed. The fixture's
    // sheet has no .Header2 rule, so the first write also creates it.
    Type("cbxFontSize", QStringLiteral("14"));
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), ".Header2"), "font-size: 14pt;")) << File("B/style.css");
    Type("cbxFontSize", QStringLiteral("125%"));
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), ".Header2"), "font-size: 125%;")) << File("B/style.css");
    // Typed key by key, a size stays as typed: "40" is not completed to the list's "400%".
    auto* size = Control<QComboBox>("cbxFontSize");
    size->lineEdit()->selectAll();
    // Real key events are needed here, because setting the text in one step would not run the
    // completion that could turn "40" into "400%".
    QTest::keyClicks(size->lineEdit(), QStringLiteral("40"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(size->currentText(), QStringLiteral("40"));
    EXPECT_TRUE(Holds(RuleOf(File("B/style.css"), ".Header2"), "font-size: 40pt;")) << File("B/style.css");
    // The list shows its longest entry whole.
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(list->item(4)->text()) + 8);
    PickText("cbxFontStyle", QStringLiteral("Fet kursiv"));
    const std::string header2 = RuleOf(File("B/style.css"), ".Header2");
    // The one style entry stands for two properties, and both lines must be in the rule.
    EXPECT_TRUE(Holds(header2, "font-weight: bold;") && Holds(header2, "font-style: italic;")) << header2;

    list->setCurrentRow(4);  // "Inaktivt fält": the inputs and lists of its rows too
    // The literal is split because "d" is a hex digit and would otherwise be read as part of the
    // \xF6 escape.
    PickText("cbxFontColor", core::CpToQString("R\xF6"
                                               "d"));
    const std::string css = File("B/style.css");
    // The td rule is not in the fixture's sheet and has to be created, while the other two have
    // their black replaced.
    for (const char* rule : {".notcurrent td", ".notcurrent input", ".notcurrent select"})
        EXPECT_TRUE(Holds(RuleOf(css, rule), "color: #FF0000;")) << rule << "\n" << css;
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorFonts, TheFrontPageHasItsThemeEntriesAndTheKeyboardEntryFollowsItsHeight) {
    m_host.start = "-1";
    OpenNewerBrowser();
    auto* height = Control<QComboBox>("cbKeyboardHeight");
    // Enabled from code so that a fixed height can be chosen. The Fonts tab is shown after the
    // choice, and its list then has the keyboard entry.
    height->setEnabled(true);
    height->setCurrentIndex(height->findText(QStringLiteral("200")));
    ShowTab(EditorTab::Fonts);
    auto* list = Control<QListWidget>("lbxFontList");
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
    EXPECT_EQ(entries, (QStringList{"Normal", "Rubrik1", "Rubrik2", "Aktivt tema", "Inaktivt tema", "Tangentb."}));

    for (const auto& [row, rule] : {std::pair{3, ".ThemesActive a"}, std::pair{4, ".ThemesNotActive a"}}) {
        list->setCurrentRow(row);
        PickText("cbxFontColor", core::CpToQString("R\xF6"
                                                   "d"));
        // The rules go to style.css in the themes root, which belongs to the front page, and not
        // to a theme's sheet.
        EXPECT_TRUE(Holds(RuleOf(File("style.css"), rule), "color: #FF0000;")) << rule << "\n" << File("style.css");
    }

    ShowTab(EditorTab::Keyboard);
    height->setCurrentIndex(0);  // "(Automatisk)"
    ShowTab(EditorTab::Fonts);
    // With the automatic height the sixth entry, "Tangentb.", is gone, and the five others remain.
    EXPECT_EQ(list->count(), 5);
}

TEST_F(ThemeEditorFonts, AnOlderHeadingClassIsShownRenamedAndWrittenToItsNewRule) {
    // The page has the older class names without quotes around them, and the sheet has a .Welkara
    // rule but no .Header1.
    ASSERT_TRUE(WriteFileBytes(m_root + "W/index.htm", Page("<p class=Welkara>T</p>\r\n<input class=Input_data>\r\n")));
    ASSERT_TRUE(WriteFileBytes(
        m_root + "W/style.css",
        "body {\r\n font-family: DejaVu Sans; \r\n}\r\n"
        ".Welkara {\r\n font-family: DejaVu Serif; \r\n font-size: 20pt; \r\n color: #123456; \r\n}\r\n"));
    m_host.start = "W";
    OpenNewerBrowser();
    ShowTab(EditorTab::Fonts);
    Control<QListWidget>("lbxFontList")->setCurrentRow(1);
    EXPECT_EQ(Control<QComboBox>("cbxFontName")->currentText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Control<QComboBox>("cbxFontSize")->currentText(), QStringLiteral("20"));
    // Nothing was changed in a control before this read, so the renaming in the file comes from
    // opening the theme and showing its fonts.
    const std::string index = File("W/index.htm");
    EXPECT_TRUE(Holds(index, "<p class=Header1>T</p>")) << index;
    EXPECT_FALSE(Holds(index, "Input_data")) << index;
    // The three declarations arrive under the new selector with their values unchanged, so the
    // renamed heading keeps its look.
    const std::string header1 = RuleOf(File("W/style.css"), ".Header1");
    EXPECT_TRUE(Holds(header1, "font-family: DejaVu Serif;") && Holds(header1, "font-size: 20pt;") &&
                Holds(header1, "color: #123456;"))
        << File("W/style.css");
}

}  // namespace

namespace {

// The form, frame, background and font pages on the shipped theme, for a person to look at.
TEST_F(ThemeEditorObjects, Screenshots) {
    const std::string standard = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/Themes/Standard/";
    // Only these four files of the theme are copied, and each must be written or the test stops
    // here.
    for (const char* file : {"index.htm", "style.css", "pages.js", "logo.png"})
        ASSERT_TRUE(WriteFileBytes(m_root + "Standard/" + file, ReadFileBytes(standard + file)));
    m_host.start = "Standard";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/theme-editor");
    QDir().mkpath(folder);
    for (const auto& [tab, name] :
         {std::pair{EditorTab::Form, "form"}, std::pair{EditorTab::Frame, "frame"},
          std::pair{EditorTab::Background, "background"}, std::pair{EditorTab::Fonts, "fonts"}}) {
        window.pcSettings()->setCurrentIndex(static_cast<int>(tab));
        // A tab change starts work that no signal reports as finished here, so the event loop runs
        // for one second before the picture is taken.
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
        // The only check is that the image could be saved; what it shows is not compared with
        // anything.
        EXPECT_TRUE(
            window.grab().save(folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png")));
    }
}

}  // namespace
