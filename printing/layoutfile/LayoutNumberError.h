// The error a layout number raises when its text is not a number. It stops the print step that
// read the value; the print entry points catch it. The message is Windows-1252 text.
#pragma once

#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace printing {

class LayoutNumberError : public core::ConvertError {
public:
    /// text: the value that did not read; the message is "'<text>' is not a valid floating point
    /// value".
    explicit LayoutNumberError(std::string_view text);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace printing
