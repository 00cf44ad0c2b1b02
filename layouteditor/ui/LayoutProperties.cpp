/*
 * Runs the page dialog that fits the open layout and carries the accepted values into the
 * document, the shared unit values and the window. RunLayoutProperties picks one of three flows by
 * the flags in UnitValues(), and a flow whose dialog is cancelled returns false at that point.
 * After OK the page size is set first, then the names, the table and the background, and last come
 * FinishNewLayout and Accepted. The flows share SetPageSize and these two closing steps; labels
 * and lists also share TakeSheetKind.
 */
#include "layouteditor/ui/LayoutProperties.h"

#include <QFont>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutFirstLine.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/background/PageBackground.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/RulerWidget.h"
#include "layouteditor/ui/dialogs/CardSizeDialog.h"
#include "layouteditor/ui/dialogs/LabelSheetDialog.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "layouteditor/ui/dialogs/ListPropsDialog.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace layouteditor {
namespace {

// The error-code overload makes is_regular_file answer false, instead of throwing, when the path
// cannot be examined. An empty name and a folder both count as no file.
bool FileExists(const std::string& name) {
    std::error_code error;
    return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(core::CpToUtf8(name)), error);
}

// The folder templates and back sides are listed from: that of the layout's file, else the open
// dialog's folder; with a final "/".
std::string LayoutFolderOf(const LayoutDocument& doc) {
    std::string folder = doc.FileName.empty() ? doc.OpenFolder : printing::FolderOfPath(doc.FileName);
    // A folder "a/b" becomes "a/b/", while "a/b/" and "a\b\" are kept. An empty folder stays
    // empty, since adding "/" would turn it into the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// The design panel takes the page's size (mm texts); the rulers mark it.
void SetPageSize(LayoutEditorWindow& window, const std::string& width, const std::string& height) {
    LayoutDocument& doc = window.Document();
    // Both texts are converted before anything is written, so if either one fails, the hint, the
    // panel and the rulers all keep the old size together.
    const PixelResult w = doc.MmTextToScreenPixels(width);
    const PixelResult h = doc.MmTextToScreenPixels(height);
    if (!w.ok() || !h.ok()) return;
    // The mm texts are stored beside the pixel size because CardFlow reads "wid" and "hei" back to
    // fill its dialog.
    doc.PanelHint = core::PutSepParam("wid", width, doc.PanelHint, "\t");
    doc.PanelHint = core::PutSepParam("hei", height, doc.PanelHint, "\t");
    doc.PanelSize = QSize(w.pixels, h.pixels);
    window.TopRuler()->SetActiveSz(ReadNumber(width).value_or(0));
    window.LeftRuler()->SetActiveSz(ReadNumber(height).value_or(0));
}

// After OK on a new layout's properties the panel starts empty and the next save asks for a name.
void FinishNewLayout(LayoutEditorWindow& window) {
    // For a layout that is not new this must do nothing, as the steps below empty the layout.
    if (!window.NewLayoutPending) return;
    LayoutDocument& doc = window.Document();
    // The selection and CurrentObject are dropped along with the objects, so neither goes on
    // referring to an object that has left the layout.
    doc.Selection().ClearSelection();
    doc.ClearObjects();
    doc.CurrentObject = nullptr;
    window.NewLayoutPending = false;
    window.SaveAsPending = true;
    window.SetLayoutChanged(false);
    if (!doc.PictureFolder.empty()) ClearPictureFolder(doc);
}

// Has to come after FinishNewLayout, which sets the changed flag to false for a new layout; in the
// other order an accepted new layout would count as unchanged.
void Accepted(LayoutEditorWindow& window) {
    window.ShowDesignSurface();
    window.SetLayoutChanged(true);
}

// The label-sheet and list flows: the page kind's flag, the default font, no template or back side,
// the page's table.
void TakeSheetKind(LayoutEditorWindow& window, bool label, const std::string& table, const std::string& oldTable) {
    LayoutDocument& doc = window.Document();
    EditorUnitValues& unit = UnitValues();
    // The two flags are set as opposites, so the next RunLayoutProperties comes back to the same
    // flow.
    unit.LabelFlag = label;
    unit.ListFlag = !label;
    unit.InterfaceFlag = false;
    doc.MouldFlag = false;
    doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    doc.MouldName.clear();
    doc.BackName.clear();
    doc.TableName = table;
    if (table != oldTable) ChangeTable(window, table);
    SetBackground(doc, label ? "etik" : "list");
    FinishNewLayout(window);
    Accepted(window);
    window.UpdateKindTools();
}

bool LabelSheetFlow(LayoutEditorWindow& window) {
    LayoutDocument& doc = window.Document();
    EditorUnitValues& unit = UnitValues();
    unit.LabelHideOther = unit.EmbeddedMode;
    // The dialog works with the shared unit values, so the document's table is put there first.
    // The document itself takes the size only after OK.
    unit.LabelTable = doc.TableName;
    if (!ShowLabelSheetProperties(unit)) return false;
    SetPageSize(window, unit.LabelSheetWidth, unit.LabelSheetHeight);
    TakeSheetKind(window, true, unit.LabelTable, doc.TableName);
    return true;
}

bool ListFlow(LayoutEditorWindow& window) {
    LayoutDocument& doc = window.Document();
    EditorUnitValues& unit = UnitValues();
    unit.ListHideOther = unit.EmbeddedMode;
    unit.ListTable = doc.TableName;
    std::string fields;
    // A tab follows every field, the last one too: fields A and B give A, tab, B, tab. With no
    // fields the text is empty.
    for (const std::string& line : doc.DataFields) fields += line + "\t";
    if (!ShowListProperties(unit, fields)) return false;
    SetPageSize(window, unit.ListSheetWidth, unit.ListSheetHeight);
    TakeSheetKind(window, false, unit.ListTable, doc.TableName);
    return true;
}

bool CardFlow(LayoutEditorWindow& window) {
    LayoutDocument& doc = window.Document();
    EditorUnitValues& unit = UnitValues();
    CardPageValues values;
    values.width = doc.KeptMmText(core::GetKeyValue("wid", doc.PanelHint), doc.PanelSize.width());
    values.height = doc.KeptMmText(core::GetKeyValue("hei", doc.PanelHint), doc.PanelSize.height());
    values.orientation = doc.Orientation;
    values.mouldName = doc.MouldName;
    values.backName = doc.BackName;
    values.chipLayoutName = unit.ChipLayoutName;
    values.tableName = doc.TableName;
    values.backgroundName = doc.BackgroundName;
    // The folder and the name are joined as they stand; no separator is put between them.
    values.backgroundPath = window.ProgramFolderPath + doc.BackgroundName;
    values.backgroundAsObject = doc.BackgroundAsObject;
    CardPageSetting setting;
    setting.layoutFolder = LayoutFolderOf(doc);
    setting.chipFolder = printing::FolderOfPath(doc.LayoutFolder);
    setting.xmlChipLayouts = unit.XmlChipLayouts;
    setting.hideSideGroups = doc.MouldFlag || printing::LowerFileExt(doc.FileName) == ".qxc";
    setting.newLayout = window.NewLayoutPending;
    setting.requestedTable = window.RequestedTable;
    setting.background = doc.imBG.picture;
    setting.noneItem = unit.NoneItemText;
    setting.bothSidesItem = unit.BothSidesItemText;
    // This has to be a copy, because doc.TableName is overwritten before the comparison that
    // decides on ChangeTable.
    const std::string oldTable = doc.TableName;
    const bool accepted = ShowCardProperties(values, setting);
    doc.TableName = values.tableName;  // a new layout's proposed table stays
    if (!accepted) return false;

    SetPageSize(window, values.width, values.height);
    doc.Orientation = values.orientation;
    doc.MouldName = values.mouldName;
    doc.BackName = values.backName;
    unit.ChipLayoutName = values.chipLayoutName;
    // Runs before FinishNewLayout because ChangeTable reads NewLayoutPending. While that is still
    // true it skips keeping the objects, which are about to be cleared anyway.
    if (doc.TableName != oldTable) ChangeTable(window, doc.TableName);
    doc.BackgroundAsObject = values.backgroundAsObject;
    doc.imBG.Hint = values.backgroundPath;
    SetBackground(doc, values.backgroundName);
    FinishNewLayout(window);
    Accepted(window);
    window.RefreshEncodingButton();
    return true;
}

}  // namespace

