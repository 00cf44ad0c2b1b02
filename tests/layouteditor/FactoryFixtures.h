// Objects made from layout lines through the editor's factory, for the tests of what is built on
// it (display routines, writing and saving).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "layouteditor/model/ObjectFactory.h"

namespace fixtures {

/// The factory's object of Line (null for a line that makes none); a conversion error fails the test.
inline layouteditor::LayoutObject* Made(layouteditor::LayoutDocument& doc, const std::string& line) {
    doc.PendingLine = line;
    const layouteditor::FactoryResult result = layouteditor::CreateLayoutObjects(doc, layouteditor::kFromPendingLine);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.object;
}

}  // namespace fixtures
