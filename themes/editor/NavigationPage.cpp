// "Navigering": the navigation buttons of theme pages (the NavigationButtons call).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "themes/PreviewDom.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// The width in pixels a fixed size starts from when the arguments hold none.
constexpr int kDefaultButtonWidth = 80;

// Works on the call's arguments in m_hint: fill() reads and shows them, while Changed() and save()
// build new ones from m_hint and the controls. The border check is the window's frame object 2,
// read and set through the window. A width of 0 in the box means that no width has been chosen
// yet, which Changed() relies on.
class NavigationPage : public ThemeEditorPage {
public:
    NavigationPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paNavi")); }

    void fill(const EditorPageContext& context) override {
        m_hint = GetBodyCallArgs("NavigationButtons", context.preview, false);
        Show(ReadNavigationArgs(m_hint));
    }

    bool save(bool reload) override { return WriteNavigation(reload); }

    // The controls apply to theme pages only, so they are disabled while the front page is shown.
    // This is decided again each time the tab is shown, because the page may have changed in
    // between; the values themselves are left alone.
    void tabShown() override {
        const bool themePage = !m_window.FrontPageShown();
        for (QWidget* control : {static_cast<QWidget*>(m_size), static_cast<QWidget*>(m_sizeLabel),
                                 static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_keyLabels)}) {
            control->setEnabled(themePage);
        }
    }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_size = new QComboBox(panel);
        m_size->setObjectName(QStringLiteral("cbObjNaviSize"));
        m_size->addItems({QStringLiteral("Automatisk"), QStringLiteral("Fast bredd")});
        m_sizeLabel = new QLabel(QStringLiteral("Storlek"), panel);
        m_width = new QSpinBox(panel);
        m_width->setObjectName(QStringLiteral("edNaviWidth"));
        m_width->setRange(0, 9999);
        m_keyLabels = new QCheckBox(QStringLiteral("Visa tangentinfo"), panel);
        m_keyLabels->setObjectName(QStringLiteral("ckNaviKeyLabels"));
        grid->addWidget(m_sizeLabel, 0, 0);
        grid->addWidget(m_size, 0, 1);
        grid->addWidget(m_width, 1, 1);
        grid->addWidget(m_keyLabels, 2, 0, 1, 2);
        grid->setRowStretch(3, 1);
        // Connected after addItems(), which already changes the index of the empty combo box. The
        // width box is not connected, so a typed width is written by save() or along with the next
        // change of another control.
        QObject::connect(m_size, &QComboBox::currentIndexChanged, panel, [this] { Changed(); });
        QObject::connect(m_keyLabels, &QCheckBox::toggled, panel, [this] { Changed(); });
        m_width->setVisible(false);
    }

    void Show(const NavigationValues& values) {
        m_size->setCurrentIndex(values.fixedWidth ? 1 : 0);
        // An automatic size puts 0 in the box, whatever width the values carry, so that a later
        // switch to fixed looks for a starting width.
        m_width->setValue(values.fixedWidth ? values.width : 0);
        m_width->setVisible(values.fixedWidth);
        m_keyLabels->setChecked(values.keyLabels);
        SetFrameObjectChecked(m_window, 2, values.border);
    }

    NavigationValues Current() const {
        NavigationValues values;
        values.fixedWidth = m_size->currentIndex() == 1;
        values.width = m_width->value();
        values.keyLabels = m_keyLabels->isChecked();
        values.border = FrameObjectChecked(m_window, 2);
        return values;
    }

    void Changed() {
        // Show() triggers this through the control signals as well; during a load it must not
        // write.
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        const bool fixed = m_size->currentIndex() == 1;
        m_width->setVisible(fixed);
        // A width already in the box is kept, so going from fixed 120 to automatic and back gives
        // 120 again. From 0, a width left in m_hint is used if it is above 0, otherwise 80. This
        // must precede the write, which reads the box through Current().
        if (fixed && m_width->value() == 0) {
            const auto stored = core::GetTabbedParamInt("width", m_hint, 0);
            m_width->setValue(stored > 0 ? static_cast<int>(stored) : kDefaultButtonWidth);
        }
        WriteNavigation(true);
    }

    bool WriteNavigation(bool reload) {
        // Returns true when there is nothing to write, so the caller sees no failure.
        if (m_window.Loading() || m_window.SpecialTheme() || m_window.IndexPath().empty()) return true;
        // The callback sets the controls back to the values in m_hint.
        const bool written = WriteCheckedCall(
            m_window, "NavigationButtons", m_hint, BuildNavigationArgs(m_hint, Current()),
            "Misslyckades att spara navigeringsknappar", false, [this] { Show(ReadNavigationArgs(m_hint)); });
        if (reload) m_window.ReloadPreview();
        return written;
    }

    TdlgSettings& m_window;
    std::string m_hint;  // the NavigationButtons arguments as stored
    QComboBox* m_size = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QSpinBox* m_width = nullptr;
    QCheckBox* m_keyLabels = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeNavigationPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<NavigationPage>(window, tab);
}

}  // namespace themes
