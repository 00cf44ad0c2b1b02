// The language editor's window on a System folder of its own, with a fake main window; prompts
// and text dialogs answered from a polling timer, message boxes by the responder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/themes/langeditor/LanguageTestSupport.h"
#include "themes/langeditor/LanguageEditorDialog.h"

using themes::LangPage;

namespace {

// Drives a real editor window over two small language files and checks both what it shows and what
// it leaves behind on disk and in the host's language order. An answer to a prompt must be queued
// before the click or tab change that opens it, because that call does not return until the dialog
// has closed. Message boxes need no queueing: the responder records the text and answers Yes. A
// separate test at the end opens the window on the shipped languages and saves a picture of it.
class LanguageEditorDialog : public langtest::SystemFolderTest {
protected:
    void SetUp() override {
        SystemFolderTest::SetUp();
        Write("Svenska.txt", "[FieldNames]\r\nNamn=Namn\r\n[HTML]\r\nNext=Forts\xE4tt\r\n[Buttons]\r\nbtOK=OK\r\n");
        Write("Other.txt", "[HTML]\r\nNext=Continue\r\n");
        // Makes Other the active language and leaves Svenska inactive, which is why Other gets the
        // first tab although Svenska.txt is written first.
        host.languageOrder = "Other";
        // Yes is the answer to every box, so the delete question goes through without further
        // setup. Tests compare the whole of boxes, so an unexpected box fails them too.
        m_previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return core::IDYES;
        });
        editor = std::make_unique<themes::TdlgEditLang>(host);
    }
    void TearDown() override {
        // The window goes first, while the responder that captures this fixture is still installed
        // and can take a box from its destruction.
        editor.reset();
        core::SetMessageBoxResponder(m_previous);
    }

    // The last entry is the "Nytt språk" tab, so the list is one longer than the number of
    // languages. Names are compared as CP1252 bytes, hence \xE5 for the å.
    std::vector<std::string> TabNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < editor->Tabs()->count(); ++i)
            names.push_back(core::QStringToCp(editor->Tabs()->tabText(i)));
        return names;
    }
    QPushButton* Button(const char* name) const { return editor->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Answers the next name prompt with Name, or cancels it.
    static void AnswerName(std::optional<std::string> name) {
        // The lambda holds its own copy of the name, since it runs after this function has
        // returned.
        langtest::WhenDialogOpens(QStringLiteral("dlgGenEditString"), [name](QDialog* dialog) {
            if (!name) return dialog->reject();
            dialog->findChild<QLineEdit*>(QStringLiteral("edText"))->setText(core::CpToQString(*name));
            dialog->accept();
        });
    }
    // Edits the first row of the "Övriga texter" page to Text through the text dialog.
    void EditFirstOtherText(const std::string& text) {
        QTreeWidget* list = editor->List(LangPage::Other);
        // The edit button works on the current row, so the row is selected before the click.
        list->setCurrentItem(list->topLevelItem(0));
        langtest::WhenDialogOpens(QStringLiteral("dlgEditLangLedtext"), [text](QDialog* dialog) {
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("meText"))->setPlainText(core::CpToQString(text));
            dialog->accept();
        });
        editor->EditButton(LangPage::Other)->click();
    }
    // Column 2 is what the user sees for the edited language. For a row without a translation that
    // is the marker text, not the empty value behind it.
    std::string OtherText(int row) const {
        return core::QStringToCp(editor->List(LangPage::Other)->topLevelItem(row)->text(2));
    }

    // Declared before the editor, which works on this very object, so that it is destroyed after
    // it.
    langtest::FakeLanguageHost host;
    std::unique_ptr<themes::TdlgEditLang> editor;
    std::vector<std::string> boxes;

private:
    core::MessageBoxResponder m_previous;
};

TEST_F(LanguageEditorDialog, OrderedTabsActivationMovesAndClose) {
    ASSERT_TRUE(editor->Open("Other"));
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Other", "Svenska", "Nytt spr\xE5k"}));
    EXPECT_TRUE(editor->ActiveBox()->isChecked());
    EXPECT_EQ(OtherText(0), "Continue");

    editor->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(core::QStringToCp(editor->NameField()->text()), "Svenska");
    EXPECT_FALSE(editor->ActiveBox()->isChecked());
    // Ticking the box appends the language to the tab-separated order without waiting for a save
    // or for the window to close.
    editor->ActiveBox()->click();
    EXPECT_EQ(host.languageOrder, "Other\tSvenska") << "changed at once";

    Button("btLeft")->click();
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Svenska", "Other", "Nytt spr\xE5k"}));
    EXPECT_EQ(editor->Tabs()->currentIndex(), 0);
    // Positions are counted from 0, like the tab index.
    EXPECT_EQ(editor->PositionLabel()->text(), QStringLiteral("0"));
    // A language already furthest to the left stays where it is.
    Button("btLeft")->click();
    EXPECT_EQ(editor->Tabs()->currentIndex(), 0);
    editor->Tabs()->setCurrentIndex(1);
    // Index 1 is the last language. Moving it right would put it past the "Nytt språk" tab, which
    // has to stay last, so nothing changes.
    Button("btRight")->click();
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Svenska", "Other", "Nytt spr\xE5k"}));
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);

    editor->CloseButton()->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // Activation gave "Other\tSvenska"; after the moves and the close the order follows the tabs
    // instead.
    EXPECT_EQ(host.languageOrder, "Svenska\tOther");
}

