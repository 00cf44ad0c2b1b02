// The welcome dialog: two lines of text on a navy dialog that closes itself, with OK, after a
// given time. Shown after a registration when no result page exists. Texts are Windows-1252 and
// shown as plain text. UI thread only.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QTimer;

namespace registration {

class TdlgResult : public QDialog {
    Q_OBJECT
public:
    /// Inside size of the dialog, px.
    static constexpr int kWidth = 592;
    static constexpr int kHeight = 266;

    /// Text1 is the upper line, Text2 the lower; IntervalMs the time until the dialog closes itself.
    TdlgResult(const std::string& text1, const std::string& text2, int intervalMs, QWidget* parent = nullptr);

    QLabel* laResult1() const { return m_result1; }
    QLabel* laResult2() const { return m_result2; }
    QTimer* timClose() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_result1 = nullptr;
    QLabel* m_result2 = nullptr;
    QTimer* m_close = nullptr;
};

/// Shows the welcome dialog modally with Text1 and Text2 and returns when it has closed itself
/// after IntervalMs milliseconds (the result time).
void ShowResultDialog(const std::string& text1, const std::string& text2, int intervalMs, QWidget* parent = nullptr);

}  // namespace registration
