// A program home for the mail tests: the mail logs and "log.txt" made per test as each needs
// them, the program settings file with the test authority as [TLS] "CAFile" and the [Mail] keys
// of the test, and helpers to read what the workers wrote.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "core/ProgramHome.h"
#include "core/TlsSettings.h"
#include "services/WorkerThreads.h"
#include "services/mail/MailSettings.h"
#include "tests/core/TestPeers.h"
#include "tests/support/TestSupport.h"

namespace mailtest {

class MailHome : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* name : {"MailLog.txt", "MailLogOK.txt", "MailLogFailed.txt", "log.txt"})
            fs::remove(Home() + name);
        fs::remove_all(Home() + "Plugin");
        UseSettings("");
    }
    void TearDown() override { EXPECT_TRUE(services::WaitForWorkers(60000)); }

    static std::string Home() { return testsupport::TestProgramHome(); }
    static void Create(const std::string& name) { testsupport::WriteFileBytes(Home() + name, ""); }
    static std::string Read(const std::string& name) { return testsupport::ReadFileBytes(Home() + name); }

    /// Writes the settings file with the test authority and the given [Mail] lines ("Key=value"
    /// each ending in CR LF) and loads the TLS and mail settings, as start-up does.
    static void UseSettings(const std::string& mailLines) {
        testsupport::WriteFileBytes(
            core::ProgramIniFileName(),
            "[TLS]\r\nCAFile=" + testpeers::TestCertificates().caFile + "\r\n[Mail]\r\n" + mailLines);
        core::LoadTlsSettings();
        services::LoadMailSettings();
    }

    /// The one line of a mail log file without its time stamp; fails when the file holds other
    /// than one stamped line.
    static std::string OnlyLine(const std::string& name) {
        const std::string text = Read(name);
        static const std::regex stamp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
        if (text.size() < 22 || !std::regex_match(text.substr(0, 20), stamp) ||
            text.substr(text.size() - 2) != "\r\n" || text.find("\r\n") + 2 != text.size()) {
            ADD_FAILURE() << name << " does not hold exactly one line: " << text;
            return {};
        }
        return text.substr(20, text.size() - 22);
    }
};

/// The text of a quoted-printable part body.
inline std::string DecodeQuotedPrintable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (text.compare(i + 1, 2, "\r\n") == 0) {
            i += 2;  // soft line break
        } else if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

}  // namespace mailtest
