#include <gtest/gtest.h>

#include "themes/editor/BackgroundText.h"

using namespace themes;

namespace {

TEST(ThemeBackgroundText, GradientTextForEachDirectionAndBack) {
    struct Row {
        GradientDirection direction;
        const char* text;
    };
    const Row rows[] = {
        {kGradientDown,
         "progid:DXImageTransform.Microsoft.Gradient(GradientType=0, StartColorStr='#000000FF', "
         "EndColorStr='#FF0000FF')"},
        {kGradientLeft,
         "progid:DXImageTransform.Microsoft.Gradient(GradientType=1, StartColorStr='#FF0000FF', "
         "EndColorStr='#000000FF')"},
        {kGradientUp,
         "progid:DXImageTransform.Microsoft.Gradient(GradientType=0, StartColorStr='#FF0000FF', "
         "EndColorStr='#000000FF')"},
        {kGradientRight,
         "progid:DXImageTransform.Microsoft.Gradient(GradientType=1, StartColorStr='#000000FF', "
         "EndColorStr='#FF0000FF')"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(GradientFilterText(row.direction, "0000FF"), row.text);  // "Blå"
        const GradientValue read = ReadGradientFilter(row.text);
        EXPECT_EQ(read.direction, row.direction);
        EXPECT_EQ(read.color, "0000FF");
    }
    EXPECT_EQ(GradientFilterText(kNoGradient, "0000FF"), "");
    EXPECT_EQ(GradientFilterText(kGradientUp, ""), "");
    // Written by hand: blanks, double quotes and lower case still read.
    EXPECT_EQ(
        ReadGradientFilter("progid:DXImageTransform.Microsoft.gradient( GradientType=1,endColorStr=\"#ff123456\")")
            .direction,
        kGradientRight);
    for (const char* none : {"", "Alpha(Opacity=40)", "Gradient(GradientType=2, EndColorStr='#FF000000')",
                             "Gradient(GradientType=0, EndColorStr='#80000000')", "Gradient(GradientType=0)"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(ReadGradientFilter(none).direction, kNoGradient);
    }
}

TEST(ThemeBackgroundText, PicturePathsAndTheirNames) {
    struct Row {
        const char* name;
        bool inPage, inBackground, frontPage;
        const char* ref;
    };
    const Row rows[] = {
        {"page folder", true, false, false, "bg.jpg"},
        {"both: the page's own", true, true, false, "bg.jpg"},
        {"Background from a theme page", false, true, false, "../../Background/bg.jpg"},
        {"Background from the front page", false, true, true, "../Background/bg.jpg"},
        {"neither", false, false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BackgroundImageRef("bg.jpg", row.inPage, row.inBackground, row.frontPage), row.ref);
        if (*row.ref) EXPECT_EQ(BackgroundNameOfValue(std::string("url(") + row.ref + ")"), "bg.jpg");
    }
    EXPECT_EQ(BackgroundNameOfValue(""), "");
}

TEST(ThemeBackgroundText, FontValuesAndStyles) {
    EXPECT_EQ(FontParamsOf("'MA Sans serif', Arial", "bold", "italic", "12pt", "#112233"),
              "Name='MA Sans serif'\tWeight=bold\tStyle=italic\tWeightStyle=bolditalic\tSize=12\tColor=112233\t");
    EXPECT_EQ(FontParamsOf("Verdana", "", "", "125%", ""), "Name=Verdana\tSize=125%\t");
    EXPECT_EQ(FontParamsOf("", "", "", " 9 pt", ""), "Size=9\t");

    struct Row {
        FontStyleItem item;
        const char* bodyWeight;
        const char* bodyStyle;
        const char* weight;
        const char* style;
    };
    const Row rows[] = {
        {kStyleBoldItalic, "", "", "bold", "italic"},
        {kStyleBoldItalic, "bold", "", "", "italic"},  // equal to the body's: inherited
        {kStyleItalic, "", "", "", "italic"},
        {kStyleItalic, "bold", "", "normal", "italic"},
        {kStyleBold, "", "", "bold", ""},
        {kStyleBold, "", "italic", "bold", "normal"},
        {kStyleNormal, "", "", "", ""},
        {kStyleNormal, "bold", "italic", "normal", "normal"},
        {kStyleNormal, "normal", "normal", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.item) + " " + row.bodyWeight + "/" + row.bodyStyle);
        const FontWeightStyle values = FontWeightStyleOf(row.item, row.bodyWeight, row.bodyStyle);
        EXPECT_EQ(values.weight, row.weight);
        EXPECT_EQ(values.style, row.style);
    }
    EXPECT_EQ(FontStyleItemOf("BOLD", "Italic"), kStyleBoldItalic);
    EXPECT_EQ(FontStyleItemOf("normal", "italic"), kStyleItalic);
    EXPECT_EQ(FontStyleItemOf("normal", "normal"), kStyleNormal);
    EXPECT_EQ(FontStyleItemOf("", "italic"), kStyleItalic);
    EXPECT_EQ(FontStyleItemOf("bold", ""), kStyleBold);
}

}  // namespace
