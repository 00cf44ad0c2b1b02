// An INI file that follows the Windows profile-file rules, bound to one path.
//
// Section and key names match ignoring case (IsSameText) after trimming; the first matching
// section and, inside it, the first matching key win. A value read is trimmed and loses one pair
// of matching enclosing quotes (" or '). Lines are read with LF or CR LF and written with CR LF;
// all bytes stay raw Windows-1252. Comments, blank lines, lines without "=", duplicate sections
// and the order of everything are kept; a new key goes after the last key line of its section, a
// new section at the end of the file. A missing file reads as empty; the first write creates it.
//
// The file is read once, when the object is made; reads see that copy and the object's own writes.
// A write reads the file again as it is on disk, applies only this object's own changes to it and
// replaces the file through the one safe writer (ReplaceFileBytes, whose FileKind decides the mode)
// before it returns, so what another program wrote meanwhile stays. With deferred writes (a batch)
// the changes gather in memory and Flush() applies them all in one replacement the same way; a
// write that leaves the copy as it is does not count as a change. Not for use from several threads
// at once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SafeFile.h"

namespace core {

class IniFile {
public:
    /// path: Windows-1252 (converted to UTF-8 for the file system). Kind: FileKind::Secret for
    /// files that hold passwords.
    explicit IniFile(std::string path, FileKind kind = FileKind::Ordinary);

    const std::string& FileName() const { return m_path; }
    /// False when the file exists but could not be read (a folder, no permission); it then reads as
    /// empty and every write is refused, so the unread file is never replaced.
    bool Readable() const { return !m_readFailed; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    /// Decimal, "$" hex, or "0x"/"0X" hex when longer than 2 characters (an optional sign first);
    /// anything else, or a number outside 32 bits, gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    /// An integer other than 0 is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    /// The keys and values of the first matching section, in file order.
    std::vector<std::pair<std::string, std::string>> ReadSection(std::string_view section) const;

    /// Writes Key=Value. False, with *error set and the file and the copy in memory unchanged, when
    /// the file system refuses the write ("Unable to write to <path>"), when the file exists but
    /// could not be read, or when a name or the value would break the line structure (a line
    /// break anywhere, "]" in a section name, "=" in a key, an empty name).
    bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                     std::string* error = nullptr);
    bool WriteInteger(std::string_view section, std::string_view key, int value, std::string* error = nullptr);
    /// Writes "1" or "0".
    bool WriteBool(std::string_view section, std::string_view key, bool value, std::string* error = nullptr);
    /// Removes the first matching key line of the first matching section; true when there was
    /// nothing to remove.
    bool DeleteKey(std::string_view section, std::string_view key, std::string* error = nullptr);

    /// With deferred writes, writes and deletes change only the copy in memory (a write the target
    /// plainly cannot take, such as a folder in place of the file, is still refused at once).
    void SetDeferredWrites(bool deferred) { m_deferred = deferred; }
    /// Applies the gathered changes to the file as it is now, in one replacement. False, with
    /// *error set, when that is refused; the changes are then kept for another Flush.
    bool Flush(std::string* error = nullptr);
    bool HasUnwrittenChanges() const { return !m_pending.empty(); }

private:
    struct Change {
        bool remove;
        std::string section, key, value;
    };
    static bool Apply(const Change& change, std::vector<std::string>& lines);
    bool Commit(Change change, std::string* error);
    bool WritePending(std::string* error);
    bool Fail(std::string* error) const;

    std::string m_path;
    FileKind m_kind;
    std::vector<std::string> m_lines;  // without line ends
    std::vector<Change> m_pending;     // changes not yet written, in order
    bool m_readFailed = false;         // the file exists but could not be read: never overwrite it
    bool m_deferred = false;
};

}  // namespace core
