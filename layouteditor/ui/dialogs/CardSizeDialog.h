// "Layoutegenskaper": the page of a card layout, print template or interface layout: the card size
// with presets and orientation, the print template and back side with rendered previews, the chip
// layout, a background picture shown in the editor but not printed, and the data table. Sizes are
// millimetre texts with two decimals and ","; names and paths are Windows-1252, folders end in "/".
#pragma once

#include <QDialog>
#include <QImage>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace printing {
class PrintEngine;
}

namespace layouteditor {

/// The page values of the open layout that the dialog edits.
struct CardPageValues {
    std::string width, height;  // mm texts
    int orientation = 0;        // 0 printer, 1 portrait, 2 landscape
    std::string mouldName;      // "BacksideNewPage": the same card's back printed on a page of its own
    std::string backName;
    std::string chipLayoutName;  // a file name of the chip folder, with or without extension
    std::string tableName;
    std::string backgroundName;  // the picture's file name with extension
    std::string backgroundPath;  // the picture's full path
    bool backgroundAsObject = false;
};

/// Where the dialog looks and what it shows besides the values.
struct CardPageSetting {
    std::string layoutFolder;  // templates, back sides and the start of the picture dialog
    std::string chipFolder;    // chip layouts ("*.qxx", and "*.xml" with xmlChipLayouts)
    bool xmlChipLayouts = false;
    bool hideSideGroups = false;  // a print template or back side: no template or back side
    bool newLayout = false;       // the table is proposed from the program home's files
    std::string requestedTable;   // the caller's table of a new layout
    QImage background;            // the editor's background picture
    std::string noneItem;         // the lists' "none" entry
    std::string bothSidesItem;    // the template entry for "BacksideNewPage"
};

class CardSizeDialog : public QDialog {
public:
    /// Engine draws the template and back-side previews and the picker's thumbnails (the library's
    /// engine when null).
    explicit CardSizeDialog(printing::PrintEngine* engine = nullptr, QWidget* parent = nullptr);

    /// Both texts as "0.00" (either separator read); a preset's size in either orientation selects
    /// it and its orientation, any other size selects "Egen" with the texts in the edits.
    void SetCardSize(std::string_view width, std::string_view height);
    std::string CardWidth() const;
    std::string CardHeight() const;
    /// The preset's size for the checked orientation, the edits greyed; "Egen" enables the edits.
    void ApplySizePreset();
    /// Renders the template and back-side previews whose names changed since they were drawn.
    void RefreshPreviews();
    /// Shows Picture fitted into the background preview; nothing for an empty picture.
    void ShowBackgroundPreview(const QImage& picture);
    /// The picture the background edit names: loaded into the preview, or the edit greyed.
    void BackgroundChanged();
    /// Leaves out the template and back-side groups; the dialog becomes 207 pixels high.
    void HideSideGroups();

    void SetLayoutFolder(std::string_view folder) { m_folder = folder; }
    const std::string& LayoutFolder() const { return m_folder; }
    void SetBackgroundPath(std::string_view path) { m_backgroundPath = path; }
    const std::string& BackgroundPath() const { return m_backgroundPath; }

    QComboBox* SizeList() const { return m_size; }
    QComboBox* OrientationList() const { return m_orient; }
    QComboBox* MouldList() const { return m_mould; }
    QComboBox* BackList() const { return m_back; }
    QComboBox* ChipList() const { return m_chip; }
    QComboBox* TableList() const { return m_table; }
    QLineEdit* BackgroundEdit() const { return m_bgName; }
    QCheckBox* BackgroundInLayout() const { return m_bgInLayout; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RefreshPreview(QComboBox& names, QLabel& preview, std::string& rendered, const char* extension);
    void PickLayout(QComboBox& names, const char* mask);
    void PickBackground();

    printing::PrintEngine* m_engine;
    std::string m_folder;
    std::string m_backgroundPath;
    std::string m_mouldRendered, m_backRendered;
    QComboBox* m_size = nullptr;
    QRadioButton* m_port = nullptr;
    QRadioButton* m_land = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_orient = nullptr;
    QComboBox* m_chip = nullptr;
    QGroupBox* m_mouldGroup = nullptr;
    QGroupBox* m_backGroup = nullptr;
    QComboBox* m_mould = nullptr;
    QComboBox* m_back = nullptr;
    QLabel* m_mouldPreview = nullptr;
    QLabel* m_backPreview = nullptr;
    QLineEdit* m_bgName = nullptr;
    QLabel* m_bgPreview = nullptr;
    QCheckBox* m_bgInLayout = nullptr;
    QComboBox* m_table = nullptr;
};

/// The card branch of the layout properties command: the dialog filled from Values and Setting,
/// shown, and on OK the values read back. The table is proposed for a new layout before
/// the dialog shows, so it stays proposed after "Avbryt". True for OK.
bool ShowCardProperties(CardPageValues& values, const CardPageSetting& setting,
                        printing::PrintEngine* engine = nullptr);

}  // namespace layouteditor
