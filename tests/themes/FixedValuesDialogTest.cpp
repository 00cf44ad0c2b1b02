/*
 * Drives the modal editor for "name=value" items through its widgets, then checks what
 * EditFieldFixedValues returns and leaves in the string it was given. That call returns only once
 * the dialog closes, so each test first hands uitest::WhenModal a callback that reads the table,
 * acts on it and presses a button. What the callback captures is checked after the call. Text on
 * the Qt side is Unicode, while the item string holds code page bytes, so the checks compare
 * converted bytes.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/core/ui/UiTestSupport.h"
#include "themes/FixedValuesDialog.h"

using namespace themes;
using namespace core::literals;

namespace {

QTableWidget* List(QWidget* dialog) {
    auto* list = uitest::Child<QTableWidget>(dialog, "vle");
    EXPECT_NE(list, nullptr);
    return list;
}

using uitest::Click;

// The rows as "name|value", with whether a name cell could be edited.
std::vector<std::string> Rows(QWidget* dialog, bool* namesEditable) {
    std::vector<std::string> rows;
    QTableWidget* list = List(dialog);
    for (int row = 0; row < list->rowCount(); ++row) {
        // The flag is only ever set, so the caller must start it at false; one editable name in
        // any row is enough.
        if (list->item(row, 0)->flags() & Qt::ItemIsEditable) *namesEditable = true;
        rows.push_back(core::QStringToCp(list->item(row, 0)->text() + u'|' + list->item(row, 1)->text()));
    }
    return rows;
}

TEST(FixedValuesDialog, RowsInAndValuesOut) {
    struct Row {
        const char* name;
        std::string values;
        std::vector<std::string> shown;
        // Runs while the dialog is open and must end by pressing a button, or the call under test
        // would not return.
        std::function<void(QWidget*)> act;
        bool ok;
        // On OK the items are written anew with a TAB after each; on cancel "A=1\tB=2" must come
        // back without that last TAB.
        std::string result;
    };
    const auto pressOk = [](QWidget* d) { Click(d, "btOK"); };
    const Row rows[] = {
        {"two empty values come back with a TAB after each", "A=\tB=", {"A|", "B|"}, pressOk, true, "A=\tB=\t"},
        {"empty values: an empty list, OK gives empty and true", "", {}, pressOk, true, ""},
        {"an item without \"=\" is a field with an empty value; empty items are left out",
         "Namn\t\tF\xF6retag=Acme\t\t",
         {"Namn|", "F\xF6retag|Acme"},
         pressOk,
         true,
         "Namn=\tF\xF6retag=Acme\t"},
        {"a value holding \"=\" stays whole; an empty name stays",
         "Url=a=b\t=x\t",
         {"Url|a=b", "|x"},
         pressOk,
         true,
         "Url=a=b\t=x\t"},
        {"an edited value",
         "A=1\tB=2\t",
         {"A|1", "B|2"},
         [](QWidget* d) {
             // The "å" typed here as Unicode must come back as the single byte E5.
             List(d)->item(1, 1)->setText(QString::fromUtf8("två"));
             Click(d, "btOK");
         },
         true,
         "A=1\tB=tv\xE5\t"},
        {"cancel after an edit leaves the values",
         "A=1\tB=2",
         {"A|1", "B|2"},
         [](QWidget* d) {
             List(d)->item(0, 1)->setText(QStringLiteral("x"));
             Click(d, "btCancel");
         },
         false,
         "A=1\tB=2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> shown;
        bool namesEditable = false;
        QString caption;
        uitest::WhenModal([&](QWidget* d) {
            caption = d->windowTitle();
            shown = Rows(d, &namesEditable);
            // Comes last, since it changes cells and closes the dialog; the caption and the rows
            // must be read before it.
            row.act(d);
        });
        // The call edits its argument in place, so it gets a copy.
        std::string values = row.values;
        EXPECT_EQ(EditFieldFixedValues(values), row.ok);
        EXPECT_EQ(values, row.result);
        EXPECT_EQ(shown, row.shown);
        EXPECT_FALSE(namesEditable);
        EXPECT_EQ(caption, QString::fromUtf8("Fasta fältvärden"));
    }
}

TEST(FixedValuesDialog, ValueTypedWithoutLeavingTheCellIsKept) {
    int columns = 0, nameWidth = 0, valueWidth = 0;
    QString header;
    uitest::WhenModal([&](QWidget* d) {
        QTableWidget* list = List(d);
        columns = list->columnCount();
        nameWidth = list->columnWidth(0);
        valueWidth = list->columnWidth(1);
        header = list->horizontalHeaderItem(0)->text() + u'|' + list->horizontalHeaderItem(1)->text();
        uitest::SaveGrab(d, "FixedValuesDialog");
        list->setCurrentCell(1, 1);  // the value cell's editor opens as it becomes current
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // Selecting everything makes the typed text replace "Kontor" instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Entre"));
        // No Enter or Tab comes first, so "Plats=Entre" is reached only if text still in the open
        // editor counts when OK is pressed.
        Click(d, "btOK");
    });
    std::string values = "Avdelning=Ekonomi\tPlats=Kontor\t";
    EXPECT_TRUE(EditFieldFixedValues(values));
    EXPECT_EQ(values, "Avdelning=Ekonomi\tPlats=Entre\t");
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(nameWidth, 100);
    EXPECT_EQ(valueWidth, 119);
    EXPECT_EQ(header, QString::fromUtf8("Fält|Värde"));
}

TEST(FixedValuesDialog, RefusesValuesThePageCallCannotCarry) {
    struct Row {
        const char* value;
        // The first forbidden character in the text, or '\0' when there is none: "x\t;" answers
        // with the TAB, not the ";".
        char bad;
    };
    const Row rows[] = {
        {"Reception 1", '\0'}, {"a=b:c|d", '\0'}, {"\xC5sa & co", '\0'},    {"", '\0'},
        {"a;b", ';'},          {"f(x)", ')'},     {"it's", '\''},           {"C:\\x", '\\'},
        {"<b>", '<'},          {"a>b", '>'},      {"a\tb", '\t'},           {"a\r\nb", '\r'},
        {"a\nb", '\n'},        {"x\t;", '\t'},    {"MotFilter=a:<:b", '<'},  // not a filter here
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ForbiddenFixedValueChar(row.value), row.bad);
    }

    // Answers the warning box with OK and records it; it must exist before the dialog opens, or
    // the box would wait for a user.
    uitest::Responder boxes(core::IDOK);
    bool openAfterRefusal = false;
    uitest::WhenModal([&](QWidget* d) {
        QTableWidget* list = List(d);
        // The first OK must be refused with the dialog still open and the faulty row current; the
        // second, with "a b", goes through.
        list->item(1, 1)->setText(QStringLiteral("a;b"));
        Click(d, "btOK");
        openAfterRefusal = d->isVisible();
        EXPECT_EQ(list->currentRow(), 1);
        list->item(1, 1)->setText(QStringLiteral("a b"));
        Click(d, "btOK");
    });
    std::string values = "A=1\tB=2\t";
    EXPECT_TRUE(EditFieldFixedValues(values));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(values, "A=1\tB=a b\t");
    // One box for two presses of OK shows that the accepted value raised no warning. The test
    // stops here on a mismatch, because the next lines index the list.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, std::string("Värdet får inte innehålla tecknet \";\"."_cp));
    // The mask keeps the button and icon bits and ignores flags above the low byte.
    EXPECT_EQ(boxes.requests[0].flags & 0xFF, core::MB_OK | core::MB_ICONWARNING);
}

}  // namespace
