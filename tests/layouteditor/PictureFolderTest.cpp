// The picture folder: one folder per document in the temporary folder, names that stay inside it,
// saves that never overwrite, fetches into the picture stream, metafiles drawn from memory only,
// and the folder gone at the end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/PictureFolder.h"
#include "padplugin/pictures/PictureControl.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;

namespace {

// TMPDIR pointed at a fresh folder while it lives.
struct FreshTemp {
    // Declared first, so it is destroyed last: the destructor's body has put TMPDIR back before
    // the folder goes.
    testsupport::TempDir dir;
    // qgetenv gives an empty array for an unset and for an empty variable, so this flag tells them
    // apart. Both values are read before the constructor's body overwrites TMPDIR.
    bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    QByteArray previous = qgetenv("TMPDIR");
    FreshTemp() { qputenv("TMPDIR", QByteArray::fromStdString(dir.path())); }
    ~FreshTemp() {
        if (wasSet)
            qputenv("TMPDIR", previous);
        else
            qunsetenv("TMPDIR");
    }
};

// True for folders as well as files. A failing stat for another reason than a missing path also
// counts as not existing.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened reads as an empty string, which the callers see as wrong contents.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts hidden names too. A folder that cannot be opened gives 0, so 0 alone does not prove that
// the folder is there.
int EntriesIn(const std::string& folder) {
    int count = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
        ::closedir(dir);
    }
    return count;
}

}  // namespace

TEST(PictureFolder, EachDocumentGetsAFolderOfItsOwn) {
    FreshTemp temp;
    // The plain file occupies number 1, so the documents get 2 and 3: a taken number is passed
    // over even when a file holds it.
    std::ofstream(temp.dir.file("LayoutEdit_LogoDir_1")) << "a file, not a folder";
    LayoutDocument first;
    LayoutDocument second;
    ASSERT_TRUE(EnsurePictureFolder(first, false));
    ASSERT_TRUE(EnsurePictureFolder(second, false));
    EXPECT_EQ(first.PictureFolder, temp.dir.file("LayoutEdit_LogoDir_2/"));
    EXPECT_EQ(second.PictureFolder, temp.dir.file("LayoutEdit_LogoDir_3/"));

    // Names stay inside the folder and one name's file is never overwritten.
    EXPECT_TRUE(SavePictureToFolder(first, "Logo\\a.jpg", "one"));
    // The backslash of the first name became "_", so both names mean the same file; the second
    // save is refused and "one" stays.
    EXPECT_FALSE(SavePictureToFolder(first, "Logo_a.jpg", "two"));
    EXPECT_EQ(ReadAll(first.PictureFolder + "Logo_a.jpg"), "one");
    EXPECT_TRUE(SavePictureToFolder(first, "../../x.jpg", "three"));
    EXPECT_FALSE(Exists(temp.dir.file("x.jpg")));
    // The two entries are Logo_a.jpg and the renamed x.jpg: the dotted path was saved inside the
    // folder, and the refused save added nothing.
    EXPECT_EQ(EntriesIn(first.PictureFolder), 2);
    EXPECT_FALSE(SavePictureToFolder(first, "", "none"));

    EXPECT_TRUE(FetchPictureFromFolder(first, "Logo_a.jpg"));
    EXPECT_EQ(first.PictureStream.bytes, QByteArray("one"));
    // A failed fetch leaves the stream as the last successful one filled it.
    EXPECT_FALSE(FetchPictureFromFolder(first, "other.jpg"));
    EXPECT_EQ(first.PictureStream.bytes, QByteArray("one"));

    // A picture named only by its extension has a hidden file name; emptying and removing the
    // folder takes it too.
    EXPECT_TRUE(SavePictureToFolder(first, ".png", "hidden"));
    EXPECT_EQ(ReadAll(first.PictureFolder + ".png"), "hidden");
    // With true the folder is emptied but stays usable, so the name .png, refused while its file
    // existed, can be saved again.
    ASSERT_TRUE(EnsurePictureFolder(first, true));
    EXPECT_EQ(EntriesIn(first.PictureFolder), 0);
    EXPECT_TRUE(SavePictureToFolder(first, ".png", "hidden"));

    DeletePictureFolder(first);
    EXPECT_FALSE(Exists(temp.dir.file("LayoutEdit_LogoDir_2")));
    EXPECT_TRUE(Exists(second.PictureFolder));
    DeletePictureFolder(second);
}

