#include "registration/settings/MainSettings.h"

#include <filesystem>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr std::string_view kSpecial = "Special";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kDatabase = "Databas";
constexpr std::string_view kPaths = "Sökväg"_cp;
constexpr std::string_view kInput = "Input";
constexpr std::string_view kAppearance = "Appearence";
constexpr std::string_view kImportImage = "Import image";
constexpr std::string_view kLooks = "Utseende";
constexpr std::string_view kAlarmList = "Alarm list";

constexpr std::string_view kDefaultFieldOrder = "Namn;Foretag;Personnr;Nr;Regnr;Extra;Extra2;Mottagare";
constexpr std::string_view kDefaultCapture = "Method=4";

// A list: stored with ";", held with TAB. The write compares the stored form with the default.
std::string ReadList(std::string_view section, std::string_view key, std::string_view defaultValue = {}) {
    return core::SemicolonsToTabs(core::ReadSettingString(section, key, defaultValue));
}
void WriteList(std::string_view section, std::string_view key, std::string_view value) {
    core::WriteSettingString(section, key, core::TabsToSemicolons(value));
}

double ReadFloat(std::string_view section, std::string_view key) {
    return core::StrToFloatAnySep(core::ReadSettingString(section, key, "0"));
}
void WriteFloat(std::string_view section, std::string_view key, double value) {
    core::WriteSettingString(section, key, core::FloatToStr(value));
}

// A path: stored relative to the program folder, held absolute.
std::string ReadPath(std::string_view section, std::string_view key) {
    return core::ExpandRelativePath(core::ReadSettingString(section, key, ""));
}
void WritePath(std::string_view section, std::string_view key, std::string_view value) {
    core::WriteSettingString(section, key, core::MakeRelativePath(value));
}

