/*
 * Reads a language file line by line, with the current section deciding which table of
 * LanguageTexts receives each key and value. The tables are added to and not cleared here, so a
 * caller can read one file on top of another and let the later one win.
 */
#include "registration/settings/LanguageFile.h"

#include <string>
#include <utility>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"

namespace registration {

namespace {

enum class Section { None, FieldNames, FieldInfo, Html, Categories, Messages, Text };

// The section a line starts: the whole line equals the header, letter case ignored.
bool StartsSection(std::string_view line, Section* section) {
    // Both HTML headers lead to the same section, so their keys share one table and the later
    // value wins.
    static constexpr std::pair<std::string_view, Section> kHeaders[] = {
        {"[FieldNames]", Section::FieldNames},
        {"[FieldInfo]", Section::FieldInfo},
        {"[HTML]", Section::Html},
        {"[Pre_HTML]", Section::Html},
        {"[Categories]", Section::Categories},
        {"[Messages]", Section::Messages},
        {"[Text]", Section::Text},
    };
    for (const auto& [header, kind] : kHeaders) {
        if (core::IsSameText(line, header)) {
            *section = kind;
            return true;
        }
    }
    // The caller's section is left as it was, so ordinary lines stay in the section already open.
    return false;
}

// "A.B.Namn" gives "Namn"; a key without a dot is returned whole.
std::string AfterLastDot(std::string_view key) {
    const std::size_t dot = key.rfind('.');
    return std::string(dot == std::string_view::npos ? key : key.substr(dot + 1));
}

}  // namespace

void ParseLanguageText(std::string_view bytes, LanguageTexts& t) {
    Section section = Section::None;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // A last line without a line end is still read. The start then becomes one past the size,
        // which ends the loop.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Known headers are tested before the general "[" rule below, which would otherwise close
        // the section they open.
        if (StartsSection(line, &section)) continue;
        if (!line.empty() && line.front() == '[') {
            section = Section::None;
            continue;
        }
        if (section == Section::None) continue;
        // Splits at the first "=", so a value may hold more of them: "a=b=c" gives key "a" and
        // value "b=c". Blanks around the sign are not trimmed and belong to key or value.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        const std::string_view key = line.substr(0, eq);
        const std::string_view value = line.substr(eq + 1);
        switch (section) {
            case Section::FieldNames:
                // Each line feeds two tables. The whole key keeps "A.Namn" and "B.Namn" apart,
                // while in the display texts both become "Namn" and the later line wins.
                t.fieldNamesWhole = core::SetTabbedParam(key, value, t.fieldNamesWhole);
                t.fieldDisplayTexts = core::SetTabbedParam(AfterLastDot(key), value, t.fieldDisplayTexts);
                break;
            case Section::FieldInfo:
                t.fieldInfoTexts = core::SetTabbedParam(AfterLastDot(key), value, t.fieldInfoTexts);
                break;
            case Section::Html:
                t.htmlTexts = core::SetTabbedParam(key, value, t.htmlTexts);
                break;
            case Section::Categories:
                t.categoryTexts = core::SetTabbedParam(key, value, t.categoryTexts);
                break;
            case Section::Messages:
                // Keeps an empty text as an entry, so a language can blank a message that a file
                // read earlier had set.
                t.messageTexts = core::SetTabbedParamAllowEmpty(key, value, t.messageTexts);
                break;
            case Section::Text:
                // Only the two result templates are kept; the classic form reads the rest itself.
                if (core::IsSameText(key, "Result1")) t.resultTemplate1 = std::string(value);
                if (core::IsSameText(key, "Result2")) t.resultTemplate2 = std::string(value);
                break;
            // Not reached, since lines outside a section are skipped above; it completes the cases
            // of the enum.
            case Section::None:
                break;
        }
    }
}

}  // namespace registration
