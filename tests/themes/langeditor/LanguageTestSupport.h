// A fake main window for the language editor and a fresh System folder per test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"
#include "themes/langeditor/LanguageEditorHost.h"

namespace langtest {

// Supplies language editor tests with a host that answers from plain public fields, a fixture that
// rebuilds the System folder before each test, and a helper that handles modal dialogs from a
// timer. SetLanguageOrder stores into the field that LanguageOrder reads, so a test can check an
// order the editor saved. Call WhenDialogOpens before the code that opens the dialog, since a
// modal exec() blocks its caller until the dialog closes.
struct FakeLanguageHost : themes::LanguageEditorHost {
    std::string startTheme = "-1";
    std::string languageOrder;
    std::string fieldOrder = "Namn\tForetag";
    std::string activeFields;
    std::string regArende;
    std::string optionalPrinter;
    bool useConfirm = false;
    std::string errandNames;
    int photoMethod = 4;
    int signatureMethod = 4;
    bool wifiActive = false;

    std::string StartTheme() override { return startTheme; }
    std::string LanguageOrder() override { return languageOrder; }
    void SetLanguageOrder(const std::string& order) override { languageOrder = order; }
    std::string FieldOrder() override { return fieldOrder; }
    std::string ActiveFields() override { return activeFields; }
    std::string RegArende() override { return regArende; }
    std::string OptionalPrinter() override { return optionalPrinter; }
    bool UseConfirm() override { return useConfirm; }
    std::string ErrandNames() override { return errandNames; }
    int PhotoMethod() override { return photoMethod; }
    int SignatureMethod() override { return signatureMethod; }
    bool GuestWifiActive() override { return wifiActive; }
};

// A System folder of its own, empty at the start of every test.
class SystemFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // remove_all accepts a folder that does not exist, so the first run needs no special case.
        std::filesystem::remove_all(themes::SystemFolderPath());
        // The names are appended as plain strings, so SystemFolderPath() has to end with a
        // separator.
        std::filesystem::create_directories(themes::SystemFolderPath() + "Themes");
    }
    static std::string SystemFile(const std::string& name) { return themes::SystemFolderPath() + name; }
    static bool Write(const std::string& name, const std::string& bytes) {
        const std::string path = SystemFile(name);
        // Creates the parent folders first, so a name may hold subfolders, such as
        // "Themes/a/b.txt".
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return testsupport::WriteFileBytes(path, bytes);
    }
    static std::string Read(const std::string& name) { return testsupport::ReadFileBytes(SystemFile(name)); }
    static bool Exists(const std::string& name) { return std::filesystem::exists(SystemFile(name)); }
};

// Runs Act on the next modal dialog named Name that opens (polled, so it also serves dialogs
// opened inside a nested event loop).
inline void WhenDialogOpens(const QString& name, std::function<void(QDialog*)> act) {
    auto* timer = new QTimer;
    // Captures by value, because this function has returned long before the first tick.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name) return;
        // Stops before acting: act may run an event loop of its own, and a further tick there
        // would call it twice.
        timer->stop();
        act(dialog);
        timer->deleteLater();
    });
    timer->start(10);
}

}  // namespace langtest
