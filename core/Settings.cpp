#include "core/Settings.h"

#include <cassert>
#include <memory>
#include <thread>
#include <vector>

#include "core/IniFile.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

struct RecordedDefaults {
    std::string section;
    std::string ident;
    std::vector<std::string> values;
};

struct Store {
    std::unique_ptr<IniFile> file;
    bool oneCall = false;
    std::string gatheredError;
    std::vector<RecordedDefaults> defaults;
#ifndef NDEBUG
    std::thread::id owner;
#endif
};

Store& TheStore() {
    static Store store;
    return store;
}

void CheckThread([[maybe_unused]] Store& s) {
#ifndef NDEBUG
    if (s.owner == std::thread::id()) s.owner = std::this_thread::get_id();
    assert(s.owner == std::this_thread::get_id() && "the settings store is for the UI thread only");
#endif
}

void OpenBatch(Store& s, std::string path) {
    if (s.file) return;
    s.file = std::make_unique<IniFile>(std::move(path), FileKind::Secret);
    s.file->SetDeferredWrites(true);
}

// Opens the program settings file for this call when no file is open.
IniFile& OpenForCall(Store& s) {
    CheckThread(s);
    if (!s.file) {
        s.file = std::make_unique<IniFile>(ProgramIniFileName(), FileKind::Secret);
        s.oneCall = true;
    }
    return *s.file;
}

void EndCall(Store& s) {
    if (s.oneCall) CloseSettings();
}

void Record(Store& s, std::string_view section, std::string_view ident, std::string_view value) {
    for (RecordedDefaults& d : s.defaults) {
        if (IsSameText(d.section, section) && IsSameText(d.ident, ident)) {
            for (const std::string& v : d.values)
                if (v == value) return;
            d.values.emplace_back(value);
            return;
        }
    }
    s.defaults.push_back({std::string(section), std::string(ident), {std::string(value)}});
}

bool IsRecordedDefault(const Store& s, std::string_view section, std::string_view ident, std::string_view value) {
    for (const RecordedDefaults& d : s.defaults) {
        if (!IsSameText(d.section, section) || !IsSameText(d.ident, ident)) continue;
        for (const std::string& v : d.values)
            if (v == value) return true;
    }
    return false;
}

void Gather(Store& s, const std::string& error) {
    if (error.empty()) return;
    if (s.gatheredError.find(error) != std::string::npos) return;
    if (!s.gatheredError.empty()) s.gatheredError += "\r\n";
    s.gatheredError += error;
}

// Writes `value` (as compared with the recorded defaults) or removes the key when it equals one.
bool StoreValue(std::string_view section, std::string_view ident, std::string_view value, std::string_view find,
                std::string_view replace) {
    Store& s = TheStore();
    IniFile& file = OpenForCall(s);
    std::string error;
    const bool ok = IsRecordedDefault(s, section, ident, value)
                        ? file.DeleteKey(section, ident, &error)
                        : file.WriteString(section, ident, ReplaceAll(find, replace, value), &error);
    if (!ok) Gather(s, error);
    EndCall(s);
    return ok;
}

}  // namespace

void OpenSettings() {
    Store& s = TheStore();
    CheckThread(s);
    OpenBatch(s, ProgramIniFileName());
}

void OpenSettingsFile(std::string_view fileName) {
    Store& s = TheStore();
    CheckThread(s);
    OpenBatch(s, std::string(fileName));
}

bool CloseSettings(std::string* error) {
    Store& s = TheStore();
    CheckThread(s);
    if (s.file) {
        std::string flushError;
        if (!s.file->Flush(&flushError)) Gather(s, flushError);
        s.file.reset();
    }
    s.oneCall = false;
    const bool ok = s.gatheredError.empty();
    if (error) *error = s.gatheredError;
    s.gatheredError.clear();
    return ok;
}

std::string ReadSettingString(std::string_view section, std::string_view ident, std::string_view defaultValue,
                              std::string_view find, std::string_view replace) {
    Store& s = TheStore();
    IniFile& file = OpenForCall(s);
    Record(s, section, ident, defaultValue);
    std::string value = ReplaceAll(find, replace, file.ReadString(section, ident, defaultValue));
    EndCall(s);
    return value;
}

std::string ReadSettingTabbed(std::string_view section, std::string_view ident, std::string_view defaultValue) {
    return ReadSettingString(section, ident, defaultValue, ";", "\t");
}

std::string ReadSettingDecrypted(std::string_view section, std::string_view ident, std::string_view defaultValue) {
    bool malformed = false;
    std::string value = DecryptSettingValue(ReadSettingString(section, ident, defaultValue), &malformed);
    if (malformed)
        LogMessage("ReadSettingDecrypted: [" + std::string(section) + "] " + std::string(ident) +
                   " holds an encrypted value that is not hexadecimal; read as empty");
    return value;
}

int ReadSettingInt(std::string_view section, std::string_view ident, int defaultValue) {
    Store& s = TheStore();
    IniFile& file = OpenForCall(s);
    Record(s, section, ident, std::to_string(defaultValue));
    const int value = file.ReadInteger(section, ident, defaultValue);
    EndCall(s);
    return value;
}

bool ReadSettingBool(std::string_view section, std::string_view ident, bool defaultValue) {
    Store& s = TheStore();
    IniFile& file = OpenForCall(s);
    Record(s, section, ident, defaultValue ? "1" : "0");
    const bool value = file.ReadBool(section, ident, defaultValue);
    EndCall(s);
    return value;
}

bool DeleteSetting(std::string_view section, std::string_view ident) {
    Store& s = TheStore();
    IniFile& file = OpenForCall(s);
    std::string error;
    const bool ok = file.DeleteKey(section, ident, &error);
    if (!ok) Gather(s, error);
    EndCall(s);
    return ok;
}

bool WriteSettingString(std::string_view section, std::string_view ident, std::string_view value, std::string_view find,
                        std::string_view replace) {
    return StoreValue(section, ident, value, find, replace);
}

bool WriteSettingTabbed(std::string_view section, std::string_view ident, std::string_view value) {
    return StoreValue(section, ident, value, "\t", ";");
}

bool WriteSettingEncrypted(std::string_view section, std::string_view ident, std::string_view value) {
    CheckThread(TheStore());
    const std::optional<std::string> stored =
        EncryptSettingValue(value, "[" + std::string(section) + "] " + std::string(ident));
    if (!stored) return false;
    return StoreValue(section, ident, *stored, {}, {});
}

bool WriteSettingInt(std::string_view section, std::string_view ident, int value) {
    return StoreValue(section, ident, std::to_string(value), {}, {});
}

bool WriteSettingBool(std::string_view section, std::string_view ident, bool value) {
    return StoreValue(section, ident, value ? "1" : "0", {}, {});
}

}  // namespace core
