// "Formulär": the registration form of a theme page (the Wizard and SetFixedValues calls, the
// recipient filter, the field colour).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "printing/dialogs/ColorCombo.h"
#include "themes/DbFilterDialog.h"
#include "themes/FieldLists.h"
#include "themes/FixedValuesDialog.h"
#include "themes/PreviewDom.h"
#include "themes/editor/EditorPageSupport.h"
#include "themes/editor/ThemeEditorHost.h"
#include "themes/editor/ThemeEditorWindow.h"
#include "themes/editor/ThemePageArgs.h"

namespace themes {

namespace {

// Shows the settings of a theme page's registration form and writes changed ones back into the
// page's calls and style sheet. The fill method reads the stored arguments from the preview, keeps
// them as hints and spreads them over the controls. A change that triggers WriteWizard collects
// the controls into new arguments through Current and writes the Wizard call first, then
// SetFixedValues. A failed write goes back to the hints, so fill has to run before a write can
// mean anything. The field colour takes a separate path straight to the style sheet.
constexpr int kNoCaptureMethod = 4;          // the photo's capture method "none"
// A colour number holds blue in its high byte and red in its low one: blue B5, green 6B and red 00
// give 0xB56B00, which CSS spells 006BB5. FieldColorChanged passes it along when it asks the combo
// for its colour.
constexpr int kFieldBackDefault = 0xB56B00;  // 006BB5 as a colour number

// The item lists hold code page text while the widgets need Unicode. Current converts the chosen
// text back with QStringToCp, so both directions must use the same code page.
QStringList Texts(const std::vector<std::string>& items) {
    QStringList texts;
    for (const std::string& item : items) texts << core::CpToQString(item);
    return texts;
}

class FormPage : public ThemeEditorPage {
public:
    // The controls go into a panel the window already owns, so the tab widget handed in is not
    // used.
    FormPage(TdlgSettings& window, QWidget*) : m_window(window) { Build(window.paWiz()); }

    void fill(const EditorPageContext& context) override {
        // The front page leaves the hints and controls as the previous page set them. They cannot
        // reach the file from there, because WriteWizard does nothing while the front page is
        // shown.
        if (context.frontPage) return;
        ShowColorComboCss(*m_fieldBack, GetRuleStyleValue(".wizardback", "backgroundColor", context.preview));
        // A page without the call shows the defaults: a page switch then adds nothing, and only
        // a change of a setting adds the call, with that setting.
        m_hint =
            BodyHasCall("Wizard", context.preview) ? GetBodyCallArgs("Wizard", context.preview, false) : std::string();
        // Hint and edited copy start out equal, which means no edit is pending. EditFixedValues
        // changes the copy alone, and Revert copies the hint over it again.
        m_fixedHint = GetBodyCallArgs("SetFixedValues", context.preview, false);
        m_fixedValues = m_fixedHint;
        Show(ReadWizardArgs(m_hint));
    }

