// "Språk": the language selector (the Languages call).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include "core/qt/QtText.h"
#include "themes/PreviewDom.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// Turns the call's arguments into control states and back. fill() keeps the argument text in
// m_hint and Show() spreads it over the controls; a change or a save goes through
// WriteLanguages(), which builds the new text from m_hint and Current(). The border check is not a
// control of this panel: it belongs to the window, as frame object 1.
class LanguagesPage : public ThemeEditorPage {
public:
    LanguagesPage(TdlgSettings& window, QWidget* tab) : m_window(window) { Build(NewSettingsPanel(tab, "paLang")); }

    void fill(const EditorPageContext& context) override {
        m_hint = GetBodyCallArgs("Languages", context.preview, false);
        Show(ReadLanguagesArgs(m_hint));
    }

    bool save(bool reload) override { return WriteLanguages(reload); }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(2);
        m_size = new QComboBox(panel);
        m_size->setObjectName(QStringLiteral("cbObjLangSize"));
        // The item order matters: Show(), Current() and Changed() take index 1 as the fixed
        // height.
        m_size->addItems({QStringLiteral("Automatisk"), core::CpToQString("Fast h\xF6jd")});
        m_height = new QSpinBox(panel);
        m_height->setObjectName(QStringLiteral("edLangHeight"));
        m_height->setRange(0, 9999);
        m_labels = new QCheckBox(QStringLiteral("Ledtexter"), panel);
        m_labels->setObjectName(QStringLiteral("ckLangLabels"));
        m_keyLabels = new QCheckBox(QStringLiteral("Visa tangentinfo"), panel);
        m_keyLabels->setObjectName(QStringLiteral("ckLangKeyLabels"));
        grid->addWidget(new QLabel(QStringLiteral("Storlek"), panel), 0, 0);
        grid->addWidget(m_size, 0, 1);
        grid->addWidget(m_height, 1, 1);
        grid->addWidget(m_labels, 2, 0, 1, 2);
        grid->addWidget(m_keyLabels, 3, 0, 1, 2);
        grid->setRowStretch(4, 1);
        // Connected only after the items are added, since the first item added to an empty combo
        // box already changes its index. The height box has no connection, so a typed height
        // reaches the page through save(). The lambdas hold this but live as long as panel, so the
        // page object must exist while panel can still send signals.
        QObject::connect(m_size, &QComboBox::currentIndexChanged, panel, [this] { Changed(); });
        QObject::connect(m_labels, &QCheckBox::toggled, panel, [this] { Changed(); });
        QObject::connect(m_keyLabels, &QCheckBox::toggled, panel, [this] { Changed(); });
        m_height->setVisible(false);
    }

    void Show(const LanguagesValues& values) {
        m_size->setCurrentIndex(values.fixedHeight ? 1 : 0);
        m_height->setValue(values.height);
        m_height->setVisible(values.fixedHeight);
        m_labels->setChecked(values.showLabels);
        m_keyLabels->setChecked(values.keyLabels);
        SetFrameObjectChecked(m_window, 1, values.border);
    }

    // The reverse of Show(). The height is passed on even in automatic mode, with fixedHeight
    // telling the two cases apart.
    LanguagesValues Current() const {
        LanguagesValues values;
        values.fixedHeight = m_size->currentIndex() == 1;
        values.height = m_height->value();
        values.showLabels = m_labels->isChecked();
        values.keyLabels = m_keyLabels->isChecked();
        values.border = FrameObjectChecked(m_window, 1);
        return values;
    }

    void Changed() {
        // The setters in Show() fire the same signals as the user does; the Loading() test keeps
        // filling the page from writing it.
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        m_height->setVisible(m_size->currentIndex() == 1);
        // The height comes from the element as the preview renders it, and must be set before the
        // write because Current() reads the box. With an element 24 pixels high, choosing the
        // fixed height starts from 24.
        m_height->setValue(GetElementHeightWait("imLanguage", m_window.Preview()));
        WriteLanguages(true);
    }

    bool WriteLanguages(bool reload) {
        // Having nothing to write counts as success, so true does not prove that a call was
        // written.
        if (m_window.Loading() || m_window.SpecialTheme() || m_window.IndexPath().empty()) return true;
        // The last argument is a callback that shows the values of m_hint again, dropping what the
        // controls held.
        const bool written = WriteCheckedCall(m_window, "Languages", m_hint, BuildLanguagesArgs(m_hint, Current()),
                                              "Misslyckades att spara spr\xE5kinst\xE4llningar", false,
                                              [this] { Show(ReadLanguagesArgs(m_hint)); });
        if (reload) m_window.ReloadPreview();
        return written;
    }

    TdlgSettings& m_window;
    std::string m_hint;  // the Languages arguments as stored
    QComboBox* m_size = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_labels = nullptr;
    QCheckBox* m_keyLabels = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeLanguagesPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<LanguagesPage>(window, tab);
}

}  // namespace themes
