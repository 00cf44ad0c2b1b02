// The program settings store: the INI file of the program (ProgramIniFileName()) or another named
// INI file, opened for a batch (OpenSettings ... CloseSettings) or, when none is open, by each
// call for itself.
//
// Every read records the default it was given, per section and key (names compared ignoring case);
// a later write of a value equal to one of that key's recorded defaults (byte for byte; integers
// as decimal text, booleans as "1"/"0") writes nothing and removes the key, so the next start reads
// the default again. A key never read in this run is always written. The record is never cleared.
//
// Outside a batch a write is on disk when the call returns. Inside a batch the writes and deletes
// gather in memory (reads inside the batch see them) and CloseSettings() applies them to the file
// as it is then, in one write, so keys and sections another program wrote during the batch stay.
// The files of this store hold passwords: they are written owner-only (FileKind::Secret).
//
// UI thread only (debug builds assert it). Texts are Windows-1252. A Find/Replace pair rewrites
// every occurrence of Find (case-sensitive); an empty Find changes nothing.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// Opens the program settings file for a batch; nothing when a file is open.
void OpenSettings();
/// Opens the named INI file (Windows-1252 path) for a batch; nothing when a file is open.
void OpenSettingsFile(std::string_view fileName);
/// Writes the batch's changes and closes the file. False, with the gathered error
/// ("Unable to write to <path>") in *error, when a write of the batch was refused.
bool CloseSettings(std::string* error = nullptr);

std::string ReadSettingString(std::string_view section, std::string_view ident, std::string_view defaultValue,
                              std::string_view find = {}, std::string_view replace = {});
/// The value with every ";" read as TAB.
std::string ReadSettingTabbed(std::string_view section, std::string_view ident, std::string_view defaultValue);
/// The value passed through DecryptSettingValue; a stored encrypted value that is not hexadecimal
/// reads as the empty text and logs the section and key.
std::string ReadSettingDecrypted(std::string_view section, std::string_view ident, std::string_view defaultValue);
int ReadSettingInt(std::string_view section, std::string_view ident, int defaultValue);
bool ReadSettingBool(std::string_view section, std::string_view ident, bool defaultValue);

/// The write routines return false when the write was refused (the batch goes on; the error
/// comes from CloseSettings).
bool DeleteSetting(std::string_view section, std::string_view ident);
bool WriteSettingString(std::string_view section, std::string_view ident, std::string_view value,
                        std::string_view find = {}, std::string_view replace = {});
/// The value with every TAB written as ";".
bool WriteSettingTabbed(std::string_view section, std::string_view ident, std::string_view value);
/// Stores EncryptSettingValue(Value): the empty text as it is, a value already encrypted unchanged.
/// A value that cannot be enciphered (bytes 1-8, "{cr}", "{lf}") is not stored: false, the stored
/// value stays, and a line naming the section and key goes to "log.txt".
bool WriteSettingEncrypted(std::string_view section, std::string_view ident, std::string_view value);
bool WriteSettingInt(std::string_view section, std::string_view ident, int value);
/// Writes "1" or "0".
bool WriteSettingBool(std::string_view section, std::string_view ident, bool value);

}  // namespace core
