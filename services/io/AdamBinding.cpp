/*
 * One shared Binding record holds the plug-in's state, the unit list and the running watches, and
 * the functions here read or change that record. InitAdamPlugin finds the files and reads the
 * units, LoadAdamPluginDll brings the plug-in in on demand, and commands then pass through
 * Command, which keeps the error text. Output events write to the matching units at once, while
 * input events create timers whose ticks land in evDoTimer and end in a callback. A watch lives as
 * long as it is in the shared list, so code that may have removed one checks the list before using
 * it again.
 */
#include "services/io/AdamBinding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/GenericDll.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/TextCompare.h"

using namespace core::literals;

namespace services {
namespace {

constexpr char kPluginName[] = "qxADAM.so";
constexpr char kRuntimeFolder[] = "adam_redist";
constexpr char kRuntimeName[] = "ADAMTCP.so";
constexpr char kUnitsName[] = "qxAdamUnits.txt";
constexpr char kLogName[] = "logadam.txt";

// "found" means the files are on disk, "loaded" that the plug-in is in the process; "initialised"
// records that the search has run, whatever it found. The raw pointers in "watches" are the owning
// ones: a timer has no parent and is given up in RemoveWatch.
struct Binding {
    bool found = false;
    bool initialised = false;
    bool loaded = false;
    std::string pluginPath;
    std::string runtimePath;
    std::string unitsPath;
    std::unique_ptr<core::TGenericDll> dll;
    std::vector<std::string> units;
    std::string header;
    std::string lastError;
    std::vector<TEvTimer*> watches;
    int watchesStarted = 0;

    std::string readerEvents;
    std::string inputEvents = "Alarm";
    std::string hiddenEvents;

    // The stamp prefix and text of the latest message, against which AdamLog compares the next
    // one.
    std::string lastLogKey;
    std::vector<std::string> logLines;
};

// Built on first use, so the accessors work before InitAdamPlugin has run and then give the
// defaults above.
Binding& B() {
    static Binding binding;
    return binding;
}

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(core::DiskPath(path), ec);
}

/// Folder + Name with the name found ignoring case; the name as given when nothing matches.
std::string FileInFolder(const std::string& folder, std::string_view name) { return core::ResolveNoCase(folder, name); }

// A file that cannot be opened gives the same empty string as an empty file, so callers that care
// test IsFile first.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(core::DiskPath(path), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The lines of a text file, CR LF or LF; no blank lines.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Reads the list from disk again, dropping what was in memory. The first line is taken off only
// when it has a "Version" item, which keeps index 0 the first real unit; a list without such a
// line loads whole and leaves the header empty.
void LoadUnits() {
    Binding& b = B();
    b.units.clear();
    b.header.clear();
    if (!IsFile(b.unitsPath)) return;
    b.units = ReadLines(b.unitsPath);
    if (!b.units.empty() && core::HasTabbedParam("Version", b.units.front())) {
        b.header = b.units.front();
        b.units.erase(b.units.begin());
    }
}

// The header is built afresh with "Version" set to 1 on top of the one that was read, so a list
// that had no header gets one. All records go into one string first, because the file is replaced
// as a whole.
bool WriteUnits() {
    const Binding& b = B();
    std::string bytes = core::SetTabbedParam("Version", "1", b.header) + "\r\n";
    for (const std::string& unit : b.units) bytes += unit + "\r\n";
    return core::ReplaceFileBytes(b.unitsPath, bytes, core::FileKind::Ordinary);
}

/// A command to the plug-in; on a failure AdamLastError takes the plug-in's message (-1) or
/// "Settings - Unknown Error: " and the returned text (any other result, -98 included).
std::int32_t Command(std::int32_t cmd, std::string& params) {
    Binding& b = B();
    // The call overwrites params with the reply or the error text, so callers pass a copy when
    // they still need the record. A success leaves lastError as it was; the public functions clear
    // it before they get here.
    const std::int32_t result = core::GenericDllCall(cmd, params, b.dll.get());
    if (result == DLL_PARAMS_FAILED)
        b.lastError = params;
    else if (result != DLL_PARAMS_OK)
        b.lastError = "Settings - Unknown Error: " + params;
    return result;
}

bool IsEvent(const std::string& record, std::string_view eventName) {
    return core::IsSameText(core::GetTabbedParam("Event", record), eventName);
}

bool IsActive(const std::string& record) { return core::GetTabbedParam("Active", record) == "1"; }

// The timer leaves the list at once but the object lives until the event loop deletes it, so
// evDoTimer may still touch its reference after this call. A watch no longer in the list is left
// alone, which makes a second removal harmless.
void RemoveWatch(TEvTimer* watch) {
    Binding& b = B();
    AdamLogFmt("DeleteRunningDiTimer: %d", {watch->number});
    const auto it = std::find(b.watches.begin(), b.watches.end(), watch);
    if (it == b.watches.end()) return;
    b.watches.erase(it);
    watch->stop();
    // Not deleted here: a watch may be removed from inside its own tick or callback.
    watch->deleteLater();
}

// Compares the pointer without following it, so it can be asked about a watch that has already
// been removed.
bool IsRunning(const TEvTimer* watch) {
    const auto& watches = B().watches;
    return std::find(watches.begin(), watches.end(), watch) != watches.end();
}

}  // namespace

