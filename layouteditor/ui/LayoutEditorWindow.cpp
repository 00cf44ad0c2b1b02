// The layout editor's window: its making and ending, the start of a new layout and the tools
// for the layout's kind, opening and saving through the document, and the start timer. Its
// controls are built in EditorWindowBuild.cpp.
#include "layouteditor/ui/LayoutEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/EditorIcons.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/RulerWidget.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/pictures/PictureDraw.h"

namespace layouteditor {

LayoutEditorCommands& EditorCommands() {
    static LayoutEditorCommands commands;
    return commands;
}

LayoutEditorWindow::LayoutEditorWindow(QWidget* parent) : QDialog(parent) {
    m_clock.start();
    setObjectName(QStringLiteral("LayoutEditorWindow"));
    EditorUnitValues& unit = UnitValues();
    // Creation, in the editor's order.
    unit.XmlChipLayouts = false;
    unit.NoneItemText = "[" + core::TranslateText("None", "Ingen") + "]";
    unit.BothSidesItemText = "[" + core::TranslateText("Both sides", "Plastkort fram och baksida") + "]";
    unit.UndoActionNames = {"",
                            core::TranslateText("move", "flytta"),
                            core::TranslateText("size", "storlek"),
                            core::TranslateText("delete", "ta bort"),
                            core::TranslateText("align", "justera"),
                            core::TranslateText("change", "\xE4ndra")};
    m_doc.ZoomFactor = 1.0;
    m_doc.ZoomPercent = 100;
    unit.ZoomFactor = 1.0;
    m_doc.LayoutVersion = "4.11";
    m_doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    m_doc.PanelHint = "wid100,00\thei82,00\t";
    m_doc.PanelSize = QSize(400, 328);
    BuildWindow();
    m_doc.Selection().InitSelection([this] { SelectionChanged(); });
    m_timStart.setObjectName(QStringLiteral("timStart"));
    m_timStart.setSingleShot(true);
    m_timStart.setInterval(200);
    connect(&m_timStart, &QTimer::timeout, this, [this] { RunGuarded([this] { StartTimerFired(); }); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { CheckPaste(); });
    // The key preview sees the keys of whichever control has the focus.
    qApp->installEventFilter(this);
    EnableDesignTools();
    HideRulerMarkers();
    PlaceRulers();
    RefreshUndoCommands();
    UpdateCommandStates();
}

LayoutEditorWindow::~LayoutEditorWindow() {
    qApp->removeEventFilter(this);
    // A field that loses the focus while the window goes must not run its handler on a document
    // that is gone already.
    for (QWidget* child : findChildren<QWidget*>()) child->blockSignals(true);
    // The pictures taken out of the layout go with the window.
    DeletePictureFolder(m_doc);
}

qint64 LayoutEditorWindow::TickCount() const { return m_clock.elapsed() + 1; }

QToolButton* LayoutEditorWindow::ToolButton(int kind) const {
    auto it = m_toolByKind.find(kind);
    return it == m_toolByKind.end() ? nullptr : it->second;
}

QLabel* LayoutEditorWindow::Marker(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

void LayoutEditorWindow::RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        core::ShowMessageBoxFlags(error.what(), core::MB_ICONERROR);
    } catch (...) {
        core::ShowMessageBoxFlags(
            "Ett fel intr\xE4"
            "ffade.",
            core::MB_ICONERROR);
    }
}

// ---- Start-up and kinds ----

void LayoutEditorWindow::SetDialogMode() {
    m_paDialog->setVisible(true);
    for (const char* name : {"btNew", "btOpen", "btSave"})
        SetToolVisible(findChild<QToolButton*>(QString::fromLatin1(name)), false);
    m_status->setSizeGripEnabled(false);
    layout()->setContentsMargins(4, 4, 4, 4);
}

void LayoutEditorWindow::SetLayoutChanged(bool changed) {
    LayoutChanged = changed;
    if (auto* save = findChild<QToolButton*>(QStringLiteral("btSave"))) save->setEnabled(changed);
}

void LayoutEditorWindow::SetToolVisible(QToolButton* button, bool visible) {
    if (!button) return;
    if (auto* action = qobject_cast<QAction*>(button->property("action").value<QObject*>()))
        action->setVisible(visible);
    else
        button->setVisible(visible);
}

void LayoutEditorWindow::UpdateKindTools() {
    const EditorUnitValues& unit = UnitValues();
    SetToolVisible(ToolButton(kCardObject), m_doc.MouldFlag);
    SetToolVisible(ToolButton(kDataFieldObject), unit.InterfaceFlag);
    SetToolVisible(ToolButton(kBarcodePicture), !unit.InterfaceFlag);
    SetToolVisible(ToolButton(kDynamicPicture), !unit.InterfaceFlag);
}

void LayoutEditorWindow::StartNewLayout(const std::string& saveName) {
    EditorUnitValues& unit = UnitValues();
    std::string ext = saveName.substr(std::min(
        saveName.size(), saveName.rfind('.') == std::string::npos ? saveName.size() : saveName.rfind('.') + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (saveName.rfind('.') == std::string::npos) ext.clear();
    const bool keepsEncoding = ext == "qxl" || ext == "qxe";
    if (!keepsEncoding) {
        unit.Track1Text.clear();
        unit.Track2Text.clear();
        unit.Track3Text.clear();
        unit.ChipLayoutName.clear();
    }
    m_doc.MouldFlag = false;
    unit.ListFlag = unit.LabelFlag = unit.InterfaceFlag = false;
    unit.ListAsRead = {};
    bool runProperties = true;
    if (ext == "qxm") {
        m_doc.PanelHint = core::PutSepParam("wid", "210,00", m_doc.PanelHint, "\t");
        m_doc.PanelHint = core::PutSepParam("hei", "297,00", m_doc.PanelHint, "\t");
        RescaleObjects(m_doc);
        m_doc.Selection().ClearSelection();
        m_doc.ClearObjects();
        m_doc.CurrentObject = nullptr;
        NewLayoutPending = false;
        m_doc.MouldFlag = true;
        ShowDesignSurface();
        PropertiesAccepted = true;
        runProperties = false;
    } else if (ext == "qxl") {
        NewLayoutPending = true;
        unit.ListFlag = true;
        m_doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
        unit.ListSheetWidth = "210";
        unit.ListSheetHeight = "297";
        unit.ListMarginTop = "20";
        unit.ListMarginBottom = "10";
        unit.ListMarginLeft = "20";
        unit.ListMarginRight = "10";
        unit.ListColumnNames.clear();
        unit.ListColumnWidths.clear();
        unit.ListRowHeight.clear();
        unit.ListColumnFontSize = "11";
        unit.ListRowFontSize = "11";
        unit.ListLineSize = "0,25";
        unit.ListColumnFont = unit.ListRowFont = m_doc.DefaultFont;
        unit.ListBackColor = Qt::white;
        unit.ListLineColor = Qt::black;
        unit.ListColumnLines = unit.ListRowLines = true;
    } else if (ext == "qxe") {
        NewLayoutPending = true;
        unit.LabelFlag = true;
        m_doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    } else if (ext == "qxi") {
        NewLayoutPending = true;
        unit.InterfaceFlag = true;
        m_doc.DefaultFont = QFont(QStringLiteral("Ms Sans Serif"), 8);
    } else {
        NewLayoutPending = true;
    }
    UpdateKindTools();
    RefreshEncodingButton();
    if (runProperties) LayoutProperties();
}

bool LayoutEditorWindow::DesignSurfaceVisible() const { return !m_scroll->isHidden(); }

void LayoutEditorWindow::ShowDesignSurface() {
    m_topRulerPanel->setVisible(true);
    m_leftRulerPanel->setVisible(true);
    m_scroll->setVisible(true);
    m_panel->resize(m_doc.PanelSize);
    PlaceRulers();
    EnableDesignTools();
    UpdateCommandStates();
}

void LayoutEditorWindow::EnableDesignTools() {
    const bool on = DesignSurfaceVisible();
    for (const char* name :
         {"ToolButton1", "tbFixedText", "toDataField", "tbBarCodeM", "btShape", "tbFixedImage", "toPhoto", "toCard",
          "toListObject", "btLayoutProperties", "btMag", "btObjectList", "btZoom", "btAlign", "btRotateLeft",
          "btRotateRight", "shToBack", "shToFront", "btNotPrint"})
        if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(on);
    m_ckNotPrint->setEnabled(on);
    for (const char* name : {"tbDataText", "tbCombo"})
        if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(false);
}

bool LayoutEditorWindow::LayoutProperties() {
    PropertiesAccepted = false;
    if (!EditorCommands().layoutProperties) return false;
    const bool accepted = EditorCommands().layoutProperties(*this);
    PropertiesAccepted = accepted;
    if (accepted) {
        m_panel->resize(m_doc.PanelSize);
        PlaceRulers();
        RedrawPanel();
    }
    return accepted;
}

bool LayoutEditorWindow::OpenLayoutFile(const std::string& fileName) {
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::path(core::CpToUtf8(fileName)), missing)) {
        core::ShowMessageBoxFlags(core::TranslateFmt("File %s does not exist.", "Filen %s finns inte.", {fileName}),
                                  16);
        return true;
    }
    OpenWindowSteps steps;
    steps.hasChanges = [this] { return LayoutChanged; };
    steps.save = [this] {
        // Saves the open layout under its own name; a failure is shown and ends the open.
        std::string error;
        if (m_doc.FileName.empty() || !SaveLayoutFile(m_doc.FileName, &error)) {
            core::ShowMessageBoxFlags(
                core::TranslateText("Could not save", "Kunde inte spara") + " " + m_doc.FileName + "\n" + error, 16);
            return false;
        }
        SetLayoutChanged(false);
        return true;
    };
    steps.opened = [this] {
        UpdateKindTools();
        ShowDesignSurface();
        SetLayoutChanged(false);
        RefreshEncodingButton();
        if (isVisible()) StartTimerFired();
    };
    return layouteditor::OpenLayoutFile(m_doc, fileName, steps);
}

bool LayoutEditorWindow::SaveLayoutFile(const std::string& fileName, std::string* error) {
    return layouteditor::SaveLayoutFile(m_doc, fileName, error);
}

void LayoutEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_timStart.start();
    CheckPaste();
}

void LayoutEditorWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CheckPaste();
}

void LayoutEditorWindow::StartTimerFired() {
    for (const auto& object : m_doc.Objects())
        if (IsPicture(object.get())) RedrawPictures(object.get());
    RedrawPanel();
}

void LayoutEditorWindow::CheckPaste() {
    bool enabled = false;
    if (const QMimeData* data = QApplication::clipboard()->mimeData()) {
        const std::string text = core::QStringToCp(data->text());
        enabled = text.rfind("LayoutEdit CopyObject\t", 0) == 0 || text == "LayoutEdit CopyObject" ||
                  data->hasImage() || data->hasText() || data->hasFormat(QStringLiteral("image/x-emf")) ||
                  data->hasFormat(QStringLiteral("image/x-wmf"));
    }
    setProperty("pasteEnabled", enabled);
}

}  // namespace layouteditor
