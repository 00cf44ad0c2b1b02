/*
 * Converts between the TAB-separated arguments of a page call and plain value structs, one
 * Build/Read pair for each kind of call. Each Build function reads its own hint with the matching
 * Read function, turns both sets of values into text through a key table, and sets just the keys
 * where the two texts differ. A default that is changed in a Read function must therefore agree
 * with the text its table gives, or unchanged controls start to write keys. The last two functions
 * map fixed values to a dialog list and back by position. Nothing is shared between calls except
 * constant tables.
 */
#include "themes/editor/ThemePageArgs.h"

#include <algorithm>
#include <cstddef>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/RecipientFilter.h"

namespace themes {

namespace {

using core::SetTabbedParam;

// Off gives an empty text, so a flag that is switched off removes its key instead of storing "0".
const char* Flag(bool on) { return on ? "1" : ""; }

// Indexed by fiAlign. Entry 0 is empty so that "no info field" removes the key; ReadWizardArgs
// maps the two words back to 1 and 2.
const char* const kWizardInfoAlign[] = {"", "right", "bottom"};

// The comparison is exact: "50" does not match the item "50%".
bool IsListed(const std::vector<std::string>& items, std::string_view text) {
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) { return item == text; });
}

// A pixel number as the form stores it: cut before a "%", a whole number, else Default.
int PixelNumber(std::string_view args, std::string_view key, int defaultValue) {
    // "50%" is cut to "50" and gives 50. A missing key or a text such as "abc" fails the
    // conversion and gives the default.
    std::string value = core::GetTabbedParam(key, args);
    if (const auto percent = value.find('%'); percent != std::string::npos) value.resize(percent);
    std::int32_t number = 0;
    return core::TryStrToInt32(value, &number) ? number : defaultValue;
}

// The default is 0, which the readers below take as "no fixed size".
int IntParam(std::string_view args, std::string_view key) {
    return static_cast<int>(core::GetTabbedParamInt(key, args, 0));
}

// One key of a page call and the text a set of control values gives it ("" removes the key).
template <typename Values>
struct PageArgKey {
    const char* key;
    // A plain function pointer, so the table entries must be lambdas without captures and can
    // depend on nothing but the values passed in.
    std::string (*text)(const Values&);
};

// Hint with only the keys whose text differs between Values and what Hint itself reads as: a
// value the user did not change keeps the form it has in the page (or stays absent).
template <typename Values, std::size_t N>
std::string BuildChangedArgs(std::string_view hint, const Values& values, const Values& stored,
                             const PageArgKey<Values> (&keys)[N]) {
    // The result starts as a full copy of the hint, which is how keys outside the table survive a
    // write.
    std::string args(hint);
    for (const PageArgKey<Values>& key : keys) {
        std::string now = key.text(values);
        // Both sides pass through the same text function, so a stored value the form cannot show
        // is not rewritten by itself. With "height=50" in a Wizard hint the reader gives "64",
        // whose text is "". An untouched control gives "" too, and "height=50" stays. Choosing
        // "32" gives a different text and replaces it. The order of the table is the order in
        // which new keys are appended.
        if (now != key.text(stored)) args = SetTabbedParam(key.key, now, args);
    }
    return args;
}

std::string NumberOrNone(bool present, int number) { return present ? std::to_string(number) : std::string(); }

// Splits at the first "=", so "Namn=a=b" gives "a=b". An item without "=" gives an empty text,
// which removes the key when it is stored.
std::string ValueOfItem(const std::string& item) {
    const auto eq = item.find('=');
    return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

}  // namespace

// Built on first use and kept for the rest of the run, so callers may hold the reference. "64" has
// to stay in the list, since it is the fallback of ReadWizardArgs.
const std::vector<std::string>& WizardHeightItems() {
    static const std::vector<std::string> items = {"16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128"};
    return items;
}

// Serves both as the choices of a width box and as the check on "fiwidth" in ReadWizardArgs, so a
// changed item alters which stored widths are accepted.
const std::vector<std::string>& PercentItems() {
    static const std::vector<std::string> items = {"10%", "20%", "30%", "40%", "50%",
                                                   "60%", "70%", "80%", "90%", "100%"};
    return items;
}

// Compares character by character, not as numbers: "" and "0" are not set, "00" is, and "-1" is
// not because "-" sorts before "0".
bool BorderIsSet(std::string_view value) { return value > std::string_view("0"); }

