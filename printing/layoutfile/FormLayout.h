// Old layouts stored as a form stream (".lay", the binary component stream of a form, starting
// "TPF0"): each component is one layout object. The stream is split into object texts, each
// object text is converted into one layout object line, and an object whose conversion fails is
// dropped alone. Texts are Windows-1252; positions in the stream are pixels at 4 per mm.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

/// Object kinds of form components.
inline constexpr int kFormCard = 121;      // the form itself ("TPF0")
inline constexpr int kFormText = 101;      // TWyRotateLabel
inline constexpr int kFormDataText = 102;  // TWyRotateDBText, TDBMemo
inline constexpr int kFormShape = 106;     // TLabel, TMyShape
inline constexpr int kFormBarcode = 113;   // TWy2of5
inline constexpr int kFormPicture = 104;   // TImage, TPanel
inline constexpr int kFormUnknown = 255;

/// The kind of a component class name (case ignored); kFormUnknown for any other name.
int FormClassKind(std::string_view className);
/// The kind of an object text: kFormCard when it starts with "TPF0", else that of the class
/// name stored at its start as a length byte and characters.
int FormObjectKind(std::string_view objectText);

/// The value of property Name in an object text: found as the byte length(Name) followed by
/// Name; then a type byte: 2, 3, 4 signed 8-, 16-, 32-bit little-endian integers (as decimal
/// text); 11 a set (the raw bytes up to and including the first zero byte); any other a string
/// (length byte and characters). "" when the property is absent; no value when its value runs
/// past the end of the text.
std::optional<std::string> ReadFormProperty(std::string_view name, std::string_view objectText);

/// Splits a form stream into object texts: a new object starts where a zero byte is followed by
/// a length byte and a known class name; ".Data" values (a type byte, a 32-bit length and that
/// many bytes) are skipped whole. A ".Data" value that would pass the end drops the object being
/// read and ends the scan; a name cut off by the end ends the scan like the end itself.
std::vector<std::string> SplitFormStream(std::string_view stream);

/// How a caller other than the engine converts: the layout editor writes its version into the
/// card line and finds fixed pictures its own way.
struct FormConversion {
    /// The card line's "ver" value, written after "typcsz"; none when empty.
    std::string version;
    /// Given a fixed picture's Hint: the "dat" to write, or none to leave the picture out.
    std::function<std::optional<std::string>(const std::string& hint)> findPicture;
};

/// One object text as a layout object line (every item followed by TAB). False for an unknown
/// kind, a conversion error (a missing or non-numeric position, a damaged value) and, without
/// Conversion, a picture whose Hint file does not exist. With Conversion, a picture its finder
/// leaves out gives true and an empty line.
bool ConvertFormObject(std::string_view objectText, std::string* line, const FormConversion* conversion = nullptr);

/// A colour identifier ("clRed") as a decimal colour number ("255"); any other "cl" name "0";
/// a text not starting with "cl" unchanged. Names compare exactly.
std::string ColorIdentToNumber(std::string_view text);

/// Appends the converted lines of the old layout; false (nothing appended) when the file does
/// not exist or cannot be read.
bool ConvertFormLayout(std::string_view fileName, std::vector<std::string>& lines);

}  // namespace printing
