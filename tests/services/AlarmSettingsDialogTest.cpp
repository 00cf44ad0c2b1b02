// "Inställningar vid larm" offscreen over the evacuation list's test world: filling, the
// printer rows, the message and recipients, and that only OK writes the variables.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "printing/dialogs/EditPrinterButton.h"
#include "services/alerts/AlarmSettingsDialog.h"
#include "services/alerts/AlertMessageEditor.h"
#include "services/alerts/CheckListDialog.h"
#include "tests/services/AlarmFixtures.h"

namespace {

// Answers every box with Answer and keeps the texts.
class AnsweringSink : public core::MessageSink {
public:
    int ShowBox(std::string_view text, std::string_view, int, bool) override {
        texts.emplace_back(text);
        return answer;
    }
    // No is the default, so a question is declined unless a test sets another answer.
    int answer = core::IDNO;
    std::vector<std::string> texts;
};

// A snapshot of the alarm variables that the dialog can write. The defaulted comparison covers
// every member, so a change to a single one is noticed.
struct Variables {
    std::string printers, layout, subject, body, recipients;
    bool disabled;
    static Variables Now() {
        // The values must follow the order of the members: the first five are all strings, so a
        // swap would still compile.
        return {services::AlarmPrinters, services::AlarmMailLayout,     services::AlarmMailSubject,
                services::AlarmMailBody, services::AlarmMailRecipients, services::AlarmMailDisabled};
    }
    bool operator==(const Variables&) const = default;
};

class AlarmSettingsDialog : public alarmtest::AlarmWorld {
protected:
    void SetUp() override {
        // Must come first: the base sets the same variables, and would overwrite the values below.
        AlarmWorld::SetUp();
        // A stored printer row separates its items with semicolons, while the printer editor's
        // text uses tabs; tabs also separate the stored rows from each other.
        services::AlarmPrinters = "Printer=TestA4;FixedLayout=Lista;OffsetTop=1,5;";
        // Variables are stored under internal names and shown under readable ones: this one
        // appears in the dialog as {Mottagarens nuvarande besökare}.
        services::AlarmMailBody = "Se listan. {Recipient.CurrentVisitors}";
        services::AlarmMailSubject = "Larm {enamn}";
        // One host from the database and one typed address, so that the recipient list meets an
        // entry it does not know.
        services::AlarmMailRecipients = "H1;a@x.test";
        sink = std::make_shared<AnsweringSink>();
        previous = core::SetMessageSink(sink);
        // These hooks are shared by the whole process. Replacing them keeps the dialog from
        // opening further windows that would wait for a user.
        auto& windows = services::AlarmSettingsDialogWindows();
        windows.editPrinterButton = [this](std::string& button, std::string_view folder, std::string_view,
                                           std::string_view options) {
            // Read during the call, because the dialog raises the flag only while the editor is
            // open.
            editorSawPreview.push_back(printing::EditorOffersPreview);
            EXPECT_EQ(folder, services::AlarmLayoutFolder);
            EXPECT_EQ(options, "LayType=10\t");
            // No answer stands for Cancel, and the button text is left untouched.
            if (!editorAnswer) return false;
            button = *editorAnswer;
            return true;
        };
        windows.selectFromCheckList = [this](std::string& selected, std::string_view entries,
                                             std::string_view options) {
            checkListEntries = entries;
            checkListOptions = options;
            // The real list, closed with OK.
            services::CheckListDialog list(entries, options);
            list.SetSelected(selected);
            selected = list.Selected();
            return true;
        };
        windows.editMessage = [this](std::string_view title, std::string_view channel, std::string& subject,
                                     std::string& body, bool& disabled, std::string_view) {
            EXPECT_EQ(title, "Meddelande vid larm");
            EXPECT_EQ(channel, "Email");
            messageShown = body;
            // Answers with the readable name, as a user would see it, so that saving has to
            // translate it back.
            body = "Nu: {Mottagarens nuvarande bes\xF6kare}";
            subject = "Brand";
            disabled = true;
            return true;
        };
    }
    void TearDown() override {
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        services::AlarmSettingsDialogWindows() = {};
        core::SetMessageSink(previous);
        AlarmWorld::TearDown();
    }
    std::shared_ptr<AnsweringSink> sink;
    std::shared_ptr<core::MessageSink> previous;
    std::optional<std::string> editorAnswer;
    std::vector<bool> editorSawPreview;
    std::string checkListEntries, checkListOptions, messageShown;
};

// Pairs of field name and caption, separated by tabs. They let the dialog show {enamn} as
// {Efternamn} and store it as {enamn} again.
const char* kFields = "enamn=Efternamn\tfnamn=F\xF6rnamn\t";

TEST_F(AlarmSettingsDialog, FillsEditsAndSavesOnOk) {
    run.Write("Annan.qxl", alarmtest::ListLayout());
    // Differs from the file's name in case only: the file is still selected, and saving writes the
    // folder's spelling, "Annan.qxl".
    services::AlarmMailLayout = "annan.qxl";
    services::AlarmSettingsDialog dialog(kFields);
    ASSERT_EQ(dialog.Printers()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.Printers()->topLevelItem(0)->text(0), QStringLiteral("TestA4"));
    EXPECT_EQ(dialog.Printers()->topLevelItem(0)->text(1), QStringLiteral("Lista"));
    EXPECT_EQ(dialog.PdfLayout()->currentText(), QStringLiteral("Annan.qxl"));
    EXPECT_EQ(dialog.Subject()->text(), QStringLiteral("Larm {Efternamn}"));
    EXPECT_EQ(dialog.Body()->toPlainText(), QString::fromUtf8("Se listan. {Mottagarens nuvarande besökare}"));
    // A filled list has no current row at first, so there is nothing to edit or delete.
    EXPECT_FALSE(dialog.EditButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());

    editorAnswer = "Printer=TestCard\tFixedLayout=Kort\t";
    dialog.NewPrinter();
    // Row 0 is still the row from SetUp; the new printer was added after it.
    dialog.Printers()->setCurrentItem(dialog.Printers()->topLevelItem(0));
    EXPECT_TRUE(dialog.EditButton()->isEnabled());
    // The answer replaces the whole row, so the OffsetTop item of the old one is gone after
    // saving.
    editorAnswer = "Printer=\tFixedLayout=Lista\t";
    dialog.EditPrinter();
    editorAnswer.reset();
    dialog.EditPrinter();  // cancelled: the row stays
    // One call for the new printer and two for the edits, the cancelled one included.
    EXPECT_EQ(editorSawPreview, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(printing::EditorOffersPreview);
    dialog.EditMessage();
    EXPECT_EQ(messageShown, "Se listan. {Mottagarens nuvarande bes\xF6kare}");
    dialog.ChooseRecipients();
    // Only H1 is offered: H2, the other host in the database, has an empty e-mail address.
    EXPECT_EQ(checkListEntries, "H1\tAnna Ek Ekonomi");
    EXPECT_EQ(checkListOptions, "Caption=Ange de mottagare som larmlistan ska skickas till\twidth=1024\theight=640\t");
    EXPECT_EQ(dialog.Recipients()->text(), QStringLiteral("H1"));  // the typed address is dropped
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    dialog.show();
    dialog.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/alarm-settings.png"));

    dialog.Save();
    // The tabs within each row have become semicolons, and a tab now separates the rows: the
    // edited one first, then the added one.
    EXPECT_EQ(services::AlarmPrinters, "Printer=;FixedLayout=Lista;\tPrinter=TestCard;FixedLayout=Kort;");
    EXPECT_EQ(services::AlarmMailLayout, "Annan.qxl");
    EXPECT_EQ(services::AlarmMailSubject, "Brand");
    // The readable name that the message editor gave back is stored under its internal name again.
    EXPECT_EQ(services::AlarmMailBody, "Nu: {Recipient.CurrentVisitors}");
    EXPECT_TRUE(services::AlarmMailDisabled);
    EXPECT_EQ(services::AlarmMailRecipients, "H1");
}

// A list shown on the screen says so in the printer column, whichever way it is stored.
TEST_F(AlarmSettingsDialog, AScreenRowNamesTheScreen) {
    // Three stored forms of the same choice: the name in brackets, an empty printer and "-1".
    services::AlarmPrinters = "Printer=(Granska);FixedLayout=Lista;\tPrinter=;FixedLayout=Kort;\tPrinter=-1;";
    services::AlarmSettingsDialog dialog(kFields);
    ASSERT_EQ(dialog.Printers()->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(dialog.Printers()->topLevelItem(row)->text(0), QString::fromUtf8("Skärmen (Granska)")) << row;
}

TEST_F(AlarmSettingsDialog, MailTextKeepsItsLineBreaks) {
    services::AlarmMailBody = "Rad 1\r\n{enamn}\r\n\r\nRad 3";
    services::AlarmSettingsDialog dialog(kFields);
    // The text box uses a bare line feed for line breaks, while the stored text has carriage
    // return and line feed.
    EXPECT_EQ(dialog.Body()->toPlainText(), QStringLiteral("Rad 1\n{Efternamn}\n\nRad 3"));
    dialog.Save();
    // Saving without an edit gives back the same bytes, the empty line included.
    EXPECT_EQ(services::AlarmMailBody, "Rad 1\r\n{enamn}\r\n\r\nRad 3");
    // The editor gets the text as stored, and what it gives back is kept as given.
    services::AlarmSettingsDialogWindows().editMessage = [this](std::string_view, std::string_view, std::string&,
                                                                std::string& body, bool&, std::string_view) {
        messageShown = body;
        body = "Ny\r\n{Efternamn}\r\n";
        return true;
    };
    dialog.EditMessage();
    EXPECT_EQ(messageShown, "Rad 1\r\n{Efternamn}\r\n\r\nRad 3");
    dialog.Save();
    // The line break at the end is kept, and only the field name is translated.
    EXPECT_EQ(services::AlarmMailBody, "Ny\r\n{enamn}\r\n");
}

TEST_F(AlarmSettingsDialog, OldLayoutPathSelectsItsFileInTheFolder) {
    // The old alarm layout taken over at start-up is a path into the layout folder.
    run.Write("Alfa.qxl", alarmtest::ListLayout());
    // Comes last by name, after "Alfa.qxl" and the "Lista.qxl" from SetUp, so a box that merely
    // showed its first entry would fail.
    run.Write("Zeta.qxl", alarmtest::ListLayout());
    // The folder's path already ends with a separator, so the file name is simply appended.
    services::AlarmMailLayout = layouts.home() + "Zeta.qxl";
    services::AlarmSettingsDialog dialog(kFields);
    EXPECT_EQ(dialog.PdfLayout()->currentText(), QStringLiteral("Zeta.qxl"));
}

TEST_F(AlarmSettingsDialog, CancelChangesNothing) {
    const Variables before = Variables::Now();
    {
        // The scope destroys the dialog before the comparison, so anything written on its way out
        // would be noticed as well.
        services::AlarmSettingsDialog dialog(kFields);
        editorAnswer = "Printer=TestCard\tFixedLayout=Kort\t";
        dialog.NewPrinter();
        dialog.ChooseRecipients();
        dialog.EditMessage();
        // By now the printers, recipients, subject, body and disabled flag have all been changed
        // in the dialog, so a premature write would show.
        dialog.reject();
    }
    EXPECT_EQ(Variables::Now(), before);
}

TEST_F(AlarmSettingsDialog, EmptyListsSaveEmpty) {
    services::AlarmPrinters.clear();
    // Set before the dialog is built, so that its layout box finds no files to list.
    services::AlarmLayoutFolder = tmp.path();  // no ".qxl" here
    services::AlarmSettingsDialog dialog(kFields);
    EXPECT_EQ(dialog.Printers()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.PdfLayout()->count(), 0);
    dialog.Save();
    EXPECT_EQ(services::AlarmPrinters, "");
    // The base fixture had set "Lista.qxl"; with no layout to choose, saving clears it.
    EXPECT_EQ(services::AlarmMailLayout, "");
}

TEST_F(AlarmSettingsDialog, DeleteAsksFirst) {
    services::AlarmSettingsDialog dialog(kFields);
    // Deleting works on the current row, so one has to be selected first.
    dialog.Printers()->setCurrentItem(dialog.Printers()->topLevelItem(0));
    dialog.DeletePrinter();
    // The sink's default answer is No, so the row stays; the same call removes it once the answer
    // is Yes.
    EXPECT_EQ(dialog.Printers()->topLevelItemCount(), 1);
    ASSERT_EQ(sink->texts.size(), 1u);
    EXPECT_EQ(sink->texts[0], "\xC4r du s\xE4ker p\xE5 att du vill ta bort den h\xE4r utskriften?");
    sink->answer = core::IDYES;
    dialog.DeletePrinter();
    EXPECT_EQ(dialog.Printers()->topLevelItemCount(), 0);
    // With the last row gone there is no current row, and the button is disabled again.
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
}

TEST_F(AlarmSettingsDialog, ChangeOpensTheProgramsMessageEditor) {
    // Without a hook the dialog opens the real message editor, which the timer below then
    // operates.
    services::AlarmSettingsDialogWindows().editMessage = nullptr;
    services::AlarmSettingsDialog dialog(kFields);
    EXPECT_TRUE(dialog.MessageButton()->isEnabled());
    QTimer poll;  // the editor has no meta-object of its own: found by its C++ type
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* editor = dynamic_cast<services::AlertMessageEditor*>(QApplication::activeModalWidget());
        // The editor may not be open at the first tick, so the timer keeps trying.
        if (!editor) return;
        // Stopped before the editor is used, so that it is filled in and accepted only once.
        poll.stop();
        editor->SubjectBox()->setPlainText(QStringLiteral("Utrymning"));
        editor->accept();
    });
    // Has to be running before the click, because the click does not return until the editor is
    // closed.
    poll.start(10);
    dialog.MessageButton()->click();
    EXPECT_EQ(dialog.Subject()->text(), QStringLiteral("Utrymning"));
}

}  // namespace
