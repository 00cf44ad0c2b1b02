#include "layouteditor/model/OldLayoutImport.h"

#include <optional>

#include "core/MessageSink.h"
#include "core/Paths.h"
#include "core/Translate.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "printing/layoutfile/FormLayout.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace layouteditor {

namespace {

// The class a component's text names: "TPF0" for the form itself, else its length-prefixed name.
std::string ComponentClassName(std::string_view objectText) {
    if (printing::FormObjectKind(objectText) == printing::kFormCard) return "TPF0";
    if (objectText.empty()) return {};
    const std::size_t n = static_cast<unsigned char>(objectText[0]);
    return std::string(objectText.substr(1, n));
}

// The picture a component's Hint names, looked for where an old layout's logos used to lie; the
// path found relative to the program home, or none when the user gave up on it.
std::optional<std::string> FindOldPicture(const std::string& hint, const std::string& layoutFolder) {
    std::optional<std::string> found = printing::FindExistingFile(hint);
    const std::string name = core::GetFileNamePart(hint, true);
    if (!found && !name.empty()) found = printing::FindExistingFile(core::ParentFolder(layoutFolder) + "Logo/" + name);
    if (!found && !name.empty()) found = printing::FindExistingFile(layoutFolder + name);
    if (!found) {
        std::string chosen = AskMissingPicturePath(hint);
        if (chosen.empty()) return std::nullopt;
        found = std::move(chosen);
    }
    return core::MakeRelativePath(*found);
}

}  // namespace

bool ConvertOldLayoutFile(std::string_view fileName, std::vector<std::string>& lines, std::string_view version) {
    lines.clear();
    const auto path = printing::FindExistingFile(fileName);
    std::string bytes;
    if (!path || !printing::ReadWholeFile(*path, &bytes)) {
        core::ShowInfoBox(core::TranslateText("Can not find layout", "Kan inte hitta layout") + " " +
                          std::string(fileName));
        return false;
    }
    const std::string layoutFolder = core::GetFolderPart(*path, true);
    printing::FormConversion conversion;
    conversion.version = std::string(version);
    conversion.findPicture = [&layoutFolder](const std::string& hint) { return FindOldPicture(hint, layoutFolder); };
    std::string failed;
    for (const std::string& object : printing::SplitFormStream(bytes)) {
        std::string line;
        if (!printing::ConvertFormObject(object, &line, &conversion))
            failed += "\r\n" + ComponentClassName(object);
        else if (!line.empty())
            lines.push_back(std::move(line));
    }
    if (!failed.empty())
        core::ShowInfoBox(core::TranslateText("Some things could not be opened", "Vissa saker kunde inte \xF6ppnas") +
                          failed);
    return true;
}

}  // namespace layouteditor
