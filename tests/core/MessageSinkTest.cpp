#include <gtest/gtest.h>

#include <vector>

#include "core/MessageSink.h"
#include "core/ProgramHome.h"
#include "tests/core/RecordingSink.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

using testsupport::RecordingSink;

TEST(MessageSink, DefaultButtonOfEachBoxType) {
    using namespace core;
    const struct {
        int flags, result;
    } rows[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDNO},  // no third button: the last one
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(DefaultBoxResult(row.flags), row.result);
    }
}

TEST(MessageSink, DefaultSinkLogsTheBoxAndAnswersTheDefault) {
    TempDir home;
    core::SetProgramFolder(home.path());
    ASSERT_TRUE(WriteFileBytes(home.file("log.txt"), ""));
    EXPECT_EQ(core::ShowAppMessageBox("Spara?", "", core::MB_YESNO, core::MB_DEFBUTTON2), core::IDNO);
    EXPECT_EQ(core::ShowDebugBox("steg 2"), core::IDOK);
    core::SetProgramFolder(testsupport::TestProgramHome());
    const std::string log = ReadFileBytes(home.file("log.txt"));
    EXPECT_NE(log.find(" Orvanta: Spara?\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" String: steg 2\r\n"), std::string::npos) << log;
}

TEST(MessageSink, InstalledSinkSeesEveryBox) {
    auto sink = std::make_shared<RecordingSink>();
    sink->answer = core::IDNO;
    EXPECT_EQ(core::SetMessageSink(sink), nullptr);
    EXPECT_EQ(core::ShowAppMessageBox("Text", "Egen", core::MB_YESNO, core::MB_ICONQUESTION), core::IDNO);
    core::ShowInfoBoxFmt("%d filer", {3});
    core::ShowDebugBox("steg");
    EXPECT_EQ(core::SetMessageSink(nullptr), sink);
    ASSERT_EQ(sink->boxes.size(), 3u);
    EXPECT_EQ(sink->boxes[0].caption, "Egen");
    EXPECT_EQ(sink->boxes[0].flags, core::MB_YESNO | core::MB_ICONQUESTION);
    EXPECT_EQ(sink->boxes[1].caption, "Orvanta");
    EXPECT_EQ(sink->boxes[1].flags, core::MB_ICONINFORMATION);
    EXPECT_FALSE(sink->boxes[1].debugBox);
    EXPECT_EQ(sink->boxes[2].caption, "String");
    EXPECT_EQ(sink->boxes[2].flags, core::MB_ICONINFORMATION | core::MB_SYSTEMMODAL);
    EXPECT_TRUE(sink->boxes[2].debugBox);
}
