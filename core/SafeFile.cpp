#include "core/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/FileHelpers.h"
#include "core/Paths.h"

namespace core {

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // mkostemp's XXXXXX

std::string SafeFileErrnoText(int code) {
    char buffer[256];
    return ::strerror_r(code, buffer, sizeof buffer);  // the GNU form: returns the text
}

std::string FolderOfTarget(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return target.substr(0, slash);
}

std::string NameOfTarget(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// The file a replacement changes: a symbolic link is followed, so the link stays and its target
// changes; a link to nothing is replaced itself.
std::string ResolvedTarget(const std::string& utf8Path) {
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

// The temporary files of one target: "." + name + ".tmp-" + six characters.
std::string TempPrefix(const std::string& name) { return "." + name + std::string(kTempMark); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files of Name that no live writer holds: a writer keeps its temporary
// file locked (flock) from its creation to its rename, and a killed process's lock is gone.
void RemoveStaleTemps(const std::string& folder, const std::string& name) {
    const std::string prefix = TempPrefix(name);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != prefix.size() + kTempRandomChars || entryName.substr(0, prefix.size()) != prefix)
            continue;
        const std::string path = folder + "/" + std::string(entryName);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // not ours to judge (another account's, or gone meanwhile)
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            ::unlink(path.c_str());
        ::close(fd);  // drops the lock
    }
    ::closedir(dir);
}

struct ModeAndGroup {
    mode_t mode;
    gid_t group;  // (gid_t)-1: leave as made
};

// What a file of secrets in Folder gets: 0600, or 0640 with the folder's group where the folder
// is shared by a group (group-writable, not writable by others).
ModeAndGroup SecretMode(const std::string& folder) {
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) && !(st.st_mode & S_IWOTH)) return {0640, st.st_gid};
    return {0600, static_cast<gid_t>(-1)};
}

// Gives the open file the mode and group of a file of secrets; the group only where the process
// may give it, else owner-only.
bool ApplySecretMode(int fd, const ModeAndGroup& wanted) {
    mode_t mode = wanted.mode;
    if (wanted.group != static_cast<gid_t>(-1) && ::fchown(fd, static_cast<uid_t>(-1), wanted.group) != 0) mode = 0600;
    return ::fchmod(fd, mode) == 0;
}

}  // namespace

FileReplacement::FileReplacement(std::string_view path, FileKind kind)
    : m_target(ResolvedTarget(DiskPath(path))), m_kind(kind) {}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Fail(int code, std::string* error) {
    Discard();
    if (error) *error = code ? SafeFileErrnoText(code) : "not a regular file";
    return false;
}

bool FileReplacement::Begin(std::string* error) {
    Discard();
    m_writeError = 0;
    if (m_target.empty()) return Fail(ENOENT, error);
    struct stat old;
    const bool existed = ::stat(m_target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return Fail(0, error);
    const std::string folder = FolderOfTarget(m_target);
    const std::string name = NameOfTarget(m_target);
    RemoveStaleTemps(folder, name);

    // A fresh temporary file, locked; a cleaner of another process may have taken it between
    // its creation and the lock (and removed it), so it is made anew then.
    for (int attempt = 0; attempt < 5 && m_fd < 0; ++attempt) {
        std::string temp = folder + "/" + TempPrefix(name) + std::string(kTempRandomChars, 'X');
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600 until set below
        if (fd < 0) return Fail(errno, error);
        struct stat held, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
            SameFile(held, named)) {
            m_fd = fd;
            m_temp = std::move(temp);
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0) return Fail(EAGAIN, error);

    // The mode is set before anything is written, so that the data is never readable by more.
    bool modeSet;
    if (m_mode) {
        modeSet = ::fchmod(m_fd, *m_mode) == 0;
    } else if (m_kind == FileKind::Secret) {
        modeSet = ApplySecretMode(m_fd, SecretMode(folder));
    } else if (existed) {
        // The old owner and group where the process may give them (a privileged process), else
        // at least the group.
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
            if (::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                // Not a member of that group: the file keeps the process's group.
            }
        }
        modeSet = ::fchmod(m_fd, old.st_mode & 0777) == 0;
    } else {
        modeSet = ::fchmod(m_fd, 0644) == 0;
    }
    if (!modeSet) return Fail(errno, error);
    return true;
}

bool FileReplacement::Write(std::string_view bytes) {
    if (m_fd < 0) return false;
    if (m_writeError) return false;
    if (WriteAllBytes(m_fd, bytes)) return true;
    m_writeError = errno ? errno : EIO;
    return false;
}

bool FileReplacement::Restart() {
    if (m_fd < 0) return false;
    m_writeError = 0;
    if (::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0) return true;
    m_writeError = errno;
    return false;
}

bool FileReplacement::Commit(std::string* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    if (m_writeError) return Fail(m_writeError, error);
    if (::fsync(m_fd) != 0) return Fail(errno, error);
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) return Fail(errno, error);
    // The lock is held up to here, so no other writer takes the file for a stale one.
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    const int dirFd = ::open(FolderOfTarget(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);  // the rename itself reaches the disk; the new file is in place either way
        ::close(dirFd);
    }
    return true;
}

void FileReplacement::Discard() {
    if (m_fd < 0) return;
    ::unlink(m_temp.c_str());  // still locked: no cleaner judges it meanwhile
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
}

bool ReplaceFileBytes(std::string_view path, std::string_view bytes, FileKind kind, std::string* error) {
    FileReplacement file(path, kind);
    if (!file.Begin(error)) return false;
    file.Write(bytes);
    return file.Commit(error);
}

bool CopyFileReplacing(std::string_view source, std::string_view target, std::string* error) {
    const int in = ::open(DiskPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = in < 0 ? errno : 0;
        if (in >= 0) ::close(in);
        if (error) *error = code ? SafeFileErrnoText(code) : "not a regular file";
        return false;
    }
    FileReplacement out(target, FileKind::Ordinary);
    out.SetMode(st.st_mode);
    bool ok = out.Begin(error);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && error) *error = SafeFileErrnoText(errno);
            ok = n == 0 && out.Commit(error);
            break;
        }
        out.Write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    ::close(in);
    return ok;
}

bool CanReplaceFile(std::string_view path) {
    const std::string target = ResolvedTarget(DiskPath(path));
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return ::access(FolderOfTarget(target).c_str(), W_OK | X_OK) == 0;
}

void KeepFilePrivate(std::string_view path) {
    const std::string target = ResolvedTarget(DiskPath(path));
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    const ModeAndGroup wanted = SecretMode(FolderOfTarget(target));
    const bool groupRight = wanted.group == static_cast<gid_t>(-1) || st.st_gid == wanted.group;
    if ((st.st_mode & 07777) == wanted.mode && groupRight) return;
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    ApplySecretMode(fd, wanted);
    ::close(fd);
}

}  // namespace core
