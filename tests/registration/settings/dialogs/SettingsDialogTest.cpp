/*
 * Checks the settings dialog around SettingsExState: OpenSettingsEx builds a state from the stored
 * settings and the inputs, and AcceptSettingsEx writes a state back. The first three tests call
 * just these two and need no window. The next one puts a state into a SettingsDialog, works its
 * widgets and accepts what State() returns. The last two open modal windows, so they queue a zero
 * timer that operates and closes the window from inside its event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/dialogs/FormatEditor.h"
#include "registration/settings/dialogs/SettingsDialog.h"

using namespace registration;
using namespace core::literals;

namespace {

// Only three fields get a display name here, so the others open with an empty one. The errands are
// a tab-separated list, and an empty list plays the part of a table that could not be read.
SettingsDialogInputs Inputs(std::string_view allErrands) {
    SettingsDialogInputs inputs;
    inputs.fieldDisplayNames =
        "Namn=Namn\tForetag=" + std::string("Företag"_cp) + "\tMottagare=" + std::string("Vem besöker du?"_cp) + "\t";
    inputs.allErrands = allErrands;
    return inputs;
}

std::vector<std::string> FieldNames(const SettingsExState& state) {
    std::vector<std::string> names;
    for (const SettingsFieldRow& row : state.fields) names.push_back(row.name);
    return names;
}

// Throws on an unknown name, so a misspelt one ends the test instead of comparing against a blank
// row. The reference points into the state and is valid only until its rows are replaced.
const SettingsFieldRow& Field(const SettingsExState& state, std::string_view name) {
    for (const SettingsFieldRow& row : state.fields)
        if (row.name == name) return row;
    throw std::runtime_error("no field row");
}

// Searches the whole widget tree below the parent for both name and type, so a widget of another
// class under that name counts as missing. A miss is recorded, but the null pointer is still
// returned.
template <typename T>
T* Child(QWidget* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

TEST(SettingsDialog, ErrandListOpeningAndOk) {
    MainSettings main;
    RegistrationSettings reg;

    // A chosen errand missing from the errand table is listed first and checked; the table's own
    // errands follow unchecked, none twice.
    reg.regArende = "Leverans\tService";
    SettingsExState state = OpenSettingsEx(main, reg, Inputs("Möte\tservice\tLeverans\t"_cp));
    ASSERT_TRUE(state.errandsEnabled);
    ASSERT_EQ(state.errands.size(), 3u);
    // The chosen errands come first in their chosen order, although the table lists them after
    // "Möte". "service" in the table matches "Service" in any letter case and the chosen spelling
    // is kept, so three rows remain.
    EXPECT_EQ(state.errands[0].errand, "Leverans");
    EXPECT_TRUE(state.errands[0].checked);
    EXPECT_EQ(state.errands[1].errand, "Service");
    EXPECT_TRUE(state.errands[1].checked);
    EXPECT_EQ(state.errands[2].errand, "Möte"_cp);
    EXPECT_FALSE(state.errands[2].checked);

    // Nothing chosen: nothing comes up checked, and OK stores no errand the visitor was never
    // asked for.
    reg.regArende.clear();
    state = OpenSettingsEx(main, reg, Inputs("Möte\tService\t"_cp));
    ASSERT_EQ(state.errands.size(), 2u);
    EXPECT_FALSE(state.errands[0].checked);
    EXPECT_FALSE(state.errands[1].checked);
    AcceptSettingsEx(state, &main, &reg);
    EXPECT_EQ(reg.regArende, "");

    // An unreadable errand table: the list is disabled and "RegArende" keeps its value.
    reg.regArende = "Leverans";
    state = OpenSettingsEx(main, reg, Inputs(""));
    EXPECT_FALSE(state.errandsEnabled);
    EXPECT_TRUE(state.errands.empty());
    // The state has no errand rows now, so building the value from them would wipe the stored
    // choice. The disabled list tells OK to leave it alone.
    AcceptSettingsEx(state, &main, &reg);
    EXPECT_EQ(reg.regArende, "Leverans");
}

TEST(SettingsDialog, FieldRowsOpeningAndOk) {
    MainSettings main;
    RegistrationSettings reg;
    // Unknown and repeated names are dropped, the missing standard fields appended.
    reg.fieldOrder = "Foo\tMottagare\tmottagare\tNamn\t\tExtra2";
    reg.activeFields = "Namn=0\tMottagare=1\tExtra2=1\t";
    main.mustNotBeEmpty = "Foretag=1\t";  // no "Namn": it is mandatory all the same
    main.capitals = "Namn=1\tForetag=aa\tNr=Aa\t";
    main.autoComplete = "Mottagare=1\t";
    SettingsExState state = OpenSettingsEx(main, reg, Inputs("A"));
    // "Foo" is unknown, "mottagare" repeats "Mottagare" in other letter case, and the item between
    // the two tabs is empty. That leaves Mottagare, Namn and Extra2, followed by the five fields
    // the stored order lacks.
    EXPECT_EQ(FieldNames(state),
              (std::vector<std::string>{"Mottagare", "Namn", "Extra2", "Foretag", "Personnr", "Nr", "Regnr", "Extra"}));
    EXPECT_EQ(Field(state, "Mottagare").displayName, "Vem besöker du?"_cp);
    EXPECT_EQ(Field(state, "Nr").displayName, "");
    // "Namn" opens as shown even though the stored list says "Namn=0".
    EXPECT_TRUE(Field(state, "Namn").shown);
    EXPECT_TRUE(Field(state, "Namn").must);
    EXPECT_EQ(Field(state, "Namn").caseMode, "AA");  // a stored "1" is upper case
    EXPECT_EQ(Field(state, "Foretag").caseMode, "aa");
    EXPECT_FALSE(Field(state, "Foretag").shown);
    EXPECT_TRUE(Field(state, "Mottagare").autoComplete);

    // A row of "Namn" that somehow lost its marks is still stored as mandatory and not as active.
    for (SettingsFieldRow& row : state.fields)
        if (row.name == "Namn") row.must = row.shown = false;
    AcceptSettingsEx(state, &main, &reg);
    // The order list is joined by tabs with none at the end, unlike the name=value lists below,
    // where each item ends in one.
    EXPECT_EQ(reg.fieldOrder, "Mottagare\tNamn\tExtra2\tForetag\tPersonnr\tNr\tRegnr\tExtra");
    EXPECT_EQ(core::GetTabbedParam("Namn", main.mustNotBeEmpty), "1");
    EXPECT_EQ(core::GetTabbedParam("Foretag", main.mustNotBeEmpty), "1");
    // A field that is not active gets no item at all, so neither "Namn=0" nor "Foretag=0" is
    // written.
    EXPECT_FALSE(core::HasTabbedParam("Namn", reg.activeFields));
    EXPECT_EQ(reg.activeFields, "Mottagare=1\tExtra2=1\t");
    // The old "1" is rewritten as "AA". Rows in normal case are left out, and the items follow the
    // row order.
    EXPECT_EQ(main.capitals, "Namn=AA\tForetag=aa\tNr=Aa\t");
    EXPECT_EQ(main.autoComplete, "Mottagare=1\t");
}

TEST(SettingsDialog, ValuesAndAlertBox) {
    MainSettings main;
    RegistrationSettings reg;
    main.useAlertVisitor = true;
    // The stored time is text and opens as a number from 0 to 100: "250" is cut to 100, "-3" is
    // raised to 0, and text that is no number gives 0.
    const std::pair<const char*, int> times[] = {{"7", 7}, {"abc", 0}, {"", 0}, {"250", 100}, {"-3", 0}};
    for (const auto& [text, seconds] : times) {
        main.resultTime = text;
        EXPECT_EQ(OpenSettingsEx(main, reg, Inputs("")).resultTime, seconds) << text;
    }

    // Without a visitor e-mail or SMS field the alert box is greyed out and the setting kept.
    SettingsExState state = OpenSettingsEx(main, reg, Inputs(""));
    EXPECT_FALSE(state.alertVisitorEnabled);
    EXPECT_FALSE(state.useAlertVisitor);
    // The greyed box reads false while the setting is true, so storing the box's value here would
    // switch the alert off without the user having touched it.
    AcceptSettingsEx(state, &main, &reg);
    EXPECT_TRUE(main.useAlertVisitor);
    // The loop left "-3" in the setting. It opened as 0, and OK stores that corrected value.
    EXPECT_EQ(main.resultTime, "0");

    SettingsDialogInputs withSms = Inputs("");
    // Naming an SMS field is enough to enable the box. It then shows the kept setting, and from
    // here on unchecking it is stored.
    withSms.visitorSmsNumberField = "Extra";
    state = OpenSettingsEx(main, reg, withSms);
    EXPECT_TRUE(state.alertVisitorEnabled);
    EXPECT_TRUE(state.useAlertVisitor);
    state.useAlertVisitor = false;
    AcceptSettingsEx(state, &main, &reg);
    EXPECT_FALSE(main.useAlertVisitor);

    // The case column's cycle.
    std::string mode = "1";
    std::vector<std::string> seen;
    // Each result feeds the next call. "1" is not a step of the cycle and leads to "AA"; after
    // "aa", "Aa" and the empty mode it starts again at "AA".
    for (int i = 0; i < 5; ++i) seen.push_back(mode = NextCaseMode(mode));
    EXPECT_EQ(seen, (std::vector<std::string>{"AA", "aa", "Aa", "", "AA"}));
    EXPECT_EQ(CaseModeText(""), "Normal");
}

TEST(SettingsDialog, GridMovesKeepMarksAndHostBoxFollows) {
    MainSettings main;
    RegistrationSettings reg;
    reg.activeFields = "Mottagare=1\t";
    main.mustNotBeEmpty = "Mottagare=1\t";
    main.capitals = "Mottagare=aa\t";
    main.autoComplete = "Mottagare=1\t";
    // The rows open as Namn, Foretag, Personnr, Nr, Regnr, Extra, Extra2, Mottagare. The row
    // numbers used below all follow from this order.
    SettingsDialog dialog(OpenSettingsEx(main, reg, Inputs("Möte\tService\t"_cp)));
    dialog.show();
    auto* grid = Child<QTableWidget>(&dialog, "cklOvrigt");
    auto* up = Child<QPushButton>(&dialog, "btnFieldUp");
    auto* down = Child<QPushButton>(&dialog, "btnFieldDown");
    auto* hostBox = Child<QCheckBox>(&dialog, "chkMottagMustExist");
    ASSERT_EQ(grid->rowCount(), 8);

    // The "Namn" row's check marks cannot be changed by the user.
    EXPECT_FALSE(grid->item(0, SettingsDialog::FieldColumn)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid->item(0, SettingsDialog::MustColumn)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(grid->item(1, SettingsDialog::MustColumn)->flags() & Qt::ItemIsUserCheckable);

    // Steps never leave the list.
    grid->setCurrentCell(0, 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    grid->setCurrentCell(7, 0);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());

    // "Mottagare" two rows up keeps its marks; the rows it passed keep theirs.
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    // The selection travels with the moved field. Without that the second click would move another
    // row; with it "Mottagare" goes from 7 to 6 to 5.
    EXPECT_EQ(grid->currentRow(), 5);
    // The item data holds the field's stored name, which need not be the display text in the cell.
    // The case column keeps its mode in the same way.
    EXPECT_EQ(grid->item(5, 0)->data(Qt::UserRole).toString(), QStringLiteral("Mottagare"));
    EXPECT_EQ(grid->item(5, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(5, SettingsDialog::MustColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(5, SettingsDialog::CaseColumn)->data(Qt::UserRole).toString(), QStringLiteral("aa"));
    EXPECT_EQ(grid->item(5, SettingsDialog::AutoColumn)->checkState(), Qt::Checked);
    EXPECT_EQ(grid->item(7, 0)->data(Qt::UserRole).toString(), QStringLiteral("Extra2"));
    EXPECT_EQ(grid->item(7, SettingsDialog::MustColumn)->checkState(), Qt::Unchecked);

    // A click on the case cell cycles the mode.
    const QRect caseCell = grid->visualItemRect(grid->item(5, SettingsDialog::CaseColumn));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, caseCell.center());
    EXPECT_EQ(grid->item(5, SettingsDialog::CaseColumn)->data(Qt::UserRole).toString(), QStringLiteral("Aa"));

    // The host box follows the check mark of the selected "Mottagare" row.
    grid->setCurrentCell(5, 0);
    // Setting the state in code makes the grid report a changed item, just as a click on the mark
    // does, and the host box reacts to that.
    grid->item(5, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(hostBox->isEnabled());
    grid->item(5, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(hostBox->isEnabled());
    // Another row's check mark leaves it alone.
    grid->item(5, 0)->setCheckState(Qt::Unchecked);
    grid->setCurrentCell(2, 0);
    // Row 2 is "Personnr". Its mark is set while "Mottagare" is still unchecked, so a box that
    // followed whichever row is selected would wrongly become enabled here.
    grid->item(2, 0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(hostBox->isEnabled());

    // A drop moves a row the same way; the errand list moves its rows with their check marks.
    dialog.MoveFieldRow(5, 0);
    auto* errands = Child<QListWidget>(&dialog, "clbArende");
    errands->item(0)->setCheckState(Qt::Checked);
    errands->setCurrentRow(0);
    QTest::mouseClick(Child<QPushButton>(&dialog, "btnErrandDown"), Qt::LeftButton);
    EXPECT_EQ(errands->currentRow(), 1);

    AcceptSettingsEx(dialog.State(), &main, &reg);
    EXPECT_EQ(reg.fieldOrder, "Mottagare\tNamn\tForetag\tPersonnr\tNr\tRegnr\tExtra\tExtra2");
    EXPECT_EQ(main.capitals, "Mottagare=Aa\t");
    // The items follow the moved rows, and "Namn" is added although it was never stored as
    // mandatory. "Mottagare" keeps this mark even though its own check mark is off, which is why
    // it is missing from the active fields below.
    EXPECT_EQ(main.mustNotBeEmpty, "Mottagare=1\tNamn=1\t");
    EXPECT_EQ(reg.activeFields, "Personnr=1\t");
    EXPECT_EQ(reg.regArende, "Möte"_cp);
}

TEST(SettingsDialog, ShowSettingsExOnTheRunningSettings) {
    // ShowSettingsEx takes no settings as arguments; it reads and writes the running ones, so the
    // starting values are put there.
    State().app.resultTime = "4";
    State().app.useConfirm = true;
    State().reg.autocompleteHits = 5;
    const SettingsDialogInputs inputs = Inputs("");

    // "Avbryt" changes nothing.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The value is changed before the cancel, so finding "4" afterwards shows that the edit
        // was dropped.
        Child<QSpinBox>(dialog, "seResultTime")->setValue(9);
        QTest::mouseClick(Child<QPushButton>(dialog, "btCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(ShowSettingsEx(inputs));
    EXPECT_EQ(State().app.resultTime, "4");

    // OK writes the edited values back.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Inställningar"));
        EXPECT_FALSE(Child<QListWidget>(dialog, "clbArende")->isEnabled());
        // The box shows display names, while the setting checked at the end of the test still
        // holds the field names.
        EXPECT_EQ(Child<QLineEdit>(dialog, "edHostFormat")->text(),
                  QStringLiteral("{Förnamn} {Efternamn} {Avdelning}"));
        Child<QSpinBox>(dialog, "seResultTime")->setValue(9);
        Child<QSpinBox>(dialog, "seAutocompleteHits")->setValue(12);
        Child<QCheckBox>(dialog, "chkUseConfirm")->setChecked(false);
        QTest::mouseClick(Child<QPushButton>(dialog, "btOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(ShowSettingsEx(inputs));
    EXPECT_EQ(State().app.resultTime, "9");
    EXPECT_FALSE(State().app.useConfirm);
    EXPECT_EQ(State().reg.autocompleteHits, 12);
    EXPECT_EQ(State().app.recipientFieldFormat, "{fnamn} {enamn} {comdep}");
}

TEST(SettingsDialog, EmptiedHostFormatBecomesTheDefault) {
    // This state is filled by hand, without OpenSettingsEx; only the host format matters here.
    SettingsExState state;
    state.hostFormat = "{enamn}";
    SettingsDialog dialog(state);
    auto* shown = Child<QLineEdit>(&dialog, "edHostFormat");
    EXPECT_EQ(shown->text(), QStringLiteral("{Efternamn}"));

    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<FormatEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->Edit()->clear();
        editor->accept();
    });
    dialog.EditHostFormat();
    // The emptied text is replaced by the default in both places: as field names in the state and
    // as display names in the box.
    EXPECT_EQ(dialog.State().hostFormat, "{fnamn} {enamn} {comdep}");
    EXPECT_EQ(shown->text(), QStringLiteral("{Förnamn} {Efternamn} {Avdelning}"));
}

}  // namespace
