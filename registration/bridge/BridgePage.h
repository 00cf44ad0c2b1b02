// The page of every browser view that shows visitor pages: it gives the pages window.external
// with the two synchronous calls ExGetSQL(text) and ExGetAny(text), and (in the main window)
// handles the browser events: the navigation requests, the page zoom and the recipient filter.
//
// The bridge: a script injected at document creation defines window.external; its functions
// call prompt() with a marker as the message and the argument as the default value, and this
// class answers such prompts in javaScriptPrompt. A call is answered only when the page's main
// frame shows a local file inside the program's System folder (symbolic links resolved) and the
// calling frame's origin is file:; anything else gets a script Error. The page's file is looked
// at once per loaded address. Each call carries a mark of its document, which the running state
// holds while the call is answered (State().run.callingDocument). Calls never nest: a call
// arriving while another runs (from any view, during a modal dialog) gets the Error "busy".
// Work that must not run inside a call (navigations, the start page, closing) goes through
// RunAfterCall. Texts cross as Windows-1252. UI thread only.
#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <string>

namespace registration {

class BridgePage : public QWebEnginePage {
    Q_OBJECT
public:
    enum class CallKind { Sql, Any };
    /// Answers one call: Text is the argument, Result the answer. False (with *error) makes the
    /// call fail at the page with a script Error. It may throw; the exception's message becomes
    /// the Error's message. Texts are Windows-1252.
    using CallHandler =
        std::function<bool(CallKind kind, const std::string& text, std::string& result, std::string* error)>;
    /// A main-frame navigation is starting: Url is the local path of a file: URL (with "?" and
    /// its query when it has one), else the URL text (Windows-1252). True lets it go on.
    using NavigationHandler = std::function<bool(const std::string& url)>;

    /// SystemFolder: the program's System folder (Windows-1252 path); only pages inside it may call.
    BridgePage(std::string systemFolder, CallHandler handler, QObject* parent = nullptr);
    BridgePage(std::string systemFolder, CallHandler handler, QWebEngineProfile* profile, QObject* parent = nullptr);

    /// Turns on the main window's browser events: Handler sees every main-frame navigation, and
    /// after each load a ZoomPercent other than 100 sets the body's zoom and the page's
    /// "Wizard(...)" call gives the recipient filter.
    void SetBrowserEvents(NavigationHandler handler, int zoomPercent);
    /// Sets the body zoom (percent) of the page shown now and of the pages loaded later.
    void ApplyZoom(int zoomPercent);
    /// The System folder whose pages may call (Windows-1252 path).
    void SetSystemFolder(std::string systemFolder) {
        m_systemFolder = std::move(systemFolder);
        m_canonicalSystem.clear();
        m_checkedPage.clear();
    }

    /// True while a page call is being answered (in any view).
    static bool CallRunning();
    /// Runs Action now when no call runs; else from a zero-delay timer after the running call's
    /// answer has been returned to its page.
    static void RunAfterCall(std::function<void()> action);

    /// The error text the page gets for a call it may not make.
    static constexpr const char* kRefused = "refused";
    static constexpr const char* kBusy = "busy";

protected:
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void Setup();
    bool MayCall(const QUrl& securityOrigin) const;
    /// True when Page is a local file inside the System folder (symbolic links resolved).
    bool IsSystemPage(const QUrl& page) const;
    QString Answer(CallKind kind, const QString& text);
    void DocumentComplete(bool ok);
    void RunZoomScript();

    std::string m_systemFolder;
    mutable QString m_canonicalSystem;   // the System folder's canonical path with "/", once it exists
    mutable QUrl m_checkedPage;          // the address whose file was looked at last ("" after a load started)
    mutable bool m_pageMayCall = false;  // the answer for m_checkedPage
    CallHandler m_handler;
    NavigationHandler m_navigation;
    int m_zoomPercent = 100;
    bool m_events = false;
};

/// The page-side text of a navigation URL as BridgePage hands it on (see NavigationHandler).
std::string NavigationUrlText(const QUrl& url);

}  // namespace registration
