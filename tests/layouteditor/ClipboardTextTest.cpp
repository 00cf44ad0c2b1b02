// Copied layout objects as clipboard text: repeated pastes shifted in the copying window only,
// pictures carried in Base64 into the picture folder with their pairing kept, and damaged or
// foreign texts that paste nothing.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/ClipboardText.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "padplugin/pictures/PictureControl.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;
using uitest::Responder;

namespace {

// Puts layout texts on the clipboard, pastes them into LayoutDocuments and checks positions,
// selection, picture colours and message boxes. TextLine and PictureLine give single object lines,
// Copied wraps them with header, sizes and pictures, SetClipboardLayoutText stores the result and
// PasteLayoutObjects takes it from there. The clipboard outlives a single paste, so a test sets it
// before its first paste and may then paste the same text again. The window number inside the
// text, compared with the document's own, decides whether a paste is shifted. The last test runs
// the other way, from CopyLayoutObjects to a paste in a second document.
std::string TextLine(const std::string& left) {
    return "typftx\tlft" + left + "\ttop5\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatHej";
}

std::string PictureLine(const std::string& name) { return "typfim\tlft1\ttop1\twid10\thei10\trat0\tdat" + name; }

// The copied text as a window writes it: header, window, sizes, 0xFE, the lines, the pictures.
std::string Copied(long long window, const std::vector<std::string>& lines,
                   const std::vector<std::string>& pictures = {}) {
    // The window number stands both in the header and as the first line of the text, and the text
    // size counts that line and each line end. Copied(0, {TextLine("7")}) gives 3 + 54 + 2, so the
    // size entry is 59.
    std::string text = std::to_string(window) + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    std::string sizes = std::to_string(text.size()) + "\t";
    std::string bytes;
    // Sizes are those of the raw pictures before Base64. The pictures are joined first and encoded
    // as one block, so the sizes are what separates them again; an empty picture adds "0" and a
    // tab but no bytes.
    for (const std::string& picture : pictures) {
        sizes += std::to_string(picture.size()) + "\t";
        bytes += picture;
    }
    std::string copied = "LayoutEdit CopyObject\t" + std::to_string(window) + "\t" + sizes + "\xFE" + text;
    if (!bytes.empty()) copied += WrappedBase64(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return copied;
}

// Returns the values as text, not as numbers, so a shifted "12,00" can be told from an untouched
// "30".
std::vector<std::string> Lefts(const LayoutDocument& doc) {
    std::vector<std::string> lefts;
    for (const auto& object : doc.Objects()) lefts.push_back(core::GetKeyValue("lft", object->Hint));
    return lefts;
}

// An object without a picture gives an invalid QColor, which equals neither red nor blue. The
// object must have a picture control, since Picture() is used without a check.
QColor ColourOf(const LayoutObject& object) {
    const QImage& image = object.Picture()->image.picture.image;
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// The destructor also runs when an ASSERT leaves the test early, so the picture folders go in that
// case too. Its body runs before the members are destroyed, while both documents can still be
// used.
struct Documents {
    LayoutDocument first, second;
    ~Documents() {
        DeletePictureFolder(first);
        DeletePictureFolder(second);
    }
};

}  // namespace

TEST(ClipboardText, RepeatedPastesShiftOnlyInTheCopyingWindow) {
    Responder boxes(1);
    Documents docs;
    LayoutDocument& doc = docs.first;
    EXPECT_NE(docs.first.WindowNumber, docs.second.WindowNumber);
    SetClipboardLayoutText(Copied(doc.WindowNumber, {TextLine("10"), TextLine("20,5")}));
    // Each paste in the copying window adds 2 mm more than the one before: 10 becomes 12, 14 and
    // 16, and 20,5 becomes 22,50, 24,50 and 26,50. New objects go last, so index 4 is the first
    // object of the third paste, with top 5 + 6 = 11.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PasteLayoutObjects(doc));
    EXPECT_EQ(Lefts(doc), (std::vector<std::string>{"12,00", "22,50", "14,00", "24,50", "16,00", "26,50"}));
    EXPECT_EQ(core::GetKeyValue("top", doc.Objects()[4]->Hint), "11,00");
    // The selection holds the two objects of the latest paste, not the six pasted so far.
    ASSERT_EQ(doc.Selection().SelectionCount(), 2);
    EXPECT_EQ(doc.Selection().SelectedObject(0), doc.Objects()[4].get());

    // Another copy starts again at 2 mm.
    SetClipboardLayoutText(Copied(doc.WindowNumber, {TextLine("30")}));
    ASSERT_TRUE(PasteLayoutObjects(doc));
    // Had the count gone on from the three earlier pastes, this would be 38,00.
    EXPECT_EQ(Lefts(doc).back(), "32,00");

    // Another window, and the plain text another program pastes back, keep the places.
    ASSERT_TRUE(PasteLayoutObjects(docs.second));
    // The clipboard takes ownership of the QMimeData, so it is not deleted here. It carries plain
    // text alone, which makes the paste work from that form.
    auto* plain = new QMimeData;
    plain->setText(core::CpToQString(Copied(0, {TextLine("7")})));
    QGuiApplication::clipboard()->setMimeData(plain);
    ASSERT_TRUE(PasteLayoutObjects(docs.second));
    EXPECT_EQ(Lefts(docs.second), (std::vector<std::string>{"30", "7"}));
    EXPECT_TRUE(boxes.requests.empty());
}

TEST(ClipboardText, PicturesArriveWithTheirLines) {
    Responder boxes(1);
    Documents docs;
    LayoutDocument& doc = docs.second;
    doc.LayoutKind = kReaderContainer;
    const std::string red = fixtures::PngBytes(3, 3, Qt::red), blue = fixtures::PngBytes(3, 3, Qt::blue);
    // The middle picture was not found when it was copied: a 0 entry keeps the last one paired.
    const std::string copied =
        Copied(docs.first.WindowNumber, {PictureLine("Logo\\a.png"), PictureLine("gone.png"), PictureLine("c.png")},
               {red, "", blue});
    // The search starts at the last object line and steps past its line end, which is where the
    // Base64 begins. The checks below then fix the wrapping: a line end after 76 characters, and
    // one after the last, shorter line too.
    const std::size_t base64 = copied.find("\r\n", copied.find("dat"
                                                               "c.png")) +
                               2;
    EXPECT_EQ(copied.substr(base64 + 76, 2), "\r\n");
    EXPECT_EQ(copied.substr(copied.size() - 2), "\r\n");
    SetClipboardLayoutText(copied);
    ASSERT_TRUE(PasteLayoutObjects(doc));
    // The line whose picture is missing still becomes an object. Its 0 entry takes no bytes, so
    // the blue picture goes to the third line and not the second.
    ASSERT_EQ(doc.Objects().size(), 3u);
    EXPECT_EQ(ColourOf(*doc.Objects()[0]), QColor(Qt::red));
    EXPECT_EQ(ColourOf(*doc.Objects()[1]), QColor());
    EXPECT_EQ(ColourOf(*doc.Objects()[2]), QColor(Qt::blue));
    EXPECT_TRUE(FetchPictureFromFolder(doc, "Logo\\a.png"));
    EXPECT_FALSE(FetchPictureFromFolder(doc, "gone.png"));
}

TEST(ClipboardText, DamagedOrForeignTextsPasteNothing) {
    Documents docs;
    LayoutDocument& doc = docs.first;
    const std::string line = TextLine("10");
    // This text is 60 bytes: 3 for the window line, 55 for the object line and 2 for its end. The
    // cases below damage one part each, such as a size of 61, or a picture size of 4 where the
    // Base64 decodes to the 3 bytes of "abc".
    const std::string text = "1\r\n" + line + "\r\n";
    const std::string size = std::to_string(text.size());
    const std::string picture = WrappedBase64("abc");
    const struct {
        const char* what;
        std::string copied;
    } cases[] = {
        {"other text", "Hej\t1\t" + size + "\t\xFE" + text},
        {"no 0xFE", "LayoutEdit CopyObject\t1\t" + size + "\t" + text},
        {"negative size", "LayoutEdit CopyObject\t1\t-5\t\xFE" + text},
        {"huge size", "LayoutEdit CopyObject\t1\t99999999999999999999\t\xFE" + text},
        {"text past the end", "LayoutEdit CopyObject\t1\t" + std::to_string(text.size() + 1) + "\t\xFE" + text},
        {"picture past the end", "LayoutEdit CopyObject\t1\t" + size + "\t4\t\xFE" + text + picture},
        {"broken Base64", "LayoutEdit CopyObject\t1\t" + size + "\t3\t\xFE" + text + "YW*j\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Responder in each round ties any box to the case being traced. The document is
        // shared, so an object left by one case would also fail the following ones.
        Responder boxes(1);
        SetClipboardLayoutText(c.copied);
        EXPECT_FALSE(PasteLayoutObjects(doc));
        EXPECT_TRUE(doc.Objects().empty());
        EXPECT_TRUE(boxes.requests.empty());
    }

    // A line that does not convert: nothing of the paste stays, one box says why.
    Responder boxes(1);
    const std::string bad = "typftx\tlft1x\ttop5\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatHej";
    // The good line ahead of the bad one matters: its object may already exist when the second
    // line fails, and it must not remain in the document or the selection.
    SetClipboardLayoutText(Copied(doc.WindowNumber, {TextLine("1"), bad, TextLine("3")}));
    EXPECT_FALSE(PasteLayoutObjects(doc));
    EXPECT_TRUE(doc.Objects().empty());
    EXPECT_EQ(doc.Selection().SelectionCount(), 0);
    // In the reported line top has gone from 5 to 7,00 while lft is still "1x", because a value
    // that is no number cannot be shifted.
    ASSERT_EQ(boxes.requests.size(), 1u);
    // The line as it was pasted: shifted by the paste's 2 mm.
    EXPECT_EQ(boxes.requests[0].text,
              "'1x' \xE4r inte ett giltigt tal\r\ntypftx\tlft1x\ttop7,00\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatHej");
    // A failed paste does not count, so the next one starts at 2 mm again and not at 4.
    EXPECT_EQ(doc.PasteCount, 0);
}

TEST(ClipboardText, CopiedObjectsAsOneTextAndBack) {
    fixtures::ProgramHomeScope home;
    Responder boxes(1);
    Documents docs;
    LayoutDocument& doc = docs.first;
    doc.LayoutKind = kReaderContainer;
    const std::string logo = fixtures::PngBytes(30, 20, Qt::red);
    ASSERT_TRUE(EnsurePictureFolder(doc, true));
    ASSERT_TRUE(SavePictureToFolder(doc, "Logo\\a.png", QByteArray(logo.data(), static_cast<qsizetype>(logo.size()))));
    std::vector<LayoutObject*> objects;
    for (const std::string& line :
         {TextLine("10"), PictureLine("Logo\\a.png"), PictureLine("gone.png"), PictureLine("Logo\\a.png")}) {
        // The factory takes its line from the document, so PendingLine has to be set before each
        // call.
        doc.PendingLine = line;
        const FactoryResult made = CreateLayoutObjects(doc, kFromPendingLine);
        ASSERT_TRUE(made.ok()) << made.error;
        objects.push_back(made.object);
    }
    // Two of the four objects are selected, and the expected text below holds those two and no
    // others.
    for (int i : {0, 1}) doc.Selection().SelectObject(objects[static_cast<std::size_t>(i)]);
    // A count left from earlier pastes; copying has to bring it back to 0, as checked further
    // down.
    doc.PasteCount = 5;
    const std::string window = std::to_string(doc.WindowNumber);
    const std::string copied = CopyLayoutObjects(doc, window);
    // The copied lines hold keys the source lines lacked, such as ang0 and col0, so a copy is not
    // the pending line repeated.
    const std::string text = window + "\r\n" +
                             "typftx\tlft10\ttop5\twid20\thei8\tang0\tfnmArial\tfsz3,33\tfsp10\tfst0\tcol0\t"
                             "fxs0\tdatHej\r\n" +
                             "typfim\tlft1\ttop1\twid10\thei10\trat0\tang0\tdatLogo\\a.png\r\n";
    std::string base64;
    const QByteArray encoded = QByteArray(logo.data(), static_cast<qsizetype>(logo.size())).toBase64();
    // The expected wrapping is built here without WrappedBase64, so the two can be compared. An
    // encoded length of 100 would give lines of 76 and 24 characters, each with its line end.
    for (qsizetype at = 0; at < encoded.size(); at += 76) base64 += encoded.mid(at, 76).toStdString() + "\r\n";
    EXPECT_EQ(copied, "LayoutEdit CopyObject\t" + window + "\t" + std::to_string(text.size()) + "\t" +
                          std::to_string(logo.size()) + "\t\xFE" + text + base64);
    EXPECT_EQ(doc.PasteCount, 0);
    EXPECT_EQ(ClipboardLayoutText(), copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), core::CpToQString(copied));

    // All four: the missing picture is copied as a 0 entry, so the last one keeps its picture in a
    // window whose picture folder was empty.
    doc.Selection().ClearSelection();
    for (LayoutObject* object : objects) doc.Selection().SelectObject(object);
    const std::string all = CopyLayoutObjects(doc, window);
    // The label has no entry in the size list, the missing picture has a 0, and the picture used
    // twice is listed twice.
    EXPECT_NE(all.find("\t" + std::to_string(logo.size()) + "\t0\t" + std::to_string(logo.size()) + "\t\xFE"),
              std::string::npos);
    LayoutDocument& other = docs.second;
    other.LayoutKind = kReaderContainer;
    ASSERT_TRUE(PasteLayoutObjects(other));
    ASSERT_EQ(other.Objects().size(), 4u);
    EXPECT_EQ(ColourOf(*other.Objects()[1]), QColor(Qt::red));
    EXPECT_EQ(ColourOf(*other.Objects()[3]), QColor(Qt::red));
    EXPECT_EQ(core::GetKeyValue("lft", other.Objects()[0]->Hint), "10");
}
