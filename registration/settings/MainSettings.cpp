#include "registration/settings/MainSettings.h"

#include <filesystem>
#include <type_traits>
#include <variant>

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

constexpr std::string_view kExtraFields = "ExtraFields";  // older versions' field flags, see ConvertExtraFields

// Where a key's value lives in memory.
struct Targets {
    MainSettings& app;
    RegistrationSettings& reg;
    DatabaseSettings& database;
};
// The settings as their member initializers make them: every key's default.
Targets& Defaults() {
    static MainSettings app;
    static RegistrationSettings reg;
    static DatabaseSettings database;
    static Targets defaults{app, reg, database};
    return defaults;
}

using ValueRef = std::variant<bool*, int*, double*, std::string*>;
using Bound = ValueRef (*)(Targets&);

template <auto Member>
struct MemberOf;
template <typename Part, typename Value, Value Part::*Member>
struct MemberOf<Member> {
    using PartType = Part;
};
// The member as a value reference into any Targets.
template <auto Member>
ValueRef Bind(Targets& targets) {
    using Part = typename MemberOf<Member>::PartType;
    if constexpr (std::is_same_v<Part, MainSettings>)
        return &(targets.app.*Member);
    else if constexpr (std::is_same_v<Part, RegistrationSettings>)
        return &(targets.reg.*Member);
    else
        return &(targets.database.*Member);
}

// How a value is stored.
enum class Form {
    Plain,      // a text as it stands; a flag "1"/"0", a whole number in decimal, a float by Delphi's
                // FloatToStr with ","
    List,       // ";" between items in the file, TAB in memory; the default compared in the stored form
    Tabbed,     // the same through the store's tabbed routines
    Path,       // relative to the program folder in the file, absolute in memory
    Encrypted,  // enciphered in the file, plain in memory
};

enum class Written {
    AtClose,       // by every close
    Never,         // read only
    AdminMode,     // only in administrator mode (the flag-bar position)
    WithIoPlugin,  // only with the I/O plug-in present (the old alarm keys)
};

// One key of the settings file. The table below lists every key the two batches read or write,
// in the order the close writes them (a key missing from the file is appended in that order).
// A key's default is its member's initializer, so each default is declared once, in MainSettings.h
// or RegistrationSettings.h.
struct SettingKey {
    std::string_view section;
    std::string_view key;
    Bound member;  // nullptr: not held in memory (valueOf gives what is written)
    Form form = Form::Plain;
    Written written = Written::AtClose;
    std::string (*keyOf)() = nullptr;      // a key named at run time (key is then empty)
    std::string (*defaultOf)() = nullptr;  // a default known only at run time
    std::string (*valueOf)() = nullptr;    // written, never read: the value of another part

    std::string Name() const { return keyOf ? keyOf() : std::string(key); }
};

std::string HtmlFolder() { return themes::SystemFolderPath(); }
std::string ReaderFolderDefault() { return core::ProgramFolder() + "reader/"; }

