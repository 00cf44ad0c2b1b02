#include "layouteditor/ui/LayoutEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <tuple>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/EditorIcons.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/RulerWidget.h"
#include "layouteditor/ui/dialogs/EncodingDialog.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/ControlEffects.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/pictures/PictureDraw.h"

namespace layouteditor {

LayoutEditorCommands& EditorCommands() {
    static LayoutEditorCommands commands;
    return commands;
}

namespace {

QString Q(const std::string& text) { return core::CpToQString(text); }
QString Tr(const char* key, const char* swedish) { return Q(core::TranslateText(key, swedish)); }

// The object tool bar: object name, hint, kind. The combined-text tool shares 107 with the
// fixed-text tool and is kept under its own key.
struct ToolDef {
    const char* name;
    const char* hint;
    int kind;
    int key;
};
constexpr int kComboToolKey = 1107;
const ToolDef kTools[] = {
    {"ToolButton1", "Markera", kSelectTool, kSelectTool},
    {"tbFixedText", "Fast text", kCombinedText, kCombinedText},
    {"tbBarCodeM", "Streckkod", kBarcodePicture, kBarcodePicture},
    {"btShape", "Figur", kShapeObject, kShapeObject},
    {"tbFixedImage", "Fast bild", kFixedPicture, kFixedPicture},
    {"toPhoto", "Dynamisk bild", kDynamicPicture, kDynamicPicture},
    {"toCard", "Kortobjekt", kCardObject, kCardObject},
    {"toListObject", "Listobjekt", kListObject, kListObject},
    {"tbDataText", "Data text", kDataText, kDataText},
    {"toDataField", "Data f\xE4lt", kDataFieldObject, kDataFieldObject},
    {"tbCombo", "Kombinerad text", kCombinedText, kComboToolKey},
};

// A small marker picture for the rulers: a filled triangle pointing at the card.
QPixmap MarkerPixmap(bool vertical, const QColor& colour) {
    QPixmap pixmap(vertical ? QSize(6, 5) : QSize(5, 6));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (vertical)
        painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(5, 2), QPoint(0, 4)}));
    else
        painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(2, 5)}));
    return pixmap;
}

const char* const kVerticalMarkers[] = {"ImPosTopLeft", "ImPosMidLeft", "ImPosHeightLeft", "ImPosMouseLeft"};
const char* const kHorizontalMarkers[] = {"ImPosLeftTop", "ImPosMidTop", "ImPosWidthTop", "ImPosMouseTop"};

bool IsText(const LayoutObject* object) {
    return object && (object->Tag() == kFixedText || object->Tag() == kDataText || object->Tag() == kCombinedText);
}

bool IsPicture(const LayoutObject* object) {
    return object && (object->Tag() == kFixedPicture || object->Tag() == kDynamicPicture);
}

}  // namespace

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

QToolButton* LayoutEditorWindow::AddButton(QWidget* bar, const char* name, const std::string& hint, const char* icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(Q(hint));
    button->setText(Q(hint));
    // The button shows its icon, and its hint only when the icon does not load.
    button->setIcon(EditorIcon(icon ? icon : ToolIconName(name)));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // On a tool bar the button shows and hides through its action.
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        button->setProperty("action", QVariant::fromValue(static_cast<QObject*>(toolBar->addWidget(button))));
    else if (bar->layout())
        bar->layout()->addWidget(button);
    return button;
}

