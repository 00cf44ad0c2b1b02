/*
 * Turns a tabbed parameter string into a two-column grid and writes the grid back into the string.
 * The constructor makes one row per non-empty item, each cell change runs KeepEmptyLastRow, and OK
 * runs WriteRows before accept, so Params() is up to date once exec returns Accepted. EditParams
 * changes its caller's string only then; after a cancel it stays as it was.
 */
#include "services/wifi/ParamsEditor.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"

namespace services {

using namespace core::literals;

namespace {

std::string CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    // The rows KeepEmptyLastRow inserts have no cell items until someone types in them, so a
    // missing item reads as empty text.
    return item ? core::QStringToCp(item->text()) : std::string();
}

}  // namespace

TdlgSetParams::TdlgSetParams(const std::string& params, QWidget* parent) : QDialog(parent), m_params(params) {
    setObjectName(QStringLiteral("dlgSetParams"));
    setWindowTitle(QStringLiteral("Parametrar"));
    m_grid = new QTableWidget(0, 2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Namn"), core::CpToQString("Värde"_cp)});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 160);
    m_grid->setMinimumSize(420, 220);
    for (int i = 0, count = core::CountTabbedItems(params); i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, params);
        if (item.empty()) continue;
        // Only the first '=' parts name from value: "a=b=c" gives "a" and "b=c". Without one the
        // whole item is the name.
        const std::size_t eq = item.find('=');
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        m_grid->setItem(row, 0, new QTableWidgetItem(core::CpToQString(item.substr(0, eq))));
        m_grid->setItem(row, 1,
                        new QTableWidgetItem(core::CpToQString(eq == std::string::npos ? "" : item.substr(eq + 1))));
    }
    KeepEmptyLastRow();
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { KeepEmptyLastRow(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    m_ok = core::AddDialogButtons(*this, layout).ok;
    connect(m_ok, &QPushButton::clicked, this, [this] {
        WriteRows();
        accept();
    });
}

// The grid always ends in an empty row, the place to add a parameter.
void TdlgSetParams::KeepEmptyLastRow() {
    const int last = m_grid->rowCount() - 1;
    // With no rows, last is -1 and row 0 is inserted.
    if (last >= 0 && CellText(m_grid, last, 0).empty() && CellText(m_grid, last, 1).empty()) return;
    m_grid->insertRow(last + 1);
}

void TdlgSetParams::WriteRows() {
    m_grid->setCurrentItem(nullptr);  // commits a cell being edited
    std::string params = m_params;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const std::string name = CellText(m_grid, row, 0);
        if (name.empty()) continue;
        // The search ends at this row at the latest, as it matches its own name. With rows A=1 and
        // A=2, both passes write 1.
        int first = 0;
        while (!core::IsSameText(CellText(m_grid, first, 0), name)) ++first;
        params = core::SetTabbedParamAllowEmpty(name, CellText(m_grid, first, 1), params);
    }
    m_params = params;
}

bool EditParams(std::string& params) {
    TdlgSetParams dialog(params);
    if (dialog.exec() != QDialog::Accepted) return false;
    params = dialog.Params();
    return true;
}

}  // namespace services
