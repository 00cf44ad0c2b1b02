// The data-field tokens of the editor's texts, read and changed at the caret of both edit forms,
// and the "Datafält" dialog that builds a reference with its text and date formats.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <functional>

#include "core/DateTime.h"
#include "core/qt/QtText.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;

namespace {

// One edit of each form holding Text with the caret at Caret.
struct EditPair {
    // The forms work directly on these two widgets, so the widgets must outlive them. Members are
    // destroyed in reverse order of declaration, which frees the forms first; keep them declared
    // last.
    QTextEdit rich;
    QLineEdit line;
    std::unique_ptr<TokenEdit> forms[2];

    // Caret counts characters from the start of Text, and both edits get the same value. It has to
    // be set after the text, because replacing the text resets the cursor.
    EditPair(const std::string& text, int caret) {
        rich.setPlainText(core::CpToQString(text));
        QTextCursor cursor = rich.textCursor();
        cursor.setPosition(caret);
        // textCursor() hands out a copy, so the moved cursor has no effect on the edit until it is
        // set back.
        rich.setTextCursor(cursor);
        line.setText(core::CpToQString(text));
        line.setCursorPosition(caret);
        // Index 0 is the multi-line form and index 1 the single-line one; the tests run the same
        // checks over both.
        forms[0] = MakeTokenEdit(rich);
        forms[1] = MakeTokenEdit(line);
    }
};

// Positions used by the tests: "{" is character 6, the name starts at 7, "5" is character 18, "}"
// is 19 and the text ends at 20. The hex escape ends at "r" because that is no hex digit; a letter
// a to f straight after it would be taken into the escape.
const std::string kNamn = "Namn: {F\xF6rnamn[DB]5}";

// A token is returned without its braces as reference, TAB, format. The split comes after "]", or
// at a ":" which is itself dropped, so "{Tid:hh}" gives "Tid", TAB, "hh". An empty result means
// that the caret is in no token.
TEST(FieldTokens, TokenAtCaretOnBothForms) {
    struct Case {
        std::string text;
        int caret;
        std::string token;
    };
    const Case cases[] = {
        {kNamn, 0, ""},
        {kNamn, 6, ""},                    // before "{"
        {kNamn, 7, "F\xF6rnamn[DB]\t5"},   // just inside
        {kNamn, 19, "F\xF6rnamn[DB]\t5"},  // just before "}"
        {kNamn, 20, ""},                   // just after "}", at the end
        {"{A}x", 3, ""},                   // after "}" with text following
        {"{A[DB]} ", 2, "A[DB]\t"},        // no format: an empty item after the TAB
        {"{Tid:hh} ", 2, "Tid\thh"},       // ":" splits before "]"
        {"{a{b} ", 2, ""},                 // nested: a "{" ahead comes first
        {"{abc", 2, ""},                   // never closed
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EditPair edits(c.text, c.caret);
        for (const auto& form : edits.forms)
            EXPECT_EQ(GetFieldTokenAtCaret(*form), c.token) << c.text << " at " << c.caret;
    }
}

TEST(FieldTokens, ReplaceRemoveAndInsertOnBothForms) {
    for (int f = 0; f < 2; ++f) {
        // Caret 10 lies inside the name, so the whole token is exchanged, its old format "5"
        // included. The reference is passed without braces and the function adds them. The caret
        // ends after the new "}": 6 characters before the token plus 15 for "{Efternamn[DB]}" make
        // 21.
        EditPair change(kNamn, 10);
        ReplaceFieldTokenAtCaret("Efternamn[DB]", *change.forms[f]);
        EXPECT_EQ(core::QStringToCp(change.forms[f]->text()), "Namn: {Efternamn[DB]}");
        EXPECT_EQ(change.forms[f]->caret(), 21);

        // An empty reference takes the braces away with the token, but the space before it stays.
        EditPair remove(kNamn, 10);
        ReplaceFieldTokenAtCaret("", *remove.forms[f]);
        EXPECT_EQ(core::QStringToCp(remove.forms[f]->text()), "Namn: ");

        // No token at the caret: the selection is replaced.
        EditPair select("Namn: x", 0);
        // The selection covers "Namn". It gives way to the 8 characters of "{Id[DB]}", which puts
        // the caret at 8.
        select.forms[f]->select(0, 4);
        ReplaceFieldTokenAtCaret("Id[DB]", *select.forms[f]);
        EXPECT_EQ(core::QStringToCp(select.forms[f]->text()), "{Id[DB]}: x");
        EXPECT_EQ(select.forms[f]->caret(), 8);
    }
}

// Setting colours needs cursor work in the document, which must not disturb what the user has
// selected. The selection here starts before the token and ends inside it, and anchor and position
// are checked apart so that its direction counts too.
TEST(FieldTokens, ColouringKeepsCaretAndSelection) {
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("a {X[DB]} b }"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    HighlightFieldTokens(edit);
    EXPECT_EQ(edit.textCursor().anchor(), 1);
    EXPECT_EQ(edit.textCursor().position(), 4);
    const auto colourAt = [&edit](int position) {
        QTextCursor probe(edit.document());
        probe.setPosition(position + 1);  // the format of the character before the position
        return probe.charFormat().foreground().color();
    };
    EXPECT_EQ(colourAt(0), edit.palette().color(QPalette::Text));
    // Characters 2 and 8 are the braces themselves: they take the token's colour, while the
    // characters outside keep the palette's text colour.
    EXPECT_EQ(colourAt(2), QColor(0, 0, 255));
    EXPECT_EQ(colourAt(8), QColor(0, 0, 255));
    EXPECT_EQ(colourAt(10), edit.palette().color(QPalette::Text));
    EXPECT_EQ(colourAt(12), edit.palette().color(QPalette::Text));  // a "}" without "{"
}

// Runs the "Datafält" dialog, lets Act work on it, presses OK (unless Act closed it).
std::string RunEditField(const std::string& field, const std::string& format, const std::string& fields,
                         const std::function<void(QDialog&)>& act) {
    // The handler must be in place before the dialog opens, since the call below returns only when
    // the dialog has closed.
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == QStringLiteral("EditFieldDialog"); },
                                 [act](QDialog& dialog) {
                                     act(dialog);
                                     // A dialog that Act has already closed, as the cancel test
                                     // does, must not get an OK click as well.
                                     if (dialog.isVisible())
                                         dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
                                 });
    // The start value tells a result that the dialog never wrote from one that it set to empty.
    std::string result = "unset";
    ShowEditFieldDialog("Dataf\xE4lt", field, format, result, fields);
    return result;
}