void LayoutEditorWindow::BuildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);

    // Main tool bar.
    auto* main = new QToolBar(this);
    main->setObjectName(QStringLiteral("ToolBar1"));
    for (const auto& [name, hint] : std::initializer_list<std::pair<const char*, const char*>>{
             {"btNew", "Ny"}, {"btOpen", "\xD6ppna"}, {"btSave", "Spara"}}) {
        SetToolVisible(AddButton(main, name, hint, nullptr), false);
    }
    QToolButton* undo = AddButton(main, "btUndo", "\xC5ngra", nullptr);
    connect(undo, &QToolButton::clicked, this, [this] { RunGuarded([this] { UndoCommand(); }); });
    QToolButton* redo = AddButton(main, "btRedo", "G\xF6r om", nullptr);
    connect(redo, &QToolButton::clicked, this, [this] { RunGuarded([this] { RedoCommand(); }); });
    main->addSeparator();
    QToolButton* properties = AddButton(main, "btLayoutProperties", "Layoutegenskaper", nullptr);
    connect(properties, &QToolButton::clicked, this, [this] { RunGuarded([this] { LayoutProperties(); }); });
    QToolButton* encoding = AddButton(main, "btMag", "Kodning", nullptr);
    connect(encoding, &QToolButton::clicked, this, [this] { RunGuarded([this] { EncodingCommand(); }); });
    QToolButton* zoom = AddButton(main, "btZoom", "Zoom", nullptr);
    m_pmZoom = new QMenu(this);
    m_pmZoom->setObjectName(QStringLiteral("pmZoom"));
    for (int percent : {50, 100, 200, 400}) {
        QAction* entry = m_pmZoom->addAction(QString::number(percent) + QStringLiteral(" %"));
        entry->setData(percent);
        entry->setCheckable(true);
        entry->setChecked(percent == 100);
        entry->setVisible(percent != 50);
        connect(entry, &QAction::triggered, this,
                [this, percent] { RunGuarded([this, percent] { SetZoomPercent(percent); }); });
    }
    connect(zoom, &QToolButton::clicked, this,
            [this, zoom] { m_pmZoom->popup(zoom->mapToGlobal(QPoint(0, zoom->height()))); });
    // The commands whose work lies elsewhere keep their names and enabling here.
    for (const auto& [name, hint] :
         std::initializer_list<std::pair<const char*, const char*>>{{"btAlign", "Justera"},
                                                                    {"btRotateLeft", "Rotera v\xE4nster"},
                                                                    {"btRotateRight", "Rotera h\xF6ger"},
                                                                    {"shToBack", "Flytta bak"},
                                                                    {"shToFront", "Flytta fram"},
                                                                    {"btObjectList", "Objektlista"},
                                                                    {"btNotPrint", "Skriv inte ut"}}) {
        AddButton(main, name, hint, nullptr);
    }
    m_ckNotPrint = new QCheckBox(QStringLiteral("Skriv inte ut"), main);
    m_ckNotPrint->setObjectName(QStringLiteral("ckNotPrint"));
    main->addWidget(m_ckNotPrint);
    // The position fields.
    auto* posSize = new QWidget(main);
    posSize->setObjectName(QStringLiteral("paPosSize"));
    auto* posLayout = new QHBoxLayout(posSize);
    posLayout->setContentsMargins(0, 0, 0, 0);
    int tag = 1;
    for (const auto& [name, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"eLeft", "X:"}, {"eTop", "Y:"}, {"eWidth", "B:"}, {"eHeight", "H:"}}) {
        auto* caption = new QLabel(QString::fromLatin1(label), posSize);
        caption->setObjectName(QStringLiteral("la") + QString::fromLatin1(name + 1));
        auto* edit = new QLineEdit(posSize);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setProperty("tag", tag++);
        edit->setFixedWidth(56);
        posLayout->addWidget(caption);
        posLayout->addWidget(edit);
    }
    // The key edit: the window's keys arrive here after clicks on the surface.
    m_eTrap = new QLineEdit(posSize);
    m_eTrap->setObjectName(QStringLiteral("eTrap"));
    m_eTrap->setFixedSize(1, 1);
    posLayout->addWidget(m_eTrap);
    main->addWidget(posSize);
    root->addWidget(main);

    // The property bar: one page per kind of object, built once the window's controls stand.
    m_nbObjVal = new QStackedWidget(this);
    m_nbObjVal->setObjectName(QStringLiteral("nbObjVal"));
    root->addWidget(m_nbObjVal);

    // The object tools, the rulers and the design surface.
    auto* middle = new QHBoxLayout;
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar2"));
    tools->setOrientation(Qt::Vertical);
    for (const ToolDef& tool : kTools) {
        QToolButton* button = AddButton(tools, tool.name, tool.hint, nullptr);
        button->setProperty("kind", tool.kind);
        button->setCheckable(tool.kind == kSelectTool);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        const int kind = tool.kind;
        connect(button, &QToolButton::clicked, this,
                [this, kind] { RunGuarded([this, kind] { ToolButtonClick(kind); }); });
        connect(button, &QToolButton::customContextMenuRequested, this,
                [this, kind] { RunGuarded([this, kind] { SelectByKind(kind); }); });
        m_toolByKind[tool.key] = button;
    }
    m_toolByKind[kSelectTool]->setChecked(true);
    middle->addWidget(tools);

    auto* surface = new QGridLayout;
    surface->setSpacing(0);
    m_topRulerPanel = new QWidget(this);
    m_topRulerPanel->setObjectName(QStringLiteral("paTopRuler"));
    m_topRulerPanel->setFixedHeight(20);
    m_topRuler = new RulerWidget(m_topRulerPanel);
    m_topRuler->setObjectName(QStringLiteral("RulerTop"));
    m_topRuler->SetSide(RulerSide::Top);
    m_leftRulerPanel = new QWidget(this);
    m_leftRulerPanel->setObjectName(QStringLiteral("paLeftRuler"));
    m_leftRulerPanel->setFixedWidth(24);
    m_leftRuler = new RulerWidget(m_leftRulerPanel);
    m_leftRuler->setObjectName(QStringLiteral("RulerLeft"));
    m_leftRuler->SetSide(RulerSide::Left);
    for (const char* name : kVerticalMarkers) {
        auto* marker = new QLabel(m_leftRulerPanel);
        marker->setObjectName(QString::fromLatin1(name));
        marker->setPixmap(
            MarkerPixmap(true, std::string_view(name).find("Mouse") != std::string_view::npos ? Qt::red : Qt::blue));
        marker->resize(6, 5);
    }
    for (const char* name : kHorizontalMarkers) {
        auto* marker = new QLabel(m_topRulerPanel);
        marker->setObjectName(QString::fromLatin1(name));
        marker->setPixmap(
            MarkerPixmap(false, std::string_view(name).find("Mouse") != std::string_view::npos ? Qt::red : Qt::blue));
        marker->resize(5, 6);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->viewport()->installEventFilter(this);
    m_topRulerPanel->installEventFilter(this);
    m_leftRulerPanel->installEventFilter(this);
    m_panel = new DesignPanel(m_doc, *this);
    m_panel->resize(m_doc.PanelSize);
    m_scroll->setWidget(m_panel);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRulers(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRulers(); });
    surface->addWidget(m_topRulerPanel, 0, 0, 1, 2);
    surface->addWidget(m_leftRulerPanel, 1, 0);
    surface->addWidget(m_scroll, 1, 1);
    middle->addLayout(surface, 1);
    root->addLayout(middle, 1);
    // The design surface shows once a layout is open or started.
    m_topRulerPanel->setVisible(false);
    m_leftRulerPanel->setVisible(false);
    m_scroll->setVisible(false);

    // The OK/Cancel panel with the status bar in its left part.
    m_paDialog = new QWidget(this);
    m_paDialog->setObjectName(QStringLiteral("paDialog"));
    auto* dialogRow = new QHBoxLayout(m_paDialog);
    dialogRow->setContentsMargins(0, 0, 0, 0);
    m_status = new QStatusBar(m_paDialog);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    dialogRow->addWidget(m_status, 1);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, dialogRow);
    connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
    root->addWidget(m_paDialog);

    // Pop-ups.
    m_pmObject = new QMenu(this);
    m_pmObject->setObjectName(QStringLiteral("pmObject"));
    m_pmObject->addAction(Tr("Move...", "Flytta..."))->setObjectName(QStringLiteral("miMove"));
    // Filled with the align pop-up's entries.
    QMenu* align = m_pmObject->addMenu(Tr("Align", "Justera"));
    align->setObjectName(QStringLiteral("miAlign"));
    m_pmObject->addSeparator();
    m_pmObject->addAction(Tr("Rotate left", "Rotera v\xE4nster"))->setObjectName(QStringLiteral("miRotateLeft"));
    m_pmObject->addAction(Tr("Rotate right", "Rotera h\xF6ger"))->setObjectName(QStringLiteral("miRotateRight"));
    m_pmObject->addSeparator();
    m_pmObject->addAction(Tr("Bring to front", "L\xE4ngst fram"))->setObjectName(QStringLiteral("miToFront"));
    m_pmObject->addAction(Tr("Send to back", "L\xE4ngst bak"))->setObjectName(QStringLiteral("miToBack"));
    m_pmObject->addAction(Tr("Forward one step", "Fram ett steg"))->setObjectName(QStringLiteral("miStepForward"));
    m_pmObject->addAction(Tr("Back one step", "Bak ett steg"))->setObjectName(QStringLiteral("miStepBack"));
    QAction* exportSeparator = m_pmObject->addSeparator();
    exportSeparator->setObjectName(QStringLiteral("N_export"));
    m_pmObject->addAction(Tr("Export fixed picture...", "E&xportera fast bild..."))
        ->setObjectName(QStringLiteral("miExportImage"));
    QAction* labelSeparator = m_pmObject->addSeparator();
    labelSeparator->setObjectName(QStringLiteral("N_label"));
    m_pmObject->addAction(Tr("Set as label text...", "Ange som ledtext..."))
        ->setObjectName(QStringLiteral("miLabelText"));
    connect(m_pmObject, &QMenu::aboutToShow, this, [this, exportSeparator, labelSeparator, align] {
        SelectionManager& selection = m_doc.Selection();
        const bool one = selection.SelectionCount() == 1;
        const bool fixedPicture = one && m_doc.CurrentObject && m_doc.CurrentObject->Tag() == kFixedPicture;
        const bool combined = one && selection.SelectedObject(0)->Tag() == kCombinedText;
        exportSeparator->setVisible(fixedPicture);
        m_pmObject->findChild<QAction*>(QStringLiteral("miExportImage"))->setVisible(fixedPicture);
        labelSeparator->setVisible(combined);
        m_pmObject->findChild<QAction*>(QStringLiteral("miLabelText"))->setVisible(combined);
        align->setEnabled(selection.SelectionCount() >= 2);
    });
    m_pmBg = new QMenu(this);
    m_pmBg->setObjectName(QStringLiteral("pmBg"));
    QAction* bgProperties = m_pmBg->addAction(Tr("Layout properties...", "Layoutegenskaper..."));
    bgProperties->setObjectName(QStringLiteral("miBgProperties"));
    m_pmBg->setDefaultAction(bgProperties);
    connect(bgProperties, &QAction::triggered, this, [this] { RunGuarded([this] { PanelDoubleClick(); }); });
    QAction* bgExport = m_pmBg->addAction(Tr("Export background picture...", "Exportera bakgrundsbild..."));
    bgExport->setObjectName(QStringLiteral("miExportBackground"));
    connect(bgExport, &QAction::triggered, this, [this] { RunGuarded([this] { ExportBackgroundCommand(); }); });
    connect(m_pmBg, &QMenu::aboutToShow, this,
            [this, bgExport] { bgExport->setEnabled(!m_doc.BackgroundName.empty()); });

    m_propertyBar = new layouteditor::PropertyBar(*this, *m_nbObjVal);
    BuildCommandMenus();
    ConnectPositionFields();
    resize(900, 640);
}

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

