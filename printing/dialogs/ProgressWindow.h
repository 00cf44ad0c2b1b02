// The progress window the print engine shows while it draws the objects of a layout: a status
// line and a bar, on top and centred on the screen. One window at a time, for the UI thread.
// Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <string>
#include <string_view>

class QLabel;
class QProgressBar;
class QPushButton;

namespace printing {

/// Creates the window when there is none, restarts its count and shows Caption with a bar of 0 to
/// Max (not modal).
void ShowProgress(std::string_view caption, int max);
/// One step forward (nothing without a window): with a Text the caption gets " (i/max)" and the
/// status line shows Text, else the status line shows "i/max". At most every kProgressPaintMs (and
/// at the first step): pending events other than user input run and the window repaints, so that
/// a long run of quick steps is not spent painting.
void StepProgressText(std::string_view text);
void StepProgress();
inline constexpr int kProgressPaintMs = 50;
/// Frees the window when there is one.
void CloseProgress();

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow();

    QLabel* status() const { return m_status; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    friend void ShowProgress(std::string_view, int);
    friend void StepProgressText(std::string_view);
    QLabel* m_status;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    std::string m_caption;
    int m_count = 0;
    int m_max = 0;
    QElapsedTimer m_painted;  // since the window last repainted; invalid before the first step
};

/// The window between ShowProgress and CloseProgress; null otherwise.
ProgressWindow* CurrentProgressWindow();

}  // namespace printing
