#include "layouteditor/model/LayoutOpen.h"

#include <QByteArray>
#include <limits>

#include "core/MessageSink.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/Translate.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/OldLayoutImport.h"
#include "layouteditor/model/PictureFolder.h"
#include "printing/dialogs/ProgressWindow.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace layouteditor {

namespace {

constexpr char kContainerMarker = '\xFE';

std::string OpenFailedText(std::string_view fileName, std::string_view reason) {
    std::string text = "Failed to open " + std::string(fileName);
    if (!reason.empty()) text += "\r\n" + std::string(reason);
    return text;
}

void ShowError(const std::string& text) { core::ShowAppMessageBox(text, "", core::MB_OK | core::MB_ICONERROR); }

// A size item as a number; 0 for an item that is not one (as the sum of the sizes counts it).
std::uint64_t SizeOrZero(std::string_view item) {
    std::vector<std::uint64_t> value;
    std::string reason;
    return printing::ParseContainerSizes(item, std::numeric_limits<std::uint64_t>::max(), &value, &reason) &&
                   value.size() == 1
               ? value[0]
               : 0;
}

bool IsFixedPictureLine(const std::string& line) {
    return printing::GetLayoutValue(printing::layoutkey::kKind, line) == printing::layoutkind::kFixedPicture;
}

// The folder + Name + Ext when Name is a bare file name and such a file lies there.
std::optional<std::string> SideFile(const std::string& folder, const std::string& name, std::string_view ext) {
    if (name.empty() || !core::PathInside(folder, name + std::string(ext))) return std::nullopt;
    return printing::FindExistingFile(folder + name + std::string(ext));
}

}  // namespace

std::uint64_t ScanLayoutTextSize(std::string_view bytes) {
    std::uint64_t size = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (!core::IsSameText(bytes.substr(lineStart, 3), "typ")) break;
        size += i + 1 - lineStart;
        lineStart = i + 1;
    }
    return size;
}

bool ReadLayoutContainer(LayoutDocument& doc, std::string_view fileName, std::vector<std::string>& lines,
                         std::string* reason) {
    lines.clear();
    if (!EnsurePictureFolder(doc, true)) {
        *reason = "no picture folder could be made";
        return false;
    }
    std::string bytes;
    const auto path = printing::FindExistingFile(fileName);
    if (!path || !printing::ReadWholeFile(*path, &bytes)) {
        *reason = {};
        return false;
    }
    const std::size_t marker = bytes.find(kContainerMarker);
    if (marker == std::string::npos) {
        lines = printing::SplitLayoutText(bytes);
        return true;
    }
    const std::string_view body = std::string_view(bytes).substr(marker + 1);
    // The items as written; the sum of those that are numbers tells whether they still add up.
    std::string header = bytes.substr(0, marker);
    if (header.empty() || header.back() != '\t') header += '\t';
    std::vector<std::string> items;
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t tab = header.find('\t', start);
        items.push_back(header.substr(start, tab - start));
        start = tab + 1;
    }
    std::uint64_t sum = 0;
    bool overflow = false;
    for (const std::string& item : items) {
        const std::uint64_t value = SizeOrZero(item);
        overflow = overflow || value > std::numeric_limits<std::uint64_t>::max() - sum;
        if (!overflow) sum += value;
    }
    if ((sum > 0 || overflow) && (overflow || sum != body.size())) items[0] = std::to_string(ScanLayoutTextSize(body));
    std::string checked;
    for (const std::string& item : items) checked += item + '\t';
    std::vector<std::uint64_t> sizes;
    if (!printing::ParseContainerSizes(checked, body.size(), &sizes, reason)) return false;

    lines = printing::SplitLayoutText(body.substr(0, sizes[0]));
    // Picture lines without a name have no file; they would shift the pairing of the others.
    for (std::size_t i = 1; i < lines.size();) {
        if (IsFixedPictureLine(lines[i]) && printing::GetLayoutValue(printing::layoutkey::kData, lines[i]).empty())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    const std::vector<std::string> names = printing::EmbeddedPictureNames(lines);
    std::size_t pos = sizes[0];
    for (std::size_t n = 1; n < sizes.size(); ++n) {
        const std::string_view file = body.substr(pos, sizes[n]);
        pos += sizes[n];
        // A 0 entry stands for a picture the writer did not find; surplus files have no line.
        if (file.empty() || n >= names.size()) continue;
        SavePictureToFolder(doc, names[n], QByteArray(file.data(), static_cast<qsizetype>(file.size())));
    }
    return true;
}

void ResetSideMenu(LayoutDocument& doc) { doc.FrontEntry = doc.BackEntry = doc.MouldEntry = {}; }

void UpdateSideMenu(LayoutDocument& doc) {
    const std::string ext = printing::LowerFileExt(doc.FileName);
    doc.FrontEntry.Checked = ext == ".qxa" || ext == ".qxb";
    doc.BackEntry.Checked = ext == ".qxc";
    doc.MouldEntry.Checked = ext == ".qxm";
    if (doc.FrontEntry.Checked) {
        doc.FrontEntry.Enabled = true;
        doc.FrontEntry.Hint = doc.FileName;
        const std::string folder = core::GetFolderPart(doc.FileName, true);
        const auto mould = SideFile(folder, doc.MouldName, ".qxm");
        doc.MouldEntry.Enabled = mould.has_value();
        doc.MouldEntry.Hint = mould.value_or(std::string());
        const auto back = SideFile(folder, doc.BackName, ".qxc");
        doc.BackEntry.Enabled = back.has_value();
        doc.BackEntry.Hint = back.value_or(std::string());
    } else if (doc.BackEntry.Checked || doc.MouldEntry.Checked) {
        doc.FrontEntry.Enabled = false;
        doc.BackEntry.Enabled = doc.BackEntry.Checked;
        doc.MouldEntry.Enabled = doc.MouldEntry.Checked;
    }
}