// Defaults are mostly written as a missing key, but "pheight" has a text for every number: going
// back from 80 to 100 stores "pheight=100". The clamp on fiAlign keeps an out-of-range index
// inside kWizardInfoAlign.
std::string BuildWizardArgs(std::string_view hint, const WizardValues& values) {
    using V = WizardValues;
    static const PageArgKey<V> kKeys[] = {
        {"orientation", [](const V& v) { return std::string(v.horizontal ? "horizontal" : ""); }},
        {"height", [](const V& v) { return v.height == "64" ? std::string() : v.height; }},
        {"LabelInside", [](const V& v) { return std::string(Flag(v.labelInside)); }},
        {"twidth", [](const V& v) { return v.twidth; }},
        {"fialign", [](const V& v) { return std::string(kWizardInfoAlign[std::clamp(v.fiAlign, 0, 2)]); }},
        {"fiwidth", [](const V& v) { return v.fiwidth; }},
        {"fiheight", [](const V& v) { return NumberOrNone(v.fiheight != 0, v.fiheight); }},
        {"pheight", [](const V& v) { return std::to_string(v.pheight); }},
        {"border", [](const V& v) { return std::string(v.border ? "100" : ""); }},
        {"MotFilter", [](const V& v) { return FilterToPageValue(v.filter); }},
    };
    // If no text differs, the result equals the hint exactly, and the test below then leaves the
    // old key alone as well.
    std::string args = BuildChangedArgs(hint, values, ReadWizardArgs(hint), kKeys);
    // An old key the form no longer uses goes with the next change.
    if (args != hint) args = SetTabbedParam("numbackimage", "", args);
    return args;
}

// Any text the form cannot represent falls back to a default here, so the result can be put
// straight into the controls.
WizardValues ReadWizardArgs(std::string_view args) {
    WizardValues values;
    values.horizontal = core::IsSameText(core::GetTabbedParam("orientation", args), "horizontal");
    const std::string height = core::GetTabbedParam("height", args);
    // A stored "50" is not on the list and reads as "64".
    values.height = IsListed(WizardHeightItems(), height) ? height : "64";
    values.labelInside = core::GetTabbedParam("LabelInside", args) == "1";
    const std::string twidth = core::GetTabbedParam("twidth", args);
    values.twidth = twidth.empty() ? "70%" : twidth;
    const std::string align = core::GetTabbedParam("fialign", args);
    // These numbers are the indexes of kWizardInfoAlign; any other text, or none, means no info
    // field.
    values.fiAlign = core::IsSameText(align, "right") ? 1 : core::IsSameText(align, "bottom") ? 2 : 0;
    const std::string fiwidth = core::GetTabbedParam("fiwidth", args);
    values.fiwidth = IsListed(PercentItems(), fiwidth) ? fiwidth : "30%";
    values.fiheight = PixelNumber(args, "fiheight", 0);
    values.pheight = PixelNumber(args, "pheight", 100);
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    values.filter = FilterFromPageValue(core::GetTabbedParam("MotFilter", args));
    return values;
}

// Here the vertical layout is the stored word and horizontal the missing key, the reverse of the
// Wizard call.
std::string BuildThemesArgs(std::string_view hint, const ThemesValues& values) {
    using V = ThemesValues;
    static const PageArgKey<V> kKeys[] = {
        {"orientation", [](const V& v) { return std::string(v.vertical ? "vertical" : ""); }},
        {"twidth", [](const V& v) { return v.twidth; }},
        {"border", [](const V& v) { return std::string(v.border ? "100" : ""); }},
        {"KeyLabels", [](const V& v) { return std::string(Flag(v.keyLabels)); }},
        {"NoThemeText", [](const V& v) { return std::string(Flag(!v.showThemeText)); }},
    };
    return BuildChangedArgs(hint, values, ReadThemesArgs(hint), kKeys);
}

ThemesValues ReadThemesArgs(std::string_view args) {
    ThemesValues values;
    values.vertical = core::IsSameText(core::GetTabbedParam("orientation", args), "vertical");
    const std::string twidth = core::GetTabbedParam("twidth", args);
    // An emptied width box removes the key on writing, and the missing key then reads as "70%".
    values.twidth = twidth.empty() ? "70%" : twidth;
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    values.keyLabels = core::GetTabbedParam("KeyLabels", args) == "1";
    // Inverted: a missing key shows the names, and just "1" hides them.
    values.showThemeText = core::GetTabbedParam("NoThemeText", args) != "1";
    return values;
}

// The size mode decides which dimension has a text. Going from a fixed height of 40 to a fixed
// width of 200 changes the height text from "40" to "" and the width text from "" to "200", so one
// key goes and the other is set.
std::string BuildLogoArgs(std::string_view hint, const LogoValues& values) {
    using V = LogoValues;
    static const PageArgKey<V> kKeys[] = {
        {"file", [](const V& v) { return v.file; }},
        {"align", [](const V& v) { return std::string(v.alignLeft ? "left" : ""); }},
        {"height", [](const V& v) { return NumberOrNone(v.size == V::FixedHeight, v.height); }},
        {"width", [](const V& v) { return NumberOrNone(v.size == V::FixedWidth, v.width); }},
        {"padding", [](const V& v) { return v.padding; }},
    };
    return BuildChangedArgs(hint, values, ReadLogoArgs(hint), kKeys);
}

LogoValues ReadLogoArgs(std::string_view args) {
    LogoValues values;
    values.file = core::GetTabbedParam("file", args);
    values.alignLeft = core::IsSameText(core::GetTabbedParam("align", args), "left");
    values.height = IntParam(args, "height");
    values.width = IntParam(args, "width");
    // Height wins when both are stored. A hint with "height=40" and "width=200" reads as
    // FixedHeight, the width text is then empty on both sides, and the unused width stays in the
    // arguments until the mode changes.
    values.size = values.height > 0  ? LogoValues::FixedHeight
                  : values.width > 0 ? LogoValues::FixedWidth
                                     : LogoValues::Automatic;
    values.padding = core::GetTabbedParamDef("padding", args, "8");
    return values;
}

