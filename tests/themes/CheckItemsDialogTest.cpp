#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "tests/core/ui/UiTestSupport.h"
#include "themes/CheckItemsDialog.h"

using namespace themes;
using namespace core::literals;

namespace {

QCheckBox* AllBox(QWidget* d) { return uitest::Child<QCheckBox>(d, "ckAll"); }
QListWidget* Lines(QWidget* d) { return uitest::Child<QListWidget>(d, "lbItems"); }
using uitest::Click;

// The lines as "label" with a leading "+" when ticked, then the all-box as "[x]", "[-]" or "[ ]".
std::string Shown(QWidget* d) {
    std::string text;
    QListWidget* lines = Lines(d);
    for (int i = 0; i < lines->count(); ++i)
        text +=
            (lines->item(i)->checkState() == Qt::Checked ? "+" : "") + core::QStringToCp(lines->item(i)->text()) + " ";
    switch (AllBox(d)->checkState()) {
        case Qt::Checked:
            return text + "[x]";
        case Qt::PartiallyChecked:
            return text + "[-]";
        case Qt::Unchecked:
            return text + "[ ]";
    }
    return text;
}

void Tick(QWidget* d, int line, bool ticked) {
    Lines(d)->item(line)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

TEST(CheckItemsDialog, TicksLinesAndReturnsTheirValues) {
    struct Row {
        const char* name;
        std::string selected, items;
        std::string shown;
        std::function<std::string(QWidget*)> act;  // what the dialog shows after acting, before OK
        std::string shownAfter;
        bool ok;
        std::string result;
    };
    const auto pressOk = [](QWidget* d) {
        const std::string shown = Shown(d);
        Click(d, "btOK");
        return shown;
    };
    const Row rows[] = {
        {"all selected opens all ticked; unticking one greys the all-box", "A\tB\tC", "A\tB\tC", "+A +B +C [x]",
         [&](QWidget* d) {
             Tick(d, 1, false);
             return pressOk(d);
         },
         "+A B +C [-]", true, "A\tC"},
        {"a line shows its label and returns its value; ASCII case ignored", "K2", "k1=Kund ett\tk2=Kund tv\xE5",
         "Kund ett +Kund tv\xE5 [-]", pressOk, "Kund ett +Kund tv\xE5 [-]", true, "k2"},
        {"empty items: a grey all-box, OK gives empty and true", "x", "", "[-]", pressOk, "[-]", true, ""},
        {"a click on a grey all-box ticks every line, the next unticks them", "B", "A\tB\t\tC\t", "A +B C [-]",
         [&](QWidget* d) {
             AllBox(d)->click();
             const std::string afterFirst = Shown(d);
             AllBox(d)->click();
             EXPECT_EQ(Shown(d), "A B C [ ]");
             AllBox(d)->click();
             EXPECT_EQ(Shown(d), "+A +B +C [x]");
             Click(d, "btOK");
             return afterFirst;
         },
         "+A +B +C [x]", true, "A\tB\tC"},
        {"ticking the last line ticks the all-box; values not in the items are dropped", "Z\ta", "a\tb", "+a b [-]",
         [&](QWidget* d) {
             Tick(d, 1, true);
             return pressOk(d);
         },
         "+a +b [x]", true, "a\tb"},
        {"nothing ticked gives an empty selection", "A", "A\tB", "+A B [-]",
         [&](QWidget* d) {
             Tick(d, 0, false);
             return pressOk(d);
         },
         "A B [ ]", true, ""},
        {"duplicates and an item without a value are lines of their own", "A\t", "A\tA\t=Ingen", "+A +A Ingen [-]",
         [&](QWidget* d) {
             Tick(d, 2, true);
             return pressOk(d);
         },
         "+A +A +Ingen [x]", true, "A\tA\t"},
        {"cancel leaves the selection", "A", "A\tB", "+A B [-]",
         [&](QWidget* d) {
             Tick(d, 1, true);
             const std::string shown = Shown(d);
             Click(d, "btCancel");
             return shown;
         },
         "+A +B [x]", false, "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string shown, shownAfter;
        uitest::WhenModal([&](QWidget* d) {
            shown = Shown(d);
            shownAfter = row.act(d);
        });
        std::string selected = row.selected;
        EXPECT_EQ(SelectCheckItems(selected, row.items, "Teman", "", ""), row.ok);
        EXPECT_EQ(selected, row.result);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(shownAfter, row.shownAfter);
    }
}

TEST(CheckItemsDialog, InfoPanelCaptionAndListLabel) {
    struct Seen {
        QString caption, label, info;
        bool infoShown = false, labelShown = false;
        int width = 0;
    };
    const auto open = [](std::string_view listLabel, std::string_view info, std::string_view caption,
                         const char* grab) {
        Seen seen;
        uitest::WhenModal([&](QWidget* d) {
            seen.caption = d->windowTitle();
            auto* label = uitest::Child<QLabel>(d, "laList");
            seen.label = label->text();
            seen.labelShown = label->isVisible();
            auto* panel = uitest::Child<QLabel>(d, "paInfo");
            seen.info = panel->text();
            seen.infoShown = panel->isVisible();
            seen.width = d->width();
            if (grab) uitest::SaveGrab(d, grab);
            Click(d, "btCancel");
        });
        std::string selected = "Standard\tKiosk";
        EXPECT_FALSE(SelectCheckItems(selected, "Standard\tKiosk\tReception=Receptionen", listLabel, info, caption));
        EXPECT_EQ(selected, "Standard\tKiosk");
        return seen;
    };
    const std::string info = "Dessa teman beh\xF6ver konverteras till den nya versionen.";
    const Seen withInfo = open("Markera alla", info, "Konvertera teman", "CheckItemsDialog");
    EXPECT_EQ(withInfo.caption, QStringLiteral("Konvertera teman"));
    EXPECT_EQ(withInfo.label, QStringLiteral("Markera alla"));
    EXPECT_TRUE(withInfo.labelShown);
    EXPECT_EQ(withInfo.info, core::CpToQString(info));
    EXPECT_TRUE(withInfo.infoShown);

    const Seen bare = open("", "", "", nullptr);
    EXPECT_EQ(bare.caption, QString::fromUtf8("Välj"));
    EXPECT_FALSE(bare.labelShown);
    EXPECT_FALSE(bare.infoShown);
    EXPECT_EQ(withInfo.width - bare.width, 137);
}

}  // namespace
