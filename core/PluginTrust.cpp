#include "core/PluginTrust.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/Paths.h"

namespace core {

namespace {

using Reason = PluginRefusal::Reason;

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
constexpr int kMaxRuntimeDepth = 8;

// An open descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (m_fd >= 0) ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A disk path as the program's text.
std::string Shown(const std::string& diskPath) { return NameFromDisk(diskPath).value_or(diskPath); }

PluginRefusal Refuse(Reason reason, bool folder, const std::string& diskPath, std::string detail = {},
                     unsigned long uid = 0) {
    PluginRefusal refusal;
    refusal.reason = reason;
    refusal.folder = folder;
    refusal.path = Shown(diskPath);
    refusal.detail = std::move(detail);
    refusal.uid = uid;
    return refusal;
}

bool OursOrRoots(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }
bool WritableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Root, or a folder's path with the names below it.
std::string Joined(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path.empty() ? "/" : path;
}

std::string Child(const std::vector<std::string>& folder, const std::string& name) {
    std::vector<std::string> names = folder;
    names.push_back(name);
    return Joined(names);
}

// Whoever can write to a folder chooses what a name in it leads to: the folder belongs to root or
// this program's user and nobody else can write to it, or it is sticky and the entry found
// (Entry, when there is one) belongs to root or this program's user.
std::optional<PluginRefusal> LookupRefusal(const struct stat& folder, const std::string& folderPath,
                                           const struct stat* entry) {
    if (!OursOrRoots(folder)) return Refuse(Reason::OwnedByOther, true, folderPath, {}, folder.st_uid);
    if (!WritableByOthers(folder)) return std::nullopt;
    if ((folder.st_mode & S_ISVTX) != 0 && entry != nullptr && OursOrRoots(*entry)) return std::nullopt;
    return Refuse(Reason::WritableByOthers, true, folderPath);
}

std::vector<std::string> SplitNames(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

enum class Want { File, Folder };

// What a walk reached.
struct Walked {
    Descriptor fd;         // the file (read-only) or the folder (O_PATH)
    struct stat st = {};   // of that descriptor
    std::string path;      // its path with every link resolved (disk form)
    bool missing = false;  // a name was not there, in a folder nobody else can add it to
};

Descriptor OpenRoot() { return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

// Walks the absolute DiskPath from "/" one name at a time, each folder checked before a name is
// looked up in it, and ends with the file (or folder) open.
std::optional<PluginRefusal> Walk(const std::string& diskPath, Want want, Walked& out) {
    std::deque<std::string> names;
    for (std::string& name : SplitNames(diskPath)) names.push_back(std::move(name));
    Descriptor folder = OpenRoot();
    std::vector<std::string> at;  // the names of Folder's path
    struct stat folderSt;
    if (!folder || ::fstat(folder.get(), &folderSt) != 0)
        return Refuse(Reason::CannotExamine, true, "/", std::strerror(errno));
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        if (name == ".") continue;
        if (name == "..") {
            // The folder above is no choice of anybody who writes here.
            Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up || ::fstat(up.get(), &folderSt) != 0)
                return Refuse(Reason::CannotExamine, true, Joined(at), std::strerror(errno));
            folder = std::move(up);
            if (!at.empty()) at.pop_back();
            continue;
        }
        const std::string here = Joined(at);
        const std::string path = Child(at, name);
        struct stat st;
        if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            // Nothing there is fine for a folder only when nobody else can put something there.
            if (error == ENOENT && want == Want::Folder) {
                if (auto refusal = LookupRefusal(folderSt, here, nullptr)) return refusal;
                out.missing = true;
                return std::nullopt;
            }
            return Refuse(Reason::CannotExamine, !(names.empty() && want == Want::File), path, std::strerror(error));
        }
        if (auto refusal = LookupRefusal(folderSt, here, &st)) return refusal;
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) return Refuse(Reason::TooManyLinks, false, path);
            std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
            const ssize_t length = ::readlinkat(folder.get(), name.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size())
                return Refuse(Reason::Changed, false, path);
            target.resize(static_cast<std::size_t>(length));
            std::vector<std::string> parts = SplitNames(target);
            names.insert(names.begin(), parts.begin(), parts.end());
            if (!target.empty() && target.front() == '/') {
                folder = OpenRoot();
                at.clear();
                if (!folder || ::fstat(folder.get(), &folderSt) != 0)
                    return Refuse(Reason::CannotExamine, true, "/", std::strerror(errno));
            }
            continue;
        }
        const bool last = names.empty();
        if (!last || want == Want::Folder) {
            if (!S_ISDIR(st.st_mode)) return Refuse(Reason::NotFolder, true, path);
            Descriptor next(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat nextSt;
            if (!next || ::fstat(next.get(), &nextSt) != 0) {
                if (errno == ENOTDIR || errno == ELOOP) return Refuse(Reason::Changed, true, path);
                return Refuse(Reason::CannotExamine, true, path, std::strerror(errno));
            }
            if (nextSt.st_dev != st.st_dev || nextSt.st_ino != st.st_ino) return Refuse(Reason::Changed, true, path);
            folder = std::move(next);
            folderSt = nextSt;
            at.push_back(name);
            continue;
        }
        if (!S_ISREG(st.st_mode)) return Refuse(Reason::NotRegularFile, false, path);
        // Non-blocking: a file swapped for a pipe must not hang the open.
        Descriptor file(
            ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat fileSt;
        if (!file) {
            if (errno == ELOOP) return Refuse(Reason::Changed, false, path);
            return Refuse(Reason::CannotExamine, false, path, std::strerror(errno));
        }
        if (::fstat(file.get(), &fileSt) != 0) return Refuse(Reason::CannotExamine, false, path, std::strerror(errno));
        if (fileSt.st_dev != st.st_dev || fileSt.st_ino != st.st_ino) return Refuse(Reason::Changed, false, path);
        // From here on the open file itself is what counts.
        if (!S_ISREG(fileSt.st_mode)) return Refuse(Reason::NotRegularFile, false, path);
        if (!OursOrRoots(fileSt)) return Refuse(Reason::OwnedByOther, false, path, {}, fileSt.st_uid);
        if (WritableByOthers(fileSt)) return Refuse(Reason::WritableByOthers, false, path);
        out.fd = std::move(file);
        out.st = fileSt;
        out.path = path;
        return std::nullopt;
    }
    if (want == Want::File) return Refuse(Reason::NotRegularFile, false, Joined(at));
    out.fd = std::move(folder);
    out.st = folderSt;
    out.path = Joined(at);
    return std::nullopt;
}

// ---- What the loader reads of a library: its needed libraries, RUNPATH and SONAME ----

struct Dynamic {
    std::vector<std::string> needed;
    std::string runpath;  // DT_RUNPATH, else DT_RPATH
    std::string soname;
};

template <typename T>
bool ReadAt(int fd, std::uint64_t offset, T* out, std::size_t count = 1) {
    const std::size_t bytes = sizeof(T) * count;
    return ::pread(fd, out, bytes, static_cast<off_t>(offset)) == static_cast<ssize_t>(bytes);
}

// A NUL-terminated string of at most Limit bytes at Offset.
bool ReadString(int fd, std::uint64_t offset, std::uint64_t limit, std::string& out) {
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 4096)), '\0');
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (got <= 0) return false;
    const auto end = buffer.find('\0');
    if (end == std::string::npos || end >= static_cast<std::size_t>(got)) return false;
    out = buffer.substr(0, end);
    return true;
}

