// The program settings that the visitor data layer reads: the database named by [Databas] and
// the [Settings] and [Input] values of the visit operations and look-ups, with the defaults of
// the program settings file. Start-up fills them; until then callers and tests do. Texts are
// Windows-1252. UI thread only.
#pragma once

#include <string>
#include <string_view>

namespace registration {

/// [Databas]: the data source ("Namn"), the user ("Login") and the password ("Lösenord",
/// decrypted).
struct DatabaseSettings {
    std::string name;
    std::string login;
    std::string password;
};

/// The standard registration fields in their default order.
inline constexpr std::string_view kStandardFieldOrder = "Namn\tForetag\tPersonnr\tNr\tRegnr\tExtra\tExtra2\tMottagare";

/// Each member's initializer is its default in the settings file (see MainSettings.h).
struct RegistrationSettings {
    bool regCheckin = true;                       // [Settings] "RegCheckin": a registration checks the visitor in
    bool regValidTo = true;                       // [Settings] "RegValidTo": a new visit is valid to today
    bool regIncomplete = false;                   // [Settings] "RegIncomplete": the status of a new visit stays empty
    bool checkIfVisitorFound = false;             // [Settings] "CheckIfVisitorFound": look for earlier visits
    std::string regArende;                        // [Settings] "RegArende": the errands, a TAB list
    std::string fieldOrder{kStandardFieldOrder};  // [Settings] "FieldOrder": the registration fields, a TAB list
    std::string activeFields;                     // [Settings] "ActiveFields": field=1 items (tabbed parameter string)
    bool mustBePreBooked = false;                 // [Settings] "MustBePreBooked"
    int autocompleteHits = 5;                     // [Input] "Autocomplete hits"
};

}  // namespace registration
