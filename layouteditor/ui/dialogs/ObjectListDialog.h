// "Objekt Lista": the layout objects of the design panel in stacking order (back first) with a
// kind filter. Selecting rows selects their objects, a row's check box locks its object, and two
// buttons move the selection one place back or forward in the stacking order.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace layouteditor {

class LayoutDocument;
class LayoutObject;

/// What the dialog asks of the editor that opened it.
struct ObjectListHooks {
    /// The property bar shows the selection.
    std::function<void()> ShowObjectState;
    /// The editor's delete command (it asks first); true when it deleted.
    std::function<bool()> DeleteSelection;
    /// The object of the first selection mark becomes the current object.
    std::function<void()> SyncCurrentObject;
};

class TdlgObjectList : public QDialog {
public:
    TdlgObjectList(LayoutDocument& document, ObjectListHooks hooks, QWidget* parent = nullptr);

    /// Rebuilds the rows from the document's objects through the filter.
    void FillObjectList();

    /// Which kinds filter item Index shows (0 shows all).
    static bool FilterShows(int index, int kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LayoutObject* ObjectOf(const QTreeWidgetItem* item) const;
    std::string RowCaption(const LayoutObject& object) const;
    void RowsSelected();
    void RowChecked(QTreeWidgetItem* item);
    void MoveSelection(bool forward);
    void FitColumn();

    LayoutDocument& m_document;
    ObjectListHooks m_hooks;
    QComboBox* m_filter;
    QPushButton* m_up;
    QPushButton* m_down;
    QTreeWidget* m_list;
    bool m_busy = false;
};

/// The editor's object list command: the dialog filled from Document, shown modally and freed.
void ShowObjectList(LayoutDocument& document, ObjectListHooks hooks, QWidget* parent = nullptr);

}  // namespace layouteditor
