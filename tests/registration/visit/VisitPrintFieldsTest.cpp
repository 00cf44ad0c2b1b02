// The data-field list the program home ships for the layout editor names exactly the fields that
// a visit's badge prints, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TextUtils.h"
#include "registration/visit/VisitPrintFields.h"
#include "tests/support/TestSupport.h"

TEST(VisitPrintFields, TheShippedDataFieldListNamesEveryPrintField) {
    std::vector<std::string> lines;
    registration::AppendVisitHeadLines(lines, "", "");
    registration::AppendHostLines(lines, "");
    registration::AppendVisitTailLines(lines, "");
    std::string expected;
    for (const std::string& line : lines) expected += core::TextBefore("\t", line) + "\r\n";
    EXPECT_EQ(testsupport::ReadFileBytes(std::string(ORVANTA_SOURCE_DIR) + "/dist/Auto.cfg"), expected);
}
