/*
 * Ties object kinds to the controls that draw them. MakeControlForKind picks the control class
 * from the kind code, a LayoutObject then owns that control, and the typed accessors give it back
 * as its real class or as null. The accessors go by the control's class and not by the kind, so
 * SetTag alone never changes what they return. HintKey and PutHintKey read and change single
 * values in the object's line.
 */
#include "layouteditor/model/LayoutObject.h"

#include "core/ParamStrings.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/controls/Wy2of5.h"
#include "padplugin/pictures/PictureControl.h"

namespace layouteditor {

void DataFieldBox::Paint(QPainter& painter, QImage&) const {
    if (onPaint) onPaint(painter);
}

bool DataFieldBox::DrawOnCanvas(QPainter&, QImage&) const { return true; }

// Gives null for kSelectTool, kListObject, the two line codes and any unknown number. LayoutObject
// uses its control without a null test, so test the result before building an object from it.
std::unique_ptr<padplugin::DesignControl> MakeControlForKind(int kind) {
    switch (kind) {
        case kFixedText:
        case kDataText:
        case kCombinedText:
            return std::make_unique<padplugin::RotateLabel>();
        case kClassicBarcode:
            return std::make_unique<padplugin::Wy2of5>();
        case kFixedPicture:
        case kDynamicPicture:
        case kBarcodePicture:
            return std::make_unique<padplugin::PictureControl>();
        case kShapeObject:
        case kCardObject:
            return std::make_unique<padplugin::ExShape>();
        case kDataFieldObject:
            return std::make_unique<DataFieldBox>();
        default:
            return nullptr;
    }
}

LayoutObject::LayoutObject(int kind, int identity, std::unique_ptr<padplugin::DesignControl> control)
    : m_tag(kind), m_identity(identity), m_control(std::move(control)) {}

padplugin::RotateLabel* LayoutObject::Label() const { return dynamic_cast<padplugin::RotateLabel*>(m_control.get()); }

padplugin::ExShape* LayoutObject::Shape() const { return dynamic_cast<padplugin::ExShape*>(m_control.get()); }

padplugin::PictureControl* LayoutObject::Picture() const {
    return dynamic_cast<padplugin::PictureControl*>(m_control.get());
}

padplugin::Wy2of5* LayoutObject::Barcode() const { return dynamic_cast<padplugin::Wy2of5*>(m_control.get()); }

DataFieldBox* LayoutObject::DataField() const { return dynamic_cast<DataFieldBox*>(m_control.get()); }

std::string HintKey(const LayoutObject& object, std::string_view key) { return core::GetKeyValue(key, object.Hint); }

// PutSepParam returns the changed line, so the result has to be stored back into Hint.
void PutHintKey(LayoutObject& object, std::string_view key, std::string_view value) {
    object.Hint = core::PutSepParam(key, value, object.Hint, "\t");
}

}  // namespace layouteditor
