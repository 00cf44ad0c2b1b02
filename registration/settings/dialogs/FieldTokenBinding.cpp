// The format editor's and the Wi-Fi SMS dialog's token routines are those of the message templates.
#include "registration/settings/dialogs/FormatEditor.h"
#include "services/alerts/EditFieldDialog.h"
#include "services/alerts/FieldTokenEditing.h"
#include "services/wifi/WifiSmsSettingsDialog.h"

namespace registration {

// Must run before a FormatEditor is created: its token button is enabled or disabled once, in the
// constructor, by whether editTokenAtCaret is set. Running it again merely assigns the same
// routines.
void BindFieldTokenRoutines() {
    // A reference to the one shared table, so the assignments below reach all format editors.
    FieldTokenRoutines& routines = FormatEditorTokenRoutines();
    routines.highlight = [](QTextEdit* edit) { services::HighlightFieldTokens(edit); };
    routines.tokenAtCaret = [](QTextEdit* edit) { return services::GetFieldTokenAtCaret(edit); };
    routines.replaceTokenAtCaret = [](const std::string& token, QTextEdit* edit) {
        services::ReplaceFieldTokenAtCaret(token, edit);
    };
    routines.editTokenAtCaret = [](const std::string& fieldList, QTextEdit* edit) {
        services::EditFieldTokenAtCaret(fieldList, edit);
    };
    // Only highlighting and editing are handed over here, in that order.
    services::SetFieldTokenEditing(
        {[](QTextEdit* edit) { services::HighlightFieldTokens(edit); },
         [](const std::string& fieldList, QTextEdit* edit) { services::EditFieldTokenAtCaret(fieldList, edit); }});
}

}  // namespace registration
