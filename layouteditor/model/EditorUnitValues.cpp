/*
 * Builds the shared values on the first call and hands out that same object afterwards.
 */
#include "layouteditor/model/EditorUnitValues.h"

namespace layouteditor {

EditorUnitValues& UnitValues() {
    static EditorUnitValues values;
    return values;
}

}  // namespace layouteditor
