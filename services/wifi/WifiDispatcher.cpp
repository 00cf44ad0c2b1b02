/*
 * Passes a guest account request to the controller module registered for the kind in the settings.
 * The modules sit in a table of four behind its own mutex, while WifiCreateAccount holds the
 * account lock from before the lookup until the module returns. Two atomics carry the started flag
 * and the Cisco switch between threads.
 */
#include "services/wifi/WifiDispatcher.h"

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>

#include "core/Cp1252.h"
#include "core/ui/UiThread.h"
#include "services/wifi/WifiSettingsString.h"

namespace services {

using namespace core::literals;

namespace {

constexpr std::string_view kAccountBusy = "Ett annat gästkonto skapas just nu."_cp;
constexpr auto kWorkerWait = std::chrono::seconds(120);

std::atomic<bool> g_started{false};
std::atomic<bool> g_deleteUserVersion2{false};

std::mutex g_controllersMutex;
std::array<std::shared_ptr<WifiController>, 4> g_controllers;

// Hands out a shared reference, so a module replaced in the middle of an account lives until that
// account is done. Index must be 0 to 3.
std::shared_ptr<WifiController> Controller(int index) {
    std::lock_guard<std::mutex> lock(g_controllersMutex);
    return g_controllers[static_cast<std::size_t>(index)];
}

}  // namespace

std::shared_ptr<WifiController> SetWifiController(int index, std::shared_ptr<WifiController> controller) {
    if (index < 0 || index >= static_cast<int>(g_controllers.size())) return nullptr;
    std::lock_guard<std::mutex> lock(g_controllersMutex);
    // After the swap the parameter holds the earlier module. It leaves with the return value, so
    // its destructor never runs under the table's mutex.
    std::swap(g_controllers[static_cast<std::size_t>(index)], controller);
    return controller;
}

std::timed_mutex& WifiAccountLock() {
    // Never destroyed: a worker may still hold it while the program's statics go.
    static auto* lock = new std::timed_mutex;
    return *lock;
}

bool WifiStarted() { return g_started.load(); }

void WifiStart(bool deleteUserVersion2) {
    // The switch is stored before the flag, so a thread that sees the service started also sees
    // the switch.
    g_deleteUserVersion2.store(deleteUserVersion2);
    g_started.store(true);
}

bool WifiDeleteUserVersion2() { return g_deleteUserVersion2.load(); }

bool WifiCreateAccount(std::string& request, bool silent, const std::string& settings) {
    const int index = WifiSystemIndex(settings);
    // Cleared first, so that a kind without a failure text does not leave the previous account's
    // text standing.
    SetWifiLastError({});
    if (!silent) silent = WifiSilentDefault();

    std::unique_lock<std::timed_mutex> lock(WifiAccountLock(), std::defer_lock);
    const bool locked = core::IsUiThread() ? lock.try_lock() : lock.try_lock_for(kWorkerWait);
    if (!locked) {
        SetWifiLastError(std::string(kAccountBusy));
        return false;
    }
    const std::shared_ptr<WifiController> controller = Controller(index);
    if (!controller) {
        SetWifiLastError(std::string("Gästkonton för "_cp) + std::string(WifiSystemName(index)) +
                         std::string(" finns inte ännu."_cp));
        return false;
    }
    const bool created = controller->SetUser(request, index == kWifiCisco && silent, settings);
    if (!created && (index == kWifiCisco || index == kWifiNomadix)) SetWifiLastError(controller->LastError());
    return created;
}

}  // namespace services
