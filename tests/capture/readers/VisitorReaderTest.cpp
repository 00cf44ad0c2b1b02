/*
 * Runs VisitorReader, and once the capture service around it, on pseudo-terminals in place of
 * serial ports. A Pty maps its slave side to a COM number in the settings, the reader opens that
 * number, and the test writes to the master side as a device would. The readings arrive through a
 * callback while the test waits in QTest, whose waits run the event loop, so a test must wait
 * before it looks at them. The first two tests need no terminal: they check the reader list and
 * the error texts.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QTest>
#include <utility>
#include <vector>

#include "capture/DefaultCaptureServices.h"
#include "capture/readers/ComPorts.h"
#include "capture/readers/VisitorReader.h"
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using capture::VisitorReader;

/// A pseudo-terminal pair whose slave is mapped to COM<port>; the test writes to the master.
class Pty {
public:
    explicit Pty(int port) {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) ADD_FAILURE() << "openpty failed";
        // The port must be mapped before OpenReaders runs, so each test creates its Pty first.
        core::WriteSettingString("Comports", capture::ComportKey(port), name);
    }
    ~Pty() {
        CloseMaster();
        if (m_slave >= 0) ::close(m_slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void Write(const std::string& bytes) const {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    /// What the reader side sent, waiting up to a second for it.
    std::string Read() const {
        std::string got;
        (void)QTest::qWaitFor(
            [&] {
                char buf[256];
                // With nothing to read, a blocking read would halt the thread, and with it the
                // event loop the reader needs to send. The old flags are put back after each try.
                const int flags = fcntl(m_master, F_GETFL);
                fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                fcntl(m_master, F_SETFL, flags);
                if (n > 0) got.append(buf, n);
                // Ends the wait at the first bytes, so a text sent in several parts may come back
                // incomplete.
                return !got.empty();
            },
            1000);
        return got;
    }
    void CloseMaster() {
        if (m_master >= 0) ::close(m_master);
        // Marks the master as closed, so that the destructor does not close the same descriptor
        // twice.
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

/// An interface folder and a recorder of readings with the reader index at hand-over.
struct ReaderFixture {
    testsupport::TempDir dir;
    std::vector<std::pair<std::string, int>> readings;

    void Interface(const std::string& name, const std::string& text) const {
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(name + ".ifc"), text));
    }
    // The callback keeps references to the fixture and the reader, so both must outlive it. It
    // takes the index during the call, since a later reading may change it.
    VisitorReader::ResultCallback Recorder(const VisitorReader& reader) {
        return
            [this, &reader](const std::string& reading) { readings.emplace_back(reading, reader.CurrentReaderIndex); };
    }
    bool WaitForReadings(std::size_t count, int ms = 2000) {
        return QTest::qWaitFor([&] { return readings.size() >= count; }, ms);
    }
};

TEST(ReaderList, SettingsAndNamesByIndex) {
    VisitorReader reader;
    // TABs separate the readers, and the first = separates a name from its settings. "Lone" has no
    // = and so a name without settings. The list ends in a TAB, which leaves index 4 with an empty
    // name.
    reader.ReaderList =
        "Door=Comport=2;Interface=Bar;SearchFound=Adam;\tDoor=Comport=3;Interface=EM;\t"
        "Lone\tDesk=Interface=X;SearchFound=adam;\t";
    EXPECT_EQ(reader.GetReaderSettings(0), "Comport=2\tInterface=Bar\tSearchFound=Adam\t");
    EXPECT_EQ(reader.GetReaderSettings(1), "Comport=3\tInterface=EM\t");
    EXPECT_EQ(reader.GetReaderName(1), "Door");
    EXPECT_EQ(reader.GetReaderName(2), "Lone");
    EXPECT_EQ(reader.GetReaderSettings(2), "");
    EXPECT_EQ(reader.GetReaderName(4), "");
    EXPECT_EQ(reader.GetReaderSettings(-1), "");
    // Door at index 0 and Desk at index 3 qualify, since Adam is compared without regard to case.
    // With AllReadersAreAdam every reader is named, the second Door included.
    EXPECT_EQ(reader.GetAdamReaderNames(), "Door\tDesk");
    reader.AllReadersAreAdam = true;
    EXPECT_EQ(reader.GetAdamReaderNames(), "Door\tDoor\tLone\tDesk");
    reader.ReaderList = "";
    EXPECT_EQ(reader.GetAdamReaderNames(), "");
}

TEST(ReaderList, OpenErrorsNameEachFailedReader) {
    ReaderFixture f;
    f.Interface("Bar", "Type=Bar\nStop=#13,");
    core::WriteSettingString("Comports", capture::ComportKey(1), f.dir.file("no-such-device"));
    core::WriteSettingString("Comports", capture::ComportKey(5), f.dir.file("no-such-device"));
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    // The readers named first and A have no Interface and are passed over without an error. B
    // fails on its interface, so its port is not mentioned; D to G find theirs and fail on the
    // port, which is quoted as written, even if empty. The accented letters are single bytes, not
    // UTF-8.
    reader.ReaderList =
        "L\xE4sare 1\tA=SearchField=ID;\tB=Interface=X;Comport=2;\tC=Interface=../Bar;\t"
        "D=Interface=bar;Comport=5;\tE=Interface=Bar;\tF=Interface=Bar;Comport=abc;\t"
        "G=Interface=Bar;Comport=99;";
    EXPECT_FALSE(reader.OpenReaders(f.Recorder(reader)));
    EXPECT_EQ(reader.ReaderOpenErrors,
              "B=Interface \"X\" saknas\tC=Interface \"../Bar\" saknas\tD=Kunde inte \xF6ppna comport 5\t"
              "E=Kunde inte \xF6ppna comport \tF=Kunde inte \xF6ppna comport abc\tG=Kunde inte \xF6ppna comport 99");

    // A reader with nothing to open is no failure, and the errors of the call before are gone.
    reader.ReaderList = "L\xE4sare 1=";
    EXPECT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    EXPECT_EQ(reader.ReaderOpenErrors, "");
}

TEST(ReaderPty, EmReaderThroughTheCaptureService) {
    ReaderFixture f;
    f.Interface("EM", "Type=EM\nBaud=19200\nStop=#13,");
    Pty pty(3);
    capture::DefaultCaptureServices service;
    service.SetReaderFolder(f.dir.path());
    ASSERT_TRUE(
        service.OpenReaders("Card=Comport=3;Interface=EM;SearchFound=CheckOut;\t", f.Recorder(service.Readers())));
    EXPECT_EQ(service.CurrentReaderIndex(), -1);
    EXPECT_EQ(service.GetReaderName(0), "Card");
    pty.Write("0A1B");
    // The pause lets the value arrive as a chunk of its own, so the stop mark comes in a later
    // one.
    QTest::qWait(50);
    pty.Write("\r");
    ASSERT_TRUE(f.WaitForReadings(1));
    EXPECT_EQ(f.readings[0], std::make_pair(std::string("0A1B\t2587"), 0));
    EXPECT_EQ(service.CurrentReaderIndex(), 0);
}

TEST(ReaderPty, TwoReadersInterleavedEachFrameTheirOwn) {
    ReaderFixture f;
    f.Interface("Bar", "Type=Bar\nStop=#13,");
    f.Interface("EM", "Type=EM\nStop=#13,\nCharCount=6");
    Pty bar(7), em(8);
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    reader.ReaderList = "Unused=\tBar=Comport=7;Interface=Bar;\tEM=Comport=8;Interface=EM;";
    ASSERT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    // An index is the place in the list, not among the open readers: Unused is not opened but
    // still counts as 0.
    EXPECT_EQ(reader.OpenIndexes(), (std::vector<int>{1, 2}));
    bar.Write("12");
    QTest::qWait(50);
    em.Write("0A");
    QTest::qWait(50);
    bar.Write("3\r");
    ASSERT_TRUE(f.WaitForReadings(1));
    em.Write("1B\r");
    ASSERT_TRUE(f.WaitForReadings(2));
    // Six characters end this reading without a stop mark, so 123456 comes without a decimal
    // value, and 789 is dropped.
    em.Write("123456789");
    ASSERT_TRUE(f.WaitForReadings(3));
    EXPECT_EQ(f.readings, (std::vector<std::pair<std::string, int>>{{"123", 1}, {"0A1B\t2587", 2}, {"123456", 2}}));
}

TEST(ReaderPty, GenericOpenTextIsSentAndTheAnswerDropped) {
    ReaderFixture f;
    f.Interface("Gen", "Type=Generic\nOpen=#27,R,\nStart=%\nStop=#13,\nStartID1=%\nStopID1=?\n");
    Pty pty(9);
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    reader.ReaderList = "G=Comport=9;Interface=Gen;";
    ASSERT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    // The Open text #27,R, is sent as the escape character and R when the port is opened.
    EXPECT_EQ(pty.Read(), "\x1BR");
    // The first frame after the Open text counts as the device's answer and is dropped, though it
    // looks just like a card. The pause after it keeps the two frames in separate chunks.
    pty.Write("%OK?\r");
    QTest::qWait(100);
    pty.Write("%ABC?\r");
    ASSERT_TRUE(f.WaitForReadings(1));
    // Gives an unwanted second reading time to show up before the count is checked.
    QTest::qWait(50);
    ASSERT_EQ(f.readings.size(), 1u);
    EXPECT_EQ(f.readings[0].first, "ABC\t\t");
}

TEST(ReaderPty, SilenceEndsTheReadingAndContinuousInputStillDelivers) {
    ReaderFixture f;
    f.Interface("Quiet", "Type=Bar\nStop=Timer:300");
    Pty pty(10);
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    reader.ReaderList = "Q=Comport=10;Interface=Quiet;";
    ASSERT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    pty.Write("12");
    QTest::qWait(100);
    pty.Write("34");
    QTest::qWait(150);
    // About 250 ms have passed since the first chunk but only 150 since the second, which
    // restarted the interval of 300.
    EXPECT_TRUE(f.readings.empty());
    ASSERT_TRUE(f.WaitForReadings(1, 1000));
    // Longer than the interval, to show that silence after a reading does not deliver another,
    // empty one.
    QTest::qWait(400);
    EXPECT_EQ(f.readings, (std::vector<std::pair<std::string, int>>{{"1234", 0}}));

    // A reader that never falls silent (a byte every 30 ms, for up to 12 s) still delivers, at the
    // reading's deadline after its first byte.
    for (int i = 0; i < 400 && f.readings.size() < 2; ++i) {
        pty.Write("5");
        QTest::qWait(30);
    }
    ASSERT_EQ(f.readings.size(), 2u);
    EXPECT_EQ(f.readings[1].first.substr(0, 1), "5");
}

TEST(ReaderPty, ClosedPortDoesNotStopTheOthers) {
    ReaderFixture f;
    f.Interface("Bar", "Type=Bar\nStop=#13,");
    auto gone = std::make_unique<Pty>(11);
    Pty stays(12);
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    reader.ReaderList = "Gone=Comport=11;Interface=Bar;\tStays=Comport=12;Interface=Bar;";
    ASSERT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    gone->Write("12");
    QTest::qWait(50);
    // Closes both sides of the terminal while the reader has it open and holds an unfinished 12,
    // which must never be delivered.
    gone.reset();
    QTest::qWait(100);
    stays.Write("77\r");
    ASSERT_TRUE(f.WaitForReadings(1));
    EXPECT_EQ(f.readings, (std::vector<std::pair<std::string, int>>{{"77", 1}}));
    reader.CloseReaders();
    EXPECT_TRUE(reader.OpenIndexes().empty());
}

TEST(ReaderPty, CountReaderWithoutTrailerDeliversEveryScan) {
    ReaderFixture f;
    f.Interface("Ean", "Type=Bar\nStop=Count:13");
    Pty pty(13);
    VisitorReader reader;
    reader.ReaderInterfaceFolder = f.dir.path();
    reader.ReaderList = "Ean=Comport=13;Interface=Ean;";
    ASSERT_TRUE(reader.OpenReaders(f.Recorder(reader)));
    // Nothing follows the third scan, so it arrives only if the thirteenth character itself ends a
    // reading.
    for (const char* scan : {"4006381333931", "4006381333932", "4006381333933"}) {
        pty.Write(scan);
        QTest::qWait(50);
    }
    ASSERT_TRUE(f.WaitForReadings(3));
    EXPECT_EQ(f.readings, (std::vector<std::pair<std::string, int>>{
                              {"4006381333931", 0}, {"4006381333932", 0}, {"4006381333933", 0}}));
}

}  // namespace
