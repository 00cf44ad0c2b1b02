/*
 * Converts a binary form stream into text lines of TAB-terminated key and value items, one line
 * per recognised object. ConvertFormLayout reads the file, SplitFormStream cuts it at known class
 * names, and ConvertFormObject turns each piece into a line according to its class. Properties are
 * not parsed in sequence: ReadFormProperty searches the object's bytes for each name asked for. A
 * value that cannot be read raises ObjectError, which ConvertFormObject catches, so one bad object
 * is dropped and the others still convert.
 */
#include "printing/layoutfile/FormLayout.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {

constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kDataSuffix = ".Data";

// Besides choosing the conversion, this table decides where SplitFormStream cuts: an object of a
// class not listed starts no new piece, and its bytes stay with the object before it. Adding a
// class therefore changes the pieces as well.
constexpr std::pair<std::string_view, int> kClassKinds[] = {
    {"TPF0", kFormCard},        {"TWyRotateLabel", kFormText}, {"TWyRotateDBText", kFormDataText},
    {"TDBMemo", kFormDataText}, {"TLabel", kFormShape},        {"TMyShape", kFormShape},
    {"TWy2of5", kFormBarcode},  {"TImage", kFormPicture},      {"TPanel", kFormPicture},
};

// The plain colours are decimal numbers with red in the lowest byte and blue in the third: clRed
// is 255, clBlue is 255 * 65536 = 16711680.
constexpr std::pair<std::string_view, std::string_view> kColourIdents[] = {
    {"clBlack", "0"},         {"clMaroon", "128"},        {"clGreen", "32768"},
    {"clOlive", "32896"},     {"clNavy", "8388608"},      {"clPurple", "8388736"},
    {"clTeal", "8421376"},    {"clGray", "8421504"},      {"clSilver", "12632256"},
    {"clRed", "255"},         {"clLime", "65280"},        {"clYellow", "65535"},
    {"clBlue", "16711680"},   {"clFuchsia", "16711935"},  {"clAqua", "16776960"},
    {"clLtGray", "12632256"}, {"clDkGray", "8421504"},    {"clWhite", "16777215"},
    {"clNone", "536870911"},  {"clDefault", "536870912"}, {"clWindowText", "-2147483640"},
};