// Each standard field that is not a whole item of the order is appended, in the standard order.
std::string CompleteFieldOrder(std::string order) {
    for (std::string_view rest = kStandardFieldOrder; !rest.empty();) {
        const std::size_t tab = rest.find('\t');
        const std::string_view name = rest.substr(0, tab);
        if (core::IndexOfTabbedItem(name, order) < 0) order = core::AppendListItem(name, order, "\t");
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    return order;
}

// Items "<name>=1" followed by TAB for each "1" in Digits at the given positions (from 0).
std::string DigitFlags(std::string_view digits, std::initializer_list<std::pair<std::size_t, std::string_view>> map) {
    std::string list;
    for (const auto& [position, name] : map)
        if (position < digits.size() && digits[position] == '1') list += std::string(name) + "=1\t";
    return list;
}

// "ExtraFields" of older versions: a digit string of six or seven characters.
std::string ConvertExtraFields(std::string value) {
    if (value == "0000000") return {};
    if (value.size() == 7 || (value.size() == 6 && core::IsInteger(value)))
        return DigitFlags(value,
                          {{0, "Personnr"}, {1, "Nr"}, {2, "Regnr"}, {3, "Extra"}, {4, "Extra2"}, {5, "Mottagare"}});
    return value;
}

// "Capitals" of older versions: nine digits; the second is ignored.
std::string ConvertCapitals(std::string value) {
    if (value == "000000000") return {};
    if (value.size() == 9 && core::IsInteger(value))
        return DigitFlags(value, {{0, "Namn"},
                                  {2, "Foretag"},
                                  {3, "Personnr"},
                                  {4, "Nr"},
                                  {5, "Regnr"},
                                  {6, "Extra"},
                                  {7, "Extra2"},
                                  {8, "Mottagare"}});
    return value;
}

const char* SearchFoundName(int result) {
    switch (result) {
        case 0:
            return "Select";
        case 1:
            return "CheckOut";
        case 3:
            return "CheckOutIn";
        case 4:
            return "Prompt";
        default:
            return nullptr;
    }
}

// The old single-reader keys of [Utseende] become the first reader of an empty list; the old
// keys are deleted in any case; a list still empty gets one reader without settings.
std::string ReadReaderList() {
    std::string list = core::ReadSettingString(kLooks, ReaderListKey(), "");
    const std::string readerInterface = core::ReadSettingString(kLooks, "Läsare"_cp, "");
    if (list.empty() && !readerInterface.empty()) {
        std::string reader = core::SetTabbedParam("Interface", readerInterface, "");
        reader = core::SetTabbedParamInt("Comport", core::ReadSettingInt(kLooks, "Läsare comport"_cp, 1), reader);
        reader = core::SetTabbedParam("SearchField", core::ReadSettingString(kLooks, "Läsare fält"_cp, "ID"), reader);
        if (const char* found = SearchFoundName(core::ReadSettingInt(kLooks, "Läsare Resultat"_cp, 1)))
            reader = core::SetTabbedParam("SearchFound", found, reader);
        // Without the final TAB, which the file would not keep (values are read trimmed).
        list = core::RemoveTrailingTab(
            core::SetTabbedParamAllowEmpty("Läsare 1"_cp, core::TabsToSemicolons(reader), list));
    }
    for (std::string_view key :
         {"Läsare"_cp, "Läsare fält"_cp, "Läsare comport"_cp, "Läsare Automatisk utcheckning"_cp, "Läsare Resultat"_cp})
        core::DeleteSetting(kLooks, key);
    if (list.empty()) list = "Läsare 1="_cp;
    return list;
}

// The old [Alarm list] keys: read, folded into "Alarm Printers" when that is empty, then emptied
// in the file.
void ReadAlarmKeys(MainSettings& s) {
    s.alarmPrinter = core::ReadSettingString(kAlarmList, "Printer", "");
    s.alarmLeft = ReadFloat(kAlarmList, "Left");
    s.alarmTop = ReadFloat(kAlarmList, "Top");
    s.alarmOrientation = core::ReadSettingInt(kAlarmList, "Orientation", 0);
    s.alarmLayout = core::ReadSettingString(kAlarmList, "Layout", "");
    if (s.alarmLayout.empty() && !s.layoutFolder.empty()) {
        const std::string list = core::ResolveNoCase(s.layoutFolder, "Lista aktuella.qxl");
        std::error_code ec;
        if (std::filesystem::is_regular_file(core::DiskPath(list), ec)) s.alarmLayout = list;
    }
    s.alarmPrinters = core::ReadSettingString(kSettings, "Alarm Printers", "");
    if (s.alarmPrinters.empty()) {
        std::string button = core::SetTabbedParam("Printer", s.alarmPrinter, "");
        button = core::SetTabbedParam("FixedLayout", core::GetFileNamePart(s.alarmLayout, false), button);
        button = core::SetTabbedParamFloat("OffsetLeft", s.alarmLeft, button);
        button = core::SetTabbedParamFloat("OffsetTop", s.alarmTop, button);
        button = core::SetTabbedParamInt("Orientation", s.alarmOrientation, button);
        s.alarmPrinters = core::TabsToSemicolons(button);
    }
    for (std::string_view key : {"Printer", "Left", "Top", "Orientation", "Layout"})
        core::WriteSettingString(kAlarmList, key, "");
}

void OpenBatch(std::string_view fileName) {
    if (fileName.empty())
        core::OpenSettings();
    else
        core::OpenSettingsFile(fileName);
}

}  // namespace

std::string ReaderListKey() { return core::ComputerName() + std::string(" ComLäsare"_cp); }

