/*
 * Feeds chunks of reader input to a ReaderFramer and compares what each chunk, or the silence
 * after it, delivers. Each case parses a small interface text into a framer tied to a FakeTimer,
 * whose clock moves only when the test moves it, so no test really waits. Tables without times go
 * through RunCases, which never fires the timer; tables with times go through RunTimedCases, which
 * fires it whenever it is due. One framer serves all chunks of a case, so what a chunk leaves in
 * the buffer counts for the next one. The last tests bound the time, memory and search work that
 * endless input may cost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "capture/readers/ReaderFramer.h"
#include "tests/core/LogCapture.h"

namespace {

using capture::ParseReaderInterface;
using capture::ReaderFramer;

/// The end-of-reading timer the framer drives, as a record, on a clock the test moves.
struct FakeTimer : capture::ReaderTimer {
    int interval = 0;
    int starts = 0;
    bool running = false;
    std::int64_t now = 0;
    std::int64_t due = 0;  // when it fires, while running
    // Starting a running timer moves its due time, as a restart does: with an interval of 200,
    // starts at 0 and 150 leave it due at 350. The count of starts shows whether chunks really
    // restart it.
    void Start(int ms) override {
        interval = ms;
        running = true;
        due = now + ms;
        ++starts;
    }
    // The interval and the due time stay as they were, so only the running flag tells whether the
    // due time still means anything.
    void Stop() override { running = false; }
    std::int64_t NowMs() const override { return now; }
};

// Stands for "no reading" in the tables, so that a missing reading and an empty one compare as
// different.
constexpr const char* kNone = "<none>";

struct Step {
    std::string chunk;
    std::string delivered;  ///< kNone when the chunk delivers nothing
};

// The interface name is part of the input: "Skankod Mag" selects its own framing by name, with no
// Type line in its file.
struct Case {
    const char* name;
    const char* interfaceName;
    std::string file;
    std::vector<Step> steps;
};

// Runs each case on a fresh framer, but all its steps on that one framer, so the order of the
// steps matters. The timer is never fired here, so a reading that only silence can end shows as
// kNone.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the framer, which gets its address, so that it is destroyed after it.
        FakeTimer timer;
        ReaderFramer framer(ParseReaderInterface(c.interfaceName, c.file), &timer);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("chunk " + std::to_string(i + 1));
            const std::optional<std::string> got = framer.Feed(c.steps[i].chunk);
            EXPECT_EQ(got.value_or(kNone), c.steps[i].delivered);
        }
    }
}

/// Chunks arriving at given times (ms); each reading recorded as "<text>@<time>", the end-of-reading
/// timer firing when it is due.
struct TimedChunk {
    // Time on the fake clock, counted from the start of the case and not from the chunk before;
    // the chunks must be in rising order.
    std::int64_t at;
    std::string chunk;
};

struct TimedCase {
    const char* name;
    const char* interfaceName;
    std::string file;
    std::vector<TimedChunk> chunks;
    std::vector<std::string> readings;
};

// Plays the chunks on the fake clock. Before each one the timer fires if it is due, so a reading
// gets the time the silence ended and not that of the next chunk. With an interval of 200 and
// chunks at 0, 150 and 500, the timer is due at 350, fires there before the third chunk, and fires
// again at 700.
void RunTimedCases(const std::vector<TimedCase>& cases) {
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTimer timer;
        ReaderFramer framer(ParseReaderInterface(c.interfaceName, c.file), &timer);
        std::vector<std::string> readings;
        auto record = [&](const std::optional<std::string>& reading) {
            if (reading) readings.push_back(*reading + "@" + std::to_string(timer.now));
        };
        // A timer due at the very time of a chunk fires before that chunk. The loop ends only
        // because the framer stops its timer when it has fired.
        auto fireUntil = [&](std::int64_t time) {
            while (timer.running && timer.due <= time) {
                timer.now = timer.due;
                record(framer.TimerFired());
            }
        };
        for (const TimedChunk& chunk : c.chunks) {
            fireUntil(chunk.at);
            timer.now = chunk.at;
            record(framer.Feed(chunk.chunk));
        }
        // One more hour lets the silence after the last chunk end; no interval in these cases
        // comes near it.
        fireUntil(timer.now + 3600000);
        EXPECT_EQ(readings, c.readings);
    }
}

// Marks for three tracks: % to ? for the first, ; to ? for the second and + to ? for the third,
// with CR (#13,) ending the reading. The text ends in a newline because cases append further lines
// to it.
const std::string kMagFile =
    "Type=Generic Mag\nStart=%\nStop=#13,\nStartID=;\nStopID=?\nStartID1=%\nStopID1=?\n"
    "StartID3=+\nStopID3=?\n";

// A reading has its three tracks in order with a TAB between them, and a track not found stays
// empty. "%AB?;12" and "3?+Z?" with CR thus give AB, 123 and Z, although track 2 came in two
// chunks. The buffer is empty afterwards, so the next frame ";9?" fills track 2 alone.
TEST(ReaderFramer, GenericMag) {
    RunCases({
        {"without Stop nothing is delivered", "M", "Type=Generic Mag\nStartID=;\nStopID=?", {{";123?\r", kNone}}},
        {"three tracks cut between their marks, the buffer emptied",
         "M",
         kMagFile,
         {{"%AB?;12", kNone}, {"3?+Z?\r", "AB\t123\tZ"}, {";9?\r", "\t9\t"}}},
        {"a Start in a chunk empties the buffer", "M", kMagFile, {{";OLD", kNone}, {"%A?;1?\r", "A\t1\t"}}},
        {"CanTr1=0 switches track 1 off", "M", kMagFile + "CanTr1=0\n", {{"%A?;1?\r", "\t1\t"}}},
        {"without StartID1 track 1 only with CanTr1=1, cut by StartID/StopID",
         "M",
         "Type=Generic Mag\nStop=#13,\nStartID=;\nStopID=?\nCanTr1=1\n",
         {{";1?\r", "1\t1\t"}}},
        {"without StartID1 nor CanTr1 track 1 is empty",
         "M",
         "Type=Generic Mag\nStop=#13,\nStartID=;\nStopID=?\n",
         {{";1?\r", "\t1\t"}}},
        {"Ignore strips its characters first", "M", kMagFile + "Ignore=#10,\n", {{";1\n2?\n\r", "\t12\t"}}},
    });
}

// "Generic" and "Skankod Mag" keep what they received until a chunk brings "Start", so a frame
// without one delivers the tracks of every frame since; a reading needs a stop mark that arrived
// with the chunk, so noise after a card never delivers it again.
TEST(ReaderFramer, GenericAndSkankodKeepTheirFramesUntilStart) {
    // There is no StartID3 or StopID3, so track 3 takes the marks of track 2 and repeats it:
    // "%A?;1?" gives A, 1 and 1.
    const std::string file = "Type=Generic\nStart=%\nStop=#13,\nStartID=;\nStopID=?\nStartID1=%\nStopID1=?\n";
    // Each mark is a letter of its own, and case counts: the A after S is not the track mark a. In
    // "SAa1xb2e" track 1 lies between a and x, tracks 2 and 3 both between b and e, which gives 1,
    // 2 and 2 once E arrives.
    const std::string skankod = "Start=S\nStop=E\nStartID=b\nStopID=e\nStartID1=a\nStopID1=x\n";
    RunCases({
        {"two frames deliver twice, the second with both",
         "G",
         file,
         {{"%A?\r", "A\t\t"}, {";1?\r", "A\t1\t1"}, {"%B?\r", "B\t\t"}}},
        {"noise after a card delivers nothing, a new end mark the frames kept",
         "G",
         file,
         {{"%A?;1?\r", "A\t1\t1"}, {"x", kNone}, {"\x01\x7f?;", kNone}, {"\r", "A\t1\t1"}}},
        {"track switches do not apply", "G", file + "CanTr1=0\nCanTr2=0\n", {{"%A?;1?\r", "A\t1\t1"}}},
        {"Skankod: exact-case marks, a missing end mark gives an empty track",
         "Skankod Mag",
         skankod,
         {{"SAa1xb2e", kNone}, {"E", "1\t2\t2"}, {"Ba3", kNone}, {"E", "1\t2\t2"}, {"Sa7x", kNone}, {"E", "7\t\t"}}},
        {"the same file under another name is a plain reader", "Other", "Start=S\nStop=E\n", {{"SAa1x", "SAa1x"}}},
    });
    FakeTimer timer;
    ReaderFramer framer(ParseReaderInterface("G", file + "Open=#27,o,"), &timer);
    // Set by hand here, to have the framer swallow the next complete reading.
    framer.SetDiscardNext(true);
    // The frame is complete, so it uses up the discard, and the flag is down again. Just one
    // reading is lost: the next frame is delivered, and its Start mark clears whatever was kept.
    EXPECT_FALSE(framer.Feed("%ACK?\r"));
    EXPECT_FALSE(framer.DiscardNext());
    EXPECT_EQ(framer.Feed("%A?\r").value_or(kNone), "A\t\t");
}

// The framing's edge cases, each reading with the time it is delivered at.
TEST(ReaderFramer, EdgeCases) {
    // As in the test before, track 3 has no marks of its own and repeats track 2.
    const std::string generic = "Type=Generic\nStart=%\nStop=#13,\nStartID=;\nStopID=?\nStartID1=%\nStopID1=?\n";
    // The time after @ tells what ended the reading. A stop mark, or a full count, delivers at the
    // time of its chunk. Silence delivers one interval after the last chunk: with Timer:500 and
    // chunks at 0, 300 and 700 that is 1200, and with Timer:100 and a last chunk at 120 it is 220.
    // The EM value is read as hexadecimal: 0A1B is 10 * 256 + 27 = 2587.
    RunTimedCases({
        {"Generic Mag without Stop never delivers",
         "M",
         "Type=Generic Mag\nStartID=;\nStopID=?",
         {{0, ";1?\r"}, {10, ";2?\r"}},
         {}},
        {"Generic without Stop never delivers",
         "G",
         "Type=Generic\nStartID=;\nStopID=?",
         {{0, ";1?\r"}, {10, ";2?\r"}},
         {}},
        {"Generic Mag with StartID1 and no CanTr1 delivers track 1",
         "M",
         "Type=Generic Mag\nStop=#13,\nStartID=;\nStopID=?\nStartID1=%\nStopID1=?",
         {{0, "%A?;1?\r"}},
         {"A\t1\t@0"}},
        {"Generic Mag without StartID1 delivers track 1 with CanTr1=1, cut by StartID and StopID",
         "M",
         "Type=Generic Mag\nStop=#13,\nStartID=;\nStopID=?\nCanTr1=1",
         {{0, "%A?;1?\r"}},
         {"1\t1\t@0"}},
        {"Generic Mag without StartID1 nor CanTr1 delivers no track 1",
         "M",
         "Type=Generic Mag\nStop=#13,\nStartID=;\nStopID=?",
         {{0, "%A?;1?\r"}},
         {"\t1\t@0"}},
        {"Generic, two frames, the second without Start: the first frame's tracks, then both frames'",
         "G",
         generic,
         {{0, "%A?\r"}, {500, ";1?\r"}},
         {"A\t\t@0", "A\t1\t1@500"}},
        {"Generic, noise after a swipe without a new end mark delivers nothing",
         "G",
         generic,
         {{0, "%A?;1?\r"}, {10, "x?;y"}, {20, "%"}},
         {"A\t1\t1@0"}},
        // Delivered as soon as thirteen characters are there, so that the next scan is not lost.
        {"Bar, Count:13, thirteen digits in one chunk",
         "B",
         "Type=Bar\nStop=Count:13",
         {{0, "4006381333931"}, {100, "4006381333932"}},
         {"4006381333931@0", "4006381333932@100"}},
        {"Bar, Stop CR: 123, then CR 4 5, delivers 123 and drops 45",
         "B",
         "Type=Bar\nStop=#13,",
         {{0, "123"}, {10, "\r45"}},
         {"123@10"}},
        {"EM: 0A1B and Stop give 0A1B, TAB, 2587",
         "E",
         "Type=EM\nStop=#13,",
         {{0, "0A1B"}, {10, "\r"}},
         {"0A1B\t2587@10"}},
        {"Timer:500 ends 500 ms after the last chunk",
         "T",
         "Type=Bar\nStop=Timer:500",
         {{0, "12"}, {300, "34"}, {700, "56"}},
         {"123456@1200"}},
        {"Timer ends 200 ms after the last chunk",
         "T",
         "Type=Bar\nStop=Timer",
         {{0, "1"}, {150, "2"}, {500, "3"}},
         {"12@350", "3@700"}},
        {"Timer:x ends after 200 ms", "T", "Stop=Timer:x", {{0, "1"}}, {"1@200"}},
        {"Timer:100, a slow reader's chunks 60 ms apart make one reading",
         "T",
         "Type=Bar\nStop=Timer:100",
         {{0, "AB"}, {60, "CD"}, {120, "EF"}},
         {"ABCDEF@220"}},
    });
}

// A reading ends at the stop text or at the character count, whichever the input reaches first,
// and the rest of that chunk is dropped: with CharCount=4, "12" and "345" give 1234, and the 5
// does not show up before the 6 that follows. The literals are split after \x02 because a
// hexadecimal escape would take in the digits behind it.
TEST(ReaderFramer, Bar) {
    RunCases({
        {"empty Stop delivers every chunk",
         "B",
         "Type=Bar\nStart=#2,",
         {{"\x02"
           "12",
           "12"},
          {"3", "3"}}},
        {"CR: the text before it, the rest dropped",
         "B",
         "Type=Bar\nStop=#13,",
         {{"123", kNone}, {"\r45", "123"}, {"6\r", "6"}}},
        {"Start empties the buffer and is cut out",
         "B",
         "Type=Bar\nStart=#2,\nStop=#13,",
         {{"99", kNone},
          {"\x02"
           "12\r",
           "12"}}},
        {"CharCount ends a reading",
         "B",
         "Type=Bar\nStop=#13,\nCharCount=4",
         {{"12", kNone}, {"345", "1234"}, {"6\r", "6"}}},
        {"Count:13 delivers each scan as it completes",
         "B",
         "Type=Bar\nStop=Count:13",
         {{"4006381333931", "4006381333931"},
          {"4006381333932", "4006381333932"},
          {"40063813", kNone},
          {"33933", "4006381333933"}}},
        {"Count:13 ignores a trailer sent on its own",
         "B",
         "Type=Bar\nStop=Count:13",
         {{"4006381333931", "4006381333931"}, {"\r\n", kNone}, {"4006381333932\r", "4006381333932"}}},
        {"Count:0 is an ordinary stop text", "B", "Type=Bar\nStop=Count:0\nCharCount=2", {{"123", "12"}}},
    });
}

// A reading ended by the stop mark gets a TAB and its decimal value, one ended by CharCount does
// not. Text that is no hexadecimal number, such as blanks, gives 0. The NUL case passes explicit
// lengths, 5 in and 6 out, since a string built from a plain literal would end at the NUL; its
// literals are split so that \0 does not join the digit 1 as one octal escape.
TEST(ReaderFramer, Em) {
    RunCases({
        {"the value and its decimal", "E", "Type=EM\nStop=#13,", {{"0A1B", kNone}, {"\r", "0A1B\t2587"}}},
        {"CharCount gives the plain characters", "E", "Type=em\nStop=#13,\nCharCount=4", {{"0A1B9", "0A1B"}}},
        {"blanks only", "E", "Type=EM\nStop=#13,", {{"   \r", "   \t0"}}},
        {"a reading with NUL bytes stays whole",
         "E",
         "Type=EM\nStop=#13,",
         {{std::string("0A\0"
                       "1\r",
                       5),
           std::string("0A\0"
                       "1\t0",
                       6)}}},
    });
}

TEST(ReaderFramer, SilenceEndsAReading) {
    // The interval is taken as written up to 600000 ms. Without a number, or with one that is
    // zero, negative, too large or not numeric, it is 200. The row with an empty Type shows that
    // silence ends a reading there too.
    struct Row {
        const char* type;
        const char* stop;
        int interval;
    } rows[] = {
        {"Bar", "Timer:500", 500},    {"EM", "timer", 200},
        {"", "Timer:x", 200},         {"Bar", "Timer:-5", 200},
        {"Bar", "Timer:0", 200},      {"Bar", "Timer:600000", 600000},
        {"Bar", "Timer:600001", 200}, {"Bar", "Timer:99999999999", 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stop);
        FakeTimer timer;
        // The marks are bytes 2 and 3, so the x before the first and the y after the second must
        // be cut off, while 12 and 34 from two chunks are joined.
        ReaderFramer framer(ParseReaderInterface("T", std::string("Type=") + row.type + "\nStop=" + row.stop +
                                                          "\nStartID=#2,\nStopID=#3,"),
                            &timer);
        EXPECT_FALSE(
            framer.Feed("x\x02"
                        "12"));
        EXPECT_FALSE(framer.Feed("34\x03y"));
        EXPECT_TRUE(timer.running);
        EXPECT_EQ(timer.interval, row.interval);
        EXPECT_EQ(framer.TimerFired().value_or(kNone), "1234");
        EXPECT_FALSE(timer.running);
        // The buffer was emptied by the reading before. Text without marks is then delivered
        // whole, so 5 comes alone.
        EXPECT_FALSE(framer.Feed("5"));
        EXPECT_EQ(framer.TimerFired().value_or(kNone), "5");
    }
}

// A reader that never falls silent: its reading, whose interval starts again with every chunk,
// ends at its deadline after the first chunk, not never, and keeps at most the pending limit.
TEST(ReaderFramer, ContinuousInputStillEndsASilenceReading) {
    for (const char* stop : {"Timer:300", "Timer:7000"}) {
        SCOPED_TRACE(stop);
        // The deadline is the longer of the two values, so that a long interval such as 7000 ms is
        // never cut short by the general limit.
        const int limit = std::max(capture::SilenceInterval(stop), ReaderFramer::kMaxSilentReadingMs);
        FakeTimer timer;
        ReaderFramer framer(ParseReaderInterface("T", std::string("Type=Bar\nStop=") + stop), &timer);
        std::optional<std::string> reading;
        std::int64_t deliveredAt = -1;
        int chunks = 0;
        // 64 bytes every 30 ms, from 1000 ms on; the timer fires when it is due before a chunk.
        for (timer.now = 1000; deliveredAt < 0 && timer.now < 1000 + 2 * limit; timer.now += 30) {
            // The timer may come due between two chunks. Setting the clock back to that moment
            // gives the exact delivery time instead of one rounded up to the next 30 ms step.
            if (timer.running && timer.due <= timer.now) {
                timer.now = timer.due;
                reading = framer.TimerFired();
                deliveredAt = timer.now;
                // Leaving here skips the loop's step, so the clock stays at the delivery time for
                // the checks below.
                break;
            }
            // Each chunk repeats one digit, which changes with the chunk number, so the end of the
            // reading shows which chunk came last.
            reading = framer.Feed(std::string(64, static_cast<char>('0' + chunks++ % 10)));
            if (reading) deliveredAt = timer.now;
            ASSERT_LE(framer.PendingBytes(), ReaderFramer::kMaxPendingBytes);
        }
        ASSERT_TRUE(reading);
        EXPECT_EQ(deliveredAt, 1000 + limit);
        EXPECT_FALSE(timer.running);
        // Proves that the chunks kept restarting the timer, so that it was the deadline and not a
        // pause that ended the reading.
        EXPECT_GT(timer.starts, 100);
        EXPECT_LE(reading->size(), ReaderFramer::kMaxPendingBytes);
        // The reading must end with the newest chunk: when the limit is reached, the oldest bytes
        // go. The counter is already one past the last chunk sent, hence the minus one.
        EXPECT_EQ(reading->substr(reading->size() - 64), std::string(64, static_cast<char>('0' + (chunks - 1) % 10)));
        // The next reading has its own deadline.
        EXPECT_FALSE(framer.Feed("8"));
        // A full interval again: a deadline left over from the long reading would make the timer
        // due sooner.
        EXPECT_EQ(timer.due, timer.now + capture::SilenceInterval(stop));
        EXPECT_EQ(framer.TimerFired().value_or(kNone), "8");
    }
}

// Noise that never completes a reading: each chunk costs its own bytes (searched for the start
// and the stop mark) and the mark's length, at most the pending limit stays, the log says so once,
// and the next card reads whole.
TEST(ReaderFramer, NoiseCostsEachChunkItsOwnSize) {
    // The card is a complete frame to send after the noise. The timer row has none, because only
    // silence, never a chunk, ends its reading. The Generic row sets no marks for tracks 1 and 3,
    // so all three tracks read 12.
    const struct Row {
        const char* name;
        const char* interfaceName;
        std::string file;
        std::string card;
        std::string reading;
    } rows[] = {
        {"Generic Mag", "M", kMagFile, "%AB?;12?\r", "AB\t12\t"},
        {"Generic", "G", "Type=Generic\nStart=%\nStop=#13,\nStartID=;\nStopID=?\n", "%;12?\r", "12\t12\t12"},
        {"Skankod Mag", "Skankod Mag", "Start=#2,\nStop=#3,\nStartID=;\nStopID=?\n", "\x02;12?\x03", "12\t12\t12"},
        {"Bar", "B", "Type=Bar\nStart=#2,\nStop=#13,#10,",
         "\x02"
         "4006381333931\r\n",
         "4006381333931"},
        {"EM", "E", "Type=EM\nStart=#2,\nStop=#13,",
         "\x02"
         "0A1B\r",
         "0A1B\t2587"},
        {"Timer", "T", "Type=Bar\nStop=Timer:300", "", ""},
    };
    const std::string pattern = "0123456789ABCDF";  // no mark of any row
    for (const Row& row : rows) {
        for (const std::size_t size : {std::size_t{64} << 10, std::size_t{512} << 10, std::size_t{4} << 20}) {
            // The same noise is sent in pieces of 64 bytes and as one piece. A buffer searched
            // anew for each chunk would stand out in the first, a large chunk kept whole in the
            // second.
            for (const std::size_t chunkSize : {std::size_t{64}, size}) {
                SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(size) + " bytes in chunks of " +
                             std::to_string(chunkSize));
                LogCapture log;
                FakeTimer timer;
                ReaderFramer framer(ParseReaderInterface(row.interfaceName, row.file), &timer);
                std::string chunk;
                std::size_t mostPerChunk = 0;
                for (std::size_t sent = 0; sent < size; sent += chunkSize) {
                    chunk.clear();
                    // The index runs on from chunk to chunk, so the noise is one unbroken pattern
                    // however it is cut.
                    for (std::size_t i = sent; i < sent + chunkSize; ++i) chunk += pattern[i % pattern.size()];
                    // The framer's count covers all it has searched so far; the difference is the
                    // cost of this one chunk.
                    const std::size_t before = framer.BytesSearched();
                    ASSERT_FALSE(framer.Feed(chunk));
                    mostPerChunk = std::max(mostPerChunk, framer.BytesSearched() - before);
                    ASSERT_LE(framer.PendingBytes(), ReaderFramer::kMaxPendingBytes);
                }
                // Twice the chunk, once for each mark, and 2 bytes for a mark split between
                // chunks: at most 130 for a chunk of 64. The bound does not grow with what is
                // already buffered.
                EXPECT_LE(mostPerChunk, 2 * chunkSize + 2);
                EXPECT_LE(framer.BytesSearched(), 2 * size + 2 * (size / chunkSize));
                const std::string logged = log.Text();
                // Even the smallest amount of noise must overflow the buffer and be logged. The
                // second search starts behind the first hit and must find nothing, however many
                // chunks overflowed.
                const std::size_t first = logged.find("bytes kept, the oldest dropped");
                EXPECT_NE(first, std::string::npos);
                EXPECT_EQ(logged.find("bytes kept", first + 1), std::string::npos) << logged;
                if (!row.card.empty()) {
                    // The card's Start mark clears the noise still in the buffer, so none of it
                    // gets into the reading.
                    EXPECT_EQ(framer.Feed(row.card).value_or(kNone), row.reading);
                }
            }
        }
    }
}

// Without a Type, this stop text and CharCount have no effect: all five characters come through
// although CharCount is 2.
TEST(ReaderFramer, PlainReaderDeliversChunks) {
    RunCases({{"no Type", "P", "Stop=#13,\nCharCount=2", {{"12345", "12345"}}}});
}

}  // namespace
