// The page files of the visitor pages: finding the group and result pages, the page context of
// "GetVal", and the small path rules the page commands share. Paths are Windows-1252, built with
// "/"; a path from the browser may hold "\" and is compared with separators made alike and
// letter case ignored. Files are looked up ignoring case and given with their real names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace registration {

/// The full path of the page file Name + ".htm", the first that exists of: Folder + the file
/// (when Folder is not empty); the active theme's folder + the file; the theme root + the file;
/// the System folder + the current language + "_" + the file. "" when none exists, or when Name
/// is not a bare name.
std::string FindPage(std::string_view name, std::string_view folder);

/// Sets "Tema" and then "Datum" in Context: "Tema" is "(Försida)" while the themes' front page
/// is shown, else the theme folder of the current URL ("" outside the theme root); "Datum" is
/// today as "yyyy-mm-dd".
void GetPageContext(std::string_view currentUrl, std::string& context);

/// Path with every "\" made "/".
std::string SlashPath(std::string_view path);
/// True when A and B name the same path: separators made alike, letter case ignored.
bool SamePath(std::string_view a, std::string_view b);
/// True when Path names an existing regular file.
bool PageFileExists(std::string_view path);
/// Folder + Base + the first of Extensions for which a file exists (found ignoring case); ""
/// when none does or when Base is not a bare name.
std::string FirstFileWithExt(std::string_view folder, std::string_view base,
                             std::initializer_list<std::string_view> extensions);
/// Folder + RelativePath found ignoring case when the file exists and every part of
/// RelativePath is a bare name (no "..", no absolute form); else "".
std::string ExistingFileInside(std::string_view folder, std::string_view relativePath);
/// The theme root's start page of a theme: its "index.htm" (the root's own for theme "-1").
std::string ThemeStartPage(std::string_view theme);

}  // namespace registration
