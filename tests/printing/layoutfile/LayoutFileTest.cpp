// Covers printing/layoutfile/LayoutFile.cpp, LayoutContainer.cpp and LayoutImageStore.cpp, and the
// decoding of stored pictures (printing/pictures/PictureDecoder.cpp).
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "core/MessageSink.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/pictures/PictureDecoder.h"
#include "tests/printing/LayoutFixtures.h"

using namespace printing;
using fixtures::BoxRecorder;
using fixtures::ContainerBytes;
using fixtures::ContainerDamage;
using fixtures::JoinLines;
using fixtures::ProgramHomeScope;
using Lines = std::vector<std::string>;

namespace {

// The two "fim" lines, at index 2 and 4, are the ones that take pictures, so a container made from
// these lines pairs its first file with logo.png and its second with bild.jpg. The "pho" line
// between them takes none.
const Lines kCardLines = {
    "typcsz\twid85,6\thei54\t", "typftx\tlft1\ttop1\tdatHej\t",      "typfim\tlft2\ttop2\tdatlogo.png\t",
    "typpho\tknd34\t",          "typfim\tlft3\ttop3\tdatbild.jpg\t",
};

// The size is passed along with the pointer because picture bytes may hold zeros, and a length
// found by searching for a terminator would cut them there.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// FindLayoutImage has to run first, since FoundPicture returns what that lookup selected. The
// "<absent>" text keeps a failed lookup apart from a picture that was found but has other bytes
// than expected.
std::string Found(LayoutImageStore& store, const std::string& name) {
    if (!store.FindLayoutImage(name)) return "<absent>";
    return store.FoundPicture().toStdString();
}

}  // namespace

// The same bytes are written under several container extensions in mixed case. Each must be taken
// apart: the size header is gone from the lines, and both pictures come back byte for byte,
// without a message box.
TEST(LayoutFile, ContainerExtensionsEmbedPictures) {
    ProgramHomeScope home;
    const std::string png = fixtures::PngBytes(4, 3, Qt::red);
    const std::string jpg = fixtures::JpegBytes(5, 5, Qt::blue);
    const std::string bytes = ContainerBytes(JoinLines(kCardLines), {png, jpg});
    for (const char* name : {"card.qxb", "CARD.QXB", "back.qxc", "sheet.qxe", "list.qxl", "mould.Qxm"}) {
        SCOPED_TRACE(name);
        const std::string path = home.Write(name, bytes);
        Lines lines;
        LayoutImageStore store;
        BoxRecorder boxes;
        ASSERT_TRUE(LoadLayoutFile(path, lines, store));
        EXPECT_EQ(lines, kCardLines);
        EXPECT_EQ(store.IndexLines().size(), 2u);
        EXPECT_EQ(Found(store, "LOGO.PNG"), png);  // names compare ignoring case
        EXPECT_EQ(Found(store, "bild.jpg"), jpg);
        EXPECT_TRUE(boxes.texts().empty());
    }
}

// Under these extensions the bytes are not taken apart, even though they hold a valid header and
// marker. The size, the TAB and the 0xFE marker therefore stay in front of the first layout line.
TEST(LayoutFile, PlainExtensionsKeepTheHeaderInLineZero) {
    ProgramHomeScope home;
    const std::string text = JoinLines({"typcsz\twid85\t", "typftx\tdatA\t"});
    const std::string bytes = ContainerBytes(text, {});
    for (const char* name : {"card.qxa", "card.qxi", "card.txt", "card.xml"}) {
        SCOPED_TRACE(name);
        Lines lines;
        LayoutImageStore store;
        ASSERT_TRUE(LoadLayoutFile(home.Write(name, bytes), lines, store));
        EXPECT_EQ(lines, (Lines{std::to_string(text.size()) + "\t\xFEtypcsz\twid85\t", "typftx\tdatA\t"}));
        // Readers that cut at the marker find the card size line.
        EXPECT_EQ(GetFirstLayoutLine(home.home() + name), "typcsz\twid85\t");
    }
}