bool ReadStartupSettings(std::string_view fileName, std::string* error) {
    MainSettings& s = State().app;
    RegistrationSettings& reg = State().reg;
    DatabaseSettings& db = State().database;
    s = MainSettings{};
    reg = RegistrationSettings{};
    db = DatabaseSettings{};

    OpenBatch(fileName);

    s.closeAfterRegister = core::ReadSettingBool(kSpecial, "Close after register", false);
    s.closeOnCancel = core::ReadSettingBool(kSpecial, "Close on cancel", false);
    s.closeOnIdle = core::ReadSettingInt(kSpecial, "Close on idle", 0);
    s.alertOnPrint = core::ReadSettingBool(kSpecial, "Alert On Print", false);
    s.allReadersAreAdam = core::ReadSettingBool(kSpecial, "All Readers Are Adam", false);
    s.noName = core::ReadSettingBool(kSpecial, "NoName", false);
    s.noticeTimeoutGroup = core::ReadSettingInt(kSpecial, "Notice Timeout Group", 0);
    s.noticeTimeoutRecipient = core::ReadSettingInt(kSpecial, "Notice Timeout Recipient", 0);
    s.alert = core::ReadSettingBool(kSpecial, "Alert", true);

    s.password = core::ReadSettingDecrypted(kSettings, "Password", "");
    s.resultTime = core::ReadSettingString(kSettings, "Result time", "3");
    s.recipientFieldFormat = core::ReadSettingString(kSettings, "Recipient field format", "{fnamn} {enamn} {comdep}");
    s.showCheckoutResult = core::ReadSettingBool(kSettings, "Show Checkout Result", true);
    s.languageOrder = ReadList(kSettings, "Language Order");
    reg.fieldOrder = CompleteFieldOrder(ReadList(kSettings, "FieldOrder", kDefaultFieldOrder));
    const std::string extraFields = ReadList(kSettings, "ExtraFields");
    s.capitals = ReadList(kSettings, "Capitals");
    s.mustNotBeEmpty = ReadList(kSettings, "Must not be empty");
    if (s.noName) s.mustNotBeEmpty = core::RemoveListItem("namn", s.mustNotBeEmpty, "\t");
    s.autoComplete = ReadList(kSettings, "AutoComplete");
    const std::string activeFromExtra = ConvertExtraFields(extraFields);
    reg.activeFields = ReadList(kSettings, "ActiveFields");
    if (reg.activeFields.empty())
        reg.activeFields = activeFromExtra.empty() ? std::string("Foretag=1") : "Foretag=1\t" + activeFromExtra;
    s.capitals = ConvertCapitals(s.capitals);
    reg.regArende = core::ReadSettingTabbed(kSettings, "RegArende", "");
    s.printer = core::ReadSettingString(kSettings, "Printer", "");
    s.leftOffset = ReadFloat(kSettings, "Vänsterkant"_cp);
    s.topOffset = ReadFloat(kSettings, "Överkant"_cp);
    s.orientation = core::ReadSettingInt(kSettings, "Orientering", 0);
    s.layout = core::ReadSettingString(kSettings, "Layout", "");
    s.optionalPrinter = ReadList(kSettings, "Optional printer");
    reg.regCheckin = core::ReadSettingBool(kSettings, "RegCheckin", true);
    reg.regValidTo = core::ReadSettingBool(kSettings, "RegValidTo", true);
    reg.regIncomplete = core::ReadSettingBool(kSettings, "RegIncomplete", false);
    s.mottagMustExist = core::ReadSettingBool(kSettings, "MottagMustExist", false);
    reg.mustBePreBooked = core::ReadSettingBool(kSettings, "MustBePreBooked", false);
    reg.checkIfVisitorFound = core::ReadSettingBool(kSettings, "CheckIfVisitorFound", false);
    s.buttonsRelativePos = core::ReadSettingInt(kSettings, "Buttons Relative Pos", 3);
    s.buttonsLeft = core::ReadSettingInt(kSettings, "Buttons Left", 335);
    s.buttonsTop = core::ReadSettingInt(kSettings, "Buttons Top", 58);

    db.name = ReadPath(kDatabase, "Namn");
    db.login = core::ReadSettingString(kDatabase, "Login", "");
    db.password = core::ReadSettingDecrypted(kDatabase, "Lösenord"_cp, "");
    s.layoutFolder = ReadPath(kPaths, "Layout");
    reg.autocompleteHits = core::ReadSettingInt(kInput, "Autocomplete hits", 5);
    s.wizard = core::ReadSettingString(kAppearance, "Wizard", "");
    s.wizardList = core::ReadSettingTabbed(kAppearance, "Wizard list", "");
    s.zoom = core::ReadSettingInt(kAppearance, "Zoom", 100);

    s.captureCommon = ReadList(kImportImage, "Common");
    s.capturePhoto = ReadList(kImportImage, "Photo", kDefaultCapture);
    s.captureSignature = ReadList(kImportImage, "Signature", kDefaultCapture);

    s.readerFolder = core::ReadSettingString(kPaths, "Läsare"_cp, core::ProgramFolder() + "reader/");
    s.readerList = ReadReaderList();

    s.useConfirm = core::ReadSettingBool(kSettings, "UseConfirm", true);
    s.useAlertVisitor = core::ReadSettingBool(kSettings, "UseAlertVisitor", false);
    s.wifi = core::ReadSettingTabbed(kSettings, "WiFi", "");
    s.wifiAuto = core::ReadSettingBool(kSettings, "WiFi Auto", false);
    s.wifiSilent = core::ReadSettingBool(kSettings, "WiFi Silent", false);
    s.wifiUseThread = core::ReadSettingBool(kSettings, "WiFi Use Thread", false);
    s.wifiDeleteUserVersion2 = core::ReadSettingBool(kSettings, "WiFi Delete User Version2", false);
    s.wifiAlwaysAlert = core::ReadSettingBool(kSettings, "WiFi Always Alert", false);
    s.wifiDoNotCreateAccount = core::ReadSettingBool(kSettings, "WiFi do not create account", false);

    ReadAlarmKeys(s);

    return core::CloseSettings(error);
}