bool LayoutEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The key preview: every key press of this window, once, before the focused control gets
        // it (a key passed on to the parents is not seen again); none is consumed.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool first = widget && (widget == focus || (!focus && widget == this));
        if (first && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            RunGuarded([this, key] { KeyPreview(*key); });
            // Enter in a position field hands the focus to the key edit, which ends the field's
            // editing; the dialog's default button does not see it.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                widget->parentWidget() == m_eTrap->parentWidget() && widget->property("tag").isValid()) {
                m_eTrap->setFocus();
                return true;
            }
        }
        return false;
    }
    if ((watched == m_topRulerPanel || watched == m_leftRulerPanel) && event->type() == QEvent::Resize) PlaceRulers();
    if (watched == m_scroll->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press beside the card.
        FinishFieldEditing();
        RunGuarded([this] { ScrollBoxMouseDown(); });
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void LayoutEditorWindow::FinishFieldEditing() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != m_eTrap && (m_nbObjVal->isAncestorOf(focus) || m_eTrap->parentWidget()->isAncestorOf(focus)))
        m_eTrap->setFocus();
}

void LayoutEditorWindow::keyPressEvent(QKeyEvent* event) {
    // A field of the property bar or of the position panel has taken its Enter (the field applies
    // on it); the editor stays open.
    QWidget* focus = QApplication::focusWidget();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focus && focus != m_eTrap &&
        (m_nbObjVal->isAncestorOf(focus) || m_eTrap->parentWidget()->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Tools ----

void LayoutEditorWindow::PressSelectTool() {
    for (auto& [key, button] : m_toolByKind) button->setChecked(key == kSelectTool);
}

void LayoutEditorWindow::ToolButtonClick(int kind) {
    FinishFieldEditing();
    SelectionManager& selection = m_doc.Selection();
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        LayoutObject* placing = m_doc.CurrentObject;
        m_doc.CurrentObject = nullptr;
        m_doc.RemoveObject(placing);
    }
    m_doc.CurrentObject = nullptr;
    m_doc.PendingLine.clear();
    selection.ClearSelection();
    m_doc.CurrentTool = kind;
    if (kind == kSelectTool) {
        PressSelectTool();
        HideRulerMarkers();
    } else {
        for (auto& [key, button] : m_toolByKind) button->setChecked(false);
        const FactoryResult made = CreateLayoutObjects(m_doc, kind);
        if (!made.ok()) {
            core::ShowMessageBoxFlags(made.error, 16);
            m_doc.CurrentTool = kSelectTool;
            PressSelectTool();
        } else if (made.object) {
            m_doc.CurrentObject = made.object;
            // A picture chosen from a file is placed at once; the others follow the mouse.
            if (m_doc.CurrentTool == kSelectTool) {
                PressSelectTool();
                selection.SelectObject(made.object);
                SetLayoutChanged(true);
                ShowPosition(made.object);
                ShowSelectionProperties();
            }
        } else {
            m_doc.CurrentTool = kSelectTool;
            PressSelectTool();
        }
    }
    RedrawPanel();
}

void LayoutEditorWindow::SelectByKind(int kind) {
    SelectionManager& selection = m_doc.Selection();
    if (kind == kSelectTool) {
        selection.ClearSelection();
    } else {
        for (const auto& object : m_doc.Objects())
            if (object->Tag() == kind) selection.SelectObject(object.get());
    }
    ShowSelectionProperties();
    RedrawPanel();
}

// ---- The panel's mouse ----

void LayoutEditorWindow::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    if (DoubleClickGuard) return;
    SelectionManager& selection = m_doc.Selection();
    if (button == Qt::RightButton) {
        m_panel->setCursor(Qt::PointingHandCursor);
        Panning = true;
        MouseDownX = x;
        MouseDownY = y;
        return;
    }
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        PressSelectTool();
        ShowPosition(m_doc.CurrentObject);
        RedrawPanel();
        return;
    }
    if (!(mods & Qt::ShiftModifier)) {
        selection.ClearSelection();
        m_doc.CurrentObject = nullptr;
        PressSelectTool();
    }
    MouseDownX = x;
    MouseDownY = y;
    m_panel->SetBand(QRect(x, y, 0, 0));
    m_panel->ShowBand(true);
    HideRulerMarkers();
    ShowSelectionProperties();
    m_eTrap->setFocus();
}

