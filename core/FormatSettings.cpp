#include "core/FormatSettings.h"

#include "core/Cp1252.h"

namespace core {

using namespace core::literals;

const FormatSettings& SwedishFormat() {
    static const FormatSettings table{
        "yyyy-mm-dd",
        '-',
        "'den 'd mmmm yyyy",
        "hh:nn",
        "hh:nn:ss",
        ':',
        "fm",
        "em",
        ',',
        '\xA0',
        50,
        {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september", "oktober", "november",
         "december"},
        {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
        {std::string("söndag"_cp), std::string("måndag"_cp), "tisdag", "onsdag", "torsdag", "fredag",
         std::string("lördag"_cp)},
        {std::string("sön"_cp), std::string("mån"_cp), "tis", "ons", "tor", "fre", std::string("lör"_cp)},
    };
    return table;
}

}  // namespace core
