// The layout picker: a thumbnail of every layout file of a folder, one of which the user opens.
// Texts and paths are Windows-1252; thumbnail sizes are pixels.
#pragma once

#include <QDialog>
#include <QSize>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace printing {

class PrintEngine;

/// Shows the picker on Folder's files matching Masks (";"-separated, e.g. "*.qxl;*.qxb") with
/// thumbnails of Thumb pixels; the chosen file's full path, or "" when cancelled. The thumbnails
/// are drawn by Engine (its photo and signature pictures are emptied first), or by an engine of
/// the picker's own when Engine is null.
std::string ShowLayoutPicker(std::string_view folder, std::string_view masks, QSize thumb,
                             PrintEngine* engine = nullptr);

/// The picker window, "Öppna layout" until it shows the folder. It fills its list from a
/// 300-ms timer started when it is shown.
class LayoutPicker : public QDialog {
    Q_OBJECT
public:
    LayoutPicker(std::string_view folder, std::string_view masks, QSize thumb, PrintEngine* engine,
                 QWidget* parent = nullptr);
    ~LayoutPicker() override;

    /// Lists the folder's files and draws one thumbnail after the other, letting all pending
    /// events run between two; stops when the window was closed meanwhile.
    void Fill();
    /// The chosen file's path after OK ("" before, or after Avbryt).
    const std::string& ChosenPath() const { return m_chosen; }

    QListWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SelectionChanged();
    void Accept();

    std::string m_folder;  // with its final separator
    std::string m_masks;
    QSize m_thumb;
    PrintEngine* m_engine;
    std::unique_ptr<PrintEngine> m_ownEngine;
    QListWidget* m_list;
    QLabel* m_status;
    QPushButton* m_ok;
    QTimer* m_timer;
    bool m_closed = false;
    std::string m_chosen;
};

}  // namespace printing
