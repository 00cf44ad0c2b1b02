#include "core/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/FileHelpers.h"
#include "core/Paths.h"

namespace core {

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // as mkostemp's XXXXXX
constexpr int kTempNameTries = 100;

// Reasons of our own, beside the file system's errno values.
constexpr int kNotRegularFile = -1;
constexpr int kLinkAtTarget = -2;
constexpr int kForeignFileInSharedFolder = -3;

std::string SafeFileErrnoText(int code) {
    switch (code) {
        case kNotRegularFile:
            return "not a regular file";
        case kLinkAtTarget:
            return "a symbolic link stands at the file's name; nothing is written through it";
        case kForeignFileInSharedFolder:
            return "the file belongs to another account in a folder every account may write";
        default:
            break;
    }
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

// The temporary files of one target: "." + name + ".tmp-" + six characters.
std::string TempPrefix(const std::string& name) { return "." + name + std::string(kTempMark); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A new temporary file of Name in the folder DirFd, made with O_EXCL and O_NOFOLLOW (never an
// existing file or a link), mode 0600; its descriptor and *TempName, or -1 with errno set.
int CreateTempAt(int dirFd, const std::string& name, std::string* tempName) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        unsigned char random[kTempRandomChars];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        std::string candidate = TempPrefix(name);
        for (unsigned char byte : random) candidate.push_back(kLetters[byte % (sizeof kLetters - 1)]);
        const int fd = ::openat(dirFd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *tempName = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporary files of Name in the folder DirFd that no live writer holds: a writer
// keeps its temporary file locked (flock) from its creation to its rename, and a killed process's
// lock is gone.
void RemoveStaleTemps(int dirFd, const std::string& name) {
    const std::string prefix = TempPrefix(name);
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != prefix.size() + kTempRandomChars || entryName.substr(0, prefix.size()) != prefix)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // not ours to judge (another account's, a link, or gone meanwhile)
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);  // drops the lock
    }
    ::closedir(dir);
}

struct ModeAndGroup {
    mode_t mode;
    gid_t group;  // (gid_t)-1: leave as made
};

// What a file of secrets in a folder of that status gets: 0600, or 0640 with the folder's group
// where the folder is shared by a group (group-writable, not writable by others).
ModeAndGroup SecretMode(const struct stat& folder) {
    if ((folder.st_mode & S_IWGRP) && !(folder.st_mode & S_IWOTH)) return {0640, folder.st_gid};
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

FileReplacement::FileReplacement(std::string_view path, FileKind kind) : m_kind(kind) {
    const std::string target = DiskPath(path);
    if (target.empty()) return;
    m_folder = FolderOfTarget(target);
    m_name = NameOfTarget(target);
}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Fail(int code, std::string* error) {
    Discard();
    if (error) *error = SafeFileErrnoText(code);
    return false;
}

bool FileReplacement::Begin(std::string* error) {
    Discard();
    m_writeError = 0;
    if (m_name.empty()) return Fail(m_folder.empty() ? ENOENT : EISDIR, error);
    m_dirFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) return Fail(errno, error);
    struct stat folder, old;
    if (::fstat(m_dirFd, &folder) != 0) return Fail(errno, error);
    const bool existed = ::fstatat(m_dirFd, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!existed && errno != ENOENT) return Fail(errno, error);
    if (existed && S_ISLNK(old.st_mode)) return Fail(kLinkAtTarget, error);
    if (existed && !S_ISREG(old.st_mode)) return Fail(kNotRegularFile, error);
    if (existed && (folder.st_mode & S_IWOTH) && old.st_uid != ::geteuid())
        return Fail(kForeignFileInSharedFolder, error);
    RemoveStaleTemps(m_dirFd, m_name);

    // A fresh temporary file, locked; a cleaner of another process may have taken it between
    // its creation and the lock (and removed it), so it is made anew then.
    for (int attempt = 0; attempt < 5 && m_fd < 0; ++attempt) {
        std::string temp;
        const int fd = CreateTempAt(m_dirFd, m_name, &temp);
        if (fd < 0) return Fail(errno, error);
        struct stat held, named;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::fstatat(m_dirFd, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named)) {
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
    // A rename replaces the name itself: a link put at the target meanwhile is replaced, never
    // followed.
    if (::renameat(m_dirFd, m_temp.c_str(), m_dirFd, m_name.c_str()) != 0) return Fail(errno, error);
    // The lock is held up to here, so no other writer takes the file for a stale one.
    ::close(m_fd);
    m_fd = -1;
    m_temp.clear();
    ::fsync(m_dirFd);  // the rename itself reaches the disk; the new file is in place either way
    ::close(m_dirFd);
    m_dirFd = -1;
    return true;
}

void FileReplacement::Discard() {
    if (m_fd >= 0) {
        ::unlinkat(m_dirFd, m_temp.c_str(), 0);  // still locked: no cleaner judges it meanwhile
        ::close(m_fd);
        m_fd = -1;
        m_temp.clear();
    }
    if (m_dirFd >= 0) {
        ::close(m_dirFd);
        m_dirFd = -1;
    }
}

bool ReplaceFileBytes(std::string_view path, std::string_view bytes, FileKind kind, std::string* error) {
    FileReplacement file(path, kind);
    if (!file.Begin(error)) return false;
    file.Write(bytes);
    return file.Commit(error);
}

bool CopyFileReplacing(std::string_view source, std::string_view target, std::string* error, FileKind kind) {
    const int in = ::open(DiskPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = in < 0 ? errno : kNotRegularFile;
        if (in >= 0) ::close(in);
        if (error) *error = SafeFileErrnoText(code);
        return false;
    }
    FileReplacement out(target, kind);
    if (kind == FileKind::Ordinary) out.SetMode(st.st_mode);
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
    const std::string target = DiskPath(path);
    if (target.empty() || target.back() == '/') return false;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    return ::access(FolderOfTarget(target).c_str(), W_OK | X_OK) == 0;
}

void KeepFilePrivate(std::string_view path) {
    const std::string target = DiskPath(path);
    // The descriptor checked is the one changed: a name swapped meanwhile changes nothing else.
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st, folder;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::stat(FolderOfTarget(target).c_str(), &folder) == 0) {
        const ModeAndGroup wanted = SecretMode(folder);
        const bool groupRight = wanted.group == static_cast<gid_t>(-1) || st.st_gid == wanted.group;
        if ((st.st_mode & 07777) != wanted.mode || !groupRight) ApplySecretMode(fd, wanted);
    }
    ::close(fd);
}

}  // namespace core
