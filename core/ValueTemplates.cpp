#include "core/ValueTemplates.h"

#include "core/FieldTemplates.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"

namespace core {

namespace {

void SplitPlaceholder(std::string_view inside, std::string_view* name, std::string_view* spec) {
    *name = inside;
    *spec = {};
    if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
        *name = inside.substr(0, colon);
        *spec = inside.substr(colon + 1);
    } else if (const std::size_t bracket = inside.find(']'); bracket != std::string_view::npos) {
        *name = inside.substr(0, std::min(inside.find('['), bracket));
        *spec = inside.substr(bracket + 1);
    }
}

}  // namespace

std::string FormatTemplateValue(std::string_view spec, std::string_view value) {
    return FormatFieldValue(spec, value, WidthRules::Template);
}

std::string FillTemplate(std::string_view templateText, std::string_view open, std::string_view close,
                         const TemplateValueOf& valueOf) {
    std::string text(templateText);
    if (open.empty() || close.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(open, pos)) != std::string::npos) {
        const std::size_t end = text.find(close, pos + open.size());
        if (end == std::string::npos) break;
        std::string_view name, spec;
        SplitPlaceholder(std::string_view(text).substr(pos + open.size(), end - pos - open.size()), &name, &spec);
        std::string value = valueOf(name, spec);
        value = ReplaceAll(close, "]", ReplaceAll(open, "[", value));
        text.replace(pos, end + close.size() - pos, value);
        pos += value.size();
    }
    return text;
}

std::string FillValueTemplate(std::string_view templateText, std::string_view values, std::string_view open,
                              std::string_view close) {
    if (values.empty()) return std::string(templateText);
    return FillTemplate(templateText, open, close, [values](std::string_view name, std::string_view spec) {
        return FormatTemplateValue(spec, GetTabbedParam(name, values));
    });
}

std::string ListTemplateFields(std::string_view templateText) {
    std::string names;
    FillTemplate(templateText, "{", "}", [&names](std::string_view name, std::string_view) {
        if (!name.empty()) {
            if (!names.empty()) names += '\t';
            names += name;
        }
        return std::string();
    });
    return names;
}

}  // namespace core
