// The card layout readers on damaged input: the container (size header, marker, embedded files),
// the layout object lines, and old layouts stored as a form stream.
#include <string>
#include <vector>

#include "printing/layoutfile/FormLayout.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutObject.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_LAYOUT_CONTAINER)
ORVANTA_FUZZ_TARGET(layout_container) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    printing::LayoutContainer container;
    std::string reason;
    if (!printing::ParseLayoutContainer(input, &container, &reason)) return 0;
    const std::vector<std::string> lines = SplitLines(container.text);
    printing::EmbeddedPictureNames(lines);
    printing::ReadLayoutObjects(lines);
    return 0;
}
#endif

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_LAYOUT_LINE)
ORVANTA_FUZZ_TARGET(layout_line) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    // A length that is no number is refused with LayoutNumberError, which the print steps catch.
    auto refusable = [](auto read) {
        try {
            read();
        } catch (const printing::LayoutNumberError&) {
        }
    };
    for (const char* key : {"typ", "top", "lft", "wid", "hei", "dat", "ang", "txt", "fsz", "col"}) {
        printing::GetLayoutValue(key, line);
        refusable([&] { printing::GetLayoutValue(key, line, 150); });
        printing::GetLayoutValueAsWritten(key, line);
    }
    refusable([&] { printing::ParseLayoutNumber(line); });
    printing::SplitLayoutText(line);
    printing::ReadLayoutObjects({"typ=csz\twid=85\thei=54\t", std::string(line)});
    return 0;
}
#endif

#if !defined(ORVANTA_LIBFUZZER) || defined(ORVANTA_FUZZ_FORM_LAYOUT)
ORVANTA_FUZZ_TARGET(form_layout) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    for (const std::string& object : printing::SplitFormStream(stream)) {
        printing::FormObjectKind(object);
        printing::ReadFormProperty("Caption", object);
        std::string line;
        printing::ConvertFormObject(object, &line);
    }
    return 0;
}
#endif
