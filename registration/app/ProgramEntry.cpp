#include "registration/app/ProgramEntry.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineUrlScheme>

#include "core/ui/MessageBoxes.h"
#include "core/ui/QtTranslations.h"
#include "registration/RegistrationState.h"
#include "registration/settings/dialogs/FormatEditor.h"
#include "registration/visit/AlertSender.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/GuestWifi.h"
#include "registration/visit/ReaderEvent.h"
#include "registration/window/VisitorWindowHooks.h"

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

VisitServices DefaultVisitServices(services::ConnectedServices& connected) {
    return {std::make_unique<AlertSender>(connected), std::make_unique<ProgramGuestWifi>(connected)};
}

void ConnectMainWindow(TForm1& window, VisitServices services) {
    window.onRegisterClassic = [&window] {
        RegisterClassic(State().BadgePrint(), window.Host(), window.HtmlFolder(),
                        [&window] { window.timAfterReg()->start(); });
    };
    window.SetVisitServices(std::move(services.alerts), std::move(services.wifi));
    // Card readings, held while a picture is taken; the readings object lives as the window does.
    auto* readings = new HeldReadings(
        window.CaptureService(),
        [&window](const std::string& reading) {
            VisitFlowServices flow = window.VisitFlow();
            ReaderEvent(flow, window.Host(), reading);
        },
        &window);
    window.onReaderEvent = [readings](const std::string& reading, std::optional<int> readerIndex) {
        readings->Receive(reading, readerIndex);
    };
}

int RunOrvanta(int argc, char** argv, TForm1::PageFactory pageFactory) {
    PrepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvanta"));
    core::InstallQtMessageSink();
    // Qt's own dialogs speak the program's language.
    core::InstallQtTranslations();
    InstallVisitorWindowHooks();

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    // The format editor's token commands are those of the message templates.
    BindFieldTokenRoutines();
    // The running state lives as long as the window that uses it.
    RegistrationState state;
    ScopedRegistrationState installed(state);
    TForm1 window(arguments, TForm1::DefaultServices(), std::move(pageFactory));
    ConnectMainWindow(window, DefaultVisitServices(window.ConnectedService()));
    window.FormCreate();
    // The layout-folder dialog ("Layoutmapp") is made by each printing::SelectLayoutDir call and
    // freed after it; nothing of it lives beside the window.
    window.ShowInMode();
    return app.exec();
}

}  // namespace registration
