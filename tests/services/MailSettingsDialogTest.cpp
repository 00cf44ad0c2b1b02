// The legacy mail settings file's writer and the dialog "Epost inställningar" over a file in the
// program home, offscreen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/SettingCipher.h"
#include "core/qt/QtText.h"
#include "services/alerts/LegacyMailFile.h"
#include "services/alerts/MailSettingsDialog.h"
#include "services/alerts/TemplateBoxes.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace core::literals;
using uitest::Child;

// Pairs of stored field name and shown name, each ended by a tab, in the program's code page. The
// dialog shows {fnamn} as {Förnamn} and must turn it back when it saves.
const std::string kMailFields(std::string_view("fnamn=Förnamn\tenamn=Efternamn\t"_cp));

std::string FilePath() { return testsupport::TestProgramHome() + "MailSettings.cfg"; }

// Both suites below are aliases of this fixture, so they share one settings path. It is cleared
// before and after each test, with remove_all because some tests put a whole folder at that path.
class MailFileTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(FilePath()); }
    void TearDown() override { std::filesystem::remove_all(FilePath()); }
};

using LegacyMailFile = MailFileTest;
using MailSettingsDialog = MailFileTest;

TEST_F(LegacyMailFile, ValuesSetInPlaceAndTheFileReplacedPrivately) {
    // The key stands here twice in different letter case, with a line without "=" between, to show
    // what an update does to duplicates and to lines it cannot read.
    const std::vector<std::string> lines{"Foreign=1", "smtpserver=a", "no equals", "SmtpServer=b", "Other=2"};
    using Lines = std::vector<std::string>;
    // The first match is rewritten in place with the caller's spelling and the later duplicate is
    // dropped, so just one value is left.
    EXPECT_EQ(services::SetLegacyMailValue(lines, "SmtpServer", "c"),
              (Lines{"Foreign=1", "SmtpServer=c", "no equals", "Other=2"}));
    // An empty value removes the key, duplicates too, rather than leaving "SmtpServer=".
    EXPECT_EQ(services::SetLegacyMailValue(lines, "SmtpServer", ""), (Lines{"Foreign=1", "no equals", "Other=2"}));
    // A key that is not there yet goes to the end; with an empty value, as on the next line,
    // nothing is added.
    EXPECT_EQ(services::SetLegacyMailValue(lines, "SmtpPort", "2525").back(), "SmtpPort=2525");
    EXPECT_EQ(services::SetLegacyMailValue(lines, "SmtpPort", ""), lines);

    // An old file readable by all is replaced by one only its owner reads.
    ASSERT_TRUE(testsupport::WriteFileBytes(FilePath(), "SmtpPassword=x\n"));
    ::chmod(FilePath().c_str(), 0644);
    std::string error;
    ASSERT_TRUE(services::WriteLegacyMailFile({"A=1", "B=\xFF"}, &error)) << error;
    // Each line gets CR LF, and the byte 0xFF goes out unconverted, since stored texts use it as
    // their line break.
    EXPECT_EQ(testsupport::ReadFileBytes(FilePath()), "A=1\r\nB=\xFF\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A file that cannot be replaced: false with the reason, nothing left behind.
    std::filesystem::remove(FilePath());
    // A folder that is not empty cannot be replaced by a file, which forces the write to fail even
    // for a privileged user.
    std::filesystem::create_directories(FilePath() + "/inner");
    EXPECT_FALSE(services::WriteLegacyMailFile({"A=1"}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(FilePath() + "/inner"));
    // Looks for left-over working files, whose names would begin with the settings name and a
    // further dot.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::TestProgramHome()))
        EXPECT_EQ(entry.path().filename().string().find("MailSettings.cfg."), std::string::npos);
}

TEST_F(MailSettingsDialog, LoadsConvertsAndSavesTheFile) {
    // The port line ends in LF alone, the password is in clear, and "Foreign" and "Other" are keys
    // the dialog does not know. The expected file below shows what becomes of each.
    ASSERT_TRUE(testsupport::WriteFileBytes(FilePath(),
                                            "Foreign=keep me\r\n"
                                            "SmtpServer=mail.x.test\r\n"
                                            "SmtpPort=2525\n"
                                            "MailMethod=SMTP\r\n"
                                            "SmtpPassword=plainpw\r\n"
                                            "CheckedInSubject={fnamn} har kommit\r\n"
                                            "CheckedInBody=Rad 1 {fnamn[DB]3}\xFFRad 2\r\n"
                                            "CheckedInUI=1\r\n"
                                            "AreaSubject=area s\r\n"
                                            "Other=also kept\r\n"));
    // The handler is set up before ShowMailSettings, because that call does not return until the
    // handler has closed the dialog with a button.
    uitest::WhenModal([](QWidget* dialog) {
        auto* pages = Child<QTabWidget>(dialog, "pcPages");
        EXPECT_EQ(pages->currentIndex(), 1);
        EXPECT_FALSE(pages->isTabVisible(0));
        EXPECT_FALSE(pages->isTabVisible(2));
        EXPECT_FALSE(pages->isTabVisible(3));
        auto* subject = Child<QTextEdit>(dialog, "edCheckedInSubject");
        auto* body = Child<QTextEdit>(dialog, "edCheckedInBody");
        // Stored names become shown names inside the braces; a suffix such as "[DB]3" is kept, and
        // 0xFF becomes a line break.
        EXPECT_EQ(subject->toPlainText(), QStringLiteral("{Förnamn} har kommit"));
        EXPECT_EQ(body->toPlainText(), QStringLiteral("Rad 1 {Förnamn[DB]3}\nRad 2"));
        EXPECT_EQ(Child<QSpinBox>(dialog, "edSmtpPort")->value(), 2525);
        auto* password = Child<QLineEdit>(dialog, "edSmtpPassword");
        EXPECT_EQ(password->text(), QStringLiteral("plainpw"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // The SMTP fields follow the method.
        EXPECT_TRUE(password->isEnabled());
        Child<QRadioButton>(dialog, "rbMapi")->click();
        EXPECT_FALSE(password->isEnabled());
        EXPECT_FALSE(Child<QSpinBox>(dialog, "edSmtpPort")->isEnabled());
        Child<QRadioButton>(dialog, "rbSmtp")->click();
        EXPECT_TRUE(password->isEnabled());
        // 25 is the default port, so saving it must remove the SmtpPort line instead of writing
        // "SmtpPort=25".
        Child<QSpinBox>(dialog, "edSmtpPort")->setValue(25);
        body->setPlainText(QStringLiteral("A {förnamn}\nB"));
        uitest::SaveGrab(dialog, "MailSettingsDialog");
        QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(services::ShowMailSettings(1, kMailFields, false));

    const std::string file = testsupport::ReadFileBytes(FilePath());
    // 13 is the length of "SmtpPassword=", so the value runs from there to the CR that ends the
    // line.
    const std::size_t at = file.find("SmtpPassword=") + 13;
    const std::string encrypted = file.substr(at, file.find('\r', at) - at);
    // The password was read in clear and is written back encrypted, though nobody edited it. It is
    // checked by decrypting, and its text is then used to build the expected file.
    EXPECT_TRUE(core::IsEncryptedSettingValue(encrypted));
    EXPECT_EQ(core::DecryptSettingValue(encrypted), "plainpw");
    // Changed values keep their places, unknown keys stay, and StandardUI, absent before, goes
    // last. The literal is split after \xFF because the following "B" would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(file, "Foreign=keep me\r\nSmtpServer=mail.x.test\r\nMailMethod=SMTP\r\nSmtpPassword=" + encrypted +
                        "\r\nCheckedInSubject={fnamn} har kommit\r\nCheckedInBody=A {fnamn}\xFF"
                        "B\r\nCheckedInUI=1\r\nAreaSubject=area s\r\nOther=also kept\r\nStandardUI=0\r\n");
}

TEST_F(MailSettingsDialog, MethodPortAndTokenCommands) {
    uitest::WhenModal([](QWidget* dialog) {
        auto* settings = static_cast<services::MailSettingsDialog*>(dialog);
        // No file: "MAPI", port 25, empty texts.
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rbMapi")->isChecked());
        EXPECT_EQ(Child<QSpinBox>(dialog, "edSmtpPort")->value(), 25);
        Child<QSpinBox>(dialog, "edSmtpPort")->setValue(2525);
        auto* insert = Child<QToolButton>(dialog, "btInsertToken");
        auto* subject = Child<QTextEdit>(dialog, "edCheckedInSubject");
        EXPECT_FALSE(insert->isEnabled());
        subject->setFocus();
        // The button follows the focus, and focus changes arrive through the event loop, so the
        // test waits instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return insert->isEnabled(); }));
        EXPECT_EQ(settings->Templates()->Current(), subject);
        Child<QPushButton>(dialog, "btCancel")->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !insert->isEnabled(); }));

        subject->setPlainText(QStringLiteral("Hej {Förnamn} {Efternamn}"));
        subject->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return insert->isEnabled(); }));
        QTextCursor cursor = subject->textCursor();
        // Position 7 lies inside {Förnamn}, which spans positions 4 to 13. Removing the token
        // therefore takes the braces too and leaves the blanks on both sides, giving "Hej" and two
        // blanks.
        cursor.setPosition(7);
        subject->setTextCursor(cursor);
        QMenu* menu = settings->Templates()->Menu();
        // The menu is told which box it serves, then aboutToShow is emitted by hand; this
        // refreshes the actions without opening a popup that would block the test.
        settings->Templates()->PrepareMenu(subject);
        emit menu->aboutToShow();
        QAction* remove = menu->findChild<QAction*>(QStringLiteral("miRemoveToken"));
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->isEnabled());
        remove->trigger();
        EXPECT_EQ(subject->toPlainText(), QStringLiteral("Hej  {Efternamn}"));
        // Position 2 is inside "Hej", outside any token, so there is nothing to remove or change,
        // but inserting is still possible. The moved cursor is a copy and takes effect only
        // through setTextCursor.
        cursor.setPosition(2);
        subject->setTextCursor(cursor);
        emit menu->aboutToShow();
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("miChangeToken"))->isEnabled());
        EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("miInsertToken"))->isEnabled());
        QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(services::ShowMailSettings(1, kMailFields, false));
    // Starting without a file, the untouched method and the empty texts leave no lines. The port
    // is written because 2525 differs from the default, and the shown name is back to {enamn}.
    EXPECT_EQ(testsupport::ReadFileBytes(FilePath()),
              "StandardUI=0\r\nCheckedInSubject=Hej  {enamn}\r\nCheckedInUI=0\r\nSmtpPort=2525\r\n");

    // The area pages show with ShowAreaPages and their texts are written.
    uitest::WhenModal([](QWidget* dialog) {
        EXPECT_TRUE(Child<QTabWidget>(dialog, "pcPages")->isTabVisible(2));
        Child<QTextEdit>(dialog, "edAreaResponseBody")->setPlainText(QStringLiteral("Svar"));
        QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(services::ShowMailSettings(1, kMailFields, true));
    EXPECT_NE(testsupport::ReadFileBytes(FilePath()).find("\r\nAreaResponseBody=Svar\r\n"), std::string::npos);
}

TEST_F(MailSettingsDialog, AFailedWriteSaysWhyAndGivesFalse) {
    std::filesystem::create_directories(FilePath() + "/inner");
    // Must exist before the dialog runs: the failed save shows a message box, which is answered
    // and recorded here, so the test does not hang on it.
    uitest::Responder boxes(1);
    uitest::WhenModal([](QWidget* dialog) { QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton); });
    EXPECT_FALSE(services::ShowMailSettings(1, kMailFields, false));
    ASSERT_EQ(boxes.requests.size(), 1u);
    // rfind from position 0 tests for a beginning; the reason after it depends on the system.
    EXPECT_EQ(boxes.requests[0].text.rfind("Kan inte spara MailSettings.cfg: ", 0), 0u) << boxes.requests[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(FilePath() + "/inner"));

    // "Avbryt" writes nothing.
    std::filesystem::remove_all(FilePath());
    uitest::WhenModal(
        [](QWidget* dialog) { QTest::mouseClick(Child<QPushButton>(dialog, "btCancel"), Qt::LeftButton); });
    // Cancel gives false just like a failed save, so the caller cannot tell the two apart by the
    // result. The folder was cleared first, so a file found now could only come from this run.
    EXPECT_FALSE(services::ShowMailSettings(1, kMailFields, false));
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

}  // namespace
