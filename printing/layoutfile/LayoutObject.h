// One object line of a layout, read once when the layout loads: its kind, its box and angle as
// layout numbers, and the line itself for the rarer keys, whose items are split once so a key is
// found without searching the line again. Lines are Windows-1252; sizes are millimetres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printing {

/// A number of an object line: the text as written and, when it reads, its value. Using the
/// value of a text that does not read throws LayoutNumberError, as ParseLayoutNumber does.
class LayoutNumber {
public:
    LayoutNumber() = default;
    explicit LayoutNumber(std::string_view text);
    const std::string& Text() const { return m_text; }
    bool Empty() const { return m_text.empty(); }
    /// The value; 0 for an empty text.
    double Value() const;
    /// The value as a zoomed key reads (GetLayoutValue with a zoom): multiplied by ZoomPercent / 100
    /// and written out again when ZoomPercent is above 0 and the text is not empty.
    double Zoomed(double zoomPercent) const;

private:
    std::string m_text;
    std::optional<double> m_value;
};

/// An object's box in millimetres.
struct BoxMm {
    double top = 0, left = 0, width = 0, height = 0;
};

class LayoutObject {
public:
    explicit LayoutObject(std::string line);

    const std::string& Line() const { return m_line; }
    /// The value of Key as GetLayoutValue(Key, Line()) reads it without zoom: the rest of the
    /// first item that starts with Key; empty when none does. Valid while this object lives.
    std::string_view Value(std::string_view key) const;
    /// Value, or the key's default for this line's kind when the line leaves it out or empty
    /// (LineKeyDefaultValue).
    std::string_view ValueOrDefault(std::string_view key) const;

    /// "typ".
    const std::string& Kind() const { return m_kind; }
    bool IsKind(std::string_view kind) const { return m_kind == kind; }
    /// "top", "lft", "wid", "hei", "ang" as written.
    const LayoutNumber& Top() const { return m_top; }
    const LayoutNumber& Left() const { return m_left; }
    const LayoutNumber& Width() const { return m_width; }
    const LayoutNumber& Height() const { return m_height; }
    const LayoutNumber& Angle() const { return m_angle; }
    /// The box at ZoomPercent (0: as written), read top, left, width, height: the first that does
    /// not read throws LayoutNumberError.
    BoxMm Box(double zoomPercent) const;

private:
    std::string m_line;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_items;  // begin and end of each item
    std::string m_kind;
    LayoutNumber m_top, m_left, m_width, m_height, m_angle;
};

/// One record per line.
std::vector<LayoutObject> ReadLayoutObjects(const std::vector<std::string>& lines);

}  // namespace printing
