#include "printing/layoutfile/LayoutObject.h"

#include "core/NumberFormat.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"

namespace printing {

LayoutNumber::LayoutNumber(std::string_view text) : m_text(text) {
    try {
        m_value = ParseLayoutNumber(text);
    } catch (const LayoutNumberError&) {
        // Kept as text: the error is thrown where the value is used, as the line reader does.
    }
}

double LayoutNumber::Value() const {
    if (!m_value) throw LayoutNumberError(m_text);
    return *m_value;
}

double LayoutNumber::Zoomed(double zoomPercent) const {
    if (zoomPercent <= 0 || m_text.empty()) return Value();
    return ParseLayoutNumber(core::FloatToStr(Value() * zoomPercent / 100.0));
}

LayoutObject::LayoutObject(std::string line) : m_line(std::move(line)) {
    for (std::size_t start = 0; start <= m_line.size();) {
        std::size_t end = m_line.find('\t', start);
        if (end == std::string::npos) end = m_line.size();
        if (end > start) m_items.emplace_back(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end));
        start = end + 1;
    }
    m_kind = std::string(Value(layoutkey::kKind));
    m_top = LayoutNumber(Value(layoutkey::kTop));
    m_left = LayoutNumber(Value(layoutkey::kLeft));
    m_width = LayoutNumber(Value(layoutkey::kWidth));
    m_height = LayoutNumber(Value(layoutkey::kHeight));
    m_angle = LayoutNumber(Value(layoutkey::kAngle));
}

std::string_view LayoutObject::Value(std::string_view key) const {
    if (key.empty()) return {};
    const std::string_view line = m_line;
    for (const auto& [begin, end] : m_items) {
        const std::string_view item = line.substr(begin, end - begin);
        if (item.size() >= key.size() && item.compare(0, key.size(), key) == 0) return item.substr(key.size());
    }
    return {};
}

std::string_view LayoutObject::ValueOrDefault(std::string_view key) const {
    const std::string_view value = Value(key);
    return value.empty() ? LineKeyDefaultValue(m_kind, key) : value;
}

BoxMm LayoutObject::Box(double zoomPercent) const {
    BoxMm box;
    box.top = m_top.Zoomed(zoomPercent);
    box.left = m_left.Zoomed(zoomPercent);
    box.width = m_width.Zoomed(zoomPercent);
    box.height = m_height.Zoomed(zoomPercent);
    return box;
}

std::vector<LayoutObject> ReadLayoutObjects(const std::vector<std::string>& lines) {
    std::vector<LayoutObject> objects;
    objects.reserve(lines.size());
    for (const std::string& line : lines) objects.emplace_back(line);
    return objects;
}

}  // namespace printing
