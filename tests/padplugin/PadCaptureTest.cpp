/*
 * Runs signature captures against a scripted pad that records its calls and can be told to fail,
 * to throw or to report an abandoned signature. ShowJpegSignatureDialog keeps its result in the
 * shared JPEG stream, which ReadJpegData then reads piece by piece, while ShowSignatureDialog
 * writes a file or, when the file name is empty, returns text. The tests compare the exact order
 * of the pad calls and check what survives a failure. The program folder, the settings and the
 * JPEG stream are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ProgramHome.h"
#include "padplugin/capture/CaptureWindow.h"
#include "padplugin/capture/JpegData.h"
#include "padplugin/settings/PadSettings.h"
#include "tests/padplugin/ScriptedPad.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace padplugin;
using Calls = std::vector<std::string>;

// A library folder of its own with "Interlink_redist/back.bmp", the scripted pad installed, no
// settings and no JPEG data.
class PadCapture : public ::testing::Test {
protected:
    // The old program folder is stored by the initialiser, before the body replaces it. Each test
    // thus starts with default settings and with JpegStream() null, which some checks depend on.
    PadCapture() : m_previousHome(core::ProgramFolder()) {
        core::SetProgramFolder(home.path());
        testsupport::WriteFileBytes(home.file("Interlink_redist/back.bmp"), "BM");
        ClearPadSettings();
        FreeJpegStream();
    }
    // This body runs before the members are destroyed, so the program folder no longer points into
    // the temporary folder when that is removed.
    ~PadCapture() override {
        ClearPadSettings();
        FreeJpegStream();
        core::SetProgramFolder(m_previousHome);
    }

    std::string Redist() const { return home.file("Interlink_redist/"); }
    // The text the scripted pad records for a background covering the full 320 x 199 pad. The name
    // has to be spelled as on disk, and the folder ends in a slash.
    std::string Background(const std::string& name) const {
        return "SetBackground(" + name + ",0,0,320,199," + Redist() + ")";
    }
    // The held JPEG data decoded; a null image when there is none.
    static QImage HeldPicture() {
        if (!JpegStream()) return {};
        return QImage::fromData(JpegStream()->bytes, "JPEG");
    }
    // Reads from the current position until ReadJpegData returns 0, and so uses up the stream. The
    // last piece may be shorter than the buffer, which is why n is appended and not the buffer's
    // size.
    static QByteArray ReadAll() {
        QByteArray bytes;
        uint8_t buffer[1024];
        while (const int n = ReadJpegData(buffer, sizeof buffer)) bytes.append(reinterpret_cast<char*>(buffer), n);
        return bytes;
    }

    testsupport::TempDir home;
    padtest::ScopedScriptedPad pad;

private:
    std::string m_previousHome;
};

TEST_F(PadCapture, JpegCaptureDrivesThePadInOrder) {
    // Stored with other capitals than the setting "sig.bmp", so that the search has to ignore case
    // and pass on the name found on disk.
    testsupport::WriteFileBytes(home.file("Interlink_redist/Sig.BMP"), "BM");
    struct Case {
        const char* name;
        std::string settings;
        std::set<std::string> failing;
        Calls expected;
    };
    // The pen width is set twice: a thin one before Start for signing, and a wider one afterwards
    // for the picture. The bitmap is fetched at 1280 x 960, twice the final 640 x 480. The pen
    // colour changes from RGB to the Windows order with red lowest: FF8000 becomes 0x0080FF =
    // 33023.
    const Case cases[] = {
        {"no settings",
         "",
         {},
         {Background("back.bmp"), "SetFlag42(false)", "SetPenWidth(1)", "Start(3,1)", "SetPenWidth(3)",
          "GetAsBitmap(1280,960,0,0,0)"}},
        {"background found ignoring case, pen colour as a Windows colour, bold",
         "Background=sig.bmp\tPenColor=FF8000\tPenSize=Bold\t",
         {},
         {Background("Sig.BMP"), "SetPenColor(33023)", "SetFlag42(false)", "SetPenWidth(2)", "Start(3,1)",
          "SetPenWidth(6)", "GetAsBitmap(1280,960,0,0,0)"}},
        {"missing background file: no background call",
         "Background=none.bmp\t",
         {},
         {"SetFlag42(false)", "SetPenWidth(1)", "Start(3,1)", "SetPenWidth(3)", "GetAsBitmap(1280,960,0,0,0)"}},
        {"a background outside the folder counts as missing",
         "Background=../Interlink_redist/back.bmp\t",
         {},
         {"SetFlag42(false)", "SetPenWidth(1)", "Start(3,1)", "SetPenWidth(3)", "GetAsBitmap(1280,960,0,0,0)"}},
        {"failing setters are ignored, a failing start lets the capture go on",
         "PenColor=000000\t",
         {"SetBackground", "SetPenColor", "SetFlag42", "SetPenWidth", "Start"},
         {Background("back.bmp"), "SetPenColor(0)", "SetFlag42(false)", "SetPenWidth(1)", "Start(3,1)",
          "SetPenWidth(3)", "GetAsBitmap(1280,960,0,0,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded calls along with the scripted failures, so that each case compares
        // only its own.
        pad.script() = {};
        pad.script().failing = c.failing;
        PadSettings = c.settings;
        const int size = ShowJpegSignatureDialog();
        EXPECT_EQ(pad.script().calls, c.expected);
        // Ends the test before the stream is dereferenced, as a failed capture may leave none.
        ASSERT_GT(size, 0);
        EXPECT_EQ(size, static_cast<int>(JpegStream()->bytes.size()));
        EXPECT_EQ(JpegStream()->position, 0);
        EXPECT_EQ(HeldPicture().size(), QSize(640, 480));
    }
    // Belongs to the last case only, since the script is reset for each one. There the setters and
    // Start all fail, so the status texts do not depend on their success.
    EXPECT_EQ(pad.script().statusAtPictureCalls, (std::vector<std::string>{"Initierar ePad...", "Hämtar signatur..."}));
}

TEST_F(PadCapture, SizeAndPenSizeGiveTargetAndPenWidth) {
    struct Case {
        const char* size;
        const char* penSize;
        int width;
        QSize target;
    };
    // Size and pen size ignore case, and unknown words fall back to the values for an empty
    // setting: "Huge" with "Thick" gives 640 x 480 and width 3. The widths do not simply grow with
    // the picture, as Fine is 2 for both Normal and Large.
    const Case cases[] = {
        {"Small", "Fine", 1, {320, 240}}, {"Small", "", 2, {320, 240}},     {"Small", "Bold", 3, {320, 240}},
        {"", "Fine", 2, {640, 480}},      {"Normal", "", 3, {640, 480}},    {"", "Bold", 6, {640, 480}},
        {"Large", "Fine", 2, {960, 720}}, {"Large", "", 4, {960, 720}},     {"Large", "Bold", 9, {960, 720}},
        {"small", "bold", 3, {320, 240}}, {"Huge", "Thick", 3, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + "/" + c.penSize);
        pad.script() = {};
        PadSettings = std::string("Size=") + c.size + "\tPenSize=" + c.penSize + "\t";
        ASSERT_GT(ShowJpegSignatureDialog(), 0);
        const Calls& calls = pad.script().calls;
        // Guards the index below: with fewer than two calls, size() - 2 would wrap round to a huge
        // unsigned number.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "SetPenWidth(" + std::to_string(c.width) + ")");
        EXPECT_EQ(calls.back(), "GetAsBitmap(" + std::to_string(c.target.width() * 2) + "," +
                                    std::to_string(c.target.height() * 2) + ",0,0,0)");
        // The bitmap was requested at twice this size, so it has to be halved before it becomes a
        // JPEG.
        EXPECT_EQ(HeldPicture().size(), c.target);
    }
}

TEST_F(PadCapture, TheSignatureIsResampledIntoTheJpeg) {
    ASSERT_GT(ShowJpegSignatureDialog(), 0);
    const QImage picture = HeldPicture();
    // The scripted stroke runs across the middle from 10 % to 90 % of the width.
    EXPECT_LT(qGray(picture.pixel(320, 240)), 128);
    // 10 % to 90 % of 640 is column 64 to 576, so column 100 is on the stroke and column 20 is
    // left of it. Brightness limits are used because scaling and JPEG compression change exact
    // values.
    EXPECT_LT(qGray(picture.pixel(100, 240)), 128);
    EXPECT_GT(qGray(picture.pixel(320, 100)), 240);
    EXPECT_GT(qGray(picture.pixel(20, 240)), 240);
}

TEST_F(PadCapture, FailuresKeepTheEarlierJpegReadableWhereTheReaderStopped) {
    ASSERT_GT(ShowJpegSignatureDialog(), 0);
    const QByteArray earlier = JpegStream()->bytes;
    uint8_t buffer[1024];
    // Moves the reader to 1024 before the failures, so that a capture which rewound the stream
    // would be noticed as well as one which replaced its bytes.
    ASSERT_EQ(ReadJpegData(buffer, sizeof buffer), 1024);

    struct Case {
        const char* name;
        int startStatus;
        std::set<std::string> failing;
        std::optional<std::vector<uint8_t>> bitmap;
    };
    // A start status of 2 means that the signer gave up, and 0 lets the capture go on. The empty
    // vector differs from nullopt: there the bitmap call succeeds but delivers nothing.
    const Case cases[] = {
        {"the signer abandons the pad", 2, {}, std::nullopt},
        {"the bitmap call fails", 0, {"GetAsBitmap"}, std::nullopt},
        {"no bytes", 0, {}, std::vector<uint8_t>{}},
        {"bytes that are no BMP", 0, {}, std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad.script() = {};
        pad.script().startStatus = c.startStatus;
        pad.script().failing = c.failing;
        pad.script().bitmap = c.bitmap;
        EXPECT_EQ(ShowJpegSignatureDialog(), 0);
        ASSERT_TRUE(JpegStream());
        EXPECT_EQ(JpegStream()->bytes, earlier);
        EXPECT_EQ(JpegStream()->position, 1024);
    }
    // The last case got as far as fetching the bitmap, so the earlier JPEG also survives a failure
    // that comes only when the bytes are decoded.
    EXPECT_EQ(pad.script().calls.back(), "GetAsBitmap(1280,960,0,0,0)");
    // Reading goes on at byte 1024 as if no capture had been tried in between.
    EXPECT_EQ(ReadAll(), earlier.mid(1024));
}

TEST_F(PadCapture, FileModeTypeByExtensionAndTheOlderFile) {
    struct Case {
        const char* name;
        int type;
    };
    // The extension ignores case and selects the type: bmp 0, gif 2 and jpeg 1. An extension with
    // no type of its own, such as png, also gets 1, the JPEG type, and the file keeps its name.
    for (const Case& c : {Case{"sig.GIF", 2}, Case{"sig.jpeg", 1}, Case{"x.bmp", 0}, Case{"sig.png", 1}}) {
        SCOPED_TRACE(c.name);
        pad.script() = {};
        const std::string file = home.file(c.name);
        std::string data = "untouched";
        ASSERT_TRUE(ShowSignatureDialog(file, data));
        EXPECT_EQ(data, "untouched");
        // File mode asks for 2560 x 1920 and therefore sets a pen width of 8, where the default
        // JPEG capture uses 3.
        EXPECT_EQ(pad.script().calls,
                  (Calls{Background("back.bmp"), "SetFlag42(false)", "SetPenWidth(1)", "Start(3,1)", "SetPenWidth(8)",
                         "SaveToFile(<file>,2560,1920," + std::to_string(c.type) + ",100,0)"}));
        EXPECT_EQ(testsupport::ReadFileBytes(file), "scripted signature " + std::to_string(c.type));
    }

    const std::string older = home.file("older.jpg");
    std::string data;
    // The pad does not start: the older file stays.
    testsupport::WriteFileBytes(older, "older");
    pad.script() = {};
    pad.script().startStatus = 2;
    // Start comes before the older file is touched, so a signer who gives up loses nothing.
    EXPECT_FALSE(ShowSignatureDialog(older, data));
    EXPECT_EQ(testsupport::ReadFileBytes(older), "older");
    // The pad started but the save failed: the older file is gone and no new one is there.
    pad.script() = {};
    pad.script().failing = {"SaveToFile"};
    EXPECT_FALSE(ShowSignatureDialog(older, data));
    // The older file is removed between the start and the save. A caller therefore cannot count on
    // it after a failed save, although the return value is false in both cases.
    EXPECT_FALSE(testsupport::PathExists(older));
    EXPECT_EQ(pad.script().statusAtPictureCalls.back(), "Hämtar signatur...");
}

TEST_F(PadCapture, TextModeTypeFromDataWhichChangesOnlyOnSuccess) {
    struct Case {
        const char* data;
        int type;
    };
    // The string passed as data has two roles: going in it names the type, ignoring case, and
    // coming back it holds the text. An empty or other name gives type 1.
    for (const Case& c : {Case{"BMP", 0}, Case{"Gif", 2}, Case{"png", 1}, Case{"", 1}}) {
        SCOPED_TRACE(c.data);
        pad.script() = {};
        std::string data = c.data;
        ASSERT_TRUE(ShowSignatureDialog("", data));
        EXPECT_EQ(pad.script().calls.back(), "GetAsText(2560,1920," + std::to_string(c.type) + ",100,0)");
        EXPECT_EQ(data, "U0lHTkFUVVJF");
    }
    // Two ways to fail: with GetAsText in the set the pad starts and the text call fails, and with
    // the empty set the status 2 below abandons the capture before that.
    for (const std::set<std::string>& failing : {std::set<std::string>{"GetAsText"}, std::set<std::string>{}}) {
        pad.script() = {};
        pad.script().failing = failing;
        pad.script().startStatus = failing.empty() ? 2 : 0;
        std::string data = "BMP";
        EXPECT_FALSE(ShowSignatureDialog("", data));
        EXPECT_EQ(data, "BMP");
    }
}

TEST_F(PadCapture, AnExceptionOrNoControlEndsWithoutACapture) {
    // An exception from any of these calls must not leave exec(), which returns 2 as it does for
    // an abandoned signature. SetFlag42 shows the difference from a plain failure: its failure is
    // ignored, but its exception ends the capture.
    for (const char* throwing : {"Start", "GetAsBitmap", "SetFlag42"}) {
        SCOPED_TRACE(throwing);
        pad.script() = {};
        pad.script().throwing = throwing;
        CaptureWindow window(1, nullptr);
        EXPECT_EQ(window.exec(), 2);
        EXPECT_FALSE(JpegStream());
    }

    // Comes after the loop because the loop needs the scripted pad. From here on the factory gives
    // no control at all, and both dialogs have to report failure without using the null pointer.
    SetPadControlFactory([](QWidget*) { return std::unique_ptr<PadControlIF>(); });
    std::string data = "BMP";
    EXPECT_FALSE(ShowSignatureDialog("", data));
    EXPECT_EQ(ShowJpegSignatureDialog(), 0);

    // The platform's own pad without a screen answers "abandoned" and nothing else.
    NoPad none;
    int status = 0;
    std::vector<uint8_t> bitmap;
    // The return value tells whether the call worked and the status what the signer did, so true
    // together with 2 is no contradiction.
    EXPECT_TRUE(none.Start(3, 1, status));
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(none.GetAsBitmap(640, 480, 0, 0, 0, bitmap));
}

TEST_F(PadCapture, TheCaptureWindow) {
    // Abandoning at once lets exec() return at the end of the test without a picture being
    // fetched.
    pad.script().startStatus = 2;
    CaptureWindow window(1, nullptr);
    EXPECT_EQ(window.objectName(), "PadCaptureWindow");
    EXPECT_EQ(window.size(), QSize(266, 39));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.font().family(), "MS Sans Serif");
    EXPECT_EQ(window.font().pointSize(), 8);
    EXPECT_EQ(window.exec(), 2);
}

}  // namespace
