#include "capture/dialogs/CaptureDialogIcons.h"

#include <QPixmap>
#include <QString>
#include <QTransform>

// Resources of a static library are registered by hand, once, before the first icon is read.
static void RegisterCaptureDialogResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(CaptureDialogs);
        return true;
    }();
    (void)registered;
}

namespace capture {

QIcon CaptureDialogIcon(const char* name) {
    RegisterCaptureDialogResources();
    return QIcon(QStringLiteral(":/capture/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

QIcon RotationIcon(int degrees) {
    const QPixmap upright = CaptureDialogIcon("rotation").pixmap(16, 16);
    return QIcon(upright.transformed(QTransform().rotate(degrees)));
}

}  // namespace capture
