/*
 * Paints the controls that lie under a given control onto a white canvas of the parent's size,
 * then cuts out that control's box. ComposeBackdrop does the work for any target image;
 * CaptureBackdrop aims it at the single image in Held(), which HeldBackdrop and FreeBackdrop
 * share.
 */
#include "padplugin/pictures/Backdrop.h"

#include <QPainter>
#include <exception>

namespace padplugin {

namespace {

QImage& Held() {
    static QImage backdrop;
    return backdrop;
}

// Each starts before the other ends, in x and in y.
bool Overlap(const QRect& a, const QRect& b) {
    return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() && a.top() < b.top() + b.height() &&
           b.top() < a.top() + a.height();
}

}  // namespace

bool ComposeBackdrop(const DesignControl& control, const ControlParent& parent, QImage& bitmap) {
    const QRect box = control.Bounds();
    if (parent.size.isEmpty() || box.isEmpty()) return false;
    try {
        QImage whole(parent.size, QImage::Format_RGB32);
        if (whole.isNull()) return false;
        whole.fill(Qt::white);
        {
            QPainter painter(&whole);
            for (const DesignControl* other : parent.controls) {
                // The list is in creation order, so everything from the control itself onwards
                // lies above it.
                if (other == &control) break;
                if (other == nullptr || other->Role() == BackdropRole::Skipped) continue;
                if (!Overlap(other->Bounds(), box)) continue;
                if (!other->DrawOnCanvas(painter, whole)) return false;
            }
        }
        QImage part(box.size(), QImage::Format_RGB32);
        if (part.isNull()) return false;
        part.fill(Qt::white);
        {
            QPainter painter(&part);
            // The negative offset brings the box's corner to 0, 0.
            painter.drawImage(-box.topLeft(), whole);
        }
        // Assigned last, so a failure leaves the caller's bitmap unchanged.
        bitmap = std::move(part);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CaptureBackdrop(const DesignControl& control, const ControlParent& parent) {
    // Freed first, or a failed composition would leave another control's backdrop held.
    FreeBackdrop();
    return ComposeBackdrop(control, parent, Held());
}

void FreeBackdrop() { Held() = QImage(); }

const QImage* HeldBackdrop() { return Held().isNull() ? nullptr : &Held(); }

}  // namespace padplugin
