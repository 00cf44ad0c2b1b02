/*
 * Checks how ReadJpegData hands out the bytes of a memory stream: in chunks, for counts outside
 * what is left, and with no stream at all. The stream behind JpegStream() is shared state, so the
 * fixture frees it after each test and a test that needs data assigns a new one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "padplugin/capture/JpegData.h"

namespace {

using namespace padplugin;

QByteArray Counting(int size) {
    QByteArray bytes(size, '\0');
    // The low byte is kept: index 37 gives 259, stored as 3.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

class PadJpegData : public ::testing::Test {
protected:
    void TearDown() override { FreeJpegStream(); }
};

TEST_F(PadJpegData, ReadsInChunksToTheEndThenZero) {
    JpegStream() = MemoryStream{Counting(3000), 0};
    std::vector<uint8_t> buffer(1024);
    QByteArray received;
    std::vector<int> counts;
    for (int call = 0; call < 4; ++call) {
        const int count = ReadJpegData(buffer.data(), 1024);
        counts.push_back(count);
        received.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    // Two full chunks leave 3000 - 2048 = 952 bytes for the third call.
    EXPECT_EQ(counts, (std::vector<int>{1024, 1024, 952, 0}));
    EXPECT_EQ(received, Counting(3000));
}

TEST_F(PadJpegData, CountsOutsideTheRest) {
    struct Case {
        int count;
        int expected;
        int positionAfter;
    };
    // From position 1000 a request for 5000 is cut to the remaining 2000; -1 copies nothing and
    // moves nothing.
    for (const Case c : {Case{5000, 2000, 3000}, Case{0, 0, 1000}, Case{-1, 0, 1000}, Case{1, 1, 1001}}) {
        JpegStream() = MemoryStream{Counting(3000), 1000};
        std::vector<uint8_t> buffer(5000, 0xEE);
        EXPECT_EQ(ReadJpegData(buffer.data(), c.count), c.expected) << c.count;
        EXPECT_EQ(JpegStream()->position, c.positionAfter) << c.count;
        if (c.expected > 0) EXPECT_EQ(buffer[0], static_cast<uint8_t>(1000 * 7 % 256)) << c.count;
        EXPECT_EQ(buffer[std::max(c.expected, 0)], 0xEE) << "nothing past the copy, count " << c.count;
    }
}

TEST_F(PadJpegData, NoStreamGivesZero) {
    uint8_t buffer[16];
    EXPECT_EQ(ReadJpegData(buffer, 16), 0);
    JpegStream() = MemoryStream{Counting(10), 0};
    FreeJpegStream();
    // The second call meets a stream that is already gone.
    FreeJpegStream();
    EXPECT_FALSE(JpegStream().has_value());
    EXPECT_EQ(ReadJpegData(buffer, 16), 0);
}

}  // namespace
