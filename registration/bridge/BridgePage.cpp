#include "registration/bridge/BridgePage.h"

#include <QFileInfo>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageRunState.h"
#include "themes/PreviewDom.h"

namespace registration {

namespace {

// The prompt message that marks a bridge call; the call's kind, ":" and the calling document's
// mark follow it. The answer starts with kOk or kFailed.
const QString kMarker = QStringLiteral("orvanta-bridge-call:");
const QString kSqlKind = QStringLiteral("sql");
const QChar kDocumentSeparator = QLatin1Char(':');
const QChar kOk = QLatin1Char('=');
const QChar kFailed = QLatin1Char('!');

const char* const kBridgeScript = R"JS(
(function () {
    'use strict';
    // A mark of this document, new with every document: the program tells one page's calls from
    // the next page's by it.
    var documentMark = Date.now().toString(36) + '.' + Math.random().toString(36).substring(2);
    function call(kind, text) {
        var answer = window.prompt('orvanta-bridge-call:' + kind + ':' + documentMark, String(text));
        if (answer === null) throw new Error('no answer from the program');
        if (answer.charAt(0) !== '=') throw new Error(answer.substring(1));
        return answer.substring(1);
    }
    var bridge = Object.freeze({
        ExGetSQL: function (sql) { return call('sql', sql); },
        ExGetAny: function (any) { return call('any', any); }
    });
    Object.defineProperty(window, 'external', { value: bridge, configurable: false, writable: false });
})();
)JS";

int g_callDepth = 0;
std::vector<std::function<void()>> g_afterCall;

void RunQueuedAfterCall() {
    if (g_callDepth > 0) return;
    auto actions = std::move(g_afterCall);
    g_afterCall.clear();
    for (auto& action : actions) action();
}

QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// Sets the running call's document mark in the running state for the call's time.
class CallingDocument {
public:
    explicit CallingDocument(QStringView mark) { State().run.callingDocument = core::QStringToCp(mark.toString()); }
    ~CallingDocument() { State().run.callingDocument.clear(); }
    CallingDocument(const CallingDocument&) = delete;
    CallingDocument& operator=(const CallingDocument&) = delete;
};

}  // namespace

namespace {

// Answers a request that got past the navigation handler with nothing.
class DoNothingHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestAborted); }
};

}  // namespace

std::string NavigationUrlText(const QUrl& url) {
    if (!url.isLocalFile()) return core::QStringToCp(url.toString());
    std::string text = core::QStringToCp(url.toLocalFile());
    if (url.hasQuery()) text += "?" + core::QStringToCp(url.query(QUrl::FullyEncoded));
    return text;
}

BridgePage::BridgePage(std::string systemFolder, CallHandler handler, QObject* parent)
    : QWebEnginePage(parent), m_systemFolder(std::move(systemFolder)), m_handler(std::move(handler)) {
    Setup();
}

