// The layout editor's window: a modal dialog with OK and Cancel over the editor's document. Its
// main tool bar (undo, layout properties, encoding, zoom, align, rotate, stacking, "Skriv inte ut",
// the position fields), the property bar's pages, the object tool bar, the two rulers around the
// scroll box with the design panel, and the status bar in the OK/Cancel panel. The handlers keep
// the editor's names and take design-panel pixels; the commands that other parts of the editor
// supply come in through LayoutEditorCommands. Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/undo/UndoList.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QToolButton;
class QWidget;

namespace layouteditor {

class DesignPanel;
class LayoutEditorWindow;
class PropertyBar;
class RulerWidget;

/// The commands the window runs but other parts of the editor build. An empty entry acts as
/// stated; tests answer them too.
struct LayoutEditorCommands {
    /// The layout properties command (the button "Layoutegenskaper", a double-click on the panel,
    /// the background pop-up, a new layout's properties step): sets PropertiesAccepted and returns
    /// whether the dialog ended with OK. Empty: not accepted, nothing changes.
    std::function<bool(LayoutEditorWindow&)> layoutProperties;
    /// The export target of a fixed or the background picture, asked with the suggested file name
    /// (a save dialog when empty): a Windows-1252 path, or none when cancelled. Tests answer it.
    std::function<std::optional<std::string>(QWidget* parent, const QString& suggested)> exportFileName;
};
/// The library's one set; set once before an editor opens.
LayoutEditorCommands& EditorCommands();

class LayoutEditorWindow : public QDialog {
public:
    explicit LayoutEditorWindow(QWidget* parent = nullptr);
    ~LayoutEditorWindow() override;

    LayoutDocument& Document() { return m_doc; }
    DesignPanel& Panel() { return *m_panel; }
    UndoList& Undo() { return m_undo; }

    // Window state.
    bool LayoutChanged = false;
    bool SaveAsPending = false;
    bool NewLayoutPending = false;
    bool PropertiesAccepted = false;
    std::string RequestedTable;
    std::string ProgramFolderPath;

    // Mouse state of the design surface.
    bool DoubleClickGuard = false;
    bool Panning = false;
    int MouseDownX = 0, MouseDownY = 0;
    bool SelectingByBand = false;
    qint64 LastTextClickTime = 0;  // milliseconds of TickCount(); 0 none

    /// Milliseconds since the window was made (never 0 once it runs).
    qint64 TickCount() const;

    // Start-up and kinds.
    void SetDialogMode();
    void StartNewLayout(const std::string& saveName);
    void UpdateKindTools();
    void ShowDesignSurface();
    bool DesignSurfaceVisible() const;
    void EnableDesignTools();
    bool LayoutProperties();
    /// Opens FileName into the document; false when the layout could not be converted (its box
    /// shown). A missing file is reported and leaves the editor without a design surface.
    bool OpenLayoutFile(const std::string& fileName);
    /// Writes the layout to FileName; false with *error set when it could not be written.
    bool SaveLayoutFile(const std::string& fileName, std::string* error);
    void SetLayoutChanged(bool changed);

    // Tools (the object tool bar).
    void ToolButtonClick(int kind);
    void PressSelectTool();
    void SelectByKind(int kind);
    QToolButton* ToolButton(int kind) const;