// Labels are on by default, so switching them on removes "ShowLabels" and switching them off
// stores "0".
std::string BuildLanguagesArgs(std::string_view hint, const LanguagesValues& values) {
    using V = LanguagesValues;
    static const PageArgKey<V> kKeys[] = {
        {"height", [](const V& v) { return NumberOrNone(v.fixedHeight, v.height); }},
        {"ShowLabels", [](const V& v) { return std::string(v.showLabels ? "" : "0"); }},
        {"keylabels", [](const V& v) { return std::string(Flag(v.keyLabels)); }},
        {"border", [](const V& v) { return std::string(v.border ? "100" : ""); }},
    };
    return BuildChangedArgs(hint, values, ReadLanguagesArgs(hint), kKeys);
}

LanguagesValues ReadLanguagesArgs(std::string_view args) {
    LanguagesValues values;
    values.height = IntParam(args, "height");
    // Zero and negative heights count as not fixed.
    values.fixedHeight = values.height > 0;
    values.showLabels = core::GetTabbedParam("ShowLabels", args) != "0";
    values.keyLabels = core::GetTabbedParam("keylabels", args) == "1";
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    return values;
}

// Clearing fixedWidth removes "width" whatever number the width field still holds.
std::string BuildNavigationArgs(std::string_view hint, const NavigationValues& values) {
    using V = NavigationValues;
    static const PageArgKey<V> kKeys[] = {
        {"width", [](const V& v) { return NumberOrNone(v.fixedWidth, v.width); }},
        {"keylabels", [](const V& v) { return std::string(Flag(v.keyLabels)); }},
        {"border", [](const V& v) { return std::string(v.border ? "100" : ""); }},
    };
    return BuildChangedArgs(hint, values, ReadNavigationArgs(hint), kKeys);
}

NavigationValues ReadNavigationArgs(std::string_view args) {
    NavigationValues values;
    values.width = IntParam(args, "width");
    values.fixedWidth = values.width >= 1;
    values.keyLabels = core::GetTabbedParam("keylabels", args) == "1";
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    return values;
}

// Both states have a text, so a changed key is stored as "1" or "0" and not removed. A missing key
// reads as false, and leaving it off keeps it missing.
std::string BuildKeyboardArgs(std::string_view hint, const KeyboardValues& values) {
    using V = KeyboardValues;
    static const PageArgKey<V> kKeys[] = {
        {"active", [](const V& v) { return std::string(v.active ? "1" : "0"); }},
        {"capslock", [](const V& v) { return std::string(v.capsLock ? "1" : "0"); }},
    };
    return BuildChangedArgs(hint, values, ReadKeyboardArgs(hint), kKeys);
}

KeyboardValues ReadKeyboardArgs(std::string_view args) {
    // The braces fill the struct in declaration order, active first; reordering its fields would
    // swap the two keys.
    return {core::GetTabbedParam("active", args) == "1", core::GetTabbedParam("capslock", args) == "1"};
}

std::string FixedValuesDialogList(std::string_view fixedValues, std::string_view fieldOrder,
                                  const std::function<std::string(std::string_view)>& displayName) {
    // The list is Windows-1252 text, hence the escaped capital. The label is for display; the
    // stored key is spelled "Arende".
    std::string list = "\xC4rende=" + core::GetTabbedParam("Arende", fixedValues) + "\t";
    const std::vector<std::string> fields = core::NonEmptyTabbedItems(fieldOrder);
    // A field without a value still gets its "name=" item, so the positions that
    // FixedValuesFromDialogList relies on do not shift.
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
        list += displayName(fields[i]) + "=" + core::GetTabbedParam(fields[i], fixedValues) + "\t";
    }
    return list;
}

// The names in the dialog list are ignored and position alone decides. With the field order
// "namn", "ort" and the list "Ärende=A", "Namn=B", "Arende" becomes A and "namn" becomes B, while
// "ort" is left as it was because the list has no third item.
std::string FixedValuesFromDialogList(std::string_view fixedValues, std::string_view list,
                                      std::string_view fieldOrder) {
    const std::vector<std::string> items = core::NonEmptyTabbedItems(list);
    const std::vector<std::string> fields = core::NonEmptyTabbedItems(fieldOrder);
    std::string result(fixedValues);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 0) {
            result = SetTabbedParam("Arende", ValueOfItem(items[0]), result);
        } else if (i - 1 < fields.size() && i <= 8) {
            // Item i belongs to field i - 1, since item 0 is the errand. The limit i <= 8 matches
            // the eight fields FixedValuesDialogList writes.
            result = SetTabbedParam(fields[i - 1], ValueOfItem(items[i]), result);
        }
    }
    return result;
}

}  // namespace themes
