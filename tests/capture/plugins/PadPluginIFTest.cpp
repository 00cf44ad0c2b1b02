// Covers capture/plugins/PadPluginIF, PadPicture and PadRuntimeCheck: the pad binding against the
// test pads of tests/capture/plugins/testpad.c.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <fstream>

#include "capture/plugins/PadPicture.h"
#include "capture/plugins/PadPluginIF.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/core/ui/UiTestSupport.h"

using plugintest::FileLines;
using plugintest::PluginTestHome;
using plugintest::ScopedEnv;

namespace {

// A JPEG of exactly Size bytes: a small picture with a comment segment that fills it up.
QByteArray JpegOfSize(int size) {
    QByteArray jpeg = plugintest::PictureBytes({80, 40}, "JPG");
    // The comment segment costs four bytes besides its filling: two for the marker and two for the
    // length. Picture, these four and the filling then add up to exactly the size asked for.
    const int fill = size - static_cast<int>(jpeg.size()) - 4;
    // The size must exceed that of the bare picture by more than four bytes, or there is no room
    // for the segment.
    EXPECT_GT(fill, 0);
    QByteArray comment("\xFF\xFE", 2);
    // The length is stored high byte first and counts its own two bytes but not the marker. A
    // filling of 1000 gives 1002, stored as 03 EA. Two bytes hold at most 65535, which limits the
    // filling to 65533.
    comment.append(static_cast<char>((fill + 2) >> 8)).append(static_cast<char>((fill + 2) & 0xFF));
    comment.append(QByteArray(fill, 'c'));
    jpeg.insert(2, comment);  // after the start-of-image marker
    return jpeg;
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
    testsupport::WriteFileBytes(path, bytes.toStdString());
}

// What happened to the entries of one folder: "create <name>", "moved <name>", "delete <name>".
class FolderEvents {
public:
    // Only changes made after construction are seen, so create the object just before the call
    // under test. IN_NONBLOCK lets Take return when nothing is queued instead of waiting for the
    // next event.
    explicit FolderEvents(const std::string& folder) : m_fd(::inotify_init1(IN_NONBLOCK)) {
        ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderEvents() { ::close(m_fd); }
    // Empties the queue, so a second call returns only what happened since the first.
    std::vector<std::string> Take() {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // The name field is present only when len is not 0; len also counts the zero bytes
                // that pad the name.
                const std::string name = event->len ? event->name : "";
                const char* kind = (event->mask & IN_CREATE)     ? "create "
                                   : (event->mask & IN_MOVED_TO) ? "moved "
                                                                 : "delete ";
                events.push_back(kind + name);
                // Records vary in length: the next one starts after the fixed part and the padded
                // name.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};

// A program home with a test pad as "Plugin/qxPlugin_ePad.so", its log file and a picture file.
struct PadHome {
    explicit PadHome(const char* built = "testpad.so", const char* installAs = "Plugin/qxPlugin_ePad.so") {
        home.Install(built, installAs);
    }
    std::string PluginFolder() const { return home.file("Plugin/"); }
    // Stores the picture in the home and points the test pad at it. The pad reads the variable at
    // each call, so this also works once the library is loaded.
    void Serve(const std::string& mode, const QByteArray& picture) {
        WriteFile(home.file("picture"), picture);
        padMode.emplace("ORVANTA_TESTPAD", mode + ":" + home.file("picture"));
    }
    std::vector<std::string> PadLog() const { return FileLines(home.file("pad.log")); }

    // Must stay the first member: padLog builds its path from it, and as members are destroyed in
    // reverse order, the variables are restored before the folder goes.
    PluginTestHome home;
    ScopedEnv padLog{"ORVANTA_TESTPAD_LOG", home.file("pad.log")};
    // Empty until Serve is called; until then the pad's mode variable is left as it was.
    std::optional<ScopedEnv> padMode;
};

}  // namespace

TEST(PadBinding, JpegArrivesInChunksAndDecodesWhileImJpgLivesBriefly) {
    PadHome pad;
    const QByteArray jpeg = JpegOfSize(3000);
    pad.Serve("serve", jpeg);
    capture::PadPluginIF binding;
    binding.InitePadPlugin(pad.PluginFolder());
    // Watches the home, where im.jpg is written, and not the Plugin folder.
    FolderEvents events(pad.home.path());

    QImage bitmap;
    ASSERT_TRUE(binding.GetePadSignatureBitmap(bitmap));
    EXPECT_EQ(bitmap.size(), QSize(80, 40));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    // The 3000 bytes announced come as 1024 + 1024 + 952. Each request offers the full buffer of
    // 1024, and once the total is reached there is no further call that would return 0.
    EXPECT_EQ(pad.PadLog(), (std::vector<std::string>{"Create 3000", "GetJpegData 1024 1024", "GetJpegData 1024 1024",
                                                      "GetJpegData 1024 952", "FreeJpegData"}));
    EXPECT_FALSE(testsupport::PathExists(pad.home.file("im.jpg"))) << "gone once decoded";
    const auto seen = events.Take();
    // The search for the deletion starts at the rename, so the order is checked too: im.jpg must
    // have been in place before it was removed.
    const auto moved = std::find(seen.begin(), seen.end(), "moved im.jpg");
    ASSERT_NE(moved, seen.end()) << "written through a temporary file renamed over it";
    EXPECT_NE(std::find(moved, seen.end(), "delete im.jpg"), seen.end());

    QByteArray bytes;
    // A second capture through the same binding, this time for the raw data: the bytes must equal
    // what the pad served, with no decoding and saving in between.
    ASSERT_TRUE(binding.GetePadJpegStream(bytes));
    EXPECT_EQ(bytes, jpeg);
}

TEST(PadBinding, SignatureFileIsPrivateAndReplacesTheOldOne) {
    PluginTestHome home;
    testsupport::WriteFileBytes(home.file("im.jpg"), "older picture, longer than the new one");
    ::chmod(home.file("im.jpg").c_str(), 0644);
    // A new file of 1200 bytes takes the name. The old file's mode 0644 must not carry over, as it
    // would if the old file were just written over in place.
    const QByteArray bytes = JpegOfSize(1200);

    const std::string written = capture::WriteSignatureFile(bytes);
    EXPECT_EQ(written, home.file("im.jpg"));
    EXPECT_EQ(testsupport::ReadFileBytes(written), bytes.toStdString());
    struct stat st {};
    ASSERT_EQ(::stat(written.c_str(), &st), 0);
    // Only the owner may read or write the signature.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1) << "no temporary file left";
}

TEST(PadBinding, BlockedSignatureFileStillGivesThePicture) {
    PadHome pad("testpad.so", "qxPlugin_ePad.so");
    pad.Serve("serve", JpegOfSize(3000));
    // A folder by that name blocks the file, since a file cannot be renamed over a directory. The
    // capture has to decode the bytes it holds in memory and not rely on im.jpg.
    std::filesystem::create_directory(pad.home.file("im.jpg"));
    pad.home.StartLog();
    capture::PadPluginIF binding;
    binding.InitePadPlugin(pad.PluginFolder());

    // An empty path reports the failure. This direct call logs one line and the capture below logs
    // another, hence the two lines expected.
    EXPECT_EQ(capture::WriteSignatureFile(QByteArray("x")), "");
    QImage bitmap;
    EXPECT_TRUE(binding.GetePadSignatureBitmap(bitmap)) << "the plug-in found in the program home, not in Plugin/";
    EXPECT_EQ(bitmap.size(), QSize(80, 40));
    EXPECT_TRUE(std::filesystem::is_directory(pad.home.file("im.jpg")));
    const auto log = pad.home.LogMessages();
    ASSERT_EQ(log.size(), 2u);
    // Compares only the start of the line, so whatever follows the path is left open.
    EXPECT_EQ(log[0].rfind("ePad: could not write " + pad.home.file("im.jpg"), 0), 0u) << log[0];
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pad.home.path()), {}), 5)
        << "the plug-in, picture, pad.log, log.txt and the folder im.jpg: no temporary file left";
}