    // The frame page also comes in here, with reload set, when the form's entry in its object list
    // is ticked, since the border is part of the Wizard arguments.
    bool save(bool reload) override { return WriteWizard(reload); }

private:
    void Build(QWidget* panel) {
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 2);
        grid->setVerticalSpacing(1);
        grid->setHorizontalSpacing(4);
        auto label = [&](const char* text, int row, int column = 0) {
            auto* l = new QLabel(core::CpToQString(text), panel);
            grid->addWidget(l, row, column);
            return l;
        };
        auto combo = [&](const char* name, const QStringList& items, bool editable = false) {
            auto* box = new QComboBox(panel);
            box->setObjectName(QString::fromLatin1(name));
            box->addItems(items);
            box->setEditable(editable);
            return box;
        };
        auto spin = [&](const char* name) {
            auto* box = new QSpinBox(panel);
            box->setObjectName(QString::fromLatin1(name));
            // QSpinBox clamps what it is given, so a stored height of 900 would show as 800.
            box->setRange(0, 800);
            box->setSingleStep(10);
            return box;
        };
        // The literal is split because a hex escape takes in as many hex digits as follow: the "e"
        // after E5 would otherwise become part of the character. The order of the entries matters,
        // as index 1 stands for horizontal in Show and Current.
        m_ori = combo("cbWizOri", {core::CpToQString("St\xE5"
                                                     "ende"),
                                   QStringLiteral("Liggande")});
        // This combo is not placed in the grid and stays hidden, yet Show and Current still use it
        // for the height argument. As a child of the panel it would appear in the corner without
        // the hide call.
        m_height = combo("cbWizHeight", Texts(WizardHeightItems()));
        m_height->hide();
        m_labelInside = new QCheckBox(core::CpToQString("Ledtext i f\xE4lt"), panel);
        m_labelInside->setObjectName(QStringLiteral("ckWizLabelInside"));
        m_twidth = combo("cbWizTWidth", Texts(PercentItems()), true);
        // The index itself is the fiAlign value, so the entries must keep this order: 0 for not
        // used, 1 for the right edge, 2 for the bottom edge.
        m_fiAlign = combo("cbWizFIAlign", {core::CpToQString("(Anv\xE4nds ej)"), core::CpToQString("H\xF6gerkant"),
                                           QStringLiteral("Underkant")});
        m_fiWidth = combo("cbWizFIWidth", Texts(PercentItems()));
        m_fiHeight = spin("edWizFIHeight");
        m_pHeight = spin("edWizFIpHeight");
        m_filter = new QPushButton(QStringLiteral("Redigera"), panel);
        m_filter->setObjectName(QStringLiteral("btMotFilter"));
        m_fixed = new QPushButton(QStringLiteral("Redigera"), panel);
        m_fixed->setObjectName(QStringLiteral("btFieldFixedValues"));
        m_fieldBack = new printing::ColorCombo(panel);
        m_fieldBack->setObjectName(QStringLiteral("cbFieldBack"));
        printing::FillColorCombo(*m_fieldBack, "");

        label("Orientering", 0);
        grid->addWidget(m_ori, 0, 1);
        grid->addWidget(m_labelInside, 1, 0, 1, 2);
        label("Bredd", 2);
        grid->addWidget(m_twidth, 2, 1);
        label("Infof\xE4lt", 3);
        grid->addWidget(m_fiAlign, 3, 1);
        m_fiWidthLabel = label("Bredd", 4);
        grid->addWidget(m_fiWidth, 4, 1);
        m_fiHeightLabel = label("H\xF6jd", 5);
        grid->addWidget(m_fiHeight, 5, 1);
        m_pHeightLabel = label("Fotoh\xF6jd (pixlar)", 6);
        grid->addWidget(m_pHeight, 6, 1);
        label("Filtrera mottagare", 7);
        grid->addWidget(m_filter, 7, 1);
        label("Fasta f\xE4ltv\xE4rden", 8);
        grid->addWidget(m_fixed, 8, 1);
        label("F\xE4ltf\xE4rg", 9);
        grid->addWidget(m_fieldBack, 9, 1);
        grid->setRowStretch(10, 1);

