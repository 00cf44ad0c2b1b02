// Record templates filled from a tabbed parameter string, the list of fields a template names,
// and the format applier shared with the database record templates (core/db/RecordTemplates.h).
// Texts are Windows-1252.
//
// A placeholder runs from an opening delimiter to the first closing delimiter after it and holds
// a name, optionally ":" and a format spec; without ":", a placeholder holding "]" has the name
// before "[" and, as its spec, the text after "]". A closing delimiter before the first opening
// one stays as text; an opening one with no closing one after it stays as text and ends the
// filling. Inside an inserted value every opening delimiter becomes "[" and every closing one "]",
// so a value is never filled again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

/// Value shaped by Spec: FormatFieldValue with the template width rules (WidthRules::Template).
std::string FormatTemplateValue(std::string_view spec, std::string_view value);
/// Template with the placeholders between Open and Close filled from Values (GetTabbedParam of
/// the name, shaped by its format spec). Empty Values: the template unchanged.
std::string FillValueTemplate(std::string_view templateText, std::string_view values, std::string_view open,
                              std::string_view close);
/// The names of the template's "{...}" placeholders, TAB between them, in order, duplicates kept.
std::string ListTemplateFields(std::string_view templateText);

/// The fill loop under the routines above: each placeholder replaced by ValueOf(name, spec), its
/// delimiters turned into brackets.
using TemplateValueOf = std::function<std::string(std::string_view name, std::string_view spec)>;
std::string FillTemplate(std::string_view templateText, std::string_view open, std::string_view close,
                         const TemplateValueOf& valueOf);

}  // namespace core
