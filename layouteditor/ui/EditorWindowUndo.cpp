// The editor window's undo and redo: the snapshot before a change, the step recorded after it,
// the commands and their buttons.
#include <QToolButton>

#include "core/Translate.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/LayoutEditorWindow.h"

namespace layouteditor {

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