// Items are separated by TAB. The list mixes names with "[DB]", a "Kod=Nr" pair and a bare name,
// since each kind is matched and written back differently; the first item is also the fallback for
// an unknown field.
const std::string kTokenFields = "F\xF6rnamn[DB]\tEfternamn[DB]\tKod=Nr\tNamn";

void SetCut(QDialog& dialog, int start, int count) {
    dialog.findChild<QSpinBox*>(QStringLiteral("edStart"))->setValue(start);
    dialog.findChild<QSpinBox*>(QStringLiteral("edCount"))->setValue(count);
}

// A format is "start,count". A start of 0 is left out, so 0 and 4 give "4", and when both are 0
// neither the format nor its TAB is written.
TEST(EditFieldDialog, CutFormatsWritten) {
    struct Case {
        std::string field;
        int start, count;
        std::string result;
    };
    const Case cases[] = {
        {"Efternamn[DB]", 3, 4, "Efternamn[DB]\t3,4"},
        {"Efternamn[DB]", 0, 4, "Efternamn[DB]\t4"},
        {"Efternamn[DB]", 0, 0, "Efternamn[DB]"},
        {"Namn", 0, 4, "Namn[DB]\t4"},           // "[DB]" only for a name without "[" and ":"
        {"Nr", 2, 1, "Nr[DB]\t2,1"},             // the item after "=" of "Kod=Nr"
        {"Efternamn", 0, 0, "Efternamn[DB]"},    // a bare name finds its "[DB]" item
        {"Saknas[DB]", 0, 0, "F\xF6rnamn[DB]"},  // unknown: item 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunEditField(c.field, "", kTokenFields, [&c](QDialog& d) { SetCut(d, c.start, c.count); }), c.result)
            << c.field;
}

// Only numbers that can be used reach the spin boxes: "*,5" keeps the count with start 0, while
// the negative count in "3,-3" clears both. The "date|" prefix is read without regard to case, and
// an empty date format shows as "Standard".
TEST(EditFieldDialog, FormatsRead) {
    struct Case {
        std::string format;
        int start, count;
        bool date;
        QString dateText;
    };
    const Case cases[] = {
        {"2,5&a,b", 2, 5, false, {}},
        {"*,5", 0, 5, false, {}},
        {"8", 0, 8, false, {}},
        {"abc", 0, 0, false, {}},
        {"3,-3", 0, 0, false, {}},
        {"date|", 0, 0, true, QStringLiteral("Standard")},
        {"DATE|Long", 0, 0, true, QStringLiteral("Långt")},
        {"date|dd/mm", 0, 0, true, QStringLiteral("dd/mm")},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a handler that never ran fails the checks. The widgets must be
        // read while the dialog is open, hence the copies into locals.
        int start = -1, count = -1;
        bool date = false;
        QString dateText;
        const std::string result = RunEditField("Efternamn[DB]", c.format, kTokenFields, [&](QDialog& d) {
            start = d.findChild<QSpinBox*>(QStringLiteral("edStart"))->value();
            count = d.findChild<QSpinBox*>(QStringLiteral("edCount"))->value();
            date = d.findChild<QRadioButton*>(QStringLiteral("rbDate"))->isChecked();
            dateText = d.findChild<QComboBox*>(QStringLiteral("cbDateFormat"))->currentText();
        });
        EXPECT_EQ(start, c.start) << c.format;
        EXPECT_EQ(count, c.count) << c.format;
        EXPECT_EQ(date, c.date) << c.format;
        if (c.date) {
            EXPECT_EQ(dateText, c.dateText) << c.format;
        }
    }
    // The replacement part is dropped on the way back; date formats are written back as shown.
    EXPECT_EQ(RunEditField("Efternamn[DB]", "2,5&a,b", kTokenFields, [](QDialog&) {}), "Efternamn[DB]\t2,5");
    // The dialog shows this format as "Långt" but writes the code "long", so the translated
    // caption never gets into the token.
    EXPECT_EQ(RunEditField("Efternamn[DB]", "date|long", kTokenFields, [](QDialog&) {}), "Efternamn[DB]\tdate|long");
    EXPECT_EQ(RunEditField("Namn", "date|dd/mm", kTokenFields, [](QDialog&) {}), "Namn[DB]\tdate|dd/mm");
    // The standard date format leaves no trace: the result is the bare reference, just as for a
    // cut of 0 and 0.
    EXPECT_EQ(RunEditField("Efternamn[DB]", "date|", kTokenFields, [](QDialog&) {}), "Efternamn[DB]");
}

TEST(EditFieldDialog, CancelAndEmptyList) {
    // Cancelling empties the result instead of handing back the field and format passed in, so a
    // caller can't take "" to mean unchanged text.
    EXPECT_EQ(RunEditField("Efternamn[DB]", "4", kTokenFields, [](QDialog& d) { d.reject(); }), "");
    EXPECT_EQ(RunEditField("Efternamn[DB]", "", "", [](QDialog&) {}), "");
}

// The single-digit minute shows the zero padding of "nn", and March gives a month name to check.
core::TDateTime FixedNow() { return core::EncodeDateTime(2026, 3, 7, 9, 5, 4); }

TEST(EditFieldDialog, DateSamplesOnTheFixedClock) {
    // The clock source is shared by the whole program, so it is put back below before the results
    // are checked.
    core::SetNowSource(&FixedNow);
    std::map<QString, QString> captions;
    QString inserted;
    RunEditField("Efternamn[DB]", "date|", kTokenFields, [&](QDialog& d) {
        d.findChild<QRadioButton*>(QStringLiteral("rbDate"))->setChecked(true);
        auto* menu = d.findChild<QMenu*>(QStringLiteral("pmDateFormat"));
        // The menu is never popped up here, so the signal that fills in the samples is sent by
        // hand.
        emit menu->aboutToShow();
        emit menu->aboutToShow();  // a second opening does not stack the samples
        // Captions are keyed by the code in the action's data. Samples added twice would lengthen
        // the text and fail the comparisons below.
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) captions[action->data().toString()] = action->text();
        fixtures::SaveArtifact(d.grab().toImage(), "EditFieldDialog-date.png");
        auto* combo = d.findChild<QComboBox*>(QStringLiteral("cbDateFormat"));
        // With everything selected, the inserted code replaces the shown text instead of being
        // added to it.
        combo->lineEdit()->selectAll();
        for (const QString& code : {QStringLiteral("yyyy"), QStringLiteral("t")})
            for (QAction* action : menu->actions())
                if (action->data().toString() == code) action->trigger();
        inserted = combo->currentText();
    });
    core::SetNowSource(nullptr);
    EXPECT_EQ(captions[QStringLiteral("yyyy")], QStringLiteral("yyyy - År som 4 siffror ( 2026 )"));
    EXPECT_EQ(captions[QStringLiteral("mmmm")], QStringLiteral("mmmm - Månad som text ( mars )"));
    EXPECT_EQ(captions[QStringLiteral("nn")], QStringLiteral("nn - Minut som 2 siffror ( 05 )"));
    EXPECT_EQ(inserted, QStringLiteral("yyyy"));  // "t" inserts nothing
}

