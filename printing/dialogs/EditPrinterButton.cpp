/*
 * Edits one printer-button record in a modal dialog. The record is parsed into values, the
 * constructor builds the controls and fills them from those values, and after OK the controls are
 * read back and a new record is built. Controls are children of the dialog member, and the class
 * keeps plain pointers to them. The printer and layout lists both use row 0 for a special entry,
 * and filling and reading back must agree on that.
 */
#include "printing/dialogs/EditPrinterButton.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"
#include "printing/dialogs/DialogParts.h"
#include "printing/dialogs/LayoutFiles.h"
#include "printing/dialogs/LayoutPicker.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/dialogs/PrinterButton.h"

using namespace core::literals;

namespace printing {

// Read when the printer list is filled and again when the result is collected, so it must keep its
// value while the dialog is open. A change in between would make row 0 be taken for the wrong kind
// of entry.
bool EditorOffersPreview = false;

namespace {

constexpr int kThumbSize = 128;  // px, the layout picker's thumbnails

// The dialog's controls and the values it edits.
class ButtonEditor {
public:
    // The folder and the masks are kept as strings of their own, since the browse button needs
    // them later. The pages must be built before Fill, which writes to their controls, and the
    // form is translated last, when its texts are in place.
    ButtonEditor(PrinterButtonValues values, std::string_view layoutDir, std::string_view caption,
                 std::string_view options)
        : m_values(std::move(values)), m_layoutDir(layoutDir), m_masks(LayoutTypeMasks(options)) {
        m_dialog.setObjectName(QStringLiteral("dlgEditPrinterButton"));
        m_dialog.setWindowTitle(core::CpToQString(caption.empty() ? "Ändra skrivare"_cp : caption));
        auto* layout = new QVBoxLayout(&m_dialog);
        // The window follows the size its contents ask for and can't be resized by the user.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // A record without a name gets no name row at all.
        if (!m_values.name.empty()) layout->addLayout(NameRow());
        m_tabs = new QTabWidget(&m_dialog);
        m_tabs->setObjectName(QStringLiteral("pcPrinter"));
        m_tabs->addTab(PrinterPage(), QStringLiteral("Skrivare"));
        layout->addWidget(m_tabs);
        QPushButton* ok = core::AddDialogButtons(m_dialog, layout).ok;
        QObject::connect(ok, &QPushButton::clicked, &m_dialog, &QDialog::accept);
        Fill();
        core::TranslateForm(&m_dialog, "");
    }

    bool Run() { return m_dialog.exec() == QDialog::Accepted; }

    // The working values as OK sets them.
    PrinterButtonValues Result() const {
        // Starts from the values as read, so fields without an editable control, such as the name,
        // pass through unchanged.
        PrinterButtonValues values = m_values;
        // The preview entry is recognised by its position and not by its text, and is stored as an
        // empty printer name.
        const bool previewEntry = EditorOffersPreview && m_printer->currentIndex() == 0;
        values.printer = previewEntry ? std::string() : core::QStringToCp(m_printer->currentText());
        // Row 0 is the "not used" entry and is stored as an empty layout. The test also covers -1,
        // no selection.
        values.fixedLayout = m_layout->currentIndex() > 0 ? core::QStringToCp(m_layout->currentText()) : std::string();
        values.offsetLeft = core::QStringToCp(m_left->text());
        values.offsetTop = core::QStringToCp(m_top->text());
        // A list without a current row gives -1, which is stored as "0". Landscape, row 2, is
        // stored as "2".
        values.orientation = std::to_string(std::max(m_orientation->currentRow(), 0));
        return values;
    }

private:
    // Shows the name for information: the edit is read-only and Result never reads it back.
    QHBoxLayout* NameRow() {
        auto* row = new QHBoxLayout();
        auto* label = new QLabel(core::CpToQString("Benämning"_cp), &m_dialog);
        label->setObjectName(QStringLiteral("lName"));
        auto* name = new QLineEdit(core::CpToQString(m_values.name), &m_dialog);
        name->setObjectName(QStringLiteral("edName"));
        name->setReadOnly(true);
        QPalette grey = name->palette();
        // Painting the base in the button colour makes the edit look as locked as it is.
        grey.setColor(QPalette::Base, grey.color(QPalette::Button));
        name->setPalette(grey);
        label->setBuddy(name);
        row->addWidget(label);
        row->addWidget(name, 1);
        return row;
    }

