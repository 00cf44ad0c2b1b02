#include "printing/dialogs/DialogIcons.h"

#include <QString>

// Resources of a static library are registered by hand, once, before the first icon is read.
static void RegisterDialogResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(PrintingDialogs);
        return true;
    }();
    (void)registered;
}

namespace printing {

QIcon DialogIcon(const char* name) {
    RegisterDialogResources();
    return QIcon(QStringLiteral(":/printing/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

}  // namespace printing
