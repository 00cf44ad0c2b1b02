// "Parametrar": rows in their order, a renamed row adding an item, an added row, an empty value,
// and no way to delete a row.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "services/wifi/ParamsEditor.h"

namespace {

QString Cell(QTableWidget* grid, int row, int column) {
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

void SetCell(QTableWidget* grid, int row, int column, const char* text) {
    if (!grid->item(row, column)) grid->setItem(row, column, new QTableWidgetItem);
    grid->item(row, column)->setText(QString::fromLatin1(text));
}

TEST(ParamsEditor, RowsInOrderWithAnEmptyRowToAdd) {
    services::TdlgSetParams dialog("Zeta=1\tAlfa=\tMitt=a b\t");
    QTableWidget* grid = dialog.grid();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Namn"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QString::fromUtf8("Värde"));
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("Zeta"));
    EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("Alfa"));
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("a b"));
    EXPECT_EQ(Cell(grid, 3, 0), QString());

    // Filling the empty row offers the next one.
    SetCell(grid, 3, 0, "Ny");
    EXPECT_EQ(grid->rowCount(), 5);
    SetCell(grid, 3, 1, "5");
    EXPECT_EQ(grid->rowCount(), 5);
    // Delete on a selected row removes nothing.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    grid->selectRow(0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("Zeta"));

    SetCell(grid, 0, 0, "Eta");  // renamed: adds Eta, Zeta stays
    SetCell(grid, 1, 1, "");
    dialog.btnOk()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Params(), "Zeta=1\tAlfa=\tMitt=a b\tEta=1\tNy=5\t");
}

TEST(ParamsEditor, TheFirstRowOfANameWinsAndEmptyValuesStay) {
    services::TdlgSetParams dialog("a=1\tb=2");
    SetCell(dialog.grid(), 1, 0, "A");  // now the name of row 0, written with row 0's value
    SetCell(dialog.grid(), 1, 1, "9");
    SetCell(dialog.grid(), 2, 0, "c");  // no value
    dialog.btnOk()->click();
    EXPECT_EQ(dialog.Params(), "A=1\tb=2\tc=\t");
}

}  // namespace
