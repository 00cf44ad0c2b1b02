/*
 * Answers the language editor from the settings in State(), the main window and its capture and
 * connected services. Values are fetched at each call, not kept here, so the editor sees changes
 * made while it is open. SetLanguageOrder writes straight into the settings, which
 * RunLanguageEditor saves when the editor returns.
 */
#include "registration/window/MainLanguageEditorHost.h"

#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"
#include "registration/window/MainWindow.h"
#include "services/wifi/CiscoSettingsFile.h"

namespace registration {

std::string MainLanguageEditorHost::StartTheme() { return State().app.wizard; }

std::string MainLanguageEditorHost::LanguageOrder() { return State().app.languageOrder; }

void MainLanguageEditorHost::SetLanguageOrder(const std::string& order) { State().app.languageOrder = order; }

std::string MainLanguageEditorHost::FieldOrder() { return State().reg.fieldOrder; }

std::string MainLanguageEditorHost::ActiveFields() { return State().reg.activeFields; }

std::string MainLanguageEditorHost::RegArende() { return State().reg.regArende; }

// The setting is a tabbed record; the editor gets just its "Printer" value.
std::string MainLanguageEditorHost::OptionalPrinter() {
    return core::GetTabbedParam("Printer", State().app.optionalPrinter);
}

bool MainLanguageEditorHost::UseConfirm() { return State().app.useConfirm; }

std::string MainLanguageEditorHost::ErrandNames() { return m_window.ErrandNames(); }

int MainLanguageEditorHost::PhotoMethod() { return m_window.CaptureService().PhotoMethod(); }

int MainLanguageEditorHost::SignatureMethod() { return m_window.CaptureService().SignatureMethod(); }

// The settings are read only once they are loaded, and only "1" counts as active.
bool MainLanguageEditorHost::GuestWifiActive() {
    return m_window.ConnectedService().CiscoSettingsLoaded() &&
           core::GetTabbedParam("Active", services::CiscoSettings()) == "1";
}

}  // namespace registration
