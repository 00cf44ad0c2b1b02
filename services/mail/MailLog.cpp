/*
 * Writes one line per mail result, built from an error text and the tabbed block of the message.
 * An empty error text means success, which decides both the Result wording and, unless a common
 * log file exists, the file used.
 */
#include "services/mail/MailLog.h"

#include <filesystem>

#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"

namespace services {

namespace {

// The error_code overload makes a failed lookup count as absent instead of throwing.
bool ProgramFileExists(std::string_view name) {
    std::error_code failure;
    return std::filesystem::exists(core::DiskPath(core::ProgramFolder() + std::string(name)), failure);
}

}  // namespace

std::string MailLogBody(std::string_view errorText, std::string_view block) {
    std::string body =
        "Result=" + (errorText.empty() ? std::string("OK") : "Failed - " + std::string(errorText)) + "\t";
    for (const char* name : {"From", "To", "CC", "BCC", "Subject", "Host"}) {
        const std::string value = core::GetTabbedParam(name, block);
        if (!value.empty()) body += std::string(name) + "=" + value + "\t";
    }
    // Separators are swapped last, over the whole body, so an equals sign in a value changes too:
    // Subject "a=b" is logged as "Subject: a: b".
    return core::ReplaceAll("\t", ", ", core::ReplaceAll("=", ": ", body));
}

void WriteMailLog(std::string_view errorText, std::string_view block) {
    try {
        const char* file = "MailLog.txt";
        // An existing MailLog.txt collects successes and failures alike; without it they go to
        // separate files.
        if (!ProgramFileExists(file)) file = errorText.empty() ? "MailLogOK.txt" : "MailLogFailed.txt";
        core::WriteLogLine(MailLogBody(errorText, block), false, file);
    } catch (...) {
        // A mail log line that cannot be written is lost.
    }
}

}  // namespace services
