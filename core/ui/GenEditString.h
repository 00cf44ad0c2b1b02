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

/// What the new-password dialog explains and offers.
struct NewPasswordOptions {
    std::string_view explanation;  // a text above the fields; empty: none
    bool passwordSet = false;      // a password is stored: "Ta bort lösenordet" is offered
    bool required = false;         // OK needs a password typed ("Skriv ett lösenord.")
};

/// What the new-password dialog gave.
struct NewPasswordAnswer {
    enum class Choice {
        Cancelled,  // "Avbryt" (or called off the UI thread)
        Kept,       // OK with both fields empty: the stored password stays as it is
        Changed,    // OK with the same password typed twice: Password
        Removed,    // "Ta bort lösenordet" ticked, OK, and "Ta bort lösenordet?" answered Yes
    };
    Choice choice = Choice::Cancelled;
    std::string password;
};

/// A new password, typed twice into hidden fields (Prompt, then "Upprepa lösenord"), both empty
/// at the start; OK with two different texts says so and keeps the dialog open. Empty fields never
/// remove a password: that is the tick "Ta bort lösenordet", offered when one is set, confirmed in
/// a question. The dialog is wide enough for its whole caption.
NewPasswordAnswer GenEditNewPassword(std::string_view caption, std::string_view prompt,
                                     const NewPasswordOptions& options = {});

}  // namespace core
