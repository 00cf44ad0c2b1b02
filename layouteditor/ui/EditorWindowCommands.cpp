// The editor window's keys and its commands on the selection: the window's event filter and the
// key preview (arrow moves and resizes, Delete, Ctrl+C, Ctrl+V), the position fields, copy and
// paste through the clipboard, delete, stacking, align and group, rotate, typed moves, "Skriv inte
// ut", the export of a fixed picture, the label text, the object list, the encoding and the text
// dialog. Each command records its undo step around the change as the editor's undo list expects
// (snapshot before, record after).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/ClipboardText.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/EditCommands.h"
#include "layouteditor/ui/EditorIcons.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/dialogs/EncodingDialog.h"
#include "layouteditor/ui/dialogs/MoveDialog.h"
#include "layouteditor/ui/dialogs/ObjectListDialog.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/pictures/Metafile.h"

namespace layouteditor {

namespace {

QString CommandText(const char* key, const char* swedish) {
    return core::CpToQString(core::TranslateText(key, swedish));
}

// The align pop-up: tag and caption; tags 1 and 0 group and ungroup.
struct AlignEntry {
    int tag;
    const char* english;
    const char* swedish;
};
constexpr int kGroupTag = 1;
constexpr int kUngroupTag = 0;
const AlignEntry kAlignEntries[] = {
    {kAlignLeft, "Align left", "Justera v\xE4nster"},
    {kAlignTop, "Align top", "Justera \xF6verkant"},
    {kAlignRight, "Align right", "Justera h\xF6ger"},
    {kAlignBottom, "Align bottom", "Justera underkant"},
    {kSameWidth, "Same width", "Samma bredd"},
    {kSameHeight, "Same height", "Samma h\xF6jd"},
    {kSameSize, "Same size", "Samma storlek"},
    {kEvenTops, "Even tops", "J\xE4mnt avst\xE5nd \xF6verkant"},
    {kEvenLefts, "Even lefts", "J\xE4mnt avst\xE5nd v\xE4nsterkant"},
    {kCentreHorizontally, "Centre horizontally", "Centrera horisontellt"},
    {kCentreVertically, "Centre vertically", "Centera vertikalt"},
    {kAlignBaselines, "Align text baselines", "Justera textbaslinje"},
    {kEdgeToEdgeTop, "Edge to edge top", "Kant i kant \xF6verkant"},
    {kEdgeToEdgeLeft, "Edge to edge left", "Kant i kant v\xE4nsterkant"},
    {kGroupTag, "Group", "Gruppera"},
    {kUngroupTag, "Ungroup", "Ta bort gruppering"},
};

// The picture an object shows, for other programs; null for objects without one.
QImage ShownPicture(const LayoutObject& object) {
    const padplugin::PictureControl* picture = object.Picture();
    return picture ? picture->image.picture.image : QImage();
}

// The property control that has the focus, by its object name: the edit inside a list, a spin
// field or a text box counts as that control.
QString FocusedControlName() {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return {};
    QWidget* parent = focus->parentWidget();
    if (parent && (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent) ||
                   (qobject_cast<QAbstractScrollArea*>(parent) &&
                    static_cast<QAbstractScrollArea*>(parent)->viewport() == focus)))
        return parent->objectName();
    return focus->objectName();
}

// True when the focused control is one the user types text into (the key edit is not).
bool FocusTakesTyping(const QWidget* keyTrap) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == keyTrap) return false;
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
           qobject_cast<QTextEdit*>(focus->parentWidget()) || qobject_cast<QPlainTextEdit*>(focus->parentWidget()) ||
           qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
}

// The save dialog starts in the layout's folder (else the program folder) with Suggested as the
// file name.
std::optional<std::string> AskExportFileName(QWidget* parent, const LayoutDocument& doc, const QString& suggested) {
    if (EditorCommands().exportFileName) return EditorCommands().exportFileName(parent, suggested);
    const QString chosen =
        QFileDialog::getSaveFileName(parent, QString(), core::CpToQString(PictureStartFolder(doc, {})) + suggested);
    if (chosen.isEmpty()) return std::nullopt;
    return core::QStringToCp(chosen);
}

