/*
 * Prints a guest's Wi-Fi credentials as a ticket through the badge print engine. PrintWifiTicket
 * copies the credentials into the engine's print variables, finds the layout file with
 * WifiTicketLayout and prints it, reporting Printed, Failed or Busy. PrintWifiTicketFromWorker
 * runs that on the application's thread and waits for the result; only Busy makes it try again.
 * The print variables belong to the shared engine, which is why the busy test comes before they
 * are written.
 */
#include "registration/visit/WifiTicket.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "printing/engine/PrintFields.h"
#include "registration/RegistrationState.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"

namespace registration {

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

// Only a dot in the last path part counts: "v1.2\ticket" has none, because a separator follows its
// last dot, while "v1\ticket.qxb" has one.
bool HasExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && name.find_first_of("/\\", dot) == std::string::npos;
}

std::string InFolder(const std::string& folder, const std::string& layout) {
    return core::ResolveNoCase(core::AddTrailingBackslash(folder), layout);
}

}  // namespace

std::string WifiTicketLayout(const std::string& settings, const std::string& layoutFolder) {
    std::string layout = core::GetTabbedParam("Layout", settings);
    // Tested before the extension is added; otherwise a missing layout would come back as ".qxb"
    // and no longer be empty.
    if (layout.empty()) return layout;
    if (!HasExtension(layout)) layout += ".qxb";
    // A name that is a file by itself is one with its folder.
    if (fs::path(core::DiskPath(layout)).is_absolute() && core::IsRegularFile(layout)) return layout;
    // Without "LayoutDir" there is just one candidate, so it is returned unchecked and the caller
    // finds out whether it exists.
    if (!core::HasTabbedParam("LayoutDir", settings)) return InFolder(layoutFolder, layout);
    const std::string inLayoutDir = InFolder(core::GetTabbedParam("LayoutDir", settings), layout);
    if (core::IsRegularFile(inLayoutDir)) return inLayoutDir;
    const std::string inLayoutFolder = InFolder(layoutFolder, layout);
    // When neither folder has the file, the "LayoutDir" path is returned, so the caller's error
    // message names the folder that the settings ask for.
    return core::IsRegularFile(inLayoutFolder) ? inLayoutFolder : inLayoutDir;
}

WifiTicketResult PrintWifiTicket(BadgePrintEngine& print, const std::string& settings, const std::string& credentials,
                                 bool checkBusy) {
    // The outcome starts as Failed, so the error returns below only have to fill in the message.
    WifiTicketResult result;
    // Comes before the print variables are touched, so Busy leaves the engine as it was and the
    // same call can simply be repeated.
    if (checkBusy && print.PrintInProgress()) {
        result.outcome = WifiTicketResult::Busy;
        return result;
    }
    for (const char* name : {"WlanUser", "WlanPassword", "WlanValid", "WlanSSID", "WlanSSIDPassword"})
        printing::SetFieldLine(print.PrintVariables(), name, core::GetTabbedParam(name, credentials));

    const std::string& folder = State().app.layoutFolder;
    const std::string layout = WifiTicketLayout(settings, folder.empty() ? core::ProgramFolder() : folder);
    if (!core::IsRegularFile(layout)) {
        result.message = "Internetaccess - Kan inte hitta layouten " + layout + ".";
        return result;
    }
    std::string printer = core::GetTabbedParam("Printer", settings);
    if (printer.empty()) printer = "-1";
    const int orientation = static_cast<int>(core::GetTabbedParamInt("Orientation", settings, 0));
    const double top = core::GetTabbedParamFloat("Top", settings, 0);
    const double left = core::GetTabbedParamFloat("Left", settings, 0);
    // Only Printed leaves the switch; the other two outcomes return with their own message, so the
    // success below is reached by a printed ticket alone.
    switch (PrintOnPrinter(print, printer, layout, orientation, top, left)) {
        case PrintOutcome::Printed:
            break;
        case PrintOutcome::NoPrinter:
            result.message = std::string("Internetaccess - Det gick inte att välja skrivaren "_cp) + printer + ".";
            return result;
        case PrintOutcome::PrintFailed:
            result.message = "Internetaccess - Biljetten kunde inte skrivas ut: " + layout + ".";
            return result;
    }
    result.outcome = WifiTicketResult::Printed;
    return result;
}

// Must not be called on the application's own thread: a blocking queued call to the thread that is
// waiting for it never returns. The wait uses the steady clock, so setting the system time neither
// shortens nor prolongs it.
void PrintWifiTicketFromWorker(const std::string& settings, const std::string& credentials, int busyWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyWaitMs);
    for (;;) {
        // Fetched anew in each round, since the application may have ended during the sleep.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // Tells a dropped call from a failed print: a result that was never filled in also reads
        // Failed, and would be logged with an empty message. The lambda may take the locals by
        // reference because this thread stands still until it has run or been dropped.
        bool ran = false;
        WifiTicketResult result;
        // The queued call is dropped, unrun, when the program ends first.
        QMetaObject::invokeMethod(
            app,
            [&] {
                ran = true;
                result = PrintWifiTicket(State().BadgePrint(), settings, credentials, true);
            },
            Qt::BlockingQueuedConnection);
        if (!ran) return;
        if (result.outcome == WifiTicketResult::Printed) return;
        if (result.outcome == WifiTicketResult::Failed) {
            core::LogMessage(result.message);
            return;
        }
        // Tested after a try, so even a wait of 0 ms tries once. With 500 ms and quick answers the
        // tries come at about 0, 200, 400 and 600 ms, and the last one gives up.
        if (std::chrono::steady_clock::now() >= deadline) {
            core::LogMessage("Internetaccess - Biljetten skrevs inte ut: skrivaren upptagen.");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace registration
