// The text page of the property bar: font, size, style, colour, justification, letter spacing
// and the text dialog of the selected texts (a group's members laid out again together).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/TextUtils.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/PropertyBarShared.h"
#include "layouteditor/ui/PropertyValues.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/RotateLabel.h"

namespace layouteditor {

namespace {

// The three kinds that the text page may change. The same test decides which boxes are written
// back to their lines.
bool IsTextKind(int kind) { return kind == kFixedText || kind == kDataText || kind == kCombinedText; }

}  // namespace

// Creates the controls of the text page and sends their changes to TextChanged. The font lists
// come from helpers and are connected afterwards.
void PropertyBar::BuildTextPage(QWidget* page) {
    m_cbFontName = MakeFontNameList(page, "cbFontName");
    connect(m_cbFontName, &QComboBox::currentIndexChanged, this, [this] { TextChanged(m_cbFontName); });
    m_cbFontSize = MakeFontSizeList(page, "cbFontSize");
    connect(m_cbFontSize, &QComboBox::currentIndexChanged, this, [this] { TextChanged(m_cbFontSize); });
    // A size picked in the list arrives through the index signal, a typed one through
    // editingFinished. The comparison with the applied size drops the second report of a size
    // already in use.
    connect(m_cbFontSize->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (BarCp(m_cbFontSize->currentText()) != m_appliedFontSize) TextChanged(m_cbFontSize);
    });
    m_toBold = MakeButton(page, "toBold", QStringLiteral("F"), QStringLiteral("Fet"), true);
    QFont bold = m_toBold->font();
    bold.setBold(true);
    m_toBold->setFont(bold);
    connect(m_toBold, &QToolButton::clicked, this, [this] { TextChanged(m_toBold); });
    m_toItalic = MakeButton(page, "toItalic", QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    QFont italic = m_toItalic->font();
    italic.setItalic(true);
    m_toItalic->setFont(italic);
    connect(m_toItalic, &QToolButton::clicked, this, [this] { TextChanged(m_toItalic); });
    m_btFontColor = MakeButton(page, "btFontColor", BarQ("F\xE4rg"), BarQ("F\xE4rg"));
    // The click changes no text. It records which button opened the colour menu and then shows it;
    // the colour reaches TextChanged later as an entry's tag.
    connect(m_btFontColor, &QToolButton::clicked, this, [this] {
        m_colorOpener = m_btFontColor;
        PopupBelow(m_pmFontColor, m_btFontColor);
    });
    const std::pair<const char*, const char*> justify[] = {
        {"toJustifyLeft", "V\xE4nsterjustera"}, {"toJustifyCenter", "Centrera"}, {"toJustifyRight", "H\xF6gerjustera"}};
    const char* const glyphs[] = {"\xE2\x87\xA4", "\xE2\x86\x94", "\xE2\x87\xA5"};
    for (int i = 0; i < 3; ++i) {
        m_justify[i] = MakeButton(page, justify[i].first, QString::fromUtf8(glyphs[i]), BarQ(justify[i].second), true);
        // The tags run from 1 to 3 for left, centre and right, and ApplyTextProperty reads them
        // so. LoadTextPage uses array positions 0 to 2 instead.
        m_justify[i]->setProperty("tag", i + 1);
        QToolButton* button = m_justify[i];
        connect(button, &QToolButton::clicked, this, [this, button] { TextChanged(button); });
    }
    m_btWordWrap = MakeButton(page, "btWordWrap", QStringLiteral("Text"), QStringLiteral("Text"));
    connect(m_btWordWrap, &QToolButton::clicked, this, [this] { TextChanged(m_btWordWrap); });
    MakeLabel(page, "laExtraSpace", QStringLiteral("Tillriktning:"));
    m_edExtraSpace = new QLineEdit(page);
    m_edExtraSpace->setObjectName(QStringLiteral("edExtraSpace"));
    m_edExtraSpace->setFixedWidth(36);
    page->layout()->addWidget(m_edExtraSpace);
    // Applied at every keystroke, so half-typed text reaches ApplyTextProperty as well.
    connect(m_edExtraSpace, &QLineEdit::textChanged, this, [this] { TextChanged(m_edExtraSpace); });
    auto* steps = new QWidget(page);
    auto* column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int step : {1, -1}) {
        auto* button = new QToolButton(steps);
        button->setObjectName(step > 0 ? QStringLiteral("btExtraSpaceUp") : QStringLiteral("btExtraSpaceDown"));
        button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setProperty("tag", step);
        button->setFixedSize(16, 11);
        column->addWidget(button);
        // The arrows only set the text. The field's textChanged signal then applies the new
        // spacing.
        connect(button, &QToolButton::clicked, this,
                [this, step] { m_edExtraSpace->setText(BarQ(StepSpacing(BarCp(m_edExtraSpace->text()), step))); });
    }
    page->layout()->addWidget(steps);
    // The text field with its data-field button is kept on a panel that never shows; texts are
    // edited through the text button.
    auto* hidden = new QWidget(page);
    hidden->setObjectName(QStringLiteral("paCombo"));
    auto* combo = new QLineEdit(hidden);
    combo->setObjectName(QStringLiteral("edCombo"));
    auto* comboField = new QToolButton(hidden);
    comboField->setObjectName(QStringLiteral("btComboField"));
    hidden->hide();
}

