#include "core/ui/QtMessageSink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <mutex>
#include <vector>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/UiThread.h"

using namespace core::literals;

namespace core {

namespace {

std::mutex g_responderMutex;
MessageBoxResponder g_responder;

MessageBoxResponder CurrentResponder() {
    std::lock_guard lock(g_responderMutex);
    return g_responder;
}

struct BoxButton {
    int result;
    QMessageBox::ButtonRole role;
};

// The buttons of each box type in the order Windows shows them.
std::vector<BoxButton> ButtonsOf(int flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return {{IDOK, QMessageBox::AcceptRole}, {IDCANCEL, QMessageBox::RejectRole}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, QMessageBox::RejectRole},
                    {IDRETRY, QMessageBox::AcceptRole},
                    {IDIGNORE, QMessageBox::AcceptRole}};
        case MB_YESNOCANCEL:
            return {{IDYES, QMessageBox::YesRole}, {IDNO, QMessageBox::NoRole}, {IDCANCEL, QMessageBox::RejectRole}};
        case MB_YESNO:
            return {{IDYES, QMessageBox::YesRole}, {IDNO, QMessageBox::NoRole}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, QMessageBox::AcceptRole}, {IDCANCEL, QMessageBox::RejectRole}};
        default:
            return {{IDOK, QMessageBox::AcceptRole}};
    }
}

std::string_view ButtonText(int result) {
    switch (result) {
        case IDOK:
            return "OK";
        case IDCANCEL:
        case IDABORT:
            return "Avbryt";
        case IDRETRY:
            return "Försök igen"_cp;
        case IDIGNORE:
            return "Ignorera";
        case IDYES:
            return "Ja";
        case IDNO:
            return "Nej";
    }
    return "OK";
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

int DefaultIndex(int flags, std::size_t count) {
    const int wanted = (flags & 0xF00) == MB_DEFBUTTON3 ? 2 : (flags & 0xF00) == MB_DEFBUTTON2 ? 1 : 0;
    return std::min<int>(wanted, static_cast<int>(count) - 1);
}

}  // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
    std::lock_guard lock(g_responderMutex);
    MessageBoxResponder previous = std::move(g_responder);
    g_responder = std::move(responder);
    return previous;
}

void InstallQtMessageSink() { SetMessageSink(std::make_shared<QtMessageSink>()); }

namespace {

// The box on the UI thread: pending events first, then the responder or a real QMessageBox.
int ShowBoxOnUiThread(std::string_view text, const std::string& title, int flags, bool debugBox) {
    const std::vector<BoxButton> buttons = ButtonsOf(flags);
    const int defaultIndex = DefaultIndex(flags, buttons.size());
    try {
        QCoreApplication::processEvents();
    } catch (...) {
    }
    QWidget* owner = debugBox ? nullptr : QApplication::activeWindow();

    if (MessageBoxResponder responder = CurrentResponder()) {
        MessageBoxRequest request{std::string(text), title, flags, 0, std::nullopt, debugBox};
        if (owner) request.owner = QStringToCp(owner->objectName());
        return responder(request);
    }

    QMessageBox box(owner);
    box.setWindowModality(Qt::ApplicationModal);
    if (!owner) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowTitle(CpToQString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(CpToQString(text));
    box.setIcon(IconOf(flags));
    QAbstractButton* escape = nullptr;
    int escapeResult = buttons[static_cast<std::size_t>(defaultIndex)].result;
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box.addButton(CpToQString(ButtonText(buttons[i].result)), buttons[i].role);
        results.emplace_back(button, buttons[i].result);
        if (static_cast<int>(i) == defaultIndex) box.setDefaultButton(button);
        if (buttons[i].result == IDCANCEL || buttons.size() == 1) {
            escape = button;
            escapeResult = buttons[i].result;
        }
    }
    if (escape) box.setEscapeButton(escape);
    box.exec();
    for (const auto& [button, result] : results)
        if (button == box.clickedButton()) return result;
    return escapeResult;  // closed without a button
}

}  // namespace

int QtMessageSink::ShowBox(std::string_view text, std::string_view caption, int flags, bool debugBox) {
    const std::string title(caption.empty() ? (debugBox ? std::string_view("String") : kApplicationTitle) : caption);
    if (IsUiThread()) return ShowBoxOnUiThread(text, title, flags, debugBox);

    // A worker hands the box to the UI thread and goes on at once with the default answer: it
    // never waits for the user. (Dropped, unshown, when the application ends first.)
    QCoreApplication* app = QCoreApplication::instance();
    if (!app ||
        !QMetaObject::invokeMethod(
            app,
            [text = std::string(text), title, flags, debugBox] { ShowBoxOnUiThread(text, title, flags, debugBox); },
            Qt::QueuedConnection))
        LogMessage("MessageBox not shown (worker thread): " + title + ": " + std::string(text));
    return DefaultBoxResult(flags);
}

}  // namespace core
