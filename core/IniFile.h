// An INI file that follows the Windows profile-file rules, bound to one path.
//
// Section and key names match ignoring case (IsSameText) after trimming; the first matching
// section and, inside it, the first matching key win. A value read is trimmed and loses one pair
// of matching enclosing quotes (" or '). Lines are read with LF or CR LF and written with CR LF;
// all bytes stay raw Windows-1252. Comments, blank lines, lines without "=", duplicate sections
// and the order of everything are kept; a new key goes after the last key line of its section, a
// new section at the end of the file. A missing file reads as empty; the first write creates it
// with mode 0600.
//
// The file is read once, when the object is made. Each write rewrites the whole file (temporary
// file beside it, fsync, rename over it, the old mode and owner kept) before it returns, unless
// writes are deferred: then they change the copy in memory and Flush() writes them at once.
// Reads always see the object's own writes. Not for use from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class IniFile {
public:
    /// path: Windows-1252 (converted to UTF-8 for the file system).
    explicit IniFile(std::string path);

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
    /// Writes the copy in memory when it holds unwritten changes.
    bool Flush(std::string* error = nullptr);
    bool HasUnwrittenChanges() const { return m_dirty; }

private:
    struct KeyLine {
        std::size_t line;
        std::string_view key;
        std::string_view value;
    };
    // Index of the first matching section header, or npos.
    std::size_t FindSection(std::string_view section) const;
    bool FindKey(std::size_t sectionLine, std::string_view key, KeyLine* found) const;
    bool Commit(std::vector<std::string> lines, std::string* error);
    bool CanWriteTarget() const;
    bool Fail(std::string* error) const;

    std::string m_path;
    std::vector<std::string> m_lines;  // without line ends
    bool m_readFailed = false;         // the file exists but could not be read: never overwrite it
    bool m_deferred = false;
    bool m_dirty = false;
};

}  // namespace core