bool WriteCloseSettings(bool adminMode, bool ioPluginPresent, std::string_view fileName, std::string* error) {
    const MainSettings& s = State().app;
    const RegistrationSettings& reg = State().reg;
    const DatabaseSettings& db = State().database;

    OpenBatch(fileName);

    WritePath(kDatabase, "Namn", db.name);
    core::WriteSettingString(kDatabase, "Login", db.login);
    core::WriteSettingEncrypted(kDatabase, "Lösenord"_cp, db.password);
    WritePath(kPaths, "Layout", s.layoutFolder);

    WritePath(kSettings, "HtmlDir", themes::SystemFolderPath());
    core::WriteSettingEncrypted(kSettings, "Password", s.password);
    core::WriteSettingString(kSettings, "Result time", s.resultTime);
    core::WriteSettingString(kSettings, "Recipient field format", s.recipientFieldFormat);
    WriteList(kSettings, "Language Order", s.languageOrder);
    WriteList(kSettings, "FieldOrder", reg.fieldOrder);
    WriteList(kSettings, "ActiveFields", reg.activeFields);
    core::DeleteSetting(kSettings, "ExtraFields");
    WriteList(kSettings, "Capitals", s.capitals);
    WriteList(kSettings, "Must not be empty", s.mustNotBeEmpty);
    WriteList(kSettings, "AutoComplete", s.autoComplete);
    core::WriteSettingTabbed(kSettings, "RegArende", reg.regArende);
    core::WriteSettingString(kSettings, "Printer", s.printer);
    WriteFloat(kSettings, "Vänsterkant"_cp, s.leftOffset);
    WriteFloat(kSettings, "Överkant"_cp, s.topOffset);
    core::WriteSettingInt(kSettings, "Orientering", s.orientation);
    core::WriteSettingString(kSettings, "Layout", s.layout);
    WriteList(kSettings, "Optional printer", s.optionalPrinter);
    core::WriteSettingBool(kSettings, "RegCheckin", reg.regCheckin);
    core::WriteSettingBool(kSettings, "RegValidTo", reg.regValidTo);
    core::WriteSettingBool(kSettings, "RegIncomplete", reg.regIncomplete);
    core::WriteSettingBool(kSettings, "MottagMustExist", s.mottagMustExist);
    core::WriteSettingBool(kSettings, "MustBePreBooked", reg.mustBePreBooked);
    core::WriteSettingBool(kSettings, "CheckIfVisitorFound", reg.checkIfVisitorFound);
    if (adminMode) {
        core::WriteSettingInt(kSettings, "Buttons Relative Pos", s.buttonsRelativePos);
        core::WriteSettingInt(kSettings, "Buttons Left", s.buttonsLeft);
        core::WriteSettingInt(kSettings, "Buttons Top", s.buttonsTop);
    }
    core::WriteSettingInt(kInput, "Autocomplete hits", reg.autocompleteHits);
    core::WriteSettingString(kAppearance, "Wizard", s.wizard);
    core::WriteSettingTabbed(kAppearance, "Wizard list", s.wizardList);
    core::WriteSettingInt(kAppearance, "Zoom", s.zoom);
    WriteList(kImportImage, "Common", s.captureCommon);
    WriteList(kImportImage, "Photo", s.capturePhoto);
    WriteList(kImportImage, "Signature", s.captureSignature);
    core::WriteSettingString(kLooks, ReaderListKey(), s.readerList);
    core::WriteSettingBool(kSettings, "UseConfirm", s.useConfirm);
    core::WriteSettingBool(kSettings, "UseAlertVisitor", s.useAlertVisitor);
    if (ioPluginPresent) {
        core::WriteSettingString(kAlarmList, "Printer", s.alarmPrinter);
        WriteFloat(kAlarmList, "Left", s.alarmLeft);
        WriteFloat(kAlarmList, "Top", s.alarmTop);
        core::WriteSettingInt(kAlarmList, "Orientation", s.alarmOrientation);
        core::WriteSettingString(kAlarmList, "Layout", s.alarmLayout);
    }

    return core::CloseSettings(error);
}

}  // namespace registration
