/*
 * Keeps an INI file as a list of raw text lines and answers reads by scanning them, so comments
 * and order survive a rewrite. Reads look in m_lines, the copy taken by the constructor. Writes
 * and deletes become Change records for Commit, which writes them out at once through WritePending
 * or, in deferred mode, applies them to m_lines and queues them in m_pending. WritePending replays
 * the queue on a fresh read of the file, and m_lines takes over the result once the replacement
 * has succeeded. Deferred changes need a Flush to reach the disk.
 */
#include "core/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/SafeFile.h"
#include "core/TextCompare.h"

namespace core {

namespace {

// Trims every byte up to the blank, as the profile functions do.
std::string_view TrimBlanks(std::string_view s) {
    // The casts below matter where char is signed: bytes from 0x80 up would be negative there and
    // be trimmed as blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The section name of a header line ("[Name]"), or no value.
bool HeaderName(std::string_view line, std::string_view* name) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[') return false;
    // The first ']' closes the name and the rest is ignored, so "[Net] x" names the section Net.
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = TrimBlanks(t.substr(1, close - 1));
    return true;
}

// A key line: "Key=Value" that is neither a header nor a ";" comment, with a non-empty key.
bool SplitKeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    // The first '=' splits the line, so "a=b=c" has key a and value b=c. The value stays
    // untrimmed, and both results are views into the caller's line.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = TrimBlanks(line.substr(0, eq));
    *value = line.substr(eq + 1);
    return !key->empty();
}

std::string CleanValue(std::string_view raw) {
    std::string_view v = TrimBlanks(raw);
    // The size check keeps a lone quote from counting as a pair. Blanks inside the quotes survive,
    // as trimming comes first.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Reads a whole file. Missing: true with nothing read. Unreadable (a folder, no permission): false.
bool ReadWholeFile(const std::string& utf8Path, std::string* bytes) {
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        // A folder can be opened read-only, so it is refused here and not at open. An interrupted
        // read (EINTR) is simply tried again.
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        bytes->append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The integer forms of the profile functions; false for anything else.
bool ParseProfileInteger(std::string_view s, int* out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::uint64_t v = 0;
    for (const char c : s) {
        const int d = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after each digit, so v is below 2^32 before the next step and the 64-bit product
        // cannot overflow, however long the text.
        if (v > 0xFFFFFFFFull) return false;
    }
    std::int64_t r;
    if (base == 16) {
        r = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // "$FFFFFFFF" is -1
    } else {
        // Negative decimals reach one further than positive ones: "-2147483648" passes and
        // "2147483648" does not. r has 64 bits so that the negation below cannot overflow.
        if (v > static_cast<std::uint64_t>(INT_MAX) + (negative ? 1 : 0)) return false;
        r = static_cast<std::int64_t>(v);
    }
    *out = static_cast<int>(negative ? -r : r);
    return true;
}

// The lines of a file's bytes, without their line ends (LF or CR LF).
std::vector<std::string> SplitIniLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\r\nb\r\n" gives the two lines a and b.
    // WritePending ends each line with a break, so the file would otherwise gain a blank line with
    // each write.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.emplace_back(bytes, start, stop - start);
        start = last ? end : end + 1;
    }
    return lines;
}

// Index of the first matching section header, or npos.
std::size_t FindIniSection(const std::vector<std::string>& lines, std::string_view section) {
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (HeaderName(lines[i], &name) && IsSameText(name, wanted)) return i;
    }
    return std::string::npos;
}

// A key line found by FindIniKey. key and value point into the searched list, so they are valid
// only until that line or list changes.
struct IniKeyLine {
    std::size_t line;
    std::string_view key;
    std::string_view value;
};

// sectionLine must be a header's index, never npos: npos + 1 wraps to 0, and the lines above the
// first header would be searched. found is set only on success.
bool FindIniKey(const std::vector<std::string>& lines, std::size_t sectionLine, std::string_view key,
                IniKeyLine* found) {
    const std::string_view wanted = TrimBlanks(key);
    for (std::size_t i = sectionLine + 1; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (HeaderName(lines[i], &name)) break;
        if (SplitKeyLine(lines[i], &k, &v) && IsSameText(k, wanted)) {
            *found = {i, k, v};
            return true;
        }
    }
    return false;
}

}  // namespace

