#include "layouteditor/ui/PropertyBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/model/undo/UndoList.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyValues.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/engine/LayoutColours.h"
#include "printing/pictures/PictureColours.h"

namespace layouteditor {

namespace {

// The colour pop-up's captions: 0-15 the colours of printing::BasicColors in their order, 16 the
// window-text system colour, 17 the colour dialog.
constexpr const char* kFontColorCaptions[] = {
    "Black", "Maroon", "Green",  "Olive", "Navy",    "Purple", "Teal",  "Gray",      "Silver",
    "Red",   "Lime",   "Yellow", "Blue",  "Fuchsia", "Aqua",   "White", "Automatic", "Other...",
};
static_assert(std::size(kFontColorCaptions) == 18);
constexpr int kAutomaticColorTag = 16;
constexpr int kOtherColorTag = 17;
constexpr long long kWindowTextColour = -2147483640;  // the system colour number of window text

const char* const kFontSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                  "20", "22", "24", "26", "28", "36", "48", "72"};

// The shape type buttons: object name, hint, type code.
struct ShapeTypeDef {
    const char* name;
    const char* hint;
    const char* glyph;
    int code;
};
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

struct CardAngleDef {
    const char* name;
    const char* glyph;
    int tag;
};
constexpr CardAngleDef kCardAngles[] = {
    {"btCardUp", "\xE2\x86\x91", 0},
    {"btCardRight", "\xE2\x86\x92", 90},
    {"btCardDown", "\xE2\x86\x93", 180},
    {"btCardLeft", "\xE2\x86\x90", 270},
};

int NumberOfColour(const QColor& colour) { return printing::RgbToColor(colour.rgb()); }

bool IsTextKind(int kind) { return kind == kFixedText || kind == kDataText || kind == kCombinedText; }

QComboBox* MakeFontSizeList(QWidget* page, const char* name) {
    auto* list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    for (const char* size : kFontSizes) list->addItem(QString::fromLatin1(size));
    list->setFixedWidth(56);
    page->layout()->addWidget(list);
    return list;
}

QComboBox* MakeFontNameList(QWidget* page, const char* name) {
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    auto* list = new QComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(families);
    list->setFixedWidth(170);
    page->layout()->addWidget(list);
    return list;
}

// Shows Family in a font list. A family this computer does not have is added (once) and marked
// as substituted, so the list names the layout's font rather than whichever font comes first.
void ShowFontFamily(QComboBox* list, const QString& family) {
    int index = list->findData(family, Qt::UserRole, Qt::MatchFixedString);
    if (index < 0) index = list->findText(family, Qt::MatchFixedString);
    if (index < 0 && !family.isEmpty()) {
        list->insertItem(0, family + QStringLiteral(" (ersatt)"), family);
        index = 0;
    }
    list->setCurrentIndex(index);
}

// The family a font list's item stands for.
QString ChosenFontFamily(const QComboBox* list) {
    const QVariant family = list->currentData();
    return family.isValid() ? family.toString() : list->currentText();
}

// Presses Button alone among Buttons.
template <std::size_t N>
void PressOnly(QToolButton* const (&buttons)[N], const QToolButton* pressed) {
    for (QToolButton* button : buttons) button->setChecked(button == pressed);
}

QWidget* NewPage(QStackedWidget& pages, const char* name) {
    auto* page = new QWidget(&pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    pages.addWidget(page);
    return page;
}

void EndPage(QWidget* page) { static_cast<QHBoxLayout*>(page->layout())->addStretch(1); }

}  // namespace

QString BarQ(std::string_view text) { return core::CpToQString(text); }
std::string BarCp(const QString& text) { return core::QStringToCp(text); }

QToolButton* MakeButton(QWidget* page, const char* name, const QString& text, const QString& hint, bool checkable) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    page->layout()->addWidget(button);
    return button;
}

QLabel* MakeLabel(QWidget* page, const char* name, const QString& text) {
    auto* label = new QLabel(text, page);
    if (name) label->setObjectName(QString::fromLatin1(name));
    page->layout()->addWidget(label);
    return label;
}

void SetFieldText(QTextEdit* edit, const std::string& text) {
    if (BarCp(edit->toPlainText()) != text) edit->setPlainText(BarQ(text));
    HighlightFieldTokens(*edit);
}