// False when the file is a shared object of this program's class whose dynamic section cannot be
// read; any other file is left to the loader, which refuses it.
bool ReadDynamic(int fd, Dynamic& out) {
    unsigned char ident[EI_NIDENT];
    if (!ReadAt(fd, 0, ident, EI_NIDENT)) return true;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return true;
#if __ELF_NATIVE_CLASS == 64
    constexpr unsigned char kClass = ELFCLASS64;
#else
    constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER == __LITTLE_ENDIAN
    constexpr unsigned char kData = ELFDATA2LSB;
#else
    constexpr unsigned char kData = ELFDATA2MSB;
#endif
    if (ident[EI_CLASS] != kClass || ident[EI_DATA] != kData) return true;
    ElfW(Ehdr) header;
    if (!ReadAt(fd, 0, &header)) return false;
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum > 4096) return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size())) return false;
    const ElfW(Phdr)* dynamic = nullptr;
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
    if (dynamic == nullptr) return true;  // needs nothing
    const std::size_t count = std::min<std::size_t>(dynamic->p_filesz / sizeof(ElfW(Dyn)), 65536);
    std::vector<ElfW(Dyn)> entries(count);
    if (count == 0 || !ReadAt(fd, dynamic->p_offset, entries.data(), count)) return false;
    std::uint64_t strtab = 0, strsz = 0;
    std::vector<std::uint64_t> needed;
    std::optional<std::uint64_t> runpath, rpath, soname;
    for (const ElfW(Dyn) & entry : entries) {
        if (entry.d_tag == DT_NULL) break;
        const std::uint64_t value = entry.d_un.d_val;
        switch (entry.d_tag) {
            case DT_STRTAB:
                strtab = value;
                break;
            case DT_STRSZ:
                strsz = value;
                break;
            case DT_NEEDED:
                needed.push_back(value);
                break;
            case DT_RUNPATH:
                runpath = value;
                break;
            case DT_RPATH:
                rpath = value;
                break;
            case DT_SONAME:
                soname = value;
                break;
            default:
                break;
        }
    }
    if (needed.empty() && !runpath && !rpath && !soname) return true;
    // The string table's place in the file, by the segment that maps its address.
    std::optional<std::uint64_t> tableOffset;
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD && strtab >= segment.p_vaddr && strtab - segment.p_vaddr < segment.p_filesz)
            tableOffset = strtab - segment.p_vaddr + segment.p_offset;
    if (!tableOffset || strsz == 0) return false;
    const auto text = [&](std::uint64_t at, std::string& into) {
        return at < strsz && ReadString(fd, *tableOffset + at, strsz - at, into);
    };
    for (std::uint64_t at : needed) {
        std::string name;
        if (!text(at, name)) return false;
        out.needed.push_back(std::move(name));
    }
    if (const auto& search = runpath ? runpath : rpath; search && !text(*search, out.runpath)) return false;
    if (soname && !text(*soname, out.soname)) return false;
    return true;
}

