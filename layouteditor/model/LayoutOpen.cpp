/*
 * Opens a layout file by turning it into text lines and building those into a second document,
 * which replaces the open one only at the end. OpenLayoutFile gets the lines by conversion, from a
 * container or from plain text, then hands them one by one to the object factory through
 * PendingLine. Container reading splits the file into sizes, text and picture bytes, and pairs the
 * pictures with the fixed-picture lines by order. A failure is carried as a reason with an
 * optional line number and text, from which a single error box is worded. The editor's unit values
 * are shared state outside both documents, so they are copied first and put back when a line
 * fails.
 */
#include "layouteditor/model/LayoutOpen.h"

#include <QByteArray>
#include <algorithm>
#include <limits>

#include "core/MessageSink.h"
#include "core/ParamStrings.h"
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

// The first byte of this value ends the size list; the layout text starts right after it, followed
// directly by the picture bytes.
constexpr char kContainerMarker = '\xFE';

void ShowError(const std::string& text) { core::ShowAppMessageBox(text, "", core::MB_OK | core::MB_ICONERROR); }

// The one box of a layout that is not opened: the file, and the line to blame with its kind.
std::string RefusedText(std::string_view fileName, const LayoutReadFailure& failure) {
    std::string text =
        core::TranslateFmt("The layout %s cannot be opened.", "Layouten %s kan inte \xF6ppnas.", {fileName});
    // The wording follows what the failure holds: line and text name the kind, a line alone gives
    // just its number, and a reason alone calls the file damaged. With none of them, as after a
    // failed read, the first sentence stands by itself.
    if (failure.line > 0 && !failure.text.empty()) {
        text += "\r\n" + core::TranslateFmt(
                             "Line %d (%s): %s", "Rad %d (%s): %s",
                             {failure.line, ObjectKindName(core::GetKeyValue("typ", failure.text)), failure.reason});
    } else if (failure.line > 0) {
        text += "\r\n" + core::TranslateFmt("Line %d: %s", "Rad %d: %s", {failure.line, failure.reason});
    } else if (!failure.reason.empty()) {
        text += "\r\n" + core::TranslateFmt("The file is damaged: %s.", "Filen \xE4r skadad: %s.", {failure.reason});
    }
    return text;
}

bool IsFixedPictureLine(const std::string& line) {
    return printing::GetLayoutValue(printing::layoutkey::kKind, line) == printing::layoutkind::kFixedPicture;
}

std::string CutShortReason() {
    return core::TranslateText("the file ends inside it (the file is cut short)",
                               "filen tar slut i den (filen \xE4r avkortad)");
}

// Where a container whose bytes end before its sizes do is cut: the line the text ends in, or the
// picture line whose file is cut when the text is whole.
LayoutReadFailure CutShortAt(std::string_view body, const std::vector<std::uint64_t>& sizes) {
    LayoutReadFailure failure;
    failure.reason = CutShortReason();
    // The text itself is cut. The scan gives the length of the whole lines, and the line after
    // them is to blame: with a written text size of 60, 40 bytes present and two whole lines of 15
    // bytes each, whole is 30, the line number is 3 and its text is the last 10 bytes.
    if (body.size() < sizes[0]) {
        const std::uint64_t whole = ScanLayoutTextSize(body);
        failure.line = 1 + static_cast<int>(std::count(body.begin(), body.begin() + static_cast<long>(whole), '\n'));
        const std::string_view rest = body.substr(whole);
        failure.text = std::string(rest.substr(0, rest.find_first_of("\r\n")));
        // Nothing follows the last whole line, so the cut lies between two lines. The number then
        // names a line the file does not hold, and the reason is worded for that.
        if (failure.text.empty())
            failure.reason = core::TranslateText("the file ends before it (the file is cut short)",
                                                 "filen tar slut f\xF6re den (filen \xE4r avkortad)");
        return failure;
    }
    const std::vector<std::string> lines = printing::SplitLayoutText(body.substr(0, sizes[0]));
    // Walks the picture lines and takes each size off the bytes that are left. With sizes 100, 50
    // and 80 and a body of 200 bytes, left starts at 100, the first picture brings it to 50, and
    // the second, needing 80, is the one blamed. Comparing before subtracting keeps the unsigned
    // value from wrapping.
    std::uint64_t left = body.size() - sizes[0];
    std::size_t file = 1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!IsFixedPictureLine(lines[i])) continue;
        if (file < sizes.size() && sizes[file] > left) {
            failure.line = static_cast<int>(i) + 1;
            failure.text = lines[i];
            return failure;
        }
        if (file < sizes.size()) left -= sizes[file];
        ++file;
    }
    // No picture line matches the cut, so only the reason goes back and the message speaks of the
    // file as a whole.
    return failure;
}

