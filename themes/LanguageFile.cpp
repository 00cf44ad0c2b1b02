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

// The texts the language editor adds when it opens.
constexpr DefaultText kEditorTexts[] = {
    {"HTML", "CheckOut", "Utcheckning"},
    {"Messages", "CheckoutOK", "%s med %s %s utcheckad."},
    {"Messages", "CheckinOK", "%s med %s %s incheckad."},
    {"Messages", "AllreadyCheckedOut", "%s med %s %s är redan utcheckad."_cp},
    {"Messages", "CouldNotFindCheckout", "Kunde inte hitta %s %s."},
    {"Messages", "CanNotCheckOutIn", "%s med %s %s är redan utcheckad och kan inte checkas in."_cp},
    {"Messages", "CanNotCheckInInvalid", "%s med %s %s är inte längre giltigt."_cp},
    {"Messages", "ReaderEventCheckoutOK", "Utcheckad"},
    {"Messages", "ReaderEventCheckinOK", "Incheckad"},
    {"Messages", "ReaderEventAllreadyCheckedOut", "Misslyckades att checka ut"},
    {"Messages", "ReaderEventCouldNotFindCheckout", "Misslyckades att checka ut/in"},
    {"Messages", "ReaderEventCanNotCheckOutIn", "Misslyckades att checka ut/in"},
};

// Writes each text whose key its section lacks, in one rewrite of the Swedish file.
template <std::size_t N>
bool WriteMissingTexts(const DefaultText (&texts)[N], std::string* error) {
    core::IniFile file(LanguageFilePath("Svenska", ".txt"));
    if (!file.Readable()) {
        if (error) *error = "Unable to read " + file.FileName();
        return false;
    }
    file.SetDeferredWrites(true);
    for (const DefaultText& entry : texts) {
        if (file.ValueExists(entry.section, entry.key)) continue;
        if (!file.WriteString(entry.section, entry.key, entry.text, error)) return false;
    }
    return file.Flush(error);
}

}  // namespace

std::string LanguageFilePath(std::string_view language, std::string_view suffix) {
    const std::string folder = SystemFolderPath();
    const std::string name = std::string(language) + std::string(suffix);
    if (language.empty() || !core::PathInside(folder, name)) return {};
    return core::ResolveNoCase(folder, name);
}

bool WriteDefaultLanguageFile(std::string* error) { return WriteMissingTexts(kStartupTexts, error); }

bool WriteEditorDefaultTexts(std::string* error) { return WriteMissingTexts(kEditorTexts, error); }

}  // namespace themes
