// The settings dialog of a video device on the fake camera's controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSlider>

#include "capture/video/CameraControlsDialog.h"
#include "tests/capture/video/VideoTestSupport.h"

TEST(CameraControls, ListsTheControlsAndSendsEachChange) {
    videotest::Cameras cameras;
    auto device = cameras.folder.Factory()();
    // The dialog is built on the device's controls, so the device has to be open first.
    ASSERT_TRUE(device->Open(cameras.folder.Path() + "/video0"));
    capture::CameraControlsDialog dialog(*device, "Testbild");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Testbild"));
    auto* brightness = dialog.findChild<QSlider*>(QStringLiteral("Ljusstyrka"));
    auto* automatic = dialog.findChild<QCheckBox*>(QStringLiteral("Auto"));
    // findChild searches by object name and gives null when nothing matches; stop here before
    // either pointer is used.
    ASSERT_TRUE(brightness && automatic);
    EXPECT_EQ(brightness->value(), 128);
    EXPECT_EQ(brightness->maximum(), 255);
    EXPECT_TRUE(automatic->isChecked());

    // Both new values differ from the current ones, since Qt widgets signal no change when set to
    // the value they already have.
    brightness->setValue(200);
    automatic->setChecked(false);
    const auto& sent = cameras.folder.log.setControls;
    // Exactly two entries also shows that building the dialog sent nothing to the device.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, static_cast<std::uint32_t>(V4L2_CID_BRIGHTNESS));
    EXPECT_EQ(sent[0].value, 200);
    EXPECT_EQ(sent[1].id, static_cast<std::uint32_t>(V4L2_CID_AUTOGAIN));
    EXPECT_EQ(sent[1].value, 0);
}
