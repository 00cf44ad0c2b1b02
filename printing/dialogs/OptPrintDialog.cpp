/*
 * Edits the settings of the extra print held in a tabbed record. The items are read into a
 * PrintSettingsForm, the choose button asks for a layout file through a replaceable function, and
 * after OK the fields are written back one item at a time. That function sits in one static slot,
 * shared by all calls and never left empty between them.
 */
#include "printing/dialogs/OptPrintDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "core/ui/UiThread.h"
#include "printing/dialogs/PrintSettingsForm.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/dialogs/ShortPathEdit.h"

namespace printing {

namespace {

std::string AskLayoutFile(std::string_view currentFile) {
    // DiskPath's result is read as UTF-8 for Qt, while the answer goes back as Windows-1252 like
    // the program's other texts.
    QFileDialog dialog(nullptr, QString(), QString::fromUtf8(core::DiskPath(currentFile)),
                       QStringLiteral("Layouter (*.qxb)"));
    dialog.setObjectName(QStringLiteral("dlgOpenLayout"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("qxb"));
    if (!currentFile.empty()) dialog.selectFile(QString::fromUtf8(core::DiskPath(currentFile)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return core::QStringToCp(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

// Returns a reference so that the setter can replace the stored function; it starts out as the
// file dialog.
LayoutFileQuestion& Question() {
    static LayoutFileQuestion question = AskLayoutFile;
    return question;
}

// A missing item and an empty one both read as "0".
std::string ItemOrZero(std::string_view name, std::string_view record) {
    std::string value = core::GetTabbedParam(name, record);
    return value.empty() ? std::string("0") : value;
}

}  // namespace

LayoutFileQuestion SetLayoutFileQuestion(LayoutFileQuestion question) {
    // Moving leaves the slot without a usable function, so the next statement must fill it; the
    // button handler calls it without a test.
    LayoutFileQuestion previous = std::move(Question());
    Question() = question ? std::move(question) : LayoutFileQuestion(AskLayoutFile);
    return previous;
}

bool ShowOptPrintSettings(std::string& record) {
    if (!core::IsUiThread()) return false;
    PrintSettingsForm form("dlgOptPrint", "Extra utskrift", "Layout", core::GetTabbedParam("Printer", record),
                           {ExtraPrintEnabled, ExtraPrintEnabled});
    form.left->setText(core::CpToQString(ItemOrZero("OffsetLeft", record)));
    form.top->setText(core::CpToQString(ItemOrZero("OffsetTop", record)));
    form.SetOrientation(OrientationIndex(core::GetTabbedParam("Orientation", record)));
    form.path->setPath(core::GetTabbedParam("FixedLayout", record));
    // The function is looked up at the click, so a replacement made while the form is open takes
    // effect. Capturing the form by reference works because it outlives its own button.
    QObject::connect(form.choose, &QToolButton::clicked, form.choose, [&form] {
        const std::string chosen = Question()(form.path->path());
        if (!chosen.empty()) form.path->setPath(chosen);
    });
    if (!form.Run()) return false;
    // Each step edits the result of the one before, which keeps the record's other items. The
    // caller's record is assigned in the last step, when all five items are in place.
    std::string edited = core::SetTabbedParam("Printer", form.PrinterSetting(), record);
    edited = core::SetTabbedParam("OffsetLeft", core::QStringToCp(form.left->text()), edited);
    edited = core::SetTabbedParam("OffsetTop", core::QStringToCp(form.top->text()), edited);
    edited = core::SetTabbedParam("Orientation", std::to_string(form.Orientation()), edited);
    record = core::SetTabbedParam("FixedLayout", form.path->path(), edited);
    return true;
}

}  // namespace printing