const SettingKey kKeys[] = {
    {kDatabase, "Namn", Bind<&DatabaseSettings::name>, Form::Path},
    {kDatabase, "Login", Bind<&DatabaseSettings::login>},
    {kDatabase, "Lösenord"_cp, Bind<&DatabaseSettings::password>, Form::Encrypted},
    {kPaths, "Layout", Bind<&MainSettings::layoutFolder>, Form::Path},
    {kSettings, "HtmlDir", nullptr, Form::Path, Written::AtClose, nullptr, nullptr, HtmlFolder},
    {kSettings, "Password", Bind<&MainSettings::password>, Form::Encrypted},
    {kSettings, "Result time", Bind<&MainSettings::resultTime>},
    {kSettings, "Recipient field format", Bind<&MainSettings::recipientFieldFormat>},
    {kSettings, "Language Order", Bind<&MainSettings::languageOrder>, Form::List},
    {kSettings, "FieldOrder", Bind<&RegistrationSettings::fieldOrder>, Form::List},
    {kSettings, "ActiveFields", Bind<&RegistrationSettings::activeFields>, Form::List},
    {kSettings, "Capitals", Bind<&MainSettings::capitals>, Form::List},
    {kSettings, "Must not be empty", Bind<&MainSettings::mustNotBeEmpty>, Form::List},
    {kSettings, "AutoComplete", Bind<&MainSettings::autoComplete>, Form::List},
    {kSettings, "RegArende", Bind<&RegistrationSettings::regArende>, Form::Tabbed},
    {kSettings, "Printer", Bind<&MainSettings::printer>},
    {kSettings, "Vänsterkant"_cp, Bind<&MainSettings::leftOffset>},
    {kSettings, "Överkant"_cp, Bind<&MainSettings::topOffset>},
    {kSettings, "Orientering", Bind<&MainSettings::orientation>},
    {kSettings, "Layout", Bind<&MainSettings::layout>},
    {kSettings, "Optional printer", Bind<&MainSettings::optionalPrinter>, Form::List},
    {kSettings, "RegCheckin", Bind<&RegistrationSettings::regCheckin>},
    {kSettings, "RegValidTo", Bind<&RegistrationSettings::regValidTo>},
    {kSettings, "RegIncomplete", Bind<&RegistrationSettings::regIncomplete>},
    {kSettings, "MottagMustExist", Bind<&MainSettings::mottagMustExist>},
    {kSettings, "MustBePreBooked", Bind<&RegistrationSettings::mustBePreBooked>},
    {kSettings, "CheckIfVisitorFound", Bind<&RegistrationSettings::checkIfVisitorFound>},
    {kSettings, "Buttons Relative Pos", Bind<&MainSettings::buttonsRelativePos>, Form::Plain, Written::AdminMode},
    {kSettings, "Buttons Left", Bind<&MainSettings::buttonsLeft>, Form::Plain, Written::AdminMode},
    {kSettings, "Buttons Top", Bind<&MainSettings::buttonsTop>, Form::Plain, Written::AdminMode},
    {kInput, "Autocomplete hits", Bind<&RegistrationSettings::autocompleteHits>},
    {kAppearance, "Wizard", Bind<&MainSettings::wizard>},
    {kAppearance, "Wizard list", Bind<&MainSettings::wizardList>, Form::Tabbed},
    {kAppearance, "Zoom", Bind<&MainSettings::zoom>},
    {kImportImage, "Common", Bind<&MainSettings::captureCommon>, Form::List},
    {kImportImage, "Photo", Bind<&MainSettings::capturePhoto>, Form::List},
    {kImportImage, "Signature", Bind<&MainSettings::captureSignature>, Form::List},
    {kLooks, {}, Bind<&MainSettings::readerList>, Form::Plain, Written::AtClose, ReaderListKey},
    {kSettings, "UseConfirm", Bind<&MainSettings::useConfirm>},
    {kSettings, "UseAlertVisitor", Bind<&MainSettings::useAlertVisitor>},
    {kSettings, "Alarm All Checked In", Bind<&MainSettings::alarmAllCheckedIn>},
    {kAlarmList, "Printer", Bind<&MainSettings::alarmPrinter>, Form::Plain, Written::WithIoPlugin},
    {kAlarmList, "Left", Bind<&MainSettings::alarmLeft>, Form::Plain, Written::WithIoPlugin},
    {kAlarmList, "Top", Bind<&MainSettings::alarmTop>, Form::Plain, Written::WithIoPlugin},
    {kAlarmList, "Orientation", Bind<&MainSettings::alarmOrientation>, Form::Plain, Written::WithIoPlugin},
    {kAlarmList, "Layout", Bind<&MainSettings::alarmLayout>, Form::Plain, Written::WithIoPlugin},
    // Read only.
    {kSpecial, "Close after register", Bind<&MainSettings::closeAfterRegister>, Form::Plain, Written::Never},
    {kSpecial, "Close on cancel", Bind<&MainSettings::closeOnCancel>, Form::Plain, Written::Never},
    {kSpecial, "Close on idle", Bind<&MainSettings::closeOnIdle>, Form::Plain, Written::Never},
    {kSpecial, "Alert On Print", Bind<&MainSettings::alertOnPrint>, Form::Plain, Written::Never},
    {kSpecial, "All Readers Are Adam", Bind<&MainSettings::allReadersAreAdam>, Form::Plain, Written::Never},
    {kSpecial, "NoName", Bind<&MainSettings::noName>, Form::Plain, Written::Never},
    {kSpecial, "Notice Timeout Group", Bind<&MainSettings::noticeTimeoutGroup>, Form::Plain, Written::Never},
    {kSpecial, "Notice Timeout Recipient", Bind<&MainSettings::noticeTimeoutRecipient>, Form::Plain, Written::Never},
    {kSpecial, "Alert", Bind<&MainSettings::alert>, Form::Plain, Written::Never},
    {kSettings, "Show Checkout Result", Bind<&MainSettings::showCheckoutResult>, Form::Plain, Written::Never},
    {kPaths, "Läsare"_cp, Bind<&MainSettings::readerFolder>, Form::Plain, Written::Never, nullptr, ReaderFolderDefault},
    {kSettings, "WiFi", Bind<&MainSettings::wifi>, Form::Tabbed, Written::Never},
    {kSettings, "WiFi Auto", Bind<&MainSettings::wifiAuto>, Form::Plain, Written::Never},
    {kSettings, "WiFi Silent", Bind<&MainSettings::wifiSilent>, Form::Plain, Written::Never},
    {kSettings, "WiFi Use Thread", Bind<&MainSettings::wifiUseThread>, Form::Plain, Written::Never},
    {kSettings, "WiFi Delete User Version2", Bind<&MainSettings::wifiDeleteUserVersion2>, Form::Plain, Written::Never},
    {kSettings, "WiFi Always Alert", Bind<&MainSettings::wifiAlwaysAlert>, Form::Plain, Written::Never},
    {kSettings, "WiFi do not create account", Bind<&MainSettings::wifiDoNotCreateAccount>, Form::Plain, Written::Never},
    {kSettings, "Alarm Printers", Bind<&MainSettings::alarmPrinters>, Form::Plain, Written::Never},
};

