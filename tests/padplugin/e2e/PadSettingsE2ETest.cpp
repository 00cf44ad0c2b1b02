// The pad settings dialog of the built module, reached as the program reaches it: the choices come
// back as the settings text, and a background edited through "Ändra" shows in the next signing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "capture/plugins/PadPluginIF.h"
#include "core/GenericDll.h"
#include "core/pad_plugin_abi.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/padplugin/SigningDriver.h"

namespace {

namespace fs = std::filesystem;
using padtest::Child;

void Click(QWidget* window, const char* button) {
    QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
}

// A program home holding a copy of the shipped "Plugin/" folder and the built module.
class PadSettingsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(SettingsFolder());
        fs::copy(std::string(ORVANTA_SOURCE_DIR) + "/dist/Plugin", home.file("Plugin"), fs::copy_options::recursive);
        module = home.Install("qxPlugin_ePad.so", "Plugin/qxPlugin_ePad.so");
    }
    void TearDown() override { fs::remove_all(SettingsFolder()); }
    static std::string SettingsFolder() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Travenor";
    }
    std::string Redist() const { return home.file("Plugin/Interlink_redist/"); }

    plugintest::PluginTestHome home;
    std::string module;
};

}  // namespace

TEST_F(PadSettingsE2E, TheChoicesComeBackAsTheSettingsText) {
    capture::PadPluginIF binding;
    binding.InitePadPlugin(home.file("Plugin/"));
    padtest::WhenShown("PadSettingsDialog", [](QWidget* dialog) {
        Child<QComboBox>(dialog, "cbSize")->setCurrentIndex(2);
        Child<QComboBox>(dialog, "cbPenSize")->setCurrentIndex(2);
        auto* colours = Child<QComboBox>(dialog, "cbPenColor");
        colours->setCurrentIndex(9);
        emit colours->activated(9);
        Click(dialog, "Button1");
    });
    ASSERT_TRUE(binding.ShowePadSettings());

    // The text itself, through the entry the binding calls.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto settings = reinterpret_cast<dll_ePad_Settings_Func>(::dlsym(handle, "dll_ePad_Settings"));
    padtest::WhenShown("PadSettingsDialog", [](QWidget* dialog) {
        EXPECT_EQ(Child<QComboBox>(dialog, "cbSize")->currentText(), QStringLiteral("Stor"));
        Click(dialog, "Button1");
    });
    char16_t* text = core::NewWideText("");
    EXPECT_EQ(settings(0, &text), ORV_TRUE);
    EXPECT_EQ(core::TakeWideText(text), "Size=Large\tPenSize=Bold\tPenColor=FF0000\t");
    ::dlclose(handle);
}

TEST_F(PadSettingsE2E, AnEditedBackgroundShowsInTheNextSigning) {
    // A blank picture beside the shipped layout: after "Ändra" and OK it shows the layout.
    QImage blank(320, 199, QImage::Format_Mono);
    blank.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    blank.fill(0);
    fs::remove(Redist() + "back.bmp");
    ASSERT_TRUE(blank.save(QString::fromStdString(Redist() + "back.bmp"), "BMP"));
    const std::string before = testsupport::ReadFileBytes(Redist() + "back.bmp");

    capture::PadPluginIF binding;
    binding.InitePadPlugin(home.file("Plugin/"));
    bool editorShown = false;
    padtest::WhenShown("PadSettingsDialog", [&editorShown](QWidget* dialog) {
        padtest::WhenShown("LayoutEditorWindow", [&editorShown](QWidget* editor) {
            editorShown = true;
            // The editor's tool icons come along in the module (resources of a static library).
            auto* textTool = Child<QToolButton>(editor, "tbFixedText");
            EXPECT_FALSE(textTool->icon().pixmap(16, 16).isNull());
            EXPECT_EQ(textTool->toolButtonStyle(), Qt::ToolButtonIconOnly);
            Click(editor, "btOK");
        });
        Click(dialog, "btEditBack");
        Click(dialog, "Button1");
    });
    ASSERT_TRUE(binding.ShowePadSettings());
    EXPECT_TRUE(editorShown);
    const std::string after = testsupport::ReadFileBytes(Redist() + "back.bmp");
    EXPECT_EQ(after.size(), 8022u);
    EXPECT_FALSE(after == before) << "back.bmp was not rendered again";

    // The signing area shows the picture at twice its size: the signing line lies about 295
    // pixels down, from about x 110 to 580.
    QImage area;
    padtest::WhenShown("PadSigningWindow", [&area](QWidget* window) {
        area = Child(window, "PadSigningArea")->grab().toImage();
        Click(window, "PadSigningCancel");
    });
    QByteArray bytes;
    EXPECT_FALSE(binding.GetePadJpegStream(bytes));
    ASSERT_FALSE(area.isNull());
    int dark = 0;
    for (int y = 280; y < 310; ++y) dark += qGray(area.pixel(340, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0) << "no signing line in the signing area";
    EXPECT_GT(qGray(area.pixel(340, 100)), 128) << "paper above the line";
}
