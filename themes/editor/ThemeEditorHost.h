// What the theme editor needs of the main window: the start theme and the active-theme list it
// hands back, the field order, the main browser's width (the preview's zoom), the photo's
// capture method, the host fields and their values for the recipient filter, and the page the
// preview shows (which decides what its page calls reach). The main window implements it; tests
// fake it. Texts are Windows-1252. UI thread only.
#pragma once

#include <string>
#include <string_view>

class QObject;
class QWebEnginePage;

namespace themes {

class ThemeEditorHost {
public:
    virtual ~ThemeEditorHost() = default;

    /// The start theme: a theme's folder name, "-1" for the front page.
    virtual std::string StartTheme() = 0;
    virtual void SetStartTheme(const std::string& theme) = 0;
    /// The active themes offered on the front page, a TAB list of theme names. The setter writes
    /// it where the page commands read it at once.
    virtual std::string ActiveThemes() = 0;
    virtual void SetActiveThemes(const std::string& list) = 0;
    /// The registration fields, a TAB list.
    virtual std::string FieldOrder() = 0;
    virtual void SetFieldOrder(const std::string& order) = 0;
    /// The width of the main window's browser in pixels (may be 0 before it is laid out).
    virtual int MainBrowserWidth() = 0;
    /// The photo's capture method (4: none).
    virtual int PhotoMethod() = 0;
    /// The host fields as a TAB list, with their captions (name=caption items) when asked.
    virtual std::string HostFieldList(bool withCaptions) = 0;
    /// The values of one host column, a TAB list.
    virtual std::string HostColumnValues(std::string_view column) = 0;
    /// A new page for the preview browser, owned by Parent.
    virtual QWebEnginePage* CreatePreviewPage(QObject* parent) = 0;
};

}  // namespace themes