// A list: stored with ";", held with TAB. The write compares the stored form with the default.
std::string ReadList(std::string_view section, std::string_view key, std::string_view defaultValue = {}) {
    return core::SemicolonsToTabs(core::ReadSettingString(section, key, defaultValue));
}

// A text of its form as it is stored.
std::string StoredText(Form form, const std::string& value) {
    switch (form) {
        case Form::List:
            return core::TabsToSemicolons(value);
        case Form::Path:
            return value.empty() ? value : core::MakeRelativePath(value);
        case Form::Plain:
        case Form::Tabbed:
        case Form::Encrypted:
            break;
    }
    return value;
}

std::string ReadText(const SettingKey& entry, const std::string& name, const std::string& defaultValue) {
    const std::string stored = StoredText(entry.form, defaultValue);
    switch (entry.form) {
        case Form::Plain:
            return core::ReadSettingString(entry.section, name, stored);
        case Form::List:
            return ReadList(entry.section, name, stored);
        case Form::Tabbed:
            return core::ReadSettingTabbed(entry.section, name, stored);
        case Form::Path:
            return core::ExpandRelativePath(core::ReadSettingString(entry.section, name, stored));
        case Form::Encrypted:
            return core::ReadSettingDecrypted(entry.section, name, stored);
    }
    return {};
}

bool WriteText(const SettingKey& entry, const std::string& name, const std::string& value) {
    switch (entry.form) {
        case Form::Plain:
        case Form::List:
        case Form::Path:
            return core::WriteSettingString(entry.section, name, StoredText(entry.form, value));
        case Form::Tabbed:
            return core::WriteSettingTabbed(entry.section, name, value);
        case Form::Encrypted:
            return core::WriteSettingEncrypted(entry.section, name, value);
    }
    return false;
}

