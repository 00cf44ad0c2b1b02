#include "core/ProgramHome.h"

#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/TextCompare.h"

namespace core {

namespace {

std::string WithFinalSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string FolderOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string NameOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The executable's full path in the file system's form (UTF-8); empty when unknown.
const std::string& ExecutableDiskPath() {
    static const std::string path = [] {
        std::error_code ec;
        const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : p.string();
    }();
    return path;
}

std::once_flag g_homeOnce;
std::string g_home;

void ReadHomeOnce() {
    std::call_once(g_homeOnce, [] {
        const char* env = std::getenv("ORVANTA_HOME");
        std::string disk;
        if (env && *env) {
            std::error_code ec;
            const auto abs = std::filesystem::absolute(env, ec);
            disk = ec ? std::string(env) : abs.string();
        } else {
            disk = FolderOf(ExecutableDiskPath());
        }
        if (disk.empty()) disk = "./";
        g_home = WithFinalSlash(Utf8ToCp(disk));
    });
}

// The shared object that holds this code, when it is not the executable: its full path in the
// file system's form; empty inside the program itself.
const std::string& PluginDiskPath() {
    static const std::string path = [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&ExecutableDiskPath), &info) == 0 || !info.dli_fname || !*info.dli_fname)
            return std::string();
        char resolved[PATH_MAX];
        if (!realpath(info.dli_fname, resolved)) return std::string();
        const std::string self(resolved);
        return self == ExecutableDiskPath() ? std::string() : self;
    }();
    return path;
}

}  // namespace

std::string ProgramFolder() {
    ReadHomeOnce();
    return g_home;
}

void SetProgramFolder(std::string_view folder) {
    ReadHomeOnce();
    g_home = WithFinalSlash(std::string(folder));
}

std::string ModuleFolder() {
    const std::string& plugin = PluginDiskPath();
    return plugin.empty() ? ProgramFolder() : Utf8ToCp(FolderOf(plugin));
}

std::string ModuleFileName() {
    const std::string& plugin = PluginDiskPath();
    return Utf8ToCp(plugin.empty() ? ExecutableDiskPath() : plugin);
}

std::string ExecutableDiskFolder() { return FolderOf(ExecutableDiskPath()); }

std::string ProgramBaseName() {
    std::string name = Utf8ToCp(NameOf(ExecutableDiskPath()));
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string ProgramIniFileName() { return ProgramFolder() + LowerCaseAscii(ProgramBaseName()) + ".ini"; }

std::string ResolveNoCase(std::string_view folder, std::string_view relativePath) {
    std::string result = WithFinalSlash(std::string(folder));
    bool resolving = true;
    std::size_t pos = 0;
    while (pos <= relativePath.size()) {
        auto end = relativePath.find_first_of("/\\", pos);
        if (end == std::string_view::npos) end = relativePath.size();
        const std::string_view part = relativePath.substr(pos, end - pos);
        const bool last = end >= relativePath.size();
        pos = end + 1;
        if (part.empty()) {
            if (last) break;
            continue;
        }
        std::string name(part);
        struct stat st {};
        if (resolving && ::lstat(DiskPath(result + name).c_str(), &st) != 0) {
            // Not there by its exact name: the first entry in name order that folds to it.
            std::vector<std::string> matches;
            if (DIR* dir = ::opendir(DiskPath(result.empty() ? "./" : result).c_str())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const auto cp = NameFromDisk(entry->d_name);
                    if (cp && IsSameText(*cp, part)) matches.push_back(*cp);
                }
                ::closedir(dir);
            }
            if (matches.empty()) {
                resolving = false;  // the rest is kept as given
            } else {
                name = *std::min_element(matches.begin(), matches.end());
            }
        }
        result += name;
        if (!last) result += '/';
    }
    return result;
}

std::optional<std::string> PathInside(std::string_view folder, std::string_view name) {
    if (folder.empty() || name.empty() || name == "." || name == "..") return std::nullopt;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (name.size() >= 2 && letter && name[1] == ':') return std::nullopt;  // "C:" and "C:name"
    std::string joined(folder);
    if (joined.back() != '/' && joined.back() != '\\') joined += '/';
    return joined + std::string(name);
}

}  // namespace core
