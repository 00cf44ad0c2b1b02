#include "core/Translate.h"

namespace core {

std::string TranslateText(std::string_view key, std::string_view defaultText) {
    return std::string(defaultText.empty() ? key : defaultText);
}

std::string TranslateFmt(std::string_view key, std::string_view defaultText, FormatArgs args) {
    return Format(TranslateText(key, defaultText), args);
}

std::string GetLanguageSection(std::string_view) { return {}; }

}  // namespace core
