// What the language editor needs of the main window: the start theme, the language order it
// changes, the registration settings that decide which field rows it offers, the errand table's
// names, the capture methods and the guest Wi-Fi condition. The main window implements it;
// tests fake it. Texts are Windows-1252. UI thread only.
#pragma once

#include <string>

namespace themes {

class LanguageEditorHost {
public:
    virtual ~LanguageEditorHost() = default;

    /// The start theme: a theme's folder name, "-1" for the front page.
    virtual std::string StartTheme() = 0;
    /// The active languages in flag-bar order, a TAB list. The setter changes the main window's
    /// order at once.
    virtual std::string LanguageOrder() = 0;
    virtual void SetLanguageOrder(const std::string& order) = 0;
    /// [Settings] "FieldOrder" (TAB list), "ActiveFields" (field=1 items) and "RegArende" (TAB
    /// list of the errands offered).
    virtual std::string FieldOrder() = 0;
    virtual std::string ActiveFields() = 0;
    virtual std::string RegArende() = 0;
    /// The printer item of [Settings] "Optional printer" ("" when none).
    virtual std::string OptionalPrinter() = 0;
    /// [Settings] "UseConfirm".
    virtual bool UseConfirm() = 0;
    /// The errand table's names in table order, a TAB list.
    virtual std::string ErrandNames() = 0;
    /// The photo's and the signature's capture methods (4: none).
    virtual int PhotoMethod() = 0;
    virtual int SignatureMethod() = 0;
    /// True when the guest Wi-Fi controller settings are loaded and active.
    virtual bool GuestWifiActive() = 0;
};

}  // namespace themes
