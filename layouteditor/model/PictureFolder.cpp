/*
 * Keeps one document's pictures as files in a temporary folder of its own and turns picture bytes,
 * from there or from ordinary files, into images. EnsurePictureFolder has to succeed before
 * pictures can be saved or fetched, since both give up when the document's folder does not exist.
 * Fetching fills the document's PictureStream, the one buffer the decoding routines share, and the
 * file extension of the picture name then picks the decoder. Another part fits object boxes to
 * their pictures' proportions and redraws metafiles, which depend on the box size.
 */
#include "layouteditor/model/PictureFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/FileHelpers.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ui/MessageBoxes.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/pictures/PictureControl.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/PictureDecoder.h"
#include "printing/pictures/PictureFiles.h"

namespace layouteditor {

namespace {

constexpr int kFolderStopIcon = 16;

// The text is Windows-1252, so the Swedish letter is written as its byte; the "p" after it is no
// hexadecimal digit, so the escape ends where it should.
void CannotOpen(std::string_view name) {
    core::ShowMessageBoxFlags("Kunde inte \xF6ppna " + std::string(name), kFolderStopIcon);
}

// An empty path is no folder, which is how a document without a picture folder is told apart
// before the file system is asked.
bool FolderExists(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::stat(core::DiskPath(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A JPEG as a 24-bit bitmap of its own size; false when it does not decode.
bool LoadJpeg(printing::LayoutImage& image, const QByteArray& bytes) {
    // Decoded into a local image first, so bytes that do not decode leave the picture already in
    // the image as it was.
    QImage decoded;
    if (!decoded.loadFromData(bytes, "JPEG")) return false;
    image.picture.Clear();
    image.picture.kind = printing::PictureKind::Jpg;
    image.picture.image = decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

// Keeps the pixel format the decoder chose, so the transparency of a PNG or GIF survives, which
// the conversion in LoadJpeg would drop. As there, a failed decode leaves the image unchanged.
bool LoadRaster(printing::LayoutImage& image, const QByteArray& bytes, const char* format, printing::PictureKind kind) {
    QImage decoded;
    if (!decoded.loadFromData(bytes, format)) return false;
    image.picture.Clear();
    image.picture.kind = kind;
    image.picture.image = decoded;
    return true;
}

}  // namespace

// Saving and fetching both go through this function, so a picture name leads to the same file each
// time. An empty result makes both of them refuse the name.
std::string FolderFileName(std::string_view name) { return padplugin::MakeValidFileName(name, false); }

bool EnsurePictureFolder(LayoutDocument& doc, bool clear) {
    doc.PictureStream = {};
    if (!FolderExists(doc.PictureFolder)) {
        // The recorded folder is empty or gone from the disk, so its name is forgotten before a
        // new one is looked for; the loop below runs only while the name is empty.
        doc.PictureFolder.clear();
        const std::string base = core::AddTrailingBackslash(core::TempFolder()) + "LayoutEdit_LogoDir_";
        // mkdir fails on a name that exists (folder or file), so each editor gets a folder of its
        // own, also against another process.
        for (int n = 1; n < 100000 && doc.PictureFolder.empty(); ++n) {
            const std::string folder = base + std::to_string(n);
            // With numbers 1 and 2 taken, mkdir fails twice with EEXIST and the third call makes
            // the folder. Another error, such as a missing parent folder, would fail for each
            // number alike, so it ends the search at once. Mode 0700 keeps the folder to the
            // current user.
            if (::mkdir(core::DiskPath(folder).c_str(), 0700) == 0)
                doc.PictureFolder = folder + "/";
            else if (errno != EEXIST)
                return false;
        }
        if (doc.PictureFolder.empty()) return false;
    }
    if (clear) ClearPictureFolder(doc);
    return true;
}

void ClearPictureFolder(LayoutDocument& doc) {
    doc.PictureStream = {};
    if (!FolderExists(doc.PictureFolder)) return;
    // Every entry, also one whose name starts with "." (a picture named ".png" is saved so).
    std::error_code error;
    // The paths are gathered before anything is deleted, because whether a directory iterator
    // still shows entries removed during the walk is unspecified.
    std::vector<std::filesystem::path> files;
    for (auto entry = std::filesystem::directory_iterator(core::DiskPath(doc.PictureFolder), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        files.push_back(entry->path());
    // This form of remove reports through the error code instead of throwing, so a file that
    // cannot be deleted does not keep the rest from being deleted.
    for (const std::filesystem::path& file : files) std::filesystem::remove(file, error);
}

void DeletePictureFolder(LayoutDocument& doc) {
    ClearPictureFolder(doc);
    // rmdir takes away an empty folder only, hence the clearing first. The name is dropped even if
    // rmdir fails, and saving or fetching then gives false until EnsurePictureFolder has made
    // another folder.
    if (!doc.PictureFolder.empty()) ::rmdir(core::DiskPath(doc.PictureFolder).c_str());
    doc.PictureFolder.clear();
}

bool SavePictureToFolder(LayoutDocument& doc, std::string_view name, const QByteArray& bytes) {
    const std::string file = FolderFileName(name);
    if (file.empty() || !FolderExists(doc.PictureFolder)) return false;
    const std::string path = doc.PictureFolder + file;
    // O_EXCL makes the test for an existing file and the creation one step, so when two picture
    // names give the same file name the first one saved stays.
    const int fd = ::open(core::DiskPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // write may take fewer bytes than it was given, so anything short of the full count is
    // reported as a failure.
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    ::close(fd);
    return written;
}

bool FetchPictureFromFolder(LayoutDocument& doc, std::string_view name) {
    const std::string file = FolderFileName(name);
    if (file.empty() || !FolderExists(doc.PictureFolder)) return false;
    std::ifstream in(core::DiskPath(doc.PictureFolder + file), std::ios::binary);
    if (!in) return false;
    // Stream buffer iterators take the raw bytes, white space and zeros included, which formatted
    // reading with >> would not.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The array copies the bytes, with an explicit length so that zero bytes do not end it, and so
    // outlives the local string. PictureStream is first touched here, after the file has opened.
    doc.PictureStream.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    doc.PictureStream.position = 0;
    return true;
}

// The decoder is chosen by the extension of the name, not by the content. A name with an extension
// not listed here leaves the image as it is, without a message.
void LoadPictureStream(LayoutDocument& doc, printing::LayoutImage& image, std::string_view name) {
    const QByteArray& bytes = doc.PictureStream.bytes;
    if (bytes.isEmpty()) return CannotOpen(name);
    const std::string ext = printing::LowerFileExt(name);
    if (ext == ".jpg" || ext == ".jpeg") {
        LoadJpeg(image, bytes);
    } else if (ext == ".wmf" || ext == ".emf") {
        // Metafiles are drawn from memory only.
        const bool metafile = ext == ".wmf" ? printing::IsPlaceableWmf(bytes) : printing::IsEmf(bytes);
        // The signature is tested before the metafile loader is called, so bytes that merely carry
        // a metafile's extension end in the message box.
        if (!metafile || !padplugin::LoadMetafileStreamToImage(image, doc.PictureStream, false)) CannotOpen(name);
    } else if (ext == ".bmp") {
        if (!LoadRaster(image, bytes, "BMP", printing::PictureKind::Bmp)) CannotOpen(name);
    } else if (ext == ".png") {
        if (!LoadRaster(image, bytes, "PNG", printing::PictureKind::Png)) CannotOpen(name);
    } else if (ext == ".gif") {
        if (!LoadRaster(image, bytes, "GIF", printing::PictureKind::Gif)) CannotOpen(name);
    }
}

// True means that the folder held the file, not that it decoded; by then LoadPictureStream has
// dealt with a bad picture. The stream is emptied afterwards, so the bytes are not held twice.
bool LoadPictureFromFolder(LayoutDocument& doc, printing::LayoutImage& image, std::string_view name) {
    if (!FetchPictureFromFolder(doc, name)) return false;
    LoadPictureStream(doc, image, name);
    doc.PictureStream = {};
    return true;
}

bool ReloadMetafilePicture(LayoutDocument& doc, printing::LayoutImage& image, const std::string& hint) {
    std::int32_t angle = 0;
    const std::string ang = core::GetKeyValue("ang", hint);
    // Both tests are needed: a number too large for 32 bits may look like an integer and still
    // fail to convert. An unusable angle counts as 0.
    if (!core::IsInteger(ang) || !core::TryStrToInt32(ang, &angle)) angle = 0;
    // A quarter turn exchanges width and height, so the loader is told to swap them before
    // RotateImage turns the result; at 180 degrees they stay as they are.
    const bool swap = angle == 90 || angle == 270;
    const std::string fln = core::GetKeyValue("fln", hint);
    const bool loaded = FetchPictureFromFolder(doc, fln)
                            ? padplugin::LoadMetafileStreamToImage(image, doc.PictureStream, swap)
                            : padplugin::LoadMetafileFileToImage(image, core::ExpandRelativePath(fln), swap);
    if (angle != 0) padplugin::RotateImage(angle, image);
    return loaded;
}

void FitPictureRatio(LayoutDocument& doc, LayoutObject& object, SelectionMark* mark) {
    const bool fixed = object.Tag() == kFixedPicture;
    const bool dynamic = object.Tag() == kDynamicPicture;
    const std::string rat = core::GetKeyValue("rat", object.Hint);
    // The early returns here and below leave the mark alone as well. A picture object without a
    // picture control does not return early, and its mark still takes the object's size.
    if ((fixed || dynamic) && rat == "0") return;
    if (dynamic && core::GetKeyValue("knd", object.Hint) == "DB") return;
    padplugin::PictureControl* picture = object.Picture();
    if ((fixed || dynamic) && picture) {
        const QSize shown = picture->image.picture.image.size();
        // Both sizes are divisors below, so an empty picture has to stop here.
        if (shown.width() <= 0 || shown.height() <= 0) return;
        const double pw = shown.width();
        const double ph = shown.height();
        QRect box = object.Bounds();
        // The box only shrinks. A 200 by 100 picture in a 100 by 100 box gives 1 against 0.5, so
        // the height becomes 100 * 100 / 200 = 50. In a 300 by 50 box it gives 0.5 against 1.5, so
        // the width becomes 50 * 200 / 100 = 100.
        if (box.height() / ph >= box.width() / pw)
            box.setHeight(static_cast<int>(std::nearbyint(box.width() * ph / pw)));
        else
            box.setWidth(static_cast<int>(std::nearbyint(box.height() * pw / ph)));
        // The new bounds must be set before the metafile is reloaded, because it is drawn for the
        // size of the box.
        object.SetBounds(box);
        const std::string ext = printing::LowerFileExt(core::GetKeyValue("fln", object.Hint));
        if (fixed && (ext == ".wmf" || ext == ".emf")) ReloadMetafilePicture(doc, picture->image, object.Hint);
    }
    if (mark) mark->bounds.setSize(object.Bounds().size());
}

void FitCurrentPictureRatio(LayoutDocument& doc) {
    if (doc.CurrentObject) FitPictureRatio(doc, *doc.CurrentObject, nullptr);
}

bool LoadPictureFile(printing::LayoutImage& image, std::string_view fileName) {
    const std::string path = core::ExpandRelativePath(fileName);
    // The file is opened under the path found, which may differ from the one asked for; the
    // messages show the expanded path.
    const auto found = printing::FindExistingFile(path);
    if (!found) {
        core::ShowMessageBoxFlags("Kunde inte hitta " + path, kFolderStopIcon);
        return false;
    }
    const std::string ext = printing::LowerFileExt(*found);
    if (ext == ".jpg" || ext == ".jpeg") {
        std::string bytes;
        // A JPEG that does not decode is skipped without a message.
        return printing::ReadWholeFile(*found, &bytes) &&
               LoadJpeg(image, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    const bool loaded = ext == ".wmf" || ext == ".emf" ? padplugin::LoadMetafileFileToImage(image, *found, false)
                                                       : printing::LoadImageFile(image, *found);
    if (!loaded) CannotOpen(path);
    return loaded;
}

// Just these three members are taken over; whatever else the control's image holds stays.
void TakeLoadedPicture(padplugin::PictureControl& control, const printing::LayoutImage& loaded) {
    control.image.picture = loaded.picture;
    control.image.transparentColour = loaded.transparentColour;
    control.image.transparent = loaded.transparent;
}

std::string PictureStartFolder(const LayoutDocument& doc, std::string_view current) {
    // The candidates are tried in order. Without a current picture the first is an empty string,
    // which the loop passes over, so the layout's own folder comes next.
    for (const std::string& path :
         {current.empty() ? std::string() : core::ExpandRelativePath(current), doc.FileName}) {
        if (path.empty()) continue;
        const std::string folder = core::GetFolderPart(path, true);
        if (!folder.empty() && core::FolderExists(folder)) return folder;
    }
    return core::AddTrailingBackslash(core::ProgramFolder());
}

}  // namespace layouteditor
