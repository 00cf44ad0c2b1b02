// The one-line text prompt: the caller's caption and prompt, one edit field, "OK" and "Avbryt".
// Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// What GenEditStringValue gives on cancel; callers test for this exact text.
inline constexpr std::string_view kGenEditCancelled = "-999xxx";

/// The prompt starting with Text; on OK Text becomes the entered text and the result is true;
/// false and Text unchanged on cancel (or off the UI thread).
bool GenEditString(std::string_view caption, std::string_view prompt, std::string& text);
/// The same prompt starting with Default; the entered text on OK, "-999xxx" on cancel.
std::string GenEditStringValue(std::string_view caption, std::string_view prompt, std::string_view defaultValue);

}  // namespace core
