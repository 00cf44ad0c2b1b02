#include "core/PluginTrust.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// The resolved form of a disk path; empty, with the reason in *Error, when it does not resolve.
fs::path RealPath(const std::string& diskPath, std::string* error = nullptr) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(diskPath.c_str(), nullptr), &std::free);
    if (!real && error) *error = std::strerror(errno);
    return real ? fs::path(real.get()) : fs::path();
}

// A disk path as the program's text.
std::string Shown(const fs::path& path) { return NameFromDisk(path.string()).value_or(path.string()); }

// Empty when Path (resolved) is owned by root or this program's user and not writable by group or
// others; else why not.
std::string OwnerProblem(const fs::path& path, const char* what) {
    const std::string shown = std::string(what) + " " + Shown(path);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return shown + " cannot be examined: " + std::strerror(errno);
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return shown + " is owned by another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return shown + " is writable by group or others";
    return {};
}

// Every folder from Folder up to Stop (included), or up to the root when Stop is not above it.
std::string FolderChainProblem(fs::path folder, const fs::path& stop) {
    for (;;) {
        if (std::string problem = OwnerProblem(folder, "folder"); !problem.empty()) return problem;
        if (folder == stop || folder == folder.root_path() || !folder.has_parent_path()) return {};
        fs::path parent = folder.parent_path();
        if (parent == folder) return {};
        folder = std::move(parent);
    }
}

}  // namespace

std::string PluginTrustProblem(std::string_view path) {
    const std::string disk = DiskPath(path);
    std::string error;
    const fs::path file = RealPath(disk, &error);
    if (file.empty()) return "file " + std::string(path) + " cannot be examined: " + error;
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "file " + Shown(file) + " is not a regular file";
    if (std::string problem = OwnerProblem(file, "file"); !problem.empty()) return problem;

    // A home that does not resolve stops nowhere: the chain then runs up to the root.
    const fs::path home = RealPath(DiskPath(ProgramFolder()));
    if (std::string problem = FolderChainProblem(file.parent_path(), home); !problem.empty()) return problem;
    // Where the name was found, when a link led elsewhere: whoever writes there chooses the file.
    const fs::path given = RealPath(fs::path(disk).parent_path().string());
    if (!given.empty() && given != file.parent_path())
        if (std::string problem = FolderChainProblem(given, home); !problem.empty()) return problem;
    return {};
}

void* OpenPluginLibrary(std::string_view path, int mode, std::string* error) {
    if (std::string problem = PluginTrustProblem(path); !problem.empty()) {
        LogMessage("Plug-in " + std::string(path) + " not loaded: " + problem);
        if (error) *error = std::move(problem);
        return nullptr;
    }
    void* handle = ::dlopen(CpToUtf8(path).c_str(), mode);
    if (!handle && error) {
        const char* reason = ::dlerror();
        *error = reason ? Utf8ToCp(reason) : std::string("the library does not load");
    }
    return handle;
}

}  // namespace core
