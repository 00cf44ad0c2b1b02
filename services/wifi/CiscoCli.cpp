/*
 * Creates a guest account by typing commands to a controller over SSH and judging its answers, or
 * hands the request to the ISE route when Protocol is "https". SetUser opens or reuses the one
 * Holder, logs in through SshConOpen and runs the add through SshConSetUser, which may delete an
 * existing user and add again. Login and commands work alike: a state is set in the dialogue, then
 * Exchange feeds received text to AfterRecive until that state changes or the deadline passes. The
 * Holder, the secrets and the last error are shared between accounts. A kept connection ends
 * through the idle timer, CloseCiscoConnection or a later SetUser.
 */
#include "services/wifi/CiscoCli.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <memory>
#include <mutex>

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/UiThread.h"
#include "services/wifi/CiscoDialogue.h"
#include "services/wifi/CiscoIse.h"
#include "services/wifi/CiscoSettingsFile.h"
#include "services/wifi/SshIF.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiTrace.h"

namespace services {

using namespace core::literals;

namespace {

using Clock = std::chrono::steady_clock;

// The connection and its dialogue; kept between accounts when LogoutTime is above 0.
struct Holder {
    explicit Holder(SshIF::Trace trace) : ssh(std::move(trace)) {}
    SshIF ssh;
    CiscoDialogue dialogue;
    // Set again from LogoutTime for each account on the command-line route, so a changed setting
    // also governs a connection that is already open.
    bool keepOpen = false;
    std::chrono::minutes logoutTime{0};
    // Taken from Now(), so a test clock moves it, and stamped after the account's work, so the
    // time that work took is not counted as idle.
    Clock::time_point lastUse{};
};

// Module state: touched only under the account lock.
std::unique_ptr<Holder> g_holder;
// Replaced when an account starts and only added to until the next one, so the trace lines of a
// later idle close are still masked.
std::vector<std::string> g_ciscoSecrets;
std::string g_ciscoLastError;
// Guards g_clock alone, because SetCiscoClock does not take the account lock.
std::mutex g_clockMutex;
std::function<Clock::time_point()> g_clock;

// The steady clock of the idle time, not to be confused with core::Now(), the calendar time used
// for account lifetimes. The replacement clock runs with the mutex held, so it must not call
// SetCiscoClock.
Clock::time_point Now() {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock ? g_clock() : Clock::now();
}

bool ShowsStatus(const Holder& holder) { return !holder.dialogue.silent && core::IsUiThread(); }

// One run of the dialogue over the connection: the next text the controller sends before it
// falls quiet, and what the dialogue types back. False when the controller was not quiet by
// Deadline (the connection is then closed: a late reply must not answer the next command) or the
// connection ended with nothing more to read; text that came with the end is still handled.
bool Exchange(Holder& holder, Clock::time_point deadline) {
    // Waits are measured on the real clock even when a test has replaced the idle clock.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        CiscoLog("timeout waiting for controller");
        return false;
    }
    // Receive gets all the time that is left, so the exchanges of one command share a single
    // limit: with 30 s allowed and 12 s used, this one is given 18 s.
    const SshIF::Received received = holder.ssh.Receive(static_cast<int>(left), 200, 2048);
    if (received.timedOut) {
        CiscoLog("timeout waiting for controller");
        holder.dialogue.replyMode = 0;
        holder.ssh.Close();
        return false;
    }
    // Error text alone counts as an exchange, although AfterRecive only traces it when the count
    // is 0; the caller then loops on under the same deadline.
    const bool any = received.count > 0 || !received.error.empty();
    if (any) {
        const CiscoDialogue::Reaction reaction =
            holder.dialogue.AfterRecive(received.text, received.error, received.count);
        for (const std::string& line : reaction.traces) CiscoLog(line);
        if (!reaction.status.empty() && ShowsStatus(holder)) core::UpdateStatus(reaction.status);
        for (const std::string& line : reaction.send) {
            // Text that came with the end of the connection has already changed the dialogue's
            // state by now, so a final prompt can still complete a command, but there is nobody
            // left to type to.
            if (received.closed) break;
            CiscoLog("SshConSend - Work: " + std::to_string(holder.dialogue.workState) + ", Data: " + line);
            holder.ssh.Send(line);
        }
    }
    if (received.closed) {
        CiscoLog("connection closed");
        holder.dialogue.replyMode = 0;
        holder.ssh.Close();
    }
    return any;
}

// Sends Command and waits while the work state stays Pending; a silent or lost controller ends
// the command as failed.
void RunCommand(Holder& holder, const std::string& command, int pending, std::chrono::milliseconds limit) {
    // The caller must set the work state to pending before this call. The loop ends as soon as the
    // state differs, so a leftover kIdle would end it before any reply was read.
    CiscoLog("SshConSend - Work: " + std::to_string(holder.dialogue.workState) + ", Data: " + command);
    if (!holder.ssh.Send(command)) CiscoLog("SshConSend - Exception, error: connection closed");
    const Clock::time_point deadline = Clock::now() + limit;
    while (holder.dialogue.workState == pending)
        if (!Exchange(holder, deadline)) holder.dialogue.workState = CiscoDialogue::kFailed;
}

bool SshConOpen(Holder& holder, const std::string& settings, std::chrono::milliseconds limit) {
    // An open connection is taken as logged in; this holds because a login that does not succeed
    // closes it at the end of this function.
    if (holder.ssh.IsOpen()) return true;
    const std::string host = core::GetTabbedParam("Host", settings);
    const int port = static_cast<int>(core::GetTabbedParamInt("Port", settings, 22));
    const std::string user = core::GetTabbedParam("UserID", settings);
    const std::string password = core::DecryptSettingValue(core::GetTabbedParam("Password", settings));
    // The mask is written in place of the password here, so this line does not depend on the list
    // of secrets.
    CiscoLog("SShConOpen - Host: " + host + ", Port: " + std::to_string(port) + ", UserID: " + user +
             ", Password: " + std::string(kMaskedSecret));
    CiscoDialogue& dialogue = holder.dialogue;
    // The previous login's result must go first: a leftover 0 would skip the waiting loop below
    // and pass as a new login.
    dialogue.loginResult = -1;
    dialogue.loginStep = -1;
    dialogue.loginUser = user;
    dialogue.loginPassword = password;
    dialogue.replyMode = 0;
    CiscoLog("SShConOpen - try open");
    SshIF::Options options;
    options.host = host;
    options.port = port;
    // The options carry no password. The controller asks for user and password in its own
    // dialogue, and AfterRecive types them from loginUser and loginPassword.
    options.user = user;
    if (!holder.ssh.Open(options)) {
        CiscoLog("SShConOpen - exception: could not open the connection");
        CiscoLog("SShConOpen - done, res: 0");
        return false;
    }
    CiscoLog("SShConOpen - try open ok");
    CiscoLog("SShConOpen - waiting for login prompt");
    // At step 0 the first "User:" is answered; at another step the same prompt is taken as a
    // refusal.
    dialogue.loginStep = 0;
    const Clock::time_point deadline = Clock::now() + limit;
    // When each prompt arrives alone, a login takes three exchanges: "User:" moves the step to 1,
    // "Password:" to 2, and ">" sets the result to 0. A timeout leaves the result at -1, which
    // counts as not logged in.
    while (dialogue.loginResult == -1) {
        if (!Exchange(holder, deadline)) break;
        CiscoLog("SShConOpen - waiting for login prompt");
    }
    const bool ok = dialogue.loginResult == 0;
    CiscoLog(std::string("SShConOpen - waiting for login prompt, result: ") + (ok ? "1" : "0"));
    CiscoLog(std::string("SShConOpen - done, res: ") + (ok ? "1" : "0"));
    if (!ok) holder.ssh.Close();
    return ok;
}

// Deletes in the syntax the setting picks, and once more in the newer one if the dialogue reports
// kOldDeleteRefused. Setting deleteVersion2 before the second try rules that state out, so there
// is no third. Each try has the full limit.
bool SshConDeleteUser(Holder& holder, const std::string& userName, std::chrono::milliseconds limit) {
    CiscoDialogue& dialogue = holder.dialogue;
    CiscoLog("SshConDeleteUser - uid: " + userName);
    // The dialogue needs the name because it types the newer command itself when the reply is the
    // newer usage text (mode 21).
    dialogue.userToDelete = userName;
    dialogue.deleteVersion2 = CiscoDeleteVersion2();
    const std::string newer = "config netuser delete username " + userName;
    dialogue.workState = CiscoDialogue::kDeleting;
    dialogue.failedReply.clear();
    RunCommand(holder, dialogue.deleteVersion2 ? newer : "config netuser delete " + userName, CiscoDialogue::kDeleting,
               limit);
    CiscoLog("SshConDeleteUser - aft: " + std::to_string(dialogue.workState));
    if (dialogue.workState == CiscoDialogue::kOldDeleteRefused) {
        CiscoLog("SshConDeleteUser - Version2");
        dialogue.deleteVersion2 = true;
        dialogue.workState = CiscoDialogue::kDeleting;
        RunCommand(holder, newer, CiscoDialogue::kDeleting, limit);
    }
    dialogue.deleteVersion2 = false;
    // Read before the reset below, since kIdle is both the mark of a completed delete and the
    // resting state.
    const bool deleted = dialogue.workState == CiscoDialogue::kIdle;
    dialogue.workState = CiscoDialogue::kIdle;
    return deleted;
}

bool SshConSetUser(Holder& holder, std::string& request, const std::string& settings, std::chrono::milliseconds limit) {
    CiscoDialogue& dialogue = holder.dialogue;
    CiscoLog("SshConSetUser - Params: " + request);
    const WifiLifetime lifetime = WifiAccountLifetime(core::GetTabbedParam("GiltTom", request),
                                                      core::GetTabbedParam("Lifetime", settings), core::Now());
    // Written before any command is sent, so the caller's request has ValidTo even when the add
    // fails.
    request = core::SetTabbedParam("ValidTo", core::FormatIsoDateShortTime(lifetime.end), request);
    std::string wlan = core::GetTabbedParam("Wlan", settings);
    // An empty value would leave "wlan" without its word, and "userType" would be read in its
    // place.
    if (wlan.empty()) wlan = "0";
    const std::string userName = core::GetTabbedParam("username", request);
    std::string command = CiscoAddCommand(userName, core::GetTabbedParam("password", request), wlan, lifetime.seconds,
                                          CiscoDescription(core::GetTabbedParam("Description", request)));
    // Takes command by reference, so once the description has been replaced, later sends carry the
    // replacement too.
    const auto add = [&](const char* label) {
        dialogue.workState = CiscoDialogue::kAdding;
        dialogue.failedReply.clear();
        CiscoLog(std::string("SshConSetUser - ") + label + ": " + command);
        RunCommand(holder, command, CiscoDialogue::kAdding, limit);
    };
    add("Send1");
    // A refused entry is tried again with a plain description: "... lifetime 86400 description
    // Room_12" becomes "... lifetime 86400 description qxVisitor". The position found in the
    // lower-cased copy is used on the original, which works because lower-casing single-byte text
    // keeps its length.
    if (dialogue.workState == CiscoDialogue::kEntryRefused) {
        const std::size_t at = core::AnsiLowerCase(command).find("description ");
        command = command.substr(0, at == std::string::npos ? command.size() : at) + "description qxVisitor";
        add("Send2");
    }
    // Tested after both sends, because the second add can also be the one that meets an existing
    // user.
    if (dialogue.workState == CiscoDialogue::kUserExists && SshConDeleteUser(holder, userName, limit)) add("Send3");
    const bool added = dialogue.workState == CiscoDialogue::kIdle;
    if (!added && !dialogue.failedReply.empty()) CiscoLog("SshConSetUser - failed: " + dialogue.failedReply);
    dialogue.workState = CiscoDialogue::kIdle;
    dialogue.failedReply.clear();
    return added;
}

// The idle-logout timer on the UI thread, (re)armed after each account that keeps its connection.
void ArmIdleTimer(std::chrono::milliseconds interval) {
    // SetUser may run on a thread without an event loop, so the timer is created and started
    // through a queued call to the application's thread. Without an application object no timer
    // runs, and the connection stays until another close.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [interval] {
            // Created at the first call and reused after that; starting it while it runs restarts
            // the countdown, so the latest account decides.
            static QTimer* timer = [] {
                auto* t = new QTimer(QCoreApplication::instance());
                t->setSingleShot(true);
                QObject::connect(t, &QTimer::timeout, t, [t] {
                    // False means that an account is being handled, perhaps on this very
                    // connection, so the close is tried again after 5 s.
                    if (!CloseIdleCiscoConnection()) t->start(5000);
                });
                return t;
            }();
            timer->start(static_cast<int>(interval.count()));
        },
        Qt::QueuedConnection);
}

}  // namespace

