// What the classic kiosk form does with a registration after OK: the visit record it saves and
// the print field list of the badge, filled from the saved visit. Texts are Windows-1252; records
// are tabbed parameter strings. UI thread only (the visitor database).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace registration {

/// The visit record of the form's fields (FieldValues: name=text of the fields on the form):
/// "MotID" the chosen host id, "Fnamn" and "Enamn" from "Namn" trimmed and split at its last
/// blank, then "Personnr", "Foretag", "Nr", "Regnr", "Extra", "Extra2" and "Mottagare"; empty
/// values are left out.
std::string BuildKioskVisit(std::string_view fieldValues, std::string_view chosenHostId);

/// Replaces the print field list (lines of a field name, TAB and the value) with the badge's print
/// fields from the saved Visit, in their fixed order. HostPicked: the host was picked from the
/// host list, so "Mottagare" and "Kontakt" print the host's names.
void FillKioskPrintFields(std::string_view visit, bool hostPicked, std::vector<std::string>& printFields);

/// Saves the visit of the form's fields with DoSavePost and, when it was stored, fills the print
/// field list from the saved visit and returns true. A visit that was not stored shows the
/// current language's "SaveFailed" message, leaves the print field list as it was and returns
/// false.
bool SaveKioskVisit(std::string_view fieldValues, std::string_view chosenHostId, std::vector<std::string>& printFields);

/// The classic kiosk form: shows TdlgInput modally; on OK saves the visit and fills the print field
/// list (SaveKioskVisit) and returns whether the visit was stored; on Cancel saves nothing, leaves
/// the print field list as it was and returns false. (The caller empties the print engine's
/// fixed-text list and photo and signature sources after a stored visit.)
bool ShowKioskInput(std::vector<std::string>& printFields, QWidget* parent = nullptr);

}  // namespace registration