// ---- The libraries to load, runtime libraries first ----

struct Planned {
    Descriptor fd;
    std::string path;  // resolved, disk form
    std::string soname;
    dev_t dev = 0;
    ino_t ino = 0;
};

using Plan = std::vector<Planned>;

// Whether the loader already holds a library by that name (it then takes that one).
bool LoadedByName(const std::string& name) {
    void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) {
        ::dlerror();
        return false;
    }
    ::dlclose(handle);
    return true;
}

std::string OriginFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The RUNPATH folders of a library in Folder, $ORIGIN replaced; a refusal for an entry the loader
// would read another way (the working folder, other tokens).
std::optional<PluginRefusal> RuntimeFolders(const Planned& library, const std::string& runpath,
                                            std::vector<std::string>& folders) {
    const std::string origin = OriginFolderOf(library.path);
    std::size_t start = 0;
    while (!runpath.empty() && start <= runpath.size()) {
        std::size_t end = runpath.find(':', start);
        if (end == std::string::npos) end = runpath.size();
        const std::string given = runpath.substr(start, end - start);
        std::string entry = given;
        start = end + 1;
        for (const char* token : {"${ORIGIN}", "$ORIGIN"})
            for (std::size_t at; (at = entry.find(token)) != std::string::npos;)
                entry.replace(at, std::strlen(token), origin);
        if (entry.empty() || entry.front() != '/' || entry.find('$') != std::string::npos)
            return Refuse(Reason::RuntimeFolder, false, library.path, Shown(given));
        folders.push_back(std::move(entry));
    }
    return std::nullopt;
}

std::optional<PluginRefusal> AddToPlan(const std::string& diskPath, int depth, Plan& plan, std::size_t* index);

