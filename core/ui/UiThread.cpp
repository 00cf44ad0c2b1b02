#include "core/ui/UiThread.h"

#include <QApplication>
#include <QThread>

namespace core {

bool IsUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && qobject_cast<QApplication*>(app) != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace core