// ---- Text page ----

void PropertyBar::LoadTextPage() {
    for (QToolButton* button : {m_toBold, m_toItalic, m_justify[0], m_justify[1], m_justify[2]})
        SetGreyed(button, false);
    m_edExtraSpace->setEnabled(Count() == 1);
    for (int i = 0; i < Count(); ++i) {
        const LayoutObject* object = Selected(i);
        const padplugin::RotateLabel* label = object ? object->Label() : nullptr;
        if (!label) continue;
        const int align = label->alignment == printing::HAlign::Center  ? 1
                          : label->alignment == printing::HAlign::Right ? 2
                                                                        : 0;
        // The first selected text fills the page and becomes the yardstick for the rest. Filling
        // the lists fires their signals, so TextChanged sets UpdatingPropertyBar around this call.
        if (i == 0) {
            ShowFontFamily(m_cbFontName, label->font.family());
            const std::string fsp = HintKey(*object, "fsp");
            m_cbFontSize->setCurrentText(BarQ(fsp));
            m_appliedFontSize = fsp;
            m_toBold->setChecked(label->font.bold());
            m_toItalic->setChecked(label->font.italic());
            PressOnly(m_justify, m_justify[align]);
            m_edExtraSpace->setText(QString::number(label->extraSpace));
            continue;
        }
        // A style that differs from the first text greys the button. Once greyed it is not marked
        // again for further texts.
        if (label->font.bold() != m_toBold->isChecked() && !IsGreyed(m_toBold)) SetGreyed(m_toBold, true);
        if (label->font.italic() != m_toItalic->isChecked() && !IsGreyed(m_toItalic)) SetGreyed(m_toItalic, true);
        // A text with another justification greys the button that is down. With a left text first
        // and a right one second, the left button is greyed.
        if (!m_justify[align]->isChecked())
            for (QToolButton* button : m_justify)
                if (button->isChecked()) SetGreyed(button, true);
    }
}

// Handles every control of the text page. Button states are settled first, then the value is
// checked or asked for, and the objects are changed in one PropertyStep. The colour tag matters
// only for the colour button.
void PropertyBar::TextChanged(QObject* control, int colorTag) {
    LayoutObject* current = Current();
    // The style buttons take the state opposite to the current object's, whatever they showed.
    if (current && current->Label() && (control == m_toBold || control == m_toItalic)) {
        auto* button = static_cast<QToolButton*>(control);
        const QFont& font = current->Label()->font;
        SetGreyed(button, false);
        // Going by the object rather than the button gives a mixed selection a clear result: if
        // the current text is not bold and others are, the click makes all of them bold.
        button->setChecked(control == m_toBold ? !font.bold() : !font.italic());
    }
    for (QToolButton* button : m_justify)
        if (control == button) {
            for (QToolButton* other : m_justify) SetGreyed(other, false);
            PressOnly(m_justify, button);
        }
    if (UpdatingPropertyBar || !current) return;
    if (control == m_cbFontSize) {
        const std::string text = BarCp(m_cbFontSize->currentText());
        // The size must be a number above zero. For "abc" or "0" the message is shown, the last
        // applied size comes back and no object is touched.
        if (!ReadNumber(text) || *ReadNumber(text) <= 0) {
            core::ShowMessageBoxFlags(NotANumberMessage(text), 48);
            UpdatingPropertyBar = true;
            m_cbFontSize->setCurrentText(BarQ(m_appliedFontSize));
            UpdatingPropertyBar = false;
            return;
        }
        m_appliedFontSize = text;
    }
    // One colour for all: the entry (and its dialog) is asked once, on the current text's colour.
    std::optional<QColor> colour;
    // Zero means that the colour has no system colour number of its own to store.
    long long raw = 0;
    if (control == m_btFontColor) {
        const padplugin::RotateLabel* label = current->Label();
        colour = ColorOfEntry(colorTag, label ? label->fontColour : QColor(Qt::black), &raw);
        // Without a colour from the entry, nothing is changed.
        if (!colour) return;
    }
    SelectionManager& selection = m_window.Document().Selection();
    PropertyStep([&] {
        // In a group only the current text gets the property directly. Its group is then
        // restacked, laid out and aligned on the baselines, in that order, since each call works
        // on what the one before it placed.
        if (SelectionManager::IsGrouped(current)) {
            ApplyTextProperty(control, *current, colour, raw);
            selection.RestackGroupOf(current);
            selection.LayOutGroupOf(current);
            selection.AlignGroupBaselines(HintKey(*current, "grp"));
            // The run was laid out on the marks of the selected members.
            selection.ApplyMarkBounds();
        } else {
            std::vector<LayoutObject*> objects;
            // The objects are gathered before any is changed. ApplyTextProperty may run the event
            // loop, and the second loop then does not have to ask the selection again.
            for (int i = 0; i < Count(); ++i) objects.push_back(Selected(i));
            for (LayoutObject* object : objects) ApplyTextProperty(control, *object, colour, raw);
            selection.SyncMarksFromObjects();
        }
        // The boxes fitted to the text, and a group's run, go into the lines; a size that did not
        // change stays as the line gives it.
        LayoutDocument& doc = m_window.Document();
        // Goes through all texts in the document, not just the selected ones, because laying out a
        // group can move members that are not selected.
        for (const auto& object : doc.Objects())
            if (IsTextKind(object->Tag())) doc.WriteBoundsToLine(*object);
    });
    // The position fields show the box the text now has.
    m_window.ShowPosition(current);
    // Reloading would rewrite the spacing field while the user is typing. An emptied field counts
    // as 0 and would at once turn into "0", and the caret would jump.
    if (control != m_edExtraSpace) {
        UpdatingPropertyBar = true;
        LoadTextPage();
        UpdatingPropertyBar = false;
    }
}

