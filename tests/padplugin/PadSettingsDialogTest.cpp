// The pad settings dialog through the settings entry's dialog mode: the choices and the text and
// stored value they make, the stored values it opens on, the colour dialog of "Välj...", Cancel,
// settings set by the program, a store that refuses the write; and the background: "Ändra" with
// the layout editor's OK and Cancel, layouts that cannot be drawn, a picture that cannot be
// written, and the shipped background files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "padplugin/dialog/PadSettingsDialog.h"
#include "padplugin/render/PadBackground.h"
#include "padplugin/settings/PadSettings.h"
#include "printing/dialogs/ColorCombo.h"
#include "tests/padplugin/PadGoldenPictures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;

// A named namespace of its own: the suites share their names with the dialog class, which other
// sources of this program bring in with their using-directives.
namespace padsettingsdialogtest {

namespace fs = std::filesystem;
using Dialog = padplugin::PadSettingsDialog;

// The tests copy from this folder or compare against it; edits go to the copies under Redist().
const std::string kShippedRedist = std::string(ORVANTA_SOURCE_DIR) + "/dist/Plugin/Interlink_redist/";
constexpr int kChooseItem = 16;  // "Välj..." after the sixteen colours

// A missing file reads as a marker, so comparing it with a real file fails, but two missing files
// count as equal.
std::string Bytes(const std::string& path) {
    return testsupport::PathExists(path) ? testsupport::ReadFileBytes(path) : std::string("<missing>");
}

::testing::AssertionResult SameFile(const std::string& a, const std::string& b) {
    if (Bytes(a) == Bytes(b)) return ::testing::AssertionSuccess();
    // Names the two paths only, since the contents are binary and would swamp the test's output.
    return ::testing::AssertionFailure() << a << " differs from " << b;
}

// The library's folder (the program home here) holding a copy of the shipped background files, a
// fresh settings store, the dialog installed for mode 0, and every box answered and recorded.
class PadDialogFixture : public ::testing::Test {
protected:
    // PadSettings is a global and the store is a file on disk, so both can carry values over from
    // an earlier run. Removing the whole parent folder also clears a folder that stands where the
    // settings file belongs.
    void SetUp() override {
        padplugin::ClearPadSettings();
        fs::remove_all(fs::path(padplugin::PadSettingsFile()).parent_path());
        padplugin::InstallPadSettingsDialog();
        fs::create_directories(Redist());
        for (const char* name : {"back.qxb", "back.bmp"}) fs::copy_file(kShippedRedist + name, Redist() + name);
    }
    void TearDown() override {
        // The provider a test installs captures that test's local variables by reference, so it
        // must not outlive the test.
        printing::SetColorDialogProvider({});
        padplugin::ClearPadSettings();
        fs::remove_all(fs::path(padplugin::PadSettingsFile()).parent_path());
    }

    // Ends in a slash, so file names are appended to it directly.
    std::string Redist() const { return home.home() + "Interlink_redist/"; }

    // Writes the file by hand instead of through QSettings, so a test decides the exact stored
    // text. The quotes keep the semicolons inside the value; without them the INI reader would end
    // it at the first one. Value goes in unescaped and so must hold no quotes or backslashes.
    static void Store(const std::string& value) {
        fs::create_directories(fs::path(padplugin::PadSettingsFile()).parent_path());
        testsupport::WriteFileBytes(padplugin::PadSettingsFile(), "[General]\nSettings=\"" + value + "\"\n");
    }
    // The stored value in its ";" form; none without a store or a value.
    static std::optional<std::string> Stored() {
        // A folder in the file's place counts as no store too.
        if (!fs::is_regular_file(padplugin::PadSettingsFile())) return std::nullopt;
        QSettings store(QString::fromStdString(padplugin::PadSettingsFile()), QSettings::IniFormat);
        if (!store.contains(QStringLiteral("Settings"))) return std::nullopt;
        return store.value(QStringLiteral("Settings")).toString().toStdString();
    }

