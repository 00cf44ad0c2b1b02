// The core message sink that shows QMessageBox windows with Swedish button texts.
//
// Buttons come from the low nibble of the box type (MB_OK .. MB_RETRYCANCEL; anything else is
// MB_OK), the icon from 0x10-0x40, the default button from MB_DEFBUTTON2/3. Pending events run
// first. With an active window the box is its child, application-modal; without one (and always
// for the debug box) it has no parent, is application-modal and stays on top. A box raised on a
// worker thread is queued to the UI thread and shown there with the same text, caption and flags
// (or answered by the responder there) while the worker goes on at once with the default button's
// result; without an application to show it, "MessageBox not shown (worker thread): <caption>:
// <text>" goes to "log.txt".
#pragma once

#include "core/MessageSink.h"

namespace core {

class QtMessageSink final : public MessageSink {
public:
    int ShowBox(std::string_view text, std::string_view caption, int flags, bool debugBox) override;
};

}  // namespace core
