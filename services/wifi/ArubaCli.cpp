/*
 * Creates guest accounts by typing commands to the controller and reading its replies until the
 * dialogue reaches an end state. SetUser opens or reuses the one connection, RunCommand sends a
 * line and loops over Exchange, and Exchange passes each received text to ArubaDialogue and types
 * back what it asks for. The outcome travels in workState. The secrets have to be set before the
 * first trace, because SshLog masks with them.
 */
#include "services/wifi/ArubaCli.h"

#include <chrono>
#include <memory>
#include <thread>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextUtils.h"
#include "services/wifi/ArubaDialogue.h"
#include "services/wifi/SshIF.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiTrace.h"

namespace services {

using namespace core::literals;

namespace {

using Clock = std::chrono::steady_clock;

// Module state, touched only under the account lock.
std::vector<std::string> g_arubaSecrets;
std::string g_arubaLastError;

// SshIF gets this function as its log as well, so its traces pass through the same masking. The
// secrets are read at each call, so a connection kept from an earlier account masks with the
// current ones.
void SshLog(const std::string& line) { WifiLog(line, g_arubaSecrets); }

struct Connection {
    Connection() : ssh(SshLog) {}
    SshIF ssh;
    ArubaDialogue dialogue;
    std::string pendingText, pendingError;  // a listing page waiting for the rest
};
// Made by the first SetUser and kept for later accounts until CloseArubaConnection drops it.
std::unique_ptr<Connection> g_connection;

// The text may hold a password; it is traced through SshLog, which masks it.
bool SShSend(Connection& c, const std::string& text) {
    SshLog("SShSend: \r\n" + text);
    return c.ssh.Send(text);
}

// Marks the connection as gone: the controller closed it, or it can no longer be trusted.
void ConnectionGone(Connection& c) {
    // workState is left alone, because RunCommand still has to see whether the last text settled
    // its command.
    c.dialogue.replyMode = 0;
    c.dialogue.enableSent = false;
    c.ssh.Close();
}

// The next text before the controller falls quiet, and what the dialogue types back. False when
// the controller was not quiet by Deadline (the connection is then closed: a late reply must not
// answer the next command) or the connection ended with nothing more to read; text that came
// with the end is still handled.
bool Exchange(Connection& c, Clock::time_point deadline) {
    // The deadline is shared by all exchanges of one wait: with a limit of 30 s and 12 s used,
    // this one gets 18000 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        SshLog("timeout waiting for controller");
        return false;
    }
    const SshIF::Received received = c.ssh.Receive(static_cast<int>(left), 200, 1024);
    if (received.timedOut) {
        SshLog("timeout waiting for controller");
        ConnectionGone(c);
        return false;
    }
    const bool any = received.count > 0 || !received.error.empty();
    if (any) {
        // A page kept from the last exchange goes in front, so the dialogue sees the listing as
        // one text. It hands the text back if more is still to come.
        const std::string text = c.pendingText + received.text;
        const std::string error = c.pendingError + received.error;
        c.pendingText.clear();
        c.pendingError.clear();
        // A listing paged for ever is no more kept than one endless reply.
        if (text.size() + error.size() > SshIF::kMaxReplyBytes) {
            SshLog("timeout waiting for controller: a listing longer than " + std::to_string(SshIF::kMaxReplyBytes) +
                   " bytes");
            ConnectionGone(c);
            return false;
        }
        // The count covers the newly received part alone, not the kept page in front of it.
        const ArubaDialogue::Reaction reaction = c.dialogue.AfterRecive(text, error, received.count);
        for (const std::string& line : reaction.traces) SshLog(line);
        c.pendingText = reaction.keepText;
        c.pendingError = reaction.keepErrorText;
        if (!reaction.box.empty()) core::ShowDebugBox(MaskSecrets(reaction.box, g_arubaSecrets));
        // Nothing is typed to a closed connection. After the answer at index pauseAfter, the
        // enable password, the controller gets a moment before the next command.
        for (std::size_t i = 0; i < reaction.send.size() && !received.closed; ++i) {
            SShSend(c, reaction.send[i]);
            if (static_cast<int>(i) == reaction.pauseAfter) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    // Comes after the text was handled, so a final reply sent together with the close still
    // counts.
    if (received.closed) {
        SshLog("HandleClientCloseConnection");
        SshLog("connection closed");
        ConnectionGone(c);
    }
    return any;
}

// An open connection is used as it is, with its dialogue state, so the privileged mode is not
// entered again. Otherwise everything is reset and the login prompts are answered until openDone.
bool SShOpen(Connection& c, const std::string& settings, std::chrono::milliseconds limit) {
    SshLog("SShOpen");
    if (c.ssh.IsOpen()) return true;
    SshLog("SShOpen Not Open");
    SshIF::Options options;
    options.host = core::GetTabbedParam("Host", settings);
    options.port = static_cast<int>(core::GetTabbedParamInt("Port", settings, 22));
    options.user = core::GetTabbedParam("UserID", settings);
    options.password = core::DecryptSettingValue(core::GetTabbedParam("Password", settings));
    options.passwordAuth = true;
    SshLog("SShClose");
    c.ssh.Close();
    c.dialogue = ArubaDialogue{};
    // One password serves both the login and the "enable" prompt.
    c.dialogue.enablePassword = options.password;
    c.pendingText.clear();
    c.pendingError.clear();
    SshLog("SShOpen - Try to open");
    if (!c.ssh.Open(options)) {
        SshLog("SShOpen - Try to open ERR exception");
        return false;
    }
    // The time that Open took is not counted; the limit starts with the first prompt.
    const Clock::time_point deadline = Clock::now() + limit;
    while (!c.dialogue.openDone)
        if (!Exchange(c, deadline)) return false;
    // openDone says the enable password was sent, openOk that a ">" or "#" prompt was seen;
    // success needs both.
    return c.dialogue.openOk;
}

// Sends Command and waits while the work state stays Pending; silence or a lost connection fails.
void RunCommand(Connection& c, const std::string& command, int pending, std::chrono::milliseconds limit) {
    // Set before sending, because the dialogue judges a reply only while a command is pending, and
    // the loop below waits for this value to change.
    c.dialogue.workState = pending;
    c.dialogue.pagerText.clear();
    SShSend(c, command);
    // Each command gets its own deadline, so an add, a delete and a second add can together take
    // three times the limit.
    const Clock::time_point deadline = Clock::now() + limit;
    while (c.dialogue.workState == pending)
        if (!Exchange(c, deadline)) c.dialogue.workState = ArubaDialogue::kFailed;
}

bool SshDelUser(Connection& c, const std::string& userName, const std::string& settings,
                std::chrono::milliseconds limit) {
    SShOpen(c, settings, limit);
    RunCommand(c, "local-userdb del username " + userName, ArubaDialogue::kDeleting, limit);
    // Read before the reset below, which would make a failed delete look like a finished one.
    const bool deleted = c.dialogue.workState == ArubaDialogue::kIdle;
    c.dialogue.workState = ArubaDialogue::kIdle;
    c.dialogue.pagerText.clear();
    return deleted;
}

}  // namespace

// The silent flag is ignored. The request is changed in place: ValidTo is added before the command
// goes out, so it is there even when the add fails.
bool ArubaController::SetUser(std::string& request, bool, const std::string& settings) {
    g_arubaLastError.clear();
    g_arubaSecrets = WifiExchangeSecrets(settings, request);
    SshLog("SshSetUser - params - " + request);
    if (!g_connection) g_connection = std::make_unique<Connection>();
    Connection& c = *g_connection;
    const std::chrono::milliseconds limit = WifiSshWaitLimit(settings);
    if (!SShOpen(c, settings, limit)) {
        // A half-finished login would pass for an open connection at the next account, since
        // SShOpen asks only IsOpen.
        c.ssh.Close();
        g_arubaLastError = "Open failed";
        SshLog("SshSetUser - LastError: " + g_arubaLastError);
        core::ShowInfoBox("Misslyckades att öppna anslutning till host."_cp);
        return false;
    }
    const WifiLifetime lifetime = WifiAccountLifetime(core::GetTabbedParam("GiltTom", request),
                                                      core::GetTabbedParam("Lifetime", settings), core::Now());
    request = core::SetTabbedParam("ValidTo", core::FormatIsoDateShortTime(lifetime.end), request);
    const std::string userName = core::GetTabbedParam("username", request);
    const std::string command =
        ArubaAddCommand(userName, core::GetTabbedParam("password", request), ArubaExpiryText(lifetime.end));
    RunCommand(c, command, ArubaDialogue::kAdding, limit);
    // A refused entry is a failure here: the add command has no description to replace.
    if (c.dialogue.workState == ArubaDialogue::kUserExists && SshDelUser(c, userName, settings, limit))
        RunCommand(c, command, ArubaDialogue::kAdding, limit);
    // Idle is the one good result; a second "already exists" after the delete counts as a failure
    // too.
    const bool added = c.dialogue.workState == ArubaDialogue::kIdle;
    if (!added) {
        g_arubaLastError = "add account failed";
        SshLog("SshSetUser - LastError: " + g_arubaLastError);
        core::ShowInfoBox("Misslyckades att skapa konto.");
    }
    c.dialogue.workState = ArubaDialogue::kIdle;
    c.dialogue.pagerText.clear();
    return added;
}

// Does not wait: if an account is being made on another thread, the connection stays open. The
// caller must not hold the account lock itself, as trying a timed_mutex again on the same thread
// is undefined.
void CloseArubaConnection() {
    std::unique_lock<std::timed_mutex> lock(WifiAccountLock(), std::try_to_lock);
    if (lock.owns_lock()) g_connection.reset();
}

}  // namespace services
