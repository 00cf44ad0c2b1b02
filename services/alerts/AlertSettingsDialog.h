// The dialog "Avisering": the alert settings (SMTP and SMS sending, the address fields of host and
// visitor) and every alert message in one list, shown with the fields' display names and stored
// with their names. Nothing is written before "OK". Texts are Windows-1252; the three field lists
// are tabbed parameter strings of name "=" display name (an item without "=" shows its name).
// UI thread only, on the connection the alert store uses.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace services {

class AlertSettingsDialog : public QDialog {
public:
    /// AreaAlerts adds the rows of the two area events (and makes the save write them).
    AlertSettingsDialog(std::string_view templateFields, std::string_view hostFields, std::string_view visitorFields,
                        bool areaAlerts, QWidget* parent = nullptr);

    /// Stores the settings and the messages; false, after a box saying so and with nothing
    /// stored, when the password cannot be stored encrypted.
    bool Save();

    QTreeWidget* Messages() const { return lvMessages_; }
    /// The row of Key (event "." channel, letter case ignored); nullptr when none.
    QTreeWidgetItem* FindRow(std::string_view key) const;
    /// Opens the message editor on the selected row ("Ändra", a double click).
    void EditSelectedMessage();

private:
    void AddOrUpdateRow(std::string_view event, std::string_view channel, std::string_view subject,
                        std::string_view body, bool disabled);
    void SetRowTexts(QTreeWidgetItem* row, std::string_view subject, std::string_view body, bool disabled);
    void UpdateEditButton();

    std::string templateFields_;
    std::string hostFields_;
    std::string visitorFields_;
    bool areaAlerts_;
    QLineEdit* edSmtpServer_;
    QSpinBox* edSmtpPort_;
    QLineEdit* edSmtpUserID_;
    QLineEdit* edSmtpPassword_;
    QComboBox* cbSMSMethod_;
    QLineEdit* edSMSProvider_;
    QLineEdit* edSMSFrom_;
    QLineEdit* edEmailFrom_;
    QComboBox* cbEmailFld_;
    QComboBox* cbSMSNumberFld_;
    QComboBox* cbVisitorEmailFrom_;
    QComboBox* cbVisitorEmailFld_;
    QComboBox* cbVisitorSmsNumberFld_;
    QToolButton* btEditMessage_;
    QTreeWidget* lvMessages_;
};

/// Runs the dialog modally and saves on "OK"; true when it closed with "OK".
bool ShowAlertSettings(std::string_view templateFields, std::string_view hostFields, std::string_view visitorFields,
                       bool areaAlerts);

}  // namespace services