// The first line that is not a layout line: line 1 must give the card size, and every further
// line that is not empty must be an object line ("typ" first). Lines of kinds the editor does not
// know are skipped as the print engine skips them. A file without text is an empty layout.
LayoutReadFailure FirstBadLine(const std::vector<std::string>& lines) {
    LayoutReadFailure failure;
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return line.empty(); })) return failure;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool objectLine = core::IsSameText(std::string_view(line).substr(0, 3), "typ");
        if (i == 0 && !core::IsSameText(core::GetKeyValue("typ", line), printing::layoutkind::kCardSize)) {
            failure.reason = core::TranslateText("the first line must give the card size",
                                                 "layoutens f\xF6rsta rad ska ge kortets storlek");
        } else if (!line.empty() && !objectLine) {
            failure.reason = core::TranslateText("it is not a layout line", "det \xE4r ingen layoutrad");
        } else {
            continue;
        }
        failure.line = static_cast<int>(i) + 1;
        // The text is passed on only for an object line; otherwise RefusedText would name a kind
        // for a line that has none.
        failure.text = objectLine ? line : std::string();
        return failure;
    }
    return {};
}

// The folder + Name + Ext when Name is a bare file name and such a file lies there.
std::optional<std::string> SideFile(const std::string& folder, const std::string& name, std::string_view ext) {
    if (name.empty() || !core::PathInside(folder, name + std::string(ext))) return std::nullopt;
    return printing::FindExistingFile(folder + name + std::string(ext));
}

}  // namespace

// Adds up whole lines until one does not start with "typ"; an empty line ends the scan too. For
// "typ a", CR LF, "typ b", CR LF and then picture bytes, the result is 7 + 7 = 14. A last line
// without a line feed is not counted, which is how CutShortAt finds the unfinished line.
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
                         LayoutReadFailure* failure) {
    lines.clear();
    *failure = {};
    // The folder has to exist before any picture is saved. On failure it stays in doc, and the
    // caller removes it.
    if (!EnsurePictureFolder(doc, true)) {
        failure->reason = core::TranslateText("no picture folder could be made", "ingen bildmapp kunde skapas");
        return false;
    }
    std::string bytes;
    const auto path = printing::FindExistingFile(fileName);
    // Leaves the reason empty, so the user is told only that the layout cannot be opened.
    if (!path || !printing::ReadWholeFile(*path, &bytes)) return false;
    const std::size_t marker = bytes.find(kContainerMarker);
    if (marker == std::string::npos) {
        lines = printing::SplitLayoutText(bytes);
        return true;
    }
    // A view into bytes, which must therefore stay unchanged until the last picture has been
    // saved.
    const std::string_view body = std::string_view(bytes).substr(marker + 1);
    std::vector<std::uint64_t> sizes;
    // The limit is the largest possible number, so sizes are compared with the real byte count
    // further down, where a cut can be traced to its line. The code below reads sizes[0] untested
    // and relies on a successful parse delivering at least the text size.
    if (!printing::ParseContainerSizes(std::string_view(bytes).substr(0, marker),
                                       std::numeric_limits<std::uint64_t>::max(), &sizes, &failure->reason))
        return false;
    // The sizes as written, and whether the bytes after the marker hold them.
    std::uint64_t pictures = 0;
    bool overflow = false;
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        // Compares with the room left before adding, because an unsigned sum would wrap silently.
        // Once overflow is set, pictures keeps its last partial sum, so the conditions below test
        // overflow first.
        overflow = overflow || sizes[i] > std::numeric_limits<std::uint64_t>::max() - pictures;
        if (!overflow) pictures += sizes[i];
    }
    // The text size is tested before the subtraction, which could otherwise go below zero and
    // wrap.
    const bool cutShort = overflow || sizes[0] > body.size() || pictures > body.size() - sizes[0];
    if (overflow || sizes[0] + pictures != body.size()) {
        // A text edited by hand changed its length: its size comes from its leading "typ" lines
        // when the pictures then fill the rest exactly. A file that ends inside a line or a
        // picture is cut short, and a cut is never opened.
        const std::uint64_t scanned = ScanLayoutTextSize(body);
        // With a written text size of 120, pictures of 300 and a body of 410 bytes, the text
        // should now be 110 bytes long. If the scan also finds 110, that becomes the text size.
        // The same numbers count as cut short as well (300 is more than 410 - 120), so mending has
        // to be tried first.
        const bool mended = !overflow && pictures <= body.size() && scanned == body.size() - pictures;
        if (mended) {
            sizes[0] = scanned;
        } else if (cutShort) {
            *failure = CutShortAt(body, sizes);
            return false;
        }
    }

    lines = printing::SplitLayoutText(body.substr(0, sizes[0]));
    // Picture lines without a name have no file; they would shift the pairing of the others.
    for (std::size_t i = 1; i < lines.size();) {
        // The index moves on only when nothing was erased, because erasing puts the next line at
        // the same position.
        if (IsFixedPictureLine(lines[i]) && printing::GetLayoutValue(printing::layoutkey::kData, lines[i]).empty())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Names and sizes are read with the same index from 1 on; entry 0 of sizes is the text, so the
    // first picture is entry 1 in both.
    const std::vector<std::string> names = printing::EmbeddedPictureNames(lines);
    std::size_t pos = sizes[0];
    for (std::size_t n = 1; n < sizes.size(); ++n) {
        const std::string_view file = body.substr(pos, sizes[n]);
        // The position moves on before the skip below, so a picture that is not saved still has
        // its bytes stepped over and the next one starts at the right place.
        pos += sizes[n];
        // A 0 entry stands for a picture the writer did not find; surplus files have no line.
        if (file.empty() || n >= names.size()) continue;
        SavePictureToFolder(doc, names[n], QByteArray(file.data(), static_cast<qsizetype>(file.size())));
    }
    return true;
}