// Changes one text object according to the control that was used. Objects that are not texts or
// have no label are left alone, so callers may pass a mixed selection.
void PropertyBar::ApplyTextProperty(QObject* control, LayoutObject& object, const std::optional<QColor>& colour,
                                    long long rawColour) {
    if (!IsTextKind(object.Tag())) return;
    padplugin::RotateLabel* label = object.Label();
    if (!label) return;
    LayoutDocument& doc = m_window.Document();
    SelectionMark* mark = doc.Selection().MarkOf(&object);
    // Refits the box after a change of font or size, first the height and then the width. Pending
    // events are handled before each measurement so that it sees the new font. User input is held
    // back, so no click or key can start another change in the middle.
    auto fit = [&] {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FitTextHeight(object, mark);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FitTextWidth(object, mark);
    };
    if (control == m_cbFontName) {
        label->font.setFamily(ChosenFontFamily(m_cbFontName));
        fit();
    } else if (control == m_cbFontSize) {
        const std::string text = BarCp(m_cbFontSize->currentText());
        // The key keeps the size as typed, while the font gets a whole number of at least 1 times
        // the zoom. At a zoom of 1.5, "10,4" is stored as typed and drawn at 10 * 1.5 = 15 points;
        // "0,3" rounds to 0 and is raised to 1.
        PutHintKey(object, "fsp", text);
        label->font.setPointSizeF(std::max(1.0, std::nearbyint(core::StrToFloatAnySep(text))) * doc.ZoomFactor);
        fit();
    } else if (control == m_toBold) {
        label->font.setBold(m_toBold->isChecked());
    } else if (control == m_toItalic) {
        label->font.setItalic(m_toItalic->isChecked());
    } else if (control == m_justify[0] || control == m_justify[1] || control == m_justify[2]) {
        const int tag = control->property("tag").toInt();
        label->alignment = tag == 2   ? printing::HAlign::Center
                           : tag == 3 ? printing::HAlign::Right
                                      : printing::HAlign::Left;
        // Members of a group share one justification, so the new value is passed on to the others.
        doc.Selection().ShareGroupAlignment(&object);
    } else if (control == m_btFontColor) {
        if (colour) {
            label->fontColour = *colour;
            // A colour without a system number clears the stored one. A number left from an
            // earlier choice would otherwise stay beside the new colour.
            object.RawColour = rawColour != 0 ? std::optional<long long>(rawColour) : std::nullopt;
        }
    } else if (control == m_edExtraSpace) {
        const std::string text = BarCp(m_edExtraSpace->text());
        // Text that is not a whole number, such as an emptied field, counts as no extra spacing
        // and gives no message, because this runs while the user types.
        label->extraSpace = core::IsInteger(text) ? std::atoi(text.c_str()) : 0;
    } else if (control == m_btWordWrap) {
        // The box is refitted only when the dialog reports a change. Just the height follows the
        // new text, and the width stays as it was.
        if (EditTextObject(*label, FieldListText(doc), false)) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            FitTextHeight(object, mark);
        }
    }
}

}  // namespace layouteditor