void ReadKey(const SettingKey& entry, Targets& into) {
    if (!entry.member) return;
    const std::string name = entry.Name();
    const ValueRef defaults = entry.member(Defaults());
    std::visit(
        [&](auto* value) {
            using Value = std::remove_pointer_t<decltype(value)>;
            const Value& defaultValue = *std::get<Value*>(defaults);
            if constexpr (std::is_same_v<Value, bool>)
                *value = core::ReadSettingBool(entry.section, name, defaultValue);
            else if constexpr (std::is_same_v<Value, int>)
                *value = core::ReadSettingInt(entry.section, name, defaultValue);
            else if constexpr (std::is_same_v<Value, double>)
                *value = core::StrToFloatAnySep(
                    core::ReadSettingString(entry.section, name, core::FloatToStr(defaultValue)));
            else
                *value = ReadText(entry, name, entry.defaultOf ? entry.defaultOf() : defaultValue);
        },
        entry.member(into));
}

// False when the store refused the value (the reason is logged, or gathered for CloseSettings).
bool WriteKey(const SettingKey& entry, Targets& from) {
    const std::string name = entry.Name();
    if (!entry.member) return WriteText(entry, name, entry.valueOf());
    return std::visit(
        [&](auto* value) {
            using Value = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                return core::WriteSettingBool(entry.section, name, *value);
            else if constexpr (std::is_same_v<Value, int>)
                return core::WriteSettingInt(entry.section, name, *value);
            else if constexpr (std::is_same_v<Value, double>)
                return core::WriteSettingString(entry.section, name, core::FloatToStr(*value));
            else
                return WriteText(entry, name, *value);
        },
        entry.member(from));
}

// A key's value in memory as one text, to tell whether it changed: what the close would write,
// before the store's encoding (a list with TAB, a password in clear).
std::string ValueText(const SettingKey& entry, Targets& from) {
    if (!entry.member) return entry.valueOf();
    return std::visit(
        [](auto* value) -> std::string {
            using Value = std::remove_pointer_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>)
                return *value ? "1" : "0";
            else if constexpr (std::is_same_v<Value, int>)
                return std::to_string(*value);
            else if constexpr (std::is_same_v<Value, double>)
                return core::FloatToStr(*value);
            else
                return *value;
        },
        entry.member(from));
}

