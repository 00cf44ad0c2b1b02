#include "themes/editor/BackgroundText.h"

#include <algorithm>
#include <cstring>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace themes {

namespace {

struct GradientRow {
    GradientDirection direction;
    const char* type;
    const char* startAlpha;
    const char* endAlpha;
};
constexpr GradientRow kGradients[] = {
    {kGradientDown, "0", "00", "FF"},
    {kGradientLeft, "1", "FF", "00"},
    {kGradientUp, "0", "FF", "00"},
    {kGradientRight, "1", "00", "FF"},
};

std::string After(std::string_view text, std::string_view marker) {
    const auto at = core::AnsiLowerCase(text).find(core::AnsiLowerCase(marker));
    return at == std::string::npos ? std::string() : std::string(text.substr(at + marker.size()));
}

}  // namespace

std::string GradientFilterText(GradientDirection direction, std::string_view hexColor) {
    if (hexColor.empty()) return {};
    for (const GradientRow& row : kGradients) {
        if (row.direction != direction) continue;
        const std::string color(hexColor);
        return std::string("progid:DXImageTransform.Microsoft.Gradient(GradientType=") + row.type +
               ", StartColorStr='#" + row.startAlpha + color + "', EndColorStr='#" + row.endAlpha + color + "')";
    }
    return {};
}

GradientValue ReadGradientFilter(std::string_view filter) {
    std::string inside = After(filter, "Gradient(");
    if (inside.empty()) return {};
    if (const auto close = inside.find(')'); close != std::string::npos) inside.resize(close);
    std::string type = After(inside, "GradientType=");
    if (const auto comma = type.find(','); comma != std::string::npos) type.resize(comma);
    type = core::TrimControls(type);
    std::string end = After(inside, "EndColorStr=");
    if (const auto comma = end.find(','); comma != std::string::npos) end.resize(comma);
    std::erase_if(end, [](char c) { return c == ' ' || c == '\'' || c == '"' || c == '#'; });
    if (end.size() < 2) return {};
    const std::string endAlpha = core::AnsiUpperCase(end.substr(0, 2));
    for (const GradientRow& row : kGradients) {
        if (type == row.type && endAlpha == row.endAlpha) return {row.direction, end.substr(2)};
    }
    return {};
}

std::string BackgroundImageRef(std::string_view name, bool inPageFolder, bool inBackground, bool frontPage) {
    if (name.empty()) return {};
    if (inPageFolder) return std::string(name);
    if (inBackground) return (frontPage ? "../Background/" : "../../Background/") + std::string(name);
    return {};
}

std::string BackgroundNameOfValue(std::string_view value) {
    std::string name(value);
    for (const char* part : {"url(", ")", "../../Background/", "../Background/"}) {
        for (auto at = name.find(part); at != std::string::npos; at = name.find(part))
            name.erase(at, std::strlen(part));
    }
    return name;
}

std::string FontParamsOf(std::string_view family, std::string_view weight, std::string_view style,
                         std::string_view size, std::string_view color) {
    std::string name(family);
    if (const auto comma = name.find(','); comma != std::string::npos) name.resize(comma);
    std::string fontSize(size);
    if (const auto pt = core::AnsiLowerCase(fontSize).find("pt"); pt != std::string::npos) {
        fontSize = std::string(core::TrimControls(std::string_view(fontSize).substr(0, pt)));
    }
    std::string hex(color);
    std::erase(hex, '#');
    std::string params;
    params = core::SetTabbedParam("Name", name, params);
    params = core::SetTabbedParam("Weight", weight, params);
    params = core::SetTabbedParam("Style", style, params);
    params = core::SetTabbedParam("WeightStyle", std::string(weight) + std::string(style), params);
    params = core::SetTabbedParam("Size", fontSize, params);
    params = core::SetTabbedParam("Color", hex, params);
    return params;
}

FontStyleItem FontStyleItemOf(std::string_view weight, std::string_view style) {
    // An explicit "normal" adds nothing: "normal" + "italic" is italic.
    const auto part = [](std::string_view value) {
        const std::string lower = core::AnsiLowerCase(value);
        return lower == "normal" ? std::string() : lower;
    };
    const std::string joined = part(weight) + part(style);
    if (joined == "bolditalic") return kStyleBoldItalic;
    if (joined == "italic") return kStyleItalic;
    if (joined == "bold") return kStyleBold;
    return kStyleNormal;
}

FontWeightStyle FontWeightStyleOf(FontStyleItem item, std::string_view bodyWeight, std::string_view bodyStyle) {
    const bool bold = item == kStyleBold || item == kStyleBoldItalic;
    const bool italic = item == kStyleItalic || item == kStyleBoldItalic;
    FontWeightStyle values;
    values.weight = bold ? "bold" : bodyWeight.empty() ? "" : "normal";
    values.style = italic ? "italic" : bodyStyle.empty() ? "" : "normal";
    if (values.weight == bodyWeight) values.weight.clear();
    if (values.style == bodyStyle) values.style.clear();
    return values;
}

}  // namespace themes
