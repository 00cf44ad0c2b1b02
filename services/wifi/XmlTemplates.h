// The XML documents the HTTP controllers are sent, and the values read from their replies.
//
// The documents keep their controllers' exact layouts, so they are written from templates, and
// every value enters them through FillXmlTemplate, which escapes it: a password or a name can
// never change the document's structure. Values found in a reply by text search are unescaped
// before use. Texts are Windows-1252; the HTTP routines send the documents as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

/// Text with "&", "<", ">", '"' and "'" as their entities, and without the control characters XML
/// 1.0 forbids (all below 32 but TAB, LF and CR).
std::string XmlEscape(std::string_view text);
/// Text with the five entities and the numeric character references ("&#65;", "&#x41;") turned
/// back into characters; a reference to a character Windows-1252 lacks gives "?", anything else
/// after a "&" stays as it is.
std::string XmlUnescape(std::string_view text);

/// How the placeholders of a template are filled.
enum class XmlFill {
    FirstNoCase,    // the first occurrence of each "{name}", case ignored
    EveryWithCase,  // every occurrence of each "{name}", case kept
    FieldTemplate,  // core::ExpandFieldTemplate over the values as a tabbed parameter string
};
/// One value: the placeholder's name without braces, and the value.
using XmlValue = std::pair<std::string, std::string>;
/// Template with its placeholders filled by the escaped Values by Rule. The placeholders are found
/// in the template alone: an inserted value is never searched again.
std::string FillXmlTemplate(std::string_view templateText, const std::vector<XmlValue>& values, XmlFill rule);

/// A reply as Windows-1252 text: decoded when it is UTF-8, else as received.
std::string XmlReplyText(std::string_view reply);

}  // namespace services
