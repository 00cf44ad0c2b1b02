// The pad settings dialog "Inställningar ePad": the size of the captured picture, the line width
// and colour of the signature, and a preview of the pad's background picture with "Ändra", which
// opens the layout editor on the background layout and renders what it saved into the picture.
// The background files "back.qxb" and "back.bmp" lie in the library's "Interlink_redist/" folder
// (names found ignoring case) and are shared by every user; the settings are per user.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

namespace printing {
class ColorCombo;
}

namespace padplugin {

/// The background layout "Interlink_redist/back.qxb" in the library's folder.
std::string PadBackgroundLayoutPath();
/// The background picture "Interlink_redist/back.bmp" in the library's folder.
std::string PadBackgroundBitmapPath();

class PadSettingsDialog : public QDialog {
public:
    explicit PadSettingsDialog(QWidget* parent = nullptr);

    /// Shows a settings text (TAB form) in the lists: "Size" and "PenSize" ignoring case (anything
    /// else is "Normal"); "PenColor" (default "000000") as its basic colour, or "Välj..." with
    /// that colour kept; an empty or unreadable value keeps "FFFFFF" on "Välj...".
    void ShowSettings(const std::string& settings);
    /// The settings the lists make, rebuilt from empty: "Size", "PenSize" and "PenColor", each
    /// only when it is not the default, each followed by a TAB.
    std::string ChosenSettings() const;
    /// The preview from "back.bmp" (none when it is missing or not a whole 1-bit picture);
    /// "Ändra" enabled only when "back.qxb" exists.
    void ShowBackground();
    /// "Ändra": the editor on "back.qxb"; after its OK the layout is rendered into "back.bmp"
    /// and the preview shows it. A layout that cannot be drawn (its box shown) or a picture that
    /// cannot be written (a box) leaves "back.bmp" and the preview as they were.
    void EditPadBackground();

    QComboBox* SizeList() const { return m_cbSize; }
    QComboBox* PenSizeList() const { return m_cbPenSize; }
    printing::ColorCombo* PenColorList() const { return m_cbPenColor; }
    QLabel* Preview() const { return m_image1; }
    QPushButton* EditButton() const { return m_btEditBack; }

private:
    void PenColorChosen();

    QComboBox* m_cbSize = nullptr;
    QComboBox* m_cbPenSize = nullptr;
    printing::ColorCombo* m_cbPenColor = nullptr;
    QLabel* m_image1 = nullptr;
    QPushButton* m_btEditBack = nullptr;
};

/// Shows the dialog modally on Settings (TAB form); the new settings text on OK, none on Cancel.
std::optional<std::string> ShowPadSettingsDialog(const std::string& settings);

/// Makes mode 0 of the settings entry show this dialog (RunPadSettings in PadSettings.h).
void InstallPadSettingsDialog();

}  // namespace padplugin