const std::string& AdamOutputEvents() {
    static const std::string events = "CheckIn\tCheckOut\tButton";
    return events;
}
std::string& AdamReaderEvents() { return B().readerEvents; }
std::string& AdamInputEvents() { return B().inputEvents; }
std::string& AdamHiddenEvents() { return B().hiddenEvents; }
const std::string& AdamEventCaptions() {
    static const std::string captions(
        "CheckIn=Incheckning;CheckOut=Utcheckning;Button=Knapp;Alarm=Larmlista;URL=URL;Reader=Läsare"_cp);
    return captions;
}
const std::string& AdamDataEvents() {
    static const std::string events = "URL=1";
    return events;
}

bool InitAdamPlugin(const std::string& pluginDir) {
    Binding& b = B();
    const std::string folder = pluginDir.empty()
                                   ? core::AddTrailingBackslash(core::ResolveNoCase(core::ProgramFolder(), "Plugin"))
                                   : core::AddTrailingBackslash(pluginDir);
    b.found = false;
    b.pluginPath.clear();
    b.runtimePath.clear();
    // The given folder wins over the program's own folder. The runtime and the unit list are then
    // looked for beside whichever plug-in was found, not in the folder that was asked for.
    if (std::string path = FileInFolder(folder, kPluginName); IsFile(path))
        b.pluginPath = path;
    else if (std::string home = FileInFolder(core::ProgramFolder(), kPluginName); IsFile(home))
        b.pluginPath = home;
    if (!b.pluginPath.empty()) {
        const std::string pluginFolder = core::GetFolderPart(b.pluginPath, true);
        b.runtimePath = FileInFolder(pluginFolder, std::string(kRuntimeFolder) + "/" + kRuntimeName);
        // The plug-in alone is not enough: without its runtime "found" stays false and nothing
        // will be loaded, yet the unit list is still read and can be listed.
        b.found = IsFile(b.runtimePath);
        b.unitsPath = FileInFolder(pluginFolder, kUnitsName);
        LoadUnits();
    }
    b.initialised = true;
    AdamLogFmt("InitAdamPlugin: %d", {b.found ? 1 : 0});
    return b.found;
}

bool FreeAdamPluginDll() {
    Binding& b = B();
    b.units.clear();
    b.header.clear();
    // The watches go before the plug-in is released, since their ticks call into it. The unit list
    // is read from disk again only by InitAdamPlugin, not by a later load.
    DeleteRunningDiTimers("");
    const bool freed = core::GenericDllFree(b.dll);
    if (freed) b.loaded = false;
    return freed;
}

