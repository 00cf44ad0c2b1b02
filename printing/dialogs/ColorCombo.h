// The colour combo box of the editors: a drop-down list of the sixteen basic colours, each drawn
// with an 11 x 11 colour box before its name, an optional no-colour item and a last item for any
// other colour.
//
// Items, in this order: non-colour items (text starting with "(", "#" or "_"; the theme editor
// uses "(Ingen)", no colour), the sixteen colour items in the order of BasicColors, and one item
// whose text contains "..." ("Välj..."). The routines find the items by these text rules only, so
// a combo with texts of its own works too. Colour values are colour numbers (red in the low byte);
// kClNone is no colour. The hint is the current colour as a hex colour text (RRGGBB), "000000"
// for no colour; the "..." item shows it and starts the colour dialog on it. Texts are
// Windows-1252.
#pragma once

#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QPainter;
class QStyleOptionViewItem;

namespace printing {

/// A non-editable combo box with fixed item height whose items, in the closed box and in the
/// popup alike, are drawn by DrawColorItem.
class ColorCombo : public QComboBox {
    Q_OBJECT

public:
    explicit ColorCombo(QWidget* parent = nullptr);

    /// The current colour as hex colour text ("" until set).
    const std::string& hintHex() const { return m_hint; }
    /// Sets the hint and repaints.
    void setHintHex(std::string_view hex);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    /// Draws item Index into Option.rect, in the closed box and in the popup alike; DrawColorItem
    /// unless a combo with items of its own draws them otherwise.
    virtual void PaintItem(QPainter& painter, int index, const QStyleOptionViewItem& option);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_hint;
};

/// Empties the combo and fills it: NoneText first when not empty, the sixteen colour names
/// ("Svart", "Rödgul", ... "Vit") and "Välj...".
void FillColorCombo(ColorCombo& combo, std::string_view noneText);

/// The item that shows Color: for kClNone the first item starting with "("; for a basic colour
/// the first colour item plus its index in BasicColors; for any other colour (-1 too) the first
/// item containing "..."; 0 when that item does not exist.
int ColorComboIndex(int color, const ColorCombo& combo);

/// The colour of the selection: kClNone for a "(", "#" or "_" item; the basic colour of a colour
/// item; for the "..." item the colour chosen in the colour dialog, which starts on the hint's
/// colour (with custom colour 0 set to it), or on Default when the hint holds none; on OK the
/// hint becomes the chosen colour's hex text. Default when the dialog is cancelled (the hint
/// stays), when nothing is selected, or when a colour item lies outside the colour table.
int GetColorComboValue(ColorCombo& combo, int defaultColor);

/// How the "..." item asks for its colour; the defaults are GetColorComboValue's behaviour.
struct ColorComboAsk {
    /// The dialog starts on the hint's colour (else on Default).
    bool startOnHint = true;
    /// Custom colour 0 is set to the hint's colour.
    bool customFromHint = true;
};
/// GetColorComboValue with the "..." item asked as Ask says.
int GetColorComboValue(ColorCombo& combo, int defaultColor, const ColorComboAsk& ask);

/// The hint becomes "000000" for kClNone, else ColorToHex(Color); selects ColorComboIndex(Color).
void SetColorCombo(ColorCombo& combo, int color);
/// SetColorCombo with kClNone for an empty text, else with HexToColor(Hex): a text that is not hex
/// colour text gives -1, the "..." item with the hint "FFFFFF".
void SetColorComboHex(ColorCombo& combo, std::string_view hex);

/// Draws item Index of Combo into Option.rect: the item background as the style draws it
/// (selected or not); the box from (left + 2, top + 2) to (left + 13, top + 13), right and bottom
/// exclusive, outlined with the text pen and filled with the item's colour ("(", "#" and "_"
/// items, and colour items outside the colour table, stay empty; the "..." item takes the hint's
/// colour, the hint first set to "000000" when empty); the text at (box right + 4, top + 1).
void DrawColorItem(QPainter& painter, ColorCombo& combo, int index, const QStyleOptionViewItem& option);

/// What the colour dialog is asked: Start is the colour it opens on; Custom, when valid, its
/// custom colour 0. Parent owns the dialog.
struct ColorDialogRequest {
    QColor start;
    QColor custom;
    QWidget* parent = nullptr;
};
/// Shows the colour dialog; the chosen colour, no value when cancelled.
using ColorDialogProvider = std::function<std::optional<QColor>(const ColorDialogRequest&)>;
/// Replaces the colour dialog (tests answer it without a window); an empty function brings back
/// QColorDialog. Returns the previous provider.
ColorDialogProvider SetColorDialogProvider(ColorDialogProvider provider);
/// Asks the colour dialog (or the provider in its place); the chosen colour, none when cancelled.
std::optional<QColor> AskColorDialog(const ColorDialogRequest& request);

}  // namespace printing
