/*
 * Builds a settings dialog from the controls a V4L2 device lists. The constructor walks that list,
 * makes an editor showing the current value for each enabled control of a type it handles, and
 * connects the editor to SetControl, which writes the new value to the device. No value is kept
 * for undoing, and the dialog holds only a reference to the device, which must outlive it.
 */
#include "capture/video/CameraControlsDialog.h"

#include <linux/videodev2.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cstring>

#include "core/qt/QtText.h"

namespace capture {

namespace {

QString ControlName(const unsigned char* name, std::size_t size) {
    // The name sits in a fixed-size array, so the length is bounded by that size in case no zero
    // byte ends it.
    return QString::fromUtf8(reinterpret_cast<const char*>(name),
                             static_cast<qsizetype>(strnlen(reinterpret_cast<const char*>(name), size)));
}

}  // namespace

CameraControlsDialog::CameraControlsDialog(V4l2DeviceIF& device, const std::string& deviceName, QWidget* parent)
    : QDialog(parent), m_device(device) {
    setWindowTitle(core::CpToQString(deviceName));
    auto* form = new QFormLayout;
    v4l2_queryctrl query{};
    // The flag without an id asks for the first control. Each successful call puts the id it found
    // into query, and the loop ends when the device has no further control.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (m_device.Ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
        const v4l2_queryctrl ctrl = query;
        // The flag must be set again before the first continue below; without it the next call
        // would return the same control and the loop would not end.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        if (ctrl.flags & V4L2_CTRL_FLAG_DISABLED) continue;
        // Starts from the default value, which the editor shows if the device gives no current
        // one.
        v4l2_control current{ctrl.id, ctrl.default_value};
        m_device.Ioctl(VIDIOC_G_CTRL, &current);
        const QString name = ControlName(ctrl.name, sizeof ctrl.name);
        QWidget* editor = nullptr;
        switch (ctrl.type) {
            case V4L2_CTRL_TYPE_INTEGER: {
                auto* slider = new QSlider(Qt::Horizontal);
                slider->setRange(ctrl.minimum, ctrl.maximum);
                slider->setSingleStep(ctrl.step > 0 ? ctrl.step : 1);
                slider->setValue(current.value);
                // Connected after the value is set, so showing it does not write it back to the
                // device. The id is captured by value because ctrl ends with this pass of the
                // loop.
                connect(slider, &QSlider::valueChanged, this, [this, id = ctrl.id](int v) { SetControl(id, v); });
                editor = slider;
                break;
            }
            case V4L2_CTRL_TYPE_BOOLEAN: {
                auto* box = new QCheckBox;
                box->setChecked(current.value != 0);
                connect(box, &QCheckBox::toggled, this, [this, id = ctrl.id](bool on) { SetControl(id, on ? 1 : 0); });
                editor = box;
                break;
            }
            case V4L2_CTRL_TYPE_MENU:
            case V4L2_CTRL_TYPE_INTEGER_MENU: {
                auto* combo = new QComboBox;
                for (int i = ctrl.minimum; i <= ctrl.maximum; ++i) {
                    v4l2_querymenu item{};
                    item.id = ctrl.id;
                    item.index = static_cast<std::uint32_t>(i);
                    // A menu may have gaps, and an index the device refuses is skipped. With valid
                    // indexes 0, 1 and 3, the third entry stands at position 2, so the true index
                    // is kept as item data and read back on a change.
                    if (m_device.Ioctl(VIDIOC_QUERYMENU, &item) != 0) continue;
                    const QString text = ctrl.type == V4L2_CTRL_TYPE_MENU ? ControlName(item.name, sizeof item.name)
                                                                          : QString::number(item.value);
                    combo->addItem(text, i);
                    if (i == current.value) combo->setCurrentIndex(combo->count() - 1);
                }
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [this, combo, id = ctrl.id](int at) { SetControl(id, combo->itemData(at).toInt()); });
                editor = combo;
                break;
            }
            case V4L2_CTRL_TYPE_BUTTON: {
                auto* button = new QPushButton(name);
                connect(button, &QPushButton::clicked, this, [this, id = ctrl.id] { SetControl(id, 0); });
                editor = button;
                break;
            }
            default:
                // Continues the while loop, not the switch: a type without an editor, such as a
                // string, gets no row.
                continue;
        }
        editor->setObjectName(name);
        editor->setEnabled(
            !(ctrl.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)));
        // A button carries its name on itself, so its row has no label.
        form->addRow(ctrl.type == V4L2_CTRL_TYPE_BUTTON ? QString() : name, editor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The editors were made without a parent; joining the dialog's layout gives them one, so Qt
    // deletes them with the dialog.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CameraControlsDialog::SetControl(std::uint32_t id, int value) {
    v4l2_control control{id, value};
    m_device.Ioctl(VIDIOC_S_CTRL, &control);
}

}  // namespace capture
