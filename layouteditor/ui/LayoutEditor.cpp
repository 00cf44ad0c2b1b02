#include "layouteditor/ui/LayoutEditor.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/LayoutProperties.h"

namespace layouteditor {
namespace {

bool PathExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(core::CpToUtf8(path)), error);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Clears the editor's running flag however the call ends.
struct EmbeddedScope {
    EmbeddedScope() { UnitValues().EmbeddedMode = true; }
    ~EmbeddedScope() { UnitValues().EmbeddedMode = false; }
};

bool RunEditor(const std::string& fileName, const std::string& saveName, const std::string& clientFields,
               const std::string& dataFields, const std::string& tableName, const QImage* image1,
               const QImage* image2) {
    EditorUnitValues& unit = UnitValues();
    // The library's own properties command, unless one is set already.
    if (!EditorCommands().layoutProperties) InstallLayoutPropertiesCommand();
    auto window = std::make_unique<LayoutEditorWindow>();
    LayoutDocument& doc = window->Document();
    const std::string home = core::ProgramFolder();
    window->ProgramFolderPath = home;
    unit.XmlChipLayouts = PathExists(core::ResolveNoCase(home, "travenorproduktion.txt"));
    doc.OpenFolder = PathExists(core::ResolveNoCase(home, "layout")) ? core::ResolveNoCase(home, "layout") + "/" : home;
    // The data-field list of the program folder, unless the caller gives one.
    for (const char* list : {"Auto.cfg", "Datafld.cfg", "Datafields.cfg"}) {
        const std::string path = core::ResolveNoCase(home, list);
        if (PathExists(path)) {
            LoadTableFieldList(doc, path);
            break;
        }
    }
    doc.ClientFields.clear();

    doc.LayoutFolder = saveName;
    if (image1 && image1->width() > 0) doc.PhotoPlaceholder = *image1;
    if (image2 && image2->width() > 0) doc.SignaturePlaceholder = *image2;
    // Every run starts on a 1 mm grid, whatever the run before used.
    unit.GridX = 1;
    unit.GridY = 1;
    unit.MoveDirect = false;
    window->SetDialogMode();
    doc.ClientFields = clientFields;
    // The caller's list replaces the program folder's; no list from the caller leaves that one.
    if (!dataFields.empty()) doc.DataFields = Lines(dataFields);
    if (!clientFields.empty()) MergeClientFields(doc);
    doc.FieldsGiven = (!dataFields.empty() || !clientFields.empty()) && !doc.DataFields.empty();

    bool proceed = true;
    if (!fileName.empty()) {
        // An open that fails to convert a line has shown its box: the editor does not open.
        proceed = window->OpenLayoutFile(fileName);
    } else {
        doc.TableName = "QuorvexN";
        if (!tableName.empty()) window->RequestedTable = tableName;
        window->StartNewLayout(saveName);
        doc.TableName = tableName.empty() ? "QuorvexN" : tableName;
        proceed = window->PropertiesAccepted;
    }
    doc.FieldsGiven = false;

    const std::string ext = ExtensionOf(saveName);
    const char* kind = ext == "qxm"   ? "Blankettmall"
                       : ext == "qxl" ? "Listlayout"
                       : ext == "qxe" ? "Etikettlayout"
                       : ext == "qxi" ? "Interfacelayout"
                                      : "Layout";
    const bool same = core::IsSameText(fileName, saveName);
    const std::string caption = (same ? core::TranslateText("Edit", "\xC4ndra") : core::TranslateText("New", "Ny")) +
                                " " + core::TranslateText(kind, kind) + " - " + FileNameOf(saveName);
    window->setWindowTitle(core::CpToQString(caption));
    if (!proceed) return false;

    const bool accepted = window->exec() == 1;
    doc.Selection().ClearSelection();
    if (!accepted) return false;
    std::string error;
    if (!window->SaveLayoutFile(saveName, &error)) {
        core::ShowMessageBoxFlags(
            core::TranslateText("Could not save", "Kunde inte spara") + " " + saveName + "\n" + error, 16);
        return false;
    }
    return true;
}

}  // namespace

bool OpenLayoutEditor(const std::string& fileName, const std::string& saveName, const std::string& clientFields,
                      const std::string& dataFields, const std::string& tableName, const QImage* image1,
                      const QImage* image2) {
    if (UnitValues().EmbeddedMode) {
        core::LogMessage("OpenLayoutEditor: the layout editor is already open");
        return false;
    }
    EmbeddedScope running;
    try {
        return RunEditor(fileName, saveName, clientFields, dataFields, tableName, image1, image2);
    } catch (const std::exception& error) {
        core::ShowMessageBoxFlags(error.what(), 16);
    } catch (...) {
        core::ShowMessageBoxFlags(core::TranslateText("Layout editor failed", "Layouteditorn misslyckades."), 16);
    }
    return false;
}

}  // namespace layouteditor
