// The package reader against packages of the test packer (OpenSSL's Blowfish, zlib): entries out
// whole or not at all, broken packages and tables with their codes, hostile names, the private
// temporary body, and the package values of the settings file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"
#include "services/update/PackageReader.h"
#include "services/update/PackageSettings.h"
#include "tests/services/support/SafeJovPacker.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
using services::PackageReader;
using testpack::Entry;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// An unreadable or missing folder gives the same empty set as an empty one, so a check for an
// empty result does not show that the folder exists. Hidden names are listed too, and a leftover
// temporary file shows up whatever it is called.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// Returns what reached the buffer even when the extraction failed, so bytes written before an
// error would be visible to the caller. On success the stream must stand at its start again, ready
// to be read.
std::string Extracted(PackageReader& reader, int index, int* result = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const int size = reader.ExtractEntryToStream(index, buffer);
    if (result) *result = size;
    if (size >= 0) {
        EXPECT_EQ(buffer.pos(), 0);
    }
    return buffer.buffer().toStdString();
}

// Points TMPDIR at a folder of its own for the life of the object.
class TempFolderHere {
public:
    // The old value is copied before setenv, because the pointer from getenv may no longer hold
    // once the variable changes. Declare this object before the reader under test: the reader is
    // then destroyed first, while its temporary folder still exists.
    TempFolderHere() {
        if (const char* old = std::getenv("TMPDIR")) m_old = old;
        ::setenv("TMPDIR", m_dir.path().c_str(), 1);
    }
    ~TempFolderHere() {
        // A TMPDIR that was set but empty is treated like one that was not set. The body of the
        // destructor runs before m_dir is destroyed, so the variable no longer points at the
        // folder when that goes.
        if (m_old.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_old.c_str(), 1);
    }
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_old;
};

class SafeJov : public ::testing::Test {
protected:
    // Used by both sides: Write packs with these options and Open takes the password from them. A
    // change between the two calls therefore makes the package and the reader disagree.
    testpack::Options options;
    TempDir dir;

    SafeJov() { options.password = "Hemligt lösen 7"_cp; }

    // Calls without a name write to the same p.jov, so a later package replaces the earlier one.
    // The check is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    std::string Write(const std::vector<Entry>& entries, const std::string& name = "p.jov") {
        const std::string path = dir.file(name);
        EXPECT_TRUE(testpack::WritePackage(path, options, entries));
        return path;
    }
    int Open(PackageReader& reader, const std::string& path, bool useTempFile = false) {
        return reader.OpenPackage(path, options.password, useTempFile);
    }
};

// Repeatable noise from a linear congruential generator: the unsigned state wraps at 32 bits and
// its top byte is taken. The first state is 3554416254, which gives byte 211 (0xD3). Its low four
// bits are 3, not the 8 that a zlib header needs, so this data cannot be mistaken for a deflated
// stream.
std::string Binary(std::size_t size) {
    std::string data(size, '\0');
    unsigned state = 12345;
    for (char& c : data) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    return data;
}

}  // namespace

