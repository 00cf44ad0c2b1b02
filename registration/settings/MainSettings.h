// The main window's keys of the program settings file (orvanta.ini): read in one batch at
// start-up, with the conversions of old field lists, reader keys and alarm keys, and written back
// in one batch at close. The visitor data layer's values live in State().reg and
// State().database and are read and written by the same two batches.
//
// One table in MainSettings.cpp lists every key (section, key, the member that holds it, how it
// is stored, when the close writes it); both batches go through it. A key's default is its
// member's initializer here or in RegistrationSettings.h, declared nowhere else.
//
// List values (TAB lists and tabbed parameter strings) are held with TAB between items and stored
// with ";". Texts are Windows-1252. Offsets are millimetres, flag-bar distances pixels. UI thread
// only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "registration/settings/RegistrationSettings.h"

namespace registration {

struct MainSettings {
    // [Special] (read only)
    bool closeAfterRegister = false;
    bool closeOnCancel = false;
    int closeOnIdle = 0;  // seconds; 0 or less: never
    bool alertOnPrint = false;
    bool allReadersAreAdam = false;
    bool noName = false;
    int noticeTimeoutGroup = 0;      // seconds
    int noticeTimeoutRecipient = 0;  // seconds
    bool alert = true;

    // [Settings]
    std::string password;  // decrypted
    std::string resultTime = "3";
    std::string recipientFieldFormat = "{fnamn} {enamn} {comdep}";
    bool showCheckoutResult = true;
    std::string languageOrder;   // TAB list
    std::string capitals;        // field=case items, TAB-separated
    std::string mustNotBeEmpty;  // field=1 items, TAB-separated
    std::string autoComplete;    // field=1 items, TAB-separated
    std::string printer;
    double leftOffset = 0;  // "Vänsterkant", mm
    double topOffset = 0;   // "Överkant", mm
    int orientation = 0;
    std::string layout;
    std::string optionalPrinter;  // printer button, TAB-separated
    bool mottagMustExist = false;
    int buttonsRelativePos = 3;  // flag-bar corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right
    int buttonsLeft = 335;       // px from that corner
    int buttonsTop = 58;         // px from that corner
    bool useConfirm = true;
    bool useAlertVisitor = false;
    std::string wifi;  // the Wi-Fi settings string, TAB-separated
    bool wifiAuto = false;
    bool wifiSilent = false;
    bool wifiUseThread = false;
    bool wifiDeleteUserVersion2 = false;
    bool wifiAlwaysAlert = false;
    bool wifiDoNotCreateAccount = false;
    std::string alarmPrinters;       // as read, or the printer button folded from [Alarm list]
    bool alarmAllCheckedIn = false;  // "Alarm All Checked In": every visit still inside, not only today's

    // [Sökväg]
    std::string layoutFolder;  // absolute
    std::string readerFolder;  // folder of the reader interface files

    // [Appearence]
    std::string wizard;      // the active theme's folder name, "-1" the themes front page
    std::string wizardList;  // TAB list
    int zoom = 100;          // percent

    // [Import image]: capture settings sections, TAB-separated
    std::string captureCommon;
    std::string capturePhoto = "Method=4";
    std::string captureSignature = "Method=4";

    // [Utseende]: this workstation's reader list, TAB-separated
    std::string readerList;

    // [Alarm list] (old evacuation-list keys)
    std::string alarmPrinter;
    double alarmLeft = 0;  // mm
    double alarmTop = 0;   // mm
    int alarmOrientation = 0;
    std::string alarmLayout;  // full path when found in the layout folder
};

/// The required fields as the pages, the registration and the settings dialog all read them: the
/// items of "Must not be empty" (field=1, TAB-separated) with "Namn" set to "1" (put first when
/// the list lacks it), unless [Special] "NoName" is set: a form with a name field never takes it
/// empty, as the settings dialog shows.
std::string RequiredFields(const MainSettings& settings);
/// Whether Field must be filled, by RequiredFields (letter case ignored).
bool IsRequiredField(std::string_view field, const MainSettings& settings);

/// The key of this workstation's reader list in [Utseende]: the computer name, a blank and
/// "ComLäsare".
std::string ReaderListKey();

/// Start-up batch: opens the settings file (an empty name: the program's own), reads every key
/// into State().app, State().reg and State().database with the conversions of old forms,
/// writes back what those conversions change in the file (old reader keys deleted; the old alarm
/// keys are only read) and closes it. False, with the reason in *error, when those writes failed; the
/// values are read all the same. A missing file gives every default.
bool ReadStartupSettings(std::string_view fileName = {}, std::string* error = nullptr);

/// Once the alarm printers are saved from their settings, the old [Alarm list] keys have served:
/// they are deleted from the program settings file and forgotten, so that an emptied printer list
/// does not take them up again. False when the file could not be written.
bool RetireOldAlarmKeys();

/// The keys of the settings file that one settings dialog of the main window changes.
enum class SettingsGroup {
    Registration,   // "Inställningar": the registration fields, flags, result time, host format
    Themes,         // "Tema": the active theme and the themes offered ([Appearence])
    BadgePrint,     // "Utskriftsinställningar": printer, offsets, orientation, layout folder
    OptionalPrint,  // "Extra utskrift": the extra print's printer button
    Capture,        // "Bildimport": [Import image]
    Readers,        // "Läsare...": this workstation's reader list
    Password,       // the administrator and close password
    LanguageOrder,  // "Språk...": the order of the languages
    Database,       // "Databas...": [Databas]
    Wifi,           // "WiFi...": the Wi-Fi settings string
    LayoutFolder,   // the layout folder asked for before the evacuation-list settings
    AlarmList,      // "Larmlista-inställningar...": the alarm printers; the old [Alarm list] keys
                    // are retired with them (RetireOldAlarmKeys)
};

/// What one settings dialog changes, kept as soon as it is changed: made before the dialog runs,
/// it notes the values of its group's keys; Write() then stores each key whose value has changed
/// since, at once and in one write of the file, by the close's rule (a value equal to its start-up
/// default removes its key; passwords enciphered). Nothing changed: the file is not touched. The
/// close still writes every key again.
class SettingsChange {
public:
    /// FileName: the settings file (empty: the program's own).
    explicit SettingsChange(SettingsGroup group, std::string_view fileName = {});
    /// False, with the reason in *error, when the file could not be written; the values in memory
    /// stay as they are, and the next Write() or the close tries again.
    bool Write(std::string* error = nullptr);

private:
    SettingsGroup m_group;
    std::string m_fileName;
    std::vector<std::string> m_noted;  // the stored text of each key of the group, in group order
};

/// Close batch: writes the keys back in the close order; a value equal to its start-up default
/// removes its key. The flag-bar position only in administrator mode, [Alarm list] only with the
/// I/O plug-in present. False, with the reason in *error, when the file could not be written.
bool WriteCloseSettings(bool adminMode, bool ioPluginPresent, std::string_view fileName = {},
                        std::string* error = nullptr);

}  // namespace registration
