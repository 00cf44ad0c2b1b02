/*
 * Builds the controls that several printing dialogs share: printer icons, a printer combo filled
 * with icons, and the two groups for position corrections and orientation. The icon of a combo
 * entry depends on what IsNetworkPrinter says about its name. AddCorrectionControls hands back raw
 * pointers to the edits and the list; Qt parents own the widgets, so the pointers are good as long
 * as the parent widget lives.
 */
#include "printing/dialogs/DialogParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/DialogIcons.h"
#include "printing/printers/PrinterQueues.h"

using namespace core::literals;

namespace printing {

namespace {

constexpr int kOrientationRow = 33;   // px
constexpr int kOrientationIcon = 32;  // px

}  // namespace

QIcon PrinterIcon(bool network) {
    // Function-local statics, so the pictures are built at the first call and not during program
    // start-up, and later calls share them.
    static const QIcon local = DialogIcon("printer_local");
    static const QIcon remote = DialogIcon("printer_network");
    return network ? remote : local;
}

QIcon PrinterEntryIcon(const std::string& name) { return PrinterIcon(IsNetworkPrinter(name)); }

void FillPrinterCombo(QComboBox* combo, const std::vector<std::string>& entries) {
    // Emptying first makes a repeated call replace the list instead of adding to it.
    combo->clear();
    combo->setMaxVisibleItems(16);
    for (const std::string& entry : entries) combo->addItem(PrinterEntryIcon(entry), core::CpToQString(entry));
}

namespace {

QListWidget* NewOrientationList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("lbOrientation"));
    list->setIconSize(QSize(kOrientationIcon, kOrientationIcon));
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const std::pair<const char*, std::string_view> entries[] = {
        {"orientation_printer", "Skrivare"},
        {"orientation_portrait", "Stående"_cp},
        {"orientation_landscape", "Liggande"},
    };
    // The order of the entries is the stored value: row 0 is the printer's own setting, 1
    // portrait, 2 landscape. Moving a row changes what saved records mean.
    for (const auto& [icon, text] : entries) {
        auto* item = new QListWidgetItem(DialogIcon(icon), core::CpToQString(text), list);
        item->setSizeHint(QSize(0, kOrientationRow));
    }
    // Both scroll bars are off, so the three rows must fit exactly: 3 * 33 = 99 px plus the frame
    // above and below. A fourth entry needs a new factor here.
    list->setFixedHeight(3 * kOrientationRow + 2 * list->frameWidth());
    return list;
}

QLineEdit* NewEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

CorrectionControls AddCorrectionControls(QWidget* parent, QBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    auto* offsets = new QGroupBox(QStringLiteral("Korrigering (millimeter)"), parent);
    offsets->setObjectName(QStringLiteral("gbOffset"));
    auto* form = new QFormLayout(offsets);
    // The orientation pointer stays null until its group box exists further down.
    CorrectionControls controls{NewEdit("edLeft", offsets), NewEdit("edTop", offsets), nullptr};
    form->addRow(core::CpToQString("Vänsterkant"_cp), controls.left);
    form->addRow(core::CpToQString("Överkant"_cp), controls.top);
    row->addWidget(offsets, 1);
    auto* orientation = new QGroupBox(QStringLiteral("Orientering"), parent);
    orientation->setObjectName(QStringLiteral("gbOrientation"));
    auto* orientationLayout = new QVBoxLayout(orientation);
    controls.orientation = NewOrientationList(orientation);
    orientationLayout->addWidget(controls.orientation);
    row->addWidget(orientation, 1);
    layout->addLayout(row);
    return controls;
}

}  // namespace printing
