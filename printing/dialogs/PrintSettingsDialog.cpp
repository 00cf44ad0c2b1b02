/*
 * Copies the badge settings into a PrintSettingsForm, runs it, and copies the controls back only
 * after OK, so a cancelled dialog leaves the caller's struct untouched.
 */
#include "printing/dialogs/PrintSettingsDialog.h"

#include <QLineEdit>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/UiThread.h"
#include "printing/dialogs/LayoutDirDialog.h"
#include "printing/dialogs/PrintSettingsForm.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/dialogs/ShortPathEdit.h"

using namespace core::literals;

namespace printing {

bool ShowPrintSettings(BadgePrintSettings& settings) {
    if (!core::IsUiThread()) return false;
    PrintSettingsForm form("dlgPrintSettings", "Utskriftsinställningar"_cp, "Layoutmapp", settings.printer,
                           {BadgeCorrectionsEnabled, BadgeLayoutDirEnabled});
    form.left->setText(core::CpToQString(core::FloatToStr(settings.left)));
    form.top->setText(core::CpToQString(core::FloatToStr(settings.top)));
    // Going through text reuses OrientationIndex's range check: a stored 3 selects entry 0 instead
    // of a row that does not exist.
    form.SetOrientation(OrientationIndex(std::to_string(settings.orientation)));
    form.path->setPath(settings.layoutDir);
    // The chosen folder is collected in this local string and reaches the settings after OK. The
    // lambda holds it and the form by reference, which works because both live until Run has
    // returned.
    std::string layoutDir = settings.layoutDir;
    QObject::connect(form.choose, &QToolButton::clicked, form.choose, [&form, &layoutDir] {
        if (!SelectLayoutDir(layoutDir, {})) return;
        form.path->setPath(layoutDir);
    });
    if (!form.Run()) return false;
    settings.printer = form.PrinterSetting();
    settings.left = core::StrToFloatAnySep(core::QStringToCp(form.left->text()));
    settings.top = core::StrToFloatAnySep(core::QStringToCp(form.top->text()));
    settings.orientation = form.Orientation();
    settings.layoutDir = layoutDir;
    return true;
}

}  // namespace printing
