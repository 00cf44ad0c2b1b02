// The main window as the theme editor sees it: the start theme and the active-theme list of the
// settings (the list is read by the page command "Themes", so a change shows at once), the field
// order, the main browser's width, the photo's capture method, the host fields, and a preview
// page whose calls reach the main window's page commands as the kiosk pages' do, without the
// main browser's navigation handling. Texts are Windows-1252. UI thread only.
#pragma once

#include "themes/editor/ThemeEditorHost.h"

namespace registration {

class TForm1;

class MainThemeEditorHost : public themes::ThemeEditorHost {
public:
    explicit MainThemeEditorHost(TForm1& window) : m_window(window) {}

    std::string StartTheme() override;
    void SetStartTheme(const std::string& theme) override;
    std::string ActiveThemes() override;
    void SetActiveThemes(const std::string& list) override;
    std::string FieldOrder() override;
    void SetFieldOrder(const std::string& order) override;
    int MainBrowserWidth() override;
    int PhotoMethod() override;
    std::string HostFieldList(bool withCaptions) override;
    std::string HostColumnValues(std::string_view column) override;
    QWebEnginePage* CreatePreviewPage(QObject* parent) override;

private:
    TForm1& m_window;
};

}  // namespace registration
