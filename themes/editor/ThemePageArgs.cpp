#include "themes/editor/ThemePageArgs.h"

#include <algorithm>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/RecipientFilter.h"

namespace themes {

namespace {

using core::SetTabbedParam;

const char* Flag(bool on) { return on ? "1" : ""; }

bool IsListed(const std::vector<std::string>& items, std::string_view text) {
    return std::any_of(items.begin(), items.end(), [&](const std::string& item) { return item == text; });
}

// A pixel number as the form stores it: cut before a "%", a whole number, else Default.
int PixelNumber(std::string_view args, std::string_view key, int defaultValue) {
    std::string value = core::GetTabbedParam(key, args);
    if (const auto percent = value.find('%'); percent != std::string::npos) value.resize(percent);
    std::int32_t number = 0;
    return core::TryStrToInt32(value, &number) ? number : defaultValue;
}

int IntParam(std::string_view args, std::string_view key) {
    return static_cast<int>(core::GetTabbedParamInt(key, args, 0));
}

std::string ValueOfItem(const std::string& item) {
    const auto eq = item.find('=');
    return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

}  // namespace

const std::vector<std::string>& WizardHeightItems() {
    static const std::vector<std::string> items = {"16", "24", "32", "40", "48", "56", "64", "80", "96", "112", "128"};
    return items;
}

const std::vector<std::string>& PercentItems() {
    static const std::vector<std::string> items = {"10%", "20%", "30%", "40%", "50%",
                                                   "60%", "70%", "80%", "90%", "100%"};
    return items;
}

bool BorderIsSet(std::string_view value) { return value > std::string_view("0"); }

std::string BuildWizardArgs(std::string_view hint, const WizardValues& values) {
    static const char* const kAlign[] = {"", "right", "bottom"};
    std::string args(hint);
    args = SetTabbedParam("orientation", values.horizontal ? "horizontal" : "", args);
    args = SetTabbedParam("height", values.height == "64" ? "" : values.height, args);
    args = SetTabbedParam("LabelInside", Flag(values.labelInside), args);
    args = SetTabbedParam("twidth", values.twidth, args);
    args = SetTabbedParam("fialign", kAlign[std::clamp(values.fiAlign, 0, 2)], args);
    args = SetTabbedParam("fiwidth", values.fiwidth, args);
    args = SetTabbedParam("fiheight", values.fiheight == 0 ? "" : std::to_string(values.fiheight), args);
    args = SetTabbedParam("pheight", std::to_string(values.pheight), args);
    args = SetTabbedParam("border", values.border ? "100" : "", args);
    args = SetTabbedParam("numbackimage", "", args);
    args = SetTabbedParam("MotFilter", FilterToPageValue(values.filter), args);
    return args;
}

WizardValues ReadWizardArgs(std::string_view args) {
    WizardValues values;
    values.horizontal = core::IsSameText(core::GetTabbedParam("orientation", args), "horizontal");
    const std::string height = core::GetTabbedParam("height", args);
    values.height = IsListed(WizardHeightItems(), height) ? height : "64";
    values.labelInside = core::GetTabbedParam("LabelInside", args) == "1";
    const std::string twidth = core::GetTabbedParam("twidth", args);
    values.twidth = twidth.empty() ? "70%" : twidth;
    const std::string align = core::GetTabbedParam("fialign", args);
    values.fiAlign = core::IsSameText(align, "right") ? 1 : core::IsSameText(align, "bottom") ? 2 : 0;
    const std::string fiwidth = core::GetTabbedParam("fiwidth", args);
    values.fiwidth = IsListed(PercentItems(), fiwidth) ? fiwidth : "30%";
    values.fiheight = PixelNumber(args, "fiheight", 0);
    values.pheight = PixelNumber(args, "pheight", 100);
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    values.filter = FilterFromPageValue(core::GetTabbedParam("MotFilter", args));
    return values;
}

std::string BuildThemesArgs(std::string_view hint, const ThemesValues& values) {
    std::string args(hint);
    args = SetTabbedParam("orientation", values.vertical ? "vertical" : "", args);
    args = SetTabbedParam("twidth", values.twidth, args);
    args = SetTabbedParam("border", values.border ? "100" : "", args);
    args = SetTabbedParam("KeyLabels", Flag(values.keyLabels), args);
    args = SetTabbedParam("NoThemeText", Flag(!values.showThemeText), args);
    return args;
}

ThemesValues ReadThemesArgs(std::string_view args) {
    ThemesValues values;
    values.vertical = core::IsSameText(core::GetTabbedParam("orientation", args), "vertical");
    const std::string twidth = core::GetTabbedParam("twidth", args);
    values.twidth = twidth.empty() ? "70%" : twidth;
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    values.keyLabels = core::GetTabbedParam("KeyLabels", args) == "1";
    values.showThemeText = core::GetTabbedParam("NoThemeText", args) != "1";
    return values;
}

std::string BuildLogoArgs(std::string_view hint, const LogoValues& values) {
    std::string args(hint);
    args = SetTabbedParam("file", values.file, args);
    args = SetTabbedParam("align", values.alignLeft ? "left" : "", args);
    args = SetTabbedParam("height",
                          values.size == LogoValues::FixedHeight ? std::to_string(values.height) : std::string(), args);
    args = SetTabbedParam("width", values.size == LogoValues::FixedWidth ? std::to_string(values.width) : std::string(),
                          args);
    args = SetTabbedParam("padding", values.padding, args);
    return args;
}

LogoValues ReadLogoArgs(std::string_view args) {
    LogoValues values;
    values.file = core::GetTabbedParam("file", args);
    values.alignLeft = core::IsSameText(core::GetTabbedParam("align", args), "left");
    values.height = IntParam(args, "height");
    values.width = IntParam(args, "width");
    values.size = values.height > 0  ? LogoValues::FixedHeight
                  : values.width > 0 ? LogoValues::FixedWidth
                                     : LogoValues::Automatic;
    values.padding = core::GetTabbedParamDef("padding", args, "8");
    return values;
}

std::string BuildLanguagesArgs(std::string_view hint, const LanguagesValues& values) {
    std::string args(hint);
    args = SetTabbedParam("height", values.fixedHeight ? std::to_string(values.height) : std::string(), args);
    args = SetTabbedParam("ShowLabels", values.showLabels ? "" : "0", args);
    args = SetTabbedParam("keylabels", Flag(values.keyLabels), args);
    args = SetTabbedParam("border", values.border ? "100" : "", args);
    return args;
}

LanguagesValues ReadLanguagesArgs(std::string_view args) {
    LanguagesValues values;
    values.height = IntParam(args, "height");
    values.fixedHeight = values.height > 0;
    values.showLabels = core::GetTabbedParam("ShowLabels", args) != "0";
    values.keyLabels = core::GetTabbedParam("keylabels", args) == "1";
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    return values;
}

std::string BuildNavigationArgs(std::string_view hint, const NavigationValues& values) {
    std::string args(hint);
    args = SetTabbedParam("width", values.fixedWidth ? std::to_string(values.width) : std::string(), args);
    args = SetTabbedParam("keylabels", Flag(values.keyLabels), args);
    args = SetTabbedParam("border", values.border ? "100" : "", args);
    return args;
}

NavigationValues ReadNavigationArgs(std::string_view args) {
    NavigationValues values;
    values.width = IntParam(args, "width");
    values.fixedWidth = values.width >= 1;
    values.keyLabels = core::GetTabbedParam("keylabels", args) == "1";
    values.border = BorderIsSet(core::GetTabbedParam("border", args));
    return values;
}

std::string BuildKeyboardArgs(std::string_view hint, const KeyboardValues& values) {
    std::string args(hint);
    args = SetTabbedParam("active", values.active ? "1" : "0", args);
    args = SetTabbedParam("capslock", values.capsLock ? "1" : "0", args);
    return args;
}

KeyboardValues ReadKeyboardArgs(std::string_view args) {
    return {core::GetTabbedParam("active", args) == "1", core::GetTabbedParam("capslock", args) == "1"};
}

std::string FixedValuesDialogList(std::string_view fixedValues, std::string_view fieldOrder,
                                  const std::function<std::string(std::string_view)>& displayName) {
    std::string list = "\xC4rende=" + core::GetTabbedParam("Arende", fixedValues) + "\t";
    const std::vector<std::string> fields = core::NonEmptyTabbedItems(fieldOrder);
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
        list += displayName(fields[i]) + "=" + core::GetTabbedParam(fields[i], fixedValues) + "\t";
    }
    return list;
}

std::string FixedValuesFromDialogList(std::string_view fixedValues, std::string_view list,
                                      std::string_view fieldOrder) {
    const std::vector<std::string> items = core::NonEmptyTabbedItems(list);
    const std::vector<std::string> fields = core::NonEmptyTabbedItems(fieldOrder);
    std::string result(fixedValues);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == 0) {
            result = SetTabbedParam("Arende", ValueOfItem(items[0]), result);
        } else if (i - 1 < fields.size() && i <= 8) {
            result = SetTabbedParam(fields[i - 1], ValueOfItem(items[i]), result);
        }
    }
    return result;
}

}  // namespace themes
