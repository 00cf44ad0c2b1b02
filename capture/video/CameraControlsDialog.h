// The settings dialog of a video device: one row per control the device lists, an integer as a
// slider, a boolean as a check box, a menu as a combo box and a button as a push button; each
// change goes to the device at once. Errors of the device are ignored. Captioned with the device
// name (Windows-1252).
#pragma once

#include <QDialog>
#include <string>

#include "capture/video/V4l2DeviceIF.h"

namespace capture {

class CameraControlsDialog : public QDialog {
    Q_OBJECT
public:
    CameraControlsDialog(V4l2DeviceIF& device, const std::string& deviceName, QWidget* parent = nullptr);

private:
    void SetControl(std::uint32_t id, int value);

    V4l2DeviceIF& m_device;
};

}  // namespace capture