    // Created without a parent; addTab in the constructor gives the page to the tab widget. Sets
    // the control pointers that Fill and Result rely on.
    QWidget* PrinterPage() {
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("tsPrinter"));
        auto* layout = new QVBoxLayout(page);
        m_printer = new QComboBox(page);
        m_printer->setObjectName(QStringLiteral("cbPrinter"));
        m_printer->setIconSize(QSize(16, 16));
        m_printer->setMinimumWidth(300);
        layout->addWidget(m_printer);

        const CorrectionControls corrections = AddCorrectionControls(page, layout);
        m_left = corrections.left;
        m_top = corrections.top;
        m_orientation = corrections.orientation;

        auto* layoutLabel = new QLabel(QStringLiteral("Fast layout"), page);
        layoutLabel->setObjectName(QStringLiteral("lLayout"));
        layout->addWidget(layoutLabel);
        auto* layoutRow = new QHBoxLayout();
        m_layout = new QComboBox(page);
        m_layout->setObjectName(QStringLiteral("cbLayout"));
        m_layout->setMaxVisibleItems(16);
        layoutLabel->setBuddy(m_layout);
        auto* browse = new QToolButton(page);
        browse->setObjectName(QStringLiteral("btBrowseLayout"));
        browse->setText(QStringLiteral("..."));
        QObject::connect(browse, &QToolButton::clicked, browse, [this] { BrowseLayout(); });
        layoutRow->addWidget(m_layout, 1);
        layoutRow->addWidget(browse);
        layout->addLayout(layoutRow);
        return page;
    }

    void Fill() {
        std::vector<std::string> entries = InstalledPrinters();
        // Must go in at the head, because Result looks for it at index 0.
        if (EditorOffersPreview) entries.insert(entries.begin(), std::string(kPreviewEntry));
        FillPrinterCombo(m_printer, entries);
        core::SelectComboItem(m_printer, m_values.printer, 0);
        ShowPrinterIcon();
        // Connected after the list is filled and the stored printer selected, so those steps don't
        // trigger it; the direct call above sets the first icon.
        QObject::connect(m_printer, &QComboBox::currentIndexChanged, m_printer, [this] { ShowPrinterIcon(); });

        for (const std::string& entry : LayoutEntries(m_layoutDir, m_masks))
            m_layout->addItem(core::CpToQString(entry));
        core::SelectComboItem(m_layout, m_values.fixedLayout, 0);

        // An empty correction is shown as "0", so OK on an untouched dialog turns an empty value
        // into "0".
        m_left->setText(core::CpToQString(m_values.offsetLeft.empty() ? "0" : m_values.offsetLeft));
        m_top->setText(core::CpToQString(m_values.offsetTop.empty() ? "0" : m_values.offsetTop));
        m_orientation->setCurrentRow(OrientationIndex(m_values.orientation));
    }

    // The tab at index 0 carries the icon of the selected printer, worked out afresh from the
    // combo's text.
    void ShowPrinterIcon() { m_tabs->setTabIcon(0, PrinterEntryIcon(core::QStringToCp(m_printer->currentText()))); }

    void BrowseLayout() {
        const std::string path =
            ShowLayoutPicker(LayoutFolderPath(m_layoutDir), m_masks, QSize(kThumbSize, kThumbSize));
        // A cancelled picker leaves the layout selection as it was.
        if (path.empty()) return;
        // The combo lists titles and not paths, so the folder part of the choice is dropped before
        // the entry is looked up.
        core::SelectComboItem(m_layout, core::GetFileNamePart(path, false), m_layout->currentIndex());
    }

    QDialog m_dialog;
    PrinterButtonValues m_values;
    std::string m_layoutDir;
    std::string m_masks;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_printer = nullptr;
    QLineEdit* m_left = nullptr;
    QLineEdit* m_top = nullptr;
    QListWidget* m_orientation = nullptr;
    QComboBox* m_layout = nullptr;
};

}  // namespace

bool EditPrinterButton(std::string& button, std::string_view layoutDir, std::string_view caption,
                       std::string_view options) {
    // Checked before the editor is constructed, since Qt widgets may be created on the GUI thread
    // only.
    if (!core::IsUiThread()) return false;
    ButtonEditor editor(ReadPrinterButton(button), layoutDir, caption, options);
    if (!editor.Run()) return false;
    button = BuildPrinterButton(editor.Result());
    return true;
}

}  // namespace printing
