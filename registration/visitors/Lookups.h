// The read side of the visitor database: hosts by name or id, hosts matching typed words, the
// host table's fields and column values for the editors, returning visitors, the visits of a
// group and the errands. Typed text is matched literally (bound, its LIKE wildcards escaped) and
// without regard to letter case. When several rows match, the first by the table's key counts.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace registration {

/// id_mottag of the first host whose fnamn, enamn or comdep match every word of Name (at the
/// start or after a blank); "" when none.
std::string FindHostIdByName(std::string_view name);
/// The host record (a tabbed parameter string) of the host whose id_mottag is the trimmed HostId.
std::string LoadHostRecord(std::string_view hostId);
/// ENAMN, FNAMN, ComDep, Telefon, EXTRA, EXTRA2, PassVer, Email and WantsEmail of the host,
/// joined by TAB; "" when there is no such host.
std::string GetHostRecord(std::string_view hostId);
/// The number of hosts whose fnamn, enamn or comdep match every blank-separated word; with a
/// List it receives their lines "fnamn TAB enamn TAB comdep TAB id_mottag". -1 without a connection.
int MatchHosts(std::string_view words, std::vector<std::string>* list = nullptr);
/// The Mottag columns but id_mottag, ant, passver and wantsemail: names each but the last
/// followed by TAB, or with captions a tabbed parameter string of name=caption.
std::string GetHostFieldList(bool withCaptions);
/// The distinct values of one Mottag column listed by GetHostFieldList, sorted ignoring case,
/// CR LF after each; "" for any other name or on an error.
std::string GetHostColumnValues(std::string_view column);
/// The highest N of the Besokare columns ExtraN, at least 2.
int GetMaxExtraFieldNo();
/// id_person of an earlier visit of the person ("" when none, or when a name or the company is
/// empty); company "-1" means any company; BookedOnly looks at booked visits only.
std::string FindVisitorId(std::string_view enamn, std::string_view fnamn, std::string_view foretag, bool bookedOnly);
/// Looks for one earlier visitor matching every field of Input; without "Fnamn" the "Namn" is
/// split into "Fnamn" and "Enamn" in Input. IdMode: the id_person; else the visitor's data as a
/// tabbed parameter string. "" when no row or rows of several persons match.
std::string CheckHits(std::string& input, bool idMode);
/// The visits of a group as a text table (header line, then CR LF and a line per visit, each value
/// followed by TAB); GroupId -1 means the group of the last saved visit.
std::string GetGroupVisits(int groupId);
/// Every errand, each followed by TAB.
std::string GetErrandList();
/// The badge layout of an errand (the first of [Settings] "RegArende" when Errand is empty).
std::string GetErrandLayout(std::string_view errand);

/// The name split at its last blank: the first names before it, the last name after it; a name
/// without a blank is all last name. Both trimmed.
void SplitNameAtLastBlank(std::string_view name, std::string* firstNames, std::string* lastName);

}  // namespace registration
