// The arguments of the theme editor's page calls and the control values they stand for, as pure
// functions: a writer starts from the stored arguments (the hint) and sets only the keys whose
// control value differs from what the hint reads as, in place or appended in a fixed order;
// every other key stays as stored, absent keys absent, so controls left alone write nothing. A
// reader turns arguments into control values with the defaults of an absent key.
//
// Arguments are TAB lists of key=value items (the page call's ";" already turned into TAB); keys
// are read ignoring case and written as spelled here. Texts are Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace themes {

/// The heights the form's hidden height box offers; any other height reads as "64".
const std::vector<std::string>& WizardHeightItems();
/// "10%" to "100%" in steps of 10.
const std::vector<std::string>& PercentItems();

/// True when a border value counts as set: greater than "0" as text ("100", "1").
bool BorderIsSet(std::string_view value);

/// "Formulär": the Wizard call.
struct WizardValues {
    bool horizontal = false;
    std::string height = "64";  // one of WizardHeightItems
    bool labelInside = false;
    std::string twidth = "70%";  // as typed
    int fiAlign = 0;             // 0 no info field, 1 right, 2 bottom
    std::string fiwidth = "30%";
    int fiheight = 0;   // 0 to 800
    int pheight = 100;  // 0 to 800
    bool border = false;
    std::string filter;  // the recipient filter, rules joined by TAB
    bool operator==(const WizardValues&) const = default;
};
std::string BuildWizardArgs(std::string_view hint, const WizardValues& values);
WizardValues ReadWizardArgs(std::string_view args);

/// "Teman": the front page's Themes call.
struct ThemesValues {
    bool vertical = false;
    std::string twidth = "70%";
    bool border = false;
    bool keyLabels = false;
    bool showThemeText = true;  // stored inverted as NoThemeText
    bool operator==(const ThemesValues&) const = default;
};
std::string BuildThemesArgs(std::string_view hint, const ThemesValues& values);
ThemesValues ReadThemesArgs(std::string_view args);

/// "Logo": the Logo call.
struct LogoValues {
    enum Size { Automatic, FixedHeight, FixedWidth };
    std::string file;  // "" for none
    Size size = Automatic;
    int height = 0;
    int width = 0;
    bool alignLeft = false;
    std::string padding = "8";  // as typed
    bool operator==(const LogoValues&) const = default;
};
std::string BuildLogoArgs(std::string_view hint, const LogoValues& values);
LogoValues ReadLogoArgs(std::string_view args);

/// "Språk": the Languages call.
struct LanguagesValues {
    bool fixedHeight = false;
    int height = 0;
    bool showLabels = true;
    bool keyLabels = false;
    bool border = false;
    bool operator==(const LanguagesValues&) const = default;
};
std::string BuildLanguagesArgs(std::string_view hint, const LanguagesValues& values);
LanguagesValues ReadLanguagesArgs(std::string_view args);

/// "Navigering": the NavigationButtons call.
struct NavigationValues {
    bool fixedWidth = false;
    int width = 0;
    bool keyLabels = false;
    bool border = false;
    bool operator==(const NavigationValues&) const = default;
};
std::string BuildNavigationArgs(std::string_view hint, const NavigationValues& values);
NavigationValues ReadNavigationArgs(std::string_view args);

/// "Tangentbord": the Keyboard call (only ever updated, never added).
struct KeyboardValues {
    bool active = false;
    bool capsLock = false;
    bool operator==(const KeyboardValues&) const = default;
};
std::string BuildKeyboardArgs(std::string_view hint, const KeyboardValues& values);
KeyboardValues ReadKeyboardArgs(std::string_view args);

/// The fixed values as the fixed-values dialog shows them: "Ärende" with the value of "Arende",
/// then for each of the first eight names of FieldOrder its display name with its value (items
/// of name "=" value, each followed by a TAB).
std::string FixedValuesDialogList(std::string_view fixedValues, std::string_view fieldOrder,
                                  const std::function<std::string(std::string_view)>& displayName);
/// The edited dialog list mapped back by position: its first item's value to "Arende", each
/// following item's value to the field name at the same position of FieldOrder (an empty value
/// removes the key). Other keys of FixedValues stay.
std::string FixedValuesFromDialogList(std::string_view fixedValues, std::string_view list, std::string_view fieldOrder);

}  // namespace themes
