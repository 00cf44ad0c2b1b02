// The shape, card and barcode pages of the property bar: the shape's type, line width and
// colours; the card's side, angle and size; the barcode's type, check digit and data.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "core/Colours.h"
#include "core/TextCompare.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/PropertyBarShared.h"
#include "layouteditor/ui/PropertyValues.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/pictures/PictureColours.h"

namespace layouteditor {

namespace {

// The shape type buttons: object name, hint, type code.
struct ShapeTypeDef {
    // Object name given to the button by MakeButton.
    const char* name;
    // Swedish hint in single-byte text, where \xE5 is one letter. It goes through BarQ, unlike the
    // glyph.
    const char* hint;
    // Button face in UTF-8, read with QString::fromUtf8. Mixing up the two encodings would garble
    // the face or the hint.
    const char* glyph;
    // Value of padplugin::ShapeKind. ShapeChanged casts it straight into the shape, so it must
    // match that enum.
    int code;
};
// The order here is the order of the buttons, not of the codes. The literal for the vertical line
// is split because a hex escape takes every hex digit that follows, so the "e" of "ende" would
// otherwise join \xE5. A new entry also needs the fixed count of 6 in BuildShapePage and room in
// m_shapeTypes.
constexpr ShapeTypeDef kShapeTypes[] = {
    {"tShapeRect", "Rektangel", "\xE2\x96\xAD", 0},
    {"tShapeEllips", "Ellips", "\xE2\x97\xAF", 4},
    {"tShapeHorz", "Liggande linje", "\xE2\x80\x94", 1},
    {"tShapeVert",
     "St\xE5"
     "ende linje",
     "|", 5},
    {"tShapeDiag1", "Diagonal linje", "\\", 3},
    {"tShapeDiag2", "Diagonal linje", "/", 2},
};

// One card angle button. The tag is the angle in degrees, which is shown in the hint, written to
// the "ang" key and compared with that key when the page loads.
struct CardAngleDef {
    const char* name;
    const char* glyph;
    int tag;
};
// The upright entry must stay first, because LoadCardPage falls back on m_cardAngles[0] when a
// card's angle matches no other button.
constexpr CardAngleDef kCardAngles[] = {
    {"btCardUp", "\xE2\x86\x91", 0},
    {"btCardRight", "\xE2\x86\x92", 90},
    {"btCardDown", "\xE2\x86\x93", 180},
    {"btCardLeft", "\xE2\x86\x90", 270},
};

}  // namespace

// Creates the controls of the shape page and routes each of them to ShapeChanged, which tells them
// apart by pointer. The colour lists are filled before their signals are connected, since adding
// the first item to an empty list changes its current index and would count as a choice.
void PropertyBar::BuildShapePage(QWidget* page) {
    for (int i = 0; i < 6; ++i) {
        const ShapeTypeDef& def = kShapeTypes[i];
        m_shapeTypes[i] = MakeButton(page, def.name, QString::fromUtf8(def.glyph), BarQ(def.hint), true);
        // The tag carries the shape code from the table to LoadShapePage and ShapeChanged, so
        // neither needs the button's position.
        m_shapeTypes[i]->setProperty("tag", def.code);
        QToolButton* button = m_shapeTypes[i];
        connect(button, &QToolButton::clicked, this, [this, button] {
            // A click on a button that is already down releases it. PressOnly puts it down again
            // and lifts the others before the change is made.
            PressOnly(m_shapeTypes, button);
            ShapeChanged(button);
        });
    }
    MakeLabel(page, "laShapeLine", QStringLiteral("Linje:"));
    m_seShapeLine = new QLineEdit(page);
    m_seShapeLine->setObjectName(QStringLiteral("seShapeLine"));
    m_seShapeLine->setFixedWidth(44);
    page->layout()->addWidget(m_seShapeLine);
    connect(m_seShapeLine, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the field merely loses focus. The comparison with the
        // last applied text keeps an untouched field from making a change.
        if (BarCp(m_seShapeLine->text()) != m_appliedLineWidth) ShapeChanged(m_seShapeLine);
    });
    auto* steps = new QWidget(page);
    steps->setObjectName(QStringLiteral("udShapeLine"));
    auto* column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Two small arrows stacked in one column, the up arrow first. The loop's flag picks the name,
    // the arrow, the member and the direction of the step.
    for (bool up : {true, false}) {
        auto* button = new QToolButton(steps);
        button->setObjectName(up ? QStringLiteral("udShapeLineUp") : QStringLiteral("udShapeLineDown"));
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        column->addWidget(button);
        (up ? m_shapeLineUp : m_shapeLineDown) = button;
        connect(button, &QToolButton::clicked, this, [this, up] {
            const std::string next = StepLineWidth(BarCp(m_seShapeLine->text()), up);
            // When StepLineWidth gives the same text back, there is nothing to apply and no change
            // is made.
            if (next == BarCp(m_seShapeLine->text())) return;
            m_seShapeLine->setText(BarQ(next));
            // Setting the text from code does not emit editingFinished, so the new width has to be
            // applied by an explicit call.
            ShapeChanged(m_seShapeLine);
        });
    }
    page->layout()->addWidget(steps);
    MakeLabel(page, "laShapePenColor", BarQ("Linjef\xE4rg:"));
    m_cbShapePenColor = new printing::ColorCombo(page);
    m_cbShapePenColor->setObjectName(QStringLiteral("cbShapePenColor"));
    printing::FillColorCombo(*m_cbShapePenColor, "(Ingen)");
    page->layout()->addWidget(m_cbShapePenColor);
    connect(m_cbShapePenColor, &QComboBox::currentIndexChanged, this, [this] { ShapeChanged(m_cbShapePenColor); });
    MakeLabel(page, "laShapeBrushColor", BarQ("Fyllnad:"));
    m_cbShapeBrushColor = new printing::ColorCombo(page);
    m_cbShapeBrushColor->setObjectName(QStringLiteral("cbShapeBrushColor"));
    printing::FillColorCombo(*m_cbShapeBrushColor, "(Ingen)");
    page->layout()->addWidget(m_cbShapeBrushColor);
    connect(m_cbShapeBrushColor, &QComboBox::currentIndexChanged, this, [this] { ShapeChanged(m_cbShapeBrushColor); });
}

