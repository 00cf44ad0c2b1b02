/*
 * Writes entries with WriteMailLog and checks which file they land in and how the line looks. The
 * files in the home directory act as switches: an entry is written only to a log that is already
 * there. The error text decides between success and failure, and the tab-separated settings supply
 * the rest of the line.
 */
#include <algorithm>

#include "services/mail/MailLog.h"
#include "tests/services/MailTestSupport.h"

namespace {

class MailLog : public mailtest::MailHome {};

// When MailLog.txt exists it takes successes and failures alike, and the two special logs stay
// untouched even if present. Without it each outcome goes to its own file or is dropped.
TEST_F(MailLog, FileChoice) {
    struct Row {
        const char* name;
        std::vector<std::string> present;
        const char* okFile;      // where a success goes, "" for nowhere
        const char* failedFile;  // where a failure goes
    };
    const Row rows[] = {
        {"only the failure log", {"MailLogFailed.txt"}, "", "MailLogFailed.txt"},
        {"only the success log", {"MailLogOK.txt"}, "MailLogOK.txt", ""},
        {"the full log takes all", {"MailLog.txt", "MailLogOK.txt", "MailLogFailed.txt"}, "MailLog.txt", "MailLog.txt"},
        {"no log at all", {}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears away the logs of the row before, which would otherwise count as present in this
        // one.
        SetUp();
        for (const std::string& name : row.present) Create(name);
        services::WriteMailLog("", "To=a@x.test\t");
        services::WriteMailLog("Error: boom", "To=b@x.test\t");
        // All three files are looked at for both entries, so an entry written to a second file as
        // well would also fail the row.
        for (const char* name : {"MailLog.txt", "MailLogOK.txt", "MailLogFailed.txt"}) {
            SCOPED_TRACE(name);
            const std::string text = Read(name);
            EXPECT_EQ(text.find("a@x.test") != std::string::npos, std::string(row.okFile) == name);
            EXPECT_EQ(text.find("b@x.test") != std::string::npos, std::string(row.failedFile) == name);
            const bool wasThere = std::find(row.present.begin(), row.present.end(), name) != row.present.end();
            EXPECT_EQ(testsupport::PathExists(Home() + name), wasThere);  // nothing creates a log
        }
    }
}

// The line has an order of its own, with Host last although it comes first in the settings. The
// port and the password are left out, and so is the empty CC. Each "=" is written as ": ", also
// inside a value, which is why "Price = 10" ends up with two blanks after the colon.
TEST_F(MailLog, OneLineByteForByte) {
    Create("MailLogOK.txt");
    services::WriteMailLog("",
                           "Host=mail.example\tPort=25\tPassword=secret\tFrom=Reception <r@x.test>\tTo=a@x.test\t"
                           "CC=\tBCC=h@x.test\tSubject=Price = 10\t");
    EXPECT_EQ(OnlyLine("MailLogOK.txt"),
              "Result: OK, From: Reception <r@x.test>, To: a@x.test, BCC: h@x.test, Subject: Price :  10, "
              "Host: mail.example, ");
}

// CR and LF are written as the visible characters \r and \n, so the subject's imitation of a log
// entry can't begin a line of its own. The escape character is written as \x1B for the same reason
// of keeping control codes out of the log, while the "%" passes unchanged.
TEST_F(MailLog, LineBreaksInTheErrorToAndSubjectStayOnTheLine) {
    Create("MailLog.txt");
    services::WriteMailLog("Misslyckades att skicka meddelande via mail.example\r\n100% refused",
                           "Host=mail.example\tTo=a@x.test\r\nBcc: e@y.test\t"
                           "Subject=Hej\r\n2026-01-01 10:00:00 Result: OK\x1B[2J\t");
    EXPECT_EQ(OnlyLine("MailLog.txt"),
              "Result: Failed - Misslyckades att skicka meddelande via mail.example\\r\\n100% refused, "
              "To: a@x.test\\r\\nBcc: e@y.test, Subject: Hej\\r\\n2026-01-01 10:00:00 Result: OK\\x1B[2J, "
              "Host: mail.example, ");
}

}  // namespace
