/*
 * Turns the text of an interface file into the definition that the serial port and the framer work
 * from. LoadReaderInterface finds and reads the file; ParseReaderInterface looks up each key
 * through InterfaceValue, which scans the text anew each time, and sends the framing values
 * through DecodeControlChars. Parsing itself reports no failure: a serial setting that is missing
 * or unknown leaves the default in place. Only a name outside the folder or a file that does not
 * open gives no value.
 */
#include "capture/readers/ReaderInterface.h"

#include <fstream>
#include <iterator>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

constexpr std::size_t kRestKept = 255;

/// The low 8 bits of a decimal or "$"-hexadecimal digit text of any length; no value when Digits
/// is not such a text.
std::optional<unsigned char> LowByteOf(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && digits.front() == '$') {
        base = 16;
        digits.remove_prefix(1);
    }
    // This refuses a lone "$" as well as empty text.
    if (digits.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // Keeping only the low byte at each step gives the same result as cutting the full number
        // at the end, and no length of digits can overflow: "300" runs through 3 and 30 to 300,
        // which leaves 44.
        value = (value * base + d) & 0xFF;
    }
    return static_cast<unsigned char>(value);
}

std::string Value(std::string_view key, std::string_view text) { return InterfaceValue(key, text).value_or(""); }

}  // namespace

std::optional<std::string> InterfaceValue(std::string_view key, std::string_view fileText) {
    for (const std::string& line : core::SplitLines(fileText)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The key is compared as it stands, so a space before the "=" belongs to it. Later "="
        // signs belong to the value: "Stop==" gives "=".
        if (core::IsSameText(std::string_view(line).substr(0, eq), key)) return line.substr(eq + 1);
    }
    return std::nullopt;
}

std::string DecodeControlChars(std::string_view value, std::string_view where) {
    if (value.find_first_of("#,") == std::string_view::npos) return std::string(value);
    std::string rest(value);
    // The value holds a "#" or a "," at this point, so it is not empty and back() is valid.
    // "#2,AB,#$0D" becomes byte 2, "AB" and byte 13. Empty items add nothing, so a comma itself
    // has to be written as "#44".
    if (rest.back() != ',') rest += ',';
    std::string out;
    while (!rest.empty()) {
        // A cut can leave a last item without its ",".
        const std::size_t comma = rest.find(',');
        const std::string item = rest.substr(0, comma);
        // Only the first cut can shorten anything: it leaves at most 255 characters, and each
        // later rest is shorter still.
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1, kRestKept);
        if (!item.empty() && item.front() == '#') {
            if (auto code = LowByteOf(std::string_view(item).substr(1))) {
                out += static_cast<char>(*code);
                continue;
            }
            core::LogMessage("Reader interface " + std::string(where) + ": \"" + item +
                             "\" is no character code; taken as text");
        }
        out += item;
    }
    return out;
}

ReaderInterface ParseReaderInterface(std::string_view name, std::string_view text) {
    ReaderInterface def;
    def.name = std::string(name);
    def.type = Value("Type", text);

    static constexpr int kBauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
    const std::string baud = Value("Baud", text);
    for (int b : kBauds)
        if (baud == std::to_string(b)) def.baud = b;
    const std::string parity = Value("Parity", text);
    if (core::IsSameText(parity, "Even")) def.parity = ReaderParity::Even;
    if (core::IsSameText(parity, "Odd")) def.parity = ReaderParity::Odd;
    const std::string bits = Value("Bits", text);
    if (bits == "5" || bits == "6" || bits == "7") def.dataBits = bits[0] - '0';
    const std::string stopBits = Value("StopBits", text);
    if (stopBits == "1,5" || stopBits == "1.5") def.stopBits = ReaderStopBits::OneAndHalf;
    if (stopBits == "2") def.stopBits = ReaderStopBits::Two;

    auto decoded = [&](std::string_view key) {
        return DecodeControlChars(Value(key, text), std::string(name) + ".ifc " + std::string(key));
    };
    def.open = decoded("Open");
    def.start = decoded("Start");
    def.stop = decoded("Stop");
    def.ignore = decoded("Ignore");
    def.startId = decoded("StartID");
    def.stopId = decoded("StopID");
    // What counts is that the line exists, not what it holds. "StartID1=" gives track 1 an empty
    // mark, which is never found, instead of the StartID default.
    const bool hasStart1 = InterfaceValue("StartID1", text).has_value();
    const bool hasStart3 = InterfaceValue("StartID3", text).has_value();
    def.startId1 = hasStart1 ? decoded("StartID1") : def.startId;
    def.stopId1 = InterfaceValue("StopID1", text) ? decoded("StopID1") : def.stopId;
    def.startId3 = hasStart3 ? decoded("StartID3") : def.startId;
    def.stopId3 = InterfaceValue("StopID3", text) ? decoded("StopID3") : def.stopId;

    const std::string can1 = decoded("CanTr1"), can2 = decoded("CanTr2"), can3 = decoded("CanTr3");
    // A track with its own start mark is on unless its switch says "0". One that borrows StartID
    // is off unless its switch says "1", because with StopID borrowed too it would repeat track 2.
    def.track1 = hasStart1 ? can1 != "0" : can1 == "1";
    def.track2 = can2 != "0";
    def.track3 = hasStart3 ? can3 != "0" : can3 == "1";

    std::int32_t count = 0;
    if (core::TryStrToInt32(Value("CharCount", text), &count) && count > 0) def.charCount = count;
    return def;
}

std::optional<ReaderInterface> LoadReaderInterface(std::string_view folder, std::string_view name) {
    const std::string fileName = std::string(name) + ".ifc";
    // The name comes from a reader's settings, so one that leads out of the folder, such as
    // "../x", has to be turned away before the file is looked up.
    if (!core::PathInside(folder, fileName)) return std::nullopt;
    const std::string path = core::ResolveNoCase(folder, fileName);
    std::ifstream in(core::CpToUtf8(path), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseReaderInterface(name, text);
}

}  // namespace capture
