#include <gtest/gtest.h>

#include "themes/StyleRules.h"

using namespace themes;

namespace {

// The preview's reads of a style sheet, as the document model listed its rules.
TEST(PreviewDomSheet, RuleValuesAsTheDocumentModelListsThem) {
    const std::string css =
        "/* body { color: #000001; } */\n"
        "@import url(\"x.css\");\n"
        "body, th,\n td { color: #000002; }\n"
        "@media print { body { color: #000003; } }\n"
        "BODY {\n  color: #000004;\n  background-image: url(../../Background/a;b.png);\n}\n"
        "body { color: ; }\n"
        ".BorderFillClass { filter: Alpha(Opacity=40) }\n";
    struct Row {
        const char* selector;
        const char* domName;
        const char* expected;
    } rows[] = {
        {"body", "color", "#000004"},          // comment, list and @media skipped; empty later value ignored
        {"body, th, td", "color", "#000002"},  // a list is one selector text, white space read as one blank
        {"body,th,td", "color", ""},
        {"body", "backgroundImage", "url(../../Background/a;b.png)"},
        {".borderfillclass", "FILTER", "Alpha(Opacity=40)"},
        {"body", "margin", ""},  // not a style the editor reads
        {"td", "color", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.selector) + " " + row.domName);
        EXPECT_EQ(GetSheetRuleValue(row.selector, row.domName, css), row.expected);
    }
    EXPECT_TRUE(IsSettableStyleName("fontFamily"));
    EXPECT_FALSE(IsSettableStyleName("padding"));
    EXPECT_TRUE(IsReadableStyleName("padding"));
}

}  // namespace
