// The main window as the language editor sees it: the start theme and the language order of the
// settings (the order is the one the flag bar reads, so a change counts at once), the registration
// settings that choose the field rows, the errand-name cache (filled by the menu's handler), the
// capture methods and the guest Wi-Fi controller's state. Texts are
// Windows-1252. UI thread only.
#pragma once

#include "themes/langeditor/LanguageEditorHost.h"

namespace registration {

class TForm1;

class MainLanguageEditorHost : public themes::LanguageEditorHost {
public:
    explicit MainLanguageEditorHost(TForm1& window) : m_window(window) {}

    std::string StartTheme() override;
    std::string LanguageOrder() override;
    void SetLanguageOrder(const std::string& order) override;
    std::string FieldOrder() override;
    std::string ActiveFields() override;
    std::string RegArende() override;
    std::string OptionalPrinter() override;
    bool UseConfirm() override;
    std::string ErrandNames() override;
    int PhotoMethod() override;
    int SignatureMethod() override;
    bool GuestWifiActive() override;

private:
    TForm1& m_window;
};

}  // namespace registration
