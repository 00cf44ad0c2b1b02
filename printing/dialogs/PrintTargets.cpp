/*
 * Translates between stored printer settings and positions in the dialogs' list, and answers which
 * positions enable which controls. The list begins with two fixed entries, and the index rules
 * here all rest on that layout. Printer names come from a replaceable source shared by the whole
 * process.
 */
#include "printing/dialogs/PrintTargets.h"

#include <cstdint>

#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/printers/PrinterQueues.h"

namespace printing {

namespace {

constexpr int kFirstPrinterEntry = 2;

std::vector<std::string> ListInstalled() {
    std::vector<std::string> names;
    ListPrinters(names);
    return names;
}

PrinterNameSource& Source() {
    static PrinterNameSource source = ListInstalled;
    return source;
}

}  // namespace

// An empty function is replaced by ListInstalled, so InstalledPrinters does not end up calling an
// empty std::function, which would throw.
PrinterNameSource SetPrinterNameSource(PrinterNameSource source) {
    PrinterNameSource previous = std::move(Source());
    Source() = source ? std::move(source) : PrinterNameSource(ListInstalled);
    return previous;
}

std::vector<std::string> InstalledPrinters() { return Source()(); }

// An empty name means the screen here, whereas PrintTargetSetting writes an empty text for no
// print.
bool IsPreviewPrinter(std::string_view printer) {
    return printer.empty() || printer == "-1" || core::IsSameText(printer, kPreviewEntry);
}

std::vector<std::string> PrintTargetEntries(const std::vector<std::string>& printers) {
    std::vector<std::string> entries{std::string(kNoPrintEntry), std::string(kScreenEntry)};
    entries.insert(entries.end(), printers.begin(), printers.end());
    return entries;
}

int PrintTargetIndex(std::string_view printer, const std::vector<std::string>& entries) {
    if (printer == "-1") return 1;
    // The search skips the two fixed entries, so a stored text equal to one of their captions is
    // not matched to them.
    for (std::size_t i = kFirstPrinterEntry; i < entries.size(); ++i)
        if (core::IsSameText(entries[i], printer)) return static_cast<int>(i);
    return 0;
}

std::string PrintTargetSetting(int index, const std::vector<std::string>& entries) {
    if (index == 1) return "-1";
    // This also covers -1, the index of a combo box without a selection.
    if (index < kFirstPrinterEntry || index >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(index)];
}

bool BadgeCorrectionsEnabled(int index) { return index >= kFirstPrinterEntry; }
bool BadgeLayoutDirEnabled(int index) { return index != 0; }
bool ExtraPrintEnabled(int index) { return index != 0; }

int OrientationIndex(std::string_view text) {
    std::int32_t value = 0;
    if (!core::TryStrToInt32(text, &value) || value < 0 || value > 2) return 0;
    return value;
}

}  // namespace printing