void LayoutEditorWindow::PanelMouseMove(Qt::KeyboardModifiers, int x, int y) {
    if (DoubleClickGuard) {
        DoubleClickGuard = false;
        m_panel->ShowBand(false);
        return;
    }
    if (Panning) {
        QScrollBar* h = m_scroll->horizontalScrollBar();
        QScrollBar* v = m_scroll->verticalScrollBar();
        // The panel moves under the mouse: the press point stays where it was grabbed.
        h->setValue(h->value() + MouseDownX - x);
        v->setValue(v->value() + MouseDownY - y);
    }
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    if (QLabel* marker = Marker("ImPosMouseTop")) {
        marker->move(x - hs + 22, 14);
        marker->show();
    }
    if (QLabel* marker = Marker("ImPosMouseLeft")) {
        marker->move(18, y - vs - 1);
        marker->show();
    }
    LayoutObject* placing = m_doc.CurrentObject;
    if (placing && m_doc.CurrentTool != kSelectTool) {
        placing->SetVisible(true);
        const EditorUnitValues& unit = UnitValues();
        // The grid in pixels at this zoom; a step below one pixel does not snap.
        auto gridPixels = [this](double mm) {
            return static_cast<int>(std::nearbyint(mm * kPixelsPerMm * m_doc.ZoomFactor));
        };
        auto snap = [](int grid, int value) { return grid <= 0 ? value : value - (value % grid); };
        QRect bounds = placing->Bounds();
        bounds.moveTo(snap(gridPixels(unit.GridX), x - bounds.width() / 2),
                      snap(gridPixels(unit.GridY), y - bounds.height() / 2));
        placing->SetBounds(bounds);
        placing->Hint = core::PutSepParam("top", m_doc.PixelsToMmText(bounds.top()), placing->Hint, "\t");
        placing->Hint = core::PutSepParam("lft", m_doc.PixelsToMmText(bounds.left()), placing->Hint, "\t");
        ShowPosition(placing);
        RedrawPanel();
    }
    if (m_panel->BandVisible()) m_panel->SetBand(QRect(QPoint(MouseDownX, MouseDownY), QPoint(x, y)));
}

