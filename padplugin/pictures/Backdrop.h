// What lies beneath a control: the backdrop composed from the controls drawn before it, and the one
// backdrop the library holds while the editor changes the opacity of the selected object. The
// held backdrop belongs to the UI thread.
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

#include "padplugin/controls/DesignControl.h"

namespace padplugin {

/// The control's parent: its size in pixels and its controls in creation order.
struct ControlParent {
    QSize size;
    std::vector<const DesignControl*> controls;
};

/// Bitmap becomes a 24-bit bitmap of Control's size holding what the controls created before it
/// show at its place on a white parent: each earlier control whose box overlaps Control's is drawn
/// there in creation order (labels and shapes at their opacity, pictures stretched or at their own
/// size, other controls as they paint; skipped ones not at all). False, Bitmap unchanged, for an
/// empty parent or control size or a control that cannot be drawn.
bool ComposeBackdrop(const DesignControl& control, const ControlParent& parent, QImage& bitmap);

/// FreeBackdrop, then the held backdrop composed for Control; false when composing fails.
bool CaptureBackdrop(const DesignControl& control, const ControlParent& parent);
/// Drops the held backdrop.
void FreeBackdrop();
/// The held backdrop; null when none is held.
const QImage* HeldBackdrop();

}  // namespace padplugin
