#include "core/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/TextCompare.h"

namespace core {

namespace {

// Trims every byte up to the blank, as the profile functions do.
std::string_view TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The section name of a header line ("[Name]"), or no value.
bool HeaderName(std::string_view line, std::string_view* name) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[') return false;
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    *name = TrimBlanks(t.substr(1, close - 1));
    return true;
}

// A key line: "Key=Value" that is neither a header nor a ";" comment, with a non-empty key.
bool SplitKeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    *key = TrimBlanks(line.substr(0, eq));
    *value = line.substr(eq + 1);
    return !key->empty();
}

std::string CleanValue(std::string_view raw) {
    std::string_view v = TrimBlanks(raw);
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

std::string ParentFolder(const std::string& utf8Path) {
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return utf8Path.substr(0, slash);
}

// The file a write replaces: a symbolic link is followed, so the link stays and its target changes.
std::string WriteTarget(const std::string& utf8Path) {
    struct stat st;
    if (::lstat(utf8Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(utf8Path.c_str(), nullptr)) {
            std::string result(real);
            std::free(real);
            return result;
        }
    }
    return utf8Path;
}

// Replaces the file with `bytes`: a temporary file beside it, fsync, the old file's mode and owner
// (0600 for a new file), rename over it. On failure the old file is untouched and no temporary
// file stays behind.
bool ReplaceFile(const std::string& utf8Path, const std::string& bytes) {
    const std::string target = WriteTarget(utf8Path);
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;
    const std::string folder = ParentFolder(target);
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) return false;
    bool ok = WriteAllBytes(fd, bytes);
    if (ok && existed) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only a privileged process may give a file away; the mode is what matters then.
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);  // the rename itself reaches the disk
        ::close(dirFd);
    }
    return true;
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
        if (v > 0xFFFFFFFFull) return false;
    }
    std::int64_t r;
    if (base == 16) {
        r = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // "$FFFFFFFF" is -1
    } else {
        if (v > static_cast<std::uint64_t>(INT_MAX) + (negative ? 1 : 0)) return false;
        r = static_cast<std::int64_t>(v);
    }
    *out = static_cast<int>(negative ? -r : r);
    return true;
}

}  // namespace

IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    std::string bytes;
    if (!ReadWholeFile(CpToUtf8(m_path), &bytes)) {
        m_readFailed = true;
        return;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        m_lines.emplace_back(bytes, start, stop - start);
        start = last ? end : end + 1;
    }
}

std::size_t IniFile::FindSection(std::string_view section) const {
    const std::string_view wanted = TrimBlanks(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (HeaderName(m_lines[i], &name) && IsSameText(name, wanted)) return i;
    }
    return std::string::npos;
}

bool IniFile::FindKey(std::size_t sectionLine, std::string_view key, KeyLine* found) const {
    const std::string_view wanted = TrimBlanks(key);
    for (std::size_t i = sectionLine + 1; i < m_lines.size(); ++i) {
        std::string_view name, k, v;
        if (HeaderName(m_lines[i], &name)) break;
        if (SplitKeyLine(m_lines[i], &k, &v) && IsSameText(k, wanted)) {
            *found = {i, k, v};
            return true;
        }
    }
    return false;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const std::size_t s = FindSection(section);
    KeyLine line;
    if (s == std::string::npos || !FindKey(s, key, &line)) return std::string(defaultValue);
    return CleanValue(line.value);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    int value;
    return ParseProfileInteger(ReadString(section, key, {}), &value) ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    const std::size_t s = FindSection(section);
    KeyLine line;
    return s != std::string::npos && FindKey(s, key, &line);
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> result;
    const std::size_t s = FindSection(section);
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
    if (sec.empty() || k.empty() || HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value) ||
        sec.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos || k.front() == ';' ||
        k.front() == '[') {
        if (error) *error = "Unable to write to " + m_path;
        return false;
    }
    std::vector<std::string> lines = m_lines;
    std::string newLine = std::string(k) + "=" + std::string(value);
    const std::size_t s = FindSection(sec);
    KeyLine found;
    if (s == std::string::npos) {
        lines.push_back("[" + std::string(sec) + "]");
        lines.push_back(std::move(newLine));
    } else if (FindKey(s, k, &found)) {
        // Keep the key as the file spells it.
        lines[found.line] = std::string(found.key) + "=" + std::string(value);
    } else {
        std::size_t after = s;
        for (std::size_t i = s + 1; i < m_lines.size(); ++i) {
            std::string_view name, kk, vv;
            if (HeaderName(m_lines[i], &name)) break;
            if (SplitKeyLine(m_lines[i], &kk, &vv)) after = i;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), std::move(newLine));
    }
    return Commit(std::move(lines), error);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value, std::string* error) {
    return WriteString(section, key, std::to_string(value), error);
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value, std::string* error) {
    return WriteString(section, key, value ? "1" : "0", error);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key, std::string* error) {
    const std::size_t s = FindSection(section);
    KeyLine found;
    if (s == std::string::npos || !FindKey(s, key, &found)) return true;
    std::vector<std::string> lines = m_lines;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(found.line));
    return Commit(std::move(lines), error);
}

bool IniFile::Fail(std::string* error) const {
    if (error) *error = "Unable to write to " + m_path;
    return false;
}

bool IniFile::CanWriteTarget() const {
    if (m_readFailed) return false;
    const std::string target = WriteTarget(CpToUtf8(m_path));
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return ::access(ParentFolder(target).c_str(), W_OK | X_OK) == 0;
}

bool IniFile::Commit(std::vector<std::string> lines, std::string* error) {
    // A file that exists but could not be read is never replaced by what little is in memory.
    if (m_readFailed) return Fail(error);
    if (m_deferred) {
        if (!CanWriteTarget()) return Fail(error);
        m_lines = std::move(lines);
        m_dirty = true;
        return true;
    }
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    if (!ReplaceFile(CpToUtf8(m_path), bytes)) return Fail(error);
    m_lines = std::move(lines);
    m_dirty = false;
    return true;
}

bool IniFile::Flush(std::string* error) {
    if (!m_dirty) return true;
    const bool deferred = m_deferred;
    m_deferred = false;
    std::vector<std::string> lines = m_lines;
    const bool ok = Commit(std::move(lines), error);
    m_deferred = deferred;
    return ok;
}

}  // namespace core
