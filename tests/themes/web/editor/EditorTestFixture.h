// The theme editor window on a fixture themes root in the test program home: a fake main window,
// the page text the fixtures share, and waits for the preview.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>
#include <string>
#include <vector>

#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "tests/support/TestSupport.h"
#include "themes/editor/ThemeEditorHost.h"
#include "themes/editor/ThemeEditorWindow.h"

namespace editortest {

// Stands in for the main window: the editor reads and writes these plain fields, so a test sets
// them before OpenWindow and reads them back to see what the editor sent.
class FakeHost : public themes::ThemeEditorHost {
public:
    // "-1" opens the editor on the front page; a theme is given by its folder name.
    std::string start = "-1";
    // Folder names with a tab between them, in list order, such as "A\tB".
    std::string active;
    std::string fieldOrder = "Namn\tForetag";
    int mainWidth = 1920;
    int photoMethod = 4;
    std::string hostFields;    // name=caption items
    std::string columnValues;  // the values of any column

    std::string StartTheme() override { return start; }
    void SetStartTheme(const std::string& theme) override { start = theme; }
    std::string ActiveThemes() override { return active; }
    void SetActiveThemes(const std::string& list) override { active = list; }
    std::string FieldOrder() override { return fieldOrder; }
    void SetFieldOrder(const std::string& order) override { fieldOrder = order; }
    int MainBrowserWidth() override { return mainWidth; }
    int PhotoMethod() override { return photoMethod; }
    std::string HostFieldList(bool) override { return hostFields; }
    std::string HostColumnValues(std::string_view) override { return columnValues; }
    // The page gets the given parent, which deletes it under Qt's ownership rules.
    QWebEnginePage* CreatePreviewPage(QObject* parent) override { return new QWebEnginePage(parent); }
};

// What the pages of a fixture look like: a style sheet, a body, the call the test needs.
inline std::string Page(const std::string& body) {
    // The wizardback paragraph gives scripts an element whose computed style they can read.
    return "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>\r\n<body>\r\n<p "
           "class=\"wizardback\">x</p>\r\n" +
           body + "</body></html>\r\n";
}
inline const char* const kStyle =
    "body {\r\n background-color: #FFFFFF; \r\n}\r\n.wizardback {\r\n color: #000000; \r\n}\r\n";

class EditorFixture : public ::testing::Test {
protected:
    // Removing "System" keeps files of an earlier test out of this one. The responder records each
    // box and answers it at once, so no test stops at a modal box.
    void SetUp() override {
        m_root = testsupport::TestProgramHome() + "System/Themes/";
        QDir(core::CpToQString(testsupport::TestProgramHome() + "System")).removeRecursively();
        core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return m_answer;
        });
    }
    // The responder captures this fixture, so it must not stay installed after the test.
    void TearDown() override {
        core::SetMessageBoxResponder({});
        m_window.reset();
    }

    themes::TdlgSettings& OpenWindow() {
        // A second call in one test builds the new window before the old one is destroyed.
        m_window = std::make_unique<themes::TdlgSettings>(m_host);
        m_window->show();
        m_window->Open();
        return *m_window;
    }
    // Waits until the preview loaded a page and the window filled its controls.
    bool WaitLoaded() {
        // Only a pageLoaded sent during this call counts. Call it straight after the step that
        // reloads the preview, with no event loop run in between, or the signal is missed and the
        // wait ends in false after 30 seconds.
        QEventLoop loop;
        bool loaded = false;
        auto connection = QObject::connect(m_window.get(), &themes::TdlgSettings::pageLoaded, &loop, [&] {
            loaded = true;
            loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        return loaded;
    }
    void Choose(int row) {
        // Row 0 is the front page and the themes follow by name, so with A and B on disk row 2 is
        // B.
        m_window->ChooseItem(row);
        ASSERT_TRUE(WaitLoaded());
    }
    std::string Eval(const QString& script) {
        QEventLoop loop;
        QString result;
        m_window->Preview()->runJavaScript(script, [&](const QVariant& value) {
            result = value.toString();
            loop.quit();
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return core::QStringToCp(result);
    }

    std::string m_root;
    FakeHost m_host;
    std::unique_ptr<themes::TdlgSettings> m_window;
    std::vector<std::string> m_boxes;
    // Read when a box appears, so a test can change the answer midway.
    int m_answer = core::IDOK;
};

}  // namespace editortest
