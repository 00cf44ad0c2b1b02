#include "printing/engine/PrintEngine.h"

#include "printing/engine/PageTarget.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/printers/Printers.h"

namespace printing {

PrintEngine::PrintEngine(RenderProfile profile) : m_profile(profile) {
    m_renderer.SetObjectDrawn([this] { StepProgress(); });
}

PrintEngine::~PrintEngine() = default;

bool PrintEngine::LoadPrintDataFile(std::string_view layoutFileName, std::string_view firstLine) {
    const std::string table = GetLayoutValue(layoutkey::kDataTable, firstLine);
    if (table.empty()) return false;
    const auto path = FindExistingFile(FolderOfPath(layoutFileName) + table + ".dat");
    return path && ReadPrintDataFile(*path, m_fields);
}

RenderContext PrintEngine::ShowingContext(const RenderContext& target) const {
    RenderContext context = target;
    context.zoom = m_zoom;
    context.profile = m_profile;
    context.fields = &m_fields;
    context.fixedTexts = &m_fixedTexts;
    context.pictures = &m_pictures;
    return context;
}

RenderContext PrintEngine::DrawingContext(const RenderContext& target) {
    RenderContext context = ShowingContext(target);
    context.images = &m_images;
    return context;
}

void PrintEngine::Draw(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation) {
    m_renderer.Draw(DrawingContext(context), objects, rotation);
}

void PrintEngine::PrintLayoutLines(const RenderContext& context, const std::vector<std::string>& lines, int rotation) {
    Draw(context, ReadLayoutObjects(lines), rotation);
}

std::string PrintEngine::GetObjectText(const RenderContext& context, std::string_view line) const {
    return m_renderer.ObjectText(ShowingContext(context), LayoutObject(std::string(line)));
}

}  // namespace printing