QTextEdit* MakeTokenField(QWidget* parent, const char* name, int width) {
    auto* edit = PlaceControl<QTextEdit>(parent, name);
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    edit->document()->setDocumentMargin(2);
    edit->setFixedSize(width, QFontMetrics(edit->font()).height() + 8);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    return edit;
}

void PopupBelow(QMenu* menu, const QWidget* button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

void SetGreyed(QAbstractButton* button, bool greyed) {
    if (!button) return;
    button->setProperty("indeterminate", greyed);
    if (greyed) button->setChecked(false);
    button->setStyleSheet(greyed ? QStringLiteral("color: palette(mid); font-style: italic;") : QString());
}

bool IsGreyed(const QAbstractButton* button) { return button && button->property("indeterminate").toBool(); }

// ---- Construction ----

PropertyBar::PropertyBar(LayoutEditorWindow& window, QStackedWidget& pages)
    : QObject(&pages), m_window(window), m_pages(pages) {
    setObjectName(QStringLiteral("PropertyBar"));
    BuildColorMenu();
    BuildInsertFieldMenu();
    for (const char* name : {"Nada", "Text", "Logo", "Shape", "Card", "Barcode", "Photo", "IF", "Image"}) {
        QWidget* page = NewPage(pages, name);
        const int index = pages.count() - 1;
        switch (index) {
            case kPageText:
                BuildTextPage(page);
                break;
            case kPageShape:
                BuildShapePage(page);
                break;
            case kPageCard:
                BuildCardPage(page);
                break;
            case kPageBarcode:
                BuildBarcodePage(page);
                break;
            case kPageDataField:
                BuildDataFieldPage(page);
                break;
            case kPagePicture:
                BuildPicturePage(page);
                break;
            default:
                break;
        }
        EndPage(page);
    }
    int height = 0;
    for (int i = 0; i < pages.count(); ++i) height = std::max(height, pages.widget(i)->sizeHint().height());
    pages.setFixedHeight(height + 4);
}

void PropertyBar::BuildColorMenu() {
    m_pmFontColor = new QMenu(&m_pages);
    m_pmFontColor->setObjectName(QStringLiteral("pmFontColor"));
    for (int tag = 0; tag <= kOtherColorTag; ++tag) {
        QAction* action = m_pmFontColor->addAction(QString::fromLatin1(kFontColorCaptions[tag]));
        action->setData(tag);
        if (tag < kAutomaticColorTag) {
            QPixmap swatch(12, 12);
            swatch.fill(QColor(printing::ColorToRgb(printing::BasicColors[static_cast<std::size_t>(tag)])));
            action->setIcon(QIcon(swatch));
        }
        connect(action, &QAction::triggered, this, [this, tag] { ChooseFontColor(m_colorOpener, tag); });
    }
}

void PropertyBar::BuildInsertFieldMenu() {
    m_pmInsertField = new QMenu(&m_pages);
    m_pmInsertField->setObjectName(QStringLiteral("pmInsertField"));
    auto entry = [this](const char* name, const char* caption, auto&& work) {
        QAction* action = m_pmInsertField->addAction(BarQ(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, work] {
            if (m_fieldMenuEdit) work(*m_fieldMenuEdit);
        });
        return action;
    };
    auto editToken = [this](QTextEdit& edit) {
        const std::unique_ptr<TokenEdit> token = MakeTokenEdit(edit);
        EditFieldTokenAtCaret(FieldListText(m_window.Document()), *token);
    };
    entry("miInsertField", "&Infoga datafält...", editToken);
    entry("miChangeField", "&Ändra datafält...", editToken);
    entry("miRemoveField", "Ta bort datafält", [](QTextEdit& edit) {
        const std::unique_ptr<TokenEdit> token = MakeTokenEdit(edit);
        ReplaceFieldTokenAtCaret("", *token);
    });
    m_pmInsertField->addSeparator();
    entry("miUndo", "&Ångra", [](QTextEdit& edit) { edit.undo(); });
    entry("miCut", "&Klipp ut", [](QTextEdit& edit) { edit.cut(); });
    entry("miCopy", "K&opiera", [](QTextEdit& edit) { edit.copy(); });
    entry("miPaste", "K&listra in", [](QTextEdit& edit) { edit.paste(); });
    entry("miClear", "&Ta bort", [](QTextEdit& edit) { edit.textCursor().removeSelectedText(); });
    entry("miSelectAll", "&Markera alla", [](QTextEdit& edit) { edit.selectAll(); });
}

QMenu* PropertyBar::InsertFieldMenu(QTextEdit* edit) {
    m_fieldMenuEdit = edit;
    const std::unique_ptr<TokenEdit> token = MakeTokenEdit(*edit);
    const bool onToken = !GetFieldTokenAtCaret(*token).empty();
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miInsertField"))->setEnabled(!onToken);
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miChangeField"))->setEnabled(onToken);
    m_pmInsertField->findChild<QAction*>(QStringLiteral("miRemoveField"))->setEnabled(onToken);
    return m_pmInsertField;
}

void PropertyBar::BuildTextPage(QWidget* page) {
    m_cbFontName = MakeFontNameList(page, "cbFontName");
    connect(m_cbFontName, &QComboBox::currentIndexChanged, this, [this] { TextChanged(m_cbFontName); });
    m_cbFontSize = MakeFontSizeList(page, "cbFontSize");
    connect(m_cbFontSize, &QComboBox::currentIndexChanged, this, [this] { TextChanged(m_cbFontSize); });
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
    connect(m_btFontColor, &QToolButton::clicked, this, [this] {
        m_colorOpener = m_btFontColor;
        PopupBelow(m_pmFontColor, m_btFontColor);
    });
    const std::pair<const char*, const char*> justify[] = {
        {"toJustifyLeft", "V\xE4nsterjustera"}, {"toJustifyCenter", "Centrera"}, {"toJustifyRight", "H\xF6gerjustera"}};
    const char* const glyphs[] = {"\xE2\x87\xA4", "\xE2\x86\x94", "\xE2\x87\xA5"};
    for (int i = 0; i < 3; ++i) {
        m_justify[i] = MakeButton(page, justify[i].first, QString::fromUtf8(glyphs[i]), BarQ(justify[i].second), true);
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

void PropertyBar::BuildShapePage(QWidget* page) {
    for (int i = 0; i < 6; ++i) {
        const ShapeTypeDef& def = kShapeTypes[i];
        m_shapeTypes[i] = MakeButton(page, def.name, QString::fromUtf8(def.glyph), BarQ(def.hint), true);
        m_shapeTypes[i]->setProperty("tag", def.code);
        QToolButton* button = m_shapeTypes[i];
        connect(button, &QToolButton::clicked, this, [this, button] {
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
        if (BarCp(m_seShapeLine->text()) != m_appliedLineWidth) ShapeChanged(m_seShapeLine);
    });
    auto* steps = new QWidget(page);
    steps->setObjectName(QStringLiteral("udShapeLine"));
    auto* column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (bool up : {true, false}) {
        auto* button = new QToolButton(steps);
        button->setObjectName(up ? QStringLiteral("udShapeLineUp") : QStringLiteral("udShapeLineDown"));
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        column->addWidget(button);
        (up ? m_shapeLineUp : m_shapeLineDown) = button;
        connect(button, &QToolButton::clicked, this, [this, up] {
            const std::string next = StepLineWidth(BarCp(m_seShapeLine->text()), up);
            if (next == BarCp(m_seShapeLine->text())) return;
            m_seShapeLine->setText(BarQ(next));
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

void PropertyBar::BuildCardPage(QWidget* page) {
    m_btCardFram = MakeButton(page, "btCardFram", QStringLiteral("Framsida"), QStringLiteral("Framsida"), true);
    m_btCardBak = MakeButton(page, "btCardBak", QStringLiteral("Baksida"), QStringLiteral("Baksida"), true);
    for (QToolButton* side : {m_btCardFram, m_btCardBak}) {
        connect(side, &QToolButton::clicked, this, [this, side] {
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
    for (const char* item : {"100 x 82 mm", "164 x 50 mm", "54 x 85,6 mm", "85,6 x 54 mm", "Annan storlek"})
        m_cbCardType->addItem(BarQ(item));
    page->layout()->addWidget(m_cbCardType);
    connect(m_cbCardType, &QComboBox::currentIndexChanged, this, [this] { CardChanged(m_cbCardType); });
}

void PropertyBar::BuildBarcodePage(QWidget* page) {
    m_cbBarType = new QComboBox(page);
    m_cbBarType->setObjectName(QStringLiteral("cbBarType"));
    for (const char* type : {"Code39", "Interleaved2of5", "EAN128", "Code128"})
        m_cbBarType->addItem(QString::fromLatin1(type));
    UnitValues().PlesseyPresent = padplugin::IsPlesseyPluginPresent();
    if (UnitValues().PlesseyPresent) m_cbBarType->addItem(QStringLiteral("Plessey"));
    page->layout()->addWidget(m_cbBarType);
    connect(m_cbBarType, &QComboBox::currentIndexChanged, this, [this] { BarcodeChanged(m_cbBarType); });
    m_ckBarCheck = new QCheckBox(QStringLiteral("Checksiffra"), page);
    m_ckBarCheck->setObjectName(QStringLiteral("ckBarCheck"));
    page->layout()->addWidget(m_ckBarCheck);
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
    m_reBarData = MakeTokenField(page, "reBarData", 200);
    m_reBarData->installEventFilter(this);
    connect(m_reBarData, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& at) { InsertFieldMenu(m_reBarData)->popup(m_reBarData->mapToGlobal(at)); });
    connect(m_reBarData, &QTextEdit::textChanged, this, [this] { BarcodeChanged(m_reBarData); });
    m_btBarData = MakeButton(page, "btBarData", QStringLiteral("{ }"), BarQ("Infoga/\xC4ndra dataf\xE4lt"));
    connect(m_btBarData, &QToolButton::clicked, this, [this] {
        const std::unique_ptr<TokenEdit> edit = MakeTokenEdit(*m_reBarData);
        EditFieldTokenAtCaret(FieldListText(m_window.Document()), *edit);
    });
}

void PropertyBar::BuildDataFieldPage(QWidget* page) {
    m_cbIFFontName = MakeFontNameList(page, "cbIFFontName");
    connect(m_cbIFFontName, &QComboBox::currentIndexChanged, this, [this] { DataFieldChanged(m_cbIFFontName); });
    m_cbIFFontSize = MakeFontSizeList(page, "cbIFFontSize");
    connect(m_cbIFFontSize, &QComboBox::currentIndexChanged, this, [this] { DataFieldChanged(m_cbIFFontSize); });
    connect(m_cbIFFontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { DataFieldChanged(m_cbIFFontSize); });
    m_toIFBold = MakeButton(page, "toIFBold", QStringLiteral("F"), QStringLiteral("Fet"), true);
    m_toIFBold->setFont(m_toBold->font());
    connect(m_toIFBold, &QToolButton::clicked, this, [this] { DataFieldChanged(m_toIFBold); });
    m_toIFItalic = MakeButton(page, "toIFItalic", QStringLiteral("K"), QStringLiteral("Kursiv"), true);
    m_toIFItalic->setFont(m_toItalic->font());
    connect(m_toIFItalic, &QToolButton::clicked, this, [this] { DataFieldChanged(m_toIFItalic); });
    m_btIFFontColor = MakeButton(page, "btIFFontColor", BarQ("Textf\xE4rg"), BarQ("Textf\xE4rg"));
    m_btIFFillColor = MakeButton(page, "btIFFillColor", BarQ("Bakgrund"), BarQ("Bakgrundsf\xE4rg"));
    for (QToolButton* button : {m_btIFFontColor, m_btIFFillColor}) {
        connect(button, &QToolButton::clicked, this, [this, button] {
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

// ---- Selection ----

int PropertyBar::Count() const { return m_window.Document().Selection().SelectionCount(); }

LayoutObject* PropertyBar::Selected(int index) const { return m_window.Document().Selection().SelectedObject(index); }

LayoutObject* PropertyBar::Current() const { return m_window.Document().CurrentObject; }

void PropertyBar::ShowSelectionProperties() {
    const int page = PropertyPageFor(m_window.Document());
    UpdatingPropertyBar = true;
    if (m_pages.currentIndex() != page) m_pages.setCurrentIndex(page);
    switch (page) {
        case kPageText:
            LoadTextPage();
            break;
        case kPageShape:
            LoadShapePage();
            break;
        case kPageCard:
            LoadCardPage();
            break;
        case kPageBarcode:
            LoadBarcodePage();
            break;
        case kPageDataField:
            LoadDataFieldPage();
            break;
        case kPagePicture:
            LoadPicturePage();
            break;
        default:
            break;
    }
    UpdatingPropertyBar = false;
}

void PropertyBar::PropertyStep(const std::function<void()>& change) {
    m_window.TakeUndoSnapshot(kUndoProperty);
    m_window.SetLayoutChanged(true);
    change();
    m_window.RecordUndo(kUndoProperty);
    m_window.RedrawPanel();
}

std::optional<QColor> PropertyBar::ColorOfEntry(int tag, const QColor& current, long long* raw) {
    if (raw) *raw = 0;
    if (tag == kAutomaticColorTag) {
        if (raw) *raw = kWindowTextColour;
        return printing::LayoutColour(kWindowTextColour).value_or(QColor(Qt::black));
    }
    if (tag == kOtherColorTag) {
        printing::ColorDialogRequest request;
        request.start = current;
        request.custom = current;
        request.parent = &m_window;
        return printing::AskColorDialog(request);
    }
    if (tag < 0 || tag >= kAutomaticColorTag) return std::nullopt;
    return QColor(printing::ColorToRgb(printing::BasicColors[static_cast<std::size_t>(tag)]));
}

void PropertyBar::ChooseFontColor(QWidget* opener, int tag) {
    m_colorOpener = opener;
    if (opener == m_btIFFontColor || opener == m_btIFFillColor)
        DataFieldChanged(opener, tag);
    else
        TextChanged(m_btFontColor, tag);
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
        if (label->font.bold() != m_toBold->isChecked() && !IsGreyed(m_toBold)) SetGreyed(m_toBold, true);
        if (label->font.italic() != m_toItalic->isChecked() && !IsGreyed(m_toItalic)) SetGreyed(m_toItalic, true);
        if (!m_justify[align]->isChecked())
            for (QToolButton* button : m_justify)
                if (button->isChecked()) SetGreyed(button, true);
    }
}

void PropertyBar::TextChanged(QObject* control, int colorTag) {
    LayoutObject* current = Current();
    // The style buttons take the state opposite to the current object's, whatever they showed.
    if (current && current->Label() && (control == m_toBold || control == m_toItalic)) {
        auto* button = static_cast<QToolButton*>(control);
        const QFont& font = current->Label()->font;
        SetGreyed(button, false);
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
    long long raw = 0;
    if (control == m_btFontColor) {
        const padplugin::RotateLabel* label = current->Label();
        colour = ColorOfEntry(colorTag, label ? label->fontColour : QColor(Qt::black), &raw);
        if (!colour) return;
    }
    SelectionManager& selection = m_window.Document().Selection();
    PropertyStep([&] {
        if (SelectionManager::IsGrouped(current)) {
            ApplyTextProperty(control, *current, colour, raw);
            selection.RestackGroupOf(current);
            selection.LayOutGroupOf(current);
            selection.AlignGroupBaselines(HintKey(*current, "grp"));
            // The run was laid out on the marks of the selected members.
            selection.ApplyMarkBounds();
        } else {
            std::vector<LayoutObject*> objects;
            for (int i = 0; i < Count(); ++i) objects.push_back(Selected(i));
            for (LayoutObject* object : objects) ApplyTextProperty(control, *object, colour, raw);
            selection.SyncMarksFromObjects();
        }
    });
    if (control != m_edExtraSpace) {
        UpdatingPropertyBar = true;
        LoadTextPage();
        UpdatingPropertyBar = false;
    }
}

void PropertyBar::ApplyTextProperty(QObject* control, LayoutObject& object, const std::optional<QColor>& colour,
                                    long long rawColour) {
    if (!IsTextKind(object.Tag())) return;
    padplugin::RotateLabel* label = object.Label();
    if (!label) return;
    LayoutDocument& doc = m_window.Document();
    SelectionMark* mark = doc.Selection().MarkOf(&object);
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
        doc.Selection().ShareGroupAlignment(&object);
    } else if (control == m_btFontColor) {
        if (colour) {
            label->fontColour = *colour;
            object.RawColour = rawColour != 0 ? std::optional<long long>(rawColour) : std::nullopt;
        }
    } else if (control == m_edExtraSpace) {
        const std::string text = BarCp(m_edExtraSpace->text());
        label->extraSpace = core::IsInteger(text) ? std::atoi(text.c_str()) : 0;
    } else if (control == m_btWordWrap) {
        if (EditTextObject(*label, FieldListText(doc), false)) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            FitTextHeight(object, mark);
        }
    }
}

// ---- Shape page ----

void PropertyBar::LoadShapePage() {
    for (QToolButton* button : m_shapeTypes) SetGreyed(button, false);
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
        if (i == 0) {
            firstType = type;
            m_appliedLineWidth = HintKey(*object, "psz");
            m_seShapeLine->setText(BarQ(m_appliedLineWidth));
            printing::SetColorCombo(*m_cbShapeBrushColor, shape->brush.style == padplugin::ShapeBrushStyle::Clear
                                                              ? printing::kClNone
                                                              : NumberOfColour(shape->brush.colour));
            printing::SetColorCombo(*m_cbShapePenColor,
                                    shape->pen.clear ? printing::kClNone : NumberOfColour(shape->pen.colour));
            PressOnly(m_shapeTypes, button);
        } else if (type != firstType && button) {
            SetGreyed(button, true);
        }
    }
}

void PropertyBar::ShapeChanged(QObject* control) {
    if (UpdatingPropertyBar || !Current()) return;
    LayoutDocument& doc = m_window.Document();
    std::optional<int> colour;  // the list's colour, asked once for all shapes
    PixelResult width;
    if (control == m_seShapeLine) {
        width = PenWidthFromText(BarCp(m_seShapeLine->text()), doc.ZoomFactor);
        if (width.ok() && width.pixels < 0) width.error = "Linjebredden kan inte vara mindre \xE4n 0.";
        if (!width.ok()) {
            core::ShowMessageBoxFlags(width.error, 48);
            UpdatingPropertyBar = true;
            m_seShapeLine->setText(BarQ(m_appliedLineWidth));
            UpdatingPropertyBar = false;
            return;
        }
        m_appliedLineWidth = BarCp(m_seShapeLine->text());
    } else if (control == m_cbShapePenColor || control == m_cbShapeBrushColor) {
        auto* list = static_cast<printing::ColorCombo*>(control);
        const padplugin::ExShape* shape = Current()->Shape();
        const QColor now = !shape                         ? QColor(Qt::black)
                           : control == m_cbShapePenColor ? shape->pen.colour
                                                          : shape->brush.colour;
        // "Välj..." opens on the object's colour with no custom colour; Cancel keeps the colour.
        list->setHintHex(core::ColorToHex(NumberOfColour(now)));
        constexpr int kCancelled = -2;
        const int value =
            printing::GetColorComboValue(*list, kCancelled, {.startOnHint = true, .customFromHint = false});
        if (value == kCancelled) {
            UpdatingPropertyBar = true;
            LoadShapePage();
            UpdatingPropertyBar = false;
            return;
        }
        colour = value;
    }
    PropertyStep([&] {
        for (int i = 0; i < Count(); ++i) {
            LayoutObject* object = Selected(i);
            padplugin::ExShape* shape = object && object->Tag() == kShapeObject ? object->Shape() : nullptr;
            if (!shape) continue;
            if (control == m_seShapeLine) {
                PutHintKey(*object, "psz", BarCp(m_seShapeLine->text()));
                shape->pen.width = width.pixels;
            } else if (control == m_cbShapePenColor) {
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
    UpdatingPropertyBar = true;
    LoadShapePage();
    UpdatingPropertyBar = false;
}

// ---- Card page ----

void PropertyBar::LoadCardPage() {
    SetGreyed(m_btCardFram, false);
    SetGreyed(m_btCardBak, false);
    const bool one = Count() == 1;
    for (QToolButton* button : m_cardAngles) button->setEnabled(one);
    m_cbCardType->setEnabled(one);
    m_laCardType->setEnabled(one);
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
            QToolButton* pressed = m_cardAngles[0];
            for (QToolButton* button : m_cardAngles)
                if (ang == std::to_string(button->property("tag").toInt()) && ang != "0") pressed = button;
            PressOnly(m_cardAngles, pressed);
        } else if (isBack(*object) != firstBack) {
            SetGreyed(firstBack ? m_btCardFram : m_btCardBak, true);
        }
    }
}

void PropertyBar::CardChanged(QObject* control) {
    if (UpdatingPropertyBar || !Current()) return;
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
                if (size.isEmpty()) continue;
                object->SetBounds(QRect(object->Bounds().topLeft(), size));
                PutHintKey(*object, "wid", m_window.Document().PixelsToMmText(size.width()));
                PutHintKey(*object, "hei", m_window.Document().PixelsToMmText(size.height()));
            } else {
                PutHintKey(*object, "ang", std::to_string(control->property("tag").toInt()));
            }
        }
        m_window.Document().Selection().SyncMarksFromObjects();
    });
}

// ---- Barcode page ----

void PropertyBar::LoadBarcodePage() {
    m_ckBarCheck->setTristate(false);
    m_ckBarCheck->setChecked(false);
    const bool one = Count() == 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_cbBarType), static_cast<QWidget*>(m_reBarData),
                            static_cast<QWidget*>(m_laBarData), static_cast<QWidget*>(m_btBarData)})
        widget->setEnabled(one);
    m_cbBarCheckType->setCurrentIndex(0);
    // "Plessey" is offered while the plug-in is present.
    const bool plessey = UnitValues().PlesseyPresent;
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
            m_cbBarCheckType->setEnabled(firstOn);
            if (firstOn) m_cbBarCheckType->setCurrentIndex(CheckTypeItem(chk, m_cbBarCheckType->count()));
        } else if (CheckDigitOn(chk) != firstOn) {
            m_ckBarCheck->setTristate(true);
            m_ckBarCheck->setCheckState(Qt::PartiallyChecked);
            m_cbBarCheckType->setEnabled(false);
        }
    }
}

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
                PutHintKey(*object, "chk",
                           CheckDigitValue(m_ckBarCheck->isChecked(), m_cbBarCheckType->currentIndex()));
            } else if (control == m_reBarData) {
                PutHintKey(*object, "dat", BarCp(m_reBarData->toPlainText()));
            }
            DrawBarcodePreview(*object);
        }
    });
    if (control == m_reBarData) HighlightFieldTokens(*m_reBarData);
    m_cbBarCheckType->setEnabled(m_ckBarCheck->checkState() == Qt::Checked);
}

