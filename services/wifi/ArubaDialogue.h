// The Aruba controller's command-line dialogue as pure code: the classification of a received
// text, the expiry text and the add command, and the state machine that decides, for each text
// the controller sent before falling quiet, what is typed next (entering the privileged mode,
// paging on, the outcome of an add or a delete). The SSH connection that carries the texts drives
// it. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"

namespace services {

/// The pager prompt of a listing.
inline constexpr std::string_view kArubaPager = "--More-- (q) quit (u) pageup (/) search (n) repeat";

/// The reply mode of a received text (trimmed; "ends with" ignores case): "User:" 1, "Password:"
/// 2, ">" or "#" 3 (a prompt), the pager 31, else -1.
int ArubaReplyMode(std::string_view text);

/// End as "MM/DD/YYYY HH:MM".
std::string ArubaExpiryText(core::TDateTime end);

/// "local-userdb add username <username> password <password> role guest expiry time <expiry>".
std::string ArubaAddCommand(const std::string& userName, const std::string& password, const std::string& expiry);

class ArubaDialogue {
public:
    // Work states.
    static constexpr int kIdle = 0;
    static constexpr int kAdding = 1;
    static constexpr int kDeleting = 2;
    static constexpr int kFailed = -1;
    static constexpr int kUserExists = -2;
    static constexpr int kEntryRefused = -3;

    /// What one received text leads to: lines to type (without their CR; a pause of 200 ms
    /// follows a line when PauseAfter holds its index), the text that stays received (a listing
    /// page waiting for the rest), the debug box to show ("" none) and trace lines (not masked).
    struct Reaction {
        std::vector<std::string> send;
        int pauseAfter = -1;
        std::string keepText, keepErrorText;
        std::string box;
        std::vector<std::string> traces;
    };

    int replyMode = 0;
    int workState = kIdle;
    std::string enablePassword;
    bool enableSent = false;
    bool openDone = false;
    bool openOk = false;
    std::string pagerText;

    /// Handles the text (and error text) received since the controller last fell quiet; Count is
    /// the byte count of the output.
    Reaction AfterRecive(std::string text, const std::string& errorText, std::size_t count);
};

}  // namespace services
