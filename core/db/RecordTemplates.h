// Record templates filled from the current row of a query: "{Name}", "{Name:Spec}" or
// "{Name[...]Spec}" placeholders as core/ValueTemplates.h describes them. Texts are Windows-1252.
#pragma once

#include <QSqlRecord>
#include <string>
#include <string_view>

#include "core/db/Query.h"

namespace core {

/// Template with its placeholders filled from the current row of DataSet (GetTemplateFieldValue,
/// shaped by FormatTemplateValue); "{crlf}" is a line break unless the row has a field "crlf".
/// "{{" and "}}" are no delimiters and come out as written. Without a data set the template
/// comes back unchanged.
std::string FillFieldTemplate(std::string_view templateText, const Query* dataSet);
/// The same from a record of values.
std::string FillFieldTemplate(std::string_view templateText, const QSqlRecord& record);
/// The value a record template uses for Name: the first field of that name (ignoring case):
/// "" for raw bytes, "1"/"0" for a boolean, else its text without trailing blanks. Without such
/// a field: "Date" and "Dagens datum" give today's short date, "Now" the date and long time; an
/// extended directory attribute ("otherHomePhone", "otherIpPhone", "otherMailbox",
/// "otherMobile", "otherTelephone", "postalAddress", "postOfficeBox") comes from AdLookupUser of
/// the row's "sAMAccountName", several values joined by ";".
std::string GetTemplateFieldValue(std::string_view name, const Query& dataSet);
std::string GetTemplateFieldValue(std::string_view name, const QSqlRecord& record);

}  // namespace core
