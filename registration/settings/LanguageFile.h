// The language text file ("<language>.txt"): INI-like sections of key=value lines whose texts
// the visitor pages show. Texts are Windows-1252.
#pragma once

#include <string_view>

#include "registration/settings/LanguageTexts.h"

namespace registration {

/// Adds the texts of a language file's Bytes to T: [FieldNames] (whole keys, and keys cut after
/// the last "."), [FieldInfo], [HTML] and [Pre_HTML], [Categories], [Messages] and the two result
/// templates of [Text]. A key replaces what T held for it, also from a file read before; an empty
/// value removes it (an empty [Messages] text and result template are kept as empty texts).
/// Section headers match the whole line ignoring case; any other "[" line ends the section; lines
/// without "=" or with an empty key are skipped. Lines end at LF or CR LF.
void ParseLanguageText(std::string_view bytes, LanguageTexts& t);

}  // namespace registration