bool LoadAdamPluginDll() {
    Binding& b = B();
    if (!b.initialised) InitAdamPlugin("");
    // A loaded plug-in returns here at once, so calling this at the start of an operation costs
    // little. A failed load leaves "loaded" false and the next call tries again.
    if (b.loaded) return true;
    if (!b.found) return false;
    bool result = false;
    // The runtime's folder must be on the search path before the plug-in is loaded. When that
    // fails the load is not tried and the error names the runtime instead of the plug-in.
    if (!core::AddToSearchPath(core::GetFolderPart(b.runtimePath, true))) {
        b.lastError = "Failed to load " + b.runtimePath;
    } else {
        b.lastError.clear();
        std::string why;
        result = core::GenericDllLoad(b.pluginPath, b.dll, &why);
        if (!result) b.lastError = "Failed to load " + b.pluginPath + ": " + why;
    }
    b.loaded = result;
    AdamLogFmt("LoadAdamPluginDll: %d", {result ? 1 : 0});
    return result;
}

bool AdamPluginFound() { return B().found; }
const std::string& AdamLastError() { return B().lastError; }

bool AdamHasEvent(std::string_view eventName, bool includeInactive) {
    B().lastError.clear();
    if (!LoadAdamPluginDll()) return false;
    return std::any_of(B().units.begin(), B().units.end(), [&](const std::string& unit) {
        return (includeInactive || IsActive(unit)) && IsEvent(unit, eventName);
    });
}

bool Dll_AdamGetStatus(std::string& params) {
    B().lastError.clear();
    if (!LoadAdamPluginDll() || params.empty()) return false;
    const std::int32_t result = Command(DLL_CMD_IO_STATUS, params);
    AdamLogFmt("Dll_AdamGetStatus: %d, params: %s", {static_cast<int>(result), params});
    return result == DLL_PARAMS_OK;
}

bool Dll_AdamSetDO(const std::string& record) {
    B().lastError.clear();
    if (!LoadAdamPluginDll() || record.empty()) return false;
    // Command writes its reply into the string, so the caller's record is copied first.
    std::string params = record;
    const std::int32_t result = Command(DLL_CMD_IO_SET_OUTPUT, params);
    AdamLogFmt("Dll_AdamSetDO: %d", {static_cast<int>(result)});
    return result == DLL_PARAMS_OK;
}

bool Dll_AdamSetDOEvent(std::string_view eventName) {
    AdamLogFmt("Dll_AdamSetDOEvent start: %s", {eventName});
    if (!B().found) return false;
    B().lastError.clear();
    if (!LoadAdamPluginDll()) return false;
    // Starting a timer again restarts its interval, so after the outputs are set the watches wait
    // a full second before their next reading.
    EnableRunningDiTimers(false, "");
    bool result = false;
    const std::vector<std::string> units = B().units;
    // The result is overwritten by each matching unit: if the first of two fails and the second
    // succeeds, the answer is true.
    for (const std::string& unit : units)
        if (IsActive(unit) && IsEvent(unit, eventName)) result = Dll_AdamSetDO(unit);
    EnableRunningDiTimers(true, "");
    AdamLogFmt("Dll_AdamSetDOEvent: %d", {result ? 1 : 0});
    return result;
}

bool Dll_AdamGetDiEvent(std::string_view eventName, AdamInputCallback callback) {
    AdamLogFmt("Dll_AdamGetDiEvent: %s", {eventName});
    if (!B().found) return false;
    B().lastError.clear();
    if (!LoadAdamPluginDll()) return false;
    // The old watches go first; otherwise a second call for the same event would leave two timers
    // on one input and fire twice.
    DeleteRunningDiTimers(eventName);
    bool result = false;
    const std::vector<std::string> units = B().units;
    for (const std::string& unit : units)
        if (IsActive(unit) && IsEvent(unit, eventName)) result = Dll_AdamGetDI(unit, callback);
    AdamLogFmt("Dll_AdamGetDiEvent: %d", {result ? 1 : 0});
    return result;
}

