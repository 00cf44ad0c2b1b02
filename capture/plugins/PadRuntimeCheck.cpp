#include "capture/plugins/PadRuntimeCheck.h"

#include "capture/plugins/PluginFiles.h"
#include "core/MessageSink.h"
#include "core/ProgramHome.h"

namespace capture {

bool PadRuntimeCheck(const std::string& pluginFolder, const std::vector<std::string>& files) {
    const std::string redist = WithFinalSlash(core::ResolveNoCase(pluginFolder, "Interlink_redist"));
    for (const std::string& file : files) {
        if (FindPluginFile(redist, file) || FindPluginFile(pluginFolder, file)) continue;
        // A present file is never "tried", so the names tried are the missing one alone.
        core::ShowInfoBoxFmt("Failed to register \"%s\"", {file});
        return false;
    }
    return true;
}

}  // namespace capture