void LayoutEditorWindow::PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    if (Panning) {
        m_panel->unsetCursor();
        Panning = false;
        // A right click on the background that did not pan gives the background's pop-up.
        if (button == Qt::RightButton && QPoint(x, y) == QPoint(MouseDownX, MouseDownY))
            m_pmBg->popup(m_panel->mapToGlobal(QPoint(x, y)));
    }
    if (m_panel->BandVisible()) {
        m_panel->ShowBand(false);
        if (!(mods & Qt::ShiftModifier)) m_doc.Selection().ClearSelection();
        if (mods & Qt::ControlModifier)
            SelectInside();
        else
            SelectTouching();
        // The fields show the first object the band took.
        if (m_doc.Selection().SelectionCount() > 0) ShowPosition(m_doc.CurrentObject);
        ShowSelectionProperties();
    }
    m_doc.CurrentTool = kSelectTool;
    RedrawPanel();
}

void LayoutEditorWindow::PanelDoubleClick() {
    DoubleClickGuard = true;
    m_panel->ShowBand(false);
    m_doc.CurrentTool = kSelectTool;
    LayoutProperties();
    m_panel->ShowBand(false);
}

void LayoutEditorWindow::ScrollBoxMouseDown() {
    m_doc.Selection().ClearSelection();
    m_doc.CurrentObject = nullptr;
    PressSelectTool();
    HideRulerMarkers();
    ShowSelectionProperties();
    m_eTrap->setFocus();
    RedrawPanel();
}