    // Design-panel handlers, X and Y in panel pixels unless said otherwise.
    void PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void PanelMouseMove(Qt::KeyboardModifiers mods, int x, int y);
    void PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void PanelDoubleClick();
    void ScrollBoxMouseDown();
    /// X and Y relative to the object.
    void ObjectMouseDown(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void ObjectMouseMove(LayoutObject* object, Qt::KeyboardModifiers mods, int x, int y);
    void ObjectMouseUp(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    /// X and Y relative to the mark.
    void MarkMouseDown(int mark, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void MarkMouseMove(int mark, Qt::KeyboardModifiers mods, int x, int y);
    void MarkMouseUp(int mark, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);

    // Selection and display.
    void SelectTouching();
    void SelectInside();
    void ShowPosition(const LayoutObject* object);
    void HideRulerMarkers();
    void UpdateCommandStates();
    void WriteBoundsToLines();
    void RedrawPictures(LayoutObject* object);
    void ShowSelectionProperties();
    void SelectionChanged();
    void SetZoomPercent(int percent);
    void PlaceRulers();
    void RefreshEncodingButton();
    void EncodingCommand();
    /// The text command: the text dialog on the current text object, fitted on OK.
    void TextCommand();
    void RedrawPanel();

    // Undo (the step of the selection as it stands).
    void TakeUndoSnapshot(int kind);
    void RecordUndo(int kind);
    void UndoCommand();
    void RedoCommand();
    void RefreshUndoCommands();

    // Keys and the commands on the selection.
    /// Sees each key press of the focused control before it does; consumes none.
    void KeyPreview(const QKeyEvent& key);
    /// A position field's editing ended: its text becomes the current object's left, top, width
    /// or height.
    void PositionFieldDone(QLineEdit* field);
    /// A field of the position panel or the property bar being edited ends its editing (applied
    /// to the objects it was typed for) before a click changes the selection.
    void FinishFieldEditing();
    void CopyCommand();
    void PasteCommand();
    /// Deletes the selection after asking, or clears the focused text field's selected text;
    /// true when objects were deleted.
    bool DeleteCommand();
    /// toFront: to the front (step: one step forward), else to the back (step: one step back).
    void StackingCommand(bool toFront, bool step);
    void AlignCommand(int tag);
    /// 1 groups the selected texts, 0 ungroups them.
    void GroupCommand(int mode);
    /// 90 turns left, -90 right.
    void RotateCommand(int tag);
    void MoveCommand();
    void NotPrintClicked(bool checked);
    void ExportPictureCommand();
    /// "Exportera bakgrundsbild...": the background picture saved where the user says.
    void ExportBackgroundCommand();
    void LabelTextCommand();
    void ObjectListCommand();
    /// The object of the first selection mark becomes the current object.
    void SyncCurrentObject();

    // Controls, by the object names the editor gives them.
    QScrollArea* ScrollBox() const { return m_scroll; }
    RulerWidget* TopRuler() const { return m_topRuler; }
    RulerWidget* LeftRuler() const { return m_leftRuler; }
    QLabel* Marker(const char* name) const;
    QMenu* ObjectMenu() const { return m_pmObject; }
    QMenu* BackgroundMenu() const { return m_pmBg; }
    QMenu* ZoomMenu() const { return m_pmZoom; }
    QStackedWidget* PropertyBar() const { return m_nbObjVal; }
    layouteditor::PropertyBar& Properties() const { return *m_propertyBar; }
    QLineEdit* KeyTrap() const { return m_eTrap; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Enter that a property or position field passed on does not reach the OK button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildWindow();
    static void SetToolVisible(QToolButton* button, bool visible);
    /// A tool button named Name with Hint as its tip, showing the editor icon Icon (null: the one
    /// named for the button), or Hint as its text when there is no such icon.
    QToolButton* AddButton(QWidget* bar, const char* name, const std::string& hint, const char* icon);
    void StartTimerFired();
    void CheckPaste();
    void ApplySelectionBand(bool inside);
    void ShowObjectMenu(const QPoint& panelPoint);
    void RunGuarded(const std::function<void()>& work);
    void BuildCommandMenus();
    void ConnectPositionFields();
    bool CommandEnabled(const char* name) const;
    void ShowNotPrintState();

    LayoutDocument m_doc;
    UndoList m_undo;
    DesignPanel* m_panel = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_topRulerPanel = nullptr;
    QWidget* m_leftRulerPanel = nullptr;
    RulerWidget* m_topRuler = nullptr;
    RulerWidget* m_leftRuler = nullptr;
    QStackedWidget* m_nbObjVal = nullptr;
    layouteditor::PropertyBar* m_propertyBar = nullptr;  // owned by m_nbObjVal
    QStatusBar* m_status = nullptr;
    QWidget* m_paDialog = nullptr;
    QLineEdit* m_eTrap = nullptr;
    QCheckBox* m_ckNotPrint = nullptr;
    QMenu* m_pmObject = nullptr;
    QMenu* m_pmBg = nullptr;
    QMenu* m_pmZoom = nullptr;
    std::map<int, QToolButton*> m_toolByKind;  // the combined-text tool under 1107
    QTimer m_timStart;
    QElapsedTimer m_clock;
};

}  // namespace layouteditor
