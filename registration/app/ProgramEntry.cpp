#include "registration/app/ProgramEntry.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineUrlScheme>

#include "core/ui/MessageBoxes.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"

namespace registration {

void PrepareApplication() {
    // Links of the form "donothing:..." reach the navigation handler and go nowhere.
    QWebEngineUrlScheme scheme("donothing");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    if (!QWebEngineUrlScheme::schemeByName("donothing").name().isEmpty()) return;
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int RunOrvanta(int argc, char** argv, TForm1::PageFactory pageFactory) {
    PrepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    core::InstallQtMessageSink();

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    TForm1 window(arguments, TForm1::DefaultServices(), std::move(pageFactory));
    window.onRegisterClassic = [&window] {
        RegisterClassic(ProgramBadgePrint(), window.Host(), window.HtmlFolder(),
                        [&window] { window.timAfterReg()->start(); });
    };
    window.FormCreate();
    // The layout-folder dialog ("Layoutmapp") is made by each printing::SelectLayoutDir call and
    // freed after it; nothing of it lives beside the window.
    window.ShowInMode();
    return app.exec();
}

}  // namespace registration