// Checks the runtime libraries Library needs from its RUNPATH folders and plans them first.
std::optional<PluginRefusal> PlanRuntime(const Planned& library, const Dynamic& dynamic, int depth, Plan& plan) {
    std::vector<std::string> paths;
    if (auto refusal = RuntimeFolders(library, dynamic.runpath, paths)) return refusal;
    std::vector<Walked> folders;
    for (const std::string& path : paths) {
        Walked folder;
        if (auto refusal = Walk(path, Want::Folder, folder)) return refusal;
        if (folder.missing) continue;
        // The loader looks up any name here: nobody else may add one, sticky or not.
        if (!OursOrRoots(folder.st)) return Refuse(Reason::OwnedByOther, true, folder.path, {}, folder.st.st_uid);
        if (WritableByOthers(folder.st)) return Refuse(Reason::WritableByOthers, true, folder.path);
        folders.push_back(std::move(folder));
    }
    for (const std::string& name : dynamic.needed) {
        if (name.find('/') != std::string::npos) return Refuse(Reason::RuntimeByPath, false, library.path, Shown(name));
        if (folders.empty() || LoadedByName(name)) continue;
        for (const Walked& folder : folders) {
            struct stat st;
            if (::fstatat(folder.fd.get(), name.c_str(), &st, 0) != 0) continue;
            std::size_t index = 0;
            if (depth >= kMaxRuntimeDepth) return Refuse(Reason::TooDeep, false, library.path);
            if (auto refusal = AddToPlan(folder.path + "/" + name, depth + 1, plan, &index)) return refusal;
            // The loader matches a library it holds by its SONAME, and only then searches no further.
            if (plan[index].soname != name) return Refuse(Reason::NoSoname, false, plan[index].path, Shown(name));
            break;
        }
    }
    return std::nullopt;
}

std::optional<PluginRefusal> AddToPlan(const std::string& diskPath, int depth, Plan& plan, std::size_t* index) {
    Walked walked;
    if (auto refusal = Walk(diskPath, Want::File, walked)) return refusal;
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (plan[i].dev == walked.st.st_dev && plan[i].ino == walked.st.st_ino) {
            *index = i;
            return std::nullopt;
        }
    Planned library;
    library.path = walked.path;
    library.dev = walked.st.st_dev;
    library.ino = walked.st.st_ino;
    library.fd = std::move(walked.fd);
    Dynamic dynamic;
    if (!ReadDynamic(library.fd.get(), dynamic)) return Refuse(Reason::UnreadableElf, false, library.path);
    library.soname = dynamic.soname;
    if (auto refusal = PlanRuntime(library, dynamic, depth, plan)) return refusal;
    plan.push_back(std::move(library));
    *index = plan.size() - 1;
    return std::nullopt;
}

std::optional<PluginRefusal> MakePlan(std::string_view path, Plan& plan) {
    std::string disk = DiskPath(path);
    if (disk.find('/') == std::string::npos) return Refuse(Reason::BareName, false, disk);
    if (disk.front() != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) == nullptr)
            return Refuse(Reason::CannotExamine, false, disk, std::strerror(errno));
        disk = std::string(here) + "/" + disk;
    }
    std::size_t index = 0;
    return AddToPlan(disk, 0, plan, &index);
}

// ---- Loaded libraries and their descriptors ----

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

struct LoadedLibrary {
    void* handle = nullptr;
    int fd = -1;
};

struct Registry {
    std::mutex mutex;
    // Per plug-in handle, what was loaded for it: runtime libraries first, the plug-in last.
    std::vector<std::vector<LoadedLibrary>> loads;
    // Descriptors whose library may still be in the process.
    std::vector<int> kept;
};

// Never destroyed: a library may be closed during the program's exit.
Registry& Libraries() {
    static Registry* registry = new Registry;
    return *registry;
}

// Closes the kept descriptors whose library has left the process; the mutex is held.
void CloseUnusedDescriptors(Registry& registry) {
    for (auto it = registry.kept.begin(); it != registry.kept.end();) {
        if (void* probe = ::dlopen(DescriptorPath(*it).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
            ::dlclose(probe);
            ++it;
        } else {
            ::dlerror();
            ::close(*it);
            it = registry.kept.erase(it);
        }
    }
}

// Unloads Libraries last first; true when the last one (the plug-in) was unloaded.
bool Unload(std::vector<LoadedLibrary> libraries) {
    bool unloaded = true;
    for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
        if (::dlclose(it->handle) != 0 && it == libraries.rbegin()) unloaded = false;
    Registry& registry = Libraries();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const LoadedLibrary& library : libraries) registry.kept.push_back(library.fd);
    CloseUnusedDescriptors(registry);
    return unloaded;
}