bool OpenLayoutFile(LayoutDocument& doc, std::string_view fileName, const OpenWindowSteps& window, bool fromSideEntry) {
    const std::string name(fileName);
    if (!printing::FindExistingFile(name)) {
        core::ShowInfoBox(core::TranslateFmt("File %s does not exist.", "Filen %s finns inte.", {name}));
        return false;
    }
    if (window.hasChanges && window.hasChanges()) {
        const int answer = core::ShowMessageBoxButtons(
            core::TranslateFmt("Do you want to save the changes to %s?", "Vill du spara \xE4ndringarna i %s?",
                               {core::GetFileNamePart(doc.FileName, true)}),
            core::MB_ICONQUESTION, core::MB_YESNOCANCEL);
        if (answer == core::IDCANCEL) return false;
        if (answer == core::IDYES && (!window.save || !window.save())) return false;
    }
    const std::string folder = core::GetFolderPart(name, true);

    // The new layout is built beside the open one: its own objects, first-line values and (for a
    // container) picture folder.
    LayoutDocument built;
    built.ContinueIdentitiesFrom(doc);
    built.LayoutKind = LayoutKindFromExtension(name, doc.LayoutKind);
    built.LayoutFolder = folder;
    built.OpenFolder = folder;
    built.LayoutVersion = doc.LayoutVersion;
    built.FileName = name;
    built.ZoomPercent = doc.ZoomPercent;
    built.ZoomFactor = doc.ZoomFactor;
    built.DefaultFont = doc.DefaultFont;
    built.DataFields = doc.DataFields;
    built.ClientFields = doc.ClientFields;
    built.FieldsGiven = doc.FieldsGiven;
    built.PanelSize = doc.PanelSize;
    built.PanelColour = doc.PanelColour;
    built.PhotoPlaceholder = doc.PhotoPlaceholder;
    built.SignaturePlaceholder = doc.SignaturePlaceholder;
    built.PictureFolder = built.LayoutKind == kReaderContainer ? std::string() : doc.PictureFolder;
    // Built's picture folder is removed again unless the open succeeds.
    auto discard = [&built, &doc] {
        if (built.PictureFolder != doc.PictureFolder) DeletePictureFolder(built);
        built.PictureFolder.clear();
    };

    std::vector<std::string> lines;
    if (built.LayoutKind == kReaderOldForm) {
        if (!ConvertOldLayoutFile(name, lines, doc.LayoutVersion)) return false;
    } else if (built.LayoutKind == kReaderContainer) {
        std::string reason;
        if (!ReadLayoutContainer(built, name, lines, &reason)) {
            discard();
            ShowError(OpenFailedText(name, reason));
            return false;
        }
    } else {
        std::string bytes;
        const auto path = printing::FindExistingFile(name);
        if (!path || !printing::ReadWholeFile(*path, &bytes)) {
            ShowError(OpenFailedText(name, {}));
            return false;
        }
        lines = printing::SplitLayoutText(bytes);
    }

    // The unit-level values the lines set start fresh and come back when a line fails.
    EditorUnitValues& unit = UnitValues();
    const EditorUnitValues unitBefore = unit;
    unit.Track1Text.clear();
    unit.Track2Text.clear();
    unit.Track3Text.clear();
    unit.ChipLayoutName.clear();
    built.RecomputeKindFlags(name);

    printing::ShowProgress(
        core::TranslateText("Opening layout", "\xD6ppnar layout") + " " + core::GetFileNamePart(name, true),
        static_cast<int>(lines.size()));
    for (const std::string& line : lines) {
        printing::StepProgress();
        built.PendingLine = line;
        const FactoryResult result = CreateLayoutObjects(built, kFromPendingLine);
        if (!result.ok()) {
            printing::CloseProgress();
            unit = unitBefore;
            discard();
            ShowError(result.error + "\r\n" + result.line);
            return false;
        }
    }
    printing::CloseProgress();

    if (built.PictureFolder != doc.PictureFolder) DeletePictureFolder(doc);
    doc.TakeLayoutFrom(built);
    for (const auto& object : doc.Objects())
        if (object->DataField()) PaintThroughDisplay(doc, *object);
    doc.LayoutKind = built.LayoutKind;
    doc.LayoutFolder = folder;
    doc.OpenFolder = folder;
    doc.FileName = name;
    doc.CurrentTool = kSelectTool;
    doc.RecomputeKindFlags(name);
    if (unit.InterfaceFlag)
        doc.DefaultFont = QFont(QStringLiteral("Ms Sans Serif"), 8);
    else if (unit.ListFlag || unit.LabelFlag)
        doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    doc.Caption = "Layout Editor " + doc.LayoutVersion + " (" + name + ")";
    if (!fromSideEntry) {
        ResetSideMenu(doc);
        UpdateSideMenu(doc);
    }
    if (window.opened) window.opened();
    return true;
}

}  // namespace layouteditor
