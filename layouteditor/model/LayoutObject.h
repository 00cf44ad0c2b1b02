// One layout object of the editor's document: its kind code, a per-document identity, its layout
// object line fragment (the Hint) and the drawing control that shows it. The control's box is the
// object's box in design-panel pixels; nothing else holds it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "padplugin/controls/DesignControl.h"

namespace padplugin {
class ExShape;
class PictureControl;
class RotateLabel;
class Wy2of5;
}  // namespace padplugin

namespace layouteditor {

/// Kind codes of the editor's tools and objects.
enum ObjectKind : int {
    kSelectTool = 100,
    kFixedText = 101,
    kDataText = 102,
    kClassicBarcode = 103,
    kFixedPicture = 104,
    kDynamicPicture = 105,
    kShapeObject = 106,
    kCombinedText = 107,
    kBarcodePicture = 113,
    kCardObject = 121,
    kDataFieldObject = 131,
    kListObject = 141,
    kCardSizeLine = 198,
    kFromPendingLine = 199,
};

/// The box of an interface layout's data field. It paints through its paint handler, which the
/// factory sets to the display routines' data-field painting; without one it paints nothing.
class DataFieldBox : public padplugin::DesignControl {
public:
    std::function<void(QPainter&)> onPaint;
    QFont font;
    QColor fontColour = Qt::black;
    /// The box's colour as the layout stores it: a decimal Windows colour value, a system colour
    /// (top bit set) kept as it is; the window colour by default.
    long long colourValue = kWindowColourValue;
    static constexpr long long kWindowColourValue = -2147483643;  // 0x80000005

    void Paint(QPainter& painter, QImage& canvas) const override;
    bool DrawOnCanvas(QPainter& painter, QImage& canvas) const override;
    padplugin::BackdropRole Role() const override { return padplugin::BackdropRole::Skipped; }
};

/// The control class a kind is shown with: RotateLabel for texts, Wy2of5 for the classic barcode,
/// PictureControl for pictures, ExShape for shapes and the card object, DataFieldBox for data
/// fields; none for the select tool and the lines that make no object.
std::unique_ptr<padplugin::DesignControl> MakeControlForKind(int kind);

class LayoutObject {
public:
    LayoutObject(int kind, int identity, std::unique_ptr<padplugin::DesignControl> control);

    /// The kind code (ObjectKind).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    /// Unique among the document's objects while it lives; never stored in a file.
    int Identity() const { return m_identity; }

    /// A layout object line fragment: items of a key and its value, each followed by a TAB
    /// (Windows-1252).
    std::string Hint;
    /// A text's "col" as its line gave it when that is a system colour (top bit set): the label
    /// holds the colour it shows, the line's number is written back while the label still shows it.
    std::optional<long long> RawColour;
    /// The layout line the object was made from (empty for an object the user placed): the writer
    /// keeps a value as this line had it while the object still shows what it gave.
    std::string LineAsRead;

    QRect Bounds() const { return m_control->Bounds(); }
    void SetBounds(const QRect& bounds) { m_control->SetBounds(bounds); }
    bool Enabled() const { return m_control->Enabled(); }
    void SetEnabled(bool enabled) { m_control->SetEnabled(enabled); }
    bool Visible() const { return m_control->Visible(); }
    void SetVisible(bool visible) { m_control->SetVisible(visible); }

    padplugin::DesignControl& Control() const { return *m_control; }
    /// Puts Control (not null) in place of the object's control; returns the one it held.
    std::unique_ptr<padplugin::DesignControl> ReplaceControl(std::unique_ptr<padplugin::DesignControl> control) {
        m_control.swap(control);
        return control;
    }
    /// The control as its class; null when the object is shown by another class.
    padplugin::RotateLabel* Label() const;
    padplugin::ExShape* Shape() const;
    padplugin::PictureControl* Picture() const;
    padplugin::Wy2of5* Barcode() const;
    DataFieldBox* DataField() const;

private:
    int m_tag;
    int m_identity;
    std::unique_ptr<padplugin::DesignControl> m_control;
};

/// The value of Key in Object's line (empty when it has none).
std::string HintKey(const LayoutObject& object, std::string_view key);
/// Sets Key to Value in Object's line.
void PutHintKey(LayoutObject& object, std::string_view key, std::string_view value);

}  // namespace layouteditor
