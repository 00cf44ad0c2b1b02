// The I/O unit dialogs offscreen, on the test I/O plug-in: the event list and its pages, the
// status lists and a click on an output, the list's commands, and the watches paused meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "services/io/AdamDialogs.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/services/io/AdamTestSupport.h"

using namespace core::literals;

namespace {

using services::TdlgAdamManager;
using services::TdlgAdamSettings;

// Converts a widget's text to the program's byte text, so that it can be compared with plain
// literals and, where Swedish letters occur, with _cp ones.
std::string Text(const QString& text) { return core::QStringToCp(text); }

// Pending events run before the grab so that the window is laid out when the picture is taken. The
// folder is made first, because QPixmap::save does not create missing folders.
void Grab(QWidget& window, const char* name) {
    window.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    window.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/") + QLatin1String(name));
}

class AdamDialogs : public adamtest::AdamTest {
protected:
    // The base SetUp goes first: its Reset empties the event lists filled here and removes the
    // plug-in folder that Units then writes to. The lists must be set before a dialog is built
    // from them.
    void SetUp() override {
        AdamTest::SetUp();
        services::AdamInputEvents() = "Alarm\tURL";
        services::AdamHiddenEvents() = "Button";
        services::AdamReaderEvents() = "Door";
        // The tests refer to these by index: 0 is an output with a reset time, 1 an output bound
        // to a reader's event, 2 an input with data. Units also finds the plug-in again, so the
        // new list is the one in force.
        Units(
            "Version=1\r\n"
            "Event=CheckIn\tIP=10.20.0.1\tI/O-Port=DO-0\tValue=1\tReset=3\tActive=1\r\n"
            "Event=Door\tIP=10.20.0.1\tI/O-Port=DO-1\tValue=-1\tActive=0\r\n"
            "Event=URL\tIP=10.20.0.2\tI/O-Port=DI-3\tValue=1\tData=welcome.htm\tActive=1\r\n");
    }
};

TEST_F(AdamDialogs, TheUnitDialogShowsEachKindOfEventOnItsPage) {
    TdlgAdamSettings dialog;
    dialog.SetRecord(services::GetAdamUnit(1));  // a reader's event: an output
    EXPECT_TRUE(dialog.OutputPageShown());
    EXPECT_EQ(Text(dialog.lbEvent->currentItem()->text()), "Door");
    // Value=-1 in the record is the toggle choice, neither on nor off.
    EXPECT_EQ(Text(dialog.cbSetDO->currentText()), "Byt värde"_cp);
    EXPECT_TRUE(dialog.valuePanel->isHidden());
    // Hidden events are left out; outputs, readers, then inputs.
    std::vector<std::string> shown;
    for (int row = 0; row < dialog.lbEvent->count(); ++row) shown.push_back(Text(dialog.lbEvent->item(row)->text()));
    // "Button" is missing because SetUp hides it, while "Door" comes from the reader list and
    // "Alarm" appears under its display name.
    EXPECT_EQ(shown, (std::vector<std::string>{"Incheckning", "Utcheckning", "Door", "Larmlista", "URL"}));
    // Loading a record and reading it back untouched must give the same text, item order included,
    // or merely accepting the dialog would alter the unit.
    EXPECT_EQ(dialog.Record(), services::GetAdamUnit(1));

    dialog.SetRecord(services::GetAdamUnit(2));
    EXPECT_FALSE(dialog.OutputPageShown());
    EXPECT_FALSE(dialog.valuePanel->isHidden());
    // The input's state and the entry's check box are told apart.
    EXPECT_EQ(Text(dialog.lblSetDI->text()), "Utlöses vid"_cp);
    EXPECT_EQ(Text(dialog.ckActive->text()), "Aktiv");
    Grab(dialog, "io-unit-input.png");
    EXPECT_EQ(Text(dialog.edValue->text()), "welcome.htm");
    // Switching the event drops the Data item from the record, while address, port and value are
    // kept.
    dialog.lbEvent->setCurrentRow(3);  // "Larmlista" carries no data
    EXPECT_EQ(dialog.Record(), "Event=Alarm\tIP=10.20.0.2\tI/O-Port=DI-3\tValue=1\tActive=1");

    dialog.SetRecord(services::GetAdamUnit(0));
    // The first choice stands for no reset: the Reset=3 item disappears instead of becoming
    // Reset=0.
    dialog.cbResetDO->setCurrentIndex(0);
    dialog.ckActive->setChecked(false);
    EXPECT_EQ(dialog.Record(), "Event=CheckIn\tIP=10.20.0.1\tI/O-Port=DO-0\tValue=1\tActive=0");
}

TEST_F(AdamDialogs, ANewUnitStartsOnTheFirstEventWithNoValueChosen) {
    // The handler has to be in place before EditAdamUnitAt, which runs the dialog modally and
    // returns only once it is closed.
    fixtures::WhenModal<TdlgAdamSettings>([](TdlgAdamSettings& dialog) {
        EXPECT_EQ(dialog.lbEvent->currentRow(), 0);
        EXPECT_EQ(dialog.cbSetDO->currentIndex(), -1);
        dialog.edIP->setText(QStringLiteral("10.20.0.9"));
        dialog.accept();
    });
    // Index -1 asks for a new unit, which lands behind the three existing ones, at index 3.
    EXPECT_TRUE(services::EditAdamUnitAt(-1));
    ASSERT_EQ(services::AdamUnitCount(), 4);
    // No port was chosen, so the record has no I/O-Port item at all.
    EXPECT_EQ(services::GetAdamUnit(3), "Event=CheckIn\tIP=10.20.0.9\tValue=-1\tActive=0\t");
}

TEST_F(AdamDialogs, TheStatusTimerRunsOnlyWithAWholeAddress) {
    TdlgAdamSettings dialog;
    dialog.SetRecord(services::GetAdamUnit(0));
    EXPECT_TRUE(dialog.timStatus->isActive());
    EXPECT_EQ(dialog.lvDO->count(), 6);
    // Three of the four address parts are not enough: polling stops and the output choice is
    // disabled until the address is whole again.
    dialog.edIP->setText(QStringLiteral("10.20.0"));
    EXPECT_FALSE(dialog.timStatus->isActive());
    EXPECT_FALSE(dialog.cbDO->isEnabled());
    // A direct refresh must not restart the timer while the address is incomplete.
    dialog.RefreshStatus();
    EXPECT_FALSE(dialog.timStatus->isActive());
    dialog.edIP->setText(QStringLiteral("10.20.0.1"));
    EXPECT_TRUE(dialog.timStatus->isActive());
    EXPECT_TRUE(dialog.cbDO->isEnabled());
}

TEST_F(AdamDialogs, AClickOnAnOutputTogglesIt) {
    TdlgAdamSettings dialog;
    dialog.SetRecord(services::GetAdamUnit(0));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Empties the plug-in's call log, so that status calls made while the record was loaded are
    // not taken for the click's.
    Calls();
    QListWidgetItem* row = dialog.lvDO->item(4);
    // Item views receive mouse events on their viewport, and visualItemRect is in viewport
    // coordinates.
    QTest::mouseClick(dialog.lvDO->viewport(), Qt::LeftButton, {}, dialog.lvDO->visualItemRect(row).center());
    const std::string calls = Calls();
    // Command 4 sets an output, and Value=-1 makes the plug-in toggle it. Only the first line is
    // compared, since status calls may follow the click.
    EXPECT_EQ(calls.substr(0, calls.find('\n')), "4|IP=10.20.0.1\tI/O-Port=DO-4\tValue=-1\t");
    // A module's outputs start at 0 in the plug-in, so one toggle of DO-4 gives 1.
    EXPECT_EQ(Port("10.20.0.1", "DO-4"), "1");
    EXPECT_TRUE(dialog.timStatus->isActive());

    SetInputs("10.20.0.2", "DI-3=1");
    dialog.SetRecord(services::GetAdamUnit(2));
    EXPECT_EQ(dialog.lvDI->count(), 6);
    EXPECT_EQ(Text(dialog.lvDI->item(3)->text()), "DI3");
    Grab(dialog, "io-unit-url-input.png");
    dialog.SetRecord(services::GetAdamUnit(0));
    Grab(dialog, "io-unit-output.png");
}

TEST_F(AdamDialogs, TheListCopiesAndAsksBeforeDeleting) {
    TdlgAdamManager manager;
    EXPECT_EQ(manager.lvAdam->topLevelItemCount(), 3);
    EXPECT_EQ(Text(manager.lvAdam->topLevelItem(0)->text(4)), "3 sekunder");
    EXPECT_EQ(Text(manager.lvAdam->topLevelItem(1)->text(0)), "Door");
    EXPECT_EQ(Text(manager.lvAdam->topLevelItem(1)->text(3)), "Byt värde"_cp);
    EXPECT_FALSE(manager.actDelete->isEnabled());
    Grab(manager, "io-settings-list.png");

    manager.lvAdam->setCurrentItem(manager.lvAdam->topLevelItem(2));
    EXPECT_TRUE(manager.actDelete->isEnabled());
    int asked = 0;
    // The responder answers in place of the real box. It is replaced by the previous one right
    // after DeleteUnit, so that it does not outlive the counter it captures.
    auto previous = core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        ++asked;
        EXPECT_EQ(box.text, "Är du säker på att du vill ta bort den här Adam-enheten?"_cp);
        return core::IDNO;
    });
    manager.DeleteUnit();
    core::SetMessageBoxResponder(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(services::AdamUnitCount(), 3);
    EXPECT_FALSE(manager.changed());

    // CopyUnit opens the settings dialog on the copy. Accepting it unchanged makes unit 3 equal to
    // unit 2.
    fixtures::WhenModal<TdlgAdamSettings>([](TdlgAdamSettings& dialog) { dialog.accept(); });
    manager.CopyUnit();
    EXPECT_TRUE(manager.changed());
    ASSERT_EQ(services::AdamUnitCount(), 4);
    EXPECT_EQ(services::GetAdamUnit(3), services::GetAdamUnit(2));
    EXPECT_EQ(manager.lvAdam->topLevelItemCount(), 4);
    EXPECT_EQ(manager.lvAdam->currentIndex().row(), 2);  // the selection stays on its row
}