// Creates the controls of the card page: two side buttons, four angle buttons and the size list,
// all handled by CardChanged.
void PropertyBar::BuildCardPage(QWidget* page) {
    m_btCardFram = MakeButton(page, "btCardFram", QStringLiteral("Framsida"), QStringLiteral("Framsida"), true);
    m_btCardBak = MakeButton(page, "btCardBak", QStringLiteral("Baksida"), QStringLiteral("Baksida"), true);
    for (QToolButton* side : {m_btCardFram, m_btCardBak}) {
        connect(side, &QToolButton::clicked, this, [this, side] {
            // The two sides act as a pair. Both states are set from the clicked button, so a
            // second click on the same side cannot leave the card with no side pressed.
            m_btCardFram->setChecked(side == m_btCardFram);
            m_btCardBak->setChecked(side == m_btCardBak);
            CardChanged(side);
        });
    }
    for (int i = 0; i < 4; ++i) {
        const CardAngleDef& def = kCardAngles[i];
        m_cardAngles[i] =
            MakeButton(page, def.name, QString::fromUtf8(def.glyph), QStringLiteral("%1\u00B0").arg(def.tag), true);
        m_cardAngles[i]->setProperty("tag", def.tag);
        QToolButton* button = m_cardAngles[i];
        connect(button, &QToolButton::clicked, this, [this, button] {
            PressOnly(m_cardAngles, button);
            CardChanged(button);
        });
    }
    m_laCardType = MakeLabel(page, "laCardType", BarQ("Storlek:"));
    m_cbCardType = new QComboBox(page);
    m_cbCardType->setObjectName(QStringLiteral("cbCardType"));
    // The position in this list is the number that CardItemSize takes and CardSizeItem returns.
    // Reordering the items means changing those two as well.
    for (const char* item : {"100 x 82 mm", "164 x 50 mm", "54 x 85,6 mm", "85,6 x 54 mm", "Annan storlek"})
        m_cbCardType->addItem(BarQ(item));
    page->layout()->addWidget(m_cbCardType);
    connect(m_cbCardType, &QComboBox::currentIndexChanged, this, [this] { CardChanged(m_cbCardType); });
}

