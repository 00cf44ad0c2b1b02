// The folders and fixed files of the page themes, and the checks on names that reach paths.
//
// The System folder is "System/" in the program home; the themes root is its "Themes/", or its
// "Wizards/" when no "Themes" folder exists; a theme is a subfolder of the themes root, named
// after the theme. Fixed names ("System", "index.htm", "style.css" ...) are found ignoring case.
// Paths and names are Windows-1252; folders end in "/". A name that would leave its folder
// ("..", separators where none belong, absolute forms, drive letters) counts as missing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace themes {

/// The text that marks a special theme's page (compared ignoring case).
inline constexpr std::string_view kSpecialThemeMarker = "<!-- Special Theme -->";

/// "System/" in the program home.
std::string SystemFolderPath();
/// The System folder's "Themes/" when that folder exists, else its "Wizards/".
std::string ThemesRootPath();
/// The folder of theme Name; the themes root for an empty Name; "" when Name is not a bare
/// folder name.
std::string ThemeFolderPath(std::string_view name);
/// A theme name typed for a new or renamed theme folder, as given or cut: trailing "\\" and
/// "/" and outer blanks removed.
std::string CleanItemName(std::string_view typed);
/// True when Name may name a theme or language: not empty, ".", "..", not starting with "."
/// (hidden), and free of "/", "\\", ":", "*", "?", a double quote, "<", ">", "|", ";" and
/// control characters (TAB included). A "?" also stands for a typed character that has no
/// Windows-1252 form. False shows no message; the caller says the name cannot be used.
bool CheckItemName(std::string_view name);
/// The box text for a refused name: Namnet "<name>" kan inte anv\xE4ndas.
std::string ItemNameRefusedText(std::string_view name);
/// The names of the themes (the themes root's subfolders), sorted ignoring case.
std::vector<std::string> ListThemes();
/// The page or file Name ("index.htm", "style.css" ...) in Folder, found ignoring case; the
/// path as given when it does not exist; "" when Name is not a bare file name.
std::string ThemeFilePath(std::string_view folder, std::string_view name);
/// The theme's picture beside its folder: the themes root's Name followed by the first of
/// ".jpg", ".jpeg", ".bmp", ".gif", ".png" that exists; "" when none does.
std::string ThemePicturePath(std::string_view name);

/// True when the page text holds the special-theme marker.
bool IsSpecialTheme(std::string_view html);

/// The logo picture File of a page in PageFolder: "" unless File is a bare file name.
std::string LogoFilePath(std::string_view pageFolder, std::string_view file);
/// True for the background-picture references a style sheet may hold: a bare file name, or
/// "../Background/" or "../../Background/" followed by one.
bool IsValidBackgroundRef(std::string_view ref);
/// The file a background-picture reference of a page in PageFolder names; "" when the reference
/// is not valid.
std::string BackgroundPicturePath(std::string_view pageFolder, std::string_view ref);

/// The href of the first linked style sheet ("<link" with a rel holding "stylesheet") of the
/// page text, quotes removed; "" when there is none.
std::string StyleSheetHref(std::string_view html);
/// The existing style-sheet file that the page file PageFile links first, found ignoring case
/// below the page's folder; "" when there is none, it lies outside that folder or is missing.
std::string StyleSheetPath(std::string_view pageFile);

}  // namespace themes
