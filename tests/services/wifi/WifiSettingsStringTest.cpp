// The controller kind of a Wi-Fi settings string and the lifetime of a new account, with "now"
// fixed.
#include <gtest/gtest.h>

#include "core/Dates.h"
#include "services/wifi/WifiSettingsString.h"

namespace {

// Checks two pure functions with tables of inputs: one finds the controller kind in a settings
// string, the other works out how long a new account lasts. Both must fall back to a usable answer
// on missing or unknown input instead of failing.
TEST(WifiSettingsString, SystemIndexIgnoresCaseAndFallsBackToCisco) {
    const std::pair<const char*, int> rows[] = {
        {"System=aruba\t", services::kWifiAruba},     {"System=NEXUS\t", services::kWifiNexus},
        {"System=Nomadix\t", services::kWifiNomadix}, {"System=\t", services::kWifiCisco},
        {"System=Sony\t", services::kWifiCisco},      {"SSID=x\t", services::kWifiCisco},
    };
    for (const auto& [settings, index] : rows) {
        SCOPED_TRACE(settings);
        EXPECT_EQ(services::WifiSystemIndex(settings), index);
    }
}

TEST(WifiSettingsString, LifetimeFromGiltTomOrTheSetting) {
    // At 08:00:00 there are 15 h 59 min 59 s left until 23:59:59, which is the 57599 in the rows
    // below.
    const core::TDateTime now = core::EncodeDateTime(2026, 3, 10, 8, 0, 0);
    // giltTom decides only when it lies after now: 10:30 the same day gives 2.5 h, or 9000
    // seconds. Otherwise lifetime decides, 24h in any letter case giving 86400 and anything else
    // the rest of the day.
    struct Row {
        const char* name;
        const char* giltTom;
        const char* lifetime;
        std::int64_t seconds;
    } rows[] = {
        {"a future date without time lasts to its 23:59:59", "2026-03-12", "24h", 2 * 86400 + 57599},
        {"a future date and time", "2026-03-10 10:30", "", 9000},
        {"today without a time falls back to the rest of today", "2026-03-10", "", 57599},
        {"today without a time falls back to 24h", "2026-03-10", "24H", 86400},
        {"an unreadable date falls back", "garbage", "24h", 86400},
        {"an impossible date falls back", "2025-13-45", "", 57599},
        {"a past date falls back", "2026-03-09 12:00:00", "", 57599},
        {"empty falls back to the end of today", "", "", 57599},
        {"another Lifetime counts as empty", "", "48h", 57599},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const services::WifiLifetime lifetime = services::WifiAccountLifetime(row.giltTom, row.lifetime, now);
        EXPECT_EQ(lifetime.seconds, row.seconds);
        // Compared as text because a TDateTime counts days as a floating-point number, and two
        // ways of reaching the same second may differ in the last bits.
        EXPECT_EQ(core::FormatIsoDateTime(lifetime.end),
                  core::FormatIsoDateTime(now + static_cast<double>(row.seconds) / 86400.0));
    }
}

}  // namespace
