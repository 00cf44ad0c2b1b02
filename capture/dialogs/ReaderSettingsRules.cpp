/*
 * Turns the stored reader list into entries and answers the dialog's questions about them, keeping
 * no state between calls. ParseReaderList has to come first, because it brings each reader's
 * settings into the tabbed form in which PortOf looks up "Comport". The port and name functions
 * judge just the list they are handed, so edits still held elsewhere do not count.
 */
#include "capture/dialogs/ReaderSettingsRules.h"

#include <algorithm>
#include <map>

#include "capture/readers/ComPorts.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

constexpr std::string_view kReaderStem = "L\xE4sare ";  // "Läsare "

// A reader without a "Comport" gives 0, which SharedComportText leaves out and which cannot raise
// the maximum in NextFreeComport.
int PortOf(const ReaderEntry& reader) {
    return static_cast<int>(core::GetTabbedParamInt("Comport", reader.settings, 0));
}

}  // namespace

std::vector<ReaderAction> OfferedReaderActions(const ReaderActionOffers& offers, bool offerAdam) {
    std::vector<ReaderAction> actions;
    if (offers.OfferSelectAction) actions.push_back({"Select", "S\xF6k upp bes\xF6k"});
    if (offers.OfferCheckOutAction) actions.push_back({"CheckOut", "Checka ut"});
    // Added without a condition, so the list is never empty even with every offer switched off.
    actions.push_back({"CheckIn", "Checka in"});
    if (offers.OfferCheckOutInAction) actions.push_back({"CheckOutIn", "Checka ut/in"});
    if (offers.OfferPromptAction) actions.push_back({"Prompt", "Fr\xE5ga"});
    if (offerAdam) actions.push_back({"Adam", "I/O-enhet"});
    if (offers.OfferUrlAction) actions.push_back({"URL", "URL"});
    return actions;
}

std::vector<ReaderEntry> ParseReaderList(std::string_view list) {
    std::vector<ReaderEntry> readers;
    for (const std::string& item : core::NonEmptyTabbedItems(list)) {
        // The first "=" ends the name, since the settings hold their own: "A=Comport=4;X=1" gives
        // the name "A" and the settings "Comport=4", TAB, "X=1".
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            readers.push_back({item, {}});
        else
            readers.push_back({item.substr(0, eq), core::SemicolonsToTabs(item.substr(eq + 1))});
    }
    return readers;
}

int NextFreeComport(const std::vector<ReaderEntry>& readers) {
    int highest = 0;
    for (const ReaderEntry& reader : readers) highest = std::max(highest, PortOf(reader));
    // Ports 3 and 7 in use propose 8, not the gap at 4. Once 24 is in use the sum is 25, and the
    // loop below looks for the lowest gap instead.
    if (highest + 1 >= kFirstComport && highest + 1 <= kLastComport) return highest + 1;
    for (int port = kFirstComport; port <= kLastComport; ++port)
        if (std::none_of(readers.begin(), readers.end(), [port](const ReaderEntry& r) { return PortOf(r) == port; }))
            return port;
    // Reached when no port is free, so the proposal is one that another reader already has.
    return kLastComport;
}

std::string NewReaderName(const std::vector<std::string>& names) {
    int highest = 0;
    for (const std::string& name : names) {
        // The length test also drops the bare stem, which has no number after it.
        if (name.size() <= kReaderStem.size() || !core::IsSameText(name.substr(0, kReaderStem.size()), kReaderStem))
            continue;
        std::int32_t number = 0;
        // Tails that are no number are passed over. "Läsare 2" and "Läsare 7" lead to "Läsare 8",
        // so gaps are not filled again.
        if (core::TryStrToInt32(name.substr(kReaderStem.size()), &number)) highest = std::max(highest, number);
    }
    return std::string(kReaderStem) + std::to_string(highest + 1);
}

std::string SharedComportText(const std::vector<ReaderEntry>& readers) {
    // The map sorts by port, so the lines come out in ascending port order, while the names within
    // a line keep the order of the list.
    std::map<int, std::vector<std::string>> byPort;
    for (const ReaderEntry& reader : readers)
        if (PortOf(reader) > 0) byPort[PortOf(reader)].push_back(reader.name);
    std::string text;
    for (const auto& [port, names] : byPort) {
        if (names.size() < 2) continue;
        std::string joined;
        for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
        if (!text.empty()) text += "\r\n";
        text += joined + " anv\xE4nder samma comport (" + std::to_string(port) + ").";
    }
    return text;
}

bool ReaderNameAccepted(std::string_view name, const std::vector<ReaderEntry>& readers, int index) {
    if (name.empty() || name.find_first_of("=\t\r\n") != std::string_view::npos) return false;
    const std::string lower = core::LowerCaseSwedish(name);
    // The reader's own entry is skipped, so a rename that changes only upper and lower case
    // passes.
    for (int i = 0; i < static_cast<int>(readers.size()); ++i)
        if (i != index && core::LowerCaseSwedish(readers[i].name) == lower) return false;
    return true;
}

bool ReaderUrlAccepted(std::string_view url) { return url.find_first_of(";\t\r\n") == std::string_view::npos; }

bool ComportDeviceAccepted(std::string_view device) {
    if (device.empty()) return true;
    if (device.front() != '/' || device.find_first_of("\r\n") != std::string_view::npos) return false;
    std::size_t from = 0;
    while (from <= device.size()) {
        // Compares whole path parts: "/dev/../x" yields "", "dev" and then "..", which is refused,
        // while "/dev/a..b" passes. Without a further slash the part runs to the end of the text,
        // and the next start lies beyond it and ends the loop.
        const std::size_t slash = std::min(device.find('/', from), device.size());
        if (device.substr(from, slash - from) == "..") return false;
        from = slash + 1;
    }
    return true;
}

}  // namespace capture