// The kind is compared in lower case, so "FTX" and "ftx" give the same name. The table's names
// serve as both texts of the translation call; a kind outside the table gets the general wording
// for an unknown object.
std::string ObjectKindName(std::string_view typ) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"csz", "Kortstorlek"},      {"ftx", "Fast text"},
        {"ctx", "Kombinerad text"},  {"dtx", "Fast text med dataf\xE4lt"},
        {"dfl", "Data f\xE4lt"},     {"fim", "Fast bild"},
        {"pho", "Dynamisk bild"},    {"bam", "Streckkod"},
        {"bar", "Streckkod 2 av 5"}, {"shp", "Figur"},
        {"crd", "Kortobjekt"},       {"lob", "Listobjekt"},
    };
    const std::string lower = core::LowerCaseAscii(typ);
    for (const auto& [kind, name] : kNames)
        if (lower == kind) return core::TranslateText(name, name);
    return core::TranslateText("unknown object", "ok\xE4nt objekt");
}

void ResetSideMenu(LayoutDocument& doc) { doc.FrontEntry = doc.BackEntry = doc.MouldEntry = {}; }

// Checked is worked out anew for all three entries, but the rest depends on the branch. A front
// side fills in all of Enabled and Hint, a back side or template leaves the Hints alone, and any
// other extension leaves both as they were. OpenLayoutFile therefore calls ResetSideMenu first.
void UpdateSideMenu(LayoutDocument& doc) {
    const std::string ext = printing::LowerFileExt(doc.FileName);
    doc.FrontEntry.Checked = ext == ".qxa" || ext == ".qxb";
    doc.BackEntry.Checked = ext == ".qxc";
    doc.MouldEntry.Checked = ext == ".qxm";
    if (doc.FrontEntry.Checked) {
        doc.FrontEntry.Enabled = true;
        doc.FrontEntry.Hint = doc.FileName;
        const std::string folder = core::GetFolderPart(doc.FileName, true);
        // The template and back side are looked for in the front's own folder; a name that is
        // empty or has no file there leaves its entry disabled with an empty Hint.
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
    // A copy, so the name stays valid if the caller passed a view of one of doc's own strings,
    // which the open replaces.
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
        // Yes goes on only when the save succeeded; with no save step set, it ends the open, so
        // changes are not dropped against the user's answer.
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
    // A layout without a first line (an empty file) keeps the card as it is.
    built.PanelSize = doc.PanelSize;
    built.PanelHint = doc.PanelHint;
    built.PanelColour = doc.PanelColour;
    built.PhotoPlaceholder = doc.PhotoPlaceholder;
    built.SignaturePlaceholder = doc.SignaturePlaceholder;
    // A container starts without a folder and gets its own in ReadLayoutContainer, so the open
    // layout's pictures are not touched. The other forms share doc's folder. Whether the two names
    // differ later decides if there is a folder to delete.
    built.PictureFolder = built.LayoutKind == kReaderContainer ? std::string() : doc.PictureFolder;
    // Built's picture folder is removed again unless the open succeeds.
    auto discard = [&built, &doc] {
        if (built.PictureFolder != doc.PictureFolder) DeletePictureFolder(built);
        built.PictureFolder.clear();
    };

    std::vector<std::string> lines;
    LayoutReadFailure failure;
    bool read = true;
    if (built.LayoutKind == kReaderOldForm) {
        // An old form layout shares doc's picture folder, so leaving here needs no discard. Its
        // converted lines also skip the FirstBadLine check.
        if (!ConvertOldLayoutFile(name, lines, doc.LayoutVersion)) return false;
    } else if (built.LayoutKind == kReaderContainer) {
        read = ReadLayoutContainer(built, name, lines, &failure);
    } else {
        std::string bytes;
        const auto path = printing::FindExistingFile(name);
        read = path && printing::ReadWholeFile(*path, &bytes);
        if (read) lines = printing::SplitLayoutText(bytes);
    }
    if (read && built.LayoutKind != kReaderOldForm) {
        // Runs before any object is built, so a file that is no layout is refused without touching
        // the unit values.
        failure = FirstBadLine(lines);
        read = failure.reason.empty();
    }
    if (!read) {
        discard();
        ShowError(RefusedText(name, failure));
        return false;
    }

    // The unit-level values the lines set start fresh and come back when a line fails.
    EditorUnitValues& unit = UnitValues();
    // A full copy, taken before the texts are cleared; taken later, a failed open would lose the
    // open layout's encoding texts.
    const EditorUnitValues unitBefore = unit;
    unit.Track1Text.clear();
    unit.Track2Text.clear();
    unit.Track3Text.clear();
    unit.ChipLayoutName.clear();
    built.RecomputeKindFlags(name);

    printing::ShowProgress(
        core::TranslateText("Opening layout", "\xD6ppnar layout") + " " + core::GetFileNamePart(name, true),
        static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        printing::StepProgress();
        // The factory takes its input from PendingLine when called with kFromPendingLine. Lines go
        // in file order, starting with the first line and its layout-wide values.
        built.PendingLine = lines[i];
        const FactoryResult result = CreateLayoutObjects(built, kFromPendingLine);
        if (!result.ok()) {
            // The progress window is closed before the error box is shown, and the unit values and
            // folder are put back first. The index counts from 0 and the message from 1, hence the
            // added 1.
            printing::CloseProgress();
            unit = unitBefore;
            discard();
            ShowError(RefusedText(name, {result.error, static_cast<int>(i) + 1, lines[i]}));
            return false;
        }
    }
    printing::CloseProgress();

    // The old pictures go only now that every line has converted. When both documents use the same
    // folder, it is kept.
    if (built.PictureFolder != doc.PictureFolder) DeletePictureFolder(doc);
    doc.TakeLayoutFrom(built);
    // The objects were made for built, which ends with this function, so the data-field boxes are
    // tied to doc for their painting.
    for (const auto& object : doc.Objects())
        if (object->DataField()) PaintThroughDisplay(doc, *object);
    doc.LayoutKind = built.LayoutKind;
    doc.LayoutFolder = folder;
    doc.OpenFolder = folder;
    doc.FileName = name;
    doc.CurrentTool = kSelectTool;
    doc.RecomputeKindFlags(name);
    // The interface font wins over the list and label font; for any other layout DefaultFont is
    // left alone here.
    if (unit.InterfaceFlag)
        doc.DefaultFont = QFont(QStringLiteral("Ms Sans Serif"), 8);
    else if (unit.ListFlag || unit.LabelFlag)
        doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    doc.Caption = "Layout Editor " + doc.LayoutVersion + " (" + name + ")";
    if (!fromSideEntry) {
        ResetSideMenu(doc);
        UpdateSideMenu(doc);
    }
    // Called last, when doc, its caption and its side entries already describe the new layout.
    if (window.opened) window.opened();
    return true;
}

}  // namespace layouteditor