        // The connections come after the combos are filled, because adding the first item moves
        // the index from -1 to 0 and would already send currentIndexChanged.
        auto writeWithReload = [this] { WriteWizard(true); };
        QObject::connect(m_ori, &QComboBox::currentIndexChanged, panel, writeWithReload);
        QObject::connect(m_height, &QComboBox::currentIndexChanged, panel, writeWithReload);
        // An editable combo needs two signals: activated for a choice from the list,
        // editingFinished for a width typed by hand. Neither is sent when Show sets the text.
        QObject::connect(m_twidth, &QComboBox::activated, panel, writeWithReload);
        QObject::connect(m_twidth->lineEdit(), &QLineEdit::editingFinished, panel, writeWithReload);
        QObject::connect(m_fiAlign, &QComboBox::currentIndexChanged, panel, [this] {
            // The enabled state must be right before the write, since Current skips disabled
            // controls. Going from index 0 to 1 enables the width and height, and so lets their
            // values into the arguments.
            UpdateEnabled();
            WriteWizard(true);
        });
        // A new width or photo height does not write by itself. Current picks it up at the next
        // WriteWizard, for instance through save.
        QObject::connect(m_fiWidth, &QComboBox::currentIndexChanged, panel, [this] { UpdateEnabled(); });
        QObject::connect(m_pHeight, &QSpinBox::valueChanged, panel, [this] { UpdateEnabled(); });
        QObject::connect(m_fieldBack, &QComboBox::activated, panel, [this] { FieldColorChanged(); });
        QObject::connect(m_filter, &QPushButton::clicked, panel, [this] { EditFilter(); });
        QObject::connect(m_fixed, &QPushButton::clicked, panel, [this] { EditFixedValues(); });
        UpdateEnabled();
    }

    // Decides more than looks: Current stores the info field's sizes and the photo height only
    // from enabled controls. The photo height needs both an info field and a capture method other
    // than "none".
    void UpdateEnabled() {
        const bool infoField = m_fiAlign->currentIndex() > 0;
        for (QWidget* w : {static_cast<QWidget*>(m_fiWidth), static_cast<QWidget*>(m_fiWidthLabel),
                           static_cast<QWidget*>(m_fiHeight), static_cast<QWidget*>(m_fiHeightLabel)}) {
            w->setEnabled(infoField);
        }
        const bool photo = infoField && m_window.Host().PhotoMethod() != kNoCaptureMethod;
        m_pHeight->setEnabled(photo);
        m_pHeightLabel->setEnabled(photo);
    }

    void Show(const WizardValues& values) {
        m_ori->setCurrentIndex(values.horizontal ? 1 : 0);
        m_height->setCurrentText(core::CpToQString(values.height));
        m_labelInside->setChecked(values.labelInside);
        // The text is set after the selection so that a width missing from the list still shows in
        // the edit field.
        core::SelectComboItem(m_twidth, values.twidth, -1);
        m_twidth->setCurrentText(core::CpToQString(values.twidth));
        m_fiAlign->setCurrentIndex(values.fiAlign);
        m_fiWidth->setCurrentText(core::CpToQString(values.fiwidth));
        m_fiHeight->setValue(values.fiheight);
        m_pHeight->setValue(values.pheight);
        // The border has no control on this page; entry 0 of the frame page's object list shows
        // it, and Current reads it from there.
        SetFrameObjectChecked(m_window, 0, values.border);
        m_filterRules = values.filter;
        UpdateEnabled();
    }

    // The values of the controls; a disabled one keeps the value stored, so it writes nothing.
    WizardValues Current() const {
        // Starting from the stored arguments is what preserves the disabled values. With fiheight
        // stored as 120 and the info field switched off, 120 is kept even if the spin box says
        // 200.
        WizardValues values = ReadWizardArgs(m_hint);
        values.horizontal = m_ori->currentIndex() == 1;
        values.height = core::QStringToCp(m_height->currentText());
        values.labelInside = m_labelInside->isChecked();
        values.twidth = core::QStringToCp(m_twidth->currentText());
        // A combo without a selection reports -1, which is stored as 0, not used.
        values.fiAlign = std::max(0, m_fiAlign->currentIndex());
        if (m_fiWidth->isEnabled()) values.fiwidth = core::QStringToCp(m_fiWidth->currentText());
        if (m_fiHeight->isEnabled()) values.fiheight = m_fiHeight->value();
        if (m_pHeight->isEnabled()) values.pheight = m_pHeight->value();
        values.border = FrameObjectChecked(m_window, 0);
        values.filter = m_filterRules;
        return values;
    }

