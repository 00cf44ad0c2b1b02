// The text object's dialogs and the move dialog, driven as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "core/qt/QtText.h"
#include "layouteditor/ui/dialogs/MoveDialog.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;
using VAlign = padplugin::RotateLabel::VAlign;

namespace {

// Field names are separated by TAB and hold one byte per character, so 0xF6 is "ö". The menu shows
// the name as Unicode, while a caption gets the byte back.
const std::string kTextFields = "F\xF6rnamn[DB]\tEfternamn[DB]";

// Has to be called before the function that opens the dialog, because that function does not
// return until the dialog is closed. The act then runs inside the dialog's own event loop and must
// end it, by OK, Enter or reject, or the test hangs.
void WhenDialog(const char16_t* name, const std::function<void(QDialog&)>& act) {
    const QString wanted = QString::fromUtf16(name);
    // The name is captured by value, since the predicate can run after this function has returned.
    // Asking for visibility as well keeps the act from running before the dialog is laid out,
    // which the height checks depend on.
    fixtures::WhenModal<QDialog>([wanted](QDialog& d) { return d.objectName() == wanted && d.isVisible(); }, act);
}

using editortest::ClickOk;

// findChild gives null unless both the object name and the type W match. Callers use the result at
// once, so the names in these tests must follow the dialogs' object names.
template <class W>
W* Child(QDialog& dialog, const char16_t* name) {
    return dialog.findChild<W*>(QString::fromUtf16(name));
}

TEST(EditTextDialog, LineModesAndAlignment) {
    padplugin::RotateLabel label;
    label.caption = "Rad 1\r\nRad 2";
    label.SetWordWrap(true);
    label.layout = VAlign::Bottom;
    // Starts as the opposite of the expected value, as do the flags and heights beside it, so a
    // callback that never ran fails the checks.
    bool multi = false, bottom = false, alignOnAfterSingle = true;
    int heightMulti = 0, heightSingle = 0;
    QString shown;
    WhenDialog(u"EditTextDialog", [&](QDialog& d) {
        // The opening state is read before btSingle is clicked, because that click changes both
        // the height and the alignment buttons.
        multi = Child<QToolButton>(d, u"btMulti")->isChecked();
        bottom = Child<QToolButton>(d, u"btBottom")->isChecked();
        heightMulti = d.height();
        shown = Child<QTextEdit>(d, u"reText")->toPlainText();
        fixtures::SaveArtifact(d.grab().toImage(), "EditTextDialog-several-lines.png");
        Child<QToolButton>(d, u"btSingle")->click();
        heightSingle = d.height();
        // Joined with "or", so a single alignment button left enabled is enough to fail the check.
        alignOnAfterSingle = Child<QToolButton>(d, u"btTop")->isEnabled() ||
                             Child<QToolButton>(d, u"btMiddle")->isEnabled() ||
                             Child<QToolButton>(d, u"btBottom")->isEnabled();
        fixtures::SaveArtifact(d.grab().toImage(), "EditTextDialog-one-line.png");
        d.reject();
    });
    // False means cancelled. The checks wait until the dialog has closed and work on the values
    // the callback stored.
    EXPECT_FALSE(EditTextObject(label, kTextFields, false));
    EXPECT_TRUE(multi);
    EXPECT_TRUE(bottom);
    EXPECT_EQ(heightMulti, 360);
    EXPECT_EQ(heightSingle, 124);
    EXPECT_FALSE(alignOnAfterSingle);
    // The editor separates lines with a bare "\n", while the caption holds "\r\n".
    EXPECT_EQ(shown, QStringLiteral("Rad 1\nRad 2"));
    // Cancel left the label as it was.
    EXPECT_EQ(label.caption, "Rad 1\r\nRad 2");
    EXPECT_TRUE(label.WordWrap());
    EXPECT_EQ(label.layout, VAlign::Bottom);

    // Back to one line on OK: no wrap, top layout.
    WhenDialog(u"EditTextDialog", [](QDialog& d) {
        // The cancelled run left the label wrapped and bottom aligned, so this dialog opens with
        // several lines again and the click is a real change.
        Child<QToolButton>(d, u"btSingle")->click();
        ClickOk(d);
    });
    EXPECT_TRUE(EditTextObject(label, kTextFields, false));
    EXPECT_FALSE(label.WordWrap());
    EXPECT_EQ(label.layout, VAlign::Top);
}

TEST(EditTextDialog, TextComesBackAsCaption) {
    struct Case {
        QString typed;
        std::string caption;
    };
    // Going back, one final break is dropped and the others become "\r\n": "A\nB\n\n" loses its
    // last "\n" and gives "A\r\nB\r\n". Characters return to one byte, "Ä" as 0xC4.
    const Case cases[] = {
        {QStringLiteral("A\nB\n"), "A\r\nB"},
        {QStringLiteral("A\nB\n\n"), "A\r\nB\r\n"},  // only one final break is dropped
        {QStringLiteral("x\ty"), "x y"},             // a pasted TAB would split the object line
        {QStringLiteral("Ärende"), "\xC4rende"},
    };
    for (const Case& c : cases) {
        padplugin::RotateLabel label;
        // Word wrap makes the dialog open for several lines, the mode in which typed line breaks
        // belong.
        label.SetWordWrap(true);
        WhenDialog(u"EditTextDialog", [&c](QDialog& d) {
            Child<QTextEdit>(d, u"reText")->setPlainText(c.typed);
            ClickOk(d);
        });
        ASSERT_TRUE(EditTextObject(label, kTextFields, false));
        EXPECT_EQ(label.caption, c.caption) << c.typed.toStdString();
    }
}

TEST(EditTextDialog, FieldMenuInsertsAtCaretAndEnterOfOneLineIsOk) {
    padplugin::RotateLabel label;
    label.caption = "Hej !";
    bool tabMovesFocus = false;
    WhenDialog(u"EditTextDialog", [&](QDialog& d) {
        auto* edit = Child<QTextEdit>(d, u"reText");
        tabMovesFocus = edit->tabChangesFocus();
        QTextCursor cursor = edit->textCursor();
        // Position 4 lies after "Hej " and before "!", so the field lands between them, in braces.
        cursor.setPosition(4);
        // textCursor() returns a copy, so moving it has no effect on the editor until it is set
        // back.
        edit->setTextCursor(cursor);
        // The action is triggered directly, without opening the menu, which would start another
        // event loop inside this one.
        for (QAction* action : Child<QMenu>(d, u"pmFields")->actions())
            if (action->text() == QStringLiteral("Förnamn[DB]")) action->trigger();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // No OK click follows: in one-line mode this key press alone must accept the dialog,
        // otherwise the call below would never return.
        QApplication::sendEvent(edit, &enter);
    });
    ASSERT_TRUE(EditTextObject(label, kTextFields, false));
    EXPECT_EQ(label.caption, "Hej {F\xF6rnamn[DB]}!");
    EXPECT_TRUE(tabMovesFocus);

    // Several lines: Enter is a line break and the dialog stays open.
    bool stillOpen = false;
    WhenDialog(u"EditTextDialog", [&](QDialog& d) {
        Child<QToolButton>(d, u"btMulti")->click();
        auto* edit = Child<QTextEdit>(d, u"reText");
        edit->moveCursor(QTextCursor::End);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(edit, &enter);
        edit->insertPlainText(QStringLiteral("Rad 2"));
        // An accepted dialog would be hidden with result 1. Both are read before ClickOk, which
        // ends the dialog.
        stillOpen = d.isVisible() && d.result() == 0;
        ClickOk(d);
    });
    ASSERT_TRUE(EditTextObject(label, kTextFields, false));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(label.caption, "Hej {F\xF6rnamn[DB]}!\r\nRad 2");
}

TEST(LabelTextDialog, Answers) {
    struct Case {
        std::string current;
        std::function<void(QDialog&)> act;
        std::string answer;
        QString shown;
    };
    const auto ok = [](QDialog& d) { ClickOk(d); };
    // An empty answer is a valid choice, "no field", shown as the list's first entry. Cancel
    // therefore needs an answer of its own, "-1", even when a field was current.
    const Case cases[] = {
        {"", ok, "", QStringLiteral("{Ange inte som ledtext")},
        {"Efternamn[DB]", ok, "Efternamn[DB]", QStringLiteral("Efternamn[DB]")},
        {"Titel[DB]", ok, "Titel[DB]", QStringLiteral("Titel[DB]")},  // not in the list: typed
        {"Efternamn[DB]", [](QDialog& d) { d.reject(); }, "-1", QStringLiteral("Efternamn[DB]")},
        {"Efternamn[DB]",
         [](QDialog& d) {
             // Index 0 is the entry for no field, so OK now answers "" although the dialog opened
             // on Efternamn[DB].
             Child<QComboBox>(d, u"ComboBox1")->setCurrentIndex(0);
             ClickOk(d);
         },
         "", QStringLiteral("Efternamn[DB]")},
    };
    for (const Case& c : cases) {
        QString shown;
        WhenDialog(u"LabelTextDialog", [&](QDialog& d) {
            // Read before the act, since one of the acts changes the selection.
            shown = Child<QComboBox>(d, u"ComboBox1")->currentText();
            c.act(d);
        });
        EXPECT_EQ(ChooseLabelTextField(c.current, kTextFields), c.answer) << c.current;
        EXPECT_EQ(shown, c.shown) << c.current;
    }
}

TEST(MoveDialog, Answers) {
    WhenDialog(u"MoveDialog", [](QDialog& d) { ClickOk(d); });
    // The answer is both edit texts and the copy mark, separated by TABs. An unticked box leaves
    // the last part empty, hence the trailing TAB.
    EXPECT_EQ(ShowMoveDialog(), "0\t0\t");
    WhenDialog(u"MoveDialog", [](QDialog& d) {
        Child<QLineEdit>(d, u"Edit1")->setText(QStringLiteral("2,5"));
        // The dialog hands back what was typed without checking that it is a number, so "x" comes
        // through and the caller has to deal with it.
        Child<QLineEdit>(d, u"Edit2")->setText(QStringLiteral("x"));
        Child<QCheckBox>(d, u"ckCopy")->setChecked(true);
        ClickOk(d);
    });
    EXPECT_EQ(ShowMoveDialog(), "2,5\tx\t1");
    WhenDialog(u"MoveDialog", [](QDialog& d) { d.reject(); });
    // Cancel gives an empty string, which cannot be mistaken for OK, whose answer holds two TABs
    // even with empty fields.
    EXPECT_EQ(ShowMoveDialog(), "");
}

}  // namespace
