/*
 * Hands the theme editor's reads and writes on to the running program. The theme and field-order
 * settings go straight to and from the shared State(), while the browser width, the photo method
 * and the preview's call handler come from the window.
 */
#include "registration/window/MainThemeEditorHost.h"

#include <QWebEngineView>

#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/visitors/Lookups.h"
#include "registration/window/MainWindow.h"
#include "themes/ThemeFolders.h"

namespace registration {

std::string MainThemeEditorHost::StartTheme() { return State().app.wizard; }

// Changes only the value in State(); nothing is written to the settings file here, so keeping it
// past this run is left to the caller.
void MainThemeEditorHost::SetStartTheme(const std::string& theme) { State().app.wizard = theme; }

std::string MainThemeEditorHost::ActiveThemes() { return State().app.wizardList; }

void MainThemeEditorHost::SetActiveThemes(const std::string& list) { State().app.wizardList = list; }

std::string MainThemeEditorHost::FieldOrder() { return State().reg.fieldOrder; }

void MainThemeEditorHost::SetFieldOrder(const std::string& order) { State().reg.fieldOrder = order; }

int MainThemeEditorHost::MainBrowserWidth() { return m_window.WebBrowser1()->width(); }

int MainThemeEditorHost::PhotoMethod() { return m_window.CaptureService().PhotoMethod(); }

std::string MainThemeEditorHost::HostFieldList(bool withCaptions) { return GetHostFieldList(withCaptions); }

std::string MainThemeEditorHost::HostColumnValues(std::string_view column) { return GetHostColumnValues(column); }

// The handler holds a bare pointer to the window, so Parent must not keep the preview alive longer
// than the window.
QWebEnginePage* MainThemeEditorHost::CreatePreviewPage(QObject* parent) {
    // No browser events: the main browser's navigation handling (save requests, "Reg", the
    // current URL, the recipient filter) stays off the preview.
    return new BridgePage(themes::SystemFolderPath(), m_window.PageCallHandler(), parent);
}

}  // namespace registration
