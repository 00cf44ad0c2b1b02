// Small routines on 8-bit texts: cutting and searching, replacing, digit tests, padding, hex
// numbers and check digits. Every text is Windows-1252. The thing sought, the separator or the
// width comes first and the text worked on last; positions count from 1. Nothing here throws: a
// failure gives an empty text, 0, false or the text unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// --- Cutting and searching ("ignoring case" folds all of Windows-1252 unless said otherwise) ---

/// Text before the first Sep (case ignored); "" when Sep is empty or absent.
std::string TextBefore(std::string_view sep, std::string_view text);
/// Text after the first Sep (case ignored); "" when Sep is empty or absent.
std::string TextAfter(std::string_view sep, std::string_view text);
/// TextBefore(EndSep, TextAfter(StartSep, Text)).
std::string TextBetween(std::string_view startSep, std::string_view endSep, std::string_view text);
/// The text between "<Tag>" and the next "</Tag>" (case ignored), trimmed of blanks and control
/// characters; "" when either is missing.
std::string GetTagContent(std::string_view tag, std::string_view text);
/// Text without the characters up to blank (control characters and blanks) at either end; a view
/// into Text.
std::string_view TrimControls(std::string_view text);
/// Text before the first blank; the whole text when it has none.
std::string TextBeforeBlank(std::string_view text);
/// Text after the first blank; "-1" when it has none.
std::string TextAfterBlank(std::string_view text);
/// The last character; '\0' for an empty text.
char LastChar(std::string_view text);
/// The last Count characters (the whole text when shorter; "" for Count below 1).
std::string RightText(std::string_view text, int count);
std::string ReverseText(std::string_view text);
/// 1-based position of the last occurrence of Sub (case kept); 0 when none or Sub is empty.
int LastPos(std::string_view sub, std::string_view text);
/// True when Sub occurs in Text, ASCII case ignored; false for an empty Sub.
bool ContainsText(std::string_view sub, std::string_view text);
/// Occurrences of Sub in Text (ASCII case ignored), each found one cut out before the next search.
int CountOccurrences(std::string_view sub, std::string_view text);

// --- Replacing ---

/// Every Old replaced by New in one pass from the left (case kept); a replacement is not searched
/// again. An empty Old leaves Text unchanged.
std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text);
/// ReplaceAll with case ignored.
std::string ReplaceAllNoCase(std::string_view oldText, std::string_view newText, std::string_view text);
/// The first Old (case kept) replaced; Text unchanged when absent.
std::string ReplaceFirst(std::string_view oldText, std::string_view newText, std::string_view text);
/// The first Old (ASCII case ignored) replaced; Text unchanged when absent.
std::string ReplaceFirstNoCase(std::string_view oldText, std::string_view newText, std::string_view text);
std::string ReplaceChar(char oldChar, char newChar, std::string_view text);
/// Text + Suffix when Text is not empty, else "".
std::string AppendIfNotEmpty(std::string_view suffix, std::string_view text);
/// Text as an SQL string literal (single quotes, inner ones doubled) when Quote is set.
std::string QuotedStrIf(std::string_view text, bool quote);
/// Text as markup character data or attribute value: "&", "<", ">", '"' and "'" as "&amp;",
/// "&lt;", "&gt;", "&quot;" and Apostrophe; every other byte as it is.
std::string EscapeMarkup(std::string_view text, std::string_view apostrophe);
/// EscapeMarkup for HTML ("'" as "&#39;").
std::string EscapeHtml(std::string_view text);
/// Control-name codes ("__20__", "__E5__" ...) turned back into their characters, case ignored.
std::string UnescapeSpecialChars(std::string_view text);

// --- Digits and numbers ---

/// True when every character is 0-9 (true for an empty text).
bool IsDigitsOnly(std::string_view text);
/// True when Text is not empty and all digits, the first may be "+" or "-" (a lone sign passes);
/// no range check.
bool IsInteger(std::string_view text);
/// The value of an IsInteger text that holds a whole 32-bit number; false for a lone sign or a
/// value outside the 32-bit range.
bool TryStrToInt32(std::string_view text, std::int32_t* value);
/// Only the digits of Text, in order.
std::string KeepDigits(std::string_view text);
/// Text cut to its first Width characters when Cut is set and it is longer; else PadChar put in
/// front until it has Width characters.
std::string PadLeft(int width, std::string_view text, bool cut, char padChar);
/// The decimal text of Number through PadLeft with "0".
std::string ZeroPadInt(int width, std::int64_t number, bool cut);
/// The number in Text with "." or "," as decimal separator; 0 for an empty or invalid text.
double StrToFloatAnySep(std::string_view text);
/// A hexadecimal text ("$" in front optional) as a 64-bit value; 0 for an empty or invalid text
/// and for more than 16 digits.
std::int64_t HexToInt64(std::string_view hexText);
/// The decimal text of HexToInt64; "0" for an empty or invalid text.
std::string HexToDecText(std::string_view hexText);
/// The mod-10 check digit of a digit text as one character: mode 1 (and below) the Luhn rule
/// (weights 2,1,... from the right, products above 9 less 9), mode 2 weights 3,1,...; "" for an
/// empty text or one with a non-digit.
std::string CheckDigitMod10(std::string_view digits, int mode);
/// CheckDigitMod10(Digits, 1).
std::string LuhnCheckDigit(std::string_view digits);
/// Scales Width x Height (pixels or any one unit), keeping its ratio, to the largest size that fits
/// MaxWidth x MaxHeight, up or down, rounding halves to even. False, nothing changed, when any of
/// the four is below 1 or the result does not fit an int.
bool FitAspectRatio(int& width, int& height, int maxWidth, int maxHeight);

/// The lines of Text, split at CR LF, LF or CR; a final line break gives no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace core
