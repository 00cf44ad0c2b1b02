// The start-up status window: the program's picture and a status line, shown while the main
// window starts. One window at a time, created by the first ShowImStatus and freed by
// CloseImStatus. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <string_view>

class QLabel;
class QFrame;

namespace registration {

class TdlgImStatus : public QDialog {
    Q_OBJECT
public:
    /// Height of the status line, px.
    static constexpr int kStatusLineHeight = 32;

    TdlgImStatus(const QString& title, const QPixmap* picture);
    void SetStatus(const QString& status);
    QLabel* StatusLine() const { return m_status; }
    QFrame* PicturePanel() const { return m_picturePanel; }

private:
    QFrame* m_picturePanel = nullptr;
    QLabel* m_status = nullptr;
};

/// Opens the window when none is open (captioned Title, or the application title when Title is
/// empty; with Picture above the status line when one is given), then shows Status in the status
/// line and paints the window at once.
void ShowImStatus(std::string_view title, std::string_view status, const QPixmap* picture = nullptr);
/// Closes and frees the window; nothing when none is open.
void CloseImStatus();
/// The open window, nullptr when none.
TdlgImStatus* ImStatusWindow();

}  // namespace registration