TEST(PadBinding, CancelAndFaultyHandOvers) {
    struct Row {
        const char* name;
        const char* mode;
        bool result;
        std::vector<std::string> padLog;
        std::string logLine;  // "" when nothing is logged
    };
    // The pad holds 3000 bytes in each row. "overannounce" claims 5000, delivers 1024 + 1024 +
    // 952, and the next answer of 0 ends the transfer with a usable picture. "huge" is turned down
    // on its announced size alone, before a buffer is requested. FreeJpegData closes each list,
    // after a cancel and after an error too, so the pad's data is released on every path.
    const Row rows[] = {
        {"cancel writes nothing", "cancel", false, {"Create 0", "FreeJpegData"}, ""},
        {"announcing more than it has ends at the first 0",
         "overannounce",
         true,
         {"Create 5000", "GetJpegData 1024 1024", "GetJpegData 1024 1024", "GetJpegData 1024 952", "GetJpegData 1024 0",
          "FreeJpegData"},
         ""},
        {"count + 1 is an error",
         "countplus",
         false,
         {"Create 3000", "GetJpegData 1024 1025", "FreeJpegData"},
         "ePad: GetJpegData returned 1025 for a buffer of 1024"},
        {"a negative count is an error",
         "negative",
         false,
         {"Create 3000", "GetJpegData 1024 -1", "FreeJpegData"},
         "ePad: GetJpegData returned -1 for a buffer of 1024"},
        {"2^31 - 1 bytes are refused unread",
         "huge",
         false,
         {"Create 2147483647", "FreeJpegData"},
         "ePad: refused a picture of 2147483647 bytes (at most 16777216)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PadHome pad;
        pad.Serve(row.mode, JpegOfSize(3000));
        pad.home.StartLog();
        capture::PadPluginIF binding;
        binding.InitePadPlugin(pad.PluginFolder());
        FolderEvents events(pad.home.path());
        // A recognisable 7 x 7 picture, so that a failed capture that clears or replaces the
        // caller's bitmap is noticed.
        QImage bitmap(7, 7, QImage::Format_RGB32);

        EXPECT_EQ(binding.GetePadSignatureBitmap(bitmap), row.result);
        EXPECT_EQ(pad.PadLog(), row.padLog);
        const auto log = pad.home.LogMessages();
        if (row.logLine.empty()) {
            // The streamed text is evaluated only if the check fails, so front() is not called on
            // an empty log.
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            EXPECT_EQ(log, std::vector<std::string>{row.logLine});
        }
        if (!row.result) {
            EXPECT_EQ(bitmap.size(), QSize(7, 7)) << "untouched";
            // The pad's own log file also appears in this folder, so the events are searched for
            // im.jpg rather than required to be empty.
            for (const std::string& event : events.Take()) EXPECT_EQ(event.find("im.jpg"), std::string::npos) << event;
        }
    }
}

TEST(PadBinding, PictureThatDoesNotDecode) {
    PadHome pad;
    // The transfer itself succeeds with these 3000 bytes; only the decoding fails. That separates
    // this case from the faulty hand-overs, where im.jpg is not written at all.
    pad.Serve("serve", QByteArray(3000, 'x'));
    capture::PadPluginIF binding;
    binding.InitePadPlugin(pad.PluginFolder());
    FolderEvents events(pad.home.path());
    QImage bitmap;
    EXPECT_FALSE(binding.GetePadSignatureBitmap(bitmap));
    EXPECT_TRUE(bitmap.isNull());
    EXPECT_FALSE(testsupport::PathExists(pad.home.file("im.jpg")));
    const auto seen = events.Take();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "delete im.jpg"), seen.end()) << "written, then removed";
}

