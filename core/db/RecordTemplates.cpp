#include "core/db/RecordTemplates.h"

#include <QByteArray>

#include "core/DateTime.h"
#include "core/DirectoryLookup.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"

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

}  // namespace

std::string GetTemplateFieldValue(std::string_view name, const Query& dataSet) {
    const int index = dataSet.FieldIndex(name);
    if (index >= 0) {
        const QVariant value = dataSet.Value(index);
        if (value.metaType().id() == QMetaType::QByteArray) return {};
        return TrimTrailingBlanks(FieldValueText(value));
    }
    if (IsSameText(name, "Date") || IsSameText(name, "Dagens datum")) return FormatDateTime("ddddd", Now());
    if (IsSameText(name, "Now")) return FormatDateTime("ddddd tt", Now());
    if (IsExtendedDirectoryAttribute(name) && dataSet.FieldIndex("sAMAccountName") >= 0) {
        const std::string account = TrimTrailingBlanks(dataSet.Text("sAMAccountName"));
        if (!account.empty()) return GetTabbedParam(name, AdLookupUser(account, name, ";"));
    }
    return {};
}

std::string FillFieldTemplate(std::string_view templateText, const Query* dataSet) {
    if (!dataSet) return std::string(templateText);
    std::string text = ReplaceAll("}}", kCloseMarker, ReplaceAll("{{", kOpenMarker, templateText));
    text = FillTemplate(text, "{", "}", [dataSet](std::string_view name, std::string_view spec) {
        if (IsSameText(name, "crlf") && dataSet->FieldIndex(name) < 0) return std::string("\r\n");
        // A value never brings a marker in, so it cannot become a doubled brace.
        std::string value = FormatTemplateValue(spec, GetTemplateFieldValue(name, *dataSet));
        return ReplaceAll(kCloseMarker, "", ReplaceAll(kOpenMarker, "", value));
    });
    return ReplaceAll(kCloseMarker, "}}", ReplaceAll(kOpenMarker, "{{", text));
}

}  // namespace core
