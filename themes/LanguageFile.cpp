#include "themes/LanguageFile.h"

#include <string_view>

#include "core/Cp1252.h"
#include "core/IniFile.h"
#include "core/ProgramHome.h"
#include "themes/ThemeFolders.h"

namespace themes {

using namespace core::literals;

namespace {

struct DefaultText {
    std::string_view section;
    std::string_view key;
    std::string_view text;
};

// The start-up texts of the Swedish file, in the order they are added.
constexpr DefaultText kStartupTexts[] = {
    {"HTML", "Prior", "Tillbaka"},
    {"HTML", "Next", "Fortsätt"_cp},
    {"HTML", "Finalize", "Slutför"_cp},
    {"HTML", "Cancel", "Avbryt"},
    {"HTML", "Done", "Klart!"},
    {"HTML", "DoneInfo", "Hämta besöksbrickan i receptionen."_cp},
    {"HTML", "PhotoButton", "Hämta foto"_cp},
    {"HTML", "Welkara", "BESÖKSREGISTRERING"_cp},
    {"HTML", "Welcome", "Välkommen"_cp},
    {"HTML", "input data", "Fyll i dina uppgifter och registrera dig som besökare"_cp},
    {"Pre_HTML", "PreReg_Visitor", "Besöksregistrering"_cp},
    {"Pre_HTML", "PreReg_Welcome", "Välkommen till receptionen"_cp},
    {"Pre_HTML", "PreReg_Info", "Ange det företag du vill besöka"_cp},
    {"Pre_HTML", "PreReg_Info2",
     "Du kan välja företag genom att markera med piltangenterna och trycka på \"Enter\"."_cp},
    {"Messages", "RecipientMustExist", "Hittar inte mottagaren \"%s\"."},
    {"Messages", "FieldsEmpty", "Fälten \"%s\" måste fyllas i."_cp},
};

}  // namespace

bool WriteDefaultLanguageFile(std::string* error) {
    core::IniFile file(core::ResolveNoCase(SystemFolderPath(), "Svenska.txt"));
    if (!file.Readable()) {
        if (error) *error = "Unable to read " + file.FileName();
        return false;
    }
    file.SetDeferredWrites(true);
    for (const DefaultText& entry : kStartupTexts) {
        if (file.ValueExists(entry.section, entry.key)) continue;
        if (!file.WriteString(entry.section, entry.key, entry.text, error)) return false;
    }
    return file.Flush(error);
}

}  // namespace themes
