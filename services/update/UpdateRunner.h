// Starting the programs of the online update: the update program, waited for with a time limit,
// and the restart program, started in a session of its own so that it outlives this program.
// Programs start without a shell, with this program's environment. UI thread.
#pragma once

#include <string>
#include <vector>

namespace services {

enum class RunResult {
    NotStarted,
    Started,  // not waited for
    Ended,    // waited for: it ended within the limit
    Killed,   // waited for: still running at the limit, so killed
};

/// Starts FileName (Windows-1252) with Args. With Wait, waits in a local event loop (windows
/// repaint) until the program ends, at most LimitMs, and then kills it; without, starts it in a
/// new session and returns at once.
RunResult RunProgram(const std::string& fileName, const std::vector<std::string>& args, bool wait, int limitMs);

}  // namespace services