// Creates the controls of the barcode page. Both lists get their items before their signals are
// connected, so that filling them does not reach BarcodeChanged.
void PropertyBar::BuildBarcodePage(QWidget* page) {
    m_cbBarType = new QComboBox(page);
    m_cbBarType->setObjectName(QStringLiteral("cbBarType"));
    for (const char* type : {"Code39", "Interleaved2of5", "EAN128", "Code128"})
        m_cbBarType->addItem(QString::fromLatin1(type));
    // The answer is kept in the shared unit values, where LoadBarcodePage and BarcodeChanged read
    // it again. Plessey has to be the last item, at index 4, because LoadBarcodePage adds and
    // removes it there.
    UnitValues().PlesseyPresent = padplugin::IsPlesseyPluginPresent();
    if (UnitValues().PlesseyPresent) m_cbBarType->addItem(QStringLiteral("Plessey"));
    page->layout()->addWidget(m_cbBarType);
    connect(m_cbBarType, &QComboBox::currentIndexChanged, this, [this] { BarcodeChanged(m_cbBarType); });
    m_ckBarCheck = new QCheckBox(QStringLiteral("Checksiffra"), page);
    m_ckBarCheck->setObjectName(QStringLiteral("ckBarCheck"));
    page->layout()->addWidget(m_ckBarCheck);
    // clicked comes from the user only, so the box can be set from code without starting a change.
    // A mixed selection leaves the box half checked. A click must end in plain on or off, so a
    // half state becomes on, and tristate is switched off to keep later clicks from passing
    // through the half state.
    connect(m_ckBarCheck, &QCheckBox::clicked, this, [this] {
        if (m_ckBarCheck->checkState() == Qt::PartiallyChecked) m_ckBarCheck->setCheckState(Qt::Checked);
        m_ckBarCheck->setTristate(false);
        BarcodeChanged(m_ckBarCheck);
    });
    m_cbBarCheckType = new QComboBox(page);
    m_cbBarCheckType->setObjectName(QStringLiteral("cbBarCheckType"));
    m_cbBarCheckType->addItem(QStringLiteral("Standard Mod 10 Weight 2,1,2..."));
    m_cbBarCheckType->addItem(QStringLiteral("Mod 10 Weight 3,1,3..."));
    page->layout()->addWidget(m_cbBarCheckType);
    connect(m_cbBarCheckType, &QComboBox::currentIndexChanged, this, [this] { BarcodeChanged(m_cbBarCheckType); });
    m_laBarData = MakeLabel(page, "laBarData", QStringLiteral("Data:"));
    m_reBarData = MakeTokenField(page, "reBarData", 200, [this] { m_window.FinishFieldEditing(); });
    m_reBarData->installEventFilter(this);
    connect(m_reBarData, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { InsertFieldMenu(m_reBarData)->popup(m_reBarData->mapToGlobal(at)); });
    // Each edit of the data is applied at once. Text set by LoadBarcodePage arrives here too, and
    // is held back by UpdatingPropertyBar in BarcodeChanged.
    connect(m_reBarData, &QTextEdit::textChanged, this, [this] { BarcodeChanged(m_reBarData); });
    m_btBarData = MakeButton(page, "btBarData", QStringLiteral("{ }"), BarQ("Infoga/\xC4ndra dataf\xE4lt"));
    connect(m_btBarData, &QToolButton::clicked, this, [this] {
        // The wrapper around the text field lives just for this click, and EditFieldTokenAtCaret
        // works on the field through it.
        const std::unique_ptr<TokenEdit> edit = MakeTokenEdit(*m_reBarData);
        EditFieldTokenAtCaret(FieldListText(m_window.Document()), *edit);
    });
}

// ---- Shape page ----

