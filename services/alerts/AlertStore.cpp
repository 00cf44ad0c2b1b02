#include "services/alerts/AlertStore.h"

#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/db/DbIni.h"
#include "core/qt/QtText.h"
#include "services/alerts/LegacyMailFile.h"

namespace services {

namespace {

std::string ReadSystemText(std::string_view name) {
    return core::QStringToCp(core::DbIniReadSystemStr(name).toString());
}

void WriteSystemText(std::string_view name, std::string_view value) {
    core::DbIniWriteSystem(name, core::CpToQString(value));
}

std::string MessageKey(std::string_view event, std::string_view channel, std::string_view part) {
    return "Alert." + std::string(channel) + "." + std::string(event) + "." + std::string(part);
}

std::string DisabledItem(std::string_view event, std::string_view channel) {
    return std::string(channel) + "." + std::string(event) + ".Disabled";
}

const std::string& LoadedSettings() {
    std::string& text = AlertSettingsText();
    if (text.empty()) {
        text = core::SemicolonsToTabs(ReadSystemText("Alert.Settings"));
        if (text.empty()) text = ConvertMailSettingsToAlertSettings();
    }
    return text;
}

}  // namespace

std::string& AlertSettingsText() {
    static std::string text;
    return text;
}

void ForgetAlertSettings() { AlertSettingsText().clear(); }

std::string GetAlertSettings() { return LoadedSettings(); }

void StoreAlertSettings(std::string_view settings) {
    AlertSettingsText() = std::string(settings);
    WriteSystemText("Alert.Settings", core::TabsToSemicolons(settings));
}

std::string GetVisitorEmailField() { return core::GetTabbedParam("Visitor.EmailField", LoadedSettings()); }

std::string GetVisitorSmsNumberField() { return core::GetTabbedParam("Visitor.SMSNumberField", LoadedSettings()); }

bool GetAlertMessageDisabled(std::string_view event, std::string_view channel) {
    const bool disabled = core::GetTabbedParam(DisabledItem(event, channel), LoadedSettings()) == "1";
    core::WriteLogLineFmt("GetAlertMessageDisabled - id: %s, typ: %s, res: %d ", {event, channel, disabled ? 1 : 0},
                          false, "log.txt");
    return disabled;
}

void SetAlertMessageDisabled(std::string_view event, std::string_view channel, bool disabled) {
    LoadedSettings();
    std::string& text = AlertSettingsText();
    text = core::SetTabbedParam(DisabledItem(event, channel), disabled ? "1" : "", text);
}

bool GetAlertMessage(std::string_view event, std::string_view channel, std::string* subject, std::string* body) {
    std::string s = ReadSystemText(MessageKey(event, channel, "Subject"));
    std::string b = ReadSystemText(MessageKey(event, channel, "Body"));
    if (core::IsSameText(event, "AreaRequest")) {
        if (s.empty()) s = "Du har bes\xF6k som beh\xF6ver godk\xE4nnas.";
        if (b.empty()) b = "Bes\xF6kare fr\xE5n {Foretag[DB]} beh\xF6ver godk\xE4nnas.";
    } else if (core::IsSameText(event, "AreaResponse")) {
        if (s.empty())
            s = "Svar fr\xE5n omr\xE5"
                "desansvarig";
        if (b.empty())
            b = "Bes\xF6k av {fnamn} {enamn} fr\xE5n {Foretag} {giltfrom} i omr\xE5"
                "de {areaname} {arearesponse}"
                "\r\n{arearesponsemessage}";
    }
    const bool result = !s.empty() || !b.empty();
    core::WriteLogLineFmt("GetAlertMessage - id: %s, typ: %s, subject: %s, body: %s, res: %d ",
                          {event, channel, s, b, result ? 1 : 0}, false, "log.txt");
    if (subject) *subject = std::move(s);
    if (body) *body = std::move(b);
    return result;
}

bool GetAlertMessageEx(std::string_view event, std::string_view channel, std::string* subject, std::string* body,
                       bool* disabled) {
    const bool result = GetAlertMessage(event, channel, subject, body);
    const bool off = GetAlertMessageDisabled(event, channel);
    if (disabled) *disabled = off;
    return result;
}

bool SetAlertMessage(std::string_view event, std::string_view channel, std::string_view subject,
                     std::string_view body) {
    WriteSystemText(MessageKey(event, channel, "Subject"), subject);
    WriteSystemText(MessageKey(event, channel, "Body"), body);
    return !subject.empty() || !body.empty();
}

bool SetAlertMessageEx(std::string_view event, std::string_view channel, std::string_view subject,
                       std::string_view body, bool disabled) {
    const bool result = SetAlertMessage(event, channel, subject, body);
    SetAlertMessageDisabled(event, channel, disabled);
    return result;
}

bool HasAlertMessage(std::string_view event, std::string_view channel) {
    if (GetAlertMessageDisabled(event, channel)) return false;
    if (!core::IsSameText(channel, "Email") && !core::IsSameText(channel, "SMS")) return false;
    return !ReadSystemText(MessageKey(event, channel, "Body")).empty();
}

std::string ConvertMailSettingsToAlertSettings() {
    const auto lines = ReadLegacyMailFile();
    if (!lines) return {};
    std::string settings;
    for (const char* name : {"SmtpServer", "SmtpPort", "SmtpUserID", "SmtpPassword"})
        settings = core::SetTabbedParam(name, LegacyMailValue(*lines, name), settings);
    settings = core::SetTabbedParam("Recipient.EmailFrom", LegacyMailValue(*lines, "SmtpFromEmail"), settings);
    const struct {
        const char* event;
        const char* subject;
        const char* body;
    } messages[] = {{"CheckedIn", "CheckedInSubject", "CheckedInBody"},
                    {"AreaRequest", "AreaSubject", "AreaBody"},
                    {"AreaResponse", "AreaResponseSubject", "AreaResponseBody"}};
    for (const auto& m : messages)
        SetAlertMessage(m.event, "Email", LegacyMailValue(*lines, m.subject),
                        LegacyLinesToText(LegacyMailValue(*lines, m.body)));
    return settings;
}

}  // namespace services
