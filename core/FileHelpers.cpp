#include "core/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/Paths.h"
#include "core/TextCompare.h"

namespace core {

namespace {

enum class EntryKind { File, Folder };

// The entries of a folder of one kind, visible names only (no leading "."), as Windows-1252, in
// name order with case ignored. Folders reached through a link are not taken as folders.
std::vector<std::string> ReadFolder(const std::string& folder, EntryKind kind) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(DiskPath(folder).c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const auto name = NameFromDisk(entry->d_name);
        if (!name) continue;
        struct stat st {};
        const std::string path = DiskPath(folder + *name);
        const int rc = kind == EntryKind::File ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
        if (rc != 0) continue;
        if (kind == EntryKind::File ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode)) names.push_back(*name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // NTFS orders names by their upper-case forms ("a" before "_x").
        const std::string ua = AnsiUpperCase(a), ub = AnsiUpperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

// Each mask of a ";"-separated list, in order; "*.*" for an empty list.
std::vector<std::string> SplitMasks(std::string_view masks) {
    std::vector<std::string> result;
    if (masks.empty()) masks = "*.*";
    std::size_t pos = 0;
    while (pos < masks.size()) {
        std::size_t end = masks.find(';', pos);
        if (end == std::string_view::npos) end = masks.size();
        if (end > pos) result.emplace_back(masks.substr(pos, end - pos));
        pos = end + 1;
    }
    return result;
}

bool WildcardMatch(std::string_view mask, std::string_view name) {
    std::size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || AnsiLowerChar(static_cast<unsigned char>(mask[m])) ==
                                                             AnsiLowerChar(static_cast<unsigned char>(name[n])))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

// The matching files of Folder (with its final "/"), mask by mask.
std::vector<std::string> MatchingFiles(const std::string& folder, std::string_view masks) {
    std::vector<std::string> result;
    const std::vector<std::string> files = ReadFolder(folder, EntryKind::File);
    for (const std::string& mask : SplitMasks(masks))
        for (const std::string& name : files)
            if (MatchesMask(mask, name)) result.push_back(name);
    return result;
}

std::string FolderWithSlash(std::string_view folder) { return AddTrailingBackslash(folder); }

void AppendTree(const std::string& folder, std::vector<std::string>* folders) {
    for (const std::string& sub : ReadFolder(folder, EntryKind::Folder)) {
        folders->push_back(folder + sub + "/");
        AppendTree(folders->back(), folders);
    }
}

void StripExtensions(std::vector<std::string>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) list[i] = RemoveFileExt(list[i]);
}

bool TryLockForReading(const std::string& diskPath) {
    const int fd = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);  // closing releases the lock
    return locked;
}

TDateTime LocalDateTimeOf(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
}

timespec TimespecOf(TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, &year, &month, &day);
    DecodeTime(value, &hour, &minute, &second, &msec);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // local time, daylight saving as it applies on that day
    return timespec{std::mktime(&local), 0};
}

}  // namespace

std::vector<std::string>& FoundFiles() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& FoundFolders() {
    static std::vector<std::string> list;
    return list;
}

bool MatchesMask(std::string_view mask, std::string_view name) {
    if (WildcardMatch(mask, name)) return true;
    // As on Windows, "x.*" also matches "x" (so "*.*" matches names without a dot).
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
           WildcardMatch(mask.substr(0, mask.size() - 2), name);
}

int ListFilePaths(std::string_view folder, std::string_view masks) {
    auto& found = FoundFiles();
    found.clear();
    if (folder.empty()) return 0;
    const std::string dir = FolderWithSlash(folder);
    for (const std::string& name : MatchingFiles(dir, masks)) found.push_back(dir + name);
    return static_cast<int>(found.size());
}

int ListFiles(std::string_view folder, std::string_view masks) { return ListFilesEx(folder, masks, true, false); }

int ListFilesEx(std::string_view folder, std::string_view masks, bool clear, bool withFolder) {
    auto& found = FoundFiles();
    if (clear) found.clear();
    if (folder.empty()) return static_cast<int>(found.size());
    const std::string dir = FolderWithSlash(folder);
    for (const std::string& name : MatchingFiles(dir, masks)) found.push_back(withFolder ? name + "\t" + dir : name);
    return static_cast<int>(found.size());
}

int ListFileTitles(std::string_view folder, std::string_view masks) { return ListFileTitlesEx(folder, masks, true); }

int ListFileTitlesEx(std::string_view folder, std::string_view masks, bool clear) {
    auto& found = FoundFiles();
    if (clear) found.clear();
    const std::size_t before = found.size();
    ListFilesEx(folder, masks, false, false);
    StripExtensions(found, before);
    return static_cast<int>(found.size());
}

int CountFiles(std::string_view folder, std::string_view masks, bool recursive) {
    if (folder.empty()) return 0;
    std::vector<std::string> folders{FolderWithSlash(folder)};
    if (recursive) AppendTree(folders.front(), &folders);
    std::size_t count = 0;
    for (const std::string& dir : folders) count += MatchingFiles(dir, masks).size();
    return static_cast<int>(count);
}

int ListSubfolders(std::string_view folder) {
    auto& found = FoundFolders();
    found.clear();
    if (folder.empty()) return 0;
    for (const std::string& name : ReadFolder(FolderWithSlash(folder), EntryKind::Folder)) found.push_back(name + "/");
    return static_cast<int>(found.size());
}

bool FolderExists(std::string_view folder) {
    if (folder.empty()) return false;
    struct stat st {};
    return ::stat(DiskPath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceFolder(std::string_view folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(DiskPath(RemoveTrailingBackslashes(folder)), ec);
    if (FolderExists(folder)) return true;
    ShowDebugBox(std::string("Kan inte skapa katalog \"") + FolderWithSlash(folder) + "\"");
    return false;
}

std::string FileDateTimeText(std::string_view fileName) {
    struct stat st {};
    if (fileName.empty() || ::stat(DiskPath(fileName).c_str(), &st) != 0) return {};
    const FormatSettings& fs = SwedishFormat();
    return FormatDateTime(fs.shortDateFormat + " " + fs.longTimeFormat, LocalDateTimeOf(st.st_mtime));
}

bool SetFileTimesText(std::string_view fileName, std::string_view times) {
    // The three items of Times, in order: creation, last write, last access.
    const std::string items[3] = {GetTabbedItem(0, times), GetTabbedItem(1, times), GetTabbedItem(2, times)};
    if (!items[0].empty()) StrToDateTime(items[0]);           // read for its error only
    timespec stamps[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};  // access, write
    if (!items[2].empty()) stamps[0] = TimespecOf(StrToDateTime(items[2]));
    if (!items[1].empty()) stamps[1] = TimespecOf(StrToDateTime(items[1]));
    if (fileName.empty()) return false;
    const std::string path = DiskPath(fileName);
    if (items[1].empty() && items[2].empty()) {
        struct stat st {};
        return !items[0].empty() && ::stat(path.c_str(), &st) == 0;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), stamps, 0) == 0;
}

bool WaitForFileAccess(std::string_view fileName, int seconds) {
    const std::string path = DiskPath(fileName);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
        if (TryLockForReading(path)) return true;
        if (seconds == 0 || (seconds > 0 && std::chrono::steady_clock::now() >= deadline)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string ExpandUncPath(std::string_view path) { return std::string(path); }

std::string FormatFileSizeKB(std::int64_t size) {
    return FormatFloat("#,##0", static_cast<double>(size) / 1024.0 + 1) + " kB";
}

}  // namespace core
