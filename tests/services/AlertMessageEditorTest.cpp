// The alert message editor "Ändra meddelande", offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "core/Cp1252.h"
#include "services/alerts/AlertMessageEditor.h"
#include "services/alerts/TemplateBoxes.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

using namespace core::literals;
using uitest::Child;

// Drives the message editor first through the modal EditAlertMessage, then as a widget built
// directly. The modal test follows subject, body and disabled flag in and out through pointers,
// for OK and for Cancel. The widget test moves focus and caret to see when fields may be inserted
// and what they replace. The field list is tab-separated: "fnamn=Förnamn" pairs a field name with
// its caption, while a bare "Företag" serves as its own caption.
const std::string kEditorFields(std::string_view("fnamn=Förnamn\tenamn=Efternamn\tFöretag\t"_cp));

// Looks only in submenus, at any depth, and returns the first action with that exact text. Null
// means no match, so check the result before triggering it.
QAction* FieldItem(QMenu* menu, const QString& text) {
    for (QMenu* sub : menu->findChildren<QMenu*>())
        for (QAction* action : sub->actions())
            if (action->text() == text) return action;
    return nullptr;
}

TEST(AlertMessageEditor, OkGivesTheEditsAndCancelKeepsThePassedValues) {
    std::string subject = "Hej {fnamn}", body = "Rad 1\r\nRad 2\r\n";
    bool disabled = true;
    // The handler is registered before EditAlertMessage because that call does not return until
    // the dialog is closed, here by the click on OK.
    uitest::WhenModal([](QWidget* dialog) {
        auto* editor = static_cast<services::AlertMessageEditor*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ändra meddelande - Incheckning"));
        EXPECT_EQ(Child<QLabel>(dialog, "lbSubject")->text(), QStringLiteral("Avsändare"));  // "sms"
        EXPECT_FALSE(Child<QCheckBox>(dialog, "cbActive")->isChecked());
        // The line break that ends the passed text is not shown as an empty third line. On the way
        // back it is added again: "Ett\nTvå" returns as "Ett\r\nTv\xE5\r\n", with å as the single
        // cp1252 byte E5.
        EXPECT_EQ(editor->BodyBox()->toPlainText(), QStringLiteral("Rad 1\nRad 2"));
        editor->BodyBox()->setPlainText(QStringLiteral("Ett\nTvå"));
        uitest::SaveGrab(dialog, "AlertMessageEditor");
        QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(services::EditAlertMessage("Incheckning", "sms", &subject, &body, &disabled, kEditorFields));
    EXPECT_EQ(subject, "Hej {fnamn}");
    EXPECT_EQ(body, "Ett\r\nTv\xE5\r\n");
    EXPECT_TRUE(disabled);  // unchanged "Aktivt" comes back as it went in

    uitest::WhenModal([](QWidget* dialog) {
        auto* editor = static_cast<services::AlertMessageEditor*>(dialog);
        EXPECT_EQ(Child<QLabel>(dialog, "lbSubject")->text(), QStringLiteral("Ämne"));
        editor->SubjectBox()->setPlainText(QStringLiteral("changed"));
        editor->BodyBox()->setPlainText(QStringLiteral("changed"));
        // The box shows the opposite of the disabled flag, so ticking it would turn disabled to
        // false if Cancel let the edits through.
        Child<QCheckBox>(dialog, "cbActive")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(dialog, "btCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(services::EditAlertMessage("Incheckning", "Email", &subject, &body, &disabled, kEditorFields));
    EXPECT_EQ(subject, "Hej {fnamn}");
    EXPECT_EQ(body, "Ett\r\nTv\xE5\r\n");
    EXPECT_TRUE(disabled);
}

TEST(AlertMessageEditor, FieldSubmenuAndOneLineSubject) {
    services::AlertMessageEditor editor("Larm", "Email", "", "Hej {fnamn} du", false, kEditorFields);
    auto* insert = Child<QToolButton>(&editor, "btInsertToken");
    QMenu* menu = editor.Templates()->Menu();
    EXPECT_FALSE(insert->isEnabled());  // no box has the focus yet
    // The signal is emitted by hand because the menu is never opened here; its handler refreshes
    // the enabled state of the field submenu.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->findChild<QMenu*>(QStringLiteral("miFields"))->menuAction()->isEnabled());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));

    QTextEdit* body = editor.BodyBox();
    body->setFocus();
    // Focus changes arrive through the event loop, so the button is polled rather than checked
    // right after setFocus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return insert->isEnabled(); }));
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->findChild<QMenu*>(QStringLiteral("miFields"))->menuAction()->isEnabled());
    // "Inget" deletes the token around the caret; a field inserts its caption.
    QTextCursor cursor = body->textCursor();
    // In "Hej {fnamn} du" the token spans positions 4 to 11, so 6 lies inside it. Removing the
    // token leaves the blanks on both sides, hence two in a row.
    cursor.setPosition(6);
    body->setTextCursor(cursor);
    menu->findChild<QAction*>(QStringLiteral("miFieldNone"))->trigger();
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hej  du"));
    QAction* first = FieldItem(menu, QStringLiteral("Förnamn"));
    ASSERT_NE(first, nullptr);
    first->trigger();
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hej {Förnamn} du"));
    // The caret ends up behind the inserted token: it starts at 4 and "{Förnamn}" is 9 characters
    // long, which gives 13.
    EXPECT_EQ(body->textCursor().position(), 13);
    // Position 8 is inside "{Förnamn}", so the next field replaces that token instead of nesting
    // in it.
    cursor.setPosition(8);
    body->setTextCursor(cursor);
    FieldItem(menu, QStringLiteral("Företag"))->trigger();  // a bare caption; replaces the token
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Hej {Företag} du"));
    EXPECT_EQ(editor.Body(), std::string(std::string_view("Hej {Företag} du\r\n"_cp)));

    // The subject stays one line: Return does nothing, pasted line breaks become blanks.
    QTextEdit* subject = editor.SubjectBox();
    subject->setFocus();
    QTest::keyClicks(subject, QStringLiteral("Rad"));
    QTest::keyClick(subject, Qt::Key_Return);
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral(" ett\r\ntvå\nx"));
    // The clipboard takes ownership of the mime object, so the test must not delete it.
    QApplication::clipboard()->setMimeData(mime);
    subject->paste();
    // The pair "\r\n" turns into one blank, not two, and the lone "\n" into one as well.
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("Rad ett två x"));
    EXPECT_EQ(subject->document()->blockCount(), 1);
}

}  // namespace