TEST(LayoutFile, HeaderWithoutTab) {
    ProgramHomeScope home;
    std::string text = JoinLines({"typcsz\twid85\thei54\t", "typftx\tdatHej\t"});
    // The text is padded to exactly the 123 bytes that the header below announces. Any other
    // length would move the point where the layout text ends and the ignored bytes begin.
    text.resize(123, 'x');
    const std::string path = home.Write("short.qxb", "123\xFE" + text + "trailing bytes are ignored");
    Lines lines;
    LayoutImageStore store;
    ASSERT_TRUE(LoadLayoutFile(path, lines, store));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "typcsz\twid85\thei54\t");
    EXPECT_EQ(lines[1].size(), 123u - lines[0].size() - 2);
    EXPECT_TRUE(store.IsEmpty());
    // The same with several items and the final TAB left out.
    ContainerDamage noTab;
    noTab.noFinalTab = true;
    lines.clear();
    ASSERT_TRUE(LoadLayoutFile(home.Write("notab.qxb", ContainerBytes(JoinLines(kCardLines), {"A", "B"}, noTab)), lines,
                               store));
    EXPECT_EQ(Found(store, "bild.jpg"), "B");
}

// The two names differ only in case, so they count as the same name in a lookup. Both pictures
// still get an index line, and the search answers with the earlier one.
TEST(LayoutFile, SameNameTwiceKeepsTheFirstBytes) {
    ProgramHomeScope home;
    const Lines twice = {"typcsz\t", "typfim\tdatlogo.png\t", "typfim\tdatLogo.png\t"};
    Lines lines;
    LayoutImageStore store;
    ASSERT_TRUE(
        LoadLayoutFile(home.Write("twice.qxb", ContainerBytes(JoinLines(twice), {"first", "second"})), lines, store));
    EXPECT_EQ(store.IndexLines().size(), 2u);
    EXPECT_EQ(Found(store, "logo.png"), "first");
}

TEST(LayoutFile, PairingByIndexAcrossAnEmptyEntry) {
    ProgramHomeScope home;
    // Pictures pair with "fim" lines by position, whatever their "dat" (the second one has none);
    // a 0-length entry stores nothing, and the pictures after it still pair right.
    const Lines layout = {"typcsz\t",           "typfim\tdata.png\t", "typftx\tdatx.png\t", "typfim\tdat\t",
                          "typFIM\tdatq.png\t", "typfim\tdatb.png\t", "typfim\tdatc.png\t"};
    Lines lines;
    LayoutImageStore store;
    ASSERT_TRUE(LoadLayoutFile(home.Write("gap.qxb", ContainerBytes(JoinLines(layout), {"A", "EMPTYNAME", "", "C"})),
                               lines, store));
    EXPECT_EQ(lines, layout);
    EXPECT_EQ(Found(store, "a.png"), "A");
    EXPECT_EQ(Found(store, ""), "EMPTYNAME");
    EXPECT_EQ(Found(store, "b.png"), "<absent>");
    EXPECT_EQ(Found(store, "c.png"), "C");
    EXPECT_EQ(Found(store, "q.png"), "<absent>");  // "FIM" is no kind
    // An index line holds the name, the offset into the joined data and the length. "A" takes
    // offset 0, "EMPTYNAME" takes 9 bytes from offset 1, and "C" starts at 1 + 9 = 10. There is no
    // line for b.png, whose entry stored nothing.
    EXPECT_EQ(store.IndexLines(), (Lines{"a.png\t0\t1", "\t1\t9", "c.png\t10\t1"}));
}

TEST(LayoutFile, SurplusAndMissingFiles) {
    ProgramHomeScope home;
    Lines lines;
    LayoutImageStore store;
    // More files than "fim" lines: the surplus is not stored.
    ASSERT_TRUE(LoadLayoutFile(home.Write("surplus.qxb", ContainerBytes(JoinLines(kCardLines), {"A", "B", "C", "D"})),
                               lines, store));
    EXPECT_EQ(store.IndexLines().size(), 2u);
    EXPECT_EQ(Found(store, "bild.jpg"), "B");
    // One byte each for "A" and "B": the bytes of "C" and "D" must stay out of the joined data as
    // well as out of the index.
    EXPECT_EQ(store.Data().size(), 2);
    // Fewer: the later "fim" lines find nothing.
    store.Clear();
    lines.clear();
    ASSERT_TRUE(LoadLayoutFile(home.Write("fewer.qxb", ContainerBytes(JoinLines(kCardLines), {"A"})), lines, store));
    EXPECT_EQ(lines, kCardLines);
    EXPECT_EQ(Found(store, "logo.png"), "A");
    // The store was emptied before this load, so the "B" stored under the same name by the first
    // load cannot answer here.
    EXPECT_EQ(Found(store, "bild.jpg"), "<absent>");
}

