#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/qt/QtText.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;

namespace {

TEST(QtText, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString q = core::CpToQString(all);
    ASSERT_EQ(q.size(), 256);
    EXPECT_EQ(core::QStringToCp(q), all);
}

TEST(QtText, HighBytesFollowTheCodePageNotLatin1) {
    struct Row {
        const char* name;
        std::string cp;
        char16_t unit;
    };
    const Row rows[] = {
        {"euro sign 0x80", "\x80", u'\u20AC'},
        {"S caron 0x8A", "\x8A", u'\u0160'},
        {"right double quote 0x94", "\x94", u'\u201D'},
        {"Y diaeresis 0x9F", "\x9F", u'\u0178'},
        {"unassigned 0x81 keeps its C1 control", "\x81", u'\u0081'},
        {"a-ring 0xE5 as in Latin-1", "\xE5", u'\u00E5'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString q = core::CpToQString(row.cp);
        ASSERT_EQ(q.size(), 1);
        EXPECT_EQ(q.at(0).unicode(), row.unit);
        EXPECT_EQ(core::QStringToCp(q), row.cp);
    }
}

TEST(QtText, SwedishTextAndCharactersOutsideTheCodePage) {
    EXPECT_EQ(core::CpToQString("Försök igen"_cp), QString::fromUtf8("Försök igen"));
    EXPECT_EQ(core::QStringToCp(QString::fromUtf8("Besökare")), std::string("Besökare"_cp));
    // Greek alpha has no byte; a character beyond the BMP (a surrogate pair) is one "?".
    EXPECT_EQ(core::QStringToCp(QString::fromUtf8("a\u03B1b\U0001F600c")), "a?b?c");
    EXPECT_EQ(core::QStringToCp(QString()), "");
    EXPECT_TRUE(core::CpToQString("").isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