// The loader's message with the descriptor's path replaced by the file's.
std::string LoaderMessage(const std::string& descriptorPath, const std::string& diskPath) {
    const char* reason = ::dlerror();
    std::string message = reason ? reason : "the library does not load";
    for (std::size_t at; (at = message.find(descriptorPath)) != std::string::npos;)
        message.replace(at, descriptorPath.size(), diskPath);
    return Utf8ToCp(message);
}

}  // namespace

static_assert(static_cast<std::size_t>(PluginRefusal::Reason::TooDeep) + 1 ==
                  std::tuple_size_v<decltype(PluginRefusalPhrases::reasons)>,
              "one phrase per reason");

std::string PluginRefusalText(const PluginRefusal& refusal, const PluginRefusalPhrases& phrases) {
    const std::string_view phrase = phrases.reasons.at(static_cast<std::size_t>(refusal.reason));
    std::string text;
    for (std::size_t at = 0; at < phrase.size();) {
        const auto fill = [&](std::string_view token, const std::string& value) {
            if (phrase.substr(at, token.size()) != token) return false;
            text += value;
            at += token.size();
            return true;
        };
        if (fill("<what>", std::string(refusal.folder ? phrases.folder : phrases.file) + " " + refusal.path) ||
            fill("<path>", refusal.path) || fill("<uid>", std::to_string(refusal.uid)) ||
            fill("<detail>", refusal.detail))
            continue;
        text += phrase[at++];
    }
    return text;
}

std::string PluginRefusalText(const PluginRefusal& refusal) {
    static constexpr PluginRefusalPhrases kEnglish = {
        "file",
        "folder",
        {
            "<what> cannot be examined: <detail>",
            "<what> is not a regular file",
            "<path> is not a folder",
            "<what> is owned by another user (uid <uid>)",
            "<what> is writable by group or others",
            "<path> leads through too many links",
            "<what> changed while it was checked",
            "<path> is not a full path",
            "<what> names a runtime folder that cannot be checked (<detail>)",
            "<what> needs a library by a path (<detail>)",
            "runtime library <path> does not carry the name <detail>",
            "<what> has a dynamic section that cannot be read",
            "<what> needs runtime libraries nested too deep",
        },
    };
    return PluginRefusalText(refusal, kEnglish);
}

std::optional<PluginRefusal> CheckPluginLibrary(std::string_view path) {
    Plan plan;
    return MakePlan(path, plan);
}

std::string PluginTrustProblem(std::string_view path) {
    const std::optional<PluginRefusal> refusal = CheckPluginLibrary(path);
    return refusal ? PluginRefusalText(*refusal) : std::string();
}

void* OpenPluginLibrary(std::string_view path, int mode, std::string* error) {
    Plan plan;
    if (const std::optional<PluginRefusal> refusal = MakePlan(path, plan)) {
        std::string problem = PluginRefusalText(*refusal);
        LogMessage("Plug-in " + std::string(path) + " not loaded: " + problem);
        if (error) *error = std::move(problem);
        return nullptr;
    }
    std::vector<LoadedLibrary> loaded;
    for (Planned& library : plan) {
        const std::string descriptorPath = DescriptorPath(library.fd.get());
        void* handle = ::dlopen(descriptorPath.c_str(), mode);
        if (handle == nullptr) {
            const std::string message = LoaderMessage(descriptorPath, library.path);
            if (error) *error = message;
            Unload(std::move(loaded));
            return nullptr;
        }
        loaded.push_back({handle, library.fd.release()});
    }
    void* plugin = loaded.back().handle;
    Registry& registry = Libraries();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.loads.push_back(std::move(loaded));
    return plugin;
}

bool ClosePluginLibrary(void* handle) {
    if (handle == nullptr) return true;
    std::vector<LoadedLibrary> libraries;
    {
        Registry& registry = Libraries();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto it = registry.loads.rbegin(); it != registry.loads.rend(); ++it)
            if (it->back().handle == handle) {
                libraries = std::move(*it);
                registry.loads.erase(std::next(it).base());
                break;
            }
    }
    if (libraries.empty()) return ::dlclose(handle) == 0;
    return Unload(std::move(libraries));
}

}  // namespace core
