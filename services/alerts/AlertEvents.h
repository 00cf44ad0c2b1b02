// The alert events: the number a caller raises, the name under which its messages and switches
// are stored, whose addresses it goes to, and the caption the settings dialog shows. One table for
// the store, the settings dialog and the sender.
#pragma once

#include <span>
#include <string_view>

namespace services {

enum class AlertSide { Host, Visitor };

struct AlertEvent {
    int number;
    std::string_view name;
    AlertSide side;
    std::string_view caption;  // Windows-1252; empty for an event the dialog does not list
};

/// Every alert event in number order.
std::span<const AlertEvent> AlertEvents();
/// The event of Number; nullptr for a number that is no alert event.
const AlertEvent* FindAlertEvent(int number);
/// The event called Name (letter case ignored); nullptr when none.
const AlertEvent* FindAlertEventByName(std::string_view name);

inline constexpr std::string_view kChannelEmail = "Email";
inline constexpr std::string_view kChannelSms = "SMS";

}  // namespace services