TEST_F(LanguageEditorDialog, NewLanguageCancelledAndConfirmed) {
    ASSERT_TRUE(editor->Open("Other"));
    AnswerName(std::nullopt);
    // With two languages the "Nytt språk" tab has index 2. Selecting it opens the name prompt, and
    // a cancelled prompt returns to the tab that was selected before.
    editor->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 0);
    EXPECT_EQ(OtherText(0), "Continue");
    EXPECT_EQ(TabNames().size(), 3u);

    AnswerName("Deutsch");
    editor->Tabs()->setCurrentIndex(2);
    // The new language is put in before the "Nytt språk" tab, so index 2 now means Deutsch and the
    // prompt tab has moved to 3.
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Other", "Svenska", "Deutsch", "Nytt spr\xE5k"}));
    EXPECT_EQ(editor->Tabs()->currentIndex(), 2);
    EXPECT_EQ(core::QStringToCp(editor->NameField()->text()), "Deutsch");
    // Rows without a translation are marked, and the first save writes only what was translated:
    // the pages show the Swedish text for the rest.
    EXPECT_EQ(OtherText(0), "(ej \xF6versatt)");
    EXPECT_EQ(OtherText(1), "(ej \xF6versatt)");
    EXPECT_TRUE(editor->List(LangPage::Other)->topLevelItem(0)->font(2).italic());
    editor->Pages()->setCurrentIndex(static_cast<int>(LangPage::Other));
    editor->show();
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    editor->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/language-editor-new-language.png"));
    QTreeWidget* other = editor->List(LangPage::Other);
    EXPECT_GE(other->visualItemRect(other->topLevelItem(0)).height(), QFontMetrics(other->font()).lineSpacing() + 4)
        << "a row has room for the marks over \u00C5, \u00C4 and \u00D6";
    // A language without a flag file gets a plain white picture of 32 x 16, probed here at two
    // opposite corners.
    const QImage flag = editor->TabFlags().at(2).active;
    EXPECT_EQ(flag.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flag.pixel(31, 15), qRgb(255, 255, 255));
    // Its flag shows on its tab as soon as it is chosen.
    QImage chosen(32, 16, QImage::Format_RGB32);
    chosen.fill(qRgb(0, 90, 200));
    chosen.setPixel(0, 0, qRgb(255, 255, 255));  // the corner's colour is the transparent one
    // The file is called de.png so that the name Deutsch.bmp can only have come from the language,
    // not from the chosen picture.
    const QString chosenPath = QString::fromStdString(testsupport::TestProgramHome() + "/de.png");
    ASSERT_TRUE(chosen.save(chosenPath, "PNG"));
    editor->ChangeFlagTo(core::QStringToCp(chosenPath));
    EXPECT_EQ(editor->TabFlags().at(2).active.pixel(10, 10), qRgb(0, 90, 200));
    EXPECT_TRUE(Exists("Deutsch.bmp"));
    EXPECT_FALSE(Exists("Deutsch.png"));
    EXPECT_FALSE(Exists("Deutsch.txt")) << "a new language has no file until it is saved";
    EditFirstOtherText("Weiter");
    EXPECT_EQ(OtherText(0), "Weiter");
    EXPECT_FALSE(editor->List(LangPage::Other)->topLevelItem(0)->font(2).italic());
    // Leaving the tab saves the language. The expected file holds the single translated key, with
    // no trace of the rows still marked as untranslated.
    editor->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(Read("Deutsch.txt"), "[HTML]\r\nNext=Weiter\r\n");
    editor->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(OtherText(1), "(ej \xF6versatt)");

    // A name that exists selects that language; a refused one goes back.
    AnswerName("svenska");
    // Names match without regard to letter case, so "svenska" finds the tab Svenska at index 1.
    // The count stays at 4: three languages and the prompt tab.
    editor->Tabs()->setCurrentIndex(3);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    EXPECT_EQ(TabNames().size(), 4u);
    AnswerName("../x");
    editor->Tabs()->setCurrentIndex(3);
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    // One box for the whole test: neither the cancelled prompt nor the existing name gave a
    // message.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Namnet \"../x\" kan inte anv\xE4ndas."}));
}

