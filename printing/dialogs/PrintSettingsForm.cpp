/*
 * Builds and runs a modal form whose printer list decides which other controls can be used. The
 * constructor takes one snapshot of the installed printers, fills the combo box from it and
 * selects the stored one. Each change of the selection then runs ApplyEnabling, which puts the new
 * index to the caller's two functions. Callers set the public controls before Run and read them
 * afterwards; the widgets belong to the dialog member and go with it.
 */
#include "printing/dialogs/PrintSettingsForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "printing/dialogs/DialogParts.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/dialogs/ShortPathEdit.h"

using namespace core::literals;

namespace printing {

PrintSettingsForm::PrintSettingsForm(const char* objectName, std::string_view caption, std::string_view pathLabel,
                                     std::string_view printer, Enabling enabling)
    : m_enabling(enabling), m_entries(PrintTargetEntries(InstalledPrinters())) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(core::CpToQString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    // The dialog follows its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* printerLabel = new QLabel(QStringLiteral("Skrivare"), &dialog);
    printerLabel->setObjectName(QStringLiteral("lPrinter"));
    m_printer = new QComboBox(&dialog);
    m_printer->setObjectName(QStringLiteral("cbPrinter"));
    m_printer->setMinimumWidth(320);
    printerLabel->setBuddy(m_printer);
    layout->addWidget(printerLabel);
    layout->addWidget(m_printer);

    const CorrectionControls corrections = AddCorrectionControls(&dialog, layout);
    left = corrections.left;
    top = corrections.top;
    m_orientation = corrections.orientation;

    m_pathLabel = new QLabel(core::CpToQString(pathLabel), &dialog);
    m_pathLabel->setObjectName(QStringLiteral("lPath"));
    layout->addWidget(m_pathLabel);
    auto* pathRow = new QHBoxLayout();
    path = new ShortPathEdit(&dialog);
    path->setObjectName(QStringLiteral("edPath"));
    m_pathLabel->setBuddy(path);
    choose = new QToolButton(&dialog);
    choose->setObjectName(QStringLiteral("btChoose"));
    choose->setText(core::CpToQString("Välj..."_cp));
    pathRow->addWidget(path, 1);
    pathRow->addWidget(choose);
    layout->addLayout(pathRow);

    QPushButton* ok = core::AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    // The order matters: the list must be filled before an index can be selected, and the signal
    // is connected last, so filling does not run the handler. That is why ApplyEnabling is called
    // once by hand for the starting entry.
    FillPrinterCombo(m_printer, m_entries);
    m_printer->setCurrentIndex(PrintTargetIndex(printer, m_entries));
    ApplyEnabling();
    QObject::connect(m_printer, &QComboBox::currentIndexChanged, m_printer, [this] { ApplyEnabling(); });
}

bool PrintSettingsForm::Run() {
    core::TranslateForm(&dialog, "");
    return dialog.exec() == QDialog::Accepted;
}

// The combo index is looked up in the same m_entries the list was filled from, so it still names
// the right printer if the installed ones change while the form is open.
std::string PrintSettingsForm::PrinterSetting() const { return PrintTargetSetting(PrinterIndex(), m_entries); }

int PrintSettingsForm::PrinterIndex() const { return m_printer->currentIndex(); }

// currentRow is -1 when no row is selected; that becomes 0, the printer's own orientation.
int PrintSettingsForm::Orientation() const { return std::max(m_orientation->currentRow(), 0); }

void PrintSettingsForm::SetOrientation(int index) { m_orientation->setCurrentRow(index); }

void PrintSettingsForm::ApplyEnabling() {
    const int index = PrinterIndex();
    const bool corrections = m_enabling.corrections(index);
    core::EnableEdit(left, corrections);
    core::EnableEdit(top, corrections);
    m_orientation->setEnabled(corrections);
    const bool pathEnabled = m_enabling.path(index);
    m_pathLabel->setEnabled(pathEnabled);
    path->setEnabled(pathEnabled);
    choose->setEnabled(pathEnabled);
}

}  // namespace printing