void CannotSave(const std::string& target, const std::string& error) {
    core::ShowMessageBoxFlags(core::TranslateText("Could not save", "Kunde inte spara") + " " + target +
                                  (error.empty() ? std::string() : "\n" + error),
                              core::MB_ICONERROR);
}

}  // namespace

void LayoutEditorWindow::BuildCommandMenus() {
    auto* alignButton = findChild<QToolButton*>(QStringLiteral("btAlign"));
    auto* pmAlign = new QMenu(this);
    pmAlign->setObjectName(QStringLiteral("pmAlign"));
    alignButton->setMenu(pmAlign);
    alignButton->setPopupMode(QToolButton::MenuButtonPopup);
    alignButton->setProperty("tag", static_cast<int>(kAlignLeft));
    connect(alignButton, &QToolButton::clicked, this, [this, alignButton] {
        RunGuarded([this, alignButton] { AlignCommand(alignButton->property("tag").toInt()); });
    });
    // The object pop-up's align entries are the align pop-up's, at the same places.
    QMenu* miAlign = m_pmObject->findChild<QMenu*>(QStringLiteral("miAlign"));
    for (const AlignEntry& entry : kAlignEntries) {
        const int tag = entry.tag;
        auto run = [this, alignButton, tag] {
            RunGuarded([this, alignButton, tag] {
                if (tag == kGroupTag || tag == kUngroupTag) {
                    GroupCommand(tag);
                } else {
                    // The entry gives the button its tag, then the button runs.
                    alignButton->setProperty("tag", tag);
                    alignButton->click();
                }
            });
        };
        for (QMenu* menu : {pmAlign, miAlign}) {
            if (tag == kGroupTag) menu->addSeparator();
            QAction* action = menu->addAction(CommandText(entry.english, entry.swedish));
            action->setData(tag);
            connect(action, &QAction::triggered, this, run);
        }
    }
    for (QMenu* menu : {pmAlign, miAlign}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                const int tag = action->data().toInt();
                action->setEnabled(tag == kGroupTag     ? property("groupEnabled").toBool()
                                   : tag == kUngroupTag ? property("ungroupEnabled").toBool()
                                                        : m_doc.Selection().SelectionCount() >= 2);
            }
        });
    }

    auto onClick = [this](const char* name, std::function<void()> work) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name));
        connect(button, &QAbstractButton::clicked, this, [this, work] { RunGuarded(work); });
    };
    auto onAction = [this](const char* name, std::function<void()> work) {
        QAction* action = m_pmObject->findChild<QAction*>(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, work] { RunGuarded(work); });
    };
    auto shift = [] { return QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); };
    onClick("btRotateLeft", [this] { RotateCommand(90); });
    onClick("btRotateRight", [this] { RotateCommand(-90); });
    onClick("shToBack", [this, shift] { StackingCommand(false, shift()); });
    onClick("shToFront", [this, shift] { StackingCommand(true, shift()); });
    onClick("btObjectList", [this] { ObjectListCommand(); });
    // The button beside "Skriv inte ut" works as a click on the box.
    onClick("btNotPrint", [this] { m_ckNotPrint->click(); });
    connect(m_ckNotPrint, &QCheckBox::clicked, this,
            [this](bool checked) { RunGuarded([this, checked] { NotPrintClicked(checked); }); });
    onAction("miMove", [this] { MoveCommand(); });
    onAction("miRotateLeft", [this] { RotateCommand(90); });
    onAction("miRotateRight", [this] { RotateCommand(-90); });
    onAction("miToFront", [this] { StackingCommand(true, false); });
    onAction("miToBack", [this] { StackingCommand(false, false); });
    onAction("miStepForward", [this] { StackingCommand(true, true); });
    onAction("miStepBack", [this] { StackingCommand(false, true); });
    onAction("miExportImage", [this] { ExportPictureCommand(); });
    onAction("miLabelText", [this] { LabelTextCommand(); });
}

