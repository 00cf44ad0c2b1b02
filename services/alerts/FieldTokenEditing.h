// Editing the field tokens of message templates in a text box: colouring them, finding the token
// around the caret and replacing it. The routines on plain text are pure and work on
// Windows-1252 text with "\n" between lines and positions counted in bytes; the QTextEdit forms
// convert the box's plain text (one byte per UTF-16 unit, a character outside the code page
// read as "?") and act on its text cursor, so that every change is one step of its undo history.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTextEdit;

namespace services {

/// Positions of the "{" and the "}" of the token around Pos (Pos counts the characters before the
/// caret): none when Pos is 0 or at or past the end, when a "}" comes before any "{" going back or
/// a "{" before any "}" going forward.
std::optional<std::pair<std::size_t, std::size_t>> FieldTokenAround(std::string_view text, std::size_t pos);
/// The text between a token's braces read for editing: split at the first ":" when it has one,
/// else after the first "]"; the name alone, or the name, a TAB and the format.
std::string SplitFieldToken(std::string_view inner);
/// The token at a selection for editing; "" when there is none. A selection starting with "{" and
/// holding no second "{" counts as the caret just behind that brace.
std::string FieldTokenAtSelection(std::string_view text, std::size_t start, std::size_t length);

struct TokenReplacement {
    std::size_t from = 0;  // the part of the text replaced: [from, to)
    std::size_t to = 0;
    std::string insert;  // "{" Token "}", or nothing
};
/// What replacing the token around Start (or else the selection) by Token does.
TokenReplacement ReplaceFieldTokenIn(std::string_view text, std::size_t start, std::size_t length,
                                     std::string_view token);

/// The coloured stretches {start, length} of Text: from a "{" (the last one before the "}") up to
/// and including the next "}"; a "}" with no "{" before it colours nothing.
std::vector<std::pair<std::size_t, std::size_t>> FieldTokenSpans(std::string_view text);

/// Shows every token of Edit in blue and the rest in its text colour. Installs one highlighter
/// per box, so the colouring never enters the undo history nor moves the selection; calling it
/// again on the same box adds nothing.
void HighlightFieldTokens(QTextEdit* edit);
/// The token around the caret of Edit (name, or name TAB format); "" when none.
std::string GetFieldTokenAtCaret(const QTextEdit* edit);
/// Replaces the token around the caret, or else the selection, by "{" Token "}" (deletes it when
/// Token is empty) and leaves the caret behind it with nothing selected.
void ReplaceFieldTokenAtCaret(std::string_view token, QTextEdit* edit);

/// The box's plain text as Windows-1252, one byte per UTF-16 unit.
std::string EditTextCp(const QTextEdit* edit);

}  // namespace services
