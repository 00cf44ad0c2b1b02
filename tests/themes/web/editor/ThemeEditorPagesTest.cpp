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
#include <QToolButton>
#include <QTreeWidget>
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
        EditorFixture::SetUp();
        RegisterThemeEditorPages();
        ASSERT_TRUE(WriteFileBytes(m_root + "index.htm", Page("<script>Themes('twidth=70%;')</script>\r\n")));
        ASSERT_TRUE(WriteFileBytes(m_root + "style.css", kStyle));
        ASSERT_TRUE(WriteFileBytes(
            m_root + "A/index.htm",
            Page("<p class=\"wizardnumcolor\">1</p>\r\n"
                 "<script>Wizard('twidth=50%;numbackimage=2;MotFilter=namn:=:Bo|foretag:<>:X|nr:>:1;')</script>\r\n"
                 "<script>SetFixedValues('Arende=M\xF6te;')</script>\r\n")));
        ASSERT_TRUE(WriteFileBytes(m_root + "A/style.css",
                                   ".x, .wizardback {\r\n color: #000000; \r\n}\r\n"
                                   ".wizardnumcolor, .y {\r\n color: #000000; \r\n}\r\n" +
                                       std::string(kStyle)));
        ASSERT_TRUE(WriteFileBytes(m_root + "B/index.htm", Page("")));
        ASSERT_TRUE(WriteFileBytes(m_root + "B/style.css", kStyle));
        m_host.active = "A";
    }
    void TearDown() override {
        EditorFixture::TearDown();
        for (int tab = 0; tab < kEditorTabCount; ++tab) RegisterThemeEditorPage(static_cast<EditorTab>(tab), {});
        SetPictureFileChooser({});
    }
    template <typename T>
    T* Control(const char* name) {
        T* control = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A user's choice in a combo box: the selection changes, then "activated" is sent.
    void Pick(const char* name, int index) {
        auto* combo = Control<QComboBox>(name);
        combo->setCurrentIndex(index);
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
    const std::string before = File("A/index.htm");
    Choose(2);
    const std::string a = File("A/index.htm");
    EXPECT_NE(a, before);
    EXPECT_TRUE(Holds(a,
                      "<script>Wizard('twidth=50%;MotFilter=namn:=:Bo|foretag:<>:X|nr:>:1;LabelInside=1;"
                      "fiwidth=30%;pheight=100;')</script>"))
        << a;

    // B has no form call: the defaults show, the switch wrote nothing, and A's filter and fixed
    // values stay with A.
    EXPECT_EQ(File("B/index.htm"), Page(""));
    EXPECT_EQ(Control<QComboBox>("cbWizTWidth")->currentText(), QStringLiteral("70%"));
    EXPECT_FALSE(Control<QCheckBox>("ckWizLabelInside")->isChecked());
    Control<QComboBox>("cbWizOri")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    const std::string b = File("B/index.htm");
    EXPECT_TRUE(Holds(b, "<script>Wizard('twidth=70%;fiwidth=30%;pheight=100;orientation=horizontal;')</script>")) << b;
    EXPECT_FALSE(Holds(b, "MotFilter"));
    EXPECT_FALSE(Holds(b, "SetFixedValues"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ThemeEditorForm, APageWithoutAClosingBodyTagShowsTheFailureAndTheNextSaveWrites) {
    ASSERT_TRUE(WriteFileBytes(m_root + "C/index.htm", "<html><body><p>x</p>"));
    m_host.start = "C";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    Control<QComboBox>("cbWizOri")->setCurrentIndex(1);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Misslyckades att spara formul\xE4rinst\xE4llningar"});
    ASSERT_TRUE(WriteFileBytes(m_root + "C/index.htm", "<html><body><p>x</p></body></html>"));
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("C/index.htm"), "orientation=horizontal;"));
}

TEST_F(ThemeEditorForm, FieldColourWritesTheFirstRuleLinesNamingItAndShowsInThePreview) {
    m_host.start = "A";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    Pick("cbFieldBack", 9);  // "Röd"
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
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("A/index.htm"), "SetFixedValues('Arende=M\xF6te;')"));

    // OK: the rows come back by position ("Ärende", then the field order's names).
    AnswerDialog("dlgFieldsFixedValues", [](QDialog& dialog) {
        auto* rows = dialog.findChild<QTableWidget*>();
        EXPECT_EQ(rows->item(0, 0)->text(), QString::fromUtf8("Ärende"));
        rows->item(0, 1)->setText(QString());
        rows->item(2, 1)->setText(QStringLiteral("Acme"));
        ClickOk(dialog);
    });
    fixed->click();
    EXPECT_TRUE(window.SavePage(false));
    EXPECT_TRUE(Holds(File("A/index.htm"), "<script>SetFixedValues('Foretag=Acme;')</script>"));

    // The filter dialog's OK writes the rules with "|" between them.
    m_answer = core::IDYES;
    AnswerDialog("dlgDbFilter", [](QDialog& dialog) {
        auto* rules = dialog.findChild<QTreeWidget*>();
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
    for (const int method : {4, 0}) {
        SCOPED_TRACE(method);
        m_host.photoMethod = method;
        ASSERT_TRUE(WriteFileBytes(m_root + "B/index.htm", Page("")));
        OpenWindow();
        ASSERT_TRUE(WaitLoaded());
        EXPECT_FALSE(Control<QSpinBox>("edWizFIpHeight")->isEnabled());
        EXPECT_FALSE(Control<QComboBox>("cbWizFIWidth")->isEnabled());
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
    themes->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(m_host.active, "A\tB");
    ASSERT_TRUE(WaitLoaded());

    themes->setCurrentRow(1);
    EXPECT_FALSE(Control<QToolButton>("tbThemeDown")->isEnabled());
    Control<QToolButton>("tbThemeUp")->click();
    EXPECT_EQ(m_host.active, "B\tA");
    EXPECT_EQ(themes->currentRow(), 0);
    EXPECT_EQ(themes->item(0)->checkState(), Qt::Checked);
    ASSERT_TRUE(WaitLoaded());
    Control<QToolButton>("tbThemeUp")->click();  // past the top: nothing
    EXPECT_EQ(m_host.active, "B\tA");

    window.reject();  // "Avbryt" undoes none of it
    EXPECT_EQ(m_host.active, "B\tA");
}

TEST_F(ThemeEditorForm, AnImportedThemePictureReplacesTheOldOneWholeOrNotAtAll) {
    QImage oldPicture(4, 2, QImage::Format_RGB32);
    oldPicture.fill(Qt::red);
    ASSERT_TRUE(oldPicture.save(QString::fromStdString(m_root + "A.png")));
    QImage newPicture(8, 8, QImage::Format_RGB32);
    newPicture.fill(Qt::blue);
    const std::string source = testsupport::TestProgramHome() + "new.png";
    ASSERT_TRUE(newPicture.save(QString::fromStdString(source)));

    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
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
    EXPECT_EQ(File("A.png"), ReadFileBytes(source));
    EXPECT_EQ(picture->pixmap().size(), QSize(64, 64));

    Control<QPushButton>("btThemeDelete")->click();
    EXPECT_FALSE(testsupport::PathExists(m_root + "A.png"));
    EXPECT_TRUE(picture->pixmap().isNull());
}

// The object pages on theme O: a logo that renders 33 px high, a language selector, navigation
// buttons, a keyboard, and the frame rules.

TEST_F(ThemeEditorObjects, NavigationAndLanguageCallsFollowTheirControls) {
    ASSERT_TRUE(WriteFileBytes(m_root + "O/index.htm", Page("<script>Languages('keylabels=1;')</script>\r\n"
                                                            "<script>NavigationButtons('keylabels=1;')</script>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "O/style.css", kStyle));
    m_host.start = "O";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());

    Control<QComboBox>("cbObjNaviSize")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Control<QSpinBox>("edNaviWidth")->value(), 80);
    EXPECT_TRUE(Holds(File("O/index.htm"), "NavigationButtons('keylabels=1;width=80;')"));

    Control<QCheckBox>("ckLangLabels")->setChecked(false);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;ShowLabels=0;')"));
    Control<QCheckBox>("ckLangLabels")->setChecked(true);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;')"));

    // A frame object's check mark writes its call's border.
    m_window->findChild<QListWidget*>(QStringLiteral("cklbRamObject"))->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Languages('keylabels=1;border=100;')"));
    EXPECT_TRUE(m_boxes.empty());

    // On the front page the navigation buttons cannot be set.
    Choose(0);
    m_window->pcSettings()->setCurrentIndex(static_cast<int>(EditorTab::Navigation));
    EXPECT_FALSE(Control<QComboBox>("cbObjNaviSize")->isEnabled());
}

TEST_F(ThemeEditorObjects, ALogoTakesItsRenderedHeightAndARefusedMarginWritesNothing) {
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
    EXPECT_TRUE(Holds(File("O/index.htm"), "<script>Logo('padding=8;file=logo.png;')</script>"));
    Control<QComboBox>("cbLogoSize")->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/index.htm"), "Logo('padding=8;file=logo.png;height=33;')"));

    const std::string page = File("O/index.htm");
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
    m_boxes.clear();
    Control<QPushButton>("Button2")->click();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"V\xE4rdet f\xE5r inte inneh\xE5lla tecknet \";\"."});
    EXPECT_FALSE(testsupport::PathExists(m_root + "O/a;b.png"));
    // A name without a Windows-1252 form could not be written into the page call.
    SetPictureFileChooser([](QWidget*) { return QString::fromUtf8("/tmp/\u6F22.png"); });
    m_boxes.clear();
    Control<QPushButton>("Button2")->click();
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
    EXPECT_EQ(Control<QComboBox>("cbRamOpacity")->currentText(), QStringLiteral("100"));

    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("40"));
    ASSERT_TRUE(WaitLoaded());
    std::string css = File("O/style.css");
    EXPECT_TRUE(Holds(css,
                      ".BorderFillClass {\r\n background-color: #0000FF; \r\n filter: Alpha(Opacity=40); \r\n "
                      "opacity: 0.4; \r\n}"))
        << css;
    EXPECT_EQ(Eval(QStringLiteral("getComputedStyle(document.querySelector('.BorderFillClass')).opacity")), "0.4");
    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("100"));
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("O/style.css"), ".BorderFillClass {\r\n background-color: #0000FF; \r\n}"));

    Pick("cbRamLineColor", 0);  // "(Ingen)"
    ASSERT_TRUE(WaitLoaded());
    css = File("O/style.css");
    EXPECT_TRUE(Holds(css, ".BorderLineClass {\r\n}")) << css;
    EXPECT_TRUE(Holds(css, ".BorderInnerClass {\r\n padding: 4px; \r\n}"));
    EXPECT_TRUE(Holds(css, ".BorderInnerObject {\r\n position: relative; \r\n}"));

    // Without a style sheet every frame write says it failed.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(m_root + "O/style.css")));
    Pick("cbRamFillColor", 0);
    Control<QComboBox>("cbRamOpacity")->setCurrentText(QStringLiteral("50"));
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Misslyckades att spara fyllf\xE4rg", "Misslyckades att spara opacitet"}));
}