void LayoutEditorWindow::ApplySelectionBand(bool inside) {
    SelectingByBand = true;
    const QRect band = m_panel->Band();
    const int bl = band.left(), bt = band.top(), bw = band.width(), bh = band.height();
    // Top-most first, then left-most, then the place in the list: numbers, so that objects left
    // of or above the card sort as they lie.
    std::vector<std::tuple<int, int, int, LayoutObject*>> hits;
    int position = 0;
    for (const auto& owned : m_doc.Objects()) {
        LayoutObject* object = owned.get();
        const int place = position++;
        if (!object->Enabled()) continue;
        const QRect r = object->Bounds();
        const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
        const bool hit = inside ? (bl < l && l + w < bl + bw && bt < t && t + h < bt + bh)
                                : (l < bl + bw && bl < l + w && t < bt + bh && bt < t + h);
        if (hit) hits.emplace_back(t, l, place, object);
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    for (const auto& hit : hits) m_doc.Selection().SelectObject(std::get<3>(hit));
    UpdateCommandStates();
    SelectingByBand = false;
}

void LayoutEditorWindow::SelectTouching() { ApplySelectionBand(false); }

void LayoutEditorWindow::SelectInside() { ApplySelectionBand(true); }

// ---- Objects' mouse ----

void LayoutEditorWindow::ObjectMouseDown(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                                         int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    LastTextClickTime = 0;
    if ((mods & Qt::ControlModifier) || !object->Enabled()) {
        PanelMouseDown(button, mods, x + object->Bounds().left(), y + object->Bounds().top());
        return;
    }
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        const bool combined = m_doc.CurrentTool == kCombinedText;
        LayoutObject* placed = m_doc.CurrentObject;
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        PressSelectTool();
        selection.SelectObject(placed);
        SetLayoutChanged(true);
        if (combined && placed->Label()) {
            RedrawPanel();
            if (EditTextObject(*placed->Label(), FieldListText(m_doc), true)) {
                FitCurrentTextSize(m_doc);
                QRect bounds = placed->Bounds();
                const QFontMetrics metrics(placed->Label()->font);
                bounds.setWidth(std::max(1, metrics.horizontalAdvance(Q(placed->Label()->caption))));
                placed->SetBounds(bounds);
                placed->Hint = core::PutSepParam("wid", m_doc.PixelsToMmText(bounds.width()), placed->Hint, "\t");
                placed->Hint = core::PutSepParam("hei", m_doc.PixelsToMmText(bounds.height()), placed->Hint, "\t");
                if (SelectionMark* mark = selection.MarkOf(placed)) mark->bounds = placed->Bounds();
            }
        }
        // The fields show the object where it was dropped, at the size it took.
        WriteBoundsToLines();
        ShowPosition(placed);
    } else if (button == Qt::LeftButton &&
               (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier) {
        m_doc.CurrentObject = object;
        selection.SelectObject(object);
    } else if (button == Qt::LeftButton) {
        LastTextClickTime = IsText(object) ? TickCount() : 0;
        selection.ClearSelection();
        PressSelectTool();
        m_doc.CurrentObject = object;
        ShowPosition(object);
        selection.SelectObject(object);
        selection.SelectGroupOf(object);
    }
    ShowSelectionProperties();
    m_eTrap->setFocus();
    RedrawPanel();
}

void LayoutEditorWindow::ObjectMouseMove(LayoutObject* object, Qt::KeyboardModifiers mods, int x, int y) {
    PanelMouseMove(mods, x + object->Bounds().left(), y + object->Bounds().top());
}

void LayoutEditorWindow::ObjectMouseUp(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x,
                                       int y) {
    if ((mods & Qt::ControlModifier) || !object->Enabled())
        PanelMouseUp(button, mods, x + object->Bounds().left(), y + object->Bounds().top());
}

// ---- Marks' mouse ----

void LayoutEditorWindow::MarkMouseDown(int mark, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    if (button == Qt::RightButton) {
        const SelectionMark* m = selection.MarkAt(mark);
        if (m) ShowObjectMenu(m->bounds.topLeft() + QPoint(x, y));
        return;
    }
    TakeUndoSnapshot(kUndoMove);
    selection.MarkMouseDown(mark, (mods & Qt::ShiftModifier) != 0, x, y);
    RedrawPanel();
}

void LayoutEditorWindow::MarkMouseMove(int mark, Qt::KeyboardModifiers mods, int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    if (!(mods & Qt::ControlModifier)) selection.MarkMouseMove(mark, x, y);
    const SelectionMark* m = selection.MarkAt(mark);
    if (selection.Dragging() && m) {
        ShowPosition(m->object);
        SetLayoutChanged(true);
        RedrawPanel();
    }
    if (m) PanelMouseMove(mods, x + m->bounds.left(), y + m->bounds.top());
}

void LayoutEditorWindow::MarkMouseUp(int, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    SelectionManager& selection = m_doc.Selection();
    const int dragMode = selection.CurrentDragMode();
    selection.MarkMouseUp();
    WriteBoundsToLines();
    LayoutObject* current = m_doc.CurrentObject;
    if (selection.SelectionCount() == 1 && current) {
        if (current->Tag() == kBarcodePicture) {
            DrawBarcodePreview(*current);
        } else if (IsPicture(current) && dragMode != kDragMove) {
            // A picture keeps its proportions when "rat" asks for it or it is a dynamic picture.
            FitPictureRatio(m_doc, *current, nullptr);
        } else if (IsText(current)) {
            FitCurrentTextSize(m_doc);
            current->Hint =
                core::PutSepParam("wid", m_doc.PixelsToMmText(current->Bounds().width()), current->Hint, "\t");
            current->Hint =
                core::PutSepParam("hei", m_doc.PixelsToMmText(current->Bounds().height()), current->Hint, "\t");
        }
        selection.ClearSelection();
        selection.SelectObject(current);
        WriteBoundsToLines();
        ShowPosition(current);
    }
    RedrawPictures(nullptr);
    m_eTrap->setFocus();
    UpdateCommandStates();
    if (IsPicture(current) && selection.SelectionCount() == 1) ShowSelectionProperties();
    RecordUndo(kUndoMove);
    if (button == Qt::LeftButton && IsText(m_doc.CurrentObject)) {
        const qint64 now = TickCount();
        if (LastTextClickTime != 0 && now < LastTextClickTime + QApplication::doubleClickInterval())
            TextCommand();
        else
            LastTextClickTime = now;
    }
    RedrawPanel();
}

void LayoutEditorWindow::ShowObjectMenu(const QPoint& panelPoint) {
    m_pmObject->popup(m_panel->mapToGlobal(panelPoint));
}

// ---- Selection and display ----

void LayoutEditorWindow::SelectionChanged() {
    SelectionManager& selection = m_doc.Selection();
    if (selection.SelectionCount() > 0) m_doc.CurrentObject = selection.SelectedObject(0);
    UpdateCommandStates();
    if (m_panel) m_panel->update();
}

void LayoutEditorWindow::ShowPosition(const LayoutObject* object) {
    if (SelectingByBand || !object) return;
    auto field = [this](const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); };
    const QRect r = object->Bounds();
    auto value = [&](const char* key, int pixels) {
        const std::string text = core::GetKeyValue(key, object->Hint);
        return Q(text.empty() ? m_doc.PixelsToMmText(pixels) : text);
    };
    field("eTop")->setText(value("top", r.top()));
    field("eLeft")->setText(value("lft", r.left()));
    field("eWidth")->setText(value("wid", r.width()));
    field("eHeight")->setText(value("hei", r.height()));
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    const std::pair<const char*, int> vertical[] = {
        {"ImPosTopLeft", t - vs - 2}, {"ImPosMidLeft", t + h / 2 - vs - 2}, {"ImPosHeightLeft", t + h - vs - 2}};
    for (const auto& [name, y] : vertical) {
        Marker(name)->move(18, y);
        Marker(name)->show();
    }
    const std::pair<const char*, int> horizontal[] = {
        {"ImPosLeftTop", l - hs + 22}, {"ImPosMidTop", l + w / 2 - hs + 22}, {"ImPosWidthTop", l + w - hs + 22}};
    for (const auto& [name, x] : horizontal) {
        Marker(name)->move(x, 14);
        Marker(name)->show();
    }
}

