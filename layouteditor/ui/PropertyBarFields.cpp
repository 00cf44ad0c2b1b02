// The data-field page of the property bar: the field's font, style and colours, its data field,
// label, fixed text and free height.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>
#include <optional>

#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/PropertyBarShared.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "printing/engine/LayoutColours.h"

namespace layouteditor {

// Builds, fills and reads the controls for the selected data fields. The lists, check boxes, style
// buttons and text box all report to DataFieldChanged and pass themselves along, so one method can
// tell them apart and write to each selected field. The loader goes the other way, from the fields
// into the controls. Filling the lists and the text box emits the same signals as a user's edit
// and the loader does not raise UpdatingPropertyBar itself, so the flag must be set around a load.
// Fonts and colours live on the DataFieldBox, the other settings as hint keys, and the size in
// both.
void PropertyBar::BuildDataFieldPage(QWidget* page) {
    m_cbIFFontName = MakeFontNameList(page, "cbIFFontName");
    connect(m_cbIFFontName, &QComboBox::currentIndexChanged, this, [this] { DataFieldChanged(m_cbIFFontName); });
    m_cbIFFontSize = MakeFontSizeList(page, "cbIFFontSize");
    connect(m_cbIFFontSize, &QComboBox::currentIndexChanged, this, [this] { DataFieldChanged(m_cbIFFontSize); });
    // A typed size that matches no list entry need not change the index, so the end of editing is
    // caught as well.
    connect(m_cbIFFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { DataFieldChanged(m_cbIFFontSize); });
    m_toIFBold = MakeButton(page, "toIFBold", QStringLiteral("F"), QStringLiteral("Fet"), true);
    // The fonts of m_toBold and m_toItalic are borrowed here, so both buttons must exist before
    // this method runs.
    m_toIFBold->setFont(m_toBold->font());
    connect(m_toIFBold, &QToolButton::clicked, this, [this] { DataFieldChanged(m_toIFBold); });
    m_toIFItalic = MakeButton(page, "toIFItalic", QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    m_toIFItalic->setFont(m_toItalic->font());
    connect(m_toIFItalic, &QToolButton::clicked, this, [this] { DataFieldChanged(m_toIFItalic); });
    m_btIFFontColor = MakeButton(page, "btIFFontColor", BarQ("Textf\xE4rg"), BarQ("Textf\xE4rg"));
    m_btIFFillColor = MakeButton(page, "btIFFillColor", BarQ("Bakgrund"), BarQ("Bakgrundsf\xE4rg"));
    for (QToolButton* button : {m_btIFFontColor, m_btIFFillColor}) {
        connect(button, &QToolButton::clicked, this, [this, button] {
            // Both buttons share one menu, so the opener is noted before it pops up; the menu
            // alone could not tell text colour from background.
            m_colorOpener = button;
            PopupBelow(m_pmFontColor, button);
        });
    }
    m_cbIFDatafield = PlaceControl<QComboBox>(page, "cbIFDatafield");
    m_cbIFDatafield->setMinimumWidth(140);
    connect(m_cbIFDatafield, &QComboBox::currentIndexChanged, this, [this] { DataFieldChanged(m_cbIFDatafield); });
    m_ckIFLabel = PlaceControl<QCheckBox>(page, "ckIFLabel", QStringLiteral("Ledtext"));
    connect(m_ckIFLabel, &QCheckBox::clicked, this, [this] { DataFieldChanged(m_ckIFLabel); });
    m_laIFFixedText = MakeLabel(page, "laIFFixedText", QStringLiteral("Text:"));
    m_edIFFixedText = PlaceControl<QLineEdit>(page, "edIFFixedText");
    m_edIFFixedText->setFixedWidth(120);
    connect(m_edIFFixedText, &QLineEdit::textChanged, this, [this] { DataFieldChanged(m_edIFFixedText); });
    m_ckIFMulti = PlaceControl<QCheckBox>(page, "ckIFMulti", BarQ("Fri h\xF6jd"));
    connect(m_ckIFMulti, &QCheckBox::clicked, this, [this] { DataFieldChanged(m_ckIFMulti); });
}

// ---- Data-field page ----

void PropertyBar::LoadDataFieldPage() {
    m_ckIFLabel->setChecked(false);
    // Clears the mixed state an earlier selection may have left. The loop below sets it again
    // where the fields differ.
    SetGreyed(m_toIFBold, false);
    SetGreyed(m_toIFItalic, false);
    m_cbIFDatafield->clear();
    QStringList names;
    const std::string fields = FieldListText(m_window.Document());
    // The names arrive separated by tabs. Empty parts are dropped so that no blank row appears in
    // the list.
    for (const QString& name : BarQ(fields).split(u'\t', Qt::SkipEmptyParts)) names.push_back(name);
    names.sort(Qt::CaseInsensitive);
    m_cbIFDatafield->addItems(names);
    // Data field, label and fixed text are open only for a single selection. Font, size, style and
    // free height stay usable for several fields at once.
    const bool one = Count() == 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_cbIFDatafield), static_cast<QWidget*>(m_edIFFixedText),
                            static_cast<QWidget*>(m_laIFFixedText), static_cast<QWidget*>(m_ckIFLabel)})
        widget->setEnabled(one);
    // The first object decides what the controls show. Later ones are only compared with it, and a
    // difference in bold or italic greys that button.
    for (int i = 0; i < Count(); ++i) {
        const LayoutObject* object = Selected(i);
        const DataFieldBox* field = object ? object->DataField() : nullptr;
        if (!field) continue;
        if (i == 0) {
            ShowFontFamily(m_cbIFFontName, field->font.family());
            const std::string fsp = HintKey(*object, "fsp");
            // A font held by its pixel height shows its size in points at 100 %.
            const double points = field->font.pointSizeF() > 0
                                      ? field->font.pointSizeF()
                                      : field->font.pixelSize() * 72.0 / 96.0 / m_window.Document().ZoomFactor;
            // The size stored in fsp wins, since it does not depend on the zoom. Without it the
            // computed size is rounded: a pixel size of 32 at ZoomFactor 2 gives 32 * 72 / 96 / 2
            // = 12.
            m_cbIFFontSize->setCurrentText(fsp.empty() ? QString::number(std::lround(points)) : BarQ(fsp));
            m_toIFBold->setChecked(field->font.bold());
            m_toIFItalic->setChecked(field->font.italic());
            const std::string dat = HintKey(*object, "dat");
            int index = m_cbIFDatafield->findText(BarQ(dat));
            // A stored name that the document's list lacks is appended after the sorted names, so
            // the bar can still show it. An empty name leaves the index at -1 and nothing
            // selected.
            if (index < 0 && !dat.empty()) {
                m_cbIFDatafield->addItem(BarQ(dat));
                index = m_cbIFDatafield->count() - 1;
            }
            m_cbIFDatafield->setCurrentIndex(index);
            m_ckIFLabel->setChecked(HintKey(*object, "lon") == "1");
            m_ckIFMulti->setChecked(HintKey(*object, "mul") == "1");
            m_edIFFixedText->setText(BarQ(HintKey(*object, "lfx")));
            continue;
        }
        if (field->font.bold() != m_toIFBold->isChecked()) SetGreyed(m_toIFBold, true);
        if (field->font.italic() != m_toIFItalic->isChecked()) SetGreyed(m_toIFItalic, true);
    }
}

