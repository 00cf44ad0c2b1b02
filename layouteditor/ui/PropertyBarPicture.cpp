// The picture page of the property bar: the fixed picture's file or the dynamic picture's type,
// data and adjustment, keeping proportions, and the transparency, edge finding, tolerance and
// effect settings of the picture's line.
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ShellFiles.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/PropertyValues.h"
#include "layouteditor/ui/dialogs/DataImageLocation.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/LineRasterDialog.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "padplugin/pictures/ControlEffects.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/PictureColours.h"

namespace layouteditor {

namespace {

// Dynamic picture types: caption, tag, "knd".
struct DynamicTypeDef {
    const char* caption;
    // Identifies the type in the menu entry and on the button, and is what ChooseDynamicType
    // receives.
    int tag;
    // The value kept under the knd key of the object's line.
    const char* knd;
};
// DynamicTypeOfKnd picks rows by position, so a change of order here must be followed there. The
// tags are not positions: the third row has tag 3.
constexpr DynamicTypeDef kDynamicTypes[] = {
    {"Foto (3 x4)", 0, "34"},
    {"Signatur (4 x 1)", 1, "41"},
    {"Databild", 3, "DB"},
};
// DynamicPictureChanged starts from this value and keeps it when the chosen tag has no row in the
// table.
constexpr const char* kSquareKnd = "11";  // tag 2, no entry

// Adjust entries: caption, "pos", image, and the glyph the button shows for the image.
struct AdjustDef {
    const char* caption;
    const char* pos;
    // Kept as the button's imageIndex property, which is how the menu finds the entry to tick.
    int image;
    const char* glyph;
};
// Captions are single-byte text for BarQ while the glyphs are UTF-8 for QString::fromUtf8.
// Swapping the two conversions would garble the text.
constexpr AdjustDef kAdjustments[] = {
    {"Justera bild i \xF6vre v\xE4nstra h\xF6rnet", "UpperLeft", 24, "\xE2\x86\x96"},
    {"Justera bild i \xF6vre h\xF6gra h\xF6rnet", "UpperRight", 25, "\xE2\x86\x97"},
    {"Centrera bild", "Center", 26, "\xE2\x8A\xA1"},
    {"Justera bild i nedre v\xE4nstra h\xF6rnet", "LowerLeft", 27, "\xE2\x86\x99"},
    {"Justera bild i nedra h\xF6gra h\xF6rnet", "LowerRight", 28, "\xE2\x86\x98"},
};

// Effect entries: caption, image.
struct EffectDef {
    const char* caption;
    int image;
};
constexpr EffectDef kEffects[] = {{"(Ingenting)", 45}, {"Gr\xE5skala", 38}, {"Linjer", 46}};
// These three constants repeat the image numbers in kEffects and must be changed together with
// them, or the button would keep its old caption.
constexpr int kNoEffect = 45;
constexpr int kGrayEffect = 38;
constexpr int kLineEffect = 46;

// The corner items after "(Ingen)": text and keypad digit.
constexpr std::pair<const char*, int> kCorners[] = {{"#1:Nere till v\xE4nster", 1},
                                                    {"#7:Uppe till v\xE4nster", 7},
                                                    {"#9:Uppe till h\xF6ger", 9},
                                                    {"#3:Nere till h\xF6ger", 3}};

// Maps a stored knd to its table row. DB matches in either case, and an empty or unknown value
// falls back to the first row, so the button has a caption to show whatever the line holds.
const DynamicTypeDef& DynamicTypeOfKnd(std::string_view knd) {
    if (knd == "41") return kDynamicTypes[1];
    if (core::IsSameText(knd, "DB")) return kDynamicTypes[2];
    return kDynamicTypes[0];
}

std::string EffectName(const std::string& line) { return core::GetTabbedParam("ImFx", line); }

// The grey effect is compared without regard to case, which matters because PictureEffectChanged
// writes it as Grayscale. Line must match exactly, and anything else, including a missing key,
// counts as no effect.
int EffectImageOfLine(const std::string& line) {
    const std::string effect = EffectName(line);
    if (core::IsSameText(effect, "GrayScale")) return kGrayEffect;
    if (effect == "Line") return kLineEffect;
    return kNoEffect;
}

// The imageIndex property is the button's memory of the current effect; the click handler reads it
// to choose between the menu and the line settings. A number without a row changes the property
// but leaves the caption alone.
void ShowEffectImage(QToolButton* button, int image) {
    button->setProperty("imageIndex", image);
    for (const EffectDef& effect : kEffects)
        if (effect.image == image) button->setText(BarQ(effect.caption) + QStringLiteral(" \u25BE"));
}

// Stores the image number for the menu's tick marks and looks up the matching glyph and tooltip.
// The button itself shows just the glyph, so the tooltip carries the wording.
void ShowAdjustImage(QToolButton* button, int image) {
    button->setProperty("imageIndex", image);
    for (const AdjustDef& adjust : kAdjustments)
        if (adjust.image == image) {
            button->setText(QString::fromUtf8(adjust.glyph));
            button->setToolTip(BarQ(adjust.caption));
        }
}

void ShowDynamicType(QToolButton* button, const DynamicTypeDef& type) {
    button->setProperty("tag", type.tag);
    button->setProperty("imageIndex", type.tag);
    button->setToolTip(BarQ(type.caption));
    button->setText(BarQ(type.caption) + QStringLiteral(" \u25BE"));
}

}  // namespace

// ---- The transparency list ----

TransparencyCombo::TransparencyCombo(QWidget* parent) : ColorCombo(parent) {}

// Unpacks the style option into a plain rectangle and two flags, so that the drawing routine does
// not depend on an item view.
void TransparencyCombo::PaintItem(QPainter& painter, int index, const QStyleOptionViewItem& option) {
    DrawTransparencyItem(painter, *this, index, option.rect, option.state & QStyle::State_Selected,
                         option.state & QStyle::State_Enabled);
}

// Draws one row as a small box followed by its text. Row 0 gets a crossed box, rows starting with
// # a corner sample from the current picture, and the rest a colour swatch. An index outside the
// list gets the background and no text.
void DrawTransparencyItem(QPainter& painter, TransparencyCombo& combo, int index, const QRect& rect, bool selected,
                          bool enabled) {
    const QPalette::ColorGroup group = enabled ? QPalette::Normal : QPalette::Disabled;
    painter.save();
    painter.fillRect(rect, combo.palette().brush(group, selected ? QPalette::Highlight : QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor pen = combo.palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect box(rect.left() + 2, rect.top() + 2, 11, 11);
    QString text = index >= 0 && index < combo.count() ? combo.itemText(index) : QString();
    if (index == 0) {
        // "No colour": a crossed box.
        painter.setPen(QPen(QColor(Qt::red), 0));
        // A rectangle outline reaches one pixel past its width and height, so it is shrunk by one
        // to stay within 11 by 11 pixels.
        painter.drawRect(QRect(rect.left() + 1, rect.top() + 2, 11, 11).adjusted(0, 0, -1, -1));
        painter.drawLine(rect.left() + 1, rect.top() + 12, rect.left() + 11, rect.top() + 2);
    } else if (text.startsWith(u'#')) {
        // The digit after # names the corner as on a keypad: 7 is top left, 9 top right, 1 bottom
        // left and 3 bottom right.
        const int digit = text.mid(1, 1).toInt();
        painter.fillRect(box, QColor(Qt::lightGray));
        painter.setPen(QPen(pen, 0));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // This is the same grey as the box, so the corner square stays invisible when there is no
        // picture or no colour can be read from it.
        QColor corner(0xC0, 0xC0, 0xC0);
        const LayoutObject* picture = combo.currentPicture ? combo.currentPicture() : nullptr;
        if (picture && picture->Picture()) {
            const padplugin::PictureControl& control = *picture->Picture();
            // The cached picture is sampled when there is one, otherwise the picture held by the
            // control itself.
            const printing::Picture& source = control.cache ? control.cache->picture : control.image.picture;
            if (const int colour = padplugin::PixelAtRelativePosition(digit, source); colour != printing::kClNone)
                corner = QColor(printing::ColorToRgb(colour));
        }
        const bool left = digit == 1 || digit == 7;
        const bool top = digit == 7 || digit == 9;
        // The square is 6 pixels wide inside an 11 pixel box. From the box's left edge it covers
        // pixels 1 to 6 on the left side or 4 to 9 on the right, so the outline at 0 and 10 is
        // never painted over.
        const QRect square(left ? box.left() + 1 : box.right() - 6, top ? box.top() + 1 : box.bottom() - 6, 6, 6);
        painter.fillRect(square, corner);
        // The prefix is for the code only: #7: is cut off and just the caption after the colon is
        // drawn.
        text = text.mid(text.indexOf(u':') + 1);
    } else if (index > 0) {
        QColor fill;
        if (text.contains(QStringLiteral("..."))) {
            // The row with dots stands for a custom colour and shows the combo's hint colour. An
            // empty hint gives black, and so does a negative conversion result.
            const int colour = core::HexToColor(combo.hintHex().empty() ? std::string("000000") : combo.hintHex());
            fill = QColor(printing::ColorToRgb(colour < 0 ? 0 : colour));
        } else {
            // Row 0 and the four corner rows come first, so row 5 is BasicColors[0] and row 6 is
            // BasicColors[1]. This relies on BuildPicturePage inserting the corners directly after
            // the first row. A row past the table leaves the fill invalid and the swatch hollow.
            const int first = 1 + static_cast<int>(std::size(kCorners)) + 0;
            const int table = index - first;
            if (table >= 0 && table < static_cast<int>(printing::BasicColors.size()))
                fill = QColor(printing::ColorToRgb(printing::BasicColors[static_cast<std::size_t>(table)]));
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(pen, 1));
        painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        // The half-pixel inset centres the one pixel pen on whole pixels, which keeps the smoothed
        // outline sharp and inside the box.
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(combo.font());
    // The box ends 12 pixels in, so the text starts at 17. A width reduced by 19 then leaves 2
    // pixels free at the right edge.
    painter.drawText(QRect(box.right() + 1 + 4, rect.top() + 1, rect.width() - 19, rect.height() - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

// ---- Building ----

void PropertyBar::BuildPicturePage(QWidget* page) {
    auto add = [page](QWidget* widget) { page->layout()->addWidget(widget); };

    m_nbImage = new QStackedWidget(page);
    m_nbImage->setObjectName(QStringLiteral("nbImage"));
    // The order fixes the page numbers: 0 is the fixed picture and 1 the dynamic one, both here
    // and in LoadPicturePage.
    for (const char* name : {"Logo", "Photo"}) {
        auto* sub = new QWidget(m_nbImage);
        sub->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(sub);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(3);
        m_nbImage->addWidget(sub);
    }
    add(m_nbImage);
    // Fixed picture.
    QWidget* logo = m_nbImage->widget(0);
    m_laFileName = new QLabel(QStringLiteral("Filnamn: "), logo);
    m_laFileName->setObjectName(QStringLiteral("laFileName"));
    logo->layout()->addWidget(m_laFileName);
    m_eFileName = new QLineEdit(logo);
    m_eFileName->setObjectName(QStringLiteral("eFileName"));
    // The box displays a shortened path, so it must not be edited. The full path is kept in its
    // hint property.
    m_eFileName->setReadOnly(true);
    m_eFileName->setFixedWidth(150);
    logo->layout()->addWidget(m_eFileName);
    m_btnOpenFile = new QToolButton(logo);
    m_btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    m_btnOpenFile->setText(BarQ("V\xE4lj bildfil"));
    m_btnOpenFile->setToolTip(m_btnOpenFile->text());
    logo->layout()->addWidget(m_btnOpenFile);
    connect(m_btnOpenFile, &QToolButton::clicked, this, [this] { ChoosePictureFileClicked(); });
    // Dynamic picture.
    QWidget* photo = m_nbImage->widget(1);
    m_laImageType = PlaceControl<QLabel>(photo, "laImageType", QStringLiteral("Typ: "));
    m_btDbImageType = PlaceControl<QToolButton>(photo, "btDbImageType");
    m_pbDbImageType = new QMenu(m_btDbImageType);
    m_pbDbImageType->setObjectName(QStringLiteral("pbDbImageType"));
    for (const DynamicTypeDef& type : kDynamicTypes) {
        QAction* entry = m_pbDbImageType->addAction(BarQ(type.caption));
        entry->setData(type.tag);
        const int tag = type.tag;
        connect(entry, &QAction::triggered, this, [this, tag] { ChooseDynamicType(tag); });
    }
    ShowDynamicType(m_btDbImageType, kDynamicTypes[0]);
    connect(m_btDbImageType, &QToolButton::clicked, this, [this] { PopupBelow(m_pbDbImageType, m_btDbImageType); });
    m_laPhotoData = PlaceControl<QLabel>(photo, "laPhotoData", QStringLiteral("Data: "));
    m_rePhotoData = MakeTokenField(photo, "rePhotoData", 110, [this] { m_window.FinishFieldEditing(); });
    connect(m_rePhotoData, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { InsertFieldMenu(m_rePhotoData)->popup(m_rePhotoData->mapToGlobal(at)); });
    // This fires for text set by code as well as for typing. Loading must therefore run with
    // UpdatingPropertyBar set, while DataPictureLocationClicked relies on the signal to get its
    // result stored.
    connect(m_rePhotoData, &QTextEdit::textChanged, this, [this] { DynamicPictureChanged(m_rePhotoData, 0); });
    m_btPhotoData = PlaceControl<QToolButton>(photo, "btPhotoData");
    m_btPhotoData->setText(QStringLiteral("..."));
    m_btPhotoData->setToolTip(BarQ("Databild - s\xF6kv\xE4g"));
    connect(m_btPhotoData, &QToolButton::clicked, this, [this] { DataPictureLocationClicked(); });
    m_btPhotoAdjust = PlaceControl<QToolButton>(photo, "btPhotoAdjust");
    m_pmDbImageAdjust = new QMenu(m_btPhotoAdjust);
    m_pmDbImageAdjust->setObjectName(QStringLiteral("pmDbImageAdjust"));
    for (const AdjustDef& adjust : kAdjustments) {
        QAction* entry = m_pmDbImageAdjust->addAction(BarQ(adjust.caption));
        entry->setData(adjust.image);
        entry->setCheckable(true);
        const int image = adjust.image;
        connect(entry, &QAction::triggered, this, [this, image] { ChooseAdjustment(image); });
    }
    // The tick marks are worked out from the button each time the menu opens. Checkable entries
    // toggle by themselves when clicked, and without this step several could end up ticked.
    connect(m_pmDbImageAdjust, &QMenu::aboutToShow, this, [this] {
        for (QAction* entry : m_pmDbImageAdjust->actions())
            entry->setChecked(entry->data().toInt() == m_btPhotoAdjust->property("imageIndex").toInt());
    });
    // The same default that LoadPicturePage falls back to when the line has no known pos.
    ShowAdjustImage(m_btPhotoAdjust, 24);
    connect(m_btPhotoAdjust, &QToolButton::clicked, this, [this] { PopupBelow(m_pmDbImageAdjust, m_btPhotoAdjust); });

    m_btRatio = MakeButton(page, "btRatio", QStringLiteral("Beh\u00E5ll propartion"),
                           QStringLiteral("Beh\u00E5ll propartion"), true);
    connect(m_btRatio, &QToolButton::clicked, this, [this] { RatioClicked(); });
    m_laTransparent = MakeLabel(page, "laTransparentColor", QStringLiteral("Genomskinlig f\u00E4rg: "));
    m_cbTransparentColor = new TransparencyCombo(page);
    m_cbTransparentColor->setObjectName(QStringLiteral("cbTransparentColor"));
    printing::FillColorCombo(*m_cbTransparentColor, "(Ingen)");
    // Counting starts at 1 to keep the no-colour row first. The four corners take rows 1 to 4 and
    // push the colours down, an order DrawTransparencyItem depends on.
    int place = 1;
    for (const auto& [text, digit] : kCorners) m_cbTransparentColor->insertItem(place++, BarQ(text));
    // Lets the list sample corner colours from whatever is selected at the moment of painting.
    // Objects other than pictures give null, and the corner squares then stay grey.
    m_cbTransparentColor->currentPicture = [this]() -> const LayoutObject* {
        const LayoutObject* current = Current();
        return current && (current->Tag() == kFixedPicture || current->Tag() == kDynamicPicture) ? current : nullptr;
    };
    m_cbTransparentColor->setFixedWidth(150);
    add(m_cbTransparentColor);
    // Connected only after the list is filled, so that building it does not count as a change by
    // the user.
    connect(m_cbTransparentColor, &QComboBox::currentIndexChanged, this,
            [this] { PictureEffectChanged(m_cbTransparentColor); });
    m_laTolerance = MakeLabel(page, "laTolerance", QStringLiteral("Tolerans: 0"));
    // A label has no click signal, so its mouse presses are picked up in eventFilter.
    m_laTolerance->installEventFilter(this);
    m_btTolerance = MakeButton(page, "btTolerance", QStringLiteral("\u25BE"), QStringLiteral("\u25BE"));
    m_btTolerance->setToolTip(QStringLiteral("Tolerans"));
    connect(m_btTolerance, &QToolButton::clicked, this, [this] { ShowToleranceSlider(); });
    m_btTransparentMagic =
        MakeButton(page, "btTransparentMagic", QStringLiteral("Hitta kant"), QStringLiteral("Hitta kant"), true);
    connect(m_btTransparentMagic, &QToolButton::clicked, this, [this] {
        const LayoutObject* current = Current();
        // The click has already toggled the button, but the new state is taken from the line
        // instead: an empty tpf means edge finding was off and is now turned on.
        // PictureEffectChanged reads this state, so it must be set first.
        m_btTransparentMagic->setChecked(current && HintKey(*current, "tpf").empty());
        PictureEffectChanged(m_btTransparentMagic);
    });
    m_edTransparentFeather = new QSpinBox(page);
    m_edTransparentFeather->setObjectName(QStringLiteral("edTransparentFeather"));
    m_edTransparentFeather->setRange(0, 255);
    m_edTransparentFeather->setToolTip(BarQ("Kantut\xF6kning"));
    add(m_edTransparentFeather);
    connect(m_edTransparentFeather, &QSpinBox::valueChanged, this,
            [this] { PictureEffectChanged(m_edTransparentFeather); });
    m_btImageFX = MakeButton(page, "btImageFX", QString(), QString());
    m_btImageFX->setToolTip(QStringLiteral("Effekt"));
    ShowEffectImage(m_btImageFX, kNoEffect);
    m_pmImageFX = new QMenu(m_btImageFX);
    m_pmImageFX->setObjectName(QStringLiteral("pmImageFX"));
    for (const EffectDef& effect : kEffects) {
        QAction* entry = m_pmImageFX->addAction(BarQ(effect.caption));
        entry->setData(effect.image);
        const int image = effect.image;
        connect(entry, &QAction::triggered, this, [this, image] { ChooseImageEffect(image); });
    }
    connect(m_btImageFX, &QToolButton::clicked, this, [this] {
        // With the line effect active, a click goes straight to its settings instead of opening
        // the menu.
        if (m_btImageFX->property("imageIndex").toInt() == kLineEffect)
            PictureEffectChanged(m_btImageFX, kLineEffect);
        else
            PopupBelow(m_pmImageFX, m_btImageFX);
    });

    // The floating slider of the tolerance.
    m_paFloating = new QFrame(&m_window, Qt::Popup);
    m_paFloating->setObjectName(QStringLiteral("paFloating"));
    m_paFloating->setFrameShape(QFrame::Box);
    auto* floatingRow = new QHBoxLayout(m_paFloating);
    floatingRow->setContentsMargins(4, 2, 4, 2);
    m_tbFloating = new QSlider(Qt::Horizontal, m_paFloating);
    m_tbFloating->setObjectName(QStringLiteral("tbFloating"));
    m_tbFloating->setRange(0, 255);
    m_tbFloating->setTickInterval(16);
    m_tbFloating->setTickPosition(QSlider::TicksBelow);
    m_tbFloating->setFixedWidth(180);
    floatingRow->addWidget(m_tbFloating);
    m_paFloating->adjustSize();
    connect(m_tbFloating, &QSlider::valueChanged, this, [this](int value) {
        // ShowToleranceSlider also moves the slider, and that must not be taken for a change.
        if (UpdatingPropertyBar) return;
        // PictureEffectChanged writes m_tolerance, not the slider's value, so the member has to be
        // updated before the call.
        m_tolerance = value;
        m_laTolerance->setText(QStringLiteral("Tolerans: %1").arg(value));
        PictureEffectChanged(m_btTolerance);
    });
}

// Gives two widgets extra behaviour without swallowing their events: a press on the tolerance
// label opens the slider, and focus on the barcode field selects its text. The selection is queued
// for the next turn of the event loop because this filter runs before the widget's own focus
// handling, which could otherwise undo it.
bool PropertyBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_laTolerance && event->type() == QEvent::MouseButtonPress) ShowToleranceSlider();
    // Entering the barcode data field selects all of its text.
    if (watched == m_reBarData && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_reBarData, [edit = m_reBarData] { edit->selectAll(); });
    return QObject::eventFilter(watched, event);
}

// ---- Loading ----

void PropertyBar::LoadPicturePage() {
    LayoutObject* current = Current();
    // The first guard leaves the page as it was when nothing is selected. This method does not set
    // UpdatingPropertyBar, so callers must do so, or filling the data text would be stored as an
    // edit.
    if (!current) return;
    const bool one = Count() == 1;
    if (current->Tag() == kDynamicPicture) {
        m_nbImage->setCurrentIndex(1);
        const std::string knd = HintKey(*current, "knd");
        // Only a data picture has a data text and a search path. The keep-proportions button works
        // the other way round and is closed for that type.
        const bool data = core::IsSameText(knd, "db");
        m_btDbImageType->setEnabled(one);
        m_laImageType->setEnabled(one);
        for (QWidget* widget : {static_cast<QWidget*>(m_rePhotoData), static_cast<QWidget*>(m_laPhotoData),
                                static_cast<QWidget*>(m_btPhotoData)})
            widget->setEnabled(one && data);
        m_btRatio->setEnabled(one && !data);
        ShowDynamicType(m_btDbImageType, DynamicTypeOfKnd(knd));
        SetFieldText(m_rePhotoData, HintKey(*current, "dat"));
        // A missing or unknown pos shows the first adjustment. A pos of Center, for example, gives
        // image 26.
        int image = 24;
        for (const AdjustDef& adjust : kAdjustments)
            if (HintKey(*current, "pos") == adjust.pos) image = adjust.image;
        ShowAdjustImage(m_btPhotoAdjust, image);
    } else {
        m_nbImage->setCurrentIndex(0);
        m_btRatio->setEnabled(one);
        m_btnOpenFile->setEnabled(one);
        m_laFileName->setEnabled(one);
        // With several pictures selected there is no single file name, so the box is emptied.
        m_eFileName->setProperty("hint", one ? BarQ(HintKey(*current, "fln")) : QString());
        RefreshFileName();
    }
    bool transparency = false;
    if (one) {
        // Proportions are kept unless the line says 0, so a line without the rat key counts as
        // keeping them.
        m_btRatio->setChecked(HintKey(*current, "rat") != "0");
        // Fixed pictures offer transparency just for .bmp and .jpg. The extension is lowered
        // first, so .JPG qualifies while .png does not. Dynamic pictures have it whatever their
        // file.
        const std::string extension = printing::LowerFileExt(HintKey(*current, "fln"));
        transparency = current->Tag() == kDynamicPicture || extension == ".bmp" || extension == ".jpg";
    }
    m_cbTransparentColor->setEnabled(transparency);
    m_laTransparent->setEnabled(transparency);
    if (one) LoadTransparency();
}

void PropertyBar::RefreshFileName() {
    // Works from the full path in the property, never from the displayed text, since shortening a
    // shortened path again would lose more of it.
    const std::string hint = BarCp(m_eFileName->property("hint").toString());
    m_eFileName->setText(
        hint.empty() ? QString() : BarQ(core::ShortenPathToWidth(hint, m_eFileName->font(), m_eFileName->width() - 4)));
}

void PropertyBar::LoadTransparency() {
    const LayoutObject* current = Current();
    if (!current || !current->Picture()) return;
    // The earlier flag value is restored at the end instead of cleared, because this runs both
    // inside a page load, where the flag must stay set, and after a single change, where it was
    // not set.
    const bool was = UpdatingPropertyBar;
    UpdatingPropertyBar = true;
    // The dependent controls are first closed and reset, then opened again only as far as the
    // stored setting allows. That way nothing remains from the picture shown before.
    m_btTransparentMagic->setEnabled(false);
    m_btTransparentMagic->setChecked(false);
    m_edTransparentFeather->setEnabled(false);
    m_edTransparentFeather->setValue(0);
    m_btTolerance->setEnabled(false);
    m_tolerance = 0;
    const TransparencySetting trp = ReadTransparency(HintKey(*current, "trp"));
    switch (trp.kind) {
        case TransparencySetting::None:
            m_cbTransparentColor->setCurrentIndex(0);
            break;
        case TransparencySetting::Corner: {
            // Corner 7 is found by the prefix #7:. If no row matches, the list falls back to row 0
            // instead of showing nothing.
            const int item =
                m_cbTransparentColor->findText(QStringLiteral("#%1:").arg(trp.corner), Qt::MatchStartsWith);
            m_cbTransparentColor->setCurrentIndex(std::max(item, 0));
            // Edge finding is offered for a corner setting only, not for a fixed colour.
            m_btTransparentMagic->setEnabled(true);
            break;
        }
        case TransparencySetting::Colour:
            printing::SetColorComboHex(*m_cbTransparentColor, trp.colour);
            break;
    }
    if (m_btTransparentMagic->isEnabled()) {
        const std::string tpf = HintKey(*current, "tpf");
        // The presence of a number is what turns edge finding on, so 0 means on without widening
        // and an empty value means off. The spin box limits the value to its range, so 300 would
        // show as 255.
        if (core::IsInteger(tpf)) {
            m_btTransparentMagic->setChecked(true);
            m_edTransparentFeather->setEnabled(true);
            m_edTransparentFeather->setValue(std::atoi(tpf.c_str()));
        }
    }
    // Tolerance needs a transparent colour to work from, so any row but the first opens it.
    const bool tolerance = m_cbTransparentColor->currentIndex() > 0;
    m_btTolerance->setEnabled(tolerance);
    m_laTolerance->setEnabled(tolerance);
    if (tolerance) {
        const std::string tpt = HintKey(*current, "tpt");
        m_tolerance = core::IsInteger(tpt) ? std::atoi(tpt.c_str()) : 0;
    }
    m_laTolerance->setText(QStringLiteral("Tolerans: %1").arg(m_tolerance));
    // The effect is read back from the line, which also returns the button to the true state after
    // a cancelled choice.
    ShowEffectImage(m_btImageFX, EffectImageOfLine(current->Hint));
    UpdatingPropertyBar = was;
}

// ---- Changes ----

void PropertyBar::PictureEffectChanged(QObject* control, int effectImage) {
    if (UpdatingPropertyBar) return;
    LayoutObject* current = Current();
    if (!current || !(current->Tag() == kFixedPicture || current->Tag() == kDynamicPicture) || !current->Picture())
        return;
    // Changes are made to a copy. The object's line is replaced only if the copy ends up
    // different, so picking the current value again makes no undo step.
    std::string working = current->Hint;
    auto put = [&working](const char* key, std::string_view value) {
        working = core::PutSepParam(key, value, working, "\t");
    };
    if (control == m_cbTransparentColor) {
        const int item = m_cbTransparentColor->currentIndex();
        const QString text = m_cbTransparentColor->itemText(item);
        // This covers the no-colour row and also -1, when no row is selected.
        if (item <= 0) {
            put("trp", "");
        } else if (text.startsWith(u'#')) {
            // Only the corner digit is stored: the row starting with #7: gives a trp of 7.
            put("trp", BarCp(text.mid(1, 1)));
        } else {
            constexpr int kCancelled = -2;
            const std::string now = HintKey(*current, "trp");
            // The custom colour starts from the stored one if trp holds six characters. A corner
            // digit or an empty value is no colour, so black is used.
            if (text.contains(QStringLiteral("...")))
                m_cbTransparentColor->setHintHex(now.size() == 6 ? now : "000000");
            const int colour = printing::GetColorComboValue(*m_cbTransparentColor, kCancelled,
                                                            {.startOnHint = true, .customFromHint = false});
            // A cancelled choice leaves trp alone, and LoadTransparency then moves the list back
            // to the row that matches it.
            if (colour != kCancelled && colour != printing::kClNone) put("trp", core::ColorToHex(colour));
        }
    } else if (control == m_btTransparentMagic || control == m_edTransparentFeather) {
        // One key holds both settings: its presence is the switch and its number the widening.
        // Turning the button on stores the spin box value, and changing the spin box while the
        // button is off stores nothing.
        if (m_btTransparentMagic->isChecked())
            put("tpf", std::to_string(m_edTransparentFeather->value()));
        else if (control == m_btTransparentMagic)
            put("tpf", "");
    } else if (control == m_btTolerance) {
        put("tpt", std::to_string(m_tolerance));
    } else if (control == m_btImageFX) {
        if (effectImage == kNoEffect) {
            working = core::PutSepParam("ImFx=", "", working, "\t");
        } else if (effectImage == kGrayEffect) {
            working = core::SetTabbedParam("ImFx", "Grayscale", working);
        } else if (effectImage == kLineEffect) {
            // The dialog edits the working copy. If it is refused, the object's line is untouched,
            // but the button may already show the line effect, so the controls are reloaded before
            // leaving.
            if (!ShowImFxLines(working)) {
                LoadTransparency();
                return;
            }
        }
    }
    if (working != current->Hint) {
        // The snapshot must come before the line is replaced and the undo record after it,
        // otherwise the step would not span the change.
        m_window.TakeUndoSnapshot(kUndoProperty);
        m_window.SetLayoutChanged(true);
        current->Hint = working;
        m_window.RedrawPictures(current);
        m_window.RecordUndo(kUndoProperty);
    }
    // Runs even when nothing changed, since the new setting may open or close the edge and
    // tolerance controls and a cancelled choice must be taken back.
    LoadTransparency();
}

void PropertyBar::ShowToleranceSlider() {
    // The label's mouse press also leads here, so the button's state is checked again.
    if (!m_btTolerance->isEnabled()) return;
    const bool was = UpdatingPropertyBar;
    UpdatingPropertyBar = true;
    // Moved under the flag, so that merely opening the slider does not write a tolerance.
    m_tbFloating->setValue(m_tolerance);
    m_paFloating->setProperty("tag", QVariant::fromValue(static_cast<QObject*>(m_btTolerance)));
    if (m_tbFloating->hasFocus()) m_window.Panel().setFocus();
    m_paFloating->show();
    m_paFloating->adjustSize();
    const QPoint below = m_btTolerance->mapToGlobal(QPoint(m_btTolerance->width(), m_btTolerance->height()));
    // The frame hangs below the button with their right edges in line: a button ending at x 500
    // and a frame 190 wide give x 310. The size is adjusted beforehand because the width is used
    // here.
    m_paFloating->move(below.x() - m_paFloating->width(), below.y());
    UpdatingPropertyBar = was;
    m_tbFloating->setFocus();
}

void PropertyBar::ChooseImageEffect(int image) {
    // The button is changed first as a preview. PictureEffectChanged ends in LoadTransparency,
    // which sets it back if the effect was not applied.
    ShowEffectImage(m_btImageFX, image);
    PictureEffectChanged(m_btImageFX, image);
}

void PropertyBar::RatioClicked() {
    LayoutObject* current = Current();
    if (UpdatingPropertyBar || !current) return;
    // The new state is the opposite of what the current object's line says, not of what the button
    // shows. A missing rat counts as on, so the first click turns it off.
    m_btRatio->setChecked(HintKey(*current, "rat") == "0");
    const bool keep = m_btRatio->isChecked();
    LayoutDocument& doc = m_window.Document();
    // The whole selection is handled within one step, and every picture gets the same value even
    // if they differed before.
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            if (!object || !(object->Tag() == kFixedPicture || object->Tag() == kDynamicPicture)) continue;
            object->Hint = core::PutSepParam("rat", keep ? "1" : "0", object->Hint, "\t");
            // The new rat is already in the line when the proportions are fitted, and the mark is
            // passed along so that it can follow the object.
            FitPictureRatio(doc, *object, doc.Selection().MarkOf(object));
        }
        // Written once after the loop, when the boxes have their final size.
        m_window.WriteBoundsToLines();
    });
}

void PropertyBar::ChooseDynamicType(int tag) {
    for (const DynamicTypeDef& type : kDynamicTypes)
        if (type.tag == tag) ShowDynamicType(m_btDbImageType, type);
    // The tag is passed on, while ChooseAdjustment passes an image number through the same
    // parameter.
    DynamicPictureChanged(m_btDbImageType, tag);
}

void PropertyBar::ChooseAdjustment(int image) {
    ShowAdjustImage(m_btPhotoAdjust, image);
    DynamicPictureChanged(m_btPhotoAdjust, image);
}

// Writes one setting to each selected dynamic picture. The meaning of entry depends on the
// control: a type tag for the type button, an image number for the adjust button, and unused for
// the data text.
void PropertyBar::DynamicPictureChanged(QObject* control, int entry) {
    if (UpdatingPropertyBar || !Current()) return;
    LayoutDocument& doc = m_window.Document();
    // Both lookups run for every call, but only the one belonging to the control is used. Tag 3
    // gives DB, and image 26 gives Center.
    std::string knd = kSquareKnd;
    for (const DynamicTypeDef& type : kDynamicTypes)
        if (type.tag == entry) knd = type.knd;
    std::string pos;
    for (const AdjustDef& adjust : kAdjustments)
        if (adjust.image == entry) pos = adjust.pos;
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            if (!object || object->Tag() != kDynamicPicture || !object->Picture()) continue;
            padplugin::PictureControl& picture = *object->Picture();
            if (control == m_btDbImageType) {
                object->Hint = core::PutSepParam("knd", knd, object->Hint, "\t");
                // The cached picture belongs to the previous type and is dropped before the new
                // sample is shown and redrawn. The proportions are fitted last, with the new type
                // in place.
                padplugin::DropImageCache(picture, false);
                ShowDynamicSample(doc, picture, knd);
                m_window.RedrawPictures(object);
                FitPictureRatio(doc, *object, doc.Selection().MarkOf(object));
            } else if (control == m_rePhotoData) {
                object->Hint = core::PutSepParam("dat", BarCp(m_rePhotoData->toPlainText()), object->Hint, "\t");
            } else if (control == m_btPhotoAdjust) {
                object->Hint = core::PutSepParam("pos", pos, object->Hint, "\t");
            }
        }
        m_window.WriteBoundsToLines();
    });
    // Typing only refreshes the token highlighting. Reloading the page here would set the text
    // again while the user is still writing in it.
    if (control == m_rePhotoData) {
        HighlightFieldTokens(*m_rePhotoData);
    } else if (control == m_btDbImageType) {
        // The type decides which controls are open, so the page is reloaded. The flag can simply
        // be cleared afterwards, since the method returns at the top if it was set.
        UpdatingPropertyBar = true;
        LoadPicturePage();
        UpdatingPropertyBar = false;
    }
}

