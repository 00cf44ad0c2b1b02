// The layout editor's undo list: up to ten steps of moves, size changes, deletions, align commands
// and property changes of the selected objects. Each step keeps the objects' state before and
// after as records (bounds in design-panel pixels, object lines and property fields, Windows-1252)
// that name each object by its identity, so no value has to survive being joined into one text.
// No widgets.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace layouteditor {

class LayoutDocument;
class LayoutObject;
struct ObjectRecord;

/// Step kinds.
enum UndoKind : int { kUndoMove = 1, kUndoSize = 2, kUndoDelete = 3, kUndoAlign = 4, kUndoProperty = 5 };

/// Property-bar pages, by index.
enum PropertyPage : int {
    kPageNone = 0,
    kPageText = 1,
    kPageShape = 3,
    kPageCard = 4,
    kPageBarcode = 5,
    kPageDataField = 7,
    kPagePicture = 8,
};

/// The page the property bar shows for the selection: with a current object, a selection that is
/// not empty and every selected object of the current object's kind, the page of that kind; else 0.
int PropertyPageFor(LayoutDocument& document);

/// One object's state in a step.
struct UndoRecord {
    int identity = 0;
    int left = 0, top = 0, width = 0, height = 0;  // kinds 1, 2 and 4
    std::string line;                              // the object's line (kinds 1-4)
    std::vector<std::string> fields;               // kind 5: the property record, its line last
};

struct UndoStep {
    int kind = 0;
    std::string noun;     // "text", "texter" ... or empty
    std::string changed;  // kind 5: the changed property's name
    std::vector<UndoRecord> before, after;
};

/// The object noun for a page and a number of selected objects.
std::string UndoNoun(int page, int count);
/// The property record of Object for Page (text, shape, card, barcode and picture pages).
std::vector<std::string> PropertyRecord(const LayoutObject& object, int page);
/// Applies a property record to Object by its kind; other kinds stay as they are.
void ApplyPropertyRecord(LayoutObject& object, const std::vector<std::string>& fields);
/// The changed property's name between two records of Page; the last difference found wins.
std::string ChangedPropertyName(int page, const std::vector<std::string>& before,
                                const std::vector<std::string>& after);

class UndoList {
public:
    static constexpr int kMaxSteps = 10;

    const std::deque<UndoStep>& Steps() const { return m_steps; }
    /// The step Undo reverses; Redo applies the one after it.
    int UndoIndex() const { return m_index; }

    /// The selection's state for Kind (1, 2, 4 or 5), kept until RecordUndo.
    void TakeUndoSnapshot(LayoutDocument& document, int kind);
    /// Completes the step begun by TakeUndoSnapshot: pushed when the state changed. True when a step
    /// was pushed.
    bool RecordUndo(LayoutDocument& document, int kind);
    /// The deletion of the selected objects, recorded before they are freed: their lines as the
    /// layout file holds them, with their identities (the undo snapshot of the save).
    void RecordDelete(LayoutDocument& document, const std::vector<ObjectRecord>& lines);
    /// Drops the steps after UndoIndex, appends Step, keeps the newest ten.
    void PushUndo(UndoStep step);

    bool CanUndo() const;
    bool CanRedo() const;
    /// "Ångra" / "Gör om", the action word and the noun joined by blanks; empty while disabled.
    std::string UndoCaption() const;
    std::string RedoCaption() const;

    /// Reverses the step at UndoIndex / applies the one after it. A deleted object comes back
    /// through the object factory; its new identity replaces the old one in every step. False when
    /// there was nothing to do or an object could not be rebuilt.
    bool Undo(LayoutDocument& document);
    bool Redo(LayoutDocument& document);

private:
    std::vector<UndoRecord> StateOf(LayoutDocument& document, int kind, int page) const;
    bool Apply(LayoutDocument& document, int kind, const std::vector<UndoRecord>& records, bool restoreDeleted);
    void Renumber(int oldIdentity, int newIdentity);

    std::deque<UndoStep> m_steps;
    int m_index = 0;
    UndoStep m_snapshot;
};

}  // namespace layouteditor
