/*
 * Looks up a fixed list of plug-in files, runs the plug-in check on those that are installed, and
 * reports the refused ones. Files that are absent are skipped silently, so a missing plug-in is
 * never reported as refused. The same list of refusals feeds both the log line and the Swedish
 * message text.
 */
#include "registration/window/RefusedPlugins.h"

#include <string_view>

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"

namespace registration {

namespace {

// The plug-in files the program loads, and whether it also looks for one in the program home.
struct PluginFile {
    std::string_view name;
    bool alsoInHome;
};
constexpr PluginFile kPluginFiles[] = {
    {"qxPlugin_CanonPR.so", false},
    {"qxPlugin_CanonEOS.so", false},
    {"qxPlugin_ePad.so", true},
    {"qxADAM.so", true},
    {"qxPlessey.so", false},
    {"https.so", false},
    {"http.so", false},
};

// The file where the program finds Name, if it is there.
std::string Installed(const PluginFile& plugin) {
    const std::string home = core::ProgramFolder();
    const std::string inPlugin = core::ResolveNoCase(home, "Plugin/" + std::string(plugin.name));
    // The Plugin folder wins: when a file lies in both places, only this copy is returned and
    // checked.
    if (core::IsRegularFile(inPlugin)) return inPlugin;
    if (!plugin.alsoInHome) return {};
    const std::string inHome = core::ResolveNoCase(home, plugin.name);
    return core::IsRegularFile(inHome) ? inHome : std::string();
}

}  // namespace

std::vector<RefusedPlugin> RefusedPlugins() {
    std::vector<RefusedPlugin> refused;
    for (const PluginFile& plugin : kPluginFiles) {
        const std::string file = Installed(plugin);
        if (file.empty()) continue;
        // A value here is the reason for refusal; an empty optional means the check passed and
        // nothing is recorded.
        if (std::optional<core::PluginRefusal> refusal = core::CheckPluginLibrary(file))
            refused.push_back({file, std::move(*refusal)});
    }
    return refused;
}

std::string PluginRefusalTextSv(const core::PluginRefusal& refusal) {
    // The phrases are matched by position, so their order must follow the members of
    // PluginRefusalPhrases. Words in angle brackets are placeholders and stay untranslated.
    // Letters outside ASCII are written as Windows-1252 bytes, \xF6 being "ö"; a hex escape
    // swallows every hex digit after it, so a following a to f or digit needs a split literal.
    static constexpr core::PluginRefusalPhrases kSwedish = {
        "filen",
        "mappen",
        {
            "<what> kan inte unders\xF6kas: <detail>",
            "<what> \xE4r ingen vanlig fil",
            "<path> \xE4r ingen mapp",
            "<what> \xE4gs av en annan anv\xE4ndare (uid <uid>)",
            "<what> kan skrivas av gruppen eller andra",
            "<path> g\xE5r genom f\xF6r m\xE5nga l\xE4nkar",
            "<what> \xE4ndrades medan den kontrollerades",
            "<path> \xE4r ingen fullst\xE4ndig s\xF6kv\xE4g",
            "<what> anger en mapp f\xF6r sina bibliotek som inte kan kontrolleras (<detail>)",
            "<what> beh\xF6ver ett bibliotek genom en s\xF6kv\xE4g (<detail>)",
            "biblioteket <path> b\xE4r inte namnet <detail>",
            "<what> har en dynamisk del som inte kan l\xE4sas",
            "<what> beh\xF6ver bibliotek i f\xF6r m\xE5nga led",
        },
    };
    return core::PluginRefusalText(refusal, kSwedish);
}

void TellRefusedPlugins(bool adminMode) {
    const std::vector<RefusedPlugin> refused = RefusedPlugins();
    if (refused.empty()) return;
    std::string text = "Dessa plugin l\xE4ses inte in:\r\n";
    for (const RefusedPlugin& plugin : refused) {
        // The log gets the default phrases and the box text the Swedish ones. Logging comes before
        // the mode test below, so a kiosk start still leaves a trace.
        core::LogMessage("Plug-in " + plugin.file + " not loaded: " + core::PluginRefusalText(plugin.refusal));
        text += "\r\n" + plugin.file + "\r\n    " + PluginRefusalTextSv(plugin.refusal) + "\r\n";
    }
    text +=
        "\r\nEtt plugin l\xE4ses bara in n\xE4r ingen annan \xE4n root och programmets anv\xE4ndare kan byta ut det "
        "eller n\xE5gon mapp p\xE5 v\xE4gen dit.";
    if (adminMode) core::ShowAppMessageBox(text, "", core::MB_OK | core::MB_ICONWARNING);
}

}  // namespace registration