void PropertyBar::LoadShapePage() {
    // Marks from the previous selection are cleared first, because the loop below only adds new
    // ones.
    for (QToolButton* button : m_shapeTypes) SetGreyed(button, false);
    // The width field and its arrows work for a single shape. With several selected, the field
    // shows the first one's width but cannot be edited.
    const bool one = Count() == 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_seShapeLine), static_cast<QWidget*>(m_shapeLineUp),
                            static_cast<QWidget*>(m_shapeLineDown)})
        widget->setEnabled(one);
    int firstType = -1;
    for (int i = 0; i < Count(); ++i) {
        const LayoutObject* object = Selected(i);
        const padplugin::ExShape* shape = object ? object->Shape() : nullptr;
        if (!shape) continue;
        const int type = static_cast<int>(shape->shape);
        QToolButton* button = nullptr;
        for (QToolButton* each : m_shapeTypes)
            if (each->property("tag").toInt() == type) button = each;
        // The first selected object fills the fields. Later ones are only compared with it, by
        // type. The set calls here fire change signals, so the page must be loaded with
        // UpdatingPropertyBar set, as ShapeChanged does.
        if (i == 0) {
            firstType = type;
            m_appliedLineWidth = HintKey(*object, "psz");
            m_seShapeLine->setText(BarQ(m_appliedLineWidth));
            // A clear brush still has a colour stored, so the style is asked first. Showing the
            // colour alone would make an unfilled shape look filled.
            printing::SetColorCombo(*m_cbShapeBrushColor, shape->brush.style == padplugin::ShapeBrushStyle::Clear
                                                              ? printing::kClNone
                                                              : NumberOfColour(shape->brush.colour));
            printing::SetColorCombo(*m_cbShapePenColor,
                                    shape->pen.clear ? printing::kClNone : NumberOfColour(shape->pen.colour));
            PressOnly(m_shapeTypes, button);
        } else if (type != firstType && button) {
            // A differing type is marked on its own button while the first one's stays pressed.
            // With a rectangle (0) first and an ellipse (4) second, the rectangle button is down
            // and the ellipse button greyed.
            SetGreyed(button, true);
        }
    }
}

// Works in three stages: read and check the new value, write it to all selected shapes in one
// PropertyStep, then reload the page from the objects. Errors and cancelled dialogs return before
// the step, so they leave the shapes untouched.
void PropertyBar::ShapeChanged(QObject* control) {
    if (UpdatingPropertyBar || !Current()) return;
    LayoutDocument& doc = m_window.Document();
    std::optional<int> colour;  // the list's colour, asked once for all shapes
    PixelResult width;
    if (control == m_seShapeLine) {
        // The text is turned into pixels at the current zoom. A negative width parses but is made
        // an error here, so it takes the same path as unreadable text: message, old text back,
        // return. Zero is accepted.
        width = PenWidthFromText(BarCp(m_seShapeLine->text()), doc.ZoomFactor);
        if (width.ok() && width.pixels < 0) width.error = "Linjebredden kan inte vara mindre \xE4n 0.";
        if (!width.ok()) {
            core::ShowMessageBoxFlags(width.error, 48);
            UpdatingPropertyBar = true;
            m_seShapeLine->setText(BarQ(m_appliedLineWidth));
            UpdatingPropertyBar = false;
            return;
        }
        // Remembered before the shapes change, so that a later editingFinished with the same text
        // is ignored.
        m_appliedLineWidth = BarCp(m_seShapeLine->text());
    } else if (control == m_cbShapePenColor || control == m_cbShapeBrushColor) {
        auto* list = static_cast<printing::ColorCombo*>(control);
        // The current object's colour is just the starting point of the dialog. Without a shape,
        // black stands in.
        const padplugin::ExShape* shape = Current()->Shape();
        const QColor now = !shape                         ? QColor(Qt::black)
                           : control == m_cbShapePenColor ? shape->pen.colour
                                                          : shape->brush.colour;
        // "Välj..." opens on the object's colour with no custom colour; Cancel keeps the colour.
        list->setHintHex(core::ColorToHex(NumberOfColour(now)));
        // Lies outside the colour choices so that a cancelled dialog can be told from a chosen
        // colour or from kClNone.
        constexpr int kCancelled = -2;
        const int value =
            printing::GetColorComboValue(*list, kCancelled, {.startOnHint = true, .customFromHint = false});
        if (value == kCancelled) {
            UpdatingPropertyBar = true;
            // The list has already moved to the entry that opened the dialog. Reloading the page
            // puts it back on the object's real colour.
            LoadShapePage();
            UpdatingPropertyBar = false;
            return;
        }
        colour = value;
    }
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            // Other kinds of object in a mixed selection are passed over, so a shape setting never
            // reaches them.
            padplugin::ExShape* shape = object && object->Tag() == kShapeObject ? object->Shape() : nullptr;
            if (!shape) continue;
            if (control == m_seShapeLine) {
                // The width is kept twice: as typed in the "psz" key, which the page reads back,
                // and in pixels on the pen for drawing. The two must be written together.
                PutHintKey(*object, "psz", BarCp(m_seShapeLine->text()));
                shape->pen.width = width.pixels;
            } else if (control == m_cbShapePenColor) {
                // Choosing no line only sets the flag. The pen keeps its old colour, which then
                // serves as the dialog's starting colour.
                shape->pen.clear = *colour == printing::kClNone;
                if (!shape->pen.clear) shape->pen.colour = QColor(printing::ColorToRgb(*colour));
            } else if (control == m_cbShapeBrushColor) {
                const bool none = *colour == printing::kClNone;
                shape->brush.style = none ? padplugin::ShapeBrushStyle::Clear : padplugin::ShapeBrushStyle::Solid;
                if (!none) shape->brush.colour = QColor(printing::ColorToRgb(*colour));
            } else if (auto* button = qobject_cast<QToolButton*>(control)) {
                shape->shape = static_cast<padplugin::ShapeKind>(button->property("tag").toInt());
            }
        }
    });
    // The reload clears greyed type buttons that no longer apply. The flag stops the lists it sets
    // from calling ShapeChanged again.
    UpdatingPropertyBar = true;
    LoadShapePage();
    UpdatingPropertyBar = false;
}

