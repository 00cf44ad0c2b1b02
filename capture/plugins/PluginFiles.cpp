/*
 * Turns folder and file names into paths of existing files, and converts texts to and from the
 * fixed-size record handed to plug-ins. Names are resolved without regard to case, and a path is
 * returned only when a regular file stands there. An empty folder counts as not found, so no
 * lookup is made relative to the working directory.
 */
#include "capture/plugins/PluginFiles.h"

#include <sys/stat.h>

#include <cstring>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "core/ProgramHome.h"

namespace capture {

std::string PluginFolder() { return WithFinalSlash(core::ResolveNoCase(core::ProgramFolder(), "Plugin")); }

std::optional<std::string> FindPluginFile(std::string_view folder, std::string_view fileName) {
    if (folder.empty()) return std::nullopt;
    const std::string path = core::ResolveNoCase(folder, fileName);
    struct stat st;
    if (::stat(core::CpToUtf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return path;
}

std::string WithFinalSlash(std::string_view folder) {
    std::string result(folder);
    if (!result.empty() && result.back() != '/') result += '/';
    return result;
}

bool PrependToSearchPath(std::string_view folder) { return core::AddToSearchPath(folder); }

bool ToShortText(std::string_view text, orv_short_text& out) {
    // The whole record is cleared first, so a text too long for it leaves a length of 0 beside the
    // false.
    std::memset(&out, 0, sizeof out);
    if (text.size() > sizeof out.text) return false;
    out.length = static_cast<uint8_t>(text.size());
    std::memcpy(out.text, text.data(), text.size());
    return true;
}

// Reads by length, because a text that fills the field has no terminator.
std::string FromShortText(const orv_short_text& text) { return std::string(text.text, text.length); }

}  // namespace capture
