// "Tangentbord": the on-screen keyboard of a page that has one (the Keyboard call, which is only
// ever updated, never added) and its height in the style sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "themes/PageCalls.h"
#include "themes/PreviewDom.h"
#include "themes/StringListFile.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// Edits the on-screen keyboard settings of a page, which live in two places: the active and Caps
// Lock flags in the page's Keyboard call, the height in the style sheet. The fill method takes
// both from the preview and disables the controls when the page has no such call. Ticking a box
// rewrites the call from the stored arguments plus both flags, while choosing a height writes just
// the style rule. Writes are skipped while the window is loading or a special theme is open.
class KeyboardPage : public ThemeEditorPage {
public:
    KeyboardPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paKeyboard")); }

    void fill(const EditorPageContext& context) override {
        const bool hasCall = BodyHasCall("Keyboard", context.preview);
        for (QWidget* control : {static_cast<QWidget*>(m_active), static_cast<QWidget*>(m_capsLock),
                                 static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_heightLabel)}) {
            control->setEnabled(hasCall);
        }
        // Without the call the hint is emptied, so arguments of the page shown before cannot
        // linger. The controls keep their old values but are disabled.
        m_hint = hasCall ? GetBodyCallArgs("Keyboard", context.preview, false) : std::string();
        if (!hasCall) return;
        Show(ReadKeyboardArgs(m_hint));
        std::string height = GetRuleStyleValue(".Keyboard", "height", context.preview);
        // The entries are bare numbers, so "150px" has to become "150" to match one. A "100%" has
        // no unit to cut and passes through unchanged.
        if (const auto px = height.find("px"); px != std::string::npos) height.erase(px, 2);
        if (height.empty()) {
            m_height->setCurrentIndex(0);
        } else {
            core::SelectComboItem(m_height, height, 0);
        }
    }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_active = new QCheckBox(QStringLiteral("Aktiv"), panel);
        m_active->setObjectName(QStringLiteral("ckKeyboardActive"));
        m_capsLock = new QCheckBox(QStringLiteral("Caps Lock"), panel);
        m_capsLock->setObjectName(QStringLiteral("ckKeyboardCapsLock"));
        m_height = new QComboBox(panel);
        m_height->setObjectName(QStringLiteral("cbKeyboardHeight"));
        // Must stay the first entry, because fill and WriteHeight both take index 0 to mean
        // automatic.
        m_height->addItem(QStringLiteral("(Automatisk)"));
        for (int value : {50, 75, 100, 125, 150, 200, 250, 300, 350, 400, 450, 500})
            m_height->addItem(QString::number(value));
        m_heightLabel = new QLabel(core::CpToQString("H\xF6jd"), panel);
        grid->addWidget(m_active, 0, 0, 1, 2);
        grid->addWidget(m_capsLock, 1, 0, 1, 2);
        grid->addWidget(m_heightLabel, 2, 0);
        grid->addWidget(m_height, 2, 1);
        grid->setRowStretch(3, 1);
        // Only the user's own changes write (clicked and activated are not sent for changes made
        // by the program).
        QObject::connect(m_active, &QCheckBox::clicked, panel, [this] { WriteKeyboard(); });
        QObject::connect(m_capsLock, &QCheckBox::clicked, panel, [this] { WriteKeyboard(); });
        QObject::connect(m_height, &QComboBox::activated, panel, [this] { WriteHeight(); });
    }

    // Serves fill and also the undo after a failed write. The height is left out because it is not
    // part of the call's arguments.
    void Show(const KeyboardValues& values) {
        m_active->setChecked(values.active);
        m_capsLock->setChecked(values.capsLock);
    }

    void WriteKeyboard() {
        if (m_window.Loading() || m_window.SpecialTheme() || m_window.IndexPath().empty()) return;
        std::string html;
        // Looks at the file as it is now, not at the preview fill used. If it cannot be read or
        // has no Keyboard call, nothing is written, so the call is not added by accident.
        if (!ReadWholeFile(m_window.IndexPath(), html) || !BodyHasCall("Keyboard", html)) return;
        // Both flags are sent whichever box was clicked, and on failure the boxes return to what
        // the hint says.
        WriteCheckedCall(
            m_window, "Keyboard", m_hint, BuildKeyboardArgs(m_hint, {m_active->isChecked(), m_capsLock->isChecked()}),
            "Misslyckades att spara tangentbordsinst\xE4llningar", true, [this] { Show(ReadKeyboardArgs(m_hint)); });
    }

    void WriteHeight() {
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        // Index 0 is stored as "100%", while the others store their own text: index 3 gives "100",
        // a different value from the automatic one.
        const std::string value = m_height->currentIndex() == 0 ? "100%" : core::QStringToCp(m_height->currentText());
        m_window.StyleWrite(".Keyboard", "height", value, true, "Misslyckades att spara h\xF6jd p\xE5 tangentbord");
    }

    TdlgSettings& m_window;
    std::string m_hint;  // the Keyboard arguments as stored
    QCheckBox* m_active = nullptr;
    QCheckBox* m_capsLock = nullptr;
    QComboBox* m_height = nullptr;
    // Kept as a member so that fill can disable it together with its combo.
    QLabel* m_heightLabel = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeKeyboardPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<KeyboardPage>(window, tab);
}

}  // namespace themes
