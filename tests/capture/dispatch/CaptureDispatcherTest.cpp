/*
 * Calls GetImageByMethod with recording routes in place of real devices and checks which route a
 * method code leads to, what it is handed and how its picture comes back. The route fills a
 * picture, which is then cut to the Proportion in the section or to the default of the kind, 3:4
 * for kind 1 and 4:1 for kind 2; kind 0 leaves it alone. A failed call must give false and keep
 * the caller's picture. The last two tests use the real file route, first with a replaced picker,
 * then with the Qt dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>
#include <filesystem>
#include <vector>

#include "capture/DefaultCaptureServices.h"
#include "capture/dispatch/CaptureDispatcher.h"
#include "core/Paths.h"
#include "tests/core/LogCapture.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

QImage Filled(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(qRgb(40, 90, 160));
    return image;
}

// Every route recording what it was given and answering with Answer.
struct RecordingRoutes {
    // The lambdas hold this, so the object must stay where it is and be alive during a capture.
    // They read answer when called, so a test may change it after the routes are set.
    explicit RecordingRoutes(capture::CaptureRoutes& routes) {
        routes.captureFromDirectShow = [this](const std::string& settings, QImage& bitmap) {
            calls.push_back("61 " + settings);
            bitmap = answer;
            return true;
        };
        routes.captureFromVideo = [this](const std::string& settings, QImage& bitmap) {
            calls.push_back("1 " + settings);
            bitmap = answer;
            return true;
        };
        routes.captureFromTwain = [this](const std::string& source, bool showDialog, QImage& bitmap) {
            calls.push_back("2 " + source + (showDialog ? " dialog" : " no dialog"));
            bitmap = answer;
            return true;
        };
        routes.loadImageFromFileDialog = [this](QImage& bitmap) {
            calls.push_back("3");
            bitmap = answer;
            return true;
        };
        routes.captureFromSignaturePad = [this](QImage& bitmap) {
            calls.push_back("51");
            bitmap = answer;
            return true;
        };
    }
    QImage answer = Filled(640, 480);
    std::vector<std::string> calls;
};

TEST(CaptureDispatch, CodesWithoutARouteGiveFalseAndTouchNothing) {
    capture::DefaultCaptureServices service;
    RecordingRoutes routes(service.Routes());
    const QImage before = Filled(2, 2);
    // Counted before and after, to show that no window is made for a code without a route.
    const auto widgetsBefore = QApplication::allWidgets().size();
    for (int method : {4, 41, 42, 43, 99, 0, -1}) {
        SCOPED_TRACE(method);
        QImage bitmap = before;
        EXPECT_FALSE(service.GetImageByMethod(method, "Proportion=all", &bitmap, 1));
        EXPECT_EQ(bitmap, before);
    }
    EXPECT_TRUE(routes.calls.empty());
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    EXPECT_FALSE(service.GetImageByMethod(3, "", nullptr, 1));
}

TEST(CaptureDispatch, RoutesReceiveTheirSectionSourceAndDialogFlag) {
    struct Row {
        const char* name;
        int method;
        std::string section;
        std::string call;
    };
    // Codes 61 and 1 hand over the section as it stands, and 51 hands over nothing. Code 2 is
    // taken apart into a source, from TwainDriver or else Driver, and a dialog flag that is off
    // for 0 and on for a missing or other value.
    const Row rows[] = {
        {"the capture window gets the whole section", 61, "Method=61\tDs-Source=Cam 1",
         "61 Method=61\tDs-Source=Cam 1"},
        {"the pad", 51, "Method=51", "51"},
        {"the video method", 1, "Method=1\tVideoDriver=Old", "1 Method=1\tVideoDriver=Old"},
        {"TWAIN source and TwainUI 0", 2, "TwainDriver=Scan A\tTwainUI=0", "2 Scan A no dialog"},
        {"older Driver and ScanUI fill in", 2, "Driver=Old\tScanUI=0", "2 Old no dialog"},
        {"the newer keys win over the older ones", 2, "Driver=Old\tScanUI=0\tTwainDriver=New\tTwainUI=1",
         "2 New dialog"},
        {"no keys: the current source with its dialog", 2, "", "2  dialog"},
        {"any TwainUI but 0 shows the dialog", 2, "TwainUI=x", "2  dialog"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        capture::DefaultCaptureServices service;
        RecordingRoutes routes(service.Routes());
        const std::string section = row.section;
        QImage bitmap;
        EXPECT_TRUE(service.GetImageByMethod(row.method, section, &bitmap, 1));
        EXPECT_EQ(routes.calls, std::vector<std::string>{row.call});
        EXPECT_EQ(section, row.section);
        // No row has a Proportion, so the default 3:4 applies to 640x480: the height stays and the
        // width becomes 480 * 3 / 4 = 360.
        EXPECT_EQ(bitmap.size(), QSize(360, 480));
    }
}

TEST(CaptureDispatch, KindZeroKeepsThePictureAsTheRouteGaveIt) {
    capture::DefaultCaptureServices service;
    RecordingRoutes routes(service.Routes());
    routes.answer = Filled(641, 480, QImage::Format_ARGB32);
    QImage bitmap;
    ASSERT_TRUE(service.GetImageByMethod(3, "Proportion=2:3", &bitmap, 0));
    EXPECT_EQ(bitmap, routes.answer);
    EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32);
    // With kind 1 the same section does count: the width becomes 480 * 2 / 3 = 320, and the format
    // changes to RGB32.
    ASSERT_TRUE(service.GetImageByMethod(3, "Proportion=2:3", &bitmap, 1));
    EXPECT_EQ(bitmap.size(), QSize(320, 480));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
}

TEST(CaptureDispatch, UnsetRoutesAndEmptyPicturesGiveFalse) {
    capture::DefaultCaptureServices service;
    service.Routes() = {};
    QImage bitmap = Filled(2, 2);
    for (int method : {61, 2, 3, 51}) EXPECT_FALSE(service.GetImageByMethod(method, "", &bitmap, 1)) << method;
    RecordingRoutes routes(service.Routes());
    // The route still returns true, so the empty picture alone makes the call fail.
    routes.answer = QImage();
    EXPECT_FALSE(service.GetImageByMethod(61, "", &bitmap, 1));
    EXPECT_EQ(bitmap, Filled(2, 2));
}

TEST(CaptureDispatch, ACallFromInsideARouteIsRefused) {
    LogCapture log;
    capture::DefaultCaptureServices service;
    // Both start with the value that fails the test, so a route that never ran would be noticed.
    bool nested = true;
    bool inProgressInside = false;
    service.Routes().loadImageFromFileDialog = [&](QImage& bitmap) {
        inProgressInside = service.CaptureInProgress();
        QImage other;
        // The inner call is refused and logged, while the outer one goes on to deliver its
        // picture.
        nested = service.GetImageByMethod(3, "", &other, 1);
        bitmap = Filled(640, 480);
        return true;
    };
    QImage bitmap;
    EXPECT_TRUE(service.GetImageByMethod(3, "", &bitmap, 2));
    EXPECT_EQ(bitmap.size(), QSize(640, 160));
    EXPECT_TRUE(inProgressInside);
    EXPECT_FALSE(nested);
    // The mark has to be cleared at the end, or later captures would be refused too.
    EXPECT_FALSE(service.CaptureInProgress());
    EXPECT_NE(log.Text().find("GetImageByMethod: a capture is already running\r\n"), std::string::npos);
}

TEST(CaptureDispatch, AnUnusableSpecCutsByTheDefaultAndIsLogged) {
    LogCapture log;
    capture::DefaultCaptureServices service;
    RecordingRoutes routes(service.Routes());
    QImage bitmap;
    ASSERT_TRUE(service.GetImageByMethod(51, "Proportion=35:45|30000", &bitmap, 2));
    // The same size as kind 2 gives without a spec, 640 / 4 = 160 high: a bad spec is logged and
    // does not cost the picture.
    EXPECT_EQ(bitmap.size(), QSize(640, 160));
    EXPECT_NE(log.Text().find("GetImageByMethod: unusable size spec 35:45|30000\r\n"), std::string::npos);
}

TEST(CaptureDispatch, PictureFilesThroughThePicker) {
    testsupport::TempDir folder;
    ASSERT_TRUE(Filled(640, 480).save(QString::fromStdString(folder.file("Foto.JPG")), "JPEG"));
    ASSERT_TRUE(Filled(300, 200).save(QString::fromStdString(folder.file("sign.bmp")), "BMP"));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("fake.jpg"), "not a picture"));
    struct Row {
        const char* name;
        std::string picked;  // "" cancels
        bool taken;
        QSize size;
    };
    // Kind 1 cuts 640x480 to 360x480 and 300x200 to 150x200, as 200 * 3 / 4 = 150. Sizes are
    // compared and not pixels, since JPEG does not keep those exactly.
    const Row rows[] = {
        {"a JPEG with an upper-case extension", folder.file("Foto.JPG"), true, {360, 480}},
        {"a BMP", folder.file("sign.bmp"), true, {150, 200}},
        {"a cancel", "", false, {}},
        {"a file that is not a picture", folder.file("fake.jpg"), false, {}},
        {"a file that is gone", folder.file("gone.jpg"), false, {}},
    };
    capture::DefaultCaptureServices service;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The picker holds a reference to row, so the previous one is put back before the row
        // ends.
        const capture::PictureFilePicker previous =
            capture::SetPictureFilePicker([&row] { return QString::fromStdString(row.picked); });
        QImage bitmap = Filled(2, 2);
        EXPECT_EQ(service.GetImageByMethod(3, "Method=3", &bitmap, 1), row.taken);
        EXPECT_EQ(bitmap.size(), row.taken ? row.size : QSize(2, 2));
        capture::SetPictureFilePicker(previous);
    }
}

TEST(PictureFileRoute, TheDialogOpensAmongTheUsersPicturesAndMakesNoFolder) {
    // Not the program's working folder: the pictures folder where there is one, else the home
    // folder; and nothing to create, rename or delete files or folders with.
    testsupport::TempDir home;
    // Copied into strings, since the pointer from getenv may stop being valid once setenv changes
    // the variable.
    const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string previousConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    // The user's own settings under this directory could name another pictures folder, so it is
    // moved into the temporary home as well.
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    struct Row {
        const char* name;
        bool picturesFolder;
        std::string start;
    };
    // absolutePath gives no slash at the end, so the one that ends home.path() is taken off.
    const Row rows[] = {
        {"a pictures folder", true, home.file("Pictures")},
        {"no pictures folder", false, home.path().substr(0, home.path().size() - 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.picturesFolder) {
            std::filesystem::create_directories(home.file("Pictures"));
            ASSERT_TRUE(Filled(300, 400).save(QString::fromStdString(home.file("Pictures/Foto.jpg")), "JPEG"));
        }
        std::string opened;
        bool canMakeFolders = true;
        uitest::WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            opened = dialog->directory().absolutePath().toStdString();
            // newFolderButton is part of Qt's own file dialog, not of a native one. An enabled
            // button or a missing ReadOnly option is enough to count as able to make folders.
            canMakeFolders = uitest::Child<QToolButton>(dialog, "newFolderButton")->isEnabled() ||
                             !dialog->testOption(QFileDialog::ReadOnly);
            if (row.picturesFolder) {
                dialog->selectFile(QStringLiteral("Foto.jpg"));
                // accept is protected in QFileDialog and public in QDialog; it is virtual, so the
                // file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        QImage bitmap;
        // Called directly, past GetImageByMethod, so the picture is not cut and keeps its 300x400.
        EXPECT_EQ(capture::LoadImageFromFileDialog(bitmap), row.picturesFolder);
        EXPECT_EQ(opened, row.start);
        EXPECT_FALSE(canMakeFolders);
        EXPECT_EQ(bitmap.size(), row.picturesFolder ? QSize(300, 400) : QSize(0, 0));
        // The next row needs a home without this folder.
        std::filesystem::remove_all(home.file("Pictures"));
    }
    setenv("HOME", previousHome.c_str(), 1);
    if (previousConfig.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1);
}

}  // namespace
