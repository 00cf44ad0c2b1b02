// "Välj kunder": picks several keyed entries (or one) out of a long list, with jump buttons for
// the first digit of a key and the first letter of a description. Entries are lines of a key, TAB
// and a description; the list shows them as "key - description" and hands back keys.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace services {

/// The index of the line that Sought finds, or -1: the first line whose key equals Sought; else
/// the first line whose shown text begins with Sought when Sought is an integer, or whose
/// description begins with it as its first character (letter case ignored throughout).
int FindCheckListEntry(const std::vector<std::string>& lines, std::string_view sought);
/// The lines sorted by the whole line (column 0) or by the description (1), ignoring case, Å Ä Ö
/// after Z.
void SortCheckListLines(int column, std::vector<std::string>& lines);

/// Selected is a TAB list of keys on entry and, after OK, the checked keys in list order. Entries
/// are lines separated by CR LF. Options (tabbed): "single" "1", "caption", "Width", "Height",
/// "Columns". True on OK; Selected unchanged on "Avbryt".
bool SelectFromCheckList(std::string& selected, std::string_view entries, std::string_view options);

class CheckListDialog : public QDialog {
public:
    CheckListDialog(std::string_view entries, std::string_view options, QWidget* parent = nullptr);
    /// Checks the entries of a TAB list of keys; the first one found becomes current.
    void SetSelected(std::string_view keys);
    /// The checked keys in list order, as a TAB list.
    std::string Selected() const;

    // For the tests and the picture of the dialog.
    QToolButton* JumpButton(std::string_view caption) const;
    QListWidget* List() const { return m_list; }
    QLabel* Status() const { return m_status; }
    QPushButton* CheckAllButton() const { return m_checkAll; }
    QPushButton* CheckNoneButton() const { return m_checkNone; }
    int SortColumn() const { return m_sortColumn; }
    /// The current lines, in the order shown.
    const std::vector<std::string>& Lines() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const std::vector<std::string>& checkedKeys);
    void JumpToggled(QToolButton* button, bool down);
    void ItemChanged(int row);
    void SetAll(bool checked);
    void UpdateStatus();
    void UpdateGrid();

    std::vector<std::string> m_lines;
    std::vector<QToolButton*> m_jumpButtons;
    QToolButton* m_lastJump = nullptr;
    std::string m_jumpText;
    int m_sortColumn = 0;
    int m_columns = 4;
    bool m_single = false;
    bool m_filling = false;
    QListWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_checkNone = nullptr;
};

}  // namespace services
