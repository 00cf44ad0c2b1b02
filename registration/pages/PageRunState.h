// The running state of the visitor pages that the main window keeps between page calls: the
// last group, the theme's recipient filter, the result of the last card-reader event, and which
// page document is calling and whose registration was completed last.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <string>

namespace registration {

/// The result of the last card-reader event, read by the page commands "CheckoutImage",
/// "CheckoutEvent" and "CheckoutResult".
struct ReaderResult {
    std::string eventKey;   // such as "CheckoutOK"
    std::string message;    // the result message
    std::string shortText;  // the short event text, such as "Utcheckad"
};

struct PageRunState {
    std::string lastGroup;        // the visits of the last registration's group as a text table
    std::string recipientFilter;  // TAB list of rules "field:operator:value" of the shown page
    ReaderResult readerResult;
    std::string callingDocument;    // the mark of the document whose page call runs ("" outside a call)
    std::string completedDocument;  // the mark of the document whose registration was stored last
    bool completing = false;        // a registration is being completed
};

}  // namespace registration