    // Both writes in WriteWizard get this as their undo step, so a failure in either one resets
    // the controls, the filter rules and the fixed values together.
    void Revert() {
        Show(ReadWizardArgs(m_hint));
        m_fixedValues = m_fixedHint;
    }

    bool WriteWizard(bool reload) {
        // Skipping counts as success, so callers see no error. The Loading test also stops the
        // change signals that Show causes while a page is being loaded.
        if (m_window.Loading() || m_window.SpecialTheme() || m_window.FrontPageShown()) return true;
        const auto revert = [this] { Revert(); };
        if (!WriteCheckedCall(m_window, "Wizard", m_hint, BuildWizardArgs(m_hint, Current()),
                              "Misslyckades att spara formul\xE4rinst\xE4llningar", reload, revert)) {
            return false;
        }
        // Reached only when the Wizard call went through, and takes along fixed values edited
        // since the last write.
        return WriteCheckedCall(m_window, "SetFixedValues", m_fixedHint, m_fixedValues,
                                "Misslyckades att spara fasta f\xE4ltv\xE4rden", false, revert);
    }

    void FieldColorChanged() {
        if (m_window.Loading() || m_window.SpecialTheme()) return;
        const std::string color = ColorComboCss(*m_fieldBack, kFieldBackDefault);
        bool live = m_window.StyleWrite(".wizardback", "background-color", color, false,
                                        "Misslyckades att spara bakgrundsf\xE4rg", false);
        // The call stands before "&& live" so that the second rule is written even when the first
        // returned false. One reload then serves both.
        live = m_window.StyleWrite(".wizardnumcolor", "color", color, false,
                                   "Misslyckades att \xE4ndra bakgrundsf\xE4rg", false) &&
               live;
        if (!live) m_window.ReloadPreview();
    }

    void EditFilter() {
        // The dialog works on a copy, so the rules in use stay untouched when it returns false.
        std::string filter = m_filterRules;
        ThemeEditorHost& host = m_window.Host();
        if (!EditRecipientFilter(filter, host.HostFieldList(true), "Mottagarfilter",
                                 [&host](std::string_view column) { return host.HostColumnValues(column); })) {
            return;
        }
        m_filterRules = filter;
        WriteWizard(true);
    }

    void EditFixedValues() {
        const std::string& order = m_window.FieldOrder();
        std::string list =
            FixedValuesDialogList(m_fixedValues, order, [](std::string_view name) { return FieldDisplayName(name); });
        if (!EditFieldFixedValues(list)) return;
        // The same field order must be used here as when the list was built, and the old values go
        // in again as the base. Nothing is written yet: the result waits in m_fixedValues for the
        // next WriteWizard, whereas EditFilter writes at once.
        m_fixedValues = FixedValuesFromDialogList(m_fixedValues, list, order);
    }

    TdlgSettings& m_window;
    std::string m_hint;         // the Wizard arguments as stored
    // No control holds this text, so Show and Current carry it alongside the widgets.
    std::string m_filterRules;  // the recipient filter, rules joined by TAB
    std::string m_fixedHint;    // the SetFixedValues arguments as stored
    std::string m_fixedValues;  // the fixed values as edited
    QComboBox* m_ori = nullptr;
    QComboBox* m_height = nullptr;
    QCheckBox* m_labelInside = nullptr;
    QComboBox* m_twidth = nullptr;
    QComboBox* m_fiAlign = nullptr;
    QComboBox* m_fiWidth = nullptr;
    QLabel* m_fiWidthLabel = nullptr;
    QSpinBox* m_fiHeight = nullptr;
    QLabel* m_fiHeightLabel = nullptr;
    QSpinBox* m_pHeight = nullptr;
    QLabel* m_pHeightLabel = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_fixed = nullptr;
    printing::ColorCombo* m_fieldBack = nullptr;
};

}  // namespace

std::unique_ptr<ThemeEditorPage> MakeFormPage(TdlgSettings& window, QWidget* tab) {
    return std::make_unique<FormPage>(window, tab);
}

}  // namespace themes