TEST_F(AdamDialogs, TheManagerPausesTheWatchesAndTellsWhetherTheListChanged) {
    // Unit 2 is an active input bound to "URL", so this starts exactly one watch timer.
    ASSERT_TRUE(services::Dll_AdamGetDiEvent("URL", nullptr));
    ASSERT_EQ(services::RunningDiTimers().size(), 1u);
    services::TEvTimer* watch = services::RunningDiTimers().front();
    bool pausedWhileOpen = false;
    // The pause can be seen only while the manager is open, so the handler notes it and the check
    // follows after closing. Nothing was edited, hence the false result, and the same timer must
    // be running again.
    fixtures::WhenModal<TdlgAdamManager>([&](TdlgAdamManager& manager) {
        pausedWhileOpen = !watch->isActive();
        manager.accept();
    });
    EXPECT_FALSE(services::Dll_AdamManager());
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_TRUE(watch->isActive());

    fixtures::WhenModal<TdlgAdamManager>([&](TdlgAdamManager& manager) {
        // Armed inside the outer handler, because NewUnit opens a second modal dialog on top of
        // the manager.
        fixtures::WhenModal<TdlgAdamSettings>([](TdlgAdamSettings& dialog) { dialog.accept(); });
        manager.NewUnit();
        manager.accept();
    });
    EXPECT_TRUE(services::Dll_AdamManager());
    EXPECT_EQ(services::AdamUnitCount(), 4);
}

}  // namespace