// Loading is all or nothing. A damaged container must leave the caller's lines and store as they
// were, even when the damage sits in the last picture and the text before it could be read.
TEST(LayoutFile, DamagedContainersAreRejectedWhole) {
    ProgramHomeScope home;
    const std::string text = JoinLines(kCardLines);
    const std::vector<std::string> files = {"AAAA", "BBBB"};
    // Builds the same container each time with one kind of damage switched on, so a row fails for
    // the reason it names and not for a side effect.
    auto damaged = [&](auto change) {
        ContainerDamage d;
        change(d);
        return ContainerBytes(text, files, d);
    };
    struct Row {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // The undamaged header without its marker: the text size and two picture sizes of 4, each
    // closed by a TAB. Its length serves to find the cut point in the "file cut short" row.
    const std::string fullHeader = std::to_string(text.size()) + "\t4\t4\t";
    // Item 0 is the text size and items 1 and up are picture sizes, and the reasons count the same
    // way. "File cut short" keeps the header, the marker, the text and 6 of the 8 picture bytes,
    // so picture 1 is whole and picture 2 has 2 of its 4. The "huge size" is the largest 64-bit
    // value: it parses as a number, so the length check must refuse it without wrapping round. The
    // larger "overflowing size" already fails as a number. In the plain text row the thorn is the
    // marker byte, which makes "typcsz" item 0.
    const Row rows[] = {
        {"non-digit text size", damaged([](ContainerDamage& d) { d.nonDigitItem = 0; }),
         "storlek 0 i filens b\xF6rjan \xE4r inget tal"},
        {"non-digit file size", damaged([](ContainerDamage& d) { d.nonDigitItem = 2; }),
         "storlek 2 i filens b\xF6rjan \xE4r inget tal"},
        {"text past the end", damaged([](ContainerDamage& d) { d.pastEndItem = 0; }),
         "layouttexten tar slut f\xF6re sin l\xE4ngd"},
        {"file past the end", damaged([](ContainerDamage& d) { d.pastEndItem = 2; }),
         "bild 2 i filen tar slut f\xF6re sin l\xE4ngd"},
        {"file cut short", ContainerBytes(text, files).substr(0, fullHeader.size() + 1 + text.size() + 6),
         "bild 2 i filen tar slut f\xF6re sin l\xE4ngd"},
        {"empty item", std::to_string(text.size()) + "\t\t4\t\xFE" + text + "AAAA",
         "storlek 1 i filens b\xF6rjan \xE4r inget tal"},
        {"blank in an item", std::to_string(text.size()) + " \t\xFE" + text,
         "storlek 0 i filens b\xF6rjan \xE4r inget tal"},
        {"marker first", "\xFE" + text, "storlek 0 i filens b\xF6rjan \xE4r inget tal"},
        {"overflowing size", "99999999999999999999999\t\xFE" + text, "storlek 0 i filens b\xF6rjan \xE4r inget tal"},
        {"huge size", "18446744073709551615\t1\t\xFE" + text, "layouttexten tar slut f\xF6re sin l\xE4ngd"},
        {"plain text holding a thorn", "typcsz\twid85\t\r\ntypftx\tdatTh\xFEr\t",
         "storlek 0 i filens b\xF6rjan \xE4r inget tal"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = home.Write("damaged.qxb", row.bytes);
        // The lines and the store start out filled, so that a partial write or a clearing before
        // the failure would show in the checks below.
        Lines lines = {"kept"};
        LayoutImageStore store;
        store.StoreLayoutImage("old.png", "OLD");
        BoxRecorder boxes;
        EXPECT_FALSE(LoadLayoutFile(path, lines, store));
        EXPECT_EQ(lines, Lines{"kept"});
        EXPECT_EQ(store.IndexLines().size(), 1u);
        EXPECT_EQ(store.Data(), QByteArray("OLD"));
        ASSERT_EQ(boxes.texts().size(), 1u);
        // The box has two lines: the path as it was given, then the reason from the parser.
        EXPECT_EQ(boxes.texts()[0], "Failed to open " + path + "\r\n" + row.reason);
        EXPECT_EQ(boxes.flags()[0], core::MB_OK | core::MB_ICONERROR);
        // The text reader refuses it the same way, without a box.
        Lines text;
        EXPECT_FALSE(ReadContainerText(path, text));
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(boxes.texts().size(), 1u);
    }
}

// Without the marker byte there is no header to split off, so even a .qxb file is read as plain
// text. The size and its TAB stay in front of the first line, and no picture is stored.
TEST(LayoutFile, NoMarkerIsPlainText) {
    ProgramHomeScope home;
    ContainerDamage noMarker;
    noMarker.noMarker = true;
    const std::string text = JoinLines({"typcsz\t", "typftx\tdatA\t"});
    Lines lines;
    LayoutImageStore store;
    ASSERT_TRUE(LoadLayoutFile(home.Write("plain.qxb", ContainerBytes(text, {}, noMarker)), lines, store));
    EXPECT_EQ(lines, (Lines{std::to_string(text.size()) + "\ttypcsz\t", "typftx\tdatA\t"}));
    EXPECT_TRUE(store.IsEmpty());
}

// An empty file is a successful load with no lines, while a file that cannot be opened fails,
// shows one box and leaves the lines alone.
TEST(LayoutFile, EmptyAndMissingFiles) {
    ProgramHomeScope home;
    LayoutImageStore store;
    {
        BoxRecorder boxes;
        Lines lines;
        EXPECT_TRUE(LoadLayoutFile(home.Write("empty.qxb", ""), lines, store));
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(boxes.texts().empty());
    }
    for (const std::string& name :
         {home.home() + "missing.qxb", home.home() + "missing.qxa", home.home() + "missing.lay",
          std::string("\\\\host\\share\\card.qxb"), std::string("C:\\Layouts\\card.qxb")}) {
        SCOPED_TRACE(name);
        BoxRecorder boxes;
        Lines lines = {"kept"};
        EXPECT_FALSE(LoadLayoutFile(name, lines, store));
        EXPECT_EQ(lines, Lines{"kept"});
        // The box repeats the name exactly as the caller wrote it, Windows paths included. No
        // reason line follows, unlike the box for a damaged container.
        EXPECT_EQ(boxes.texts(), Lines{"Failed to open " + name});
    }
    EXPECT_TRUE(store.IsEmpty());
}

TEST(LayoutFile, RelativeNamesAreRelativeToTheProgramHome) {
    ProgramHomeScope home;
    home.Write("Layouts/Card.QXB", ContainerBytes(JoinLines(kCardLines), {"A"}));
    Lines lines;
    LayoutImageStore store;
    // The name differs from the file on disk in case, in the folder as well as the file name, and
    // uses a backslash as separator. All of this has to be bridged for the file to be found.
    ASSERT_TRUE(LoadLayoutFile("layouts\\card.qxb", lines, store));
    EXPECT_EQ(lines, kCardLines);
    EXPECT_EQ(Found(store, "logo.png"), "A");
    // Names are Windows-1252 inside and UTF-8 on disk.
    home.Write("Bes\xC3\xB6kare.qxb", ContainerBytes(JoinLines(kCardLines), {}));
    lines.clear();
    ASSERT_TRUE(LoadLayoutFile(std::string("BES\xD6KARE.QXB"), lines, store));
    EXPECT_EQ(lines, kCardLines);
}

TEST(LayoutFile, ReadContainerText) {
    ProgramHomeScope home;
    Lines lines;
    ASSERT_TRUE(ReadContainerText(home.Write("card.qxb", ContainerBytes(JoinLines(kCardLines), {"A", "B"})), lines));
    EXPECT_EQ(lines, kCardLines);
    // The vector still holds the five card lines from the read above. A successful read replaces
    // them instead of adding to them.
    ASSERT_TRUE(ReadContainerText(home.Write("plain.qxa", "typcsz\twid1\t\r\ntypftx\t\r\n"), lines));
    EXPECT_EQ(lines, (Lines{"typcsz\twid1\t", "typftx\t"}));
    ASSERT_TRUE(ReadContainerText(home.Write("empty.qxb", ""), lines));
    EXPECT_TRUE(lines.empty());
    lines = {"kept"};
    // A failed read keeps the caller's lines, whereas the successful read of an empty file just
    // above cleared them.
    EXPECT_FALSE(ReadContainerText(home.home() + "missing.qxb", lines));
    EXPECT_EQ(lines, Lines{"kept"});
}

TEST(LayoutFile, GetFirstLayoutLine) {
    ProgramHomeScope home;
    const std::string path = home.Write("card.qxb", ContainerBytes(JoinLines(kCardLines), {"A"}));
    EXPECT_EQ(GetFirstLayoutLine(path), kCardLines[0]);
    EXPECT_EQ(GetFirstLayoutLine(home.home() + "missing.qxb"), "");
    EXPECT_EQ(GetFirstLayoutLine(home.Write("empty.qxb", "")), "");
    // Here the lines are handed over directly, and the answer is the first of them with its final
    // TAB kept.
    EXPECT_EQ(GetFirstLayoutLine("", Lines{"typcsz\twid1\t", "typftx\t"}), "typcsz\twid1\t");
    EXPECT_EQ(GetFirstLayoutLine(""), "");
}

// A "mal" item in the size line names a mould, a .qxm file whose own size line then replaces the
// size found so far. The search goes on from mould to mould until there is none to follow.
TEST(LayoutFile, CardSizeThroughMoulds) {
    ProgramHomeScope home;
    auto write = [&](const std::string& name, const std::string& first) {
        return home.Write(name, ContainerBytes(JoinLines({first, "typftx\tdatA\t"}), {}));
    };
    struct Row {
        const char* name;
        std::string file;
        double width, height;
    };
    const std::string plain = write("plain.qxb", "typcsz\twid85,6\thei54\t");
    const std::string withMould = write("withmould.qxb", "typcsz\twid85,6\thei54\tmalA4\t");
    // The layout says "A4" and the file is a4.QXM, so the mould is found ignoring case in both
    // name and extension.
    write("a4.QXM", "typcsz\twid210\thei297\t");
    const std::string chain = write("chain.qxb", "typcsz\twid1\thei1\tmalFirst\t");
    write("First.qxm", "typcsz\twid2\thei2\tmalSecond\t");
    // The width has a decimal comma and the height a decimal point, and both forms must be read.
    // The chain ends here because BacksideNewPage is not followed.
    write("Second.qxm", "typcsz\twid3,5\thei4.5\tmalBacksideNewPage\t");
    // The walk goes cycle.qxb (1 x 1), LoopA (10 x 11), LoopB (20 x 21) and then meets LoopA
    // again. It stops there and keeps the last size read, 20 x 21.
    const std::string cycle = write("cycle.qxb", "typcsz\twid1\thei1\tmalLoopA\t");
    write("LoopA.qxm", "typcsz\twid10\thei11\tmalLoopB\t");
    write("LoopB.qxm", "typcsz\twid20\thei21\tmalLoopA\t");
    // self.qxb and Self.qxm are different files, so the first step is followed and gives 30 x 31.
    // The mould then names itself, which ends the walk.
    const std::string self = write("self.qxb", "typcsz\twid1\thei1\tmalSelf\t");
    write("Self.qxm", "typcsz\twid30\thei31\tmalSelf\t");
    const std::string noMould = write("nomould.qxb", "typcsz\twid7\thei8\tmalGone\t");
    const std::string newPage = write("newpage.qxb", "typcsz\twid7\thei8\tmalBacksideNewPage\t");
    // The card job reads "mal" ignoring case: so does the size, even beside a file of that name.
    const std::string newPageLower = write("newpagelower.qxb", "typcsz\twid7\thei8\tmalbacksidenewpage\t");
    // This file would give 40 x 41 if the reserved name were looked up as a mould. The expected 7
    // x 8 shows that the name is recognised before any file is searched for.
    write("backsidenewpage.qxm", "typcsz\twid40\thei41\t");
    const Row rows[] = {
        {"own size", plain, 85.6, 54},
        {"the mould's size wins", withMould, 210, 297},
        {"a chain of moulds", chain, 3.5, 4.5},
        {"a cycle stops at the first file seen again", cycle, 20, 21},
        {"a mould naming itself", self, 30, 31},
        {"a missing mould", noMould, 7, 8},
        {"BacksideNewPage is no mould", newPage, 7, 8},
        {"nor in lower case", newPageLower, 7, 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from -1 makes sure that a call which returns true has also written both values.
        double width = -1, height = -1;
        ASSERT_TRUE(GetLayoutCardSize(row.file, &width, &height));
        EXPECT_DOUBLE_EQ(width, row.width);
        EXPECT_DOUBLE_EQ(height, row.height);
    }
    double width = -1, height = -1;
    EXPECT_FALSE(GetLayoutCardSize(home.home() + "missing.qxb", &width, &height));
    EXPECT_FALSE(GetLayoutCardSize(write("blank.qxb", ""), &width, &height));
    // The loaded front layout, with its moulds in the given layout folder.
    ASSERT_TRUE(GetLayoutCardSize("", &width, &height, Lines{"typcsz\twid1\thei1\tmalA4\t"}, home.home()));
    EXPECT_DOUBLE_EQ(width, 210);
    // A size that is not a number throws, unlike a file that cannot be read, which returns false.
    // Callers have to be ready for both.
    EXPECT_THROW(GetLayoutCardSize(write("bad.qxb", "typcsz\twid8x\thei1\t"), &width, &height), LayoutNumberError);
}

// The extension of the name picks the decoder, ignoring case, and the picture is looked up in the
// store before each load. Bitmap kinds are decoded into an image, while metafiles keep their raw
// bytes.
TEST(LayoutFile, LoadLayoutImagePerExtension) {
    LayoutImageStore store;
    store.StoreLayoutImage("a.png", Bytes(fixtures::PngBytes(4, 3, QColor(255, 0, 0, 128))));
    store.StoreLayoutImage("b.JPG", Bytes(fixtures::JpegBytes(6, 5, Qt::blue)));
    store.StoreLayoutImage("c.jpeg", Bytes(fixtures::JpegBytes(2, 2, Qt::green)));
    store.StoreLayoutImage("d.bmp", Bytes(fixtures::BmpBytes(7, 1, Qt::white)));
    store.StoreLayoutImage("e.wmf", Bytes(fixtures::WmfBytes()));
    store.StoreLayoutImage("f.emf", Bytes(fixtures::EmfBytes()));
    // The content is a valid PNG, so the refusal further down comes from the .gif extension and
    // not from the bytes.
    store.StoreLayoutImage("g.gif", Bytes(fixtures::PngBytes(1, 1, Qt::red)));
    BoxRecorder boxes;
    Picture picture;

    ASSERT_TRUE(store.FindLayoutImage("A.PNG"));
    ASSERT_TRUE(LoadLayoutImage(picture, "a.png", store));
    EXPECT_EQ(picture.kind, PictureKind::Png);
    EXPECT_EQ(picture.image.size(), QSize(4, 3));
    EXPECT_TRUE(picture.image.hasAlphaChannel());
    // The half-transparent red must keep its alpha of 128. A decoder that dropped or flattened the
    // alpha channel would give 255.
    EXPECT_EQ(qAlpha(picture.image.pixel(0, 0)), 128);

    ASSERT_TRUE(store.FindLayoutImage("b.jpg"));
    ASSERT_TRUE(LoadLayoutImage(picture, "b.JPG", store));
    EXPECT_EQ(picture.kind, PictureKind::Jpg);
    EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture.image.size(), QSize(6, 5));

    ASSERT_TRUE(store.FindLayoutImage("c.jpeg"));
    ASSERT_TRUE(LoadLayoutImage(picture, "c.jpeg", store));
    EXPECT_EQ(picture.image.size(), QSize(2, 2));

    ASSERT_TRUE(store.FindLayoutImage("d.bmp"));
    ASSERT_TRUE(LoadLayoutImage(picture, "d.bmp", store));
    EXPECT_EQ(picture.kind, PictureKind::Bmp);
    EXPECT_EQ(picture.image.size(), QSize(7, 1));

    ASSERT_TRUE(store.FindLayoutImage("e.wmf"));
    ASSERT_TRUE(LoadLayoutImage(picture, "e.wmf", store));
    EXPECT_EQ(picture.kind, PictureKind::Wmf);
    EXPECT_TRUE(picture.IsMetafile());
    // The metafile comes back byte for byte, since it is stored as it is and not turned into
    // pixels.
    EXPECT_EQ(picture.metafile.toStdString(), fixtures::WmfBytes());

    ASSERT_TRUE(store.FindLayoutImage("f.emf"));
    ASSERT_TRUE(LoadLayoutImage(picture, "f.emf", store));
    EXPECT_EQ(picture.kind, PictureKind::Emf);

    // Another extension loads nothing and says nothing.
    ASSERT_TRUE(store.FindLayoutImage("g.gif"));
    EXPECT_FALSE(LoadLayoutImage(picture, "g.gif", store));
    EXPECT_TRUE(boxes.texts().empty());
    EXPECT_EQ(picture.kind, PictureKind::Emf);  // unchanged on failure
}

TEST(LayoutFile, BrokenStoredPictures) {
    LayoutImageStore store;
    EXPECT_FALSE(store.FindLayoutImage("a.png"));  // empty store
    const std::string png = fixtures::PngBytes(4, 4, Qt::red);
    const std::string jpg = fixtures::JpegBytes(8, 8, Qt::red);
    store.StoreLayoutImage("bad.jpg", Bytes("not a jpeg at all"));
    store.StoreLayoutImage("bad.png", Bytes(png.substr(0, png.size() / 2)));
    store.StoreLayoutImage("bad.bmp", Bytes("BMbroken"));
    store.StoreLayoutImage("png.wmf", Bytes(png));
    store.StoreLayoutImage("wmf.emf", Bytes(fixtures::WmfBytes()));
    store.StoreLayoutImage("jpg.png", Bytes(jpg));  // the extension decides, not the content
    // The store itself accepts a picture of no bytes and finds it again; it is the loading of a
    // container that skips such entries. The failure then comes when the picture is decoded.
    store.StoreLayoutImage("empty.png", QByteArray());
    EXPECT_FALSE(store.FindLayoutImage("none.png"));
    Picture picture;
    // The box field tells whether the failed decoding shows a message. A broken JPEG fails
    // silently, while the other kinds here report the picture's name.
    struct Row {
        const char* name;
        bool box;
    };
    for (const Row row : {Row{"bad.jpg", false}, Row{"bad.png", true}, Row{"bad.bmp", true}, Row{"png.wmf", true},
                          Row{"wmf.emf", true}, Row{"jpg.png", true}, Row{"empty.png", true}}) {
        SCOPED_TRACE(row.name);
        BoxRecorder boxes;
        ASSERT_TRUE(store.FindLayoutImage(row.name));
        EXPECT_FALSE(LoadLayoutImage(picture, row.name, store));
        // The same picture object is used for every row and no load succeeds, so it must still be
        // empty after each failure.
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(boxes.texts(), row.box ? Lines{"Failed to open " + std::string(row.name)} : Lines{});
    }
}

// Every cut of a container, and every byte of its header changed, is read within its bounds:
// rejected, or split into parts that together fit in the bytes.
TEST(LayoutFile, CutAndChangedContainersStayInBounds) {
    const std::string full = ContainerBytes(JoinLines(kCardLines), {"AAAA", "BBBBBB"});
    // A refusal must come with a reason, since the loader shows it to the user. An accepted
    // container may not claim more text and picture bytes together than the input has.
    auto check = [](std::string_view bytes) {
        LayoutContainer container;
        std::string reason;
        if (!ParseLayoutContainer(bytes, &container, &reason)) {
            EXPECT_FALSE(reason.empty());
            return;
        }
        std::size_t used = container.text.size();
        for (std::string_view file : container.files) used += file.size();
        EXPECT_LE(used, bytes.size());
    };
    // The upper bound is included, so the cuts run from no bytes at all to the whole container.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) check(std::string_view(full).substr(0, cut));
    // The 1 added takes in the marker itself, so the loop below also overwrites the byte that ends
    // the header.
    const std::size_t header = full.find('\xFE') + 1;
    for (std::size_t at = 0; at < header; ++at) {
        // Digits change a size, a TAB splits an item, 0xFE ends the header early, and zero and "x"
        // are no digits. With "9" in place of the first picture size 4, the pictures would need 9
        // + 6 = 15 bytes where 10 exist, so that container must be refused.
        for (char value : {'\0', '0', '9', '\t', '\xFE', 'x'}) {
            // A fresh copy for each value keeps the damage to one byte at a time.
            std::string changed = full;
            changed[at] = value;
            check(changed);
        }
    }
}
