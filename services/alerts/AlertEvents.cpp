/*
 * Keeps the alert events in one constant table and finds an entry by its number or its name with a
 * plain scan. The span and the pointers handed out refer to that table, which lives for the whole
 * run, so callers neither free nor copy an entry.
 */
#include "services/alerts/AlertEvents.h"

#include <array>

#include "core/TextCompare.h"

namespace services {

namespace {

// Captions in Windows-1252.
constexpr std::array<AlertEvent, 11> kEvents{{
    {0, "Standard", AlertSide::Host, ""},
    {1, "CheckedIn", AlertSide::Host, "Incheckning"},
    {2, "AreaRequest", AlertSide::Host,
     "Omr\xE5"
     "desbes\xF6k beg\xE4ran"},
    {3, "AreaResponse", AlertSide::Host,
     "Omr\xE5"
     "desbes\xF6k svar"},
    {4, "CheckedOut", AlertSide::Host, "Utcheckning"},
    {5, "RecipientNewVisit", AlertSide::Host, "Nytt bes\xF6k bokat"},
    {9, "Alarm", AlertSide::Host, "Larm"},
    {21, "NewVisit", AlertSide::Visitor, "Nytt bes\xF6k bokat"},
    {22, "VisitorCheckedIn", AlertSide::Visitor, "Incheckning"},
    {23, "VisitorCheckedOut", AlertSide::Visitor, "Utcheckning"},
    {29, "VisitorAlarm", AlertSide::Visitor, "Larm"},
}};

}  // namespace

std::span<const AlertEvent> AlertEvents() { return kEvents; }

// The numbers have gaps (5 is followed by 9, 9 by 21), so a number is no index: 21 is found at
// index 7.
const AlertEvent* FindAlertEvent(int number) {
    for (const AlertEvent& event : kEvents)
        if (event.number == number) return &event;
    return nullptr;
}

const AlertEvent* FindAlertEventByName(std::string_view name) {
    for (const AlertEvent& event : kEvents)
        if (core::IsSameText(event.name, name)) return &event;
    return nullptr;
}

}  // namespace services