// Goes from the last byte to the first, so the bytes 10 27 (hex) give 0x2710 = 10000. The cast to
// unsigned char stops bytes above 127 from being sign-extended into the higher bits. The result
// holds at most four bytes.
std::uint32_t LittleEndian(std::string_view bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

// The whole text must be a number: empty text, "12x" and values out of range return false. The
// value may already have been written when trailing characters make it fail, so use it only after
// true.
bool ReadInteger(std::string_view text, long long* value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// One item of an object line: key, value, TAB.
std::string Item(std::string_view key, std::string_view value) { return std::string(key) + std::string(value) + '\t'; }

// Reading one object; a failed read throws ObjectError and drops the object.
struct ObjectError {};

// Holds only a view of the object's bytes, so the text must outlive it.
class FormObject {
public:
    explicit FormObject(std::string_view text) : m_text(text) {}

    // An absent property comes back as an empty string; only a value cut off by the end of the
    // text throws.
    std::string Property(std::string_view name) const {
        auto value = ReadFormProperty(name, m_text);
        if (!value) throw ObjectError{};
        return *value;
    }
    // A pixel property as millimetres ("0.00" with the table's separator).
    std::string Millimetres(std::string_view name) const {
        long long px = 0;
        // An absent property is empty and so fails here too, which makes position and size
        // mandatory for objects that ask for them. Four pixels make a millimetre: 100 becomes
        // 25.00.
        if (!ReadInteger(Property(name), &px)) throw ObjectError{};
        return core::FormatFloat("0.00", static_cast<double>(px) / 4.0);
    }
    // lft, top, wid, hei in that order.
    std::string Box() const {
        return Item(layoutkey::kLeft, Millimetres("Left")) + Item(layoutkey::kTop, Millimetres("Top")) +
               Item(layoutkey::kWidth, Millimetres("Width")) + Item(layoutkey::kHeight, Millimetres("Height"));
    }
    // Strips a leading "ang", so "ang90" becomes "90". An absent property, or "ang" alone, gives
    // "0".
    std::string Angle() const {
        std::string angle = Property("Angle");
        if (angle.compare(0, 3, "ang") == 0) angle.erase(0, 3);
        return angle.empty() ? std::string("0") : angle;
    }

private:
    std::string_view m_text;
};

// The font block depends on Font.Height alone: when it is absent, the default name, height and
// style are written and Font.Name and Font.Style are not read.
std::string TextObjectLine(const FormObject& object, int kind) {
    std::string line = Item(layoutkey::kKind, kind == kFormText ? layoutkind::kFixedText : layoutkind::kDataText);
    line += object.Box();
    line += Item(layoutkey::kAngle, object.Angle());
    const std::string height = object.Property("Font.Height");
    if (!height.empty()) {
        long long h = 0;
        if (!ReadInteger(height, &h)) throw ObjectError{};
        // A negative height is the character height in pixels; a positive one keeps the old
        // formula that was written for the one-byte form.
        const double mm = h < 0 ? static_cast<double>(-h) / 4.0 : static_cast<double>(256 - h) / 4.0;
        const std::string style = object.Property("Font.Style");
        // A set arrives as raw bytes, with length bytes between its names and a closing zero, so
        // the style names are searched for inside it.
        const bool bold = style.find("fsBold") != std::string::npos;
        const bool italic = style.find("fsItalic") != std::string::npos;
        const std::string_view fst = bold && italic ? layoutvalue::kFontBoldItalic
                                     : italic       ? layoutvalue::kFontItalic
                                     : bold         ? layoutvalue::kFontBold
                                                    : std::string_view("0");
        line += Item(layoutkey::kFontName, object.Property("Font.Name"));
        line += Item(layoutkey::kFontHeight, core::FormatFloat("0.00", mm));
        line += Item(layoutkey::kFontStyle, fst);
    } else {
        line += Item(layoutkey::kFontName, "Arial");
        line += Item(layoutkey::kFontHeight, "2,75");
        line += Item(layoutkey::kFontStyle, "0");
    }
    line += Item(layoutkey::kColour, ColorIdentToNumber(object.Property("Font.Color")));
    if (kind == kFormText) {
        line += Item(layoutkey::kData, object.Property("Caption"));
    } else {
        std::string field = object.Property("DataField");
        // A field called Memo gets a suffix for its data source: "PD" for dsPerson, "KD" for any
        // other, including an absent one.
        if (core::IsSameText(field, "Memo")) field += object.Property("DataSource") == "dsPerson" ? "PD" : "KD";
        line += Item(layoutkey::kData, field);
    }
    return line;
}

// Builds the line for one object. Throwing means the object is rejected; an empty return still
// counts as success for ConvertFormObject.
std::string ConvertObject(std::string_view text, const FormConversion* conversion) {
    const FormObject object(text);
    const int kind = FormObjectKind(text);
    switch (kind) {
        case kFormCard:
            return Item(layoutkey::kKind, layoutkind::kCardSize) +
                   (conversion && !conversion->version.empty() ? Item(layoutkey::kEditorVersion, conversion->version)
                                                               : std::string()) +
                   Item(layoutkey::kWidth, object.Millimetres("Width")) +
                   Item(layoutkey::kHeight, object.Millimetres("Height")) + Item(layoutkey::kDataTable, "Quorvex");
        case kFormText:
        case kFormDataText:
            return TextObjectLine(object, kind);
        case kFormPicture: {
            // Tag 7 marks the photo, which needs only its box, so Hint is neither read nor looked
            // up.
            if (object.Property("Tag") == "7") return Item(layoutkey::kKind, layoutkind::kPhoto) + object.Box();
            const std::string hint = object.Property("Hint");
            // Read before the lookup, so a picture without a valid box is rejected before
            // findPicture is called.
            const std::string box = object.Box();
            std::string dat = hint;
            if (conversion && conversion->findPicture) {
                const auto found = conversion->findPicture(hint);
                // The caller's finder declining a picture gives an empty line rather than an
                // error, so callers that pass a finder must expect true with an empty line.
                if (!found) return {};
                dat = *found;
            } else if (std::string found = hint; !FindLayoutPicture(found)) {
                throw ObjectError{};
            }
            return Item(layoutkey::kKind, layoutkind::kFixedPicture) + box + Item(layoutkey::kTransparent, "0") +
                   Item(layoutkey::kKeepRatio, "1") + Item(layoutkey::kData, dat);
        }
        case kFormShape: {
            // Tag 5 makes a frame: fill -1, pen 0, not printed. Any other tag, or none, gives a
            // shape filled with its Color, pen -1, printed.
            const bool frame = object.Property("Tag") == "5";
            std::string line = Item(layoutkey::kKind, layoutkind::kShape) + object.Box();
            line +=
                Item(layoutkey::kFillColour, frame ? std::string("-1") : ColorIdentToNumber(object.Property("Color")));
            line += Item(layoutkey::kPenColour, frame ? "0" : "-1");
            line += Item(layoutkey::kPenWidth, "0,25");
            line += Item(layoutkey::kKindOf, "0");
            line += Item(layoutkey::kPrinted, frame ? "0" : "1");
            return line;
        }
        case kFormBarcode:
            return Item(layoutkey::kKind, layoutkind::kBarcode) + object.Box() +
                   Item(layoutkey::kBarcodeType, "Interleaved2of5") + Item(layoutkey::kAngle, object.Angle()) +
                   Item(layoutkey::kTestData, object.Property("Text")) +
                   Item(layoutkey::kData, object.Property("DataField"));
        default:
            throw ObjectError{};
    }
}

}  // namespace

int FormClassKind(std::string_view className) {
    for (const auto& [name, kind] : kClassKinds)
        if (core::SameTextAscii(name, className)) return kind;
    return kFormUnknown;
}

// Expects text as SplitFormStream cuts it: either the signature or a length byte followed by the
// class name, such as 6 and "TLabel". A length reaching past the end gives kFormUnknown.
int FormObjectKind(std::string_view objectText) {
    if (objectText.substr(0, kSignature.size()) == kSignature) return kFormCard;
    if (objectText.empty()) return kFormUnknown;
    const std::size_t n = static_cast<unsigned char>(objectText[0]);
    if (n + 1 > objectText.size()) return kFormUnknown;
    return FormClassKind(objectText.substr(1, n));
}

// Has three outcomes: the value as text, an empty string when the name is not found, and nullopt
// when the value is cut off. The first match of the name counts.
std::optional<std::string> ReadFormProperty(std::string_view name, std::string_view objectText) {
    // The length has to fit in the single byte that precedes a name in the stream, so other
    // lengths are treated as absent.
    if (name.empty() || name.size() > 255) return std::string();
    // Including the length byte keeps a short name from matching the tail of a longer one: "Width"
    // preceded by 5 is not found inside a longer name ending in "Width".
    const std::string key = static_cast<char>(name.size()) + std::string(name);
    const std::size_t at = objectText.find(key);
    if (at == std::string_view::npos) return std::string();
    std::string_view rest = objectText.substr(at + key.size());
    if (rest.empty()) return std::nullopt;
    const unsigned char type = static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(1);
    auto take = [&rest](std::size_t n) -> std::optional<std::string_view> {
        if (n > rest.size()) return std::nullopt;
        return rest.substr(0, n);
    };
    // The type byte selects the encoding: 2, 3 and 4 are signed integers of 1, 2 and 4 bytes, 11
    // is a set, and the rest are read as a length byte and that many characters. Type 3 with bytes
    // F4 01 (hex) gives "500"; type 2 with FF gives "-1".
    switch (type) {
        case 2:
            if (auto b = take(1)) return std::to_string(static_cast<std::int8_t>(LittleEndian(*b)));
            return std::nullopt;
        case 3:
            if (auto b = take(2)) return std::to_string(static_cast<std::int16_t>(LittleEndian(*b)));
            return std::nullopt;
        case 4:
            if (auto b = take(4)) return std::to_string(static_cast<std::int32_t>(LittleEndian(*b)));
            return std::nullopt;
        case 11: {
            const std::size_t zero = rest.find('\0');
            if (zero == std::string_view::npos) return std::nullopt;
            // The closing zero is kept in the returned string.
            return std::string(rest.substr(0, zero + 1));
        }
        default: {
            if (rest.empty()) return std::nullopt;
            const std::size_t length = static_cast<unsigned char>(rest[0]);
            rest.remove_prefix(1);
            if (auto b = take(length)) return std::string(*b);
            return std::nullopt;
        }
    }
}

// Copies the stream byte by byte and, after a zero byte, tests whether a length-prefixed class
// name follows. A zero may equally belong to a value; then the bytes after it match no known class
// and are copied unchanged. An empty stream gives no objects.
std::vector<std::string> SplitFormStream(std::string_view stream) {
    std::vector<std::string> objects;
    std::string current;
    std::size_t i = 0;
    while (i < stream.size()) {
        current += stream[i++];
        if (current.size() >= kDataSuffix.size() &&
            std::string_view(current).substr(current.size() - kDataSuffix.size()) == kDataSuffix) {
            // A binary value: a type byte, a 32-bit length, the bytes. None of it is kept.
            if (stream.size() - i < 5) return objects;
            const std::uint32_t length = LittleEndian(stream.substr(i + 1, 4));
            i += 5;
            // Comparing with the bytes left, instead of adding length to i, cannot overflow.
            if (length > stream.size() - i) return objects;
            i += length;
            continue;
        }
        if (current.back() != '\0' || i >= stream.size()) continue;
        const unsigned char n = static_cast<unsigned char>(stream[i++]);
        if (n == 0) {
            // Stepping back lets a run of zeros be handled one at a time, so a name after the last
            // of them is still recognised.
            if (i < stream.size()) --i;  // the zero is read again as part of the text
            continue;
        }
        current += static_cast<char>(n);
        // A name cut off by the end of the stream ends it there: the text before it is whole.
        if (n > stream.size() - i) break;
        const std::string_view name = stream.substr(i, n);
        i += n;
        if (FormClassKind(name) != kFormUnknown) {
            // The finished object already ends with the next name's length byte. The new object
            // starts with its own copy, which FormObjectKind needs at its front.
            objects.push_back(std::move(current));
            current.assign(1, static_cast<char>(n));
        }
        current += name;
    }
    if (!current.empty()) objects.push_back(std::move(current));
    return objects;
}

// Sets *line only on success; on false it keeps its former content.
bool ConvertFormObject(std::string_view objectText, std::string* line, const FormConversion* conversion) {
    try {
        *line = ConvertObject(objectText, conversion);
        return true;
    } catch (const ObjectError&) {
        return false;
    }
}

// Text not starting with "cl", such as a plain number or an empty string, passes through
// unchanged. Identifiers match with exact case, and an unknown one becomes "0", the number of
// clBlack.
std::string ColorIdentToNumber(std::string_view text) {
    if (text.substr(0, 2) != "cl") return std::string(text);
    for (const auto& [ident, number] : kColourIdents)
        if (ident == text) return std::string(number);
    return "0";
}

// Returns false only when the file is not found or cannot be read; objects that fail are skipped
// without notice. Lines are appended, so existing entries in the vector stay.
bool ConvertFormLayout(std::string_view fileName, std::vector<std::string>& lines) {
    const auto found = FindExistingFile(fileName);
    std::string bytes;
    if (!found || !ReadWholeFile(*found, &bytes)) return false;
    for (const std::string& object : SplitFormStream(bytes)) {
        std::string line;
        if (ConvertFormObject(object, &line)) lines.push_back(std::move(line));
    }
    return true;
}

}  // namespace printing
