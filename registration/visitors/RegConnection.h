// The one shared connection of the visitor database, as the UI thread uses it: built from the
// [Databas] settings (State().database), kept open while they stay the same, tested before each
// data access, and reopened through the connection-lost dialog (a hook, VisitorHooks.h) when the
// database cannot be reached. Texts are Windows-1252. UI thread only.
#pragma once

#include <QSqlDatabase>
#include <cstdint>
#include <functional>
#include <string>

#include "core/db/SqlDialect.h"

namespace registration {

/// The name of the shared connection among the Qt Sql connections.
inline constexpr const char* kRegConnectionName = "RegConnection";

/// The shared connection (not opened by this call; it may be closed or invalid).
QSqlDatabase RegConnection();
/// The dialect of the shared connection (SQLite until one has been opened).
core::SqlDialect RegDialect();

/// Whether the open shared connection's database has the host word index (HostWords.h).
bool RegHasHostWords();

/// Takes the current [Databas] settings; when they changed since the connection was built, the
/// connection is closed so that the next data access opens the new database. Always true.
bool SetupRegConnection();
/// Makes sure the database can be used before a data access: opens the connection when it is
/// closed, probes "select * from besokare where 1=2" at most every 10 000 ms (in between the open
/// state decides), and on failure probes once more and runs the connection-lost dialog; after
/// "Avsluta" the error is shown in an information box. False while that dialog is open.
bool EnsureDbConnection();
/// The reconnect routine of the dialog: closes and opens the connection; when the open fails, waits
/// 5000 ms (running the event loop) and tries once more. True when the connection is open.
bool ReconnectRegConnection();
/// Builds the connection when there is none and opens it when it is closed, without the probe or
/// the dialog; true when it is open.
bool OpenRegConnectionIfClosed();
/// Closes the shared connection (showing "ClosingDB" in the status window meanwhile) and forgets it.
void CloseRegConnection();

/// The text of the last failure to open or probe the connection ("" when there was none).
std::string RegConnectionError();

/// Seams for tests (an empty function restores the real one): the millisecond clock of the probe
/// rule and the wait of the reconnect routine (milliseconds).
using RegClock = std::function<std::int64_t()>;
using RegWait = std::function<void(int milliseconds)>;
void SetRegClock(RegClock clock);
void SetRegWait(RegWait wait);

}  // namespace registration
