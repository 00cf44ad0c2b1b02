// The column editor of list layouts ("Ny kolumn", "Ändra kolumn"): the data field of one fixed
// column, its display text and its width, typed in millimetres or set by dragging a marker along
// a ruler at 4 pixels per millimetre. A column item is the field name, optionally "=" and a
// display text; a result is the item, a TAB and the width text. Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <QTimer>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace layouteditor {

class RulerWidget;

class ColumnEditor : public QDialog {
public:
    /// Fields: the data fields the field list offers, one a line.
    explicit ColumnEditor(const std::vector<std::string>& fields, QWidget* parent = nullptr);

    /// Places the marker for the width text: position round(mm x 4), the view centred on it. A
    /// text that is not a number shows the conversion message and leaves the marker where it was.
    void PlaceMarker();
    /// One step of the 500-ms timer: with the marker resting at either end of the view, the view
    /// scrolls 40 pixels that way (not below 0) and the width follows the marker.
    void TimerTick();

    /// The marker's position on the ruler (pixels from the ruler's start).
    int MarkerPosition() const;
    /// The marker's left edge in the visible part of the ruler.
    int MarkerLeft() const;
    int ScrollPosition() const;
    /// The field item and width as the result gives them.
    std::string Result() const;

    QComboBox* FieldList() const { return m_field; }
    QLineEdit* DisplayEdit() const { return m_display; }
    QLineEdit* WidthEdit() const { return m_width; }
    QLabel* Marker() const { return m_marker; }
    QScrollArea* ScrollBox() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Accept();
    void MoveMarkerTo(int left);
    void ShowWidthOfMarker();

    QComboBox* m_field = nullptr;
    QLineEdit* m_display = nullptr;
    QLineEdit* m_width = nullptr;
    QScrollArea* m_scroll = nullptr;
    RulerWidget* m_ruler = nullptr;
    QLabel* m_marker = nullptr;
    QTimer m_timer;
    bool m_dragging = false;
    bool m_writingWidth = false;
    int m_grabX = 0;
};

/// Edits the column Current (an item) of Width; an empty Width starts at "40,00". The result, or
/// "" after "Avbryt".
std::string EditColumn(const std::vector<std::string>& fields, std::string_view current, std::string_view width);
/// A new column after the one on PreviousField: the field after it proposed (the first when it
/// is missing, last or alone), with Width.
std::string NewColumn(const std::vector<std::string>& fields, std::string_view previousField, std::string_view width);
/// The first column: the first field, "40,00".
std::string NewFirstColumn(const std::vector<std::string>& fields);

}  // namespace layouteditor
