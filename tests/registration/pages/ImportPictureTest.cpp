// The page commands "ImportPhoto" and "ImportSignature" on the real main window with the program's
// capture service: a picture file picked, cut and stored as the visit's JPEG in the temporary
// folder; a cancel; a close asked while the file picker is open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "capture/DefaultCaptureServices.h"
#include "capture/dispatch/CaptureRoutes.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/ui/MessageBoxes.h"
#include "registration/pages/PageCommands.h"
#include "registration/window/MainWindow.h"
#include "tests/support/TestSupport.h"

namespace {

using registration::TForm1;

class ImportPicture : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        m_previousResponder = core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return core::IDOK; });
        // The pictures go to a temporary folder of this test, not the machine's: one shared by
        // every account as /tmp is, in which the user's temporary folder is a folder of its own.
        if (const char* old = std::getenv("TMPDIR")) m_oldTemp = old;
        const std::string shared = m_home.path() + "tmp/";
        ASSERT_TRUE(testsupport::WriteFileBytes(shared + ".keep", ""));
        ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
        setenv("TMPDIR", shared.c_str(), 1);
        m_temp = core::TempFolder();
        ASSERT_EQ(m_temp, shared + "orvanta-" + std::to_string(::geteuid()) + "/");
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(qRgb(30, 120, 200));
        ASSERT_TRUE(picture.save(QString::fromStdString(m_picked), "JPEG"));
    }
    void TearDown() override {
        capture::SetPictureFilePicker({});
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    // The main window with the program's own services on a settings file whose [Import image]
    // holds Lines.
    std::unique_ptr<TForm1> Start(const std::string& lines) {
        EXPECT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), "[Import image]\r\n" + lines));
        auto window = std::make_unique<TForm1>(QStringList{}, TForm1::DefaultServices());
        window->FormCreate();
        window->ShowInMode();
        return window;
    }
    static std::string Command(TForm1& window, const char* command) {
        std::string result;
        registration::DoGetAny(window.Host(), command, result);
        return result;
    }
    static QSize SizeOf(const std::string& path) { return QImage(QString::fromStdString(path)).size(); }

    testsupport::TempDir m_home;
    std::string m_picked = m_home.path() + "visitor.jpg";
    std::string m_temp;
    std::string m_oldTemp;
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
};

TEST_F(ImportPicture, PickedFilesBecomeCutJpegsForThePage) {
    auto window = Start("Common=Delay=2\r\nPhoto=Method=3;Proportion=2:3\r\nSignature=Method=3\r\n");
    auto& capture = dynamic_cast<capture::DefaultCaptureServices&>(window->CaptureService());
    int delayWhilePicking = -1;
    QString picked = QString::fromStdString(m_picked);
    capture::SetPictureFilePicker([&] {
        delayWhilePicking = capture.CaptureDelay();
        return picked;
    });
    EXPECT_EQ(Command(*window, "PhotoMethod"), "3");
    EXPECT_EQ(Command(*window, "SignatureMethod"), "3");

    EXPECT_EQ(Command(*window, "ImportPhoto"), m_temp + "photo.jpg");
    EXPECT_EQ(SizeOf(m_temp + "photo.jpg"), QSize(320, 480));
    EXPECT_EQ(delayWhilePicking, 2);
    EXPECT_EQ(capture.CaptureDelay(), 0);

    EXPECT_EQ(Command(*window, "ImportSignature"), m_temp + "signature.jpg");
    EXPECT_EQ(SizeOf(m_temp + "signature.jpg"), QSize(640, 160));
    // Where no other account may look at them or put its own in their place.
    struct stat folder {};
    ASSERT_EQ(::lstat(m_temp.substr(0, m_temp.size() - 1).c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());

    // A cancelled pick: no path, the delay back at 0 and no capture left running.
    picked.clear();
    delayWhilePicking = -1;
    EXPECT_EQ(Command(*window, "ImportPhoto"), "");
    EXPECT_EQ(delayWhilePicking, 2);
    EXPECT_EQ(capture.CaptureDelay(), 0);
    EXPECT_FALSE(window->CaptureRunning());
    window->close();
}

TEST_F(ImportPicture, CloseAskedWhileThePickerIsOpenWaitsForTheCapture) {
    auto window = Start("Photo=Method=3\r\n");
    bool visibleAfterAsking = false;
    capture::SetPictureFilePicker([&] {
        window->CloseAskedByProgram();
        QApplication::processEvents();
        visibleAfterAsking = window->isVisible();
        return QString::fromStdString(m_picked);
    });
    EXPECT_EQ(Command(*window, "ImportPhoto"), m_temp + "photo.jpg");
    EXPECT_TRUE(visibleAfterAsking);
    EXPECT_EQ(SizeOf(m_temp + "photo.jpg"), QSize(360, 480));
    for (int wait = 0; wait < 40 && window->isVisible(); ++wait) QTest::qWait(50);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
