// The text languages of layouts and settings on any input: field templates and format specs,
// layout expressions, and tabbed parameter strings. Inputs hold two parts split at the first LF
// (a template and its fields, a spec and its value, a name and its string).
#include <string>
#include <vector>

#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "printing/engine/LayoutExpressions.h"
#include "tests/fuzz/FuzzTarget.h"

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_FIELD_TEMPLATES)
ORVANTA_FUZZ_TARGET(field_templates) {
    const auto [first, rest] = fuzz::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
    core::ExpandFieldTemplate(first, rest);
    core::FormatFieldValue(first, rest);
    core::FormatFieldValue(first, rest, core::WidthRules::Template);
    return 0;
}
#endif

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_LAYOUT_EXPRESSIONS)
ORVANTA_FUZZ_TARGET(layout_expressions) {
    const auto [text, fields] = fuzz::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
    std::vector<std::string> fieldList;
    for (int i = 0, n = core::CountTabbedItems(fields); i < n && i < 32; ++i)
        fieldList.push_back(core::GetTabbedItem(i, fields));
    printing::IsSpecialText(text);
    printing::EvaluateSpecialText(text, fieldList);
    printing::EvaluateFunctionIf(text);
    printing::ReplaceFunctionMod10(text);
    printing::ReplaceFunctionMod10(text, printing::RenderProfile::Library);
    return 0;
}
#endif

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_PARAM_STRINGS)
ORVANTA_FUZZ_TARGET(param_strings) {
    const auto [name, text] = fuzz::SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), '\n');
    core::GetTabbedParam(name, text);
    core::GetTabbedParamInt(name, text, 0);
    core::GetTabbedParamInt64(name, text, 0);
    core::GetTabbedParamFloat(name, text, 0);
    core::GetTabbedParamBoolDef(name, text, false);
    core::HasTabbedParam(name, text);
    core::TabbedNameToValue(name, text);
    core::GetSepParam(name, text, ";");
    core::GetPipeParam(name, text);
    core::GetKeyValue(name, text);
    const std::string set = core::SetTabbedParam(name, "value", text);
    core::RenameTabbedParam(name, "renamed", set);
    core::SetPipeParam(name, "v", text);
    core::SetSepParam(name, "v", text, ";");
    core::SemicolonsToTabs(core::TabsToSemicolons(text));
    core::PipesToTabs(text);
    for (int i = 0, n = core::CountTabbedItems(text); i < n && i < 64; ++i) core::GetTabbedItem(i, text);
    return 0;
}
#endif
