// Telling the two theme generations apart by the style sheet.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"
#include "themes/ThemeVersion.h"

namespace {

TEST(ThemeVersion, Table) {
    struct Row {
        const char* name;
        std::string css;
        const char* version;
    } rows[] = {
        {"no .opacity rule", "body\r\n{\r\n color: red;\r\n}\r\n", "1"},
        {"filter on the line after the opening line", ".opacity {\r\n filter: alpha(opacity=50);\r\n}\r\n", "2"},
        {"selector list holding .opacity", "h1, .opacity, p {\n  filter: x;\n}\n", "2"},
        {"empty filter", ".opacity {\r\n filter:\r\n}\r\n", "1"},
        {"a lone \";\" is a value, as the style-sheet reader keeps it", ".opacity {\r\n filter: ;\r\n}\r\n", "2"},
        {"filter on the opening line is not seen", ".opacity { filter: alpha(opacity=50);\r\n}\r\n", "1"},
        {"filter in another rule", ".other {\r\n filter: x;\r\n}\r\n.opacity {\r\n color: red;\r\n}\r\n", "1"},
        {"empty file", "", "1"},
    };
    testsupport::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("style.css"), row.css));
        EXPECT_EQ(themes::GetThemeVersion(dir.file("style.css")), row.version);
    }
    EXPECT_EQ(themes::GetThemeVersion(dir.file("missing.css")), "");
    EXPECT_EQ(themes::GetThemeVersion(dir.path()), "") << "a folder is no style sheet";
}

}  // namespace
