// The editor window's controls, built once: the main tool bar with the position fields and the
// key edit, the property bar's place, the object tool bar, the two rulers with their markers around
// the scroll box with the design panel, the OK/Cancel panel with the status bar, and the object
// and background pop-ups.
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <string_view>

#include "core/Translate.h"
#include "core/ui/DialogButtons.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/EditorIcons.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/RulerWidget.h"

namespace layouteditor {

namespace {

// For the pop-ups' captions. The Swedish text is written in Windows-1252 bytes, hence escapes such
// as \xE4 in the calls.
QString Tr(const char* key, const char* swedish) { return Q(core::TranslateText(key, swedish)); }

// The object tool bar: object name, hint, kind. The combined-text tool shares 107 with the
// fixed-text tool and is kept under its own key.
struct ToolDef {
    // Serves as the button's object name and, through AddButton, as the key for its icon in
    // ToolIconName.
    const char* name;
    const char* hint;
    // Handed to ToolButtonClick on a click and to SelectByKind on a right click. Two tools may
    // have the same kind.
    int kind;
    // The button's place in m_toolByKind; it must differ between tools, or the later button
    // replaces the earlier one there.
    int key;
};
constexpr int kComboToolKey = 1107;
// The order here is the order of the buttons on the bar. "tbFixedText" carries kCombinedText, not
// kFixedText, so it and "tbCombo" run the same click and right-click work.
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
    // Vertical means the left ruler: 6 by 5 pixels with the tip to the right at (5, 2). The top
    // ruler's marker is 5 by 6 with the tip down at (2, 5). BuildWindow gives the labels these
    // same sizes, so change both together.
    QPixmap pixmap(vertical ? QSize(6, 5) : QSize(5, 6));
    // A new QPixmap has undefined contents; without this fill the area around the triangle could
    // show garbage.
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

// These names also choose the colour: BuildWindow paints a marker red when its name contains
// "Mouse" and blue otherwise.
const char* const kVerticalMarkers[] = {"ImPosTopLeft", "ImPosMidLeft", "ImPosHeightLeft", "ImPosMouseLeft"};
const char* const kHorizontalMarkers[] = {"ImPosLeftTop", "ImPosMidTop", "ImPosWidthTop", "ImPosMouseTop"};

}  // namespace

// Makes a button and puts it on Bar, either through a tool bar action or into the widget's layout;
// a plain widget without a layout just becomes its parent. A null Icon means the icon listed for
// Name in ToolIconName. BuildCommandMenus finds several of these buttons by object name and uses
// them without a null check, so a renamed button must be renamed there too.
QToolButton* LayoutEditorWindow::AddButton(QWidget* bar, const char* name, const std::string& hint, const char* icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(Q(hint));
    button->setText(Q(hint));
    // The button shows its icon, and its hint only when the icon does not load.
    button->setIcon(EditorIcon(icon ? icon : ToolIconName(name)));
    // This test relies on EditorIcon giving a null icon when the picture cannot be drawn. A plain
    // QIcon made from a missing file is not null and would leave an empty button.
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // On a tool bar the button shows and hides through its action.
    if (auto* toolBar = qobject_cast<QToolBar*>(bar))
        button->setProperty("action", QVariant::fromValue(static_cast<QObject*>(toolBar->addWidget(button))));
    else if (bar->layout())
        bar->layout()->addWidget(button);
    return button;
}

// Runs once per window. Widgets get a parent on creation and the nested layouts are added to the
// root layout, so Qt deletes them with the window. The object names set on the way are the link to
// the other methods, which look controls up by them; that is why the calls that connect commands
// stand at the end.
void LayoutEditorWindow::BuildWindow() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);

    // Main tool bar.
    auto* main = new QToolBar(this);
    main->setObjectName(QStringLiteral("ToolBar1"));
    for (const auto& [name, hint] : std::initializer_list<std::pair<const char*, const char*>>{
             {"btNew", "Ny"}, {"btOpen", "\xD6ppna"}, {"btSave", "Spara"}}) {
        // These three stand on the bar but start hidden.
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
    // The 50 % entry exists but is hidden, and 100 % starts ticked. No QActionGroup joins the
    // entries, so Qt does not untick the old one when another is chosen.
    for (int percent : {50, 100, 200, 400}) {
        QAction* entry = m_pmZoom->addAction(QString::number(percent) + QStringLiteral(" %"));
        entry->setData(percent);
        entry->setCheckable(true);
        entry->setChecked(percent == 100);
        entry->setVisible(percent != 50);
        connect(entry, &QAction::triggered, this,
                [this, percent] { RunGuarded([this, percent] { SetZoomPercent(percent); }); });
    }
    // The menu is not attached to the button with setMenu, so the click opens it by hand, with its
    // top left corner at the button's bottom left.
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
        // BuildCommandMenus connects these by name, and gives "btAlign" its menu as well.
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
    // The tags follow the list's order and must match PositionField: "eWidth" becomes 3, so
    // PositionFieldDone applies its text as the width and records a resize, while tags 1 and 2
    // record a move. Reordering the list would send a text to the wrong dimension.
    int tag = 1;
    for (const auto& [name, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"eLeft", "X:"}, {"eTop", "Y:"}, {"eWidth", "B:"}, {"eHeight", "H:"}}) {
        auto* caption = new QLabel(QString::fromLatin1(label), posSize);
        // Skipping the first letter of the field's name turns "eLeft" into "laLeft".
        caption->setObjectName(QStringLiteral("la") + QString::fromLatin1(name + 1));
        auto* edit = new QLineEdit(posSize);
        edit->setObjectName(QString::fromLatin1(name));
        // The tag also marks the widget as a position field for eventFilter, which moves the focus
        // to the key edit on Enter only for a widget with a valid tag. The key edit has the same
        // parent but no tag, so its Enter passes on.
        edit->setProperty("tag", tag++);
        edit->setFixedWidth(56);
        posLayout->addWidget(caption);
        posLayout->addWidget(edit);
    }
    // The key edit: the window's keys arrive here after clicks on the surface.
    m_eTrap = new QLineEdit(posSize);
    m_eTrap->setObjectName(QStringLiteral("eTrap"));
    // One pixel rather than hidden, because a hidden widget cannot take the keyboard focus. Its
    // parent matters too: the key handling uses m_eTrap->parentWidget() to tell whether the focus
    // is among the position fields.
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
        // Only the select tool can stay pressed; the others are plain push buttons.
        button->setCheckable(tool.kind == kSelectTool);
        // With this policy a right click emits customContextMenuRequested, which here selects by
        // kind and opens no menu.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        const int kind = tool.kind;
        connect(button, &QToolButton::clicked, this,
                [this, kind] { RunGuarded([this, kind] { ToolButtonClick(kind); }); });
        connect(button, &QToolButton::customContextMenuRequested, this,
                [this, kind] { RunGuarded([this, kind] { SelectByKind(kind); }); });
        // Stored by key, not kind: "tbFixedText" goes under kCombinedText and "tbCombo" under
        // 1107. With the kind as index the second would replace the first.
        m_toolByKind[tool.key] = button;
    }
    // Needs an entry with the key kSelectTool in kTools, since the pointer is used unchecked.
    m_toolByKind[kSelectTool]->setChecked(true);
    middle->addWidget(tools);

    auto* surface = new QGridLayout;
    surface->setSpacing(0);
    m_topRulerPanel = new QWidget(this);
    m_topRulerPanel->setObjectName(QStringLiteral("paTopRuler"));
    m_topRulerPanel->setFixedHeight(20);
    // The rulers and their markers are children of the panels but in no layout, so Qt does not
    // place them. PlaceRulers is called for that when the design surface scrolls and when a ruler
    // panel changes size.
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
        // A label outside a layout would keep Qt's default widget size, much larger than the
        // marker, so it is cut to the pixmap's size.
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
    // Mouse presses in a scroll area arrive at its viewport, so the filter sits there and not on
    // m_scroll. The two ruler panels are watched for their resize events; eventFilter tells the
    // three apart by the watched object.
    m_scroll->viewport()->installEventFilter(this);
    m_topRulerPanel->installEventFilter(this);
    m_leftRulerPanel->installEventFilter(this);
    m_panel = new DesignPanel(m_doc, *this);
    // The scroll area is not set to resize its widget, so the panel keeps this size and scroll
    // bars appear when it is larger than the viewport.
    m_panel->resize(m_doc.PanelSize);
    m_scroll->setWidget(m_panel);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRulers(); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRulers(); });
    // The top panel spans both columns and the spacing is 0, so its x = 0 lies 24 pixels, the left
    // panel's width, to the left of the scroll box. The left panel starts level with the box's
    // top.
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
    // The bar does not end in the window's corner, where a size grip belongs.
    m_status->setSizeGripEnabled(false);
    // The stretch gives the status bar the spare width and keeps the buttons at the right.
    dialogRow->addWidget(m_status, 1);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, dialogRow);
    // The result 1 is QDialog::Accepted.
    connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
    root->addWidget(m_paDialog);

    // Pop-ups.
    m_pmObject = new QMenu(this);
    m_pmObject->setObjectName(QStringLiteral("pmObject"));
    // BuildCommandMenus finds the entries by these object names among the menu's children and
    // connects them, so a name changed here must be changed there.
    m_pmObject->addAction(Tr("Move...", "Flytta..."))->setObjectName(QStringLiteral("miMove"));
    // Filled with the align pop-up's entries.
    QMenu* align = m_pmObject->addMenu(Tr("Align", "Justera"));
    // The name goes on the submenu itself, not on its action, because BuildCommandMenus searches
    // for a QMenu. The submenu stays empty until then.
    align->setObjectName(QStringLiteral("miAlign"));
    m_pmObject->addSeparator();
    m_pmObject->addAction(Tr("Rotate left", "Rotera v\xE4nster"))->setObjectName(QStringLiteral("miRotateLeft"));
    m_pmObject->addAction(Tr("Rotate right", "Rotera h\xF6ger"))->setObjectName(QStringLiteral("miRotateRight"));
    m_pmObject->addSeparator();
    m_pmObject->addAction(Tr("Bring to front", "L\xE4ngst fram"))->setObjectName(QStringLiteral("miToFront"));
    m_pmObject->addAction(Tr("Send to back", "L\xE4ngst bak"))->setObjectName(QStringLiteral("miToBack"));
    m_pmObject->addAction(Tr("Forward one step", "Fram ett steg"))->setObjectName(QStringLiteral("miStepForward"));
    m_pmObject->addAction(Tr("Back one step", "Bak ett steg"))->setObjectName(QStringLiteral("miStepBack"));
    // The separator is kept in a variable and hidden together with its entry, so no stray line is
    // left in the menu.
    QAction* exportSeparator = m_pmObject->addSeparator();
    exportSeparator->setObjectName(QStringLiteral("N_export"));
    m_pmObject->addAction(Tr("Export fixed picture...", "E&xportera fast bild..."))
        ->setObjectName(QStringLiteral("miExportImage"));
    QAction* labelSeparator = m_pmObject->addSeparator();
    labelSeparator->setObjectName(QStringLiteral("N_label"));
    m_pmObject->addAction(Tr("Set as label text...", "Ange som ledtext..."))
        ->setObjectName(QStringLiteral("miLabelText"));
    // Runs at each opening, so the entries follow the current selection. One combined text shows
    // the label entry and greys the align submenu; two combined texts hide the label entry and
    // enable the submenu.
    connect(m_pmObject, &QMenu::aboutToShow, this, [this, exportSeparator, labelSeparator, align] {
        SelectionManager& selection = m_doc.Selection();
        const bool one = selection.SelectionCount() == 1;
        const bool fixedPicture = one && m_doc.CurrentObject && m_doc.CurrentObject->Tag() == kFixedPicture;
        // SelectedObject(0) is read only after the count is known to be 1, so an empty selection
        // is never indexed.
        const bool combined = one && selection.SelectedObject(0)->Tag() == kCombinedText;
        exportSeparator->setVisible(fixedPicture);
        m_pmObject->findChild<QAction*>(QStringLiteral("miExportImage"))->setVisible(fixedPicture);
        labelSeparator->setVisible(combined);
        m_pmObject->findChild<QAction*>(QStringLiteral("miLabelText"))->setVisible(combined);
        // Disabling the submenu greys its entry in the pop-up, so the group and ungroup entries
        // inside cannot be reached with fewer than two objects selected.
        align->setEnabled(selection.SelectionCount() >= 2);
    });
    m_pmBg = new QMenu(this);
    m_pmBg->setObjectName(QStringLiteral("pmBg"));
    QAction* bgProperties = m_pmBg->addAction(Tr("Layout properties...", "Layoutegenskaper..."));
    bgProperties->setObjectName(QStringLiteral("miBgProperties"));
    m_pmBg->setDefaultAction(bgProperties);
    connect(bgProperties, &QAction::triggered, this, [this] { RunGuarded([this] { PanelDoubleClick(); }); });
    // Enabled at each opening only when the layout has both a background name and a loaded
    // picture, the same condition that ExportBackgroundCommand checks again before it asks for a
    // file.
    QAction* bgExport = m_pmBg->addAction(Tr("Export background picture...", "Exportera bakgrundsbild..."));
    bgExport->setObjectName(QStringLiteral("miExportBackground"));
    connect(bgExport, &QAction::triggered, this, [this] { RunGuarded([this] { ExportBackgroundCommand(); }); });
    connect(m_pmBg, &QMenu::aboutToShow, this,
            [this, bgExport] { bgExport->setEnabled(!m_doc.BackgroundName.empty() && !m_doc.imBG.picture.isNull()); });

    m_propertyBar = new layouteditor::PropertyBar(*this, *m_nbObjVal);
    // This and the next call look up controls such as "btAlign", "miAlign" and "eLeft" by name and
    // use them unchecked, so both must come after all the controls above are made.
    BuildCommandMenus();
    ConnectPositionFields();
    resize(900, 640);
}

}  // namespace layouteditor
