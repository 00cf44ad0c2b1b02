// What the page commands, the language routines and the visit flow need of the main window and
// of the services behind it: their one road to the window. The main window implements it; tests
// use a recording stand-in. Every text is Windows-1252; paths are local
// file paths written with "/". UI thread only.
#pragma once

#include <QImage>
#include <optional>
#include <string>

#include "registration/visit/SavePost.h"

namespace registration {

class PageHost {
public:
    virtual ~PageHost() = default;

    /// The local path of the page shown last ("" before the first).
    virtual std::string CurrentUrl() = 0;
    /// Shows the page at Path once the running page call has returned; false when it cannot.
    virtual bool Navigate(const std::string& path) = 0;
    /// Shows the address Url (an encoded URL text: a web address, or a local page with a query)
    /// once the running page call has returned.
    virtual void NavigateToUrl(const std::string& url) = 0;
    /// Shows the start page of the active theme, or the classic mode (initWebPage).
    virtual void ShowStartPage() = 0;
    /// Shows the start page to the next visitor, once a visitor is done or gave up: in the site's
    /// first language (that of the first language button), then as ShowStartPage.
    virtual void ShowStartPageForNextVisitor() = 0;
    /// Starts the result timer, which brings the start page back.
    virtual void StartResultTimer() = 0;
    /// Closes the window. AskedByProgram: the program closes itself and no password is asked;
    /// otherwise the close query's password rule applies.
    virtual void CloseWindow(bool askedByProgram) = 0;
    /// The administrator login with a typed password.
    virtual void AdminLogin(const std::string& password) = 0;
    /// True in administrator mode.
    virtual bool AdminMode() = 0;
    /// Restarts the close-on-idle timer.
    virtual void RestartIdleTimer() = 0;
    /// Sets or clears the capture-running flag.
    virtual void SetCaptureRunning(bool running) = 0;

    /// Takes a picture with a capture method code and its capture settings section (a tabbed
    /// parameter string); Kind 1 is the photo, 2 the signature; Delay the capture dialog's
    /// automatic-capture delay for this call (0: the user takes it). False when none was taken.
    virtual bool TakePicture(int methodCode, const std::string& section, int kind, int delay, QImage* picture) = 0;
    /// Saves Picture as a JPEG file of the given quality (percent); false on failure.
    virtual bool SaveJpeg(const QImage& picture, const std::string& path, int quality) = 0;
    /// The capture service's method code of the photo (Kind 1) or the signature (2); no value while
    /// no capture service is bound (the capture settings section's "Method" item counts then).
    virtual std::optional<int> CaptureMethod(int kind) = 0;
    /// True once the guest Wi-Fi module has started.
    virtual bool WifiModuleStarted() = 0;
    /// True while a theme's page is shown rather than the classic page.
    virtual bool ThemePageShowing() = 0;
    /// Stops the result timer.
    virtual void StopResultTimer() = 0;
    /// Shows a classic page, a local file.
    virtual void ShowClassicPage(const std::string& path) = 0;

    /// The print field list's text: lines of a field name, TAB and value.
    virtual std::string PrintFieldListText() = 0;
    /// The welcome dialog with its upper and lower line, shown for the result time.
    virtual void ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) = 0;
    /// The theme version of the theme the open theme editor shows; no value unless the settings
    /// dialog is open and the theme editor exists and is visible.
    virtual std::optional<std::string> ThemeEditorVersion() = 0;
    /// The theme version of the shown theme ("1", "2" or "" in the classic mode).
    virtual std::string ThemeVersion() = 0;
    /// Prints and mails the evacuation list now.
    virtual void RunAlarmList() = 0;
    /// A card reading as if a reader had sent it; ReaderIndex, when given, becomes the current
    /// reader index first.
    virtual void ReaderEvent(const std::string& reading, std::optional<int> readerIndex) = 0;
    /// Saves and processes one registration (a tabbed parameter string of fields).
    virtual SaveOutcome SavePost(const std::string& fields) = 0;
};

/// The capture method code of the photo (Kind 1) or the signature (2): the host's capture
/// service's, else (no host, or none bound) the "Method" item of the capture settings section
/// (4, none, when it has no such item).
int CaptureMethodCode(PageHost* host, int kind);

}  // namespace registration
