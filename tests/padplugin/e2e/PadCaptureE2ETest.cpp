/*
 * Runs the built pad module through the program's own binding, from the call that asks for a
 * signature to the picture that comes back. Each test installs the module in a temporary program
 * home, queues the signer's steps on a timer and then makes the call, whose modal signing window
 * those steps find and close. The steps must be queued first, because the call returns only when
 * the window is done. Some tests also look up entries in the loaded module directly, to change its
 * settings or fetch the signature as a file or text.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <string>

#include "capture/DefaultCaptureServices.h"
#include "capture/plugins/PadPluginIF.h"
#include "core/GenericDll.h"
#include "core/pad_plugin_abi.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/padplugin/SigningDriver.h"

namespace {

namespace fs = std::filesystem;
using padtest::Child;

// The signer draws a V across the signing area and presses Button ("PadSigningOk" or
// "PadSigningCancel") once the signing window shows.
void SignAV(const char* button) {
    padtest::WhenShown("PadSigningWindow", [button](QWidget* window) {
        padtest::MouseStroke(Child(window, "PadSigningArea"), {{64, 120}, {320, 360}, {576, 120}});
        QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
    });
}

bool Dark(const QImage& picture, int x, int y) { return qGray(picture.pixel(x, y)) < 128; }

// The built module in a program home's "Plugin/" folder with the pad's picture beside it.
class PadCaptureE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings folder lies outside the program home, so a size left by another test would
        // change the pictures here. It is removed before and after each test.
        fs::remove_all(SettingsFolder());
        QImage background(320, 199, QImage::Format_Mono);
        background.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        background.fill(0);  // stored inverted: white on the pad
        // QImage::save doesn't create folders, so this one has to exist first.
        fs::create_directories(home.file("Plugin/Interlink_redist"));
        ASSERT_TRUE(background.save(QString::fromStdString(home.file("Plugin/Interlink_redist/back.bmp")), "BMP"));
    }
    void TearDown() override { fs::remove_all(SettingsFolder()); }
    static std::string SettingsFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Travenor";
    }

    plugintest::PluginTestHome home;
    // Must stay declared after home: members are initialised in order of declaration and this one
    // calls home.Install.
    std::string module = home.Install("qxPlugin_ePad.so", "Plugin/qxPlugin_ePad.so");
};

TEST_F(PadCaptureE2E, TheSignerSignsAndTheProgramGetsTheJpeg) {
    capture::PadPluginIF binding;
    binding.InitePadPlugin(home.file("Plugin/"));
    SignAV("PadSigningOk");
    QByteArray bytes;
    ASSERT_TRUE(binding.GetePadJpegStream(bytes));
    const QImage picture = QImage::fromData(bytes, "JPEG");
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // The V at the picture's scale: its two arms and its foot.
    EXPECT_TRUE(Dark(picture, 192, 240));
    // The picture has the scale of the signing area, so stroke points can be used directly: (448,
    // 240) is halfway between (320, 360) and (576, 120), and (192, 240) is the same on the other
    // arm. The two light points lie between the arms and below the left one.
    EXPECT_TRUE(Dark(picture, 448, 240));
    EXPECT_TRUE(Dark(picture, 320, 359));
    EXPECT_FALSE(Dark(picture, 320, 120));
    EXPECT_FALSE(Dark(picture, 100, 400));

    SignAV("PadSigningCancel");
    QImage bitmap;
    // Cancelling is reported as false with the caller's image left null, and no picture file
    // appears in the home.
    EXPECT_FALSE(binding.GetePadSignatureBitmap(bitmap));
    EXPECT_TRUE(bitmap.isNull());
    EXPECT_FALSE(testsupport::PathExists(home.file("im.jpg")));

    // The program's own settings, set through the bound entry, choose the large picture.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the module is already loaded, so the setting reaches the
    // instance the binding uses.
    ASSERT_NE(handle, nullptr);
    auto settings = reinterpret_cast<dll_ePad_Settings_Func>(::dlsym(handle, "dll_ePad_Settings"));
    char16_t* text = core::NewWideText("Size=Large\t");
    // The entry takes the variable's address and may put another buffer there, so the free below
    // uses the pointer as it is after the call.
    settings(2, &text);
    std::free(text);
    ::dlclose(handle);
    SignAV("PadSigningOk");
    ASSERT_TRUE(binding.GetePadJpegStream(bytes));
    // One and a half times the 640 x 480 of the first signing.
    EXPECT_EQ(QImage::fromData(bytes, "JPEG").size(), QSize(960, 720));
    EXPECT_TRUE(binding.FreeePadPluginDll());
}

TEST_F(PadCaptureE2E, Route51CutsTheSignedPicture) {
    capture::DefaultCaptureServices service;
    service.LoadPlugins();
    SignAV("PadSigningOk");
    QImage bitmap;
    ASSERT_TRUE(service.GetImageByMethod(51, "Method=51\t", &bitmap, 2));
    // Full width but a third of the 480 rows.
    ASSERT_EQ(bitmap.size(), QSize(640, 160));
    int dark = 0;
    for (int x = 0; x < bitmap.width(); ++x)
        for (int y = 0; y < bitmap.height(); ++y) dark += Dark(bitmap, x, y);
    EXPECT_GT(dark, 100) << "the V's middle part";
    EXPECT_FALSE(testsupport::PathExists(home.file("im.jpg")));
    service.FreePlugins();
}

TEST_F(PadCaptureE2E, TheSignatureAsAFileOrAText) {
    capture::PadPluginIF binding;
    binding.InitePadPlugin(home.file("Plugin/"));
    // 0 means loaded. The load is asked for here because the RTLD_NOLOAD lookup below comes before
    // any signing that could bring the module in.
    ASSERT_EQ(binding.LoadePadPluginDll(true), 0);
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto getSignature = reinterpret_cast<dll_ePad_GetSignature_Func>(::dlsym(handle, "dll_ePad_GetSignature"));
    orv_short_text name{};
    const std::string file = home.file("sig.GIF");
    // The name is passed with a one-byte length and copied without a terminator, so the path must
    // stay within 255 bytes.
    name.length = static_cast<uint8_t>(file.size());
    file.copy(name.text, file.size());

    char16_t* data = core::NewWideText("kept");
    SignAV("PadSigningOk");
    EXPECT_EQ(getSignature(&name, &data), ORV_TRUE);
    // With a file name given, the picture goes to the file and the text variable keeps its
    // content.
    EXPECT_EQ(core::TakeWideText(data), "kept");
    EXPECT_EQ(QImage(QString::fromStdString(file), "GIF").size(), QSize(2560, 1920));

    orv_short_text none{};
    data = core::NewWideText("bmp");
    SignAV("PadSigningOk");
    // With an empty name the variable works both ways: it names the format going in and holds the
    // picture as base64 coming out.
    EXPECT_EQ(getSignature(&none, &data), ORV_TRUE);
    const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(core::TakeWideText(data)));
    EXPECT_EQ(QImage::fromData(bytes, "BMP").size(), QSize(2560, 1920));

    data = core::NewWideText("bmp");
    SignAV("PadSigningCancel");
    EXPECT_EQ(getSignature(&none, &data), ORV_FALSE);
    // After a cancel the variable still holds the format name, not a partial result.
    EXPECT_EQ(core::TakeWideText(data), "bmp");
    // No signer is queued for this call, so it has to refuse before it opens a window; otherwise
    // nothing would close it.
    EXPECT_EQ(getSignature(&none, nullptr), ORV_FALSE) << "no variable for the text";
    ::dlclose(handle);
    EXPECT_TRUE(binding.FreeePadPluginDll());
}

}  // namespace
