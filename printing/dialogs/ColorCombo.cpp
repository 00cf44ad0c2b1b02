#include "printing/dialogs/ColorCombo.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <array>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "printing/pictures/PictureColours.h"

using namespace core::literals;

namespace printing {

namespace {

// Left of the item text: 2 px margin, the 11 px box, 4 px gap.
constexpr int kTextLeft = 17;

enum class ItemKind { NoColour, Basic, Other };

ItemKind KindOf(const QString& text) {
    if (text.startsWith(u'(') || text.startsWith(u'#') || text.startsWith(u'_')) return ItemKind::NoColour;
    if (text.contains(QStringLiteral("..."))) return ItemKind::Other;
    return ItemKind::Basic;
}

// The index of the first colour item; -1 when there is none.
int FirstColourItem(const QComboBox& combo) {
    for (int i = 0; i < combo.count(); ++i)
        if (KindOf(combo.itemText(i)) == ItemKind::Basic) return i;
    return -1;
}

// The basic colour that item Index shows; -1 when it lies outside the colour table.
int BasicColourOfItem(const QComboBox& combo, int index) {
    const int first = FirstColourItem(combo);
    if (first < 0) return -1;
    const int table = index - first;
    if (table < 0 || table >= static_cast<int>(BasicColors.size())) return -1;
    return BasicColors[static_cast<std::size_t>(table)];
}

int ItemHeight(const QFont& font) { return std::max(16, QFontMetrics(font).height() + 2); }

class ColorItemDelegate : public QStyledItemDelegate {
public:
    explicit ColorItemDelegate(ColorCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        item.widget = option.widget ? option.widget : m_combo;
        m_combo->PaintItem(*painter, index.row(), item);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        return {kTextLeft + metrics.horizontalAdvance(index.data().toString()) + 4, ItemHeight(option.font)};
    }

private:
    ColorCombo* m_combo;
};

std::optional<QColor> ShowColorDialog(const ColorDialogRequest& request) {
    if (request.custom.isValid()) QColorDialog::setCustomColor(0, request.custom);
    QColorDialog dialog(request.start, request.parent);
    // Qt's own dialog: a desktop's native one ignores the custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedColor();
}

ColorDialogProvider& Provider() {
    static ColorDialogProvider provider;
    return provider;
}

// The colour dialog for the "..." item, started on the hint's colour or on Default; the chosen
// colour (its hex text kept as the hint), no value when cancelled.
std::optional<int> AskColour(ColorCombo& combo, int defaultColor, const ColorComboAsk& ask) {
    ColorDialogRequest request;
    request.parent = &combo;
    const int hint = combo.hintHex().empty() ? -1 : core::HexToColor(combo.hintHex());
    request.start = QColor(ColorToRgb(hint >= 0 && ask.startOnHint ? hint : defaultColor));
    if (hint >= 0 && ask.customFromHint) request.custom = QColor(ColorToRgb(hint));
    const std::optional<QColor> chosen = AskColorDialog(request);
    if (!chosen || !chosen->isValid()) return std::nullopt;
    const int color = RgbToColor(chosen->rgb());
    combo.setHintHex(core::ColorToHex(color));
    return color;
}

}  // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new ColorItemDelegate(this));
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
}

void ColorCombo::setHintHex(std::string_view hex) {
    m_hint = std::string(hex);
    update();
    view()->viewport()->update();
}

QSize ColorCombo::sizeHint() const {
    const QSize base = QComboBox::sizeHint();
    return {base.width() + kTextLeft, std::max(base.height(), ItemHeight(font()) + 4)};
}

QSize ColorCombo::minimumSizeHint() const {
    const QSize base = QComboBox::minimumSizeHint();
    return {base.width() + kTextLeft, std::max(base.height(), ItemHeight(font()) + 4)};
}

void ColorCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox box;
    initStyleOption(&box);
    box.currentText.clear();
    box.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, box);
    if (currentIndex() < 0) return;
    // The item as the popup draws it, in an item-high band in the middle of the edit field.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxEditField, this);
    const int height = ItemHeight(font());
    QStyleOptionViewItem item;
    item.initFrom(this);
    item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    item.rect = QRect(field.left(), field.top() + (field.height() - height) / 2, field.width(), height);
    item.font = font();
    item.widget = this;
    PaintItem(painter, currentIndex(), item);
}