TEST_F(SafeJov, EntriesComeOutWholeWithTheirTimes) {
    const std::string text = std::string(20000, 'a') + std::string("Välkommen\r\n"_cp);
    const std::vector<Entry> entries = {
        {"C:\\Build\\readme.txt", text, Entry::Form::Deflated, "2025-01-02 03:04:05", "2025-06-07 08:09:10",
         "2025-06-08 09:10:11"},
        {"Hjalp\\raw.bin", Binary(3000), Entry::Form::Raw, "", "", ""},  // not a zlib stream: copied
        {"empty.txt", "", Entry::Form::Deflated, "", "", ""},
        {"ff.bin", std::string(5000, '\xFF'), Entry::Form::Deflated, "", "not a time", ""},
    };
    // Both ways of holding the decrypted body must give the same results, so the whole sequence
    // runs once for each.
    for (const bool useTempFile : {false, true}) {
        SCOPED_TRACE(useTempFile ? "body in a temporary file" : "body in memory");
        options.afterBody = "xyz";  // a short last block only adds to the dropped tail
        PackageReader reader;
        ASSERT_EQ(Open(reader, Write(entries)), 4);
        // Field 0 is the name as stored, folder included. Only extraction to a file cuts it down
        // to the last part.
        EXPECT_EQ(reader.GetEntryField(0, 1), "Hjalp\\raw.bin");
        EXPECT_EQ(reader.GetEntryField(4, 0), std::to_string(text.size()));
        EXPECT_EQ(reader.GetEntryField(8, 0), "") << "no such field";
        EXPECT_EQ(reader.GetEntryField(0, 4), "") << "no such entry";

        // Any order, more than once.
        EXPECT_EQ(Extracted(reader, 3), entries[3].data);
        // Entry 1 is read after entry 3 and again after entry 0. This works only if each
        // extraction finds its data from the table and not from where the previous one stopped.
        EXPECT_EQ(Extracted(reader, 1), entries[1].data);
        EXPECT_EQ(Extracted(reader, 0), text);
        EXPECT_EQ(Extracted(reader, 1), entries[1].data);
        // An empty text alone could also mean a failure. The result starts at -1, so the 0 checked
        // below must come from the call.
        int result = -1;
        EXPECT_EQ(Extracted(reader, 2, &result), "");
        EXPECT_EQ(result, 0);

        TempDir out;
        std::string folder = out.path();
        ASSERT_TRUE(testsupport::WriteFileBytes(out.file("readme.txt"), "older version"));
        EXPECT_EQ(reader.ExtractEntry(0, folder), static_cast<int>(text.size()));
        EXPECT_EQ(folder, out.path());
        EXPECT_EQ(ReadFileBytes(out.file("readme.txt")), text) << "the older file is replaced";
        // Of the three times given for this entry, the second is the one set on the extracted
        // file.
        EXPECT_EQ(core::FileDateTimeText(out.file("readme.txt")), "2025-06-07 08:09:10");
        EXPECT_EQ(reader.ExtractEntry(1, folder), 3000);
        EXPECT_EQ(ReadFileBytes(out.file("raw.bin")), entries[1].data);
        EXPECT_EQ(reader.ExtractEntry(3, folder), 5000) << "a time that does not read is ignored";
        EXPECT_EQ(reader.ExtractEntry(2, folder), 0);
        // The exact set of names also proves that no working file was left beside the four
        // results.
        EXPECT_EQ(FilesIn(out.path()), (std::set<std::string>{"readme.txt", "raw.bin", "empty.txt", "ff.bin"}));
        struct stat st {};
        ASSERT_EQ(::stat(out.file("raw.bin").c_str(), &st), 0);
        // An extracted file can be read by other users, unlike the temporary body, which a later
        // test expects with mode 0600.
        EXPECT_EQ(st.st_mode & 0777, 0644u);
    }
}

TEST_F(SafeJov, EmptyFolderMeansTheTemporaryFolder) {
    const TempFolderHere temp;
    PackageReader reader;
    ASSERT_EQ(Open(reader, Write({{"a.txt", "abc"}})), 1);
    // The folder is passed by reference and is filled in when empty, which is how the caller
    // learns where the file went.
    std::string folder;
    EXPECT_EQ(reader.ExtractEntry(0, folder), 3);
    EXPECT_EQ(folder, temp.path());
    EXPECT_EQ(ReadFileBytes(temp.path() + "a.txt"), "abc");
}

