// Escaping, unescaping and filling the controllers' XML templates.
#include <gtest/gtest.h>

#include <string>

#include "services/wifi/XmlTemplates.h"
#include "tests/services/wifi/WifiHttpSupport.h"

namespace {

using services::FillXmlTemplate;
using services::XmlFill;

TEST(XmlTemplates, EscapeAndUnescapeTables) {
    struct Row {
        const char* name;
        std::string raw, escaped;
    };
    const Row escapes[] = {
        {"the five specials", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"an entity is escaped again", "&amp;", "&amp;amp;"},
        {"forbidden controls dropped, TAB CR LF kept", "a\x01\x08\x0B\x0C\x1F\tb\r\n", "a\tb\r\n"},
        {"NUL dropped", std::string("a\0b", 3), "ab"},
        {"8-bit text unchanged", "\xA4\xE5\x80\xFF", "\xA4\xE5\x80\xFF"},
    };
    for (const Row& row : escapes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(services::XmlEscape(row.raw), row.escaped);
    }
    const Row unescapes[] = {
        {"the five entities", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        {"decimal and hexadecimal references", "A\xA4\x80", "&#65;&#xa4;&#X20AC;"},
        {"outside Windows-1252", "?", "&#x1F600;"},
        {"not references: kept", "&nbsp; & &#; &#xZZ; &amp", "&nbsp; & &#; &#xZZ; &amp"},
        {"unescaped once", "&amp;", "&amp;amp;"},
    };
    for (const Row& row : unescapes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(services::XmlUnescape(row.escaped), row.raw);
    }
}

TEST(XmlTemplates, FillRules) {
    const std::vector<services::XmlValue> values{{"user", "a&b {pw}"}, {"pw", "<x>"}};
    const std::string text = "<u>{user}</u><U>{USER}</U><p>{pw}</p><p>{pw}</p>";
    EXPECT_EQ(FillXmlTemplate(text, values, XmlFill::FirstNoCase),
              "<u>a&amp;b {pw}</u><U>{USER}</U><p>&lt;x&gt;</p><p>{pw}</p>")
        << "first occurrence, case ignored; an inserted value is not filled again";
    EXPECT_EQ(FillXmlTemplate(text, values, XmlFill::EveryWithCase),
              "<u>a&amp;b {pw}</u><U>{USER}</U><p>&lt;x&gt;</p><p>&lt;x&gt;</p>");
    EXPECT_EQ(FillXmlTemplate("<u>{USER}</u><p>{pw:2}</p>", values, XmlFill::FieldTemplate),
              "<u>a&amp;b {pw}</u><p>&l</p>")
        << "field templates: names ignoring case, the format applied to the escaped value";
}

TEST(XmlTemplates, AHostileValueKeepsTheDocumentWellFormed) {
    const std::string hostile = "\"'&<>\xA4]]></v><v a='1'>\x01";
    const std::string document =
        FillXmlTemplate("<?xml version='1.0' encoding='UTF-8'?>\r\n<d a=\"{v}\"><v>{v}</v></d>", {{"v", hostile}},
                        XmlFill::EveryWithCase);
    const auto elements = httptest::XmlElements(core::CpToUtf8(document));
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].second, std::string(hostile, 0, hostile.size() - 1)) << "all but the control character";
}

}  // namespace
