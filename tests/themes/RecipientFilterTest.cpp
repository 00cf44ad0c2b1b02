/*
 * Checks recipient filters, first as text and then through the two dialogs that edit them. A rule
 * is "column:operator:value"; rules are separated by a TAB in a filter and by "|" in a page value.
 * EditRecipientFilter shows the rules as a list with display names and operator labels, and its
 * New and Edit actions open the rule dialog that EditFilterRule also opens. Both calls return only
 * when their dialog closes, so the tests register a WhenModal callback first and check the
 * captured values afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/core/ui/UiTestSupport.h"
#include "themes/DbFilterDialog.h"
#include "themes/EditRuleDialog.h"
#include "themes/RecipientFilter.h"

using namespace themes;
using namespace core::literals;

namespace {

// Pairs of column and display name, each ended by a TAB. Their order sets the indexes in cbField:
// 0 is Foretag, 1 is Nr and 2 is ENAMN, and the dialog tests below rely on that.
const std::string kFieldMap = "Foretag=" + std::string("Företag"_cp) + "\tNr=Nummer\tENAMN=Efternamn\t";

using uitest::WhenModal;

// Adds a check to uitest::Child so that a missing widget is reported with the name it was looked
// up by.
template <typename T>
T* Child(QWidget* parent, const char* name) {
    T* child = uitest::Child<T>(parent, name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Joins the three columns of each rule as they are displayed, so the operator appears as its label
// and a mapped column under its display name.
std::vector<std::string> Rows(QWidget* dialog) {
    std::vector<std::string> rows;
    auto* list = Child<QTreeWidget>(dialog, "lvRules");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rows.push_back(core::QStringToCp(row->text(0) + u'|' + row->text(1) + u'|' + row->text(2)));
    }
    return rows;
}

using uitest::Click;
// Fires the action itself, without a menu or toolbar. When the action opens a dialog, this returns
// only after that dialog closes, so its callback must already be registered.
void Trigger(QWidget* dialog, const char* action) { Child<QAction>(dialog, action)->trigger(); }

TEST(RecipientFilter, TextForms) {
    EXPECT_EQ(OperatorLabel("="), "= (lika med)");
    EXPECT_EQ(OperatorLabel("<>"), "<> (skilt från)"_cp);
    EXPECT_EQ(OperatorLabel(">="), ">= (större eller lika med)"_cp);
    EXPECT_EQ(OperatorLabel("<"), "< (mindre än)"_cp);
    EXPECT_EQ(OperatorLabel("=>"), "= (lika med)");  // the first character decides
    // An operator outside the known set passes through unchanged in both directions, which lets a
    // filter that uses one survive being shown and saved.
    EXPECT_EQ(OperatorLabel("like"), "like");
    EXPECT_EQ(OperatorFromLabel("<= (mindre eller lika med)"), "<=");
    EXPECT_EQ(OperatorFromLabel("like"), "like");
    for (const auto& op : FilterOperators()) EXPECT_EQ(OperatorFromLabel(OperatorLabel(op)), op);

    const FilterRule cut = ParseFilterRule("Foretag:=:a:b");
    EXPECT_EQ(cut.value, "a");  // a ":" in a value cuts it when read
    const FilterRule shortRule = ParseFilterRule("Foretag");
    // Parts that are missing from a rule read as empty text.
    EXPECT_EQ(shortRule.field, "Foretag");
    EXPECT_EQ(shortRule.op, "");
    EXPECT_EQ(shortRule.value, "");

    const std::string page = "Foretag:=:AB*|Nr:>:5";
    EXPECT_EQ(FilterFromPageValue(page), "Foretag:=:AB*\tNr:>:5");
    EXPECT_EQ(FilterToPageValue(FilterFromPageValue(page)), page);
    // Empty items between or after TABs are not counted as rules.
    EXPECT_EQ(SplitRecipientFilter("a:=:1\t\tb:<:2\t").size(), 2u);
    // Display names match without regard to case, also for "Ö" outside ASCII. An unknown name, as
    // on the next line, is returned as it came.
    EXPECT_EQ(FilterColumnOfDisplay("FÖRETAG"_cp, kFieldMap), "Foretag");
    EXPECT_EQ(FilterColumnOfDisplay("Okänd"_cp, kFieldMap), "Okänd"_cp);
    EXPECT_EQ(FilterDisplayOfColumn("nr", kFieldMap), "Nummer");
    EXPECT_EQ(ForbiddenFilterValueChar("AB*"), '\0');
    // ":" separates the parts of a rule and "|" separates rules in a page value, so neither can
    // stand inside a value.
    EXPECT_EQ(ForbiddenFilterValueChar("a:b"), ':');
    EXPECT_EQ(ForbiddenFilterValueChar("a|b"), '|');
}

// The rule list's edge cases: each row opens the list on a filter, does something, and reads
// what it gave back.
TEST(RecipientFilter, ListTable) {
    struct Row {
        const char* name;
        std::string filter;
        std::vector<std::string> shown;
        // Runs while the list is open and must end with btOK or btCancel so that the call can
        // return.
        std::function<void(QWidget*)> act;
        bool ok;
        std::string result;
    } rows[] = {
        {"a mapped column shows its display name and OK gives the same text",
         "Foretag:=:AB*",
         {std::string("Företag|= (lika med)|AB*"_cp)},
         [](QWidget* d) { Click(d, "btOK"); },
         true,
         "Foretag:=:AB*"},
        {"two rules from the page call become two rows and one TAB",
         FilterFromPageValue("Foretag:=:AB*|Nr:>:5"),
         {std::string("Företag|= (lika med)|AB*"_cp), std::string("Nummer|> (större än)|5"_cp)},
         [](QWidget* d) { Click(d, "btOK"); },
         true,
         "Foretag:=:AB*\tNr:>:5"},
        {"an unknown operator and column are shown and kept",
         "Avd:like:x",
         {"Avd|like|x"},
         [](QWidget* d) { Click(d, "btOK"); },
         true,
         "Avd:like:x"},
        {"deleting the last row gives an empty filter",
         "Nr:<:9",
         {std::string("Nummer|< (mindre än)|9"_cp)},
         [](QWidget* d) {
             // The delete action works on the selected row, so the selection has to come first.
             Child<QTreeWidget>(d, "lvRules")->topLevelItem(0)->setSelected(true);
             Trigger(d, "acDelete");
             Click(d, "btOK");
         },
         true,
         ""},
        {"cancel after changes gives false and the filter as it came",
         "Nr:<:9",
         {std::string("Nummer|< (mindre än)|9"_cp)},
         [](QWidget* d) {
             Child<QTreeWidget>(d, "lvRules")->topLevelItem(0)->setSelected(true);
             Trigger(d, "acDelete");
             Click(d, "btCancel");
         },
         false,
         "Nr:<:9"},
    };
    // Answers yes to each delete question. It lives across all rows, so the two rows that delete
    // leave two requests in total.
    uitest::Responder boxes(core::IDYES);
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> shown;
        QString caption;
        WhenModal([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            // Read before the action, which may delete rows and closes the dialog.
            shown = Rows(dialog);
            row.act(dialog);
        });
        std::string filter = row.filter;
        // The empty callback means that no values are on offer; no row here opens the rule dialog.
        EXPECT_EQ(EditRecipientFilter(filter, kFieldMap, "Mottagarfilter", {}), row.ok);
        EXPECT_EQ(caption, QStringLiteral("Mottagarfilter"));
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(filter, row.result);
    }
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].text, std::string("Är du säker på att du vill ta bort detta filter?"_cp));
    EXPECT_EQ(boxes.requests[0].flags & 0xFF, core::MB_YESNO | core::MB_ICONQUESTION);
}

TEST(RecipientFilter, NewEditAndDeleteThroughTheDialogs) {
    // Counts how often values are fetched, to show that opening the value list again does not
    // fetch a second time.
    int calls = 0;
    const FilterValuesCallback values = [&calls](std::string_view column) {
        ++calls;
        // The callback is given the column name ENAMN, not the display name "Efternamn". Other
        // columns answer "x", so a needless fetch after the change of field would show up in the
        // offered values.
        return std::string(column) == "ENAMN" ? std::string("Andersson\r\nBerg\r\n") : std::string("x\r\n");
    };
    QString newCaption, editCaption;
    bool okEnabledWithoutCondition = true;
    std::vector<std::string> offered;
    std::vector<std::string> finalRows;
    // The rule dialog opens on top of the list, so its callback is registered inside this one,
    // just before the action that opens it.
    WhenModal([&](QWidget* list) {
        // New: first field and "= (lika med)" chosen; the value list fills on its first opening.
        WhenModal([&](QWidget* rule) {
            newCaption = rule->windowTitle();
            auto* field = Child<QComboBox>(rule, "cbField");
            EXPECT_EQ(field->currentIndex(), 0);
            EXPECT_EQ(Child<QComboBox>(rule, "cbCondition")->currentIndex(), 0);
            field->setCurrentIndex(2);  // Efternamn
            auto* value = Child<QComboBox>(rule, "cbValue");
            value->showPopup();
            value->hidePopup();
            field->setCurrentIndex(1);  // another field keeps the list
            value->showPopup();
            value->hidePopup();
            // Collected after the second opening, with Nr selected, yet the values are still those
            // fetched for ENAMN.
            for (int i = 0; i < value->count(); ++i) offered.push_back(core::QStringToCp(value->itemText(i)));
            // The field is now index 1, so the new rule is stored for Nr with the value "Berg".
            value->setEditText(QStringLiteral("Berg"));
            Click(rule, "btOK");
        });
        Trigger(list, "acNew");
        // Edit the new row: an unknown operator opens with no condition and OK disabled.
        auto* rules = Child<QTreeWidget>(list, "lvRules");
        // Written straight into the row, because cbCondition has no "like" entry to choose.
        rules->topLevelItem(0)->setText(1, QStringLiteral("like"));
        rules->topLevelItem(0)->setSelected(true);
        WhenModal([&](QWidget* rule) {
            editCaption = rule->windowTitle();
            auto* condition = Child<QComboBox>(rule, "cbCondition");
            EXPECT_EQ(condition->currentIndex(), -1);
            okEnabledWithoutCondition = Child<QPushButton>(rule, "btOK")->isEnabled();
            // Choosing a condition is what enables OK again, as the next line checks.
            condition->setCurrentIndex(1);  // <>
            EXPECT_TRUE(Child<QPushButton>(rule, "btOK")->isEnabled());
            Click(rule, "btOK");
        });
        Trigger(list, "acEdit");
        finalRows = Rows(list);
        Click(list, "btOK");
    });
    std::string filter;
    EXPECT_TRUE(EditRecipientFilter(filter, kFieldMap, "", values));
    EXPECT_EQ(newCaption, QStringLiteral("Nytt filter"));
    EXPECT_EQ(editCaption, QString::fromUtf8("Ändra filter"));
    EXPECT_FALSE(okEnabledWithoutCondition);
    EXPECT_EQ(calls, 1);
    // The list starts with an empty entry, and the CR LF after "Berg" does not produce another one
    // at the end.
    EXPECT_EQ(offered, (std::vector<std::string>{"", "Andersson", "Berg"}));
    EXPECT_EQ(finalRows, (std::vector<std::string>{std::string("Nummer|<> (skilt från)|Berg"_cp)}));
    // On saving, the display name "Nummer" goes back to Nr and the label "<> (skilt från)" to
    // "<>".
    EXPECT_EQ(filter, "Nr:<>:Berg");
}

TEST(RecipientFilter, RuleDialogRefusesValuesARuleCannotCarry) {
    uitest::Responder boxes(core::IDOK);
    QString caption;
    // Counts the refusals that left the dialog open, one for each bad value.
    int stillOpen = 0;
    WhenModal([&](QWidget* rule) {
        caption = rule->windowTitle();
        auto* value = Child<QLineEdit>(rule, "cbValue");  // no callback: a plain edit box
        value->setText(QStringLiteral("a:b"));
        Click(rule, "btOK");
        stillOpen += rule->isVisible() ? 1 : 0;
        // Several characters here are forbidden; the message names the first one, ")".
        value->setText(QStringLiteral("x);<b>"));
        Click(rule, "btOK");
        stillOpen += rule->isVisible() ? 1 : 0;
        value->setText(QStringLiteral("AB%"));
        Click(rule, "btOK");
    });
    std::string rule;
    // Empty field, operator and value open the dialog for a new rule, with the first field and "="
    // already chosen, which is where "Foretag" and "=" in the result come from.
    EXPECT_TRUE(EditFilterRule("", "", "", kFieldMap, "", {}, rule));
    EXPECT_EQ(caption, QStringLiteral("Ny regel"));
    EXPECT_EQ(stillOpen, 2);
    // The rule comes back with TABs between its parts, not the ":" used in filter text.
    EXPECT_EQ(rule, "Foretag\t=\tAB%");
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].text, "Värdet får inte innehålla tecknet \":\"."_cp);
    EXPECT_EQ(boxes.requests[1].text, "Värdet får inte innehålla tecknet \")\"."_cp);

    WhenModal([](QWidget* dialog) { Click(dialog, "btCancel"); });
    rule = "old";
    EXPECT_FALSE(EditFilterRule("Foretag", "=", "x", kFieldMap, "", {}, rule));
    // Cancel empties the output, so the earlier "old" is gone. EditRecipientFilter differs: it
    // leaves its filter as it was on cancel.
    EXPECT_EQ(rule, "");
}

// The list keeps a rule on an unknown column, but the rule dialog cannot select it: no field is
// chosen and OK stays disabled.
TEST(RecipientFilter, UnknownColumnSelectsNoField) {
    // Both variables start with the opposite of what is expected, so the test also fails if the
    // callback never runs.
    int fieldIndex = 0;
    bool okEnabled = true;
    WhenModal([&](QWidget* rule) {
        fieldIndex = Child<QComboBox>(rule, "cbField")->currentIndex();
        okEnabled = Child<QPushButton>(rule, "btOK")->isEnabled();
        Click(rule, "btCancel");
    });
    std::string rule;
    EXPECT_FALSE(EditFilterRule("Avd", "=", "x", kFieldMap, "", {}, rule));
    EXPECT_EQ(fieldIndex, -1);
    EXPECT_FALSE(okEnabled);
}

}  // namespace