void LayoutEditorWindow::HideRulerMarkers() {
    for (const char* name : {"ImPosTopLeft", "ImPosMidLeft", "ImPosHeightLeft", "ImPosLeftTop", "ImPosMidTop",
                             "ImPosWidthTop", "ImPosMouseTop"})
        if (QLabel* marker = Marker(name)) marker->hide();
}

void LayoutEditorWindow::UpdateCommandStates() {
    SelectionManager& selection = m_doc.Selection();
    const int n = selection.SelectionCount();
    bool allCombined = n >= 1, allGrouped = n >= 1;
    for (const SelectionMark& mark : selection.Marks()) {
        if (mark.object->Tag() != kCombinedText) allCombined = allGrouped = false;
        if (!SelectionManager::IsGrouped(mark.object)) allGrouped = false;
    }
    setProperty("copyEnabled", n >= 1);
    setProperty("deleteEnabled", n >= 1);
    setProperty("groupEnabled", n >= 2 && allCombined);
    setProperty("ungroupEnabled", n >= 1 && allGrouped);
    auto enable = [this](const char* name, bool on) {
        if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(on);
    };
    enable("btAlign", n >= 2);
    const LayoutObject* current = m_doc.CurrentObject;
    const bool turnable =
        n >= 1 && current &&
        (IsText(current) || IsPicture(current) || current->Tag() == kShapeObject || current->Tag() == kCardObject);
    enable("btRotateLeft", turnable);
    enable("btRotateRight", turnable);
    for (const char* name : {"eLeft", "eTop", "eWidth", "eHeight", "laLeft", "laTop", "laWidth", "laHeight"})
        enable(name, n >= 1);
    for (const char* name : {"shToBack", "shToFront", "ckNotPrint", "btNotPrint"}) enable(name, n >= 1);
}

void LayoutEditorWindow::WriteBoundsToLines() {
    for (const SelectionMark& mark : m_doc.Selection().Marks()) {
        LayoutObject& object = *mark.object;
        const QRect r = object.Bounds();
        object.Hint = core::PutSepParam("top", m_doc.PixelsToMmText(r.top()), object.Hint, "\t");
        object.Hint = core::PutSepParam("lft", m_doc.PixelsToMmText(r.left()), object.Hint, "\t");
        object.Hint = core::PutSepParam("wid", m_doc.PixelsToMmText(r.width()), object.Hint, "\t");
        object.Hint = core::PutSepParam("hei", m_doc.PixelsToMmText(r.height()), object.Hint, "\t");
    }
}

void LayoutEditorWindow::RedrawPictures(LayoutObject* object) {
    auto redraw = [](LayoutObject& each) {
        if (padplugin::PictureControl* picture = each.Picture(); picture && IsPicture(&each)) {
            // The effects read the control's copy of the line.
            picture->image.hint = each.Hint;
            const std::string trp = core::GetKeyValue("trp", each.Hint);
            picture->image.transparent = !trp.empty() && trp != "0";
            padplugin::ApplyImageEffects(*picture, {}, true);
        }
    };
    if (object) {
        if (IsPicture(object)) redraw(*object);
    } else {
        for (const SelectionMark& mark : m_doc.Selection().Marks())
            if (IsPicture(mark.object)) redraw(*mark.object);
    }
    RedrawPanel();
}

