// Small helpers that the editor window's source files share.
#pragma once

#include <QString>
#include <string>

#include "core/qt/QtText.h"
#include "layouteditor/model/LayoutObject.h"

namespace layouteditor {

inline QString Q(const std::string& text) { return core::CpToQString(text); }

inline bool IsText(const LayoutObject* object) {
    return object && (object->Tag() == kFixedText || object->Tag() == kDataText || object->Tag() == kCombinedText);
}

inline bool IsPicture(const LayoutObject* object) {
    return object && (object->Tag() == kFixedPicture || object->Tag() == kDynamicPicture);
}

}  // namespace layouteditor