TEST_F(ThemeEditorObjects, TheKeyboardIsOnlyUpdatedAndOnlyByTheUser) {
    ASSERT_TRUE(WriteFileBytes(m_root + "K/index.htm", Page("<script>Keyboard('active=0;capslock=0;')</script>\r\n")));
    ASSERT_TRUE(WriteFileBytes(m_root + "K/style.css", kStyle));
    m_host.start = "B";
    OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    auto* active = Control<QCheckBox>("ckKeyboardActive");
    EXPECT_FALSE(active->isEnabled());
    active->setEnabled(true);  // even so, no call is added
    active->click();
    EXPECT_FALSE(Holds(File("B/index.htm"), "Keyboard"));

    Choose(3);  // K
    EXPECT_TRUE(active->isEnabled());
    active->setChecked(true);  // by the program: nothing
    EXPECT_TRUE(Holds(File("K/index.htm"), "Keyboard('active=0;capslock=0;')"));
    active->setChecked(false);
    active->click();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(Holds(File("K/index.htm"), "Keyboard('active=1;capslock=0;')"));
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace

namespace {

// The form and frame pages on the shipped theme, for a person to look at.
TEST_F(ThemeEditorObjects, Screenshots) {
    const std::string standard = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/Themes/Standard/";
    for (const char* file : {"index.htm", "style.css", "pages.js", "logo.png"})
        ASSERT_TRUE(WriteFileBytes(m_root + "Standard/" + file, ReadFileBytes(standard + file)));
    m_host.start = "Standard";
    TdlgSettings& window = OpenWindow();
    ASSERT_TRUE(WaitLoaded());
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/theme-editor");
    QDir().mkpath(folder);
    for (const auto& [tab, name] : {std::pair{EditorTab::Form, "form"}, std::pair{EditorTab::Frame, "frame"}}) {
        window.pcSettings()->setCurrentIndex(static_cast<int>(tab));
        QEventLoop settle;
        QTimer::singleShot(1000, &settle, &QEventLoop::quit);
        settle.exec();
        EXPECT_TRUE(
            window.grab().save(folder + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png")));
    }
}

}  // namespace
