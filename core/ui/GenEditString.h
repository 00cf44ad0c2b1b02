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

/// A new password, typed twice into hidden fields (Prompt, then "Upprepa lösenord"), both empty
/// at the start; OK with two different texts says so and keeps the dialog open. The password on
/// OK (empty when both fields are), "-999xxx" on cancel (or off the UI thread). The dialog is wide
/// enough for its whole caption.
std::string GenEditNewPassword(std::string_view caption, std::string_view prompt);

}  // namespace core