    // Runs mode 0 with Text in the caller's variable; Act runs on the dialog once it shows and
    // ends it. Gives what the variable holds afterwards.
    std::string Run(const std::string& text, const std::function<void(Dialog&)>& act, bool* result = nullptr) {
        // RunPadSettings returns only after the dialog has closed, so the handler that drives the
        // dialog must be in place before the call.
        fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == "PadSettingsDialog"; },
                                     [&act](QDialog& d) { act(static_cast<Dialog&>(d)); });
        // The plug-in receives the address of the variable and may point it at another text, so
        // the result is read from the variable afterwards and not from the text passed in.
        char16_t* variable = core::NewWideText(text);
        const bool answer = padplugin::RunPadSettings(0, &variable);
        if (result) *result = answer;
        return core::TakeWideText(variable);
    }

    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is sent by hand.
    // That also lets a test choose the item that is already current, which setCurrentIndex alone
    // would pass over silently.
    static void Choose(QComboBox& list, int index) {
        list.setCurrentIndex(index);
        emit list.activated(index);
    }
    // Finds the button by its object name. In the pad settings dialog Button1 accepts and Button2
    // cancels.
    static void Press(Dialog& dialog, const char* button) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
    // Presses "Ändra" and runs Act on the layout editor once it shows.
    static void EditBackground(Dialog& dialog, const std::function<void(layouteditor::LayoutEditorWindow&)>& act) {
        // The editor runs inside the click, so its handler is set up first. When this method
        // returns the editor has closed, and the caller can look at the outcome while the settings
        // dialog is still open.
        fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == "LayoutEditorWindow"; },
                                     [&act](QDialog& d) { act(static_cast<layouteditor::LayoutEditorWindow&>(d)); });
        Press(dialog, "btEditBack");
    }
    static void PressEditor(layouteditor::LayoutEditorWindow& editor, const char* button) {
        QTest::mouseClick(editor.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    const std::vector<std::string>& boxes() const { return m_boxes.texts(); }

    // Constructed before SetUp runs, which already needs Redist() to point into this home.
    fixtures::ProgramHomeScope home;

private:
    // Records for the whole test, so a test that loops over cases has to compare counts and not
    // expect an empty list each time.
    fixtures::BoxRecorder m_boxes;
};

// googletest groups tests by the class name, so these two empty classes give the choices and the
// background files a suite each on the same fixture.
class PadSettingsDialog : public PadDialogFixture {};
class PadBackgroundEdit : public PadDialogFixture {};

// Whether Image holds a pixel of Colour.
bool Shows(const QImage& image, QRgb colour) {
    // The mask drops the alpha byte, so only red, green and blue decide.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
}

// The preview must hold a picture and the point must lie inside it. Grey runs from 0 to 255, and
// the lower half counts as dark.
bool DarkAt(const QLabel& preview, int x, int y) { return qGray(preview.pixmap().toImage().pixel(x, y)) < 128; }

TEST_F(PadSettingsDialog, ChoicesMakeTheTextAndTheStoredValue) {
    struct Case {
        int size, pen, colour;
        std::string text, stored;
    };
    // Index 1 in both lists and colour 0 are the defaults and are left out, so the first case
    // gives an empty text. The stored form is the same text with a semicolon for each tab.
    const std::vector<Case> cases = {
        {1, 1, 0, "", ""},
        {2, 2, 9, "Size=Large\tPenSize=Bold\tPenColor=FF0000\t", "Size=Large;PenSize=Bold;PenColor=FF0000;"},
        {0, 0, 15, "Size=Small\tPenSize=Fine\tPenColor=FFFFFF\t", "Size=Small;PenSize=Fine;PenColor=FFFFFF;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        padplugin::ClearPadSettings();
        // Each case starts from a stored size and pen colour, so the first one also shows that
        // going back to the defaults removes what was stored.
        Store("Size=Small;PenColor=00FF00;");
        bool result = false;
        const std::string text = Run(
            "before",
            [&](Dialog& d) {
                d.SizeList()->setCurrentIndex(c.size);
                d.PenSizeList()->setCurrentIndex(c.pen);
                Choose(*d.PenColorList(), c.colour);
                Press(d, "Button1");
            },
            &result);
        EXPECT_TRUE(result);
        EXPECT_EQ(text, c.text);
        // In the first case the Settings key must exist with an empty value; a missing key would
        // give no value at all and fail here.
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(padplugin::PadSettings, c.text);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PadSettingsDialog, OpensOnTheStoredValuesAndOkKeepsWhatItShows) {
    struct Case {
        std::string stored;
        int size, pen, colour;
        std::string kept, text;
    };
    // Words and hex digits match in any case. An unknown word such as Huge or Thick opens the list
    // on index 1, and a missing PenColor opens on colour 0. A colour outside the sixteen opens on
    // the choose item, and one that does not read becomes FFFFFF there, not at index 15 where
    // white stands. Background is not carried into the text that OK gives.
    const std::vector<Case> cases = {
        {"", 1, 1, 0, "000000", ""},
        {"Size=LARGE;PenSize=bold;PenColor=123456;Background=mine.bmp;", 2, 2, kChooseItem, "123456",
         "Size=Large\tPenSize=Bold\tPenColor=123456\t"},
        {"Size=small;PenSize=Thick;PenColor=00ff00;", 0, 1, 10, "00FF00", "Size=Small\tPenColor=00FF00\t"},
        {"Size=Huge;PenSize=fine;PenColor=zz;", 1, 0, kChooseItem, "FFFFFF", "PenSize=Fine\tPenColor=FFFFFF\t"},
        {"PenColor=;", 1, 1, kChooseItem, "FFFFFF", "PenColor=FFFFFF\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        padplugin::ClearPadSettings();
        Store(c.stored);
        const std::string text = Run("", [&](Dialog& d) {
            EXPECT_EQ(d.SizeList()->currentIndex(), c.size);
            EXPECT_EQ(d.PenSizeList()->currentIndex(), c.pen);
            EXPECT_EQ(d.PenColorList()->currentIndex(), c.colour);
            // The kept colour comes back in upper case, so a stored 00ff00 reads 00FF00.
            EXPECT_EQ(d.PenColorList()->hintHex(), c.kept);
            Press(d, "Button1");
        });
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(PadSettingsDialog, TheChooseItemShowsAndAsksFromTheKeptColour) {
    Store("PenColor=123456;");
    std::vector<QColor> starts;
    // No value stands for a cancelled colour dialog. The provider holds this variable by
    // reference, so setting it partway through the test changes the next answer.
    std::optional<QColor> answer;
    printing::SetColorDialogProvider([&](const printing::ColorDialogRequest& request) {
        starts.push_back(request.start);
        return answer;
    });
    const std::string text = Run("", [&](Dialog& d) {
        printing::ColorCombo& colours = *d.PenColorList();
        EXPECT_TRUE(Shows(colours.grab().toImage(), qRgb(0x12, 0x34, 0x56))) << "the swatch of the kept colour";
        Choose(colours, kChooseItem);  // cancelled: the kept colour stays
        EXPECT_EQ(colours.hintHex(), "123456");
        Choose(colours, 9);  // "Röd", then "Välj..." cancelled: red stays
        Choose(colours, kChooseItem);
        EXPECT_EQ(colours.hintHex(), "FF0000");
        // From here on the colour dialog is accepted with this colour.
        answer = QColor(0x10, 0x20, 0x30);
        Choose(colours, kChooseItem);
        EXPECT_EQ(colours.currentIndex(), kChooseItem);
        Press(d, "Button1");
    });
    EXPECT_EQ(text, "PenColor=102030\t");
    ASSERT_EQ(starts.size(), 3u);
    // One start colour for each time the choose item was activated: first the stored colour, then
    // red, then red again because the cancel in between kept it.
    EXPECT_EQ(starts[0], QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(starts[1], QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(starts[2], QColor(0xFF, 0x00, 0x00));
}

TEST_F(PadSettingsDialog, CancelChangesNothing) {
    Store("Size=Small;Background=mine.bmp;");
    // Starts as true so that the false expected below must come from the call.
    bool result = true;
    const std::string text = Run(
        "the program's text",
        [](Dialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Inst\u00E4llningar ePad"));
            EXPECT_EQ(d.size(), QSize(341, 294));
            EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(d.font().pointSize(), 8);
            d.SizeList()->setCurrentIndex(2);
            Press(d, "Button2");
        },
        &result);
    EXPECT_FALSE(result);
    EXPECT_EQ(text, "the program's text");
    EXPECT_EQ(Stored(), "Size=Small;Background=mine.bmp;");
    // The dialog loads the stored values into PadSettings in their tab form, and Cancel leaves
    // them there. Background survives here, whereas OK would have replaced the text with the
    // dialog's own choices.
    EXPECT_EQ(padplugin::PadSettings, "Size=Small\tBackground=mine.bmp\t");
}

TEST_F(PadSettingsDialog, SettingsOfTheProgramComeBackAndTheStoreIsLeftAlone) {
    Store("Size=Small;");
    char16_t* given = core::NewWideText("Size=Large\tBackground=mine.bmp\t");
    // Mode 2 hands the plug-in settings from the program. They win over the store: the dialog
    // opens on Large although Small is stored.
    padplugin::RunPadSettings(2, &given);
    // The caller keeps ownership of the text it passed, so the plug-in cannot rely on this pointer
    // after mode 2 returns.
    std::free(given);
    bool result = false;
    const std::string text = Run(
        "",
        [](Dialog& d) {
            EXPECT_EQ(d.SizeList()->currentIndex(), 2);
            d.PenSizeList()->setCurrentIndex(2);
            Press(d, "Button1");
        },
        &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(text, "Size=Large\tPenSize=Bold\t");
    // OK gave the new text to the caller, but settings that came from the program are not written
    // to the store.
    EXPECT_EQ(Stored(), "Size=Small;");
}

TEST_F(PadSettingsDialog, AStoreThatRefusesTheWriteShowsTheBoxAndTheTextStillComesBack) {
    // The parent folders are made as well, so the folder standing at the file's own path is what
    // blocks the write.
    fs::create_directories(padplugin::PadSettingsFile());  // a folder where the file goes
    bool result = false;
    const std::string text = Run(
        "",
        [](Dialog& d) {
            d.SizeList()->setCurrentIndex(2);
            Press(d, "Button1");
        },
        &result);
    // A failed save is reported in a box only; the answer and the text are those of a normal OK.
    EXPECT_TRUE(result);
    EXPECT_EQ(text, "Size=Large\t");
    EXPECT_EQ(boxes(), std::vector<std::string>{std::string("Inställningarna kunde inte sparas."_cp)});
}

TEST_F(PadSettingsDialog, MissingOrOddBackgroundFilesShowNoPreviewOrNoEditing) {
    struct Case {
        const char* name;
        std::function<void(const std::string& redist)> arrange;
        bool preview, editable;
    };
    // The two files act separately: back.bmp decides whether a preview shows, back.qxb whether
    // editing is enabled. A case that spoils one of them must leave the other's result as it was.
    const std::vector<Case> cases = {
        {"both shipped", [](const std::string&) {}, true, true},
        {"no back.qxb", [](const std::string& r) { fs::remove(r + "back.qxb"); }, true, false},
        {"no back.bmp", [](const std::string& r) { fs::remove(r + "back.bmp"); }, false, true},
        {"a 24-bit back.bmp",
         [](const std::string& r) {
             // The size is that of the pad's screen, which leaves the colour depth as the reason
             // for showing no preview.
             QImage colour(320, 199, QImage::Format_RGB888);
             colour.fill(Qt::black);
             colour.save(QString::fromStdString(r + "back.bmp"), "BMP");
         },
         false, true},
        {"names in other case",
         [](const std::string& r) {
             // On a file system that tells upper from lower case, this passes only if the files
             // are looked up without regard to case.
             fs::rename(r + "back.qxb", r + "BACK.QXB");
             fs::rename(r + "back.bmp", r + "Back.Bmp");
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have removed or renamed files, and copy_file throws when its target
        // exists, so the folder is rebuilt from nothing.
        fs::remove_all(Redist());
        fs::create_directories(Redist());
        for (const char* name : {"back.qxb", "back.bmp"}) fs::copy_file(kShippedRedist + name, Redist() + name);
        c.arrange(Redist());
        Run("", [&](Dialog& d) {
            EXPECT_EQ(!d.Preview()->pixmap().isNull(), c.preview);
            EXPECT_EQ(d.EditButton()->isEnabled(), c.editable);
            Press(d, "Button2");
        });
    }
}

TEST_F(PadBackgroundEdit, EditorOkRewritesTheLayoutAndThePictureAndThePreviewShowsIt) {
    const std::string layoutBefore = Bytes(Redist() + "back.qxb");
    // Both start at the opposite of what is expected, so the test fails if the dialog's handler
    // never runs.
    bool wasDark = true, isDark = false;
    Run("", [&](Dialog& d) {
        // At 96 dpi the point 30, 20 is about 8 mm across and 5 mm down, within the block added
        // below, which covers 2 to 22 mm across and 2 to 12 mm down.
        wasDark = DarkAt(*d.Preview(), 30, 20);
        EditBackground(d, [](layouteditor::LayoutEditorWindow& editor) {
            EXPECT_EQ(editor.windowTitle().toStdString(), "\u00C4ndra Layout - back.qxb");
            // A black block in the top left corner of the card.
            editor.Document().PendingLine = "typshp\tlft2,00\ttop2,00\twid20,00\thei10,00\tbcl0\tpcl0\tpsz0,25\tknd0\t";
            // Builds the object from PendingLine, which therefore has to be set first.
            ASSERT_TRUE(layouteditor::CreateLayoutObjects(editor.Document(), layouteditor::kFromPendingLine).ok());
            PressEditor(editor, "btOK");
        });
        // Read before Button1 is pressed: the preview must change when the editor closes, not when
        // the settings are accepted.
        isDark = DarkAt(*d.Preview(), 30, 20);
        fixtures::SaveArtifact(d.grab().toImage(), "pad-settings-after-edit.png");
        Press(d, "Button1");
    });
    EXPECT_FALSE(wasDark);
    EXPECT_TRUE(isDark);
    // Compared inside EXPECT_FALSE so that a failure prints the message and not two binary files.
    EXPECT_FALSE(Bytes(Redist() + "back.qxb") == layoutBefore) << "back.qxb was not written again";
    const std::string bitmap = Bytes(Redist() + "back.bmp");
    // A one-bit BMP of 320 x 199: 40 bytes a row times 199 rows is 7960, plus 62 bytes of headers
    // and palette.
    EXPECT_EQ(bitmap.size(), 8022u);
    // Renders the layout as it now stands on disk, so a picture made from the old layout or from
    // unsaved edits would differ.
    const std::optional<std::vector<std::uint8_t>> rendered = padplugin::RenderPadBackground(Redist() + "back.qxb");
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(bitmap == std::string(rendered->begin(), rendered->end())) << "back.bmp is not the new rendering";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PadBackgroundEdit, EditorCancelChangesNeitherFile) {
    Run("", [&](Dialog& d) {
        EditBackground(d, [](layouteditor::LayoutEditorWindow& editor) {
            editor.Document().PendingLine = "typshp\tlft2\ttop2\twid20\thei10\tbcl0\tpcl0\tknd0\t";
            // Gives the editor a real change to throw away; without it, unchanged files would
            // prove nothing about Cancel.
            layouteditor::CreateLayoutObjects(editor.Document(), layouteditor::kFromPendingLine);
            PressEditor(editor, "btCancel");
        });
        // The settings dialog itself is accepted, so its OK must not touch the background files
        // either.
        Press(d, "Button1");
    });
    EXPECT_TRUE(SameFile(Redist() + "back.qxb", kShippedRedist + "back.qxb"));
    EXPECT_TRUE(SameFile(Redist() + "back.bmp", kShippedRedist + "back.bmp"));
}

TEST_F(PadBackgroundEdit, ALayoutThatCannotBeDrawnOrAPictureThatCannotBeWrittenKeepsTheOldPicture) {
    struct Case {
        const char* name;
        std::string layout;  // replaces back.qxb when not empty (the editor writes it back as it reads it)
        bool folderForPicture;
        std::string box;
    };
    // The first case fails while drawing, the second while saving a picture that was drawn; each
    // expects a different box.
    const std::vector<Case> cases = {
        {"a card of no width", "typcsz\tver4.11\twid0\thei54\t\r\n", false, "fel p\xE5 csz"},
        {"a folder where the picture goes", "", true, "Kunde inte spara"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the cases, so each one counts from where the last one stopped.
        const std::size_t boxesBefore = boxes().size();
        fs::remove_all(Redist());
        fs::create_directories(Redist());
        for (const char* name : {"back.qxb", "back.bmp"}) fs::copy_file(kShippedRedist + name, Redist() + name);
        if (!c.layout.empty()) testsupport::WriteFileBytes(Redist() + "back.qxb", c.layout);
        if (c.folderForPicture) {
            fs::remove(Redist() + "back.bmp");
            // A folder with the picture's name cannot be overwritten by a file.
            fs::create_directories(Redist() + "back.bmp");
        }
        // The folder case has no picture bytes to remember; it checks below that the folder is
        // still there.
        const std::string before = c.folderForPicture ? "" : Bytes(Redist() + "back.bmp");
        Run("", [&](Dialog& d) {
            EditBackground(d, [](layouteditor::LayoutEditorWindow& editor) { PressEditor(editor, "btOK"); });
            Press(d, "Button1");
        });
        if (c.folderForPicture)
            EXPECT_TRUE(fs::is_directory(Redist() + "back.bmp"));
        else
            EXPECT_TRUE(Bytes(Redist() + "back.bmp") == before) << "back.bmp changed";
        // Exactly one new box for each case. The assertion also stops the test before back() could
        // be called on an empty list.
        ASSERT_EQ(boxes().size(), boxesBefore + 1);
        EXPECT_NE(boxes().back().find(c.box), std::string::npos) << boxes().back();
        // A failed save must not leave a temporary file beside the layout.
        for (const auto& entry : fs::directory_iterator(Redist()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST_F(PadBackgroundEdit, ALayoutsLogoShowsInThePictureTheEditorsOkMakes) {
    // The same layout that DrawPadGoldenPictures renders directly goes through the editor and the
    // dialog here.
    testsupport::WriteFileBytes(Redist() + "back.qxb", padgolden::LogoBackgroundLayout());
    Run("", [&](Dialog& d) {
        EditBackground(d, [](layouteditor::LayoutEditorWindow& editor) { PressEditor(editor, "btOK"); });
        Press(d, "Button1");
    });
    const std::string bytes = Bytes(Redist() + "back.bmp");
    // The name picks the stored PNG and must match the one DrawPadGoldenPictures gives, so both
    // routes are held to a single picture.
    const golden::GoldenPicture shown{"pad-background-logo",
                                      padgolden::PadPicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))};
    EXPECT_TRUE(golden::MatchesStoredPicture(shown, ORVANTA_SOURCE_DIR "/tests/padplugin/golden"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PadBackgroundEdit, TheShippedLayoutRendersToTheShippedPictureAndTheEditorWritesItBackUnchanged) {
    // Renders straight from the shipped folder, without the dialog, so this part checks the two
    // shipped files against each other. A change to the layout needs a new back.bmp along with it.
    const std::optional<std::vector<std::uint8_t>> rendered =
        padplugin::RenderPadBackground(kShippedRedist + "back.qxb");
    ASSERT_TRUE(rendered);
    EXPECT_TRUE(std::string(rendered->begin(), rendered->end()) == Bytes(kShippedRedist + "back.bmp"))
        << "the shipped back.bmp is not the rendering of the shipped back.qxb";

    Run("", [&](Dialog& d) {
        fixtures::SaveArtifact(d.grab().toImage(), "pad-settings-shipped.png");
        EditBackground(d, [](layouteditor::LayoutEditorWindow& editor) { PressEditor(editor, "btOK"); });
        Press(d, "Button2");
    });
    // Byte for byte: reading the layout and writing it again may not reorder, reformat or drop
    // anything.
    EXPECT_TRUE(SameFile(Redist() + "back.qxb", kShippedRedist + "back.qxb"));
    EXPECT_TRUE(SameFile(Redist() + "back.bmp", kShippedRedist + "back.bmp"));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace padsettingsdialogtest
