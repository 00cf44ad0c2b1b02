// The field dialog "Datafält" and the token command of the template boxes, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/qt/QtText.h"
#include "services/alerts/EditFieldDialog.h"
#include "services/alerts/FieldTokenEditing.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

using namespace core::literals;
using uitest::Child;

// Each entry is a field name, "=" and the caption shown in the box, closed by a tab. The tokens in
// the text use the caption, not the field name.
const std::string kFieldDialogFields(std::string_view("fnamn=Förnamn\tForetag=Företag\tD=Datum\t"_cp));

// A fixed clock, so that the example year in the date code menu reads 2026 whenever the test runs.
core::TDateTime FieldDialogNow() { return core::EncodeDateTime(2026, 3, 7, 9, 5, 0); }

void Click(QWidget* dialog, const char* button) {
    QTest::mouseClick(Child<QPushButton>(dialog, button), Qt::LeftButton);
}

TEST(EditFieldDialog, EditsTheTokenAtTheCaret) {
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("Hej {Företag[DB]3}!"));
    QTextCursor cursor = edit.textCursor();
    // Position 8 lies inside the token, which starts with "{" at 4 and ends with "}" at 17.
    cursor.setPosition(8);
    edit.setTextCursor(cursor);

    // The checks inside the callback count only if it runs. This flag makes the test fail when no
    // dialog opens.
    bool opened = false;
    // The callback is registered first because the call that opens the dialog returns only when
    // the dialog has closed.
    uitest::WhenModal([&](QWidget* dialog) {
        opened = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ändra datafält"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cbField")->currentText(), QStringLiteral("Företag"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cbField")->maxVisibleItems(), 48);
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rbText")->isChecked());
        EXPECT_EQ(Child<QComboBox>(dialog, "cbDirection")->currentText(), QStringLiteral("Början"));
        EXPECT_EQ(Child<QSpinBox>(dialog, "edStart")->value(), 0);
        EXPECT_EQ(Child<QSpinBox>(dialog, "edCount")->value(), 3);
        // The date controls are off while "Text" is chosen, and the other way round.
        EXPECT_FALSE(Child<QComboBox>(dialog, "cbDateFormat")->isEnabled());
        Child<QRadioButton>(dialog, "rbDate")->click();
        EXPECT_FALSE(Child<QSpinBox>(dialog, "edCount")->isEnabled());
        EXPECT_TRUE(Child<QComboBox>(dialog, "cbDateFormat")->isEnabled());
        // Back to "Text" before the count is changed, as the count box is disabled while "Date" is
        // chosen.
        Child<QRadioButton>(dialog, "rbText")->click();
        // The second direction is written as a minus sign, so a count of 4 becomes "-4" in the
        // token.
        Child<QComboBox>(dialog, "cbDirection")->setCurrentIndex(1);
        Child<QSpinBox>(dialog, "edCount")->setValue(4);
        uitest::SaveGrab(dialog, "EditFieldDialog");
        Click(dialog, "btOK");
    });
    services::EditFieldTokenAtCaret(kFieldDialogFields, &edit);
    ASSERT_TRUE(opened);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Hej {Företag[DB]-4}!"));
    // The new token is one character longer, so its "}" is at 18 and the caret stands just after
    // it, at 19.
    EXPECT_EQ(edit.textCursor().position(), 19);
    EXPECT_FALSE(edit.textCursor().hasSelection());

    // Without a token at the caret the dialog inserts; "Avbryt" changes nothing.
    cursor.setPosition(0);
    // Position 0 is before "Hej", outside the token.
    edit.setTextCursor(cursor);
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Infoga datafält"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cbField")->currentIndex(), 0);
        Click(dialog, "btCancel");
    });
    services::EditFieldTokenAtCaret(kFieldDialogFields, &edit);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Hej {Företag[DB]-4}!"));
}

TEST(EditFieldDialog, TypedFieldAndDateCodes) {
    core::SetNowSource(&FieldDialogNow);
    std::string list;
    // Starts with old text to show that the call overwrites it.
    std::string result = "stale";
    uitest::WhenModal([&](QWidget* dialog) {
        auto* field = Child<QComboBox>(dialog, "cbField");
        ASSERT_TRUE(field->isEditable());  // no list: a name is typed
        EXPECT_EQ(field->currentText(), QStringLiteral("gammal"));
        field->setEditText(QStringLiteral("Avdelning"));
        Child<QRadioButton>(dialog, "rbDate")->click();
        auto* format = Child<QComboBox>(dialog, "cbDateFormat");
        format->setEditText(QStringLiteral("dd "));
        auto* codes = static_cast<services::EditFieldDialog*>(dialog)->DateCodeMenu();
        // The menu is never popped up here, so the signal Qt sends before showing a menu is sent
        // by hand, ahead of reading the actions.
        emit codes->aboutToShow();
        QAction* year = nullptr;
        // An action's data holds the bare code, while its text adds the explanation and today's
        // example.
        for (QAction* action : codes->actions())
            if (action->data().toString() == QStringLiteral("yyyy")) year = action;
        ASSERT_NE(year, nullptr);
        EXPECT_EQ(year->text(), QStringLiteral("yyyy - År som 4 siffror ( 2026 )"));
        year->trigger();
        // The code is added to what was typed: "dd " plus "yyyy".
        EXPECT_EQ(format->currentText(), QStringLiteral("dd yyyy"));
        Click(dialog, "btOK");
    });
    EXPECT_TRUE(services::ShowEditFieldDialog("", "gammal", "", &result, &list));
    // The clock source is global, so it is cleared as soon as the dialog is done with it.
    core::SetNowSource(nullptr);
    // The result is the field with "[DB]", a tab, and the format after "date|".
    EXPECT_EQ(result, "Avdelning[DB]\tdate|dd yyyy");
    // The typed name has been added to the list, which was empty.
    EXPECT_EQ(list, "Avdelning");

    // "Långt datum" and "Standard"; "Avbryt" gives "" and false.
    std::string fields = kFieldDialogFields;
    uitest::WhenModal([&](QWidget* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "cbField")->currentText(), QStringLiteral("Datum"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "rbDate")->isChecked());
        EXPECT_EQ(Child<QComboBox>(dialog, "cbDateFormat")->currentText(), QStringLiteral("Långt datum"));
        Click(dialog, "btOK");
    });
    // The field is found although its letter case differs and it carries "[DB]". The result takes
    // the spelling of the list and a lower-case "long", and the list stays as it was because the
    // field is already in it.
    EXPECT_TRUE(services::ShowEditFieldDialog("", "datum[DB]", "date|LONG", &result, &fields));
    EXPECT_EQ(result, "Datum[DB]\tdate|long");
    EXPECT_EQ(fields, kFieldDialogFields);
    uitest::WhenModal([&](QWidget* dialog) { Click(dialog, "btCancel"); });
    EXPECT_FALSE(services::ShowEditFieldDialog("", "fnamn", "3", &result, &fields));
    // Cancelling empties the result, which still held the text of the call before.
    EXPECT_EQ(result, "");
}

}  // namespace
