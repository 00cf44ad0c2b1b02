/*
 * Binds each menu action to the function that carries it out and returns the finished table by
 * value, so a holder can replace entries in its own copy without touching another. Functions whose
 * parameters already fit are assigned directly; lambdas adapt the rest. A new entry in the struct
 * needs an assignment here too, since calling an empty std::function throws
 * std::bad_function_call.
 */
#include "registration/window/MenuDialogs.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/qt/QtText.h"
#include "core/ui/AboutBox.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/GenEditString.h"
#include "printing/dialogs/LayoutDirDialog.h"
#include "printing/dialogs/OptPrintDialog.h"
#include "registration/settings/dialogs/DbSelectDialog.h"
#include "registration/settings/dialogs/SettingsDialog.h"
#include "registration/window/ZoomDialog.h"
#include "services/alerts/AlertSettingsDialog.h"
#include "services/alerts/MailSettingsDialog.h"

namespace registration {

MenuDialogs ProgramMenuDialogs() {
    MenuDialogs dialogs;
    dialogs.settings = ShowSettingsEx;
    dialogs.printSettings = printing::ShowPrintSettings;
    dialogs.optionalPrintSettings = printing::ShowOptPrintSettings;
    dialogs.mailSettings = services::ShowMailSettings;
    dialogs.alertSettings = services::ShowAlertSettings;
    dialogs.selectDatabase = SelectDatabase;
    dialogs.selectLayoutDir = printing::SelectLayoutDir;
    dialogs.zoom = [](TForm1& window) { ShowZoomDialog(window); };
    dialogs.editString = core::GenEditString;
    dialogs.editNewPassword = core::GenEditNewPassword;
    // The caller supplies only the version and picture; the other arguments are fixed here, and
    // the picture goes on by address.
    dialogs.about = [](std::string_view version, const QPixmap& logo) {
        core::ShowImAbout({}, {}, version, {}, false, &logo);
    };
    dialogs.shiftDown = core::IsShiftDown;
    dialogs.openDocument = [](const std::string& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(core::CpToQString(path)));
    };
    return dialogs;
}

}  // namespace registration
