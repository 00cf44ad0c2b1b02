/*
 * Reads the controller's replies as text and decides what to type next, without touching the
 * connection. ArubaReplyMode classifies how a reply ends, and AfterRecive uses that code to page
 * through a listing, judge the pending command or enter the privileged mode. Answers and kept text
 * go back in a Reaction for the caller to carry out.
 */
#include "services/wifi/ArubaDialogue.h"

#include <cstdio>

#include "core/TextUtils.h"
#include "services/wifi/CiscoDialogue.h"

namespace services {

namespace {

std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

// The end of the trimmed text decides: 1 and 2 are prompts for input, 3 is a command prompt, 31 a
// paused listing, and -1 anything else.
int ArubaReplyMode(std::string_view received) {
    const std::string_view text = TrimmedReply(received);
    if (EndsWithNoCase(text, "User:")) return 1;
    if (EndsWithNoCase(text, "Password:")) return 2;
    if (EndsWithNoCase(text, ">") || EndsWithNoCase(text, "#")) return 3;
    if (EndsWithNoCase(text, kArubaPager)) return 31;
    return -1;
}

// The seconds are cut, not rounded: 9 March 2025 07:05:59 becomes "03/09/2025 07:05".
std::string ArubaExpiryText(core::TDateTime end) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    core::DecodeDate(end, &year, &month, &day);
    core::DecodeTime(end, &hour, &minute, &second, &msec);
    char year4[8];
    std::snprintf(year4, sizeof year4, "%04d", year);
    return TwoDigits(month) + "/" + TwoDigits(day) + "/" + year4 + " " + TwoDigits(hour) + ":" + TwoDigits(minute);
}

std::string ArubaAddCommand(const std::string& userName, const std::string& password, const std::string& expiry) {
    return "local-userdb add username " + userName + " password " + password + " role guest expiry time " + expiry;
}

ArubaDialogue::Reaction ArubaDialogue::AfterRecive(std::string text, const std::string& errorText, std::size_t count) {
    Reaction reaction;
    const auto trace = [&reaction](std::string line) { reaction.traces.push_back(std::move(line)); };
    trace("HandleAfterReciveTimer - Bufsize: " + std::to_string(count) + ", FSSHDoWork: " + std::to_string(workState) +
          ", FSSHMode: " + std::to_string(replyMode) + " ");
    trace("HandleAfterReciveTimer s: " + text);
    // Without new bytes there is no reply to judge, so replyMode and workState stay as they were.
    if (count == 0) return reaction;
    // The controller wipes its pager line with a return, 50 spaces and a return. The pager ends
    // the kept page and the wiping starts the next, so this matches only in the joined text.
    if (replyMode == 31)
        text = core::ReplaceAll(std::string(kArubaPager) + "\r" + std::string(50, ' ') + "\r", "", text);
    replyMode = ArubaReplyMode(text);
    if (replyMode == 3) openOk = true;
    if (replyMode == 31) {
        // The page so far waits for the rest of the listing.
        pagerText = text;
        reaction.keepText = text;
        reaction.keepErrorText = errorText;
        reaction.send.push_back(" ");
        return reaction;
    }
    // A pending command is settled only by a reply that ends in a command prompt; any other ending
    // fails it. A delete then counts as done whatever the text says, while an add is searched for
    // refusals.
    if (workState == kAdding || workState == kDeleting) {
        if (replyMode != 3) {
            trace(std::string(workState == kAdding ? "error - add user response: " : "error - delete user response: ") +
                  text);
            workState = kFailed;
            reaction.box = "err: " + text;
            return reaction;
        }
        if (workState == kDeleting)
            workState = kIdle;
        else if (ReplyContains(text, "Username already exists") ||
                 ReplyContains(text, "User with same User name or Remote IP already present"))
            workState = kUserExists;
        else if (ReplyContains(text, "Special keys:") || ReplyContains(text, "Unable to set entry"))
            workState = kEntryRefused;
        else
            workState = kIdle;
    }
    if (replyMode >= 0) {
        if (!enableSent) {
            trace("HandleAfterReciveTimer - Aruba not done");
            enableSent = true;
            reaction.send.push_back("enable");
        }
        // The index of the password is noted so that the caller pauses after it: 0 if it is the
        // one answer, 1 if "enable" was queued in the same call.
        if (ReplyContains(text, "Password:")) {
            trace("HandleAfterReciveTimer - Aruba password");
            reaction.send.push_back(enablePassword);
            reaction.pauseAfter = static_cast<int>(reaction.send.size()) - 1;
            openDone = true;
        }
    }
    return reaction;
}

}  // namespace services