void LayoutEditorWindow::ConnectPositionFields() {
    for (const char* name : {"eLeft", "eTop", "eWidth", "eHeight"}) {
        // Enter hands the focus to the key edit (the window's key filter), which ends the editing.
        auto* field = findChild<QLineEdit*>(QString::fromLatin1(name));
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { RunGuarded([this, field] { PositionFieldDone(field); }); });
    }
}

bool LayoutEditorWindow::CommandEnabled(const char* name) const { return property(name).toBool(); }

// ---- Keys ----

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

void LayoutEditorWindow::KeyPreview(const QKeyEvent& key) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString focusName = FocusedControlName();
    if (const std::optional<ArrowAction> arrow = ArrowKeyAction(key.key(), key.modifiers())) {
        if (!m_doc.CurrentObject || TakesArrowKeys(focusName)) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Key moves do not snap to the grid.
        const int kind = arrow->resize ? kUndoSize : kUndoMove;
        TakeUndoSnapshot(kind);
        if (arrow->resize)
            m_doc.Selection().ResizeSelection(arrow->dx, arrow->dy);
        else
            m_doc.Selection().MoveSelection(arrow->dx, arrow->dy);
        WriteBoundsToLines();
        SetLayoutChanged(true);
        ShowPosition(m_doc.CurrentObject);
        RecordUndo(kind);
        RedrawPictures(nullptr);
        return;
    }
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    if (key.key() == Qt::Key_Delete && m_doc.CurrentObject && CommandEnabled("deleteEnabled")) {
        // A text field's own Delete clears its selected text; the field gets the key after this.
        if (DeleteFocusRule(focusName) == DeleteFocus::ClearSelectedText)
            ShowSelectionProperties();
        else
            DeleteCommand();
    } else if (ctrl && key.key() == Qt::Key_C && CommandEnabled("copyEnabled")) {
        CopyCommand();
    } else if (ctrl && key.key() == Qt::Key_V && CommandEnabled("pasteEnabled")) {
        PasteCommand();
    } else if (ctrl && (key.key() == Qt::Key_Z || key.key() == Qt::Key_Y) && !FocusTakesTyping(m_eTrap)) {
        // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; a text field keeps them for its own text.
        if (key.key() == Qt::Key_Y || key.modifiers().testFlag(Qt::ShiftModifier))
            RedoCommand();
        else
            UndoCommand();
    }
}

void LayoutEditorWindow::PositionFieldDone(QLineEdit* field) {
    const std::string text = core::QStringToCp(field->text());
    if (text.empty() || !m_doc.CurrentObject) return;
    const int tag = field->property("tag").toInt();
    const int kind = tag <= kFieldTop ? kUndoMove : kUndoSize;
    TakeUndoSnapshot(kind);
    const PositionResult result = ApplyPositionText(m_doc, tag, text);
    if (!result.ok()) {
        // Nothing changed: the field shows the object's value again.
        core::ShowMessageBoxFlags(result.error, core::MB_ICONERROR);
        ShowPosition(m_doc.CurrentObject);
        return;
    }
    field->setText(core::CpToQString(result.shown));
    ShowPosition(m_doc.CurrentObject);
    RedrawPictures(nullptr);
    SetLayoutChanged(true);
    RecordUndo(kind);
    UpdateCommandStates();
}

// ---- Clipboard and delete ----

void LayoutEditorWindow::CopyCommand() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The window's number as the save target puts the copied objects' text on the clipboard.
    layouteditor::SaveLayoutFile(m_doc, std::to_string(m_doc.WindowNumber));
    if (!m_doc.CurrentObject || m_doc.Selection().SelectionCount() == 0) return;
    // Other programs get the last selected picture as well, with the text in the same data.
    QImage picture;
    for (const SelectionMark& mark : m_doc.Selection().Marks())
        if (QImage shown = ShownPicture(*mark.object); !shown.isNull()) picture = shown;
    if (picture.isNull()) return;
    QMimeData* data = LayoutTextMimeData(ClipboardLayoutText());
    data->setImageData(picture);
    clipboard->setMimeData(data);
}

