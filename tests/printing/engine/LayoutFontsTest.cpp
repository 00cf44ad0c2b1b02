/*
 * Asks for fonts by the names that Windows layouts use and checks what QFontInfo says was really
 * matched, since a QFont itself just repeats the request. The fonts are registered once, before
 * the first lookup; a table then pairs each name with its expected substitute, and the style
 * digits are checked last.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "core/qt/QtText.h"
#include "printing/engine/LayoutFonts.h"

TEST(Fonts, WindowsNamesResolveToMetricCompatibleFonts) {
    printing::RegisterLayoutFonts();
    struct Row {
        const char* name;
        const char* family;
        bool scalable;
    };
    const Row rows[] = {
        {"Arial", "Liberation Sans", true},
        {"Times New Roman", "Liberation Serif", true},
        {"Courier New", "Liberation Mono", true},
        {"Arial Narrow", "Liberation Sans Narrow", true},
        {"Calibri", "Carlito", true},
        {"Cambria", "Caladea", true},
        {"Tahoma", "Tahoma", true},
        {"MS Sans Serif", "MS Sans Serif", false},  // bitmap sizes only
        {"Helvetica", "Nimbus Sans", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFont font = printing::MakeLayoutFont(row.name, 40, "0");
        // fontconfig may add the foundry: "Nimbus Sans [urw]".
        const QString family = QFontInfo(font).family();
        const QString wanted = QString::fromUtf8(row.family);
        EXPECT_TRUE(family == wanted || family.startsWith(wanted + QStringLiteral(" ["))) << family.toStdString();
        // A bitmap font offers a few fixed sizes, so the matched size may differ from the 40
        // pixels asked for.
        if (row.scalable) {
            EXPECT_EQ(QFontInfo(font).pixelSize(), 40);
        }
    }
    // The style digits add up: 1 is bold, and 3 is bold and italic together.
    const QFont boldItalic = printing::MakeLayoutFont("Arial", 20, "3");
    EXPECT_TRUE(boldItalic.bold());
    EXPECT_TRUE(boldItalic.italic());
    EXPECT_TRUE(QFontInfo(printing::MakeLayoutFont("Tahoma", 20, "1")).bold());
}
