// What the layout editor holds for the open layout: the kind of layout, the values of its first
// line, the data-field lists, the picture folder, the snapshots, the design panel's size and
// background, and the layout objects in one ordered list that is stacking order (first at the
// back), panel order and the order of the lines in the file at once. No widgets: the window shows
// this model. Texts are Windows-1252; positions and sizes are design-panel pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/LayoutObject.h"
#include "layouteditor/model/SelectionManager.h"
#include "padplugin/support/MemoryStream.h"

namespace layouteditor {

/// How a layout file is read.
enum LayoutReaderKind : int { kReaderUnknown = 0, kReaderContainer = 1, kReaderPlain = 2, kReaderOldForm = 3 };

/// The reader kind of a file name's extension (case ignored): ".qxa" plain; ".qxb", ".qxc",
/// ".qxm", ".qxl", ".qxe", ".qxi" container; ".lay" the old form; any other keeps Previous.
int LayoutKindFromExtension(std::string_view name, int previous);

/// The kind flags a file name's extension sets (case ignored).
struct LayoutKindFlags {
    bool mould = false;      // ".qxm", print template
    bool list = false;       // ".qxl"
    bool label = false;      // ".qxe", label sheet
    bool interface = false;  // ".qxi"
};
LayoutKindFlags KindFlagsOf(std::string_view name);

/// One object's line with the object's identity (snapshots that are applied to the same objects).
struct ObjectRecord {
    int identity = 0;
    std::string line;
    bool operator==(const ObjectRecord&) const = default;
};

class LayoutDocument {
public:
    LayoutDocument();
    ~LayoutDocument();
    LayoutDocument(const LayoutDocument&) = delete;
    LayoutDocument& operator=(const LayoutDocument&) = delete;

    int LayoutKind = kReaderUnknown;
    std::string LayoutFolder;            // with a trailing separator
    std::string LayoutVersion = "4.11";  // "ver" of the first line
    std::string TableName;               // "tbl"
    std::string MouldName;               // "mal"
    std::string BackName;                // "bak"
    int Orientation = 0;                 // "ori"; 0 is not written
    std::string BackgroundName;          // "bgb"
    bool BackgroundAsObject = false;     // also written as a picture object line
    QFont DefaultFont;                   // for new texts: Arial 11
    int ZoomPercent = 0;                 // 50, 100, 200, 400; 0 until the first choice
    double ZoomFactor = 1.0;             // ZoomPercent / 100
    int CurrentTool = kSelectTool;       // or the kind being placed
    LayoutObject* CurrentObject = nullptr;
    std::string PendingLine;  // the line the factory builds from with kind 199
    bool ReuseMode = false;
    LayoutObject* ReuseObject = nullptr;
    std::string PictureFolder;                             // the pictures extracted from a container
    padplugin::MemoryStream PictureStream;                 // the picture last fetched from the folder
    std::vector<std::string> DataFields;                   // "display=field" or a bare field name
    std::string ClientFields;                              // TAB list of display names of "Fält 1", "Fält 2" ...
    bool FieldsGiven = false;                              // the caller gave DataFields: keep them
    std::vector<ObjectRecord> UndoSnapshot;                // the selected objects' lines
    std::optional<std::vector<ObjectRecord>> KeptObjects;  // every object's line, while kept
    int PasteCount = 0;
    std::string LastPasteText;
    bool MouldFlag = false;  // a print template is open

    std::string FileName;    // the open layout's file, as the open and save dialogs hold it
    std::string OpenFolder;  // the open dialog's initial folder
    std::string Caption;     // the window's caption for the open layout
    /// One of the View menu's side entries (front side, back side, print template): the file
    /// it opens is in its Hint.
    struct SideEntry {
        bool Checked = false;
        bool Enabled = false;
        std::string Hint;
    };
    SideEntry FrontEntry, BackEntry, MouldEntry;
    /// The number that names the window showing this document in copied text: the process id x
    /// 65536 + a serial of this process's documents, so no two windows share one.
    const long long WindowNumber;

    QSize PanelSize;        // the card in pixels at the current zoom
    std::string PanelHint;  // the first line ("csz") as last read
    /// The design panel's colour; a data field's label band is filled with it.
    QColor PanelColour = QColor(0xF0, 0xF0, 0xF0);

    /// The pictures that photo and signature dynamic pictures show; the editor's caller may give
    /// its own. Null: the built-in samples (see SamplePicture).
    QImage PhotoPlaceholder;
    QImage SignaturePlaceholder;

    /// The background picture and, in its Hint, the picture's file path.
    struct BackgroundImage {
        QImage picture;
        std::string Hint;
    };
    BackgroundImage imBG;

    /// The objects, back to front.
    const std::vector<std::unique_ptr<LayoutObject>>& Objects() const { return m_objects; }
    /// A new object of Kind on top of the others with the control of its kind; null for a kind
    /// without a control.
    LayoutObject* AddObject(int kind);
    /// A new object on top with the given control (not null).
    LayoutObject* AddObject(int kind, std::unique_ptr<padplugin::DesignControl> control);
    /// The live object with Identity; null when there is none (also for a freed object's identity).
    LayoutObject* FindObject(int identity) const;
    /// Object's place in the list (0 at the back); -1 when it is not in the list.
    int IndexOf(const LayoutObject* object) const;
    /// Frees Object: its mark, the current and reuse object and the selection's lists forget it.
    void RemoveObject(LayoutObject* object);
    /// Frees every object.
    void ClearObjects();
    /// Object moved to the front (last in the list) or to the back (first).
    void BringToFront(LayoutObject* object);
    void SendToBack(LayoutObject* object);

    /// Pixels to a millimetre text and back at the current zoom.
    std::string PixelsToMmText(int pixels) const;
    PixelResult MmTextToScreenPixels(std::string_view text) const;
    /// The millimetre text to write for Pixels: AsRead (the text the object's line holds) while it
    /// still gives these pixels at the current zoom, so a value stays as the file had it until the
    /// user moves or sizes the object; else PixelsToMmText.
    std::string KeptMmText(std::string_view asRead, int pixels) const;
    /// "lft", "top", "wid" and "hei" of Object's line from its box, each through KeptMmText: a move
    /// leaves the size as the line gives it.
    void WriteBoundsToLine(LayoutObject& object) const;

    /// The kind flags from a save name: the mould flag here, the list, label and interface flags
    /// in the unit values.
    void RecomputeKindFlags(std::string_view saveName);

    /// Objects made from now on get identities after Other's, so a document built beside this one
    /// can take its place without reusing an identity the window still remembers.
    void ContinueIdentitiesFrom(const LayoutDocument& other);
    /// The layout read into Built replaces this one: its objects (this document's are freed), the
    /// first line's values, background, picture folder and data-field list. The selection is
    /// cleared; Built is left without objects.
    void TakeLayoutFrom(LayoutDocument& built);

    SelectionManager& Selection() { return m_selection; }
    const SelectionManager& Selection() const { return m_selection; }

private:
    std::vector<std::unique_ptr<LayoutObject>> m_objects;
    int m_nextIdentity = 1;
    SelectionManager m_selection;
};

}  // namespace layouteditor