bool Dll_AdamGetDI(const std::string& record, AdamInputCallback callback) {
    Binding& b = B();
    b.lastError.clear();
    if (!LoadAdamPluginDll() || record.empty()) return false;
    // The module is read once before a watch exists, both to refuse a module that does not answer
    // and to learn the port's present value.
    std::string reply = record;
    const std::int32_t result = Command(DLL_CMD_IO_STATUS, reply);
    AdamLogFmt("Dll_AdamGetDI - params: %s, res: %d", {record, static_cast<int>(result)});
    if (result != DLL_PARAMS_OK) return false;

    auto* watch = new TEvTimer;
    // The counter is never set back, so a number in the log names one watch for the whole run.
    watch->number = ++b.watchesStarted;
    watch->DiString = record;
    watch->DiNam = core::GetTabbedParam("I/O-Port", record);
    watch->DiVal = core::GetTabbedParam("Value", record);
    watch->DiStartVal = core::GetTabbedParam(watch->DiNam, reply);
    // A port already at the firing value starts unarmed and must leave it first. With "Value" 1, a
    // first reading of 0 arms the watch, while a first reading of 1 does not.
    watch->DiReady = watch->DiStartVal != watch->DiVal;
    watch->DiEventVal = core::GetTabbedParam("Event", record);
    watch->callback = std::move(callback);
    watch->setInterval(1000);
    // The watch is also the context object, so the connection ends with it and the captured
    // pointer cannot be used after deletion.
    QObject::connect(watch, &QTimer::timeout, watch, [watch] { evDoTimer(*watch); });
    b.watches.push_back(watch);
    watch->start();
    AdamLogFmt("Dll_AdamGetDI: %d", {1});
    return true;
}

const std::vector<TEvTimer*>& RunningDiTimers() { return B().watches; }

void evDoTimer(TEvTimer& watch) {
    Binding& b = B();
    // Stopped for the length of the tick and started again at the end, so the second counts from
    // the end of the work, and a callback that runs an event loop does not get this watch ticking
    // inside it.
    watch.stop();
    if (!b.loaded) {
        RemoveWatch(&watch);
        return;
    }
    std::string reply = watch.DiString;
    const std::int32_t result = Command(DLL_CMD_IO_STATUS, reply);
    AdamLogFmt("evDoTimer - params: %s, res: %d", {watch.DiString, static_cast<int>(result)});
    if (result != DLL_PARAMS_OK) {
        // The callback is copied and the watch removed before the call, so the receiver already
        // finds it gone and may start a new one for the same event.
        const AdamInputCallback callback = watch.callback;
        RemoveWatch(&watch);
        AdamLogFmt("evDoTimer error: %s", {reply});
        if (callback) callback("Error");
        return;
    }
    const std::string value = core::GetTabbedParam(watch.DiNam, reply);
    // For "Value" 1, the readings 0, 1, 1, 0, 1 fire at the second and the fifth: the first 1
    // disarms, the repeated 1 matches neither branch, and the 0 arms again. The flag is changed
    // before the callback, so the watch is in its new state whatever the callback does.
    if (watch.DiReady && value == watch.DiVal) {
        watch.DiReady = false;
        watch.DiStartVal = value;
        AdamLogFmt("evDoTimer trigger: %s", {reply});
        const AdamInputCallback callback = watch.callback;
        if (callback) callback(reply);
    } else if (!watch.DiReady && value != watch.DiStartVal) {
        watch.DiReady = true;
    }
    // The callback may have removed this watch (the main window re-arms its events).
    if (IsRunning(&watch)) watch.start();
}

void DeleteRunningDiTimers(std::string_view eventName) {
    Binding& b = B();
    if (b.watches.empty()) return;
    AdamLogFmt("DeleteRunningDiTimers: %s", {eventName});
    // RemoveWatch erases from the shared list, so the loop walks a copy.
    const std::vector<TEvTimer*> watches = b.watches;
    for (TEvTimer* watch : watches)
        if (eventName.empty() || core::IsSameText(watch->DiEventVal, eventName)) RemoveWatch(watch);
}

