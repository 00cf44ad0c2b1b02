/*
 * Fills XML templates with escaped values and turns text from XML replies back into Windows-1252
 * characters. FillXmlTemplate passes each value through XmlEscape, whichever rule finds the
 * placeholders. XmlUnescape is the way back: it cuts out each reference and lets ReferencedByte
 * name its character.
 */
#include "services/wifi/XmlTemplates.h"

#include <cctype>
#include <cstdlib>

#include "core/Cp1252.h"
#include "core/FieldTemplates.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

std::string XmlEscape(std::string_view text) {
    std::string kept;  // the control characters XML cannot carry dropped
    kept.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 || c == '\t' || c == '\n' || c == '\r') kept += c;
    return core::EscapeMarkup(kept, "&apos;");
}

namespace {

// The character of a reference's inside ("amp", "#65", "#x41"); -1 when it names none.
int ReferencedByte(std::string_view name) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kEntities)
        if (name == entity) return static_cast<unsigned char>(c);
    if (name.size() < 2 || name[0] != '#') return -1;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits(name.substr(hex ? 2 : 1));
    // Eight digits at most keep the number within 32 bits, so strtoul cannot overflow before the
    // range check.
    if (digits.empty() || digits.size() > 8) return -1;
    for (const char d : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(d)) : std::isdigit(static_cast<unsigned char>(d))))
            return -1;
    const unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    if (cp == 0 || cp > 0x10FFFF) return -1;
    const int byte = core::CodePointToCp1252(static_cast<char32_t>(cp));
    // A valid code point without a Windows-1252 character is still a reference, so it gives "?"
    // and not -1, which would leave its text standing.
    return byte < 0 ? '?' : byte;
}

}  // namespace

std::string XmlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const std::size_t end = text.find(';', i + 1);
            // The longest reference ReferencedByte accepts, "&#x" and eight digits, has its ";" 11
            // places after the "&". The limit keeps a lone "&" from pairing with a distant ";".
            if (end != std::string_view::npos && end - i <= 12) {
                const int byte = ReferencedByte(text.substr(i + 1, end - i - 1));
                if (byte >= 0) {
                    out += static_cast<char>(byte);
                    // The loop's own step then passes the ";". The decoded character is not read
                    // again, so "&amp;lt;" gives "&lt;" and not "<".
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string FillXmlTemplate(std::string_view templateText, const std::vector<XmlValue>& values, XmlFill rule) {
    if (rule == XmlFill::FieldTemplate) {
        std::string params;
        for (const auto& [name, value] : values) params += name + "=" + XmlEscape(value) + "\t";
        return core::ExpandFieldTemplate(templateText, params);
    }
    std::vector<bool> used(values.size(), false);
    std::string out;
    out.reserve(templateText.size());
    std::size_t i = 0;
    while (i < templateText.size()) {
        bool filled = false;
        if (templateText[i] == '{') {
            for (std::size_t v = 0; v < values.size() && !filled; ++v) {
                // A used value is passed over, so a second "{name}" stays as text unless Values
                // holds the name twice; the second value then fills it.
                if (rule == XmlFill::FirstNoCase && used[v]) continue;
                const std::string placeholder = "{" + values[v].first + "}";
                // Near the end of the template this piece is shorter than the placeholder and so
                // cannot match.
                const std::string_view here = templateText.substr(i, placeholder.size());
                const bool same =
                    rule == XmlFill::FirstNoCase ? core::IsSameText(here, placeholder) : here == placeholder;
                if (!same) continue;
                out += XmlEscape(values[v].second);
                // Only the template position moves on; the value went straight to the output.
                i += placeholder.size();
                used[v] = true;
                filled = true;
            }
        }
        if (!filled) out += templateText[i++];
    }
    return out;
}

std::string XmlReplyText(std::string_view reply) {
    return core::IsValidUtf8(reply) ? core::Utf8ToCp(reply) : std::string(reply);
}

}  // namespace services
