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
    dialogs.settings = [](const SettingsDialogInputs& inputs, QWidget* parent) {
        return ShowSettingsEx(inputs, parent);
    };
    dialogs.printSettings = [](printing::BadgePrintSettings& settings) {
        return printing::ShowPrintSettings(settings);
    };
    dialogs.optionalPrintSettings = [](std::string& record) { return printing::ShowOptPrintSettings(record); };
    dialogs.mailSettings = [](int page, std::string_view fields, bool areaPages) {
        return services::ShowMailSettings(page, fields, areaPages);
    };
    dialogs.alertSettings = [](std::string_view templateFields, std::string_view hostFields,
                               std::string_view visitorFields, bool areaAlerts) {
        return services::ShowAlertSettings(templateFields, hostFields, visitorFields, areaAlerts);
    };
    dialogs.selectDatabase = [](std::string* source, std::string* login, std::string* password) {
        return SelectDatabase(source, login, password);
    };
    dialogs.selectLayoutDir = [](std::string& dir, std::string_view options) {
        return printing::SelectLayoutDir(dir, options);
    };
    dialogs.zoom = [](TForm1& window) { ShowZoomDialog(window); };
    dialogs.editString = [](std::string_view caption, std::string_view prompt, std::string& text) {
        return core::GenEditString(caption, prompt, text);
    };
    dialogs.editStringValue = [](std::string_view caption, std::string_view prompt, std::string_view defaultValue) {
        return core::GenEditStringValue(caption, prompt, defaultValue);
    };
    dialogs.about = [](std::string_view version, const QPixmap& logo) {
        core::ShowImAbout({}, {}, version, {}, false, &logo);
    };
    dialogs.shiftDown = [] { return core::IsShiftDown(); };
    dialogs.openDocument = [](const std::string& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(core::CpToQString(path)));
    };
    return dialogs;
}

}  // namespace registration