// The keys each settings dialog changes, by section and key as the table above spells them (the
// reader list by its section alone).
struct GroupKey {
    SettingsGroup group;
    std::string_view section;
    std::string_view key;
};
const GroupKey kGroupKeys[] = {
    {SettingsGroup::Registration, kSettings, "Result time"},
    {SettingsGroup::Registration, kSettings, "Recipient field format"},
    {SettingsGroup::Registration, kSettings, "FieldOrder"},
    {SettingsGroup::Registration, kSettings, "ActiveFields"},
    {SettingsGroup::Registration, kSettings, "Capitals"},
    {SettingsGroup::Registration, kSettings, "Must not be empty"},
    {SettingsGroup::Registration, kSettings, "AutoComplete"},
    {SettingsGroup::Registration, kSettings, "RegArende"},
    {SettingsGroup::Registration, kSettings, "RegCheckin"},
    {SettingsGroup::Registration, kSettings, "RegValidTo"},
    {SettingsGroup::Registration, kSettings, "RegIncomplete"},
    {SettingsGroup::Registration, kSettings, "MottagMustExist"},
    {SettingsGroup::Registration, kSettings, "MustBePreBooked"},
    {SettingsGroup::Registration, kSettings, "CheckIfVisitorFound"},
    {SettingsGroup::Registration, kInput, "Autocomplete hits"},
    {SettingsGroup::Registration, kSettings, "UseConfirm"},
    {SettingsGroup::Registration, kSettings, "UseAlertVisitor"},
    {SettingsGroup::Themes, kSettings, "FieldOrder"},
    {SettingsGroup::Themes, kAppearance, "Wizard"},
    {SettingsGroup::Themes, kAppearance, "Wizard list"},
    {SettingsGroup::BadgePrint, kPaths, "Layout"},
    {SettingsGroup::BadgePrint, kSettings, "Printer"},
    {SettingsGroup::BadgePrint, kSettings, "Vänsterkant"_cp},
    {SettingsGroup::BadgePrint, kSettings, "Överkant"_cp},
    {SettingsGroup::BadgePrint, kSettings, "Orientering"},
    {SettingsGroup::OptionalPrint, kSettings, "Optional printer"},
    {SettingsGroup::Capture, kImportImage, "Common"},
    {SettingsGroup::Capture, kImportImage, "Photo"},
    {SettingsGroup::Capture, kImportImage, "Signature"},
    {SettingsGroup::Readers, kLooks, {}},
    {SettingsGroup::Password, kSettings, "Password"},
    {SettingsGroup::LanguageOrder, kSettings, "Language Order"},
    {SettingsGroup::Database, kDatabase, "Namn"},
    {SettingsGroup::Database, kDatabase, "Login"},
    {SettingsGroup::Database, kDatabase, "Lösenord"_cp},
    {SettingsGroup::Wifi, kSettings, "WiFi"},
    {SettingsGroup::LayoutFolder, kPaths, "Layout"},
    {SettingsGroup::AlarmList, kSettings, "Alarm Printers"},
};