bool RunLayoutProperties(LayoutEditorWindow& window) {
    const EditorUnitValues& unit = UnitValues();
    // LabelFlag wins if both flags are set. A layout with neither flag gets the card dialog.
    if (unit.LabelFlag) return LabelSheetFlow(window);
    if (unit.ListFlag) return ListFlow(window);
    return CardFlow(window);
}

void InstallLayoutPropertiesCommand() { EditorCommands().layoutProperties = RunLayoutProperties; }

// Changes the field list and the objects' references but not doc.TableName, which the caller sets
// itself.
void ChangeTable(LayoutEditorWindow& window, const std::string& table) {
    LayoutDocument& doc = window.Document();
    // With no table the objects are left alone; only the field list is emptied.
    if (table.empty()) {
        doc.DataFields.clear();
        return;
    }
    // Objects keep their lines, which name fields by field name, while the display names change.
    const bool keep = !window.NewLayoutPending && FileExists(doc.FileName);
    // KeepObjects must run while the old field list is still loaded, and RestoreKeptObjects after
    // the new one is in place. Both depend on the same keep value, so one never runs without the
    // other.
    if (keep) KeepObjects(doc);
    const std::string fieldList = TableFieldListFile(table);
    if (!fieldList.empty()) LoadTableFieldList(doc, fieldList);
    if (keep) RestoreKeptObjects(doc);
}

}  // namespace layouteditor
