// What the registration settings dialog "Inställningar" shows and sets, as plain values: the
// opening rules that turn the running settings into the dialog's state, and the OK rules that
// write the state back. The dialog (SettingsDialog.h) only displays and edits this state.
// Texts are Windows-1252; lists are TAB lists or tabbed parameter strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"

namespace registration {

/// What the main window hands the dialog besides the running settings.
struct SettingsDialogInputs {
    std::string fieldDisplayNames;      // tabbed parameter string: field name = display name
    std::string allErrands;             // TAB list of the errand table's errands ("" when unreadable)
    std::string visitorEmailField;      // "Visitor.EmailField" of the alert settings
    std::string visitorSmsNumberField;  // "Visitor.SMSNumberField" of the alert settings
};

/// One row of the field grid.
struct SettingsFieldRow {
    std::string name;         // the field name of "FieldOrder"
    std::string displayName;  // its display name ("" when the display-name list lacks it)
    bool shown = false;       // "ActiveFields" (always for "Namn")
    bool must = false;        // "Must not be empty" (always for "Namn")
    std::string caseMode;     // "Capitals": "AA", "aa", "Aa" or "" (normal)
    bool autoComplete = false;
};

struct SettingsErrandRow {
    std::string errand;
    bool checked = false;
};

struct SettingsExState {
    int resultTime = 0;      // seconds, 0 to 100
    std::string hostFormat;  // "Recipient field format" with field names (not display names)
    bool errandsEnabled = false;
    std::vector<SettingsErrandRow> errands;
    bool regCheckin = false;
    bool regValidTo = false;
    bool regIncomplete = false;
    bool checkIfVisitorFound = false;
    bool mustBePreBooked = false;
    bool mottagMustExist = false;
    bool useConfirm = false;
    bool alertVisitorEnabled = false;  // only with a visitor e-mail or SMS number field
    bool useAlertVisitor = false;
    std::vector<SettingsFieldRow> fields;  // the eight standard fields, in the dialog's order
    int autocompleteHits = 0;              // 0 to 100
};

/// The name of the field whose row and "Måste" mark cannot change.
inline constexpr std::string_view kNameField = "Namn";
/// The host field: its row's check mark enables "Kontrollera att besöksmottagaren existerar".
inline constexpr std::string_view kHostField = "Mottagare";
/// "Recipient field format" when the format editor leaves it empty.
inline constexpr std::string_view kDefaultHostFormat = "{fnamn} {enamn} {comdep}";

/// The display names of the host columns offered by the host format's editor.
std::string HostDisplayNames();

/// The dialog's state from the running settings. The field rows are the eight standard fields in
/// the order of "FieldOrder" (unknown and repeated names skipped, missing ones appended), their
/// "Måste" marks as the pages read them (RequiredFields). The errands of "RegArende" come checked,
/// the table's others unchecked: with "RegArende" empty none is, so that OK without a change
/// leaves the site without an errand no visitor was asked for.
SettingsExState OpenSettingsEx(const MainSettings& main, const RegistrationSettings& reg,
                               const SettingsDialogInputs& inputs);
/// Writes the state back on OK. "RegArende" only when the errand list was enabled,
/// "UseAlertVisitor" only when its box was; every field list is built from empty.
void AcceptSettingsEx(const SettingsExState& state, MainSettings* main, RegistrationSettings* reg);

/// A case mode after one click: "AA", "aa", "Aa", "" and "AA" again (any other value: "AA").
std::string NextCaseMode(std::string_view mode);
/// The word shown for a case mode: "Versaler", "Gemener", "Auto" or "Normal" (Windows-1252).
std::string CaseModeText(std::string_view mode);

/// Moves the element at From to To (both inside the list), the others keeping their order.
/// False, changing nothing, when either index lies outside.
template <typename T>
bool MoveListRow(std::vector<T>& rows, int from, int to) {
    const int count = static_cast<int>(rows.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return false;
    T row = std::move(rows[from]);
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, std::move(row));
    return true;
}

}  // namespace registration
