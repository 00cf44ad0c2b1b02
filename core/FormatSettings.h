// The one fixed Swedish format table that every date, number and name routine uses. The process
// locale is never consulted (CI runs in the C locale). All texts are Windows-1252.
#pragma once

#include <array>
#include <string>

namespace core {

struct FormatSettings {
    std::string shortDateFormat;                  // "yyyy-mm-dd"
    char dateSeparator;                           // '-'
    std::string longDateFormat;                   // "'den 'd mmmm yyyy"
    std::string shortTimeFormat;                  // "hh:nn"
    std::string longTimeFormat;                   // "hh:nn:ss"
    char timeSeparator;                           // ':'
    std::string timeAmString;                     // "fm"
    std::string timePmString;                     // "em"
    char decimalSeparator;                        // ','
    char thousandSeparator;                       // '\xA0' (no-break space)
    int twoDigitYearCenturyWindow;                // 50
    std::array<std::string, 12> longMonthNames;   // januari .. december (lower case)
    std::array<std::string, 12> shortMonthNames;  // jan .. dec
    std::array<std::string, 7> longDayNames;      // index 0 = Sunday (söndag), 1 = Monday ...
    std::array<std::string, 7> shortDayNames;     // index 0 = Sunday (sön)
};

/// The fixed Swedish table.
const FormatSettings& SwedishFormat();

}  // namespace core
