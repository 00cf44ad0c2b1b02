/*
 * Runs the print settings dialog against the queues that a real CUPS installation reports, or
 * skips where that is not possible. The list and its selection are copied out while the dialog is
 * open, and checked after the call has returned.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "printing/dialogs/PrintSettingsDialog.h"
#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/printing/dialogs/DialogsFixtures.h"

namespace {

TEST(PrintDialogsCups, SettingsListTheInstalledQueuesAfterTheFixedEntries) {
    CUPS_OR_SKIP();
    printing::BadgePrintSettings settings{"testcard", 0, 0, 0, ""};
    QStringList entries;
    QString selected;
    dialogtest::Answer(
        [&](QWidget* d) {
            auto* list = uitest::Child<QComboBox>(d, "cbPrinter");
            entries = dialogtest::Items(list);
            selected = list->currentText();
            dialogtest::Cancel(d);
        },
        [&] { return printing::ShowPrintSettings(settings); });
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries[0], QStringLiteral("[Skriv inte ut]"));
    EXPECT_EQ(entries[1], QString::fromUtf8("[Visa på skärmen]"));
    // The queues after the two fixed entries depend on the machine, so this one is searched for
    // instead of indexed.
    EXPECT_TRUE(entries.mid(2).contains(QStringLiteral("TestCard"))) << entries.join(u',').toStdString();
    EXPECT_EQ(selected, QStringLiteral("TestCard"));
}

}  // namespace