void LayoutEditorWindow::PasteCommand() {
    const std::string text = ClipboardLayoutText();
    bool pasted = false;
    if (text.substr(0, text.find('\t')) == kCopyHeader) {
        pasted = PasteLayoutObjects(m_doc);
    } else {
        const std::string answer = ChoosePasteFormats();
        if (answer.empty()) return;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (!data) return;
        if (core::GetTabbedItem(0, answer) == "1") pasted = PasteTextLines(m_doc, text) || pasted;
        bool metafile = false;
        if (core::GetTabbedItem(1, answer) == "1") {
            const ClipboardMetafile found = FindClipboardMetafile(*data);
            const char* extension = found.kind == printing::PictureKind::Wmf ? "wmf" : "emf";
            metafile = PasteMetafile(m_doc, found.bytes, extension, printing::MetafileSize(found.bytes, found.kind), 0);
            pasted = metafile || pasted;
        }
        if (core::GetTabbedItem(2, answer) == "1")
            pasted = PasteBitmap(m_doc, qvariant_cast<QImage>(data->imageData()), metafile ? 8 : 0) || pasted;
    }
    if (!pasted) return;
    SetLayoutChanged(true);
    UpdateCommandStates();
    ShowPosition(m_doc.CurrentObject);
    ShowSelectionProperties();
    RedrawPictures(nullptr);
}

bool LayoutEditorWindow::DeleteCommand() {
    QWidget* focus = QApplication::focusWidget();
    bool deleted = false;
    switch (DeleteFocusRule(FocusedControlName())) {
        case DeleteFocus::ClearSelectedText:
            if (auto* line = qobject_cast<QLineEdit*>(focus)) {
                if (line->hasSelectedText()) line->del();
            } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
                rich->textCursor().removeSelectedText();
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
                plain->textCursor().removeSelectedText();
            }
            break;
        case DeleteFocus::Nothing:
            break;
        case DeleteFocus::Objects:
            if (core::ShowMessageBoxFlags(core::TranslateText("Do you want to delete the selected objects?",
                                                              "Vill du ta bort de markerade objekten?"),
                                          core::MB_YESNO | core::MB_ICONQUESTION) == core::IDYES) {
                RecordUndo(kUndoDelete);
                m_doc.Selection().DeleteSelection();
                m_doc.CurrentObject = nullptr;
                SetLayoutChanged(true);
                HideRulerMarkers();
                UpdateCommandStates();
                deleted = true;
            }
            break;
    }
    ShowSelectionProperties();
    RedrawPanel();
    return deleted;
}

// ---- Arrangement ----

void LayoutEditorWindow::StackingCommand(bool toFront, bool step) {
    if (!m_doc.CurrentObject) return;
    SetLayoutChanged(true);
    SelectionManager& selection = m_doc.Selection();
    if (toFront)
        step ? selection.SelectionStepForward() : selection.SelectionToFront();
    else
        step ? selection.SelectionStepBack() : selection.SelectionToBack();
    // The background picture is drawn beneath every object by the panel itself.
    RedrawPanel();
}

void LayoutEditorWindow::AlignCommand(int tag) {
    TakeUndoSnapshot(kUndoAlign);
    if (tag == kAlignBaselines) {
        m_doc.Selection().AlignTextBaselines();
        UpdateCommandStates();
    } else {
        m_doc.Selection().AlignSelection(tag);
        SetLayoutChanged(true);
    }
    WriteBoundsToLines();
    RecordUndo(kUndoAlign);
    ShowPosition(m_doc.CurrentObject);
    RedrawPictures(nullptr);
}

void LayoutEditorWindow::GroupCommand(int mode) {
    SelectionManager& selection = m_doc.Selection();
    // Grouping lays the texts out as one run: one undo step of places and lines. The objects
    // stay where they are in the stacking order.
    TakeUndoSnapshot(kUndoAlign);
    selection.GroupSelection(mode);
    WriteBoundsToLines();
    SetLayoutChanged(true);
    RecordUndo(kUndoAlign);
    UpdateCommandStates();
    ShowPosition(m_doc.CurrentObject);
    RedrawPanel();
}

