// The rules of the reader settings dialog that need no window: port proposals, new reader names,
// the shared-port check, the actions offered and the checks of typed names, addresses and devices.
// Reader lists are TAB-separated items "<name>=<settings>", the settings a semicolon parameter
// string. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace capture {

/// Which results of a reading the dialog offers besides "Checka in" (always offered).
struct ReaderActionOffers {
    bool OfferSelectAction = true;
    bool OfferCheckOutAction = true;
    bool OfferCheckOutInAction = true;
    bool OfferPromptAction = true;
    bool OfferUrlAction = false;
};

/// One offered action: its stored value ("CheckOut") and its text ("Checka ut").
struct ReaderAction {
    std::string value;
    std::string text;
};

/// The actions offered, in the list's order; Adam ("I/O-enhet") with OfferAdam.
std::vector<ReaderAction> OfferedReaderActions(const ReaderActionOffers& offers, bool offerAdam);

/// One reader of the list: its name and its settings as a tabbed parameter string.
struct ReaderEntry {
    std::string name;
    std::string settings;
};
/// The readers of a list, empty items skipped; an item without "=" is a name without settings.
std::vector<ReaderEntry> ParseReaderList(std::string_view list);

/// The port a new reader gets: one more than the highest "Comport" (none counting 0) while that
/// is a port (1 to 24); else the lowest port no reader uses; 24 when all are used.
int NextFreeComport(const std::vector<ReaderEntry>& readers);
/// "Läsare " and one more than the highest number of the names "Läsare <n>" (case ignored).
std::string NewReaderName(const std::vector<std::string>& names);
/// The "Samma comport" text: one line per port that two or more readers share (CR LF between;
/// port 0 is no port),
/// "<names joined by ", "> använder samma comport (<port>)."; "" when no port is shared.
std::string SharedComportText(const std::vector<ReaderEntry>& readers);

/// True when Name may name the reader at Index: not empty, no "=", TAB, CR or LF, and no other
/// reader of that name (compared in Swedish lower case, as a look-up by name compares).
bool ReaderNameAccepted(std::string_view name, const std::vector<ReaderEntry>& readers, int index);
/// True when a reader's address holds no ";", TAB, CR or LF (they would break its settings).
bool ReaderUrlAccepted(std::string_view url);
/// True when Device may be stored as a port's device: empty (the default), or an absolute path
/// without a ".." part, CR or LF.
bool ComportDeviceAccepted(std::string_view device);

}  // namespace capture