BridgePage::BridgePage(std::string systemFolder, CallHandler handler, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_systemFolder(std::move(systemFolder)), m_handler(std::move(handler)) {
    Setup();
}

void BridgePage::Setup() {
    settings()->setDefaultTextEncoding(QStringLiteral("windows-1252"));
    // A registered scheme needs a handler in the profile, or Chromium drops its links before the
    // navigation request; "donothing" links are cancelled there and never loaded.
    const QByteArray doNothing = QByteArrayLiteral("donothing");
    if (!QWebEngineUrlScheme::schemeByName(doNothing).name().isEmpty() && !profile()->urlSchemeHandler(doNothing))
        profile()->installUrlSchemeHandler(doNothing, new DoNothingHandler(profile()));
    QWebEngineScript script;
    script.setName(QStringLiteral("orvanta-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromLatin1(kBridgeScript));
    scripts().insert(script);
    connect(this, &QWebEnginePage::loadFinished, this, &BridgePage::DocumentComplete);
    // Every load is checked anew, also of the same address (its file may have changed meanwhile).
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_checkedPage.clear(); });
}

void BridgePage::SetBrowserEvents(NavigationHandler handler, int zoomPercent) {
    m_navigation = std::move(handler);
    m_zoomPercent = zoomPercent;
    m_events = true;
}

bool BridgePage::CallRunning() { return g_callDepth > 0; }

void BridgePage::RunAfterCall(std::function<void()> action) {
    if (g_callDepth == 0) {
        action();
        return;
    }
    g_afterCall.push_back(std::move(action));
}

bool BridgePage::MayCall(const QUrl& securityOrigin) const {
    if (securityOrigin.scheme() != QLatin1String("file")) return false;
    const QUrl page = url();
    // The page's file is looked at once per loaded address: every call of the page gets the answer
    // of its first call until the address changes or another load starts.
    if (page == m_checkedPage && !m_checkedPage.isEmpty()) return m_pageMayCall;
    m_checkedPage = page;
    m_pageMayCall = IsSystemPage(page);
    return m_pageMayCall;
}

bool BridgePage::IsSystemPage(const QUrl& page) const {
    if (!page.isLocalFile() || m_systemFolder.empty()) return false;
    if (m_canonicalSystem.isEmpty()) {
        const QString folder = Canonical(core::CpToQString(m_systemFolder));
        if (folder.isEmpty()) return false;
        m_canonicalSystem = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    }
    const QString file = Canonical(page.toLocalFile());
    return !file.isEmpty() && file.startsWith(m_canonicalSystem);
}

bool BridgePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                  QString* result) {
    if (!msg.startsWith(kMarker)) return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
    const QStringView call = QStringView(msg).mid(kMarker.size());
    const qsizetype separator = call.indexOf(kDocumentSeparator);
    const QStringView kindText = separator < 0 ? call : call.left(separator);
    const CallKind kind = kindText == kSqlKind ? CallKind::Sql : CallKind::Any;
    if (!MayCall(securityOrigin)) {
        *result = kFailed + QLatin1String(kRefused);
    } else if (g_callDepth > 0) {
        *result = kFailed + QLatin1String(kBusy);
    } else {
        const CallingDocument document(separator < 0 ? QStringView() : call.mid(separator + 1));
        *result = Answer(kind, defaultValue);
    }
    return true;
}

QString BridgePage::Answer(CallKind kind, const QString& text) {
    ++g_callDepth;
    std::string answer;
    std::string error;
    bool ok = false;
    const std::string call = core::QStringToCp(text);
    if (const std::size_t lost = core::CountLostInCp1252(text); lost > 0) {
        // The stored 8-bit form keeps a "?" in their place; the call itself is not logged.
        const std::string name = kind == CallKind::Sql ? std::string("ExGetSQL") : call.substr(0, call.find(':'));
        core::LogMessage("Page call " + name + ": " + std::to_string(lost) +
                         " character(s) outside Windows-1252 replaced by \"?\"");
    }
    try {
        ok = m_handler && m_handler(kind, call, answer, &error);
        if (!m_handler) error = "no handler";
    } catch (const std::exception& e) {
        ok = false;
        error = e.what();
    } catch (...) {
        ok = false;
        error = "unexpected error";
    }
    --g_callDepth;
    if (g_callDepth == 0 && !g_afterCall.empty()) QTimer::singleShot(0, &RunQueuedAfterCall);
    return ok ? kOk + core::CpToQString(answer) : kFailed + core::CpToQString(error);
}

bool BridgePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!m_events || !isMainFrame || !m_navigation)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    return m_navigation(NavigationUrlText(url));
}

void BridgePage::DocumentComplete(bool ok) {
    if (!m_events || !ok) return;
    if (m_zoomPercent != 100) RunZoomScript();
    const std::string args = themes::GetBodyCallArgs("Wizard", this, false);
    std::string filter = core::GetTabbedParam("MotFilter", args);
    std::replace(filter.begin(), filter.end(), '|', '\t');
    State().run.recipientFilter = filter;
}

void BridgePage::ApplyZoom(int zoomPercent) {
    m_zoomPercent = zoomPercent;
    RunZoomScript();
}

void BridgePage::RunZoomScript() {
    runJavaScript(QStringLiteral("if (document.body) document.body.style.zoom = '%1';")
                      .arg(QString::number(m_zoomPercent / 100.0)));
}

}  // namespace registration
