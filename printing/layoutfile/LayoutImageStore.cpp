#include "printing/layoutfile/LayoutImageStore.h"

#include <charconv>
#include <system_error>

#include "core/TextCompare.h"

namespace printing {

namespace {

bool ReadDecimal(std::string_view text, qsizetype* value) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0) return false;
    *value = static_cast<qsizetype>(v);
    return true;
}

}  // namespace

void LayoutImageStore::Clear() {
    m_index.clear();
    m_data.clear();
    m_found.clear();
}

void LayoutImageStore::StoreLayoutImage(std::string_view name, QByteArrayView bytes) {
    m_index.push_back(std::string(name) + '\t' + std::to_string(m_data.size()) + '\t' + std::to_string(bytes.size()));
    m_data.append(bytes);
}

bool LayoutImageStore::FindLayoutImage(std::string_view name) {
    for (const std::string& line : m_index) {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
        if (!core::IsSameText(std::string_view(line).substr(0, tab1), name)) continue;
        qsizetype offset = 0;
        qsizetype size = 0;
        m_found.clear();
        if (!ReadDecimal(std::string_view(line).substr(tab1 + 1, tab2 - tab1 - 1), &offset) ||
            !ReadDecimal(std::string_view(line).substr(tab2 + 1), &size) || offset > m_data.size() ||
            size > m_data.size() - offset)
            return false;
        m_found = m_data.mid(offset, size);
        return true;
    }
    return false;
}

}  // namespace printing