TEST(PadBinding, LibrariesThatDoNotLoad) {
    struct Row {
        const char* name;
        std::function<void(PluginTestHome&)> prepare;
    };
    // Three stages at which loading can stop: no file to open, a file the loader rejects, and a
    // library that opens but exports only Dll_ParamsW and none of the required pad functions.
    const Row rows[] = {
        {"no Plugin folder", [](PluginTestHome&) {}},
        {"not a shared object",
         [](PluginTestHome& home) { testsupport::WriteFileBytes(home.file("Plugin/qxPlugin_ePad.so"), "MZ not ELF"); }},
        {"required entries missing",
         [](PluginTestHome& home) { home.Install("testeos.so", "Plugin/qxPlugin_ePad.so"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PluginTestHome home;
        row.prepare(home);
        uitest::Responder boxes(core::IDOK);
        capture::PadPluginIF binding;
        binding.InitePadPlugin(home.file("Plugin/"));
        EXPECT_EQ(binding.LoadePadPluginDll(true), capture::kPluginNotLoaded);
        // A binding that had kept a half-loaded library would answer differently the second time.
        EXPECT_EQ(binding.LoadePadPluginDll(true), capture::kPluginNotLoaded) << "nothing kept: tried again";
        QImage bitmap;
        EXPECT_FALSE(binding.GetePadSignatureBitmap(bitmap));
        // The old text has to be cleared even though no library answers, or the caller would take
        // it for the pad's version.
        std::string version = "old";
        binding.GetePadVersion(false, version);
        EXPECT_EQ(version, "");
        EXPECT_FALSE(binding.ShowePadSettings());
        EXPECT_FALSE(binding.FreeePadPluginDll());
        // A library that cannot be loaded is reported by the return value alone, without a message
        // box.
        EXPECT_TRUE(boxes.requests.empty());
    }
}

TEST(PadBinding, RuntimeCheckWithoutThePluginsOwn) {
    PadHome pad;
    pad.Serve("serve", JpegOfSize(3000));
    // The plain build has no Dll_ParamsW to register components with, so the binding looks for the
    // files named in its constructor. Empty files will do, because only their presence counts, and
    // the upper-case name must match "escapture.so".
    testsupport::WriteFileBytes(pad.home.file("Plugin/Interlink_redist/ESCAPTURE.SO"), "");
    testsupport::WriteFileBytes(pad.home.file("Plugin/wedge.so"), "");
    uitest::Responder boxes(core::IDOK);

    capture::PadPluginIF complete({"escapture.so", "wedge.so"});
    complete.InitePadPlugin(pad.PluginFolder());
    EXPECT_EQ(complete.LoadePadPluginDll(true), capture::kPluginLoaded) << "one in the runtime folder, one beside";
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_TRUE(complete.FreeePadPluginDll());

    // The missing file stands between two that exist, so the message must name that one and not
    // the first or last of the list.
    capture::PadPluginIF secondMissing({"escapture.so", "enum.so", "wedge.so"});
    secondMissing.InitePadPlugin(pad.PluginFolder());
    EXPECT_EQ(secondMissing.LoadePadPluginDll(true), capture::kPluginLoadedUnregistered);
    // With its runtime incomplete the library is not kept, so the next use starts again with the
    // check.
    EXPECT_FALSE(secondMissing.Loaded());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Failed to register \"enum.so\"");
    QImage bitmap;
    EXPECT_FALSE(secondMissing.GetePadSignatureBitmap(bitmap)) << "still missing: checked again, shown again";
    EXPECT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(pad.PadLog(), std::vector<std::string>{}) << "no capture without the runtime";

    // The same binding recovers once the file is there: no new object or repeated InitePadPlugin
    // is needed.
    testsupport::WriteFileBytes(pad.home.file("Plugin/Interlink_redist/enum.so"), "");
    EXPECT_TRUE(secondMissing.GetePadSignatureBitmap(bitmap)) << "the next capture checks again";
    EXPECT_EQ(boxes.requests.size(), 2u);
    // The capture left the library loaded, so a further load reports the existing instance.
    EXPECT_EQ(secondMissing.LoadePadPluginDll(true), capture::kPluginInstanceExists);
}

TEST(PadBinding, FullBuildRegistersVersionsAndHandsOverBmp) {
    // This build exports Dll_ParamsW and the optional stream functions, so the binding lets the
    // plug-in register its own components and fetches the picture as BMP.
    PadHome pad("testpad_full.so");
    const QByteArray bmp = plugintest::PictureBytes({64, 16}, "BMP", Qt::red);
    pad.Serve("serve", bmp);
    uitest::Responder boxes(core::IDOK);
    capture::PadPluginIF binding;
    binding.InitePadPlugin(pad.PluginFolder());

    {
        // The names come separated by a tab, with stray blanks and a line break. The message trims
        // each one and joins them with a comma: "esW25COM.ocx, IePadEnum.dll".
        ScopedEnv failing("ORVANTA_TESTPAD_REGISTER", std::string(" esW25COM.ocx\tIePadEnum.dll \n"));
        EXPECT_EQ(binding.LoadePadPluginDll(true), capture::kPluginLoadedUnregistered);
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].text, "Failed to register \"esW25COM.ocx, IePadEnum.dll\"");
    }
    {
        // Nothing is left after trimming, so there is no name to show; the capture is refused all
        // the same.
        ScopedEnv silent("ORVANTA_TESTPAD_REGISTER", std::string(" \t "));
        QImage bitmap;
        EXPECT_FALSE(binding.GetePadSignatureBitmap(bitmap));
        EXPECT_EQ(boxes.requests.size(), 1u) << "a failure without a text shows nothing";
    }
    FolderEvents events(pad.home.path());
    QImage bitmap;
    ASSERT_TRUE(binding.GetePadSignatureBitmap(bitmap));
    EXPECT_EQ(bitmap.size(), QSize(64, 16));
    // BMP keeps colours exactly, so a single pixel can be compared; after JPEG compression it
    // might differ slightly.
    EXPECT_EQ(bitmap.pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_TRUE(events.Take().empty()) << "no im.jpg on this road";

    std::string version;
    binding.GetePadVersion(false, version);
    // Dll_ParamsW takes precedence: dll_ePad_VersionInfo of this build would have answered
    // "Version=0.9".
    EXPECT_EQ(version, "Version=2.5");
    binding.GetePadVersion(true, version);
    EXPECT_EQ(version, "Version=2.5\tShown=1");
    const auto log = pad.PadLog();
    // One registration for each of the three load attempts: with names, with blanks only, and the
    // one that succeeded. The later version calls use the loaded library and do not register
    // again.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (std::vector<std::string>{"ParamsW 1 []", "ParamsW 1 []", "ParamsW 1 []"}));
    const std::vector<std::string> rest(log.begin() + 3, log.end());
    EXPECT_EQ(rest.front(), "GetSignatureStream bmp");
    // Counted from the end, because the GetImageData lines before it depend on the size of the
    // BMP. The two version requests follow; the second sends only "Display=1" and not the version
    // text left in the variable by the first.
    EXPECT_EQ(rest[rest.size() - 3], "FreeImageData");
    EXPECT_EQ(rest[rest.size() - 2], "ParamsW 99 []");
    EXPECT_EQ(rest.back(), "ParamsW 99 [Display=1\t]");
}

TEST(PadBinding, PlainBuildVersionAndSettings) {
    PadHome pad;
    capture::PadPluginIF binding;
    binding.InitePadPlugin(pad.PluginFolder());
    std::string version = "old";
    binding.GetePadVersion(true, version);
    EXPECT_EQ(version, "") << "neither Dll_ParamsW nor dll_ePad_VersionInfo";

    // The first dialog receives an empty text and returns "Port=USB", "Round=1", which the binding
    // keeps for the next one.
    EXPECT_TRUE(binding.ShowePadSettings());
    {
        ScopedEnv cancel("ORVANTA_TESTPAD", std::string("cancel"));
        // A cancelled dialog returns nothing, so the kept text must survive it. The third dialog
        // therefore receives "Round=1" again.
        EXPECT_FALSE(binding.ShowePadSettings());
    }
    EXPECT_TRUE(binding.ShowePadSettings());
    EXPECT_EQ(pad.PadLog(), (std::vector<std::string>{"Settings 0 []", "Settings 0 [Port=USB\tRound=1]",
                                                      "Settings 0 [Port=USB\tRound=1]"}))
        << "each dialog gets what the last OK returned";
}