void LayoutEditorWindow::ShowSelectionProperties() {
    m_propertyBar->ShowSelectionProperties();
    ShowNotPrintState();
}

void LayoutEditorWindow::SetZoomPercent(int percent) {
    SetZoom(m_doc, percent, [this](double factor) {
        m_topRuler->SetZr(factor);
        m_leftRuler->SetZr(factor);
    });
    for (QAction* entry : m_pmZoom->actions()) entry->setChecked(entry->data().toInt() == percent);
    m_doc.Selection().SyncMarksFromObjects();
    m_panel->resize(m_doc.PanelSize);
    PlaceRulers();
    if (m_doc.CurrentObject && m_doc.Selection().IsSelected(m_doc.CurrentObject)) ShowPosition(m_doc.CurrentObject);
    RedrawPanel();
}

void LayoutEditorWindow::PlaceRulers() {
    if (!m_scroll) return;
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    // The card's lengths in millimetres as the first line gives them (85,6 is not 85).
    m_topRuler->SetActiveSz(ReadNumber(core::GetKeyValue("wid", m_doc.PanelHint)).value_or(0));
    m_leftRuler->SetActiveSz(ReadNumber(core::GetKeyValue("hei", m_doc.PanelHint)).value_or(0));
    const QRect top(24 - hs, 0, std::max(m_topRulerPanel->width(), 1) + hs - (24 - hs), 20);
    if (m_topRuler->geometry() != top) m_topRuler->setGeometry(top);
    const QRect left(0, -vs, 24, std::max(m_leftRulerPanel->height(), 1) + vs + vs);
    if (m_leftRuler->geometry() != left) m_leftRuler->setGeometry(left);
}

void LayoutEditorWindow::RefreshEncodingButton() {
    const EditorUnitValues& unit = UnitValues();
    const bool any = !unit.Track1Text.empty() || !unit.Track2Text.empty() || !unit.Track3Text.empty() ||
                     !unit.ChipLayoutName.empty();
    if (auto* button = findChild<QToolButton*>(QStringLiteral("btMag"))) {
        button->setProperty("imageIndex", any ? 4 : 24);
        if (const QIcon icon = EditorIcon(any ? "encoding" : "encoding-none"); !icon.isNull()) button->setIcon(icon);
    }
}

void LayoutEditorWindow::EncodingCommand() {
    if (ShowEncodingDialog(UnitValues(), FieldListText(m_doc))) SetLayoutChanged(true);
    RefreshEncodingButton();
}

void LayoutEditorWindow::TextCommand() {
    LayoutObject* object = m_doc.CurrentObject;
    if (!IsText(object) || !object->Label()) return;
    TakeUndoSnapshot(kUndoProperty);
    if (EditTextObject(*object->Label(), FieldListText(m_doc), false)) {
        FitTextHeight(*object, m_doc.Selection().MarkOf(object));
        SetLayoutChanged(true);
    }
    RecordUndo(kUndoProperty);
    RedrawPanel();
}

void LayoutEditorWindow::RedrawPanel() {
    if (m_panel) m_panel->update();
}

// ---- Undo ----

void LayoutEditorWindow::TakeUndoSnapshot(int kind) { m_undo.TakeUndoSnapshot(m_doc, kind); }

void LayoutEditorWindow::RecordUndo(int kind) {
    if (kind == kUndoDelete) {
        // The selected objects' lines as the layout file holds them.
        layouteditor::SaveLayoutFile(m_doc, "Undo");
        m_undo.RecordDelete(m_doc, m_doc.UndoSnapshot);
    } else {
        m_undo.RecordUndo(m_doc, kind);
    }
    RefreshUndoCommands();
}

void LayoutEditorWindow::UndoCommand() {
    if (!m_undo.CanUndo()) return;
    if (!m_undo.Undo(m_doc)) core::ShowMessageBoxFlags(core::TranslateText("Undo failed", "Kunde inte \xE5ngra."), 48);
    SetLayoutChanged(true);
    RefreshUndoCommands();
    ShowPosition(m_doc.CurrentObject);
    ShowSelectionProperties();
    RedrawPictures(nullptr);
}

void LayoutEditorWindow::RedoCommand() {
    if (!m_undo.CanRedo()) return;
    m_undo.Redo(m_doc);
    SetLayoutChanged(true);
    RefreshUndoCommands();
    ShowPosition(m_doc.CurrentObject);
    ShowSelectionProperties();
    RedrawPictures(nullptr);
}

void LayoutEditorWindow::RefreshUndoCommands() {
    auto* undo = findChild<QToolButton*>(QStringLiteral("btUndo"));
    auto* redo = findChild<QToolButton*>(QStringLiteral("btRedo"));
    if (!undo || !redo) return;
    undo->setEnabled(m_undo.CanUndo());
    undo->setToolTip(Q(m_undo.UndoCaption()));
    redo->setEnabled(m_undo.CanRedo());
    redo->setToolTip(Q(m_undo.RedoCaption()));
}

}  // namespace layouteditor
