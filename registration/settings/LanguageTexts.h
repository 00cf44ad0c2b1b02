// The current language of the visitor pages: its texts from the language text file
// ("<language>.txt" in the System folder), the page state and the page field list of the wizard
// pages, and the keyboard page texts.
//
// Every text is Windows-1252. The text collections are tabbed parameter strings (field display
// texts keyed by the part of the key after the last "."); the page field list is a TAB list.
// UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "themes/LanguageFile.h"

namespace registration {

struct LanguageTexts {
    std::string currentLanguage;
    int currentLanguageIndex = 0;  // position of the current language in "Language Order"

    std::string fieldDisplayTexts;        // [FieldNames], keys cut after the last "."
    std::string fieldInfoTexts;           // [FieldInfo], keys cut the same way
    std::string categoryTexts;            // [Categories]
    std::string messageTexts;             // [Messages]
    std::string fieldNamesWhole;          // [FieldNames] with whole keys
    std::string htmlTexts;                // [HTML] and [Pre_HTML]
    std::string keyboardPageText;         // "<language>_keyboard.htm", kept when a language has none
    std::string numericKeyboardPageText;  // "Numeric_keyboard.htm"
    std::string resultTemplate1;          // [Text] "Result1": upper line of the welcome dialog
    std::string resultTemplate2;          // [Text] "Result2": lower line of the welcome dialog

    std::string pageState;   // tabbed parameter string of the wizard pages
    std::string pageFields;  // TAB list of the fields the wizard pages ask for
};

/// The file of a language in the System folder; the language editor finds the same files.
using themes::LanguageFilePath;

/// Loads the current language's texts and rebuilds the page field list and the page state (the
/// capture methods and the Wi-Fi module's state asked of State().pageHost). A text that another
/// language's file does not give is the Swedish file's. A missing file (or a language that is no
/// bare name) leaves every text empty and the page state with its built items only. The files are
/// only read.
void LoadLanguage();

/// Makes Language the current language and loads it; then, while no theme page is showing and
/// the language's classic page ("<language>.htm" in the HTML folder) exists, shows that page.
/// The result timer, the theme-page flag and the page come from State().pageHost (none: nothing
/// to stop, no theme page, nothing shown).
/// False, with nothing changed, when Language is not a bare name.
bool ApplyLanguage(std::string_view language);

/// "%" and two upper-case hexadecimal digits for every byte but A-Z, a-z, 0-9 and ".".
std::string PercentEncode(std::string_view text);

}  // namespace registration
