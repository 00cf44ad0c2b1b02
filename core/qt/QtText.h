// The one crossing between 8-bit text (Windows-1252 bytes in std::string) and QString. Every Qt
// boundary of the program converts through this pair; QString::fromLatin1 would misread the
// bytes 0x80-0x9F (the euro sign, the typographic quotes, Š, Ž, Œ, Ÿ ...).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/Cp1252.h"

namespace core {

/// Windows-1252 bytes to a QString. Every byte maps to one UTF-16 unit, so all 256 round-trip.
inline QString CpToQString(std::string_view text) {
    const std::u16string utf16 = CpToUtf16(text);
    return QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
}

/// A QString to Windows-1252 bytes. A character the code page lacks becomes "?" (a surrogate
/// pair counts as one character), as does an unpaired surrogate.
inline std::string QStringToCp(const QString& text) {
    return Utf16ToCp(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

/// How many characters of Text QStringToCp turns into "?" although they are not "?".
inline std::size_t CountLostInCp1252(const QString& text) {
    return CountLostInCp1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace core