void LayoutEditorWindow::RotateCommand(int tag) {
    if (!m_doc.CurrentObject) return;
    RotateSelection(m_doc, tag);
    WriteBoundsToLines();
    SetLayoutChanged(true);
    ShowPosition(m_doc.CurrentObject);
    ShowSelectionProperties();
    RedrawPictures(nullptr);
}

void LayoutEditorWindow::MoveCommand() {
    if (m_doc.Selection().SelectionCount() == 0) return;
    const std::string answer = ShowMoveDialog();
    if (answer.empty()) return;
    std::string error;
    if (!MoveSelectionByAnswer(m_doc, answer, error)) {
        core::ShowMessageBoxFlags(error, core::MB_ICONERROR);
        return;
    }
    WriteBoundsToLines();
    SetLayoutChanged(true);
    ShowPosition(m_doc.CurrentObject);
    RedrawPanel();
}

void LayoutEditorWindow::NotPrintClicked(bool checked) {
    // Only a click reaches here, never the box being loaded for the selection.
    m_ckNotPrint->setTristate(false);
    if (m_doc.Selection().SelectionCount() == 0) return;
    SetNotPrint(m_doc, checked);
    SetLayoutChanged(true);
}

void LayoutEditorWindow::ShowNotPrintState() {
    const Qt::CheckState state = NotPrintState(m_doc);
    m_ckNotPrint->setTristate(state == Qt::PartiallyChecked);
    m_ckNotPrint->setCheckState(state);
}

void LayoutEditorWindow::ExportPictureCommand() {
    SelectionManager& selection = m_doc.Selection();
    if (selection.SelectionCount() != 1 || selection.SelectedObject(0)->Tag() != kFixedPicture) return;
    const LayoutObject& object = *selection.SelectedObject(0);
    const std::string fln = core::GetKeyValue("fln", object.Hint);
    const QString suggested = core::CpToQString(core::GetFileNamePart(fln, true));
    const std::optional<std::string> target = AskExportFileName(this, m_doc, suggested);
    if (!target) return;
    std::string error;
    if (!ExportFixedPicture(m_doc, object, *target, &error) && !error.empty()) CannotSave(*target, error);
}

void LayoutEditorWindow::ExportBackgroundCommand() {
    if (m_doc.BackgroundName.empty() || m_doc.imBG.picture.isNull()) return;
    const std::optional<std::string> target =
        AskExportFileName(this, m_doc, core::CpToQString(core::GetFileNamePart(m_doc.BackgroundName, true)));
    if (target && !ExportBackgroundPicture(m_doc, *target)) CannotSave(*target, {});
}

void LayoutEditorWindow::LabelTextCommand() {
    SelectionManager& selection = m_doc.Selection();
    if (selection.SelectionCount() != 1 || selection.SelectedObject(0)->Tag() != kCombinedText) return;
    if (EditLabelText(m_doc, *selection.SelectedObject(0))) SetLayoutChanged(true);
}

void LayoutEditorWindow::SyncCurrentObject() {
    SelectionManager& selection = m_doc.Selection();
    if (selection.SelectionCount() > 0 && selection.SelectedObject(0) != m_doc.CurrentObject)
        m_doc.CurrentObject = selection.SelectedObject(0);
}

void LayoutEditorWindow::ObjectListCommand() {
    m_doc.CurrentObject = nullptr;
    ObjectListHooks hooks;
    hooks.ShowObjectState = [this] {
        ShowSelectionProperties();
        RedrawPanel();
    };
    hooks.DeleteSelection = [this] { return DeleteCommand(); };
    hooks.SyncCurrentObject = [this] { SyncCurrentObject(); };
    ShowObjectList(m_doc, std::move(hooks), this);
    UpdateCommandStates();
    ShowPosition(m_doc.CurrentObject);
    ShowSelectionProperties();
    RedrawPanel();
}

// ---- Encoding and text ----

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
        m_doc.WriteBoundsToLine(*object);
        SetLayoutChanged(true);
    }
    RecordUndo(kUndoProperty);
    RedrawPanel();
}

}  // namespace layouteditor
