// The evacuation list's fields by display name: a visit's fields for list columns the query lacks,
// and the look-ups between field names and display names over the lists InitAlarm kept. UI
// thread only; texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// The visit's fields by display name (for list columns the query lacks); the fields built so
/// far when the query fails (after its boxes).
std::string GetAlarmVisitFields(std::string_view visitId, std::string_view table);
/// Table "Mottag" (ignoring case) looks in the host fields, any other in the visitor fields.
std::string AlarmFieldName(std::string_view displayName, std::string_view table);
std::string AlarmFieldDisplayName(std::string_view fieldName, std::string_view table);

}  // namespace services
