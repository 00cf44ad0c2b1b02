// Data-field names of the layout editor. Layout lines name data fields by field name; the editor
// shows display names. The document's data-field list maps the two ("display=field", or a bare
// field name shown as itself). A data reference is a name, "[DB]" (any case) and an optional
// format. A combined text has an edit form with references in braces ("Namn: {Förnamn[DB]5}")
// and a stored form ("!!special:" and items "ft"<quote>text<quote>"!" and
// "kd"format<quote>field<quote>"!"). All texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layouteditor {

class LayoutDocument;

/// A display name (with "[DB]" and format, or alone) turned into its field name.
std::string DisplayToFieldName(const LayoutDocument& document, std::string_view text);
/// A field name (with "[DB]" and format, or alone) turned into display name + "[DB]" + format.
std::string FieldToDisplayName(const LayoutDocument& document, std::string_view text);
/// The edit form to the stored form. A "{" without its "}" starts a fixed text that runs to the end.
std::string EditToCombined(const LayoutDocument& document, std::string_view text);
/// The stored form to the edit form; any other text unchanged.
std::string CombinedToEdit(const LayoutDocument& document, std::string_view text);
/// The width after "[DB]" ("FNAMN[DB]8}" is 8); -1 when there is none.
int DataFieldWidth(std::string_view text);
/// Text without any "[DB]".
std::string StripDataMarks(std::string_view text);
/// Every display name + "[DB]" + TAB, in list order.
std::string FieldListText(const LayoutDocument& document);
/// Every display name + "[DB]", sorted in the Swedish order (Å, Ä, Ö after Z), case ignored.
std::vector<std::string> FieldComboItems(const LayoutDocument& document);
/// The client names become the display names of "Fält 1", "Fält 2" ..., in front of the list; the
/// list's own "Fält n" lines of one digit go.
void MergeClientFields(LayoutDocument& document);
/// The data-field list read from a table's field-list file (FileName in UTF-8); nothing while the
/// caller's list is kept. False, with the list as it was, when the file cannot be read.
bool LoadTableFieldList(LayoutDocument& document, const std::string& fileName);

}  // namespace layouteditor