TEST_F(SafeJov, StubLeadInAndMarker) {
    const std::vector<Entry> entries = {{"a.txt", "inside"}};
    const std::string package = testpack::MakePackage(options, entries);  // marker at byte 0
    // A stub that holds a marker of its own: an exe is searched only from byte 59000 on.
    std::string stub = "MZ" + std::string("SafeJov\r\n") + std::string(58989, '\x90');
    // 2 bytes of "MZ", 9 of the marker and 58989 of filler make 59000, so the real marker begins
    // on the first byte searched. The marker inside the stub lies before that point and must not
    // be found.
    ASSERT_EQ(stub.size(), 59000u);
    struct Row {
        const char* name;
        std::string file;
        std::string bytes;
        int expected;
    };
    // The explicit length 17 keeps the zero byte of the lead-in, which would otherwise end the
    // string. That lead-in ends in SafeJov, directly followed by the real marker, so the search
    // has to start again after a near match. The two padded exe files have their package at byte
    // 0, outside the searched range, hence -2. Code -12 means that a marker was found but no
    // usable table came after it.
    const Row rows[] = {
        {"marker at byte 0", "m.jov", package, 1},
        {"lead-in before the marker", "l.jov", std::string("SafeJo\r\n\xFF\0SafeJov", 17) + package, 1},
        {"stub of an exe, any case", "s.ExE", stub + package, 1},
        {"exe of exactly 59000 bytes", "short.EXE", package + std::string(59000 - package.size(), ' '), -2},
        {"exe of 59001 bytes: searched from 59000", "one.exe", package + std::string(59001 - package.size(), ' '), -2},
        {"no marker", "n.jov", "just some bytes", -2},
        {"marker in the last bytes", "e.jov", "lead SafeJov\r\n" + std::string(20, 'h'), -12},
        {"marker cut off at the end", "c.jov", "lead SafeJov\r", -2},
        {"empty file", "0.jov", "", -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file name matters as much as the bytes: its extension decides whether the search
        // skips the first 59000 bytes.
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(row.file), row.bytes));
        PackageReader reader;
        EXPECT_EQ(Open(reader, dir.file(row.file)), row.expected);
        if (row.expected > 0) {
            EXPECT_EQ(Extracted(reader, 0), "inside");
        }
        EXPECT_EQ(reader.IsOpen(), row.expected > 0);
    }
    PackageReader reader;
    EXPECT_EQ(Open(reader, dir.file("missing.jov")), -2);
    // A package exe of 59001 bytes whose package starts at byte 59000 opens.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("big.exe"), std::string(59000, 'z') + package));
    // The same reader has just failed on a missing file, so this also shows that a failed open
    // does not block the next one.
    EXPECT_EQ(Open(reader, dir.file("big.exe")), 1);
}

TEST_F(SafeJov, PasswordKeyMaterialAndIVMustMatch) {
    const std::string path = Write({{"a.txt", "abc"}});
    PackageReader reader;
    EXPECT_EQ(reader.OpenPackage(path, "fel", false), -11);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.OpenPackage(path, "fel", true), -11);

    services::PackageValues otherMaterial;
    // Picks a letter that surely differs from the one in place. The position matters: PackageKey
    // does not use the first byte of the material, so a change there would leave the key as it
    // was.
    otherMaterial.keyMaterial[5] = otherMaterial.keyMaterial[5] == 'a' ? 'b' : 'a';
    services::PackageValues otherIV;
    // In CBC mode a wrong IV garbles only the first block after decryption. That is enough for -11
    // here, because the 8-byte check text fills that block.
    otherIV.ivText = "Vb6Tz#Qm2Ws9Le4Y";
    services::PackageValues otherCheck;
    otherCheck.checkText = "12345678";
    // Each set of values differs from the defaults in one item, so every item is shown to matter
    // by itself.
    for (const auto& values : {otherMaterial, otherIV, otherCheck}) {
        PackageReader other(values);
        EXPECT_EQ(Open(other, path), -11);
    }

    // An empty password takes the key material, on both sides.
    options.password.clear();
    EXPECT_EQ(Open(reader, Write({{"b.txt", "b"}}, "nopass.jov")), 1);

    // A body of one block is never checked: it holds no table either.
    options.table = "";
    // Without table and end mark the body is short enough that cutting 8 bytes, one cipher block,
    // leaves a single block. The wrong password then gives -12 and not -11, since the check text
    // is not compared.
    options.endMark = false;
    std::string oneBlock = testpack::MakePackage(options, {});
    oneBlock.resize(oneBlock.size() - 8);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("one.jov"), oneBlock));
    EXPECT_EQ(reader.OpenPackage(dir.file("one.jov"), "wrong password", false), -12);
}