// ---- Data-field page ----

void PropertyBar::LoadDataFieldPage() {
    m_ckIFLabel->setChecked(false);
    SetGreyed(m_toIFBold, false);
    SetGreyed(m_toIFItalic, false);
    m_cbIFDatafield->clear();
    QStringList names;
    const std::string fields = FieldListText(m_window.Document());
    for (const QString& name : BarQ(fields).split(u'\t', Qt::SkipEmptyParts)) names.push_back(name);
    names.sort(Qt::CaseInsensitive);
    m_cbIFDatafield->addItems(names);
    const bool one = Count() == 1;
    for (QWidget* widget : {static_cast<QWidget*>(m_cbIFDatafield), static_cast<QWidget*>(m_edIFFixedText),
                            static_cast<QWidget*>(m_laIFFixedText), static_cast<QWidget*>(m_ckIFLabel)})
        widget->setEnabled(one);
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
            m_cbIFFontSize->setCurrentText(fsp.empty() ? QString::number(std::lround(points)) : BarQ(fsp));
            m_toIFBold->setChecked(field->font.bold());
            m_toIFItalic->setChecked(field->font.italic());
            const std::string dat = HintKey(*object, "dat");
            int index = m_cbIFDatafield->findText(BarQ(dat));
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
    if (control == m_toIFBold || control == m_toIFItalic) SetGreyed(static_cast<QToolButton*>(control), false);
    if (UpdatingPropertyBar || !Current()) return;
    LayoutDocument& doc = m_window.Document();
    m_window.SetLayoutChanged(true);
    std::optional<QColor> colour;
    bool asked = false;
    for (int i = 0; i < Count(); ++i) {
        LayoutObject* object = Selected(i);
        DataFieldBox* field = object && object->Tag() == kDataFieldObject ? object->DataField() : nullptr;
        if (!field) continue;
        if (control == m_cbIFFontName) {
            field->font.setFamily(ChosenFontFamily(m_cbIFFontName));
        } else if (control == m_cbIFFontSize) {
            const std::optional<double> size = ReadNumber(BarCp(m_cbIFFontSize->currentText()));
            if (size && *size > 0) {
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
                const QColor now =
                    font ? field->fontColour : printing::LayoutColour(field->colourValue).value_or(QColor(Qt::white));
                long long raw = 0;
                colour = ColorOfEntry(colorTag, now, &raw);
                asked = true;
            }
            if (!colour) break;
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
