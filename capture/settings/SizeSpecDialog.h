// "Bildstorlek": edits a picture size spec (proportion, millimetres at a resolution, or pixels)
// with a preview of its proportion. The rules live in SizeSpecFields.h; this is the window.
// UI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "capture/settings/SizeSpecFields.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace capture {

/// Shows the dialog modally on Spec (TAB between its items, Windows-1252). "-1" when cancelled
/// (or off the UI thread), else the new spec, "" when it is the kind's default proportion.
std::string EditPictureSizeSpec(const std::string& spec, SizeSpecKind kind);

class SizeSpecDialog : public QDialog {
    Q_OBJECT
public:
    SizeSpecDialog(std::string_view spec, SizeSpecKind kind, QWidget* parent = nullptr);
    /// The spec of the fields as they stand (read after OK).
    std::string Spec() const;

private:
    void unitChanged(int index);
    void sizeChanged();
    void showResolution(bool shown);
    SizeSpecFields fields() const;

    SizeSpecKind m_kind;
    SizeUnit m_shownUnit = SizeUnit::Proportion;  // the unit the numbers are written in
    QComboBox* m_unit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLabel* m_resolutionLabel = nullptr;
    QSpinBox* m_resolution = nullptr;
    QLabel* m_dpiLabel = nullptr;
    QFrame* m_shape = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace capture
