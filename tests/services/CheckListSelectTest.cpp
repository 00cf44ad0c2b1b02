// "Välj kunder": the find and sort rules, then the dialog offscreen (jumps, checks, options).
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "services/alerts/CheckListDialog.h"

namespace {

// Each line is a key, a tab and a description. \xD6 is one Windows-1252 byte, and the literal is
// split right after it because "b" and "e" are hex digits that would otherwise be read as part of
// the escape.
const std::vector<std::string> kLines{
    "30\t\xD6"
    "berg \xD6rjan",
    "12\tBerg Bo", "31\tAnder Ann", "7\tbagge Bea", "A1\tZorn Zeb"};
// The rows of kLines in the same order, joined by CRLF with none after the last. Keep the two in
// step: row numbers expected of the dialog count from this order.
const std::string kEntries =
    "30\t\xD6"
    "berg \xD6rjan\r\n12\tBerg Bo\r\n31\tAnder Ann\r\n7\tbagge Bea\r\nA1\tZorn Zeb";

// Rows count from 0, and -1 means nothing was found, which is also the answer for an empty search
// text.
TEST(CheckListSelect, FindRule) {
    const struct {
        const char* sought;
        int row;
    } cases[] = {
        {"3", 0},   // an integer: the shown text begins with it
        {"12", 1},  // the key
        {"a1", 4},  // the key, letter case ignored
        {"B", 1},   // the first letter of a description ("bagge" is later)
        {"b", 1},  {"\xD6", 0}, {"Z", 4}, {"9", -1}, {"Q", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(services::FindCheckListEntry(kLines, c.sought), c.row) << c.sought;
}

TEST(CheckListSelect, AnExactKeyWinsOverALongerKeyListedBefore) {
    // Sorted by first name, host 123 comes before host 12: "12" must stay host 12.
    const std::vector<std::string> lines{"123\tAnna Ek", "12\tBo Berg", "7\tCia Dahl"};
    const struct {
        const char* sought;
        int row;
    } cases[] = {
        {"12", 1},   // the key itself, though "123 - ..." begins with it
        {"123", 0},  // the key itself
        {"1", 0},    // no such key: the first text that begins with it
        {"7", 2},   {"8", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(services::FindCheckListEntry(lines, c.sought), c.row) << c.sought;
    // The same rule seen through the dialog: if "12" were matched by its beginning, row 0 would be
    // checked and Selected() would give "123\t".
    services::CheckListDialog dialog("123\tAnna Ek\r\n12\tBo Berg\r\n7\tCia Dahl", "");
    dialog.SetSelected("12\t");
    EXPECT_EQ(dialog.Selected(), "12\t");
}

TEST(CheckListSelect, SortsIgnoreCaseWithSwedishLettersLast) {
    std::vector<std::string> lines = kLines;
    // Column 1 sorts by description and column 0 by key. "bagge" must land before "Berg"; in plain
    // byte order a lower-case "b" would come after "Z".
    services::SortCheckListLines(1, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"31\tAnder Ann", "7\tbagge Bea", "12\tBerg Bo", "A1\tZorn Zeb",
                                               "30\t\xD6"
                                               "berg \xD6rjan"}));
    services::SortCheckListLines(0, lines);
    // Keys sort as text, not as numbers: "12" comes first although "7" is the smaller number.
    EXPECT_EQ(lines.front(), "12\tBerg Bo");
    EXPECT_EQ(lines.back(), "A1\tZorn Zeb");
}

TEST(CheckListSelect, UnknownKeysDroppedAndChecksKeptThroughJumps) {
    services::CheckListDialog dialog(kEntries, "");
    // Keys are passed and returned with a tab after each one, the last included.
    dialog.SetSelected("12\tnobody@x.test\t7\t");
    EXPECT_EQ(dialog.Selected(), "12\t7\t");
    EXPECT_EQ(dialog.List()->currentRow(), 1);
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("2 / 5 markerade"));
    EXPECT_EQ(dialog.List()->item(0)->text(), QString::fromUtf8("30 - \u00D6berg \u00D6rjan"));

    // Enabled by the entries: digits by keys, letters by descriptions.
    for (const auto& [caption, enabled] : {std::pair{"1", true},
                                           {"3", true},
                                           {"5", false},
                                           {"A", true},
                                           {"B", true},
                                           {"Z", true},
                                           {"C", false},
                                           {"\xD6", true}})
        EXPECT_EQ(dialog.JumpButton(caption)->isEnabled(), enabled) << caption;

    // A letter sorts by description first, giving 31, 7, 12, A1, 30, and then goes to the first
    // match, which is row 1.
    dialog.JumpButton("B")->click();
    EXPECT_EQ(dialog.SortColumn(), 1);
    EXPECT_EQ(dialog.Lines()[0], "31\tAnder Ann");
    EXPECT_EQ(dialog.List()->currentRow(), 1);  // "bagge Bea"
    // Selected() follows the order shown, so the same two checks now come out as 7 before 12.
    EXPECT_EQ(dialog.Selected(), "7\t12\t");

    // A digit sorts by key again: 12, 30, 31, 7, A1. The first key beginning with 3 is 30.
    dialog.JumpButton("3")->click();
    EXPECT_FALSE(dialog.JumpButton("B")->isChecked());  // one button down at a time
    EXPECT_EQ(dialog.SortColumn(), 0);
    EXPECT_EQ(dialog.Lines()[dialog.List()->currentRow()],
              "30\t\xD6"
              "berg \xD6rjan");
    EXPECT_EQ(dialog.Selected(), "12\t7\t");

    dialog.CheckAllButton()->click();
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("5 / 5 markerade"));
    dialog.CheckNoneButton()->click();
    EXPECT_EQ(dialog.Selected(), "");
}

TEST(CheckListSelect, SingleModeAndOptions) {
    services::CheckListDialog dialog(kEntries, "single=1\tcaption=Ange mottagare\tWidth=500\tHeight=x\tColumns=2\t");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Ange mottagare"));
    EXPECT_EQ(dialog.width(), 500);
    EXPECT_EQ(dialog.height(), 444);  // not an integer: unchanged
    EXPECT_FALSE(dialog.CheckAllButton()->isEnabled());
    EXPECT_FALSE(dialog.CheckNoneButton()->isEnabled());
    dialog.List()->item(0)->setCheckState(Qt::Checked);
    // With single=1 a new check clears the earlier one, so only row 3, key 7, is left.
    dialog.List()->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(dialog.Selected(), "7\t");
    EXPECT_EQ(dialog.Status()->text(), QStringLiteral("1 / 5 markerade"));
    // The dialog is shown before measuring, since the viewport gets its final size from the
    // layout.
    dialog.show();
    // Two cells fit in the viewport and three do not, which together pin the list to exactly two
    // columns.
    EXPECT_LE(dialog.List()->gridSize().width() * 2, dialog.List()->viewport()->width());
    EXPECT_GT(dialog.List()->gridSize().width() * 3, dialog.List()->viewport()->width());

    services::CheckListDialog plain(kEntries, "Columns=4\t");
    plain.SetSelected("12\t");
    plain.show();
    EXPECT_EQ(plain.windowTitle(), QString::fromUtf8("V\u00E4lj kunder"));
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    plain.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/check-list-select.png"));
}

}  // namespace
