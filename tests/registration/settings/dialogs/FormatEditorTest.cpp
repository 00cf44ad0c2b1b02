/*
 * Checks the format editor on three levels: the plain conversion between field names and display
 * names, the modal EditDisplayFormat call, and an editor built directly to drive its menu and
 * token routines. A modal call blocks, so those tests queue a zero timer first; its lambda runs in
 * the dialog's own event loop, finds the editor as the active modal widget and closes it. The
 * token routines sit in one object reached through FormatEditorTokenRoutines, outside any single
 * editor, so the tests that bind them hold a TokenRoutinesPin.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "registration/settings/SettingsDialogModel.h"
#include "registration/settings/dialogs/FormatEditor.h"

using namespace registration;
using namespace core::literals;

namespace {

// Finds the entry by object name, not by its visible text. EXPECT_NE records a miss but does not
// end the test, so callers must pass the name of an entry that exists.
QAction* MenuAction(FormatEditor& editor, const char* name) {
    QAction* action = editor.ContextMenu()->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

// Puts the routines back to unbound when a test ends.
struct TokenRoutinesPin {
    // The lambdas a test binds capture its locals by reference, so they must not stay bound for
    // the next test. As a destructor this also runs when an ASSERT leaves the test early.
    ~TokenRoutinesPin() { FormatEditorTokenRoutines() = {}; }
};

TEST(FormatEditor, DisplayNameConversion) {
    const std::string hosts = HostDisplayNames();
    struct Row {
        std::string format;
        std::string shown;
    };
    // Field names match in any letter case and a suffix is carried over, so "{FNAMN:10}" becomes
    // "{Förnamn:10}". The whole name has to match: "{fnamnx}" only starts with a known name and
    // stays.
    const Row rows[] = {
        {"{fnamn} {enamn} {comdep}", std::string("{Förnamn} {Efternamn} {Avdelning}"_cp)},
        {"{FNAMN:10} ({comdep[1]})", std::string("{Förnamn:10} ({Avdelning[1]})"_cp)},
        {"{Extra2} {extra}", "{Extra2} {Extra}"},
        {"{fnamnx} fnamn {fnamn", "{fnamnx} fnamn {fnamn"},  // no token end: left alone
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FieldNamesToDisplayNames(row.format, hosts), row.shown) << row.format;
    }
    // The way back matches the display names with case: a name typed in lower case stays.
    EXPECT_EQ(DisplayNamesToFieldNames("{Förnamn} {Efternamn} {Avdelning}"_cp, hosts), "{fnamn} {enamn} {comdep}");
    EXPECT_EQ(DisplayNamesToFieldNames("{förnamn} {Efternamn:5}"_cp, hosts), std::string("{förnamn} {enamn:5}"_cp));
    // A list whose first item holds no "=" changes nothing.
    EXPECT_EQ(FieldNamesToDisplayNames("{fnamn}", "fnamn\tenamn=Efternamn\t"), "{fnamn}");
    // "enamn=Efternamn" is well formed, yet the bare "fnamn" in front of it stops the whole list
    // from being used, in this direction as well.
    EXPECT_EQ(DisplayNamesToFieldNames("{Efternamn}", "fnamn\tenamn=Efternamn\t"), "{Efternamn}");
}

TEST(FormatEditor, EditDisplayFormatShowsDisplayNamesAndReturnsFieldNames) {
    std::string format = "{fnamn} {enamn} {comdep}";
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<FormatEditor*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns from the lambda only, not from the test body.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Format"));
        EXPECT_EQ(editor->Edit()->toPlainText(), QStringLiteral("{Förnamn} {Efternamn} {Avdelning}"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btOK")), Qt::LeftButton);
    });
    // An empty options string gives the title "Format". The untouched text makes the round trip
    // through display names and comes back as the same field names.
    ASSERT_TRUE(EditDisplayFormat(&format, HostDisplayNames(), {}));
    EXPECT_EQ(format, "{fnamn} {enamn} {comdep}");

    // Typed text: the display name in other letter case stays as typed; Return is OK.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<FormatEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Värdformat"));
        editor->Edit()->clear();
        editor->Edit()->insertPlainText(QStringLiteral("{förnamn} {Efternamn}"));
        QTest::keyClick(editor->Edit(), Qt::Key_Return);
        // The text is unchanged, so Return put in no line break. The editor still exists at this
        // point because the modal call cannot return before this lambda has.
        EXPECT_EQ(editor->Edit()->toPlainText(), QStringLiteral("{förnamn} {Efternamn}"));
    });
    ASSERT_TRUE(EditDisplayFormat(&format, HostDisplayNames(), std::string("Caption=") + std::string("Värdformat"_cp)));
    // Only "{Efternamn}" was recognised; "{förnamn}" is stored just as typed. This mixed value is
    // what the cancelled edit below starts from.
    EXPECT_EQ(format, std::string("{förnamn} {enamn}"_cp));

    // Avbryt leaves the format as it was.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<FormatEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->Edit()->setPlainText(QStringLiteral("{Telefon}"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("btCancel")), Qt::LeftButton);
    });
    EXPECT_FALSE(EditDisplayFormat(&format, HostDisplayNames(), {}));
    EXPECT_EQ(format, std::string("{förnamn} {enamn}"_cp));
}

TEST(FormatEditor, MenuEntriesAndTokenRoutines) {
    TokenRoutinesPin pin;
    {
        // Without the token routines the token button and entries are disabled.
        FormatEditor editor("{fnamn} x", HostDisplayNames(), {});
        // Emitting the signal by hand refreshes the entries as opening the menu would, without
        // popping it up. It is repeated after each change in the edit, since the selection and the
        // undo history decide which entries are enabled.
        editor.ContextMenu()->aboutToShow();
        EXPECT_FALSE(editor.findChild<QToolButton*>(QStringLiteral("btnToken"))->isEnabled());
        for (const char* name : {"miInsertToken", "miChangeToken", "miRemoveToken"})
            EXPECT_FALSE(MenuAction(editor, name)->isEnabled()) << name;
        // The edit's own entries act on the edit.
        MenuAction(editor, "miSelectAll")->trigger();
        editor.ContextMenu()->aboutToShow();
        ASSERT_TRUE(MenuAction(editor, "miDelete")->isEnabled());
        MenuAction(editor, "miDelete")->trigger();
        EXPECT_EQ(editor.Edit()->toPlainText(), QString());
        editor.ContextMenu()->aboutToShow();
        ASSERT_TRUE(MenuAction(editor, "miUndo")->isEnabled());
        MenuAction(editor, "miUndo")->trigger();
        EXPECT_EQ(editor.Edit()->toPlainText(), QStringLiteral("{Förnamn} x"));
    }

    // Bound routines: highlighting after every change, the dialog's names for the token dialog,
    // and "Ta bort datafält" only where the caret is in a token.
    int highlights = 0;
    std::string fieldList;
    std::vector<std::string> replaced;
    // The bound tokenAtCaret lambda reads this variable at each call, so changing it later acts
    // like moving the caret: a name means inside a token, empty means outside.
    std::string tokenAtCaret(std::string_view("Förnamn"_cp));
    FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    tokens.highlight = [&](QTextEdit*) { ++highlights; };
    tokens.tokenAtCaret = [&](QTextEdit*) { return tokenAtCaret; };
    tokens.replaceTokenAtCaret = [&](const std::string& token, QTextEdit*) { replaced.push_back(token); };
    tokens.editTokenAtCaret = [&](const std::string& list, QTextEdit*) { fieldList = list; };

    FormatEditor editor("{fnamn} x", HostDisplayNames(), {});
    // Building the editor highlights the opening text once. The two typed letters then add one
    // call each, which gives 3.
    EXPECT_EQ(highlights, 1);
    QTest::keyClicks(editor.Edit(), QStringLiteral("ab"));
    EXPECT_EQ(highlights, 3);
    auto* button = editor.findChild<QToolButton*>(QStringLiteral("btnToken"));
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The button hands on the same name list that the editor was built with.
    EXPECT_EQ(fieldList, HostDisplayNames());
    MenuAction(editor, "miRemoveToken")->trigger();
    tokenAtCaret.clear();
    MenuAction(editor, "miRemoveToken")->trigger();
    // The first trigger, with "Förnamn" at the caret, replaces the token with an empty string. The
    // second finds no token and must call nothing, so exactly one entry is recorded.
    EXPECT_EQ(replaced, std::vector<std::string>{""});
}

TEST(FormatEditor, BoundTokenRoutinesColourTokensAndEnableTheButton) {
    TokenRoutinesPin pin;
    // Binds the program's own routines, where the test above used recording lambdas.
    BindFieldTokenRoutines();
    FormatEditor editor("{fnamn} x", HostDisplayNames(), {});
    QApplication::processEvents();  // the highlighter colours on its first pass
    EXPECT_TRUE(editor.findChild<QToolButton*>(QStringLiteral("btnToken"))->isEnabled());
    editor.ContextMenu()->aboutToShow();
    EXPECT_TRUE(MenuAction(editor, "miInsertToken")->isEnabled());
    // The token is blue, the text after it is not.
    const QTextBlock block = editor.Edit()->document()->firstBlock();
    // A syntax highlighter puts its colours on the block's layout and not in the document's
    // character formats, so they are read from there. The expected range {0, 9} is "{Förnamn}":
    // seven letters and two braces.
    std::vector<std::pair<int, int>> blue;
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.foreground().color() == QColor(0, 0, 255)) blue.emplace_back(range.start, range.length);
    EXPECT_EQ(blue, (std::vector<std::pair<int, int>>{{0, 9}})) << editor.Edit()->toPlainText().toStdString();
    // "Ta bort datafält" removes the token at the caret.
    QTextCursor cursor = editor.Edit()->textCursor();
    // Position 3 lies within the token, which spans 0 to 9. textCursor() returns a copy, so the
    // caret moves only when the cursor is set back on the edit.
    cursor.setPosition(3);
    editor.Edit()->setTextCursor(cursor);
    MenuAction(editor, "miRemoveToken")->trigger();
    EXPECT_EQ(editor.Edit()->toPlainText(), QStringLiteral(" x"));
}

}  // namespace
