// Text translation. No translation table is ever loaded, so the built-in texts pass through:
// callers give an English key and the Swedish default (Windows-1252).
#pragma once

#include <string>
#include <string_view>

#include "core/DelphiFormat.h"

namespace core {

/// Default when it is not empty, else Key.
std::string TranslateText(std::string_view key, std::string_view defaultText);
/// TranslateText(Key, Default) filled with Args by Format; the unfilled text when the arguments
/// do not fit its directives.
std::string TranslateFmt(std::string_view key, std::string_view defaultText, FormatArgs args);
/// The language table's section Name: always "" (no table is loaded).
std::string GetLanguageSection(std::string_view name);

}  // namespace core
