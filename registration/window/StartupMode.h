// The decisions of the main window's start-up that depend only on their inputs: the mode, the
// result timer's interval and the start page of the active theme. Texts and paths are
// Windows-1252; folders end in "/".
#pragma once

#include <string>
#include <string_view>

namespace registration {

/// The version text shown by the page command "Version" and in the caption.
inline constexpr std::string_view kVersionText = "7.30";

enum class ProgramMode { Administrator, Kiosk };

/// What the operator reads when the window is to become a kiosk and no password is set (Windows-1252).
inline constexpr std::string_view kKioskPasswordText =
    "Inget l\xF6senord \xE4r inst\xE4llt. Ange ett l\xF6senord f\xF6r kiosken: det beh\xF6vs f\xF6r att komma "
    "tillbaka till administrat\xF6rsl\xE4get (h\xE5ll ett finger i sk\xE4rmens \xF6vre v\xE4nstra h\xF6rn i "
    "tre sekunder) och f\xF6r att st\xE4nga programmet.";

/// With a password, administrator mode when the first argument equals it ignoring case, else
/// kiosk mode; without one, administrator mode unless the first argument is "Logoff" or
/// "Logout" (ignoring case).
ProgramMode DecideMode(std::string_view password, std::string_view firstArgument);

/// The result timer's interval in milliseconds: "Result time" seconds ("." or "," as decimal
/// separator) times 1000, rounded; an empty value, and one that is no positive number, counts
/// as 3 seconds.
int ResultTimerInterval(std::string_view resultTime);

/// What initWebPage shows.
struct StartPage {
    enum class Kind {
        NoTheme,  // no theme folder at all: "felx", the page stays
        Theme,    // Page of Theme
        Classic,  // neither "preindex.htm" nor "index.htm": the classic mode
    };
    Kind kind = Kind::NoTheme;
    std::string theme;   // the active theme afterwards
    std::string page;    // the page file (Kind::Theme)
    std::string folder;  // the folder of the page ("" for NoTheme)
};

/// The start page for ActiveTheme under ThemeRoot: "-1" is the themes root itself; an empty
/// theme or one whose folder is gone gives way to the first theme folder (sorted ignoring case);
/// in the theme's folder "preindex.htm" wins over "index.htm" (both found ignoring case).
StartPage ChooseStartPage(std::string_view themeRoot, std::string_view activeTheme);

}  // namespace registration