void PropertyBar::DataFieldChanged(QObject* control, int colorTag) {
    // A click settles a mixed style: the grey look goes, and the button's state is then given to
    // each selected field.
    if (control == m_toIFBold || control == m_toIFItalic) SetGreyed(static_cast<QToolButton*>(control), false);
    if (UpdatingPropertyBar || !Current()) return;
    LayoutDocument& doc = m_window.Document();
    m_window.SetLayoutChanged(true);
    std::optional<QColor> colour;
    bool asked = false;
    for (int i = 0; i < Count(); ++i) {
        LayoutObject* object = Selected(i);
        // Objects of other kinds in a mixed selection are passed over.
        DataFieldBox* field = object && object->Tag() == kDataFieldObject ? object->DataField() : nullptr;
        if (!field) continue;
        if (control == m_cbIFFontName) {
            field->font.setFamily(ChosenFontFamily(m_cbIFFontName));
        } else if (control == m_cbIFFontSize) {
            // Text that is not a number, or a number of zero or less, leaves both the font and fsp
            // as they were.
            const std::optional<double> size = ReadNumber(BarCp(m_cbIFFontSize->currentText()));
            if (size && *size > 0) {
                // The font carries the zoomed size and fsp the plain one. Typing 11.6 at
                // ZoomFactor 1.5 rounds to 12, which gives an 18 point font and an fsp of 12.
                field->font.setPointSizeF(std::nearbyint(*size) * doc.ZoomFactor);
                PutHintKey(*object, "fsp", std::to_string(std::lround(*size)));
            }
        } else if (control == m_toIFBold) {
            field->font.setBold(m_toIFBold->isChecked());
        } else if (control == m_toIFItalic) {
            field->font.setItalic(m_toIFItalic->isChecked());
        } else if (control == m_cbIFDatafield) {
            PutHintKey(*object, "dat", BarCp(m_cbIFDatafield->currentText()));
        } else if (control == m_ckIFLabel) {
            PutHintKey(*object, "lon", m_ckIFLabel->isChecked() ? "1" : "0");
        } else if (control == m_ckIFMulti) {
            PutHintKey(*object, "mul", m_ckIFMulti->isChecked() ? "1" : "0");
        } else if (control == m_edIFFixedText) {
            PutHintKey(*object, "lfx", BarCp(m_edIFFixedText->text()));
        } else if (control == m_btIFFontColor || control == m_btIFFillColor) {
            const bool font = control == m_btIFFontColor;
            // One colour for all: the dialog is asked once, on the first field's colour.
            if (!asked) {
                // A fill value that yields no colour lets the choice start from white.
                const QColor now =
                    font ? field->fontColour : printing::LayoutColour(field->colourValue).value_or(QColor(Qt::white));
                long long raw = 0;
                colour = ColorOfEntry(colorTag, now, &raw);
                asked = true;
            }
            // No colour was chosen, so the loop ends before a field has been touched.
            if (!colour) break;
            // The text colour is held as a QColor but the fill as a number, hence the conversion
            // on the way in and LayoutColour on the way out.
            if (font)
                field->fontColour = *colour;
            else
                field->colourValue = colorTag == kAutomaticColorTag ? kWindowTextColour : NumberOfColour(*colour);
        }
    }
    doc.Selection().SyncMarksFromObjects();
    m_window.RedrawPanel();
}

}  // namespace layouteditor
