/*
 * Turns each text from the controller into a reply mode and, from that mode and the current state,
 * into a new state and lines to type. AfterRecive classifies the text with GetShhConMode, settles
 * a running add or delete, then handles the login steps. It does no input or output: the caller
 * sends the lines, writes the traces and shows the status of the returned Reaction. The caller
 * also sets workState or loginStep before the text that is to be judged arrives, and reads the
 * outcome from the same fields.
 */
#include "services/wifi/CiscoDialogue.h"

#include "core/Cp1252.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

using namespace core::literals;

namespace {

constexpr std::string_view kNewDeleteUsage = "config netuser delete <username/wlan-id> <username>/<WLAN ID>";
constexpr std::string_view kIncorrectInput = "Incorrect input!";
constexpr std::string_view kOldSyntaxRefused = "Incorrect input! Use 'config netuser delete <username/wlan-id>";
// Also the beginning of kNewDeleteUsage, so a text with the newer usage matches both; mode 21
// therefore has to be handled before this one is looked for.
constexpr std::string_view kDeleteUsage = "config netuser delete <username/wlan-id>";

// Blanks, tabs and line breaks at both ends off.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // The last position exists because a first one was found. For " ab\r\n" they are 2 and 1,
    // which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string_view TrimmedReply(std::string_view text) { return Trimmed(text); }

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // The length is tested first, as the unsigned subtraction would wrap for a text shorter than
    // End.
    return text.size() >= end.size() && core::IsSameText(text.substr(text.size() - end.size()), end);
}

// The first match wins, so the order matters. The newer delete usage itself ends with ">", and
// tested after the prompt it would be taken for mode 3.
int GetShhConMode(std::string_view received) {
    const std::string_view text = Trimmed(received);
    if (EndsWithNoCase(text, "User:")) return 1;
    if (EndsWithNoCase(text, "Password:")) return 2;
    if (ReplyContains(text, kNewDeleteUsage)) return 21;
    if (EndsWithNoCase(text, "--More-- or (q)uit")) return 4;
    if (ReplyContains(text, "Would you like to display the next 15 entries? (y/n)") || EndsWithNoCase(text, "(y/n)"))
        return 41;
    if (EndsWithNoCase(text, ">")) return 3;
    return -1;
}

// Works byte by byte on single-byte text, replacing one character with at most one: "Åsa Öberg"
// becomes "Asa_Oberg".
std::string CiscoDescription(std::string_view description) {
    std::string word;
    for (const char c : description) {
        // Where char is signed, an accented letter is negative and would be dropped by the test
        // for control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) continue;
        switch (byte) {
            case ' ':
                word += '_';
                break;
            case 0xE5:
            case 0xE4:
                word += 'a';
                break;  // å ä
            case 0xF6:
                word += 'o';
                break;  // ö
            case 0xE9:
            case 0xE8:
                word += 'e';
                break;  // é è
            case 0xFC:
                word += 'u';
                break;  // ü
            case 0xC5:
            case 0xC4:
                word += 'A';
                break;  // Å Ä
            case 0xD6:
                word += 'O';
                break;  // Ö
            case 0xC9:
            case 0xC8:
                word += 'E';
                break;  // É È
            case 0xDC:
                word += 'U';
                break;  // Ü
            default:
                word += c;
        }
    }
    if (word.empty()) return "qxVisitor";
    if (word.size() > 32) word = word.substr(0, 31) + ".";
    return word;
}

// The words are joined by blanks without quoting, so a blank inside a value would shift the words
// after it. The description must stay last: SshConSetUser replaces everything from "description "
// to the end.
std::string CiscoAddCommand(const std::string& userName, const std::string& password, const std::string& wlan,
                            std::int64_t lifetimeSeconds, const std::string& description) {
    return "config netuser add " + userName + " " + password + " wlan " + wlan + " userType guest lifetime " +
           std::to_string(lifetimeSeconds) + " description " + description;
}

// The work state and the login are looked at in turn for the same text, but only one of them is
// active: during a login workState is kIdle, and during an add or delete loginResult is already 0.
CiscoDialogue::Reaction CiscoDialogue::AfterRecive(const std::string& text, const std::string& errorText,
                                                   std::size_t count) {
    Reaction reaction;
    const auto trace = [&reaction](std::string line) { reaction.traces.push_back(std::move(line)); };
    const auto status = [&](std::string_view message) {
        if (!silent) reaction.status = std::string(message);
    };
    trace("AfterRecive - Mode: " + std::to_string(replyMode) + ", Buf: " + text + ", Err: " + errorText);
    if (count == 0) return reaction;
    replyMode = GetShhConMode(text);
    trace("AfterRecive - ConMode: " + std::to_string(replyMode) + ", ConDoWork: " + std::to_string(workState));

    if (workState == kAdding) {
        // A returned command prompt ends the add, and the text before it tells the outcome;
        // without one of the known refusals it counts as added. A reply in another mode fails the
        // add and is kept for the log.
        if (replyMode == 3) {
            if (ReplyContains(text, "Username already exists"))
                workState = kUserExists;
            else if (ReplyContains(text, "Special keys:") || ReplyContains(text, "Unable to set entry"))
                workState = kEntryRefused;
            else
                workState = kIdle;
        } else {
            workState = kFailed;
            failedReply = text;
        }
    } else if (workState == kDeleting) {
        // The state stays kDeleting, so the caller goes on waiting, now for the answer to the
        // newer command; its deadline bounds any repetition.
        if (replyMode == 21) {
            reaction.send.push_back("config netuser delete username " + userToDelete);
            return reaction;
        }
        if (replyMode == 3) {
            workState = kIdle;
        } else if (!deleteVersion2 && (ReplyContains(text, kOldSyntaxRefused) ||
                                       (ReplyContains(text, kIncorrectInput) && ReplyContains(text, kDeleteUsage)))) {
            workState = kOldDeleteRefused;
            trace("Delete user failed v1");
        } else {
            workState = kFailed;
            failedReply = text;
        }
    }

    if (replyMode >= 0 && loginResult == -1) {
        // The name is typed once. A "User:" that comes back at step 1 or 2 sets the result to 1,
        // even when it follows the password.
        if (replyMode == 1) {
            if (loginStep == 0) {
                loginStep = 1;
                status("Loggar in...");
                reaction.send.push_back(loginUser);
            } else {
                loginResult = 1;
                status("användarid misslyckad"_cp);
            }
        } else if (replyMode == 2) {
            // The password is typed only straight after the user name; "Password:" at step 2 means
            // that it was asked for again, hence result 2.
            if (loginStep == 1) {
                loginStep = 2;
                status("Anger lösenord..."_cp);
                reaction.send.push_back(loginPassword);
            } else {
                loginResult = 2;
                status("lösenord misslyckad"_cp);
            }
        } else if (replyMode == 3 && loginStep == 2) {
            // A ">" counts as logged in only after the password was sent. At an earlier step it
            // changes nothing and the caller keeps waiting.
            loginStep = -1;
            loginResult = 0;
            status("Inloggning OK");
        }
    }
    trace("AfterRecive End - ConMode: " + std::to_string(replyMode) + ", ConDoWork: " + std::to_string(workState));
    return reaction;
}

}  // namespace services
