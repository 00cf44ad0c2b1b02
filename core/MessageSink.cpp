#include "core/MessageSink.h"

#include <mutex>
#include <string>

#include "core/LogFile.h"

namespace core {

namespace {

// Without a user interface a box becomes a line in "log.txt" and is answered with its default
// button.
class LogSink final : public MessageSink {
public:
    int ShowBox(std::string_view text, std::string_view caption, int flags, bool) override {
        std::string line(caption);
        line += ": ";
        line += text;
        LogMessage(line);
        return DefaultBoxResult(flags);
    }
};

std::mutex g_sinkMutex;
std::shared_ptr<MessageSink> g_sink;

std::shared_ptr<MessageSink> CurrentSink() {
    static const std::shared_ptr<MessageSink> logSink = std::make_shared<LogSink>();
    std::lock_guard lock(g_sinkMutex);
    return g_sink ? g_sink : logSink;
}

}  // namespace

int DefaultBoxResult(int flags) {
    static constexpr int kButtons[6][3] = {
        {IDOK, IDOK, IDOK},      {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const int type = flags & 0xF;
    if (type > MB_RETRYCANCEL) return IDOK;
    const int defaultButton = (flags & 0xF00) == MB_DEFBUTTON3 ? 2 : (flags & 0xF00) == MB_DEFBUTTON2 ? 1 : 0;
    return kButtons[type][defaultButton];
}

std::shared_ptr<MessageSink> SetMessageSink(std::shared_ptr<MessageSink> sink) {
    std::lock_guard lock(g_sinkMutex);
    std::shared_ptr<MessageSink> previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

int ShowAppMessageBox(std::string_view text, std::string_view caption, int flags, int extraFlags) {
    return CurrentSink()->ShowBox(text, caption.empty() ? kApplicationTitle : caption, flags | extraFlags, false);
}

int ShowInfoBox(std::string_view text) { return ShowAppMessageBox(text, {}, MB_ICONINFORMATION); }

int ShowInfoBoxFmt(std::string_view format, FormatArgs args) { return ShowInfoBox(Format(format, args)); }

int ShowDebugBox(std::string_view msg) {
    return CurrentSink()->ShowBox(msg, "String", MB_OK | MB_ICONINFORMATION | MB_SYSTEMMODAL, true);
}

int ShowDebugBoxFmt(std::string_view format, FormatArgs args) { return ShowDebugBox(Format(format, args)); }

}  // namespace core