TEST_F(LanguageEditorDialog, ChangesAreSavedOnTabChangeAndDeletedLanguagesLeaveNoFile) {
    Write("Dansk.txt", "[HTML]\r\nNext=Videre\r\n");
    Write("Dansk.png", "flag");
    ASSERT_TRUE(editor->Open("Other"));
    EditFirstOtherText("Go on\nnow");
    EXPECT_EQ(OtherText(0), "Go on<br>now");
    EXPECT_TRUE(editor->Modified());
    // The active language comes first, then the inactive ones, here Dansk before Svenska.
    ASSERT_EQ(TabNames(), (std::vector<std::string>{"Other", "Dansk", "Svenska", "Nytt spr\xE5k"}));
    editor->Tabs()->setCurrentIndex(1);
    EXPECT_NE(Read("Other.txt").find("Next=Go on<br>now\r\n"), std::string::npos);

    // Leaves an unsaved change on the language about to be deleted. If the delete did not drop it,
    // a later save would bring Dansk.txt back, which the check after closing would catch.
    EditFirstOtherText("Fortsaet");
    Button("btDelete")->click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"\xC4r du s\xE4ker p\xE5 att du vill ta bort det h\xE4r spr\xE5ket?"}));
    EXPECT_EQ(TabNames(), (std::vector<std::string>{"Other", "Svenska", "Nytt spr\xE5k"}));
    EXPECT_EQ(core::QStringToCp(editor->NameField()->text()), "Other") << "the tab to the left";
    EXPECT_EQ(OtherText(0), "Go on<br>now");
    editor->CloseButton()->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_FALSE(Exists("Dansk.txt"));
    EXPECT_FALSE(Exists("Dansk.png"));
}

TEST_F(LanguageEditorDialog, CloseBoxReturnsFalseAndKeepsTheActivation) {
    // Run blocks until the window closes, so the steps are queued to run from its event loop. With
    // the editor as context object, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, editor.get(), [this] {
        editor->Tabs()->setCurrentIndex(1);
        editor->ActiveBox()->click();
        editor->close();
    });
    EXPECT_FALSE(editor->Run("Other"));
    EXPECT_EQ(host.languageOrder, "Other\tSvenska");
}

TEST_F(LanguageEditorDialog, UnwritableLanguageFileKeepsTheWindowOpen) {
    ASSERT_TRUE(editor->Open("Other"));
    AnswerName("Deutsch");
    editor->Tabs()->setCurrentIndex(2);
    EditFirstOtherText("Weiter");
    // A folder with the file's name makes the save fail whatever rights the user running the tests
    // has. It can be created because Deutsch has no file before its first save.
    std::filesystem::create_directory(SystemFile("Deutsch.txt"));
    editor->CloseButton()->click();
    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Misslyckades att spara spr\xE5ket \"Deutsch\"."}));

    // The edit survived the failed save, so a second close, with the obstacle gone, writes it.
    std::filesystem::remove(SystemFile("Deutsch.txt"));
    editor->CloseButton()->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_NE(Read("Deutsch.txt").find("Next=Weiter\r\n"), std::string::npos);
}

TEST_F(LanguageEditorDialog, EmptyLanguageAsksForANameAndMakesIt) {
    AnswerName(std::nullopt);
    EXPECT_FALSE(editor->Open(""));
    AnswerName("Dansk");
    // Read before Open, so the new file is compared with the Swedish one as it stood. Unlike a
    // language added through the tab, this one has its file at once, as a full copy.
    const std::string swedish = Read("Svenska.txt");
    ASSERT_TRUE(editor->Open(""));
    EXPECT_EQ(Read("Dansk.txt"), swedish);
    EXPECT_EQ(core::QStringToCp(editor->Tabs()->tabText(editor->Tabs()->currentIndex())), "Dansk");
}

}  // namespace

// The window on the shipped languages, as a picture in build/test-artifacts/language-editor/ (run
// under xvfb-run with QT_QPA_PLATFORM=xcb to look at it with real fonts).
TEST(LanguageEditorDialogPicture, ShippedLanguages) {
    const std::string shipped = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/";
    // No fixture prepares the folder for this test, so it is emptied here; files left by an
    // earlier test would otherwise show up as languages.
    std::filesystem::remove_all(themes::SystemFolderPath());
    std::filesystem::create_directories(themes::SystemFolderPath());
    std::filesystem::copy(shipped, themes::SystemFolderPath(), std::filesystem::copy_options::recursive);
    QImage flag(60, 40, QImage::Format_RGB32);
    flag.fill(qRgb(0, 36, 125));
    // Draws a cross through whole-number division: y / 3 == 6 holds for rows 18 to 20 and x / 3 ==
    // 9 for columns 27 to 29, two bars three pixels wide.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (y / 3 == 6 || x / 3 == 9) flag.setPixel(x, y, qRgb(207, 20, 43));
    ASSERT_TRUE(flag.save(QString::fromStdString(themes::SystemFolderPath() + "English.png")));
    langtest::FakeLanguageHost host;
    host.startTheme = "Standard";
    host.languageOrder = "Svenska\tEnglish";
    // Two errands rather than one, since the errand field gets a row from two upwards.
    host.regArende = "M\xF6te\tLeverans";
    host.errandNames = "M\xF6te\tLeverans";
    themes::TdlgEditLang editor(host);
    ASSERT_TRUE(editor.Open("English"));
    editor.Pages()->setCurrentIndex(static_cast<int>(LangPage::Other));
    editor.show();
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR) + QStringLiteral("/language-editor");
    std::filesystem::create_directories(folder.toStdString());
    EXPECT_TRUE(editor.grab().save(folder + QStringLiteral("/editor.png")));
    EXPECT_GT(editor.List(LangPage::Other)->topLevelItemCount(), 5);
}
