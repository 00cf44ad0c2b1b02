#include "core/db/RecordTemplates.h"

#include <QByteArray>

#include "core/DateTime.h"
#include "core/DirectoryLookup.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

// Stand for "{{" and "}}" while the template is filled; bytes no template holds.
constexpr char kOpenMarker[] = "\x01";
constexpr char kCloseMarker[] = "\x02";

bool IsExtendedDirectoryAttribute(std::string_view name) {
    for (const char* attribute : {"otherHomePhone", "otherIpPhone", "otherMailbox", "otherMobile", "otherTelephone",
                                  "postalAddress", "postOfficeBox"})
        if (IsSameText(name, attribute)) return true;
    return false;
}

std::string TrimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The first field called Name (ignoring case), or -1.
int RecordFieldIndex(const QSqlRecord& record, std::string_view name) {
    for (int i = 0; i < record.count(); ++i)
        if (IsSameText(QStringToCp(record.fieldName(i)), name)) return i;
    return -1;
}

}  // namespace

std::string GetTemplateFieldValue(std::string_view name, const Query& dataSet) {
    return GetTemplateFieldValue(name, dataSet.Record());
}

std::string GetTemplateFieldValue(std::string_view name, const QSqlRecord& record) {
    const int index = RecordFieldIndex(record, name);
    if (index >= 0) {
        const QVariant value = record.value(index);
        if (value.metaType().id() == QMetaType::QByteArray) return {};
        return TrimTrailingBlanks(FieldValueText(value));
    }
    if (IsSameText(name, "Date") || IsSameText(name, "Dagens datum")) return FormatDateTime("ddddd", Now());
    if (IsSameText(name, "Now")) return FormatDateTime("ddddd tt", Now());
    const int account = RecordFieldIndex(record, "sAMAccountName");
    if (IsExtendedDirectoryAttribute(name) && account >= 0) {
        const std::string user = TrimTrailingBlanks(FieldValueText(record.value(account)));
        if (!user.empty()) return GetTabbedParam(name, AdLookupUser(user, name, ";"));
    }
    return {};
}

std::string FillFieldTemplate(std::string_view templateText, const Query* dataSet) {
    if (!dataSet) return std::string(templateText);
    return FillFieldTemplate(templateText, dataSet->Record());
}

std::string FillFieldTemplate(std::string_view templateText, const QSqlRecord& record) {
    std::string text = ReplaceAll("}}", kCloseMarker, ReplaceAll("{{", kOpenMarker, templateText));
    text = FillTemplate(text, "{", "}", [&record](std::string_view name, std::string_view spec) {
        if (IsSameText(name, "crlf") && RecordFieldIndex(record, name) < 0) return std::string("\r\n");
        // A value never brings a marker in, so it cannot become a doubled brace.
        std::string value = FormatTemplateValue(spec, GetTemplateFieldValue(name, record));
        return ReplaceAll(kCloseMarker, "", ReplaceAll(kOpenMarker, "", value));
    });
    return ReplaceAll(kCloseMarker, "}}", ReplaceAll(kOpenMarker, "{{", text));
}

}  // namespace core
