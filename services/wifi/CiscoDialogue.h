// The Cisco wireless LAN controller's command-line dialogue as pure code: the classification of a
// received text by the prompt it ends with, the guest description rule, the add command, and the
// state machine that decides, for each text the controller sent before falling quiet, what is
// typed next. The SSH connection that carries the texts drives it. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace services {

/// True when Part occurs in Text (case kept).
inline bool ReplyContains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
/// Text without blanks, tabs and line breaks at both ends.
std::string_view TrimmedReply(std::string_view text);
/// True when Text's last characters equal End ignoring case.
bool EndsWithNoCase(std::string_view text, std::string_view end);

/// The reply mode of a received text (trimmed; "ends with" ignores case): "User:" 1, "Password:"
/// 2, the newer delete syntax's usage 21, "--More-- or (q)uit" 4, "(y/n)" 41, ">" 3 (the command
/// prompt), else -1.
int GetShhConMode(std::string_view text);

/// The request's description as one word of a command: blanks become "_", the Swedish, French and
/// German accented letters their plain letters, bytes below 32 are left out; "qxVisitor" when
/// nothing is left; longer than 32 characters: the first 31 and ".".
std::string CiscoDescription(std::string_view description);

/// "config netuser add <username> <password> wlan <wlan> userType guest lifetime <seconds>
/// description <description>".
std::string CiscoAddCommand(const std::string& userName, const std::string& password, const std::string& wlan,
                            std::int64_t lifetimeSeconds, const std::string& description);

/// The state of one command-line dialogue and its reaction to each received text.
class CiscoDialogue {
public:
    // Work states.
    static constexpr int kIdle = 0;
    static constexpr int kAdding = 1;
    static constexpr int kDeleting = 2;
    static constexpr int kFailed = -1;
    static constexpr int kUserExists = -2;
    static constexpr int kEntryRefused = -3;
    static constexpr int kOldDeleteRefused = -21;

    /// What one received text leads to: lines to type (without their CR), the status text to show
    /// ("" none), and trace lines for "wifilog.txt" (not yet masked).
    struct Reaction {
        std::vector<std::string> send;
        std::string status;
        std::vector<std::string> traces;
    };

    int replyMode = 0;
    int workState = kIdle;
    std::string failedReply;
    std::string loginUser, loginPassword;
    int loginStep = -1;    // -1 not logging in, 0 waiting for "User:", 1 user sent, 2 password sent
    int loginResult = -1;  // -1 pending, 0 logged in, 1 user refused, 2 password refused
    bool deleteVersion2 = false;
    std::string userToDelete;
    bool silent = false;

    /// Handles the text (and error text) received since the controller last fell quiet; Count is
    /// the byte count of the output (0: nothing happens but the first trace line).
    Reaction AfterRecive(const std::string& text, const std::string& errorText, std::size_t count);
};

}  // namespace services
