/*
 * Keeps one shared snapshot of the mail settings, which a load replaces as a whole and never
 * changes afterwards, so a reader can go on using the one it got without the lock.
 */
#include "services/mail/MailSettings.h"

#include <mutex>

#include "core/Settings.h"

namespace services {

namespace {

std::mutex g_mutex;
std::shared_ptr<const MailSettings> g_current = std::make_shared<MailSettings>();

}  // namespace

void LoadMailSettings() {
    auto settings = std::make_shared<MailSettings>();
    settings->relayHost1 = core::ReadSettingString("Mail", "RelayHost1", "");
    settings->relayHost2 = core::ReadSettingString("Mail", "RelayHost2", "");
    settings->allowPlainLogin = core::ReadSettingString("Mail", "AllowPlainLogin", "0") == "1";
    // The settings are read before this, so the lock covers only the pointer swap.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = std::move(settings);
}

std::shared_ptr<const MailSettings> CurrentMailSettings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_current;
}

}  // namespace services
