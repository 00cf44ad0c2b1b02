/*
 * Holds the pad settings as one text, with tabs between items in memory and semicolons in the INI
 * file, and serves it to the host through RunPadSettings. Three globals carry the state: the text,
 * whether loading has been tried, and whether the host supplied the text. Once the host has
 * supplied it, the file is neither read over it nor written from the dialog. ClearPadSettings
 * returns to the starting state without touching the file.
 */
#include "padplugin/settings/PadSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <cstdlib>
#include <string_view>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/qt/QtText.h"

using namespace core::literals;

namespace padplugin {

std::string PadSettings;
// Set by LoadOnce and by mode 2, but not by LoadPadSettings itself.
bool PadSettingsLoaded = false;
bool PadSettingsFromHost = false;

namespace {

const QString kSettingsKey = QStringLiteral("Settings");

// The per-user INI file "Travenor/ePadPlugin.conf" in the user's settings folder (Qt's native
// format on Linux is this INI file; its IniFormat would name the file ".ini").
QSettings PadStore() {
    // QSettings cannot be copied; returning it directly builds the object in the caller's
    // variable.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Travenor"),
                     QStringLiteral("ePadPlugin"));
}

std::string Replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

const char* StatusName(QSettings::Status status) {
    switch (status) {
        case QSettings::NoError:
            return "no error";
        case QSettings::AccessError:
            return "access error";
        case QSettings::FormatError:
            return "format error";
    }
    return "unknown error";
}

// What the caller's wide-text variable holds, without taking it over.
std::string ReadWideText(const char16_t* text) {
    if (!text) return {};
    // The view runs to the first null character, so the caller's text must be terminated.
    std::u16string_view view(text);
    return core::Utf16ToCp(view);
}

// Holds the one runner that the setter replaces and mode 0 calls; it is empty until one is set.
PadSettingsDialogRunner& DialogRunner() {
    static PadSettingsDialogRunner runner;
    return runner;
}

// Replaces the caller's wide-text variable with Text; false when no copy could be made.
bool GiveWideText(char16_t** settings, const std::string& text) {
    // The copy is made before the old text is freed, so a failure leaves the caller's variable as
    // it was. The old text must come from malloc or be null, since it goes to free.
    char16_t* copy = core::NewWideText(text);
    if (!copy) return false;
    std::free(*settings);
    *settings = copy;
    return true;
}

void LoadOnce() {
    if (PadSettingsLoaded) return;
    LoadPadSettings();
    // Set even when loading failed: a missing file is not looked for again until ClearPadSettings.
    PadSettingsLoaded = true;
}

}  // namespace

void SetPadSettingsDialogRunner(PadSettingsDialogRunner runner) { DialogRunner() = std::move(runner); }

std::string PadSettingsFile() { return core::QStringToCp(PadStore().fileName()); }

bool LoadPadSettings() {
    // Cleared first, so every false return leaves an empty text instead of old settings.
    PadSettings.clear();
    QSettings store = PadStore();
    if (!QFileInfo(store.fileName()).isFile()) return false;
    const QString value = store.value(kSettingsKey).toString();
    if (store.status() != QSettings::NoError) return false;
    PadSettings = Replaced(core::QStringToCp(value), ';', '\t');
    return true;
}

// Reports two things: written tells that the store took the text without an error, while the
// return value also requires that it reads back the same.
bool SavePadSettings(bool* written) {
    if (written) *written = false;
    // The text itself must hold no semicolon: "a;b" would come back with a tab and fail the
    // comparison below.
    const std::string stored = Replaced(PadSettings, '\t', ';');
    QSettings::Status status = QSettings::NoError;
    {
        QSettings store = PadStore();
        store.setValue(kSettingsKey, core::CpToQString(stored));
        // Forces the write now, so that the status read next covers it.
        store.sync();
        status = store.status();
    }
    if (status != QSettings::NoError) {
        core::LogMessage("ePad: could not save the pad settings in " + PadSettingsFile() + ": " + StatusName(status));
        return false;
    }
    if (written) *written = true;
    QSettings check = PadStore();
    const std::string readBack = Replaced(core::QStringToCp(check.value(kSettingsKey).toString()), ';', '\t');
    if (check.status() != QSettings::NoError || readBack != PadSettings) {
        core::LogMessage("ePad: the pad settings in " + PadSettingsFile() + " did not read back as written (" +
                         StatusName(check.status()) + ")");
        return false;
    }
    return true;
}

void RefreshPadSettings() {
    // Leaves PadSettingsLoaded unset, so each call reads the file afresh until LoadOnce or the
    // host has set the text.
    if (!PadSettingsLoaded && !PadSettingsFromHost) LoadPadSettings();
}

// True only when the dialog returned a choice; handing the text out (mode 1) and taking it in
// (mode 2) both give false.
bool RunPadSettings(int mode, char16_t** settings) {
    switch (mode) {
        case 0: {
            LoadOnce();
            if (!DialogRunner()) {
                core::LogMessage("ePad: the pad settings dialog is not available");
                return false;
            }
            const std::optional<std::string> chosen = DialogRunner()(PadSettings);
            // No value means nothing was chosen: settings, file and the caller's text all stay.
            if (!chosen) return false;
            PadSettings = *chosen;
            if (settings) GiveWideText(settings, PadSettings);
            // The text goes back all the same: the program may keep the settings itself.
            // Only a refused write is told: a read-back that differs has been logged, the file is written.
            bool written = true;
            // Skipped for text from the host; written then keeps its true and no message appears.
            if (!PadSettingsFromHost) SavePadSettings(&written);
            if (!written) core::ShowInfoBox("Inställningarna kunde inte sparas."_cp);
            return true;
        }
        case 1:
            LoadOnce();
            if (settings) GiveWideText(settings, PadSettings);
            return false;
        case 2:
            // Both flags are needed: the first stops LoadOnce from replacing the host's text, the
            // second stops mode 0 from saving it. A null argument still counts as the host's
            // choice, with empty settings.
            PadSettingsLoaded = true;
            PadSettingsFromHost = true;
            PadSettings = settings ? ReadWideText(*settings) : std::string();
            return false;
        default:
            return false;
    }
}

void ClearPadSettings() {
    PadSettings.clear();
    PadSettingsLoaded = false;
    PadSettingsFromHost = false;
}

}  // namespace padplugin