TEST(PictureFolder, PicturesLoadFromMemory) {
    FreshTemp temp;
    testsupport::TempDir home;
    // The program folder is swapped for an empty one, so that the count at the end shows whether
    // loading wrote anything there.
    const std::string previousHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    std::vector<std::string> boxes;
    // The responder answers 1 at once, so no box waits for a user. It refers to the local list of
    // texts and must be replaced before the test returns.
    const auto previous = core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return 1;
    });

    LayoutDocument doc;
    ASSERT_TRUE(EnsurePictureFolder(doc, true));
    SavePictureToFolder(doc, "a.wmf", QByteArray::fromStdString(fixtures::WmfBytes()));
    SavePictureToFolder(doc, "b.jpg", QByteArray::fromStdString(fixtures::JpegBytes(30, 20, Qt::red)));
    // Cut to 40 bytes, the metafile is there but cannot be drawn; the empty d.bmp is the same case
    // with no data at all.
    SavePictureToFolder(doc, "c.emf", QByteArray::fromStdString(fixtures::EmfBytes().substr(0, 40)));
    SavePictureToFolder(doc, "d.bmp", "");

    printing::LayoutImage image;
    image.width = 40;
    image.height = 20;
    EXPECT_TRUE(LoadPictureFromFolder(doc, image, "a.wmf"));
    EXPECT_FALSE(image.picture.image.isNull());
    EXPECT_TRUE(LoadPictureFromFolder(doc, image, "b.jpg"));
    EXPECT_EQ(image.picture.image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.picture.image.size(), QSize(30, 20));
    EXPECT_TRUE(boxes.empty());
    // The result tells whether the name was found, not whether the picture could be read: a broken
    // file gives true and a message, a missing one false.
    EXPECT_TRUE(LoadPictureFromFolder(doc, image, "c.emf"));
    EXPECT_TRUE(LoadPictureFromFolder(doc, image, "d.bmp"));
    // The texts are Latin-1, where \xF6 is one byte.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Kunde inte \xF6ppna c.emf", "Kunde inte \xF6ppna d.bmp"}));
    EXPECT_FALSE(LoadPictureFromFolder(doc, image, "missing.jpg"));
    EXPECT_EQ(EntriesIn(home.path()), 0);

    DeletePictureFolder(doc);
    core::SetMessageBoxResponder(previous);
    core::SetProgramFolder(previousHome);
}

TEST(PictureFolder, FitPictureRatio) {
    LayoutDocument doc;
    // The box shrinks to the picture's proportions and does not grow. For a 200x100 picture in a
    // 100x100 box the height becomes 100*100/200 = 50; for 100x200 the height would be 200, so the
    // width becomes 50 instead.
    const struct {
        int kind;
        const char* hint;
        QSize box;
        QSize picture;
        QSize fitted;  // the box afterwards; the mark's size when it changed
    } rows[] = {
        {kFixedPicture, "rat1\t", {100, 100}, {200, 100}, {100, 50}},   // the height follows
        {kFixedPicture, "", {100, 100}, {100, 200}, {50, 100}},         // the width follows
        {kDynamicPicture, "knd41\t", {5, 10}, {2, 1}, {5, 2}},          // 2.5 to the even neighbour
        {kFixedPicture, "rat0\t", {100, 100}, {200, 100}, {100, 100}},  // left as it is
        {kDynamicPicture, "rat0\t", {100, 100}, {200, 100}, {100, 100}},
        {kDynamicPicture, "rat1\tkndDB\t", {100, 100}, {200, 100}, {100, 100}},
        {kFixedPicture, "rat1\t", {100, 100}, {0, 0}, {100, 100}},  // no picture
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.hint);
        LayoutObject* object = doc.AddObject(row.kind);
        object->Hint = row.hint;
        object->SetBounds(QRect(QPoint(3, 4), row.box));
        // Only the image's size counts here; its pixels are left unset.
        if (!row.picture.isEmpty()) object->Picture()->image.picture.image = QImage(row.picture, QImage::Format_RGB32);
        // The mark starts at 1x1, a size no row expects, so a changed mark can be told from an
        // untouched one. Its position must stay in both cases.
        SelectionMark mark{object, QRect(7, 8, 1, 1)};
        FitPictureRatio(doc, *object, &mark);
        EXPECT_EQ(object->Bounds(), QRect(QPoint(3, 4), row.fitted));
        EXPECT_EQ(mark.bounds, row.fitted == row.box ? QRect(7, 8, 1, 1) : QRect(QPoint(7, 8), row.fitted));

        // The first call has already fitted the box, so it is set back before the same row is
        // tried through the current object, this time without a mark.
        object->SetBounds(QRect(QPoint(3, 4), row.box));
        doc.CurrentObject = object;
        FitCurrentPictureRatio(doc);
        EXPECT_EQ(object->Bounds(), QRect(QPoint(3, 4), row.fitted));
    }

    // Any other kind keeps its box; the mark takes the object's size.
    LayoutObject* shape = doc.AddObject(kShapeObject);
    shape->SetBounds(QRect(0, 0, 30, 10));
    SelectionMark mark{shape, QRect(7, 8, 1, 1)};
    FitPictureRatio(doc, *shape, &mark);
    EXPECT_EQ(shape->Bounds(), QRect(0, 0, 30, 10));
    EXPECT_EQ(mark.bounds, QRect(7, 8, 30, 10));
}

TEST(PictureFolder, NamesThatCannotLeaveTheFolder) {
    FreshTemp temp;
    LayoutDocument doc;
    ASSERT_TRUE(EnsurePictureFolder(doc, false));
    // Dots become "_" except an extension's, so no name is "." or "..".
    EXPECT_EQ(FolderFileName(".."), "__");
    // The first dot is kept, as in .png, and the three after it are replaced.
    EXPECT_EQ(FolderFileName("...."), ".___");
    EXPECT_TRUE(SavePictureToFolder(doc, "..", "a"));
    EXPECT_TRUE(SavePictureToFolder(doc, "....", "b"));
    // A name too long for the file system saves nothing and fetches nothing.
    std::string longName(300, 'a');
    // The name is now 304 characters long, above the usual limit of 255 bytes for one file name.
    longName.append(".jpg");
    EXPECT_FALSE(SavePictureToFolder(doc, longName, "c"));
    EXPECT_FALSE(FetchPictureFromFolder(doc, longName));
    EXPECT_EQ(EntriesIn(doc.PictureFolder), 2);
    // The one entry is the document's own folder, so nothing was written beside it.
    EXPECT_EQ(EntriesIn(temp.dir.path()), 1);
    DeletePictureFolder(doc);
}
