// The dialogs the main window's menu items open that are free functions of other parts of the
// program, as one table of calls. The window holds a table of the real dialogs; tests replace
// entries to record and answer them without windows. Texts are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/ui/GenEditString.h"
#include "printing/dialogs/PrintSettingsDialog.h"
#include "registration/settings/SettingsDialogModel.h"

class QPixmap;
class QWidget;

namespace registration {

class TForm1;

struct MenuDialogs {
    /// "Inställningar...": the registration settings dialog; true on OK.
    std::function<bool(const SettingsDialogInputs& inputs, QWidget* parent)> settings;
    /// "Utskriftsinställningar...": the badge print settings; true on OK.
    std::function<bool(printing::BadgePrintSettings& settings)> printSettings;
    /// "Extra utskrift...": the printer-button record of the extra print; true on OK.
    std::function<bool(std::string& record)> optionalPrintSettings;
    /// "E-post...": the mail settings on Page with the template fields; true on OK.
    std::function<bool(int page, std::string_view fieldList, bool showAreaPages)> mailSettings;
    /// "Avisering...": the alert settings; true on OK.
    std::function<bool(std::string_view templateFields, std::string_view hostFields, std::string_view visitorFields,
                       bool areaAlerts)>
        alertSettings;
    /// "Databas...": the database selection on the three [Databas] values; true on OK.
    std::function<bool(std::string* source, std::string* login, std::string* password)> selectDatabase;
    /// The layout folder question; true with Dir set on OK.
    std::function<bool(std::string& dir, std::string_view options)> selectLayoutDir;
    /// "Zoom...": the zoom slider over the window's browser (it does not wait).
    std::function<void(TForm1& window)> zoom;
    /// The one-line prompt; true with Text set on OK.
    std::function<bool(std::string_view caption, std::string_view prompt, std::string& text)> editString;
    /// A new password typed twice, hidden (core::GenEditNewPassword).
    std::function<core::NewPasswordAnswer(std::string_view caption, std::string_view prompt,
                                          const core::NewPasswordOptions& options)>
        editNewPassword;
    /// "&Om...": the about box with the version text and the program's picture.
    std::function<void(std::string_view version, const QPixmap& logo)> about;
    /// Whether a Shift key is down now.
    std::function<bool()> shiftDown;
    /// "Manual(pdf)": opens a document with the desktop's default program.
    std::function<void(const std::string& path)> openDocument;
};

/// The table of the real dialogs.
MenuDialogs ProgramMenuDialogs();

}  // namespace registration
