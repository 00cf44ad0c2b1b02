// What the visitor database code and the visit flow show while they work: the status window,
// the connection-lost dialog and the wait cursor, reached through hooks that the window layer sets
// at start-up (InstallVisitorWindowHooks in window/VisitorWindowHooks.h), the way core's message
// sink works.
// So this code builds without Qt Widgets. An empty hook shows nothing; without a connection-lost
// hook a lost connection is given up at once. Texts are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <string_view>

namespace registration {

struct VisitorHooks {
    /// Shows a text in the status window.
    std::function<void(std::string_view text)> showStatus;
    /// Shows a text in the status window, which closes by itself after Milliseconds; an empty
    /// Caption keeps the window's own.
    std::function<void(std::string_view text, int milliseconds, std::string_view caption)> showStatusTimed;
    /// Closes the status window.
    std::function<void()> closeStatus;
    /// The connection-lost dialog with the reconnect routine; true when it reconnected.
    std::function<bool(const std::function<bool()>& reconnect)> connectionLost;
    /// The wait cursor on (true) while a long look-up runs, and off again (false).
    std::function<void(bool waiting)> waitCursor;
};

/// Puts Hooks in place of the ones set before.
void SetVisitorHooks(VisitorHooks hooks);

/// The hooks' calls, each nothing when its hook is empty.
void ShowVisitorStatus(std::string_view text);
void ShowVisitorStatusTimed(std::string_view text, int milliseconds, std::string_view caption = {});
void CloseVisitorStatus();
/// False at once when no connection-lost hook is set.
bool RunConnectionLost(const std::function<bool()>& reconnect);

/// The wait cursor for its own life.
class VisitorWaitCursor {
public:
    VisitorWaitCursor();
    ~VisitorWaitCursor();
    VisitorWaitCursor(const VisitorWaitCursor&) = delete;
    VisitorWaitCursor& operator=(const VisitorWaitCursor&) = delete;
};

}  // namespace registration
