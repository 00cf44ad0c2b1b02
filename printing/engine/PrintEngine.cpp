#include "printing/engine/PrintEngine.h"

#include "printing/engine/PageTarget.h"
#include "printing/printers/Printers.h"

#include <QCoreApplication>

#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

PrintEngine::PrintEngine(RenderProfile profile) : m_profile(profile) {}

bool PrintEngine::LoadPrintDataFile(std::string_view layoutFileName, std::string_view firstLine) {
    const std::string table = GetLayoutValue(layoutkey::kDataTable, firstLine);
    if (table.empty()) return false;
    const auto path = FindExistingFile(FolderOfPath(layoutFileName) + table + ".dat");
    return path && ReadPrintDataFile(*path, m_fields);
}

void PrintEngine::ProcessPendingMessages() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string PrintEngine::Value(std::string_view key, std::string_view line) const {
    return GetLayoutValue(key, line, m_zoom);
}

}  // namespace printing