// ---- Card page ----

void PropertyBar::LoadCardPage() {
    SetGreyed(m_btCardFram, false);
    SetGreyed(m_btCardBak, false);
    // Angle and size can be set for one card at a time, whereas the side buttons stay in use for
    // several.
    const bool one = Count() == 1;
    for (QToolButton* button : m_cardAngles) button->setEnabled(one);
    m_cbCardType->setEnabled(one);
    m_laCardType->setEnabled(one);
    // Either key is enough to make a card a back side. The "tpe" comparison goes through
    // IsSameText, the "bak" one is exact.
    auto isBack = [](const LayoutObject& object) {
        return core::IsSameText(HintKey(object, "tpe"), "b") || HintKey(object, "bak") == "1";
    };
    bool firstBack = false;
    for (int i = 0; i < Count(); ++i) {
        const LayoutObject* object = Selected(i);
        if (!object) continue;
        if (i == 0) {
            m_cbCardType->setCurrentIndex(CardSizeItem(object->Bounds().size(), m_window.Document().ZoomFactor));
            firstBack = isBack(*object);
            m_btCardBak->setChecked(firstBack);
            m_btCardFram->setChecked(!firstBack);
            const std::string ang = HintKey(*object, "ang");
            // Upright is the default, so a missing or unknown angle shows as upright. An "ang" of
            // "90" presses the right arrow, while "45" matches no tag and leaves the up arrow
            // down.
            QToolButton* pressed = m_cardAngles[0];
            for (QToolButton* button : m_cardAngles)
                if (ang == std::to_string(button->property("tag").toInt()) && ang != "0") pressed = button;
            PressOnly(m_cardAngles, pressed);
        } else if (isBack(*object) != firstBack) {
            // Greys the side that the first card does not have. With a front first and a back
            // among the rest, Framsida stays pressed and Baksida is greyed.
            SetGreyed(firstBack ? m_btCardFram : m_btCardBak, true);
        }
    }
}

// Writes the changed setting to every selected card in one PropertyStep. It does not reload the
// page, so the pressed buttons are left as the click handlers set them.
void PropertyBar::CardChanged(QObject* control) {
    if (UpdatingPropertyBar || !Current()) return;
    // After the click all selected cards get the same side, so the mark for mixed sides no longer
    // holds.
    if (control == m_btCardFram || control == m_btCardBak) {
        SetGreyed(m_btCardFram, false);
        SetGreyed(m_btCardBak, false);
    }
    const double zoom = m_window.Document().ZoomFactor;
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            if (!object || object->Tag() != kCardObject) continue;
            if (control == m_btCardFram) {
                PutHintKey(*object, "bak", "0");
            } else if (control == m_btCardBak) {
                PutHintKey(*object, "bak", "1");
            } else if (control == m_cbCardType) {
                const QSize size = CardItemSize(m_cbCardType->currentIndex(), zoom);
                // An item for which CardItemSize gives no size leaves the card's box and its "wid"
                // and "hei" keys as they are.
                if (size.isEmpty()) continue;
                // The card grows or shrinks from its top left corner. The keys are then worked out
                // from the pixel size, not from the item's text, so they agree with the box that
                // was set.
                object->SetBounds(QRect(object->Bounds().topLeft(), size));
                PutHintKey(*object, "wid", m_window.Document().PixelsToMmText(size.width()));
                PutHintKey(*object, "hei", m_window.Document().PixelsToMmText(size.height()));
            } else {
                // Takes every control not named above, which means the angle buttons. A new
                // control on this page needs its own branch before this one, or its tag would be
                // written as an angle.
                PutHintKey(*object, "ang", std::to_string(control->property("tag").toInt()));
            }
        }
        // The selection marks are brought in line once, after all boxes have their new size and
        // still within the step.
        m_window.Document().Selection().SyncMarksFromObjects();
    });
}

