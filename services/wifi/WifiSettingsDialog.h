// "Gästaccessinställningar": the Wi-Fi settings dialog over the running program's Wi-Fi settings
// string (services/wifi/WifiSettingsString.h): controller kind, address and administrator account,
// validity and WLAN of new accounts, extra controller parameters, the guest network's name and key,
// and how the credentials reach the guest (a ticket through a printer button, or an SMS).
//
// While "Aktiv" is shown and ticked, a line above the buttons names the settings the chosen
// controller still needs to create guest accounts (its address, its administrator account, Cisco
// ISE's portal); it tells, it does not stop OK.
//
// Opening turns the stored ";" separators into TABs and drops LayoutDir; OK writes the edited items
// back and leaves the items the dialog does not show. The settings string is stored as one
// semicolon text, so OK refuses a ";" in the fields that would carry one into it, and a password
// that cannot be stored encrypted. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace services {

/// The editors the dialog opens for the ticket printer and the SMS settings. An empty function
/// stands for the program's own (printing::EditPrinterButton, WifiSmsSettingsDialog).
struct WifiDialogEditors {
    std::function<bool(std::string& button, std::string_view layoutDir, std::string_view caption,
                       std::string_view options)>
        printerButton;
    std::function<bool(std::string& settings, const std::string& numberFields, const std::string& tokenMap)>
        smsSettings;
};
/// Replaces the editors of every later dialog; returns the previous ones.
WifiDialogEditors SetWifiDialogEditors(WifiDialogEditors editors);

/// The host a kind proposes: Cisco "0.0.0.0", Nomadix "http://0.0.0.0:1111/usg/command.xml",
/// none for the others.
std::string_view WifiDefaultHost(int kind);

class TdlgWifi : public QDialog {
public:
    /// Opens on WifiSettings() (converting it as described above); LayoutDir is the folder of the
    /// ticket layouts.
    explicit TdlgWifi(std::string layoutDir, QWidget* parent = nullptr);

    /// The kind of the chosen system entry (kWifiCisco ... kWifiNexus).
    int Kind() const;

    QComboBox* cbSystem() const { return m_system; }
    QLineEdit* edButtonText() const { return m_buttonText; }
    QGroupBox* gbConnection() const { return m_connection; }
    QLineEdit* edHost() const { return m_host; }
    /// Under Host, for Nomadix and Nexus with an "http://" address: the password goes unencrypted.
    QLabel* laPlainHttp() const { return m_plainHttp; }
    QComboBox* cbProtocol() const { return m_protocol; }
    QLineEdit* edPort() const { return m_port; }
    QLineEdit* edUser() const { return m_user; }
    QLineEdit* edPassword() const { return m_password; }
    QGroupBox* gbAccount() const { return m_account; }
    QComboBox* cbLifetime() const { return m_lifetime; }
    QSpinBox* edWlan() const { return m_wlan; }
    QPushButton* btnParams() const { return m_params; }
    QLineEdit* edSsid() const { return m_ssid; }
    QLineEdit* edSsidPassword() const { return m_ssidPassword; }
    QComboBox* cbAlertMethod() const { return m_alertMethod; }
    QPushButton* btnAlertSettings() const { return m_alertSettings; }
    QCheckBox* cbActive() const { return m_active; }
    /// The line that names what the chosen controller still needs (hidden when nothing is missing
    /// or "Aktiv" is not ticked).
    QLabel* laMissing() const { return m_missing; }
    /// The captions of the settings the chosen controller needs and lacks, joined by ", "
    /// (Windows-1252); empty when it has them all.
    std::string MissingControllerSettings() const;
    QPushButton* btnOk() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutForKind();
    void ShowPlainHttpNote();
    void ShowMissingNote();
    void ProtocolChanged();
    void EditParameters();
    void EditAlertSettings();
    void EditTicketPrinter();
    void EditSmsSettings();
    /// The OK checks and the write-back; false (the dialog stays open) after a message.
    bool TryAccept();

    std::string m_layoutDir;
    WifiDialogEditors m_editors;
    std::string m_paramList;  // Params with TABs
    std::string m_ticket;     // Printer, Layout, Top, Left, Orientation
    std::string m_sms;        // the nine sms.* items
    bool m_storedPasswordUnreadable = false;

    QComboBox* m_system = nullptr;
    QLineEdit* m_buttonText = nullptr;
    QGroupBox* m_connection = nullptr;
    QLineEdit* m_host = nullptr;
    QLabel* m_plainHttp = nullptr;
    QLabel* m_protocolLabel = nullptr;
    QComboBox* m_protocol = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QGroupBox* m_account = nullptr;
    QComboBox* m_lifetime = nullptr;
    QLabel* m_wlanLabel = nullptr;
    QSpinBox* m_wlan = nullptr;
    QPushButton* m_params = nullptr;
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_ssidPassword = nullptr;
    QComboBox* m_alertMethod = nullptr;
    QPushButton* m_alertSettings = nullptr;
    QCheckBox* m_active = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Shows the dialog on WifiSettings() with the SMS lists and the show-Active switch of
/// WifiSmsDialogLists(); on OK the edited items are in WifiSettings() and the result is true. On
/// cancel WifiSettings() has only lost LayoutDir and had its ";" turned into TABs.
bool WifiSettingsDialog(const std::string& defaultLayoutDir);

}  // namespace services