void ColorCombo::PaintItem(QPainter& painter, int index, const QStyleOptionViewItem& option) {
    DrawColorItem(painter, *this, index, option);
}

void FillColorCombo(ColorCombo& combo, std::string_view noneText) {
    static constexpr std::array<std::string_view, 16> kNames = {
        "Svart"_cp,   "Rödgul"_cp, "Grön"_cp,    "Olivgrön"_cp, "Marinblå"_cp, "Lila"_cp,    "Blågrön"_cp, "Grå"_cp,
        "Ljusgrå"_cp, "Röd"_cp,    "Gröngul"_cp, "Gul"_cp,      "Blå"_cp,      "Magenta"_cp, "Turkos"_cp,  "Vit"_cp,
    };
    combo.clear();
    if (!noneText.empty()) combo.addItem(core::CpToQString(noneText));
    for (const std::string_view name : kNames) combo.addItem(core::CpToQString(name));
    combo.addItem(core::CpToQString("Välj..."_cp));
}

int ColorComboIndex(int color, const ColorCombo& combo) {
    if (color == kClNone) {
        for (int i = 0; i < combo.count(); ++i)
            if (combo.itemText(i).startsWith(u'(')) return i;
        return 0;
    }
    if (const int table = BasicColorIndex(color); table >= 0) {
        const int first = FirstColourItem(combo);
        const int index = first + table;
        return first >= 0 && index < combo.count() ? index : 0;
    }
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i).contains(QStringLiteral("..."))) return i;
    return 0;
}

int GetColorComboValue(ColorCombo& combo, int defaultColor) { return GetColorComboValue(combo, defaultColor, {}); }

int GetColorComboValue(ColorCombo& combo, int defaultColor, const ColorComboAsk& ask) {
    const int index = combo.currentIndex();
    if (index < 0) return defaultColor;
    switch (KindOf(combo.itemText(index))) {
        case ItemKind::NoColour:
            return kClNone;
        case ItemKind::Basic: {
            const int color = BasicColourOfItem(combo, index);
            return color >= 0 ? color : defaultColor;
        }
        case ItemKind::Other:
            break;
    }
    return AskColour(combo, defaultColor, ask).value_or(defaultColor);
}

void SetColorCombo(ColorCombo& combo, int color) {
    combo.setHintHex(color == kClNone ? std::string("000000") : core::ColorToHex(color));
    combo.setCurrentIndex(ColorComboIndex(color, combo));
    combo.update();
}

void SetColorComboHex(ColorCombo& combo, std::string_view hex) {
    SetColorCombo(combo, hex.empty() ? kClNone : core::HexToColor(hex));
}

void DrawColorItem(QPainter& painter, ColorCombo& combo, int index, const QStyleOptionViewItem& option) {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (selected) {
        painter.fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QWidget* widget = option.widget ? option.widget : &combo;
        widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget);
    }
    if (index < 0 || index >= combo.count()) return;
    const QString text = combo.itemText(index);
    const QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    std::optional<QColor> fill;
    switch (KindOf(text)) {
        case ItemKind::NoColour:
            break;
        case ItemKind::Basic:
            if (const int color = BasicColourOfItem(combo, index); color >= 0) fill = QColor(ColorToRgb(color));
            break;
        case ItemKind::Other: {
            if (combo.hintHex().empty()) combo.setHintHex("000000");
            if (const int color = core::HexToColor(combo.hintHex()); color >= 0) fill = QColor(ColorToRgb(color));
            break;
        }
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect rect = option.rect;
    // 11 x 11 pixels, the outline included, as a GDI rectangle from (2, 2) to (13, 13).
    const QRect boxArea(rect.left() + 2, rect.top() + 2, 11, 11);
    if (fill) painter.fillRect(boxArea, *fill);
    painter.setPen(QPen(pen, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(boxArea.adjusted(0, 0, -1, -1));
    painter.setFont(option.font);
    const QRect textArea(rect.left() + kTextLeft, rect.top() + 1, rect.width() - kTextLeft, rect.height() - 1);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

std::optional<QColor> AskColorDialog(const ColorDialogRequest& request) {
    return Provider() ? Provider()(request) : ShowColorDialog(request);
}

ColorDialogProvider SetColorDialogProvider(ColorDialogProvider provider) {
    ColorDialogProvider previous = std::move(Provider());
    Provider() = std::move(provider);
    return previous;
}

}  // namespace printing
