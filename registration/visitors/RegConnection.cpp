/*
 * Keeps one named Qt SQL connection usable for data access on the UI thread. An access goes
 * through EnsureDbConnection, which rebuilds the connection string when the settings differ, opens
 * a closed connection, probes it at intervals and turns to the connection-lost dialog when that
 * fails. The dialog gets ReconnectRegConnection as its routine, which closes, opens and, after a
 * wait, tries again. These steps share one ConnectionState, whose error text explains a failure
 * and whose reconnecting flag turns away calls that arrive while the dialog is open.
 */
#include "registration/visitors/RegConnection.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/Translate.h"
#include "core/db/Connection.h"
#include "core/db/DataSource.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/HostWords.h"
#include "registration/visitors/SqliteLike.h"
#include "registration/visitors/VisitorHooks.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr std::int64_t kProbeIntervalMs = 10000;
constexpr int kReconnectWaitMs = 5000;

struct ConnectionState {
    bool built = false;
    std::string builtFrom;  // the [Databas] values the connection string was built from
    std::string connectionString;
    core::SqlDialect dialect = core::SqlDialect::Sqlite;
    // Clock value of the last timed probe; 0 makes the next access probe once the clock has
    // reached 10000.
    std::int64_t lastProbe = 0;
    std::string error;
    bool reconnecting = false;  // the connection-lost dialog is open
    // Set on a successful open and left as it is on close, so it counts only together with
    // isOpen().
    bool hostWords = false;     // the open database has the host word index
    RegClock clock;
    RegWait wait;
};

ConnectionState& Connection() {
    static ConnectionState state;
    return state;
}

std::int64_t NowMs() {
    ConnectionState& s = Connection();
    if (s.clock) return s.clock();
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    // Starts well above 0 so that the first data access probes, as after a machine's start.
    return timer.elapsed() + kProbeIntervalMs;
}

// The nested event loop keeps timers and page calls running during the wait, so code here can be
// entered again; the reconnecting flag guards EnsureDbConnection against that.
void Wait(int milliseconds) {
    ConnectionState& s = Connection();
    if (s.wait) {
        s.wait(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The NUL separators keep the fields apart: name "ab" with login "c" gives another key than "a"
// with "bc".
std::string SettingsKey(const DatabaseSettings& d) { return d.name + '\0' + d.login + '\0' + d.password; }

// Opens the connection from the built connection string; remembers the error on failure.
bool OpenRegConnection() {
    ConnectionState& s = Connection();
    if (s.connectionString.empty()) {
        // Drops a connection left under this name, so that no query reaches the earlier database
        // once no name is set.
        core::CloseConnection(kRegConnectionName);
        s.error = "Ingen databas är vald (Namn under [Databas] är tomt)."_cp;
        return false;
    }
    const DatabaseSettings& d = registration::State().database;
    std::string error;
    QSqlDatabase db = core::OpenConnection(s.connectionString, d.login, d.password, kRegConnectionName, &error);
    if (!db.isOpen()) {
        s.error = error.empty() ? std::string("Databasen kunde inte öppnas."_cp) : error;
        core::LogMessage("Databasanslutning misslyckades: " + s.error);
        return false;
    }
    s.dialect = core::DialectOf(db);
    // SQLite functions belong to one open connection, so LIKE has to be registered again after
    // each open.
    if (s.dialect == core::SqlDialect::Sqlite) RegisterSqliteLike(db);
    s.hostWords = FindHostWords(db);
    return true;
}

// A closed or invalid connection fails without touching the error, so the reason stored by the
// failed open survives for the information box.
bool Probe() {
    ConnectionState& s = Connection();
    QSqlDatabase db = RegConnection();
    if (!db.isValid() || !db.isOpen()) return false;
    if (core::IsConnectionAlive(db, "besokare")) return true;
    const std::string why = core::ErrorDescription(core::LastQueryError());
    s.error = why.empty() ? std::string("Tabellen besokare finns inte i databasen.") : why;
    return false;
}

}  // namespace

QSqlDatabase RegConnection() {
    const QString name = QString::fromLatin1(kRegConnectionName);
    if (!QSqlDatabase::contains(name)) return {};
    // The false stops Qt from opening the connection as a side effect of looking it up.
    return QSqlDatabase::database(name, false);
}

core::SqlDialect RegDialect() { return Connection().dialect; }

bool RegHasHostWords() { return Connection().hostWords && RegConnection().isOpen(); }

bool SetupRegConnection() {
    ConnectionState& s = Connection();
    const DatabaseSettings& d = registration::State().database;
    const std::string key = SettingsKey(d);
    // The built flag tells "never built" from "built, but the string is empty", a state
    // OpenRegConnection reports as an error.
    if (s.built && key == s.builtFrom) return true;
    core::CloseConnection(kRegConnectionName);
    s.connectionString = core::BuildConnectionString(d.name, d.login, d.password, "");
    s.builtFrom = key;
    s.built = true;
    return true;
}

bool EnsureDbConnection() {
    ConnectionState& s = Connection();
    // Timers and page calls that arrive while the connection-lost dialog reconnects get no data
    // access.
    if (s.reconnecting) return false;
    SetupRegConnection();
    // The result is not needed here: after a failed open the connection stays closed, the probes
    // below fail and the dialog takes over.
    if (!s.connectionString.empty() && !RegConnection().isOpen()) OpenRegConnection();
    const std::int64_t now = NowMs();
    if (now >= s.lastProbe + kProbeIntervalMs) {
        // Stored before the probe, so a failed one also starts a new interval. With a probe at
        // 10000, an access at 15000 trusts the open state and one at 20000 probes again.
        s.lastProbe = now;
        if (Probe()) return true;
    } else if (RegConnection().isOpen()) {
        return true;
    }
    // Reached after a failed timed probe, as its second try, or when the connection is closed
    // between two timed probes.
    if (Probe()) return true;
    s.reconnecting = true;
    const bool reconnected = RunConnectionLost(ReconnectRegConnection);
    s.reconnecting = false;
    if (reconnected) return true;
    core::ShowInfoBox(s.error.empty() ? std::string("Databasen kunde inte nås.") : s.error);
    return false;
}

bool OpenRegConnectionIfClosed() {
    SetupRegConnection();
    return RegConnection().isOpen() || OpenRegConnection();
}

bool ReconnectRegConnection() {
    ConnectionState& s = Connection();
    SetupRegConnection();
    core::CloseConnection(kRegConnectionName);
    bool open = OpenRegConnection();
    // Without a connection string a second try would fail the same way, so the wait is skipped.
    if (!open && !s.connectionString.empty()) {
        // Qt opens synchronously: a failed open is an attempt that completed without a connection.
        Wait(kReconnectWaitMs);
        open = OpenRegConnection();
    }
    return open;
}

void CloseRegConnection() {
    ConnectionState& s = Connection();
    if (RegConnection().isOpen()) {
        ShowVisitorStatus(core::TranslateText("ClosingDB", ""));
        core::CloseConnection(kRegConnectionName);
        CloseVisitorStatus();
    } else {
        core::CloseConnection(kRegConnectionName);
    }
    // Clearing the built state and the probe time makes the next access rebuild the string, open
    // and probe afresh, even with unchanged settings.
    s.built = false;
    s.builtFrom.clear();
    s.connectionString.clear();
    s.lastProbe = 0;
}

std::string RegConnectionError() { return Connection().error; }

void SetRegClock(RegClock clock) { Connection().clock = std::move(clock); }
void SetRegWait(RegWait wait) { Connection().wait = std::move(wait); }

}  // namespace registration
