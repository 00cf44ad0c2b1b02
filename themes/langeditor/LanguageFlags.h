// The flag pictures of the languages: the file shown for a language, the 32 x 16 pictures of the
// language tabs, and replacing a language's flag.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

namespace themes {

/// The flag file of language Name: the first existing of ".jpg", ".jpeg", ".bmp", ".wmf",
/// ".emf", ".png" in the System folder; "" when there is none.
std::string FlagPicturePath(std::string_view name);

/// A language's tab pictures, 32 x 16: the flag and its grey copy, each with the colour of its
/// top-left pixel transparent; without a flag (or with one that is no picture) both plain white.
struct FlagPictures {
    QImage active;
    QImage inactive;
};
FlagPictures LoadFlagPictures(std::string_view name);

/// The grey level a flag pixel gets in the inactive picture (96 to 223).
int FlagGrey(QRgb pixel);

/// Makes ChosenFile the flag of language Name: "<name>.bmp", the picture the flag bar shows (a
/// BMP copied as it is, any other picture written as a BMP; no other copy is kept); then
/// ShownBefore, the flag shown so far, is deleted unless it is that file or the chosen one. False,
/// the old flag kept, when the picture cannot be read or the file cannot be written.
bool ReplaceFlag(std::string_view name, std::string_view chosenFile, std::string_view shownBefore);

}  // namespace themes