void PropertyBar::DataPictureLocationClicked() {
    std::string location = BarCp(m_rePhotoData->toPlainText());
    // Setting the text triggers its change signal, and that is what stores the location in the
    // line. A refused dialog leaves the text alone.
    if (ShowDataImageLocation(location, FieldListText(m_window.Document())))
        m_rePhotoData->setPlainText(BarQ(location));
}

void PropertyBar::ChoosePictureFileClicked() {
    LayoutObject* current = Current();
    if (UpdatingPropertyBar || !current || current->Tag() != kFixedPicture || !current->Picture()) return;
    // The dialog starts at the picture the object has, in its folder, or in the layout's folder.
    const std::string hint = BarCp(m_eFileName->property("hint").toString());
    // The start path is put together from a folder and the name of the current file, taken from
    // the full path and not from the shortened text in the box.
    const std::optional<QString> chosen = ChoosePictureFile(
        &m_window, BarQ(PictureStartFolder(m_window.Document(), hint) + core::GetFileNamePart(hint, true)));
    // Both a closed dialog and an empty name count as no choice.
    if (!chosen || chosen->isEmpty()) return;
    const std::string fileName = BarCp(*chosen);
    // The object keeps its picture when the chosen file does not load (its box has been shown).
    printing::LayoutImage loaded;
    // Loading goes into a separate image first, so a failure leaves the picture, its cache and the
    // line unchanged.
    if (!LoadPictureFile(loaded, fileName)) return;
    LayoutDocument& doc = m_window.Document();
    PropertyStep([&] {
        padplugin::PictureControl& picture = *current->Picture();
        // The old cache goes before the new picture is taken over, and the redraw waits until both
        // the picture and fln are new. Redrawing earlier could show the old file.
        padplugin::DropImageCache(picture, false);
        TakeLoadedPicture(picture, loaded);
        current->Hint = core::PutSepParam("fln", fileName, current->Hint, "\t");
        m_window.RedrawPictures(current);
        FitPictureRatio(doc, *current, doc.Selection().MarkOf(current));
        m_window.WriteBoundsToLines();
    });
    // The reload shows the new path and judges the extension again: going from a .png to a .jpg
    // opens the transparency list.
    UpdatingPropertyBar = true;
    LoadPicturePage();
    UpdatingPropertyBar = false;
}

}  // namespace layouteditor