std::string CiscoLastError() { return g_ciscoLastError; }

void SetCiscoLastError(std::string text) { g_ciscoLastError = std::move(text); }

void CiscoLog(const std::string& line) { WifiLog(line, g_ciscoSecrets); }

void AddCiscoSecret(std::string secret) {
    if (!secret.empty()) g_ciscoSecrets.push_back(std::move(secret));
}

bool CiscoDeleteVersion2() { return WifiDeleteUserVersion2(); }

bool CiscoController::SetUser(std::string& request, bool silent, const std::string& settings) {
    // Must come first: the ISE route is not passed the settings and reads them back through
    // CiscoSettings().
    SetCiscoSettings(settings);
    g_ciscoLastError.clear();
    // Filled before the first trace line, because the request written there contains the guest's
    // password.
    g_ciscoSecrets = WifiExchangeSecrets(settings, request);
    CiscoLog("CiscoSetUser - Params: " + request);
    if (core::IsSameText(core::GetTabbedParam("Protocol", settings), "https")) {
        const bool created = CiscoSetUserISE(request, silent);
        CiscoLog(std::string("CiscoSetUser - Res: ") + (created ? "1" : "0"));
        return created;
    }
    if (!g_holder) g_holder = std::make_unique<Holder>(CiscoLog);
    Holder& holder = *g_holder;
    holder.dialogue.silent = silent;
    // A LogoutTime of 5 keeps the connection for 5 idle minutes; 0, a missing item or a negative
    // value closes it after this account.
    const std::int64_t logoutMinutes = core::GetTabbedParamInt("LogoutTime", settings, 0);
    holder.keepOpen = logoutMinutes > 0;
    holder.logoutTime = std::chrono::minutes(std::max<std::int64_t>(logoutMinutes, 0));
    // A kept connection whose idle time ran out before the timer could close it goes now.
    if (holder.ssh.IsOpen() && (!holder.keepOpen || Now() - holder.lastUse >= holder.logoutTime)) holder.ssh.Close();

    const bool status = ShowsStatus(holder);
    const std::string caption = core::StatusCaption;
    if (status) {
        core::SetStatusCaption("Cisco");
        core::ShowStatus("Ansluter till " + core::GetTabbedParam("Host", settings) + std::string(", vänta..."_cp));
    }
    CiscoLog("SshConInit");
    CiscoLog("SshConInit done");
    CiscoLog("CiscoSetUser - After Init");
    const std::chrono::milliseconds limit = WifiSshWaitLimit(settings);
    bool created = false;
    if (SshConOpen(holder, settings, limit)) {
        CiscoLog("CiscoSetUser - After Open");
        // The window goes away once logged in; the close at the end also covers a login that
        // failed.
        if (status) core::CloseStatus();
        created = SshConSetUser(holder, request, settings, limit);
        CiscoLog("CiscoSetUser - After Set");
    }
    // Exchange may have closed the connection after a timeout or a hang-up, and a Holder without a
    // connection is not kept.
    if (holder.keepOpen && holder.ssh.IsOpen()) {
        holder.lastUse = Now();
        ArmIdleTimer(holder.logoutTime);
    } else {
        CiscoLog("SshConFree");
        // This destroys the object that holder refers to, so nothing below may use holder.
        g_holder.reset();
        CiscoLog("SshConFree Done");
    }
    if (status) {
        core::CloseStatus();
        core::SetStatusCaption(caption);
    }
    CiscoLog(std::string("CiscoSetUser - Res: ") + (created ? "1" : "0"));
    return created;
}

void CloseCiscoConnection() {
    // Tried rather than waited for, since an account can hold the lock through several waits for
    // the controller. The mutex is not recursive, so a thread that already holds it must not call
    // this.
    std::unique_lock<std::timed_mutex> lock(WifiAccountLock(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    g_holder.reset();
}

bool CloseIdleCiscoConnection() {
    std::unique_lock<std::timed_mutex> lock(WifiAccountLock(), std::try_to_lock);
    if (!lock.owns_lock()) return false;
    // The idle time is checked again under the lock: with a LogoutTime of 5 minutes and a last use
    // 2 minutes ago, the connection stays.
    if (g_holder && g_holder->keepOpen && Now() - g_holder->lastUse >= g_holder->logoutTime) {
        CiscoLog("SshConFree");
        g_holder.reset();
        CiscoLog("SshConFree Done");
    }
    return true;
}

bool CiscoConnectionOpen() {
    // Waits for the lock, so it can block while an account is being made, and must not be called
    // by the thread that holds it.
    std::unique_lock<std::timed_mutex> lock(WifiAccountLock());
    return g_holder && g_holder->ssh.IsOpen();
}

void SetCiscoClock(std::function<Clock::time_point()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

}  // namespace services
