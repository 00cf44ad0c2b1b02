// The display names and info texts of the registration fields, read from the Swedish language file
// ("Svenska.txt" in the System folder, whatever the current language), the field lists built on
// them for field and template pickers, and stored font parameters applied to a font.
//
// Both lists are tabbed parameter strings of field name and text, the name without any prefix up
// to its last "." ("Besokare.enamn" gives "enamn"); names compare ignoring case. They are module
// state, empty until loaded and empty when the file is missing. Texts are Windows-1252. UI thread
// only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QFont;

namespace themes {

/// Rebuilds the display-name list from section [FieldNames].
void LoadFieldDisplayNames();
/// Rebuilds the info-text list (the help text shown with a field) from section [FieldInfo].
void LoadFieldInfoTexts();
/// The display-name list.
const std::string& FieldNamesList();
/// The info-text list.
const std::string& FieldInfoList();

/// The display name of field Name; Name itself when the list lacks it.
std::string FieldDisplayName(std::string_view name);

/// Where VisitorFieldNames takes the highest number N of the visit table's ExtraN columns; set
/// once by the program. Without a source (or with one giving less) the count is 2.
void SetMaxExtraFieldNoSource(std::function<int()> source);
/// The visit table's data fields as a TAB list: enamn, fnamn, foretag, personnr, nr, regnr,
/// extra, extra2, then Extra3 to ExtraN, no TAB after the last. WithDisplayNames: each item is
/// the name, "=" and its display name, and every item is followed by a TAB.
std::string VisitorFieldNames(bool withDisplayNames);
/// The data fields offered in template pickers as a tabbed parameter string of name and display
/// name: the visit fields, "Kontakt", the host fields ("Mottagare ...") and the date fields.
std::string VisitorFieldDisplayNames();

/// Font parameters as stored: Size and Color are -1 when the stored text is not a number.
struct FontParams {
    std::string name;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int color = 0;
};

/// Sets Font from the tabbed parameter string Params: "Name" and "Size" (an integer) when
/// present; the style cleared, then "Style", a "," list of Bold, Italic, Underline and StrikeOut
/// (case ignored); "Color" (a decimal integer) when present. False, Font unchanged, for empty
/// Params.
bool ApplyFontParams(std::string_view params, FontParams& font);
/// Applies the name, style and size of Params to a QFont; a size below 1 leaves the point size
/// as it is (a QFont takes only positive sizes). The colour is the caller's to apply.
void ApplyFontParamsToFont(const FontParams& params, QFont& font);

}  // namespace themes