TEST_F(SafeJov, BrokenTablesAndEntries) {
    {
        SCOPED_TRACE("no end mark");
        options.endMark = false;
        PackageReader reader;
        EXPECT_EQ(Open(reader, Write({{"a.txt", "abc"}})), -12);
        // The options belong to the fixture, so each case puts back what it changed before the
        // next package is written.
        options.endMark = true;
    }
    {
        SCOPED_TRACE("end mark right after the check text");
        options.table = "";
        PackageReader reader;
        EXPECT_EQ(Open(reader, Write({{"a.txt", "abc"}})), -12);
        // An empty table text and no table text are different: reset lets the packer build the
        // table from the entries again.
        options.table.reset();
    }
    const std::string big = Binary(1000);
    // The real stored size of this data lets the huge.txt line pass the check of the data area.
    // Only its claimed size of 4294967296 is left to refuse, a number that would become 0 if cut
    // to 32 bits.
    const std::string deflatedSize = std::to_string(testpack::Deflate(big).size());
    // The handwritten lines hold name, offset, stored size, a further field and unpacked size. For
    // short.txt, "good" deflates to 12 bytes: 2 of header, 6 of data and 4 of checksum. The line
    // is therefore right except for its size, 3 instead of 4.
    const std::vector<Entry> entries = {
        {"good.txt", "good"},
        Entry::WithLine(""),  // an empty line
        Entry::WithLine("name-only.txt"),
        Entry::WithLine("x\t0\t4\t0\tfour"),
        Entry::WithLine("beyond.txt\t999999\t10\t0\t10"),
        Entry::WithLine("toolong.txt\t0\t99999\t0\t10"),
        Entry::WithLine("huge.txt\t0\t" + deflatedSize + "\t0\t4294967296"),
        {"cut.bin", big, Entry::Form::CutShort},
        {"damaged.bin", big, Entry::Form::Damaged},
        Entry::WithLine("short.txt\t0\t12\t0\t3"),  // "good" is 4 bytes
    };
    PackageReader reader;
    // Broken lines do not stop the package from opening. Each still counts as an entry, even the
    // empty one, so indexes match the order of the lines and errors appear only on extraction.
    ASSERT_EQ(Open(reader, Write(entries)), static_cast<int>(entries.size()));
    struct Row {
        const char* name;
        int index;
        int expected;
    };
    // Code -13 stands for an entry that does not exist or whose line cannot be read, -16 for a
    // readable line whose data does not hold up.
    const Row rows[] = {
        {"index equal to the count", static_cast<int>(entries.size()), -13},
        {"negative index", -1, -13},
        {"empty line", 1, -13},
        {"missing fields", 2, -13},
        {"size that is no number", 3, -13},
        {"offset beyond the data area", 4, -16},
        {"stored size beyond the data area", 5, -16},
        {"4 GB size, refused without allocating it", 6, -16},
        {"cut short", 7, -16},
        {"damaged", 8, -16},
        {"stream longer than its size", 9, -16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at 1, a value no row expects, so a result that was not set cannot pass.
        int result = 1;
        Extracted(reader, row.index, &result);
        EXPECT_EQ(result, row.expected);
        TempDir out;
        std::string folder = out.path();
        EXPECT_EQ(reader.ExtractEntry(row.index, folder), row.expected);
        EXPECT_TRUE(FilesIn(out.path()).empty()) << "nothing written, no temporary file left";
    }
    // A damaged entry leaves the older file as it was.
    TempDir out;
    std::string folder = out.path();
    ASSERT_TRUE(testsupport::WriteFileBytes(out.file("damaged.bin"), "older"));
    // Reads the same damaged entry as the row above, now with a file of that name in place. The
    // old file may be replaced only once the new data has proved whole.
    EXPECT_EQ(reader.ExtractEntry(8, folder), -16);
    EXPECT_EQ(FilesIn(out.path()), std::set<std::string>{"damaged.bin"});
    EXPECT_EQ(ReadFileBytes(out.file("damaged.bin")), "older");
    EXPECT_EQ(Extracted(reader, 0), "good") << "the package stays usable";
}

TEST_F(SafeJov, HostileNamesWriteNothing) {
    // Refused are parent steps, absolute Unix paths, drive names without a backslash, control
    // characters and names with nothing after the last separator. They are not cut down to a
    // harmless last part: "..\..\x" must not become "x".
    const char* names[] = {"..\\..\\x", "/etc/x", "C:x", "a/../b", "x\x07", "..", "dir\\", "a:", "x\x7F"};
    std::vector<Entry> entries;
    for (const char* name : names) entries.push_back({name, "payload"});
    entries.push_back({"C:\\Orvanta\\ok.txt", "fine"});
    PackageReader reader;
    ASSERT_EQ(Open(reader, Write(entries)), static_cast<int>(entries.size()));
    TempDir outer;
    // Two levels below the outer folder, so that a name climbing one or two steps would still land
    // where the test looks.
    const std::string inner = outer.file("a/b/");
    // Gives the folder a known content. The comparison below then also proves that the folder was
    // there, which an empty set would not.
    ASSERT_TRUE(testsupport::WriteFileBytes(inner + "keep", ""));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(i);
        std::string folder = inner;
        EXPECT_EQ(reader.ExtractEntry(static_cast<int>(i), folder), -17);
    }
    EXPECT_EQ(FilesIn(inner), std::set<std::string>{"keep"});
    EXPECT_EQ(FilesIn(outer.file("a/")), std::set<std::string>{"b"});
    EXPECT_EQ(FilesIn(outer.path()), std::set<std::string>{"a"});
    std::string folder = inner;
    // The entry after the refused names has a full drive path. It is accepted and reduced to
    // ok.txt, so a backslash path as such is no reason for refusal.
    EXPECT_EQ(reader.ExtractEntry(static_cast<int>(std::size(names)), folder), 4);
    EXPECT_EQ(ReadFileBytes(inner + "ok.txt"), "fine");
    std::string missing = outer.file("no/such/folder/");
    // The name is good here, and the folder is what fails. Both cases share code -17.
    EXPECT_EQ(reader.ExtractEntry(static_cast<int>(std::size(names)), missing), -17);
}

