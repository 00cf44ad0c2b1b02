// The one way a file is replaced whole, so that a reader (or the next start after a crash or a
// power cut) finds the old file or the new one, never a part of either.
//
// The bytes go to a temporary file beside the target (".<name>.tmp-XXXXXX", locked with flock
// while it is written), which is synced, given its mode and owner, and renamed over the target;
// then the folder is synced. The folder is opened once and every step works inside that open
// folder, so a folder swapped meanwhile changes nothing.
//
// No symbolic link is ever followed at the target's name or the temporary name: a link at the
// target is refused (a link planted in a shared folder would otherwise make the program overwrite
// whatever it points at), and the temporary file is made new (O_EXCL, O_NOFOLLOW). A file that
// belongs to another account in a folder every account may write (/tmp) is refused as well: it
// may have been planted there, and its owner and mode would pass to the new file. Links among
// the folders above the target are followed as the path gives them.
//
// Modes (what the file has once replaced):
// - FileKind::Ordinary: the old file's permission bits and, as far as the process may give them,
//   its owner and group; 0644 for a new file.
// - FileKind::Secret (files holding passwords or other secrets): 0600 whatever the old file had;
//   0640 with the folder's group when the folder is shared by a group (group-writable, not
//   writable by others) and the process may give the file that group.
//
// Temporary files of the same target that a killed process left behind are removed at the next
// replacement of that target; one that a live writer still holds is left alone.
//
// On any failure the old file stays as it was, no temporary file stays behind, and the caller gets
// false and the reason. Paths are Windows-1252 (converted to UTF-8 at the file system). Any thread.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class FileKind { Ordinary, Secret };

/// A replacement written piece by piece (downloads, extracted files, documents drawn page by
/// page). Nothing reaches the target before Commit; a replacement neither committed nor discarded
/// is discarded when the object goes.
class FileReplacement {
public:
    FileReplacement(std::string_view path, FileKind kind);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    /// Gives the new file this mode in place of the kind's rule (a copy keeps its source's mode).
    void SetMode(mode_t mode) { m_mode = mode & 0777; }
    /// Removes stale temporary files of the target and starts the temporary file. False, with
    /// *error set, when the target is no regular file or the folder takes no new file.
    bool Begin(std::string* error = nullptr);
    /// Appends bytes; false (and Commit then fails) when the file system refuses them.
    bool Write(std::string_view bytes);
    /// Drops what was written so far.
    bool Restart();
    /// The temporary file's descriptor while it is open (for writers that need one), else -1.
    int Descriptor() const { return m_fd; }
    /// Syncs the temporary file and renames it over the target. False, with *error set, when any
    /// step failed (a refused write included); the old file then stays as it was.
    bool Commit(std::string* error = nullptr);
    /// Drops the temporary file; the target stays as it was.
    void Discard();

private:
    bool Fail(int code, std::string* error);

    std::string m_folder;  // UTF-8, as the path gives it
    std::string m_name;    // the target's name in m_folder
    std::string m_temp;    // the temporary file's name in m_folder
    FileKind m_kind;
    std::optional<mode_t> m_mode;
    int m_dirFd = -1;
    int m_fd = -1;
    int m_writeError = 0;
};

/// Replaces the file at Path with Bytes (see above). False, with *error set to the reason, when
/// that fails; the old file then stays as it was.
bool ReplaceFileBytes(std::string_view path, std::string_view bytes, FileKind kind, std::string* error = nullptr);

/// Copies the file at Source over Target through a replacement of Target, which gets Source's
/// mode (FileKind::Ordinary) or the mode of a file of secrets in Target's folder
/// (FileKind::Secret). False, with *error set to the reason, when that fails; Target then stays as
/// it was.
bool CopyFileReplacing(std::string_view source, std::string_view target, std::string* error = nullptr,
                       FileKind kind = FileKind::Ordinary);

/// True when a replacement of Path can be tried now: the target is a regular file (not a link) or
/// missing and its folder takes new files.
bool CanReplaceFile(std::string_view path);

/// Gives an existing file that holds secrets the mode FileKind::Secret gives (for files the program
/// appends to rather than replaces, and pictures moved into place); nothing when it has it
/// already, is missing, is a symbolic link or is not ours.
void KeepFilePrivate(std::string_view path);

}  // namespace core
