// "Problem med databasanslutning": the dialog that tries to reconnect to the visitor database.
// It tries once by itself a second after it shows, then on every "Försök igen"; "Avsluta" gives
// up. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace registration {

class TdlgDbConnectionLost : public QDialog {
    Q_OBJECT
public:
    /// The modal results: reconnected, and given up with "Avsluta".
    static constexpr int kReconnected = 1;
    static constexpr int kGaveUp = 3;
    /// Delay of the first, automatic attempt after the dialog shows, in ms.
    static constexpr int kAutoTryMs = 1000;

    explicit TdlgDbConnectionLost(std::function<bool()> reconnect, QWidget* parent = nullptr);

    /// "Default" while trying, "TryAgain" after a failed attempt.
    std::string CurrentPage() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TryAgain();
    void ShowPage(int index);

    std::function<bool()> m_reconnect;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_tryAgain = nullptr;
    QPushButton* m_quit = nullptr;
    QTimer* m_autoTry = nullptr;
};

/// Shows the dialog modally with Reconnect as its reconnect routine; true when it reconnected.
/// While it is open IsConnectionLostDialogOpen is true.
bool ShowDbConnectionLost(const std::function<bool()>& reconnect);
bool IsConnectionLostDialogOpen();

/// A seam for tests (an empty function restores the dialog): what ShowDbConnectionLost runs in
/// place of the dialog, given the reconnect routine; true when it reconnected.
using ConnectionLostRunner = std::function<bool(const std::function<bool()>& reconnect)>;
void SetConnectionLostRunner(ConnectionLostRunner runner);

}  // namespace registration