// Applies the change to Lines; false when it changes nothing.
bool IniFile::Apply(const Change& change, std::vector<std::string>& lines) {
    const std::size_t s = FindIniSection(lines, change.section);
    IniKeyLine found;
    const bool hasKey = s != std::string::npos && FindIniKey(lines, s, change.key, &found);
    if (change.remove) {
        if (!hasKey) return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found.line));
        return true;
    }
    if (s == std::string::npos) {
        lines.push_back("[" + change.section + "]");
        lines.push_back(change.key + "=" + change.value);
        return true;
    }
    if (hasKey) {
        // Keep the key as the file spells it.
        std::string line = std::string(found.key) + "=" + change.value;
        if (line == lines[found.line]) return false;
        // found.key points into this very line, which is why the new text was built in full before
        // the assignment.
        lines[found.line] = std::move(line);
        return true;
    }
    std::size_t after = s;
    for (std::size_t i = s + 1; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (HeaderName(lines[i], &name)) break;
        if (SplitKeyLine(lines[i], &k, &v)) after = i;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), change.key + "=" + change.value);
    return true;
}

IniFile::IniFile(std::string path, FileKind kind) : m_path(std::move(path)), m_kind(kind) {
    std::string bytes;
    if (!ReadWholeFile(CpToUtf8(m_path), &bytes)) {
        m_readFailed = true;
        return;
    }
    m_lines = SplitIniLines(bytes);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const std::size_t s = FindIniSection(m_lines, section);
    IniKeyLine line;
    if (s == std::string::npos || !FindIniKey(m_lines, s, key, &line)) return std::string(defaultValue);
    return CleanValue(line.value);
}

// An absent key and an empty value both reach the parser as an empty text and so give the default.
int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    int value;
    return ParseProfileInteger(ReadString(section, key, {}), &value) ? value : defaultValue;
}

// A text such as "true" is no integer, so it gives the default.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    const std::size_t s = FindIniSection(m_lines, section);
    IniKeyLine line;
    return s != std::string::npos && FindIniKey(m_lines, s, key, &line);
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> result;
    const std::size_t s = FindIniSection(m_lines, section);
    if (s == std::string::npos) return result;
    for (std::size_t i = s + 1; i < m_lines.size(); ++i) {
        std::string_view name, k, v;
        if (HeaderName(m_lines[i], &name)) break;
        if (SplitKeyLine(m_lines[i], &k, &v)) result.emplace_back(std::string(k), CleanValue(v));
    }
    return result;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value, std::string* error) {
    const std::string_view sec = TrimBlanks(section);
    const std::string_view k = TrimBlanks(key);
    // These names would not read back as written: a key "a=b" would return as key a, one starting
    // with ';' as a comment, one with '[' as a header. Names are checked and stored trimmed; the
    // value goes out as given, though ReadString trims it.
    if (sec.empty() || k.empty() || HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value) ||
        sec.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos || k.front() == ';' ||
        k.front() == '[')
        return Fail(error);
    return Commit({false, std::string(sec), std::string(k), std::string(value)}, error);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value, std::string* error) {
    return WriteString(section, key, std::to_string(value), error);
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value, std::string* error) {
    return WriteString(section, key, value ? "1" : "0", error);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key, std::string* error) {
    if (!ValueExists(section, key)) return true;
    return Commit({true, std::string(TrimBlanks(section)), std::string(TrimBlanks(key)), {}}, error);
}

// Returns false in every case, so callers can set the error and leave in one statement.
bool IniFile::Fail(std::string* error) const {
    if (error) *error = "Unable to write to " + m_path;
    return false;
}

bool IniFile::Commit(Change change, std::string* error) {
    // A file that exists but could not be read is never replaced by what little is in memory.
    if (m_readFailed) return Fail(error);
    if (m_deferred) {
        // Asked before the copy changes, so a refused write leaves m_lines and m_pending as they
        // were.
        if (!CanReplaceFile(m_path)) return Fail(error);
        // A change that leaves the copy as it is stays out of the batch, so that the batch does not
        // undo what another program wrote meanwhile.
        if (Apply(change, m_lines)) m_pending.push_back(std::move(change));
        return true;
    }
    m_pending.push_back(std::move(change));
    if (WritePending(error)) return true;
    m_pending.clear();  // a refused write does not come back with a later one
    return false;
}

bool IniFile::WritePending(std::string* error) {
    // The file as it is now, so that what others wrote since it was read stays; only this object's
    // own changes are applied to it.
    std::string bytes;
    if (!ReadWholeFile(CpToUtf8(m_path), &bytes)) return Fail(error);
    std::vector<std::string> lines = SplitIniLines(bytes);
    // The order matters, as a later change may touch the same key. Apply's result is not needed: a
    // delete whose key has meanwhile gone does nothing.
    for (const Change& change : m_pending) Apply(change, lines);
    bytes.clear();
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    if (!ReplaceFileBytes(m_path, bytes, m_kind)) return Fail(error);
    // Queue and copy change only now that the file is replaced, so after a refusal the caller
    // still has the queue: Flush keeps it, Commit drops it.
    m_pending.clear();
    m_lines = std::move(lines);
    return true;
}

bool IniFile::Flush(std::string* error) {
    if (m_pending.empty()) return true;
    return WritePending(error);
}

}  // namespace core
