/*
 * Finds a layout file and a printer for a card and hands both to the print engine. The badge and
 * extra prints check the layout first, then go through PrintOnPrinter, and show a box when the
 * layout is missing or the printer cannot be selected. The values on the card are not arguments:
 * they lie in the engine's print field list, which must be filled before a print starts, as
 * DoPrintDat and RegisterClassic do. Printer, offsets and orientation are read from State().app at
 * each call; the extra print takes its own from the button's parameter string.
 */
#include "registration/visit/BadgePrint.h"

#include <filesystem>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageHost.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/BadgePrintKiosk.h"
#include "registration/visit/VisitPrintFields.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitorDbHelpers.h"

namespace registration {

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStandardLayout = "Standard.qxb";
// Contains "ö", so it needs _cp to match the Windows-1252 folder names it is joined to.
constexpr std::string_view kVisitorLayout = "Besökare.qxb"_cp;
constexpr std::string_view kCannotSelectPrinter = "Det gick inte att välja skrivaren "_cp;

// Folder + Layout as it is on disk (letter case of each part found ignoring case); "" for an
// empty Layout.
std::string LayoutPath(const std::string& folder, const std::string& layout) {
    return layout.empty() ? std::string() : core::ResolveNoCase(folder, layout);
}

bool LayoutExists(const std::string& folder, const std::string& layout) {
    return core::IsRegularFile(LayoutPath(folder, layout));
}

// An empty layout becomes the first default layout found in Folder; a layout that is not there
// too when AlsoMissing.
std::string WithDefaultLayout(const std::string& folder, std::string layout, bool alsoMissing) {
    // With a layout name that is not in the folder, AlsoMissing true goes on to the defaults,
    // while false returns the name as it is and leaves the caller to report it.
    if (!layout.empty() && !(alsoMissing && !LayoutExists(folder, layout))) return layout;
    if (LayoutExists(folder, std::string(kStandardLayout))) return std::string(kStandardLayout);
    if (LayoutExists(folder, std::string(kVisitorLayout))) return std::string(kVisitorLayout);
    // With no default layout either, the name asked for comes back, so that the caller's message
    // can show it.
    return layout;
}

void LayoutMissing(const std::string& folder, const std::string& layout) {
    if (layout.empty())
        core::ShowDebugBox("Det finns ingen layout angiven.");
    else
        core::ShowDebugBox("Kan inte hitta layouten " + folder + layout + ".");
}

std::string Flag(bool value) { return value ? "1" : "0"; }

// The print field list as a tabbed parameter string: each line's TAB made "=", lines joined by TAB.
std::string PrintFieldValues(const std::vector<std::string>& list) {
    // A line "Enamn", TAB, "Berg" becomes "Enamn=Berg" and a TAB, the form FillValueTemplate is
    // given its values in.
    std::string values;
    for (const std::string& line : list) values += core::ReplaceAll("\t", "=", line) + "\t";
    return values;
}

}  // namespace

KioskInputForm& ClassicKioskForm() {
    // Made at the first call and shared from then on; the reference lets the start-up code put its
    // form in here.
    static KioskInputForm form;
    return form;
}

PrintOutcome PrintOnPrinter(BadgePrintEngine& print, std::string_view printer, const std::string& layoutPath,
                            int orientation, double top, double left) {
    // "-1" keeps this target and skips the printer selection, so a screen print works without any
    // printer.
    int target = kPrintToScreen;
    if (printer != "-1") {
        // The name is compared first so that a printer already current is not selected again. A
        // printer selected here stays the engine's current one after the print.
        if (!core::IsSameText(print.GetCurrentPrinterName(), printer) && !print.SelectPrinter(printer))
            return PrintOutcome::NoPrinter;
        target = kPrintToPrinter;
    }
    // The last argument is the zoom, 100 percent.
    return print.PrintCardLayout(layoutPath, target, orientation, top, left, 100) ? PrintOutcome::Printed
                                                                                  : PrintOutcome::PrintFailed;
}

bool PrintVisitBadge(BadgePrintEngine& print, std::string_view errand) {
    const MainSettings& settings = State().app;
    core::LogMessage("Print post");
    // Trimmed, so that a printer name of only spaces also counts as no printer; the caller then
    // goes on as after a print.
    if (TrimText(settings.printer).empty()) {
        core::LogMessage("Print done: ");
        return true;
    }
    core::LogMessage("Printer: " + settings.printer);
    std::string layout = GetErrandLayout(errand);
    core::LogMessage("Layout1: " + layout);
    // The folder needs its trailing backslash because the layout name is simply appended to it in
    // the log lines and in the message.
    std::string folder =
        settings.layoutFolder.empty() ? core::ProgramFolder() : core::AddTrailingBackslash(settings.layoutFolder);
    core::LogMessage("Layout1 + dir: " + folder + layout);
    // AlsoMissing is true here: an errand whose own layout file is gone still gets a badge from a
    // default layout.
    layout = WithDefaultLayout(folder, layout, true);
    const bool exists = LayoutExists(folder, layout);
    core::LogMessage("Layout1 + dir exists: " + folder + layout + " (" + Flag(exists) + ")");
    // The network form of a path on a mapped drive (the same path here).
    const bool networkExists = LayoutExists(core::DriveToUncPath(folder), layout);
    core::LogMessage("Layout1 + dir exists33: " + core::DriveToUncPath(folder + layout) + " (" + Flag(networkExists) +
                     ")");
    // The network form is taken only when the drive form has no such file. Folder itself is
    // changed, so that the check below, the message and the printed path all use the same place.
    if (!exists && networkExists) folder = core::DriveToUncPath(folder);
    if (!LayoutExists(folder, layout)) {
        LayoutMissing(folder, layout);
        return false;
    }
    core::LogMessage("Layout2: " + layout);
    const std::string path = LayoutPath(folder, layout);
    core::LogMessage("Layout3: " + path);
    // Only NoPrinter gets a message here; for PrintFailed the engine has already shown one.
    if (PrintOnPrinter(print, settings.printer, path, settings.orientation, settings.topOffset, settings.leftOffset) ==
        PrintOutcome::NoPrinter) {
        core::ShowDebugBox(std::string(kCannotSelectPrinter) + settings.printer + ".");
        return false;
    }
    core::LogMessage("Print done: ");
    return true;
}

