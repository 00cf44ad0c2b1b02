/*
 * Checks how the text of a reader interface file becomes a definition: the notation for control
 * characters, the serial line, the marks and switches of the three tracks, and the loading by name
 * from a folder. Most tests parse a text held in memory; only the last one needs files. Together
 * they fix one rule: a missing or unusable value falls back to its default and does not spoil the
 * rest of the file.
 */
#include <gtest/gtest.h>

#include "capture/readers/ReaderInterface.h"
#include "tests/support/TestSupport.h"

namespace {

using capture::DecodeControlChars;
using capture::ParseReaderInterface;
using capture::ReaderParity;
using capture::ReaderStopBits;

// An item of # and a number becomes one character, and the comma ends the item and vanishes, also
// behind text that is no number: "#abc,x" gives "#abcx". For a large number the low byte counts:
// 99999999999 is 174876E7FF in hexadecimal, so the result is the byte FF.
TEST(ReaderInterface, NotationDecodesCodesAndLiterals) {
    const std::string longTail(300, 'x');
    struct Row {
        const char* name;
        std::string value;
        std::string decoded;
    } rows[] = {
        {"CR LF", "#13,#10,", "\r\n"},
        {"code then literal", "#37,B,", "%B"},
        {"no # and no comma is literal", "Timer:300", "Timer:300"},
        {"a missing final comma is supplied", "#13", "\r"},
        {"hexadecimal", "#$0D,#$0a", "\r\n"},
        {"beyond 8 bits keeps the low byte", "#99999999999,", std::string(1, static_cast<char>(99999999999LL & 0xFF))},
        {"not a number stays literal", "#abc,x", "#abcx"},
        {"a bare # and #$ stay literal", "#,#$,", "##$"},
        {"empty items add nothing", ",,A,,", "A"},
        {"only 255 characters after the first item remain", "A," + longTail, "A" + std::string(255, 'x')},
        {"a long value without items is whole", longTail, longTail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeControlChars(row.value), row.decoded);
    }
}

// Each setting falls back alone: 9601 baud and 9 bits are refused while the parity beside them is
// kept. The blank in "Baud= 2400" is part of the value, which therefore does not count as 2400.
TEST(ReaderInterface, SerialLineFallsBackToDefaults) {
    struct Row {
        const char* file;
        int baud;
        ReaderParity parity;
        int bits;
        ReaderStopBits stop;
    } rows[] = {
        {"", 9600, ReaderParity::None, 8, ReaderStopBits::One},
        {"Baud=9601\nBits=9\nParity=even\nStopBits=1.5\n", 9600, ReaderParity::Even, 8, ReaderStopBits::OneAndHalf},
        {"baud=115200\r\nbits=7\r\nPARITY=Odd\r\nstopbits=1,5\r\n", 115200, ReaderParity::Odd, 7,
         ReaderStopBits::OneAndHalf},
        {"Baud= 2400\nParity=Mark\nStopBits=2\nBits=5", 9600, ReaderParity::None, 5, ReaderStopBits::Two},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto def = ParseReaderInterface("R", row.file);
        EXPECT_EQ(def.baud, row.baud);
        EXPECT_EQ(def.parity, row.parity);
        EXPECT_EQ(def.dataBits, row.bits);
        EXPECT_EQ(def.stopBits, row.stop);
    }
}

TEST(ReaderInterface, FirstKeyWinsValuesUntrimmedJunkLinesIgnored) {
    // Only the first = splits a line, so the type is "Bar=2". STOP and Stop are the same key, and
    // the earlier line wins with its blanks kept.
    const std::string file = std::string("garbage line\n\x01\x02\xFF\nSTOP= x \nStop=y\nType=Bar=2\n") +
                             "Start=" + std::string(10000, 'S') + "\n";
    const auto def = ParseReaderInterface("R", file);
    EXPECT_EQ(def.stop, " x ");
    EXPECT_EQ(def.type, "Bar=2");
    EXPECT_EQ(def.start.size(), 10000u);
}

TEST(ReaderInterface, TrackMarksDefaultToTheSecondTrack) {
    const auto def = ParseReaderInterface("R", "StartID=%\nStopID=?\n");
    EXPECT_EQ(def.startId1, "%");
    EXPECT_EQ(def.stopId1, "?");
    EXPECT_EQ(def.startId3, "%");
    EXPECT_EQ(def.stopId3, "?");
    // Each mark falls back on its own: track 1 has its own start but takes the stop of track 2,
    // and track 3 the reverse.
    const auto own = ParseReaderInterface("R", "StartID=;\nStopID=?\nStartID1=%\nStopID3=#13,");
    EXPECT_EQ(own.startId1, "%");
    EXPECT_EQ(own.stopId1, "?");
    EXPECT_EQ(own.startId3, ";");
    EXPECT_EQ(own.stopId3, "\r");
}

// Track 2 is on by default, tracks 1 and 3 only if they have a StartID of their own. A switch of 0
// or 1 overrides that; other values, such as "no", leave the default.
TEST(ReaderInterface, TrackSwitches) {
    struct Row {
        const char* file;
        bool t1, t2, t3;
    } rows[] = {
        {"", false, true, false},
        {"StartID1=%\nStartID3=+", true, true, true},
        {"StartID1=%\nCanTr1=0\nStartID3=+\nCanTr3=0\nCanTr2=0", false, false, false},
        {"CanTr1=1\nCanTr3=1\nCanTr2=1", true, true, true},
        {"CanTr1=yes\nCanTr3=2\nCanTr2=no", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const auto def = ParseReaderInterface("R", row.file);
        EXPECT_EQ(def.track1, row.t1);
        EXPECT_EQ(def.track2, row.t2);
        EXPECT_EQ(def.track3, row.t3);
    }
}

TEST(ReaderInterface, LoadsByNameIgnoringCaseAndStaysInsideTheFolder) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("reader/Bar CR.ifc"), "Type=Bar\r\nStop=#13,\r\n"));
    // This file exists, so the last look-up below fails because of its path and not for want of a
    // file.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("secret.ifc"), "Type=EM\n"));
    const auto def = capture::LoadReaderInterface(dir.file("reader/"), "bar cr");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->stop, "\r");
    EXPECT_FALSE(capture::LoadReaderInterface(dir.file("reader/"), "missing"));
    EXPECT_FALSE(capture::LoadReaderInterface(dir.file("reader/"), "../secret"));
}

}  // namespace