// ---- Barcode page ----

void PropertyBar::LoadBarcodePage() {
    // Tristate has to be cleared along with the check, because an earlier mixed selection may have
    // left it on.
    m_ckBarCheck->setTristate(false);
    m_ckBarCheck->setChecked(false);
    const bool one = Count() == 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_cbBarType), static_cast<QWidget*>(m_reBarData),
                            static_cast<QWidget*>(m_laBarData), static_cast<QWidget*>(m_btBarData)})
        widget->setEnabled(one);
    m_cbBarCheckType->setCurrentIndex(0);
    // "Plessey" is offered while the plug-in is present.
    const bool plessey = UnitValues().PlesseyPresent;
    // The list is matched to the presence flag on each load. Four is the number of fixed types, so
    // a count of 4 means Plessey is absent, and index 4 is Plessey when it is there.
    if (plessey && m_cbBarType->count() == 4) m_cbBarType->addItem(QStringLiteral("Plessey"));
    if (!plessey && m_cbBarType->count() > 4) m_cbBarType->removeItem(4);
    bool firstOn = false;
    for (int i = 0; i < Count(); ++i) {
        const LayoutObject* object = Selected(i);
        if (!object) continue;
        const std::string chk = HintKey(*object, "chk");
        if (i == 0) {
            m_cbBarType->setCurrentIndex(BarcodeTypeItem(HintKey(*object, "btp"), plessey));
            SetFieldText(m_reBarData, HintKey(*object, "dat"));
            firstOn = CheckDigitOn(chk);
            m_ckBarCheck->setChecked(firstOn);
            // The kind of check digit can be chosen only while the check digit is on. When it is
            // off, the list stays on the first item set above.
            m_cbBarCheckType->setEnabled(firstOn);
            if (firstOn) m_cbBarCheckType->setCurrentIndex(CheckTypeItem(chk, m_cbBarCheckType->count()));
        } else if (CheckDigitOn(chk) != firstOn) {
            // One barcode that differs from the first is enough to show the box half checked. The
            // kind is then locked, since there is no common value to show.
            m_ckBarCheck->setTristate(true);
            m_ckBarCheck->setCheckState(Qt::PartiallyChecked);
            m_cbBarCheckType->setEnabled(false);
        }
    }
}

// Writes the changed control's key to each selected barcode and redraws its preview. Loading the
// page fires the same signals, and the flag keeps those from being written back to the objects.
void PropertyBar::BarcodeChanged(QObject* control) {
    if (UpdatingPropertyBar || !Current()) return;
    const bool plessey = UnitValues().PlesseyPresent;
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            if (!object || object->Tag() != kBarcodePicture) continue;
            if (control == m_cbBarType) {
                PutHintKey(*object, "btp", BarcodeTypeText(m_cbBarType->currentIndex(), plessey));
            } else if (control == m_ckBarCheck || control == m_cbBarCheckType) {
                // Switch and kind share the single "chk" key, so a change of either one writes the
                // value built from both.
                PutHintKey(*object, "chk",
                           CheckDigitValue(m_ckBarCheck->isChecked(), m_cbBarCheckType->currentIndex()));
            } else if (control == m_reBarData) {
                PutHintKey(*object, "dat", BarCp(m_reBarData->toPlainText()));
            }
            DrawBarcodePreview(*object);
        }
    });
    // Colouring follows the step, when the typed text is already stored, and is needed only when
    // the data itself changed.
    if (control == m_reBarData) HighlightFieldTokens(*m_reBarData);
    // Compares with Checked on purpose: a half checked box must keep the kind locked, just as
    // LoadBarcodePage leaves it.
    m_cbBarCheckType->setEnabled(m_ckBarCheck->checkState() == Qt::Checked);
}

}  // namespace layouteditor
