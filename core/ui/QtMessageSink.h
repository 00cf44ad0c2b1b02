// The core message sink that shows QMessageBox windows with Swedish button texts.
//
// Buttons come from the low nibble of the box type (MB_OK .. MB_RETRYCANCEL; anything else is
// MB_OK), the icon from 0x10-0x40, the default button from MB_DEFBUTTON2/3. Pending events run
// first. With an active window the box is its child, application-modal; without one (and always
// for the debug box) it has no parent, is application-modal and stays on top. Off the UI thread
// no box opens: "MessageBox not shown (worker thread): <caption>: <text>" goes to "log.txt" and
// the default button's result comes back.
#pragma once

#include "core/MessageSink.h"

namespace core {

class QtMessageSink final : public MessageSink {
public:
    int ShowBox(std::string_view text, std::string_view caption, int flags, bool debugBox) override;
};

}  // namespace core