void EnableRunningDiTimers(bool enable, std::string_view eventName) {
    AdamLogFmt("EnableRunningDiTimers: %d - %s", {enable ? 1 : 0, eventName});
    for (TEvTimer* watch : B().watches) {
        if (!eventName.empty() && !core::IsSameText(watch->DiEventVal, eventName)) continue;
        if (enable)
            watch->start();
        else
            watch->stop();
    }
}

int AdamUnitCount() { return static_cast<int>(B().units.size()); }

std::string GetAdamUnit(int index) {
    // Both ends are checked here, so callers may pass a row number that is no longer valid.
    const auto& units = B().units;
    if (index < 0 || index >= static_cast<int>(units.size())) return {};
    return units[static_cast<std::size_t>(index)];
}

std::string GetAdamUnit(int index, std::string_view name) { return core::GetTabbedParam(name, GetAdamUnit(index)); }

bool SaveAdamUnits(int index, const std::string& record) {
    Binding& b = B();
    if (index == -1) {
        b.units.push_back(record);
    } else if (index != -99 && index >= 0 && index < static_cast<int>(b.units.size())) {
        // Erasing moves the later units down: with A, B and C, an empty record at 1 leaves A and
        // C, and C is now index 1. Indexes held by a caller are stale after that.
        if (record.empty())
            b.units.erase(b.units.begin() + index);
        else
            b.units[static_cast<std::size_t>(index)] = record;
    }
    if (WriteUnits()) return true;
    core::ShowInfoBox("Misslyckades att spara Adam-enhetslista");
    return false;
}

const std::string& AdamUnitsHeader() { return B().header; }
const std::string& AdamUnitsFileName() { return B().unitsPath; }

bool IsAdamInputEvent(std::string_view eventName) {
    return std::ranges::any_of(core::NonEmptyTabbedItems(B().inputEvents),
                               [&](const std::string& name) { return core::IsSameText(name, eventName); });
}

std::string AdamEventCaption(std::string_view eventName) {
    // A reader's name usually has no caption here and gives "", for which the dialogs show the
    // name itself.
    if (std::string caption = core::GetSepParam(eventName, AdamEventCaptions(), ";"); !caption.empty()) return caption;
    if (eventName == "CheckIn") return "Incheckning";
    if (eventName == "CheckOut") return "Utcheckning";
    if (eventName == "Button") return "Knapp";
    if (eventName == "Alarm") return "Larmlista";
    return {};
}

void AdamLog(std::string_view msg) {
    Binding& b = B();
    const std::string stamp = core::FormatDateTime("yyyy-mm-dd hh:nn:ss", core::Now());
    // The first 15 characters of the stamp reach the tens of minutes: 12:34:56 and 12:39:01 both
    // give "12:3". Only the message just before counts, so A, B, A within that time are three
    // lines.
    std::string key = stamp.substr(0, 15) + " " + std::string(msg);
    if (key == b.lastLogKey) return;
    b.lastLogKey = std::move(key);
    const std::string path = core::ProgramFolder() + kLogName;
    // The file's existence is the switch for logging, and this function does not create it. Lines
    // are gathered only while it exists.
    if (!IsFile(path)) return;
    b.logLines.push_back(stamp + " " + core::EscapeLogText(msg));
    std::string bytes;
    for (const std::string& line : b.logLines) bytes += line + "\r\n";
    core::ReplaceFileBytes(path, bytes, core::FileKind::Ordinary);  // a failed write is ignored: the log is opt-in
}

void AdamLogFmt(std::string_view format, core::FormatArgs args) { AdamLog(core::Format(format, args)); }

void ForgetAdamLog() {
    B().lastLogKey.clear();
    B().logLines.clear();
}

}  // namespace services
