// Loading a plug-in library exactly as checked. A library runs with the program's rights, so it is
// loaded only when nobody but root and the program's own user can have put it there or can swap
// it afterwards:
//
// - the path is walked from "/" one name at a time, links followed, and every folder a name is
//   looked up in belongs to root or the program's user and is writable by neither its group nor
//   others; a folder with the sticky bit (such as /tmp) counts when the entry looked up in it
//   belongs to root or the program's user, since nobody else can then rename or remove it;
// - the file is opened during that walk and checked through the open descriptor (a regular file,
//   owned by root or the program's user, writable by neither group nor others), and that
//   descriptor is what the loader opens (/proc/self/fd/N): the library loaded is the file checked;
// - its runtime libraries, the ones it needs that lie in its RUNPATH (or RPATH) folders ($ORIGIN
//   is its own folder), are checked and loaded the same way first, and every such folder must
//   belong to root or the program's user and be writable by nobody else; the loader then takes
//   them by their SONAME and searches no runtime folder itself;
// - a bare name (no "/") is refused: the loader would search its own paths for it.
//
// Paths are Windows-1252. Thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

/// Why a plug-in library is not loaded.
struct PluginRefusal {
    enum class Reason {
        CannotExamine,     // Detail: the system's message
        NotRegularFile,    //
        NotFolder,         // a name on the way is no folder
        OwnedByOther,      // Uid: the owner
        WritableByOthers,  //
        TooManyLinks,      //
        Changed,           // swapped while it was being checked
        BareName,          //
        RuntimeFolder,     // a RUNPATH entry that cannot be checked; Detail: the entry
        RuntimeByPath,     // a needed library named by a path; Detail: that name
        NoSoname,          // a runtime library without the name it is needed by; Detail: that name
        UnreadableElf,     // the dynamic section cannot be read
        TooDeep,           // runtime libraries nested too deep
    };
    Reason reason = Reason::CannotExamine;
    bool folder = false;  // Path names a folder, else a file
    std::string path;     // the file or folder at fault (Windows-1252)
    unsigned long uid = 0;
    std::string detail;
};

/// The words of a refusal's text in one language: one phrase per reason, in the order of Reason,
/// in which "<what>" stands for the word for a file or a folder followed by the path, "<path>" for
/// the path alone, "<uid>" for the owner and "<detail>" for the detail.
struct PluginRefusalPhrases {
    std::string_view file;    // "file"
    std::string_view folder;  // "folder"
    std::array<std::string_view, 13> reasons;
};

/// The refusal in English, naming the file or folder at fault ("folder /h/Plugin is writable by
/// group or others"), as "log.txt" gets it.
std::string PluginRefusalText(const PluginRefusal& refusal);
/// The refusal in the words of Phrases (Windows-1252).
std::string PluginRefusalText(const PluginRefusal& refusal, const PluginRefusalPhrases& phrases);

/// No value when the library Path (with its runtime libraries) may be loaded; else why not.
std::optional<PluginRefusal> CheckPluginLibrary(std::string_view path);
/// Empty when Path may be loaded; else PluginRefusalText of the refusal.
std::string PluginTrustProblem(std::string_view path);

/// Loads the library Path with Mode (and its runtime libraries first) through the descriptors
/// checked as above. A refused file writes "Plug-in <path> not loaded: <why>" to "log.txt".
/// nullptr when refused or when the library does not load, with the reason in *Error (the
/// loader's message for the latter). Free the handle with ClosePluginLibrary.
void* OpenPluginLibrary(std::string_view path, int mode, std::string* error = nullptr);
/// Unloads a handle of OpenPluginLibrary and the runtime libraries loaded for it; true when the
/// loader unloaded the library. The descriptors stay open as long as their library stays in the
/// process, so that no later load by descriptor can be taken for it.
bool ClosePluginLibrary(void* handle);

}  // namespace core
