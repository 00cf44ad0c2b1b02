// The error a layout number raises when its text is not a number. It stops the print step that
// read the value; the print entry points catch it. The messages are Swedish, Windows-1252 text,
// and serve every reader of layout numbers (the print engine and the layout editor).
#pragma once

#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace printing {

class LayoutNumberError : public core::ConvertError {
public:
    /// text: the value that did not read; the message is NotANumberMessage(text).
    explicit LayoutNumberError(std::string_view text);
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

/// "'<text>' är inte ett giltigt tal": a number (a length, a size) that does not read.
std::string NotANumberMessage(std::string_view text);
/// "'<text>' är inte ett giltigt heltal": a whole number (a colour, a style, a count) that does not read.
std::string NotAnIntegerMessage(std::string_view text);

}  // namespace printing