TEST_F(SafeJov, TemporaryBodyIsPrivateAndGoesWithClose) {
    const TempFolderHere temp;
    PackageReader reader;
    ASSERT_EQ(Open(reader, Write({{"a.txt", "abc"}}), true), 1);
    // With TMPDIR pointing at a new folder, the single file found can only be the decrypted body.
    const std::set<std::string> files = FilesIn(temp.path());
    ASSERT_EQ(files.size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat((temp.path() + *files.begin()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Extracted(reader, 0), "abc");
    reader.ClosePackage();
    EXPECT_TRUE(FilesIn(temp.path()).empty());
    EXPECT_EQ(Extracted(reader, 0), "") << "closed: no entries";

    // A failed open leaves nothing behind either, and opening another package drops the first.
    EXPECT_EQ(reader.OpenPackage(Write({{"a.txt", "abc"}}, "again.jov"), "wrong", true), -11);
    EXPECT_TRUE(FilesIn(temp.path()).empty());
    ASSERT_EQ(Open(reader, dir.file("again.jov"), true), 1);
    // The second open keeps its body in memory. An empty folder afterwards therefore proves that
    // the first body was removed and not just replaced.
    ASSERT_EQ(Open(reader, dir.file("again.jov"), false), 1);
    EXPECT_TRUE(FilesIn(temp.path()).empty());
}

TEST_F(SafeJov, ErrorTexts) {
    // 0, positive values and numbers below the known codes give an empty text. In the others the
    // number appears without its minus sign, so -11 reads "Fel 11".
    EXPECT_EQ(services::PackageErrorText(0), "");
    EXPECT_EQ(services::PackageErrorText(-19), "");
    EXPECT_EQ(services::PackageErrorText(1), "");
    EXPECT_EQ(services::PackageErrorText(-11), "Fel 11 - Felaktigt krypteringslösenord."_cp);
    EXPECT_EQ(services::PackageErrorText(-1), "Fel 1 - Fil saknas.");
    EXPECT_EQ(services::PackageErrorText(-2), "Fel 2 - Detta är inte en Safejovfil"_cp);
    EXPECT_EQ(services::PackageErrorText(-16), "Fel 16 - Filen har ändrats eller är skadad."_cp);
    EXPECT_EQ(services::PackageErrorText(-18), "Fel 18 - Streamfel.");
}

TEST_F(SafeJov, PackageValuesFromTheSettingsFile) {
    const std::string log = core::ProgramFolder() + "log.txt";
    // Starts the log empty, so the lines found below come from this test.
    ASSERT_TRUE(testsupport::WriteFileBytes(log, ""));
    struct Row {
        const char* key;
        const char* bad;
    };
    // Each value breaks one rule and looks right otherwise. The check text has 8 characters but
    // ends in a letter, the IV text has the full 16 but one is a tab, and the prefix has 8 but
    // uses capitals. The key material is simply shorter than 56.
    const Row rows[] = {
        {"PackageCheckText", "1234567a"},
        {"PackageKeyMaterial", "short-and-secret"},
        {"PackageIV", "tab\tin the IV ok"},
        {"PackagePasswordPrefix", "UPPER123"},
    };
    for (const Row& row : rows) core::WriteSettingString("Update", row.key, row.bad);
    const services::PackageValues fallback = services::ReadPackageValues();
    EXPECT_EQ(fallback.checkText, services::kDefaultPackageCheckText);
    EXPECT_EQ(fallback.keyMaterial, services::kDefaultPackageKeyMaterial);
    EXPECT_EQ(fallback.ivText, services::kDefaultPackageIV);
    EXPECT_EQ(fallback.passwordPrefix, services::kDefaultPackagePasswordPrefix);
    const std::string lines = ReadFileBytes(log);
    for (const Row& row : rows) {
        // The log must name the rejected key so that the site can correct it, but must not repeat
        // the value, which may be secret.
        EXPECT_NE(lines.find(std::string("[Update] ") + row.key), std::string::npos) << row.key;
        EXPECT_EQ(lines.find(row.bad), std::string::npos) << "the value stays out of the log";
    }

    // A site's own values are taken, and open the packages made with them.
    options.values.checkText = "00000001";
    // 28 and 28 characters give the 56 that key material must have.
    options.values.keyMaterial = std::string(28, 'K') + std::string(28, '7');
    options.values.ivText = "Site IV text #01";
    options.values.passwordPrefix = "site0001";
    core::WriteSettingString("Update", "PackageCheckText", options.values.checkText);
    core::WriteSettingString("Update", "PackageKeyMaterial", options.values.keyMaterial);
    core::WriteSettingString("Update", "PackageIV", options.values.ivText);
    core::WriteSettingString("Update", "PackagePasswordPrefix", options.values.passwordPrefix);
    // The settings are read again after the new values are written. The values held in fallback
    // stay as they were.
    const services::PackageValues site = services::ReadPackageValues();
    EXPECT_EQ(site.passwordPrefix, "site0001");
    PackageReader reader(site);
    ASSERT_EQ(Open(reader, Write({{"a.txt", "site"}})), 1);
    EXPECT_EQ(Extracted(reader, 0), "site");
    PackageReader defaults;
    // The same file fails with the default values, which proves that the successful open above
    // really used the site's own.
    EXPECT_EQ(Open(defaults, dir.file("p.jov")), -11);
}