bool PrintExtraBadge(BadgePrintEngine& print, bool asked) {
    const std::string& button = State().app.optionalPrinter;
    // Nothing to print counts as success, so the registration goes on.
    if (!asked || !core::HasTabbedParam("Printer", button)) return true;
    const std::string layout = core::GetTabbedParam("FixedLayout", button);
    core::LogMessage("Layout optional: " + layout);
    // This layout is not looked for in the layout folder, and no default layout replaces it: a
    // missing file ends the extra print with a message.
    const std::string path = core::ExpandRelativePath(layout);
    if (!core::IsRegularFile(path)) {
        core::ShowDebugBox("Extra utskrift - Kan inte hitta layouten " + layout + ".");
        return false;
    }
    const std::string printer = core::GetTabbedParam("Printer", button);
    // Orientation and offsets come from the button, not from the badge printer's settings; an item
    // that is missing gives 0.
    const int orientation = static_cast<int>(core::GetTabbedParamInt("Orientation", button, 0));
    const double top = core::GetTabbedParamFloat("OffsetTop", button, 0);
    const double left = core::GetTabbedParamFloat("OffsetLeft", button, 0);
    if (PrintOnPrinter(print, printer, path, orientation, top, left) == PrintOutcome::NoPrinter) {
        core::ShowDebugBox("Extra utskrift - " + std::string(kCannotSelectPrinter) + printer + ".");
        return false;
    }
    return true;
}

void PrintBadge(BadgePrintEngine& print) {
    const MainSettings& settings = State().app;
    if (settings.printer.empty()) return;
    // Picture objects draw the files named here, so they are emptied to keep an earlier visitor's
    // photo and signature off this badge.
    print.PrintPhotoFile().clear();
    print.PrintSignatureFile().clear();
    const std::string folder = core::AddTrailingBackslash(settings.layoutFolder);
    // Only an empty setting falls back to a default layout here; a configured layout that is
    // missing is reported below instead of being replaced.
    const std::string layout = WithDefaultLayout(folder, settings.layout, false);
    if (!LayoutExists(folder, layout)) {
        LayoutMissing(folder, layout);
        return;
    }
    if (PrintOnPrinter(print, settings.printer, LayoutPath(folder, layout), settings.orientation, settings.topOffset,
                       settings.leftOffset) == PrintOutcome::NoPrinter) {
        core::ShowDebugBox(std::string(kCannotSelectPrinter) + settings.printer + ".");
        return;
    }
    print.PrintPhotoFile().clear();
    print.PrintSignatureFile().clear();
}

void DoPrintDat(BadgePrintEngine& print, const std::string& visit) {
    // A reference to the engine's own list. It is cleared first so that no line of an earlier
    // visitor is left, then filled in the order head, host, tail.
    std::vector<std::string>& list = print.PrintVariables();
    list.clear();
    print.FixedTexts().clear();
    // Looked up once and used twice: for the head lines and, in PrintVisitBadge, for the choice of
    // layout.
    const std::string errand = VisitErrand(visit);
    AppendVisitHeadLines(list, visit, errand);
    const std::string host = LoadVisitHost(visit);
    // A visit without a host record prints without host lines.
    if (!host.empty()) AppendHostLines(list, host);
    AppendVisitTailLines(list, visit);
    PrintVisitBadge(print, errand);
}

void RegisterClassic(BadgePrintEngine& print, PageHost& host, const std::string& htmlFolder,
                     const std::function<void()>& startAfterRegisterTimer) {
    const KioskInputForm& form = ClassicKioskForm();
    // Without a form, or after a cancel, everything stops here: no page, no dialog and no badge.
    if (!form || !form(print.PrintVariables())) return;
    print.FixedTexts().clear();

    const LanguageTexts& language = State().language;
    std::string page;
    const std::string folder = core::AddTrailingBackslash(htmlFolder);
    const std::string name = language.currentLanguage + "_result.htm";
    // The file name is built from the language name, so it must stay inside the folder. Otherwise
    // page stays empty and the dialog below is used.
    if (core::PathInside(folder, name)) page = core::ResolveNoCase(folder, name);
    if (core::IsRegularFile(page)) {
        if (host.Navigate(page)) {
            host.StartResultTimer();
        } else {
            // The result timer starts here too, although the page did not open, and the caller's
            // own timer is started after it.
            host.StartResultTimer();
            if (startAfterRegisterTimer) startAfterRegisterTimer();
        }
    } else {
        // The texts are filled from the same list that the badge prints, so the list must not be
        // cleared before this.
        const std::string values = PrintFieldValues(print.PrintVariables());
        host.ShowResultDialog(core::FillValueTemplate(language.resultTemplate1, values, "{", "}"),
                              core::FillValueTemplate(language.resultTemplate2, values, "{", "}"));
    }
    // The badge comes last and is tried whether the page, the dialog or neither was shown.
    PrintBadge(print);
}

}  // namespace registration
