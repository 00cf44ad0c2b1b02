/*
 * Finds a language's flag file, turns it into the two small tab pictures and swaps in a newly
 * chosen flag. Loading and replacing both depend on the search order of FlagPicturePath, where the
 * first existing ending wins. The grey picture is computed from the finished coloured one, so the
 * two share the same layout.
 */
#include "themes/langeditor/LanguageFlags.h"

#include <filesystem>

#include "core/Cp1252.h"
#include "core/TextCompare.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureFit.h"
#include "themes/LanguageFile.h"
#include "themes/StringListFile.h"

namespace themes {

namespace {

constexpr int kFlagWidth = 32;
constexpr int kFlagHeight = 16;

// Every pixel of Key's colour made transparent.
QImage WithTransparentColour(const QImage& picture, QRgb key) {
    // Format_ARGB32 makes each scan line an array of QRgb. The comparison leaves alpha out, and a
    // match becomes 0, which is fully transparent.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
    }
    return out;
}

QRgb GreyPixel(QRgb pixel) {
    const int g = FlagGrey(pixel);
    return qRgb(g, g, g);
}

std::string Extension(std::string_view fileName) {
    const auto slash = fileName.find_last_of("/\\");
    const auto dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder name, so "a.b/flag" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return core::LowerCaseAscii(fileName.substr(dot));
}

}  // namespace

std::string FlagPicturePath(std::string_view name) {
    for (std::string_view ending : {".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png"}) {
        const std::string path = LanguageFilePath(name, ending);
        if (FileExists(path)) return path;
    }
    return {};
}

// White gives 255 / 2 + 96 = 223 and black gives 96.
int FlagGrey(QRgb pixel) { return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3 / 2 + 96; }

FlagPictures LoadFlagPictures(std::string_view name) {
    QImage picture;
    const std::string path = FlagPicturePath(name);
    if (path.empty() || !printing::LoadPictureGdiPlus(path, picture) || picture.isNull()) {
        QImage white(kFlagWidth, kFlagHeight, QImage::Format_ARGB32);
        white.fill(Qt::white);
        return {white, white};
    }
    const QRgb topLeft = picture.pixel(0, 0);
    QImage flag(kFlagWidth, kFlagHeight, QImage::Format_RGB32);
    // The colour is passed with red in the lowest byte, whereas QRgb keeps blue there.
    printing::StretchDrawFit(picture, flag, qRed(topLeft) | (qGreen(topLeft) << 8) | (qBlue(topLeft) << 16), true);
    QImage grey = flag;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, GreyPixel(grey.pixel(x, y)));
    // The grey copy needs its key sent through the same grey formula, or its background would not
    // match.
    return {WithTransparentColour(flag, topLeft), WithTransparentColour(grey, GreyPixel(topLeft))};
}

bool ReplaceFlag(std::string_view name, std::string_view chosenFile, std::string_view shownBefore) {
    const std::string bitmapPath = LanguageFilePath(name, ".bmp");
    QImage picture;
    // Loading comes first even for a bitmap that is only copied, so an unreadable file never
    // replaces the flag.
    if (bitmapPath.empty() || !printing::LoadPictureGdiPlus(chosenFile, picture)) return false;
    // A bitmap is copied as it is; any other picture is written as one.
    if (Extension(chosenFile) == ".bmp") {
        std::string bytes;
        if (!ReadWholeFile(chosenFile, bytes) || !ReplaceWholeFile(bitmapPath, bytes)) return false;
    } else if (!printing::SaveBitmapToFile(picture, bitmapPath, 100)) {
        return false;
    }
    // A remaining ".jpg" would be found before the new ".bmp", so the old file goes once the new
    // one is written.
    if (!shownBefore.empty() && shownBefore != bitmapPath && shownBefore != chosenFile) {
        std::error_code error;
        std::filesystem::remove(core::CpToUtf8(shownBefore), error);
    }
    return true;
}

}  // namespace themes
