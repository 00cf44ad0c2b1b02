// The I/O module binding: the I/O plug-in "qxADAM.so" (the module protocol lives there, reached
// through the generic plug-in call: command 3 reads a module's status, command 4 sets an output),
// the I/O unit list "qxAdamUnits.txt" beside it, output events, input watches and the I/O log
// "logadam.txt".
//
// An I/O unit is a tabbed parameter string: "Event" (an event name, case ignored), "IP",
// "I/O-Port" ("DO-0".."DO-5" or "DI-0".."DI-5"), "Value" (outputs "0", "1" or "-1" to toggle;
// inputs the value that fires), "Reset" (outputs, seconds), "Data" (the page of a "URL" unit) and
// "Active". The plug-in gets the whole record; other items stay in it.
//
// Everything here runs on the UI thread: the watches are QTimers, so a tick never overlaps another
// operation, and a plug-in call blocks until the module answers. Texts are Windows-1252.
#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DelphiFormat.h"

namespace services {

/// Called with the module's status reply when a watched input fires, or with exactly "Error" when
/// reading the module failed (the watch is gone then and AdamLastError() says why).
using AdamInputCallback = std::function<void(const std::string& status)>;

/// One input watch: reads its unit's module every second and fires once each time the port reaches
/// its value; it is armed again once the port has left that value.
class TEvTimer : public QTimer {
public:
    std::string DiString;    // the unit's record
    std::string DiNam;       // its "I/O-Port", e.g. "DI-0"
    std::string DiVal;       // its "Value": the value that fires
    bool DiReady = false;    // armed
    std::string DiStartVal;  // the port's value at arming or at the last firing
    std::string DiEventVal;  // its "Event"
    AdamInputCallback callback;
    int number = 0;  // names the watch in the I/O log
};

// The event lists (TAB lists; the main window reads and sets them as noted).
/// "CheckIn", "CheckOut", "Button".
const std::string& AdamOutputEvents();
/// The names of readers whose action is "Adam"; set before the unit dialogs open.
std::string& AdamReaderEvents();
/// "Alarm"; the main window adds "URL" when the plug-in is present.
std::string& AdamInputEvents();
/// Left out of the unit dialog's event list; the main window sets "Button".
std::string& AdamHiddenEvents();
/// The captions of the events, a semicolon parameter string.
const std::string& AdamEventCaptions();
/// Events whose units carry a "Data" value (a tabbed parameter string: "URL=1").
const std::string& AdamDataEvents();

/// Finds the plug-in (Folder + "qxADAM.so", else the program home's; Folder empty: the program
/// home's "Plugin/") and its runtime "adam_redist/ADAMTCP.so" beside it, and loads the unit list
/// beside it. True when both were found.
bool InitAdamPlugin(const std::string& pluginDir);
/// Forgets the unit list, removes every watch and releases the plug-in (true when there was none or
/// it was released).
bool FreeAdamPluginDll();
/// Loads the plug-in on first use (initialising first when needed); true when loaded.
bool LoadAdamPluginDll();
/// The plug-in and its runtime were found.
bool AdamPluginFound();
/// The last failure's text ("" after a success).
const std::string& AdamLastError();

/// Whether a unit (an active one unless IncludeInactive) has EventName; loads the plug-in first.
bool AdamHasEvent(std::string_view eventName, bool includeInactive);
/// Sets the outputs of every active unit of EventName in list order, the watches paused meanwhile;
/// the last unit's result, false when none matched or the plug-in is missing.
bool Dll_AdamSetDOEvent(std::string_view eventName);
/// Replaces the watches of EventName by one per active unit of it; the last start's result.
bool Dll_AdamGetDiEvent(std::string_view eventName, AdamInputCallback callback);
/// Starts one watch on Record; false when the module cannot be read.
bool Dll_AdamGetDI(const std::string& record, AdamInputCallback callback);
/// Command 3 with Params; Params becomes the status reply. False when Params is empty, the plug-in
/// does not load or the module answers with a failure.
bool Dll_AdamGetStatus(std::string& params);
/// Command 4 with Record (a unit, or "IP", "I/O-Port" and "Value").
bool Dll_AdamSetDO(const std::string& record);

/// The running watches, in start order.
const std::vector<TEvTimer*>& RunningDiTimers();
/// One tick of a watch (its timer calls this; tests may call it directly).
void evDoTimer(TEvTimer& watch);
/// Removes every watch of EventName (case ignored), or every watch when it is empty.
void DeleteRunningDiTimers(std::string_view eventName);
/// Starts or stops every watch of EventName, or all when it is empty.
void EnableRunningDiTimers(bool enable, std::string_view eventName);

/// The unit list.
int AdamUnitCount();
/// The record at Index ("" out of range).
std::string GetAdamUnit(int index);
/// One item of the record at Index.
std::string GetAdamUnit(int index, std::string_view name);
/// Index -1 appends Record, -99 changes nothing, another index replaces the record there or, with
/// an empty Record, deletes it. Then the header ("Version" set to 1) and the records replace the
/// unit list file. On a failed write the old file stays, the box "Misslyckades att spara
/// Adam-enhetslista" is shown, the list in memory stays as changed and the result is false.
bool SaveAdamUnits(int index, const std::string& record);
/// The unit list file's header line (kept apart from the records).
const std::string& AdamUnitsHeader();
/// The unit list file's path ("" before the plug-in is found).
const std::string& AdamUnitsFileName();

/// EventName is one of AdamInputEvents() (case ignored).
bool IsAdamInputEvent(std::string_view eventName);
/// The caption of EventName, "" when it has none.
std::string AdamEventCaption(std::string_view eventName);

/// Writes Msg to "logadam.txt" in the program home when that file exists: a message repeated
/// within one ten-minute stamp prefix is written once, and the whole file is rewritten with the
/// lines of this run. Time comes from core::Now().
void AdamLog(std::string_view msg);
void AdamLogFmt(std::string_view format, core::FormatArgs args);
/// The I/O log's memory (last key and this run's lines) forgotten; for tests.
void ForgetAdamLog();

}  // namespace services