// The table's entries of Group, in the close order.
std::vector<const SettingKey*> GroupEntries(SettingsGroup group) {
    std::vector<const SettingKey*> entries;
    for (const SettingKey& entry : kKeys) {
        for (const GroupKey& row : kGroupKeys) {
            if (row.group == group && entry.section == row.section && entry.key == row.key) {
                entries.push_back(&entry);
                break;
            }
        }
    }
    return entries;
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
std::string ConvertReaderList(std::string list) {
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

// The old [Alarm list] keys, as read: folded into "Alarm Printers" when that is empty and they
// name a printer or a layout, "Lista aktuella.qxl" of the layout folder standing in for an empty
// layout (without a printer: the list on screen). The file is left as it is: the close writes
// them back only with the I/O plug-in present, and the alarm settings retire them
// (RetireOldAlarmKeys).
void ConvertAlarmKeys(MainSettings& s) {
    if (s.alarmLayout.empty() && !s.layoutFolder.empty()) {
        const std::string list = core::ResolveNoCase(s.layoutFolder, "Lista aktuella.qxl");
        std::error_code ec;
        if (std::filesystem::is_regular_file(core::DiskPath(list), ec)) s.alarmLayout = list;
    }
    if (s.alarmPrinters.empty() && (!s.alarmPrinter.empty() || !s.alarmLayout.empty())) {
        std::string button = core::SetTabbedParam("Printer", s.alarmPrinter, "");
        button = core::SetTabbedParam("FixedLayout", core::GetFileNamePart(s.alarmLayout, false), button);
        button = core::SetTabbedParamFloat("OffsetLeft", s.alarmLeft, button);
        button = core::SetTabbedParamFloat("OffsetTop", s.alarmTop, button);
        button = core::SetTabbedParamInt("Orientation", s.alarmOrientation, button);
        s.alarmPrinters = core::TabsToSemicolons(button);
    }
}

void OpenBatch(std::string_view fileName) {
    if (fileName.empty())
        core::OpenSettings();
    else
        core::OpenSettingsFile(fileName);
}

}  // namespace

std::string RequiredFields(const MainSettings& settings) {
    const std::string& list = settings.mustNotBeEmpty;
    if (settings.noName || core::GetTabbedParam("Namn", list) == "1") return list;
    if (core::HasTabbedParam("Namn", list)) return core::SetTabbedParam("Namn", "1", list);
    return "Namn=1\t" + list;
}

bool IsRequiredField(std::string_view field, const MainSettings& settings) {
    return core::GetTabbedParam(field, RequiredFields(settings)) == "1";
}

std::string ReaderListKey() { return core::ComputerName() + std::string(" ComLäsare"_cp); }

bool ReadStartupSettings(std::string_view fileName, std::string* error) {
    MainSettings& s = State().app;
    RegistrationSettings& reg = State().reg;
    s = MainSettings{};
    reg = RegistrationSettings{};
    State().database = DatabaseSettings{};
    Targets targets{s, reg, State().database};

    OpenBatch(fileName);
    for (const SettingKey& entry : kKeys) ReadKey(entry, targets);

    // The older forms.
    reg.fieldOrder = CompleteFieldOrder(reg.fieldOrder);
    if (s.noName) s.mustNotBeEmpty = core::RemoveListItem("namn", s.mustNotBeEmpty, "\t");
    if (reg.activeFields.empty()) {
        const std::string activeFromExtra = ConvertExtraFields(ReadList(kSettings, kExtraFields));
        reg.activeFields = activeFromExtra.empty() ? std::string("Foretag=1") : "Foretag=1\t" + activeFromExtra;
    }
    s.capitals = ConvertCapitals(s.capitals);
    s.readerList = ConvertReaderList(s.readerList);
    ConvertAlarmKeys(s);

    return core::CloseSettings(error);
}

bool RetireOldAlarmKeys() {
    MainSettings& s = State().app;
    s.alarmPrinter.clear();
    s.alarmLeft = 0;
    s.alarmTop = 0;
    s.alarmOrientation = 0;
    s.alarmLayout.clear();
    bool deleted = true;
    for (const SettingKey& entry : kKeys)
        if (entry.written == Written::WithIoPlugin)
            deleted = core::DeleteSetting(entry.section, entry.Name()) && deleted;
    return deleted;
}

SettingsChange::SettingsChange(SettingsGroup group, std::string_view fileName) : m_group(group), m_fileName(fileName) {
    Targets targets{State().app, State().reg, State().database};
    for (const SettingKey* entry : GroupEntries(m_group)) m_noted.push_back(ValueText(*entry, targets));
}

bool SettingsChange::Write(std::string* error) {
    Targets targets{State().app, State().reg, State().database};
    const std::vector<const SettingKey*> entries = GroupEntries(m_group);
    std::vector<std::string> now;
    for (const SettingKey* entry : entries) now.push_back(ValueText(*entry, targets));
    const bool retireAlarmKeys = m_group == SettingsGroup::AlarmList;
    if (now == m_noted && !retireAlarmKeys) return true;

    OpenBatch(m_fileName);
    std::string refused;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (now[i] == m_noted[i]) continue;
        if (!WriteKey(*entries[i], targets))
            refused += " [" + std::string(entries[i]->section) + "] " + entries[i]->Name();
    }
    bool ok = !retireAlarmKeys || RetireOldAlarmKeys();
    std::string closeError;
    ok = core::CloseSettings(&closeError) && ok && refused.empty();
    if (error) *error = !closeError.empty() ? closeError : refused.empty() ? std::string() : "Not stored:" + refused;
    if (ok) m_noted = std::move(now);
    return ok;
}

bool WriteCloseSettings(bool adminMode, bool ioPluginPresent, std::string_view fileName, std::string* error) {
    Targets targets{State().app, State().reg, State().database};

    OpenBatch(fileName);
    for (const SettingKey& entry : kKeys) {
        const bool write = entry.written == Written::AtClose || (entry.written == Written::AdminMode && adminMode) ||
                           (entry.written == Written::WithIoPlugin && ioPluginPresent);
        if (write) WriteKey(entry, targets);
    }
    core::DeleteSetting(kSettings, kExtraFields);

    return core::CloseSettings(error);
}

}  // namespace registration
