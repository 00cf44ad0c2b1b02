// The print field lines of a visit, in the fixed order that the badge of a registration, of a
// card-reader check-in and of a visit record print from. Records are tabbed parameter strings;
// lines are a name, a TAB and the value. Texts are Windows-1252. UI thread only.
#pragma once

#include <string>
#include <vector>

namespace registration {

/// The errand of a visit record: its "arende", else the first errand of [Settings] "RegArende".
std::string VisitErrand(const std::string& visit);

/// The print field lines of a visit, appended to List in their fixed order: the visit's lines
/// "Efternamn" to "Område ID" (with Errand), then the six host lines when Host is not empty,
/// then "Mottagare" to "Extra2" (dates cut into "Datum" and "Klockslag" lines, today's date and
/// time from the clock).
void AppendVisitHeadLines(std::vector<std::string>& list, const std::string& visit, const std::string& errand);
void AppendHostLines(std::vector<std::string>& list, const std::string& host);
void AppendVisitTailLines(std::vector<std::string>& list, const std::string& visit);

/// Loads the host record of the visit's "ID_Mottag" with the save's log lines; "" when the visit
/// names no host or no host row matches.
std::string LoadVisitHost(const std::string& visit);

}  // namespace registration