// The same call changes a token or inserts one, depending on the caret, and the window title tells
// which. The token's format fills the dialog first, so the count reads 5 before it is set to 8.
TEST(FieldTokens, EditAtCaretChangesTheToken) {
    QLineEdit line(core::CpToQString(kNamn));
    line.setCursorPosition(10);
    const auto form = MakeTokenEdit(line);
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == QStringLiteral("EditFieldDialog"); },
                                 [](QDialog& d) {
                                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Ändra datafält"));
                                     EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("edCount"))->value(), 5);
                                     d.findChild<QSpinBox*>(QStringLiteral("edCount"))->setValue(8);
                                     d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
                                 });
    EditFieldTokenAtCaret(kTokenFields, *form);
    EXPECT_EQ(core::QStringToCp(line.text()), "Namn: {F\xF6rnamn[DB]8}");

    line.setCursorPosition(2);  // no token: a new one goes in at the caret
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == QStringLiteral("EditFieldDialog"); },
                                 [](QDialog& d) {
                                     EXPECT_EQ(d.windowTitle(), QStringLiteral("Infoga datafält"));
                                     d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
                                 });
    EditFieldTokenAtCaret(kTokenFields, *form);
    // The new token splits "Namn" at position 2 with no spaces added. It names the first item of
    // the list, as no field was given, and the later token is untouched.
    EXPECT_EQ(core::QStringToCp(line.text()), "Na{F\xF6rnamn[DB]}mn: {F\xF6rnamn[DB]8}");
}

}  // namespace
