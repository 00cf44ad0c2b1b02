// "Inställningar vid larm": the alarm printers and their layouts, the list layout of the mailed
// PDF, the mail's subject, text and switch, and its recipients. Works on the evacuation list's
// variables (AlarmList.h); they change only on OK. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QToolButton;
class QPushButton;

namespace services {

/// The windows the dialog opens, replaceable for tests. Empty members use the program's own:
/// the printer-button editor, the alert message editor and "Välj kunder".
struct AlarmSettingsWindows {
    /// Button, layout folder, caption, options; true on OK with Button edited.
    std::function<bool(std::string& button, std::string_view folder, std::string_view caption,
                       std::string_view options)>
        editPrinterButton;
    /// Title, channel, subject, body, disabled flag, template fields; true on OK with the three
    /// values edited.
    std::function<bool(std::string_view title, std::string_view channel, std::string& subject, std::string& body,
                       bool& disabled, std::string_view templateFields)>
        editMessage;
    /// As SelectFromCheckList.
    std::function<bool(std::string& selected, std::string_view entries, std::string_view options)> selectFromCheckList;
};
AlarmSettingsWindows& AlarmSettingsDialogWindows();

/// Shows the dialog over the message template fields; true, the variables written, on OK.
bool ShowAlarmSettings(std::string_view templateFields);

class AlarmSettingsDialog : public QDialog {
public:
    explicit AlarmSettingsDialog(std::string_view templateFields, QWidget* parent = nullptr);
    /// Writes the variables back (what OK does before the dialog closes).
    void Save() const;

    // For the tests and the picture of the dialog.
    QTreeWidget* Printers() const { return m_printers; }
    QToolButton* NewButton() const { return m_new; }
    QToolButton* EditButton() const { return m_edit; }
    QToolButton* DeleteButton() const { return m_delete; }
    QComboBox* PdfLayout() const { return m_pdfLayout; }
    QLineEdit* Subject() const { return m_subject; }
    QPlainTextEdit* Body() const { return m_body; }
    QLineEdit* Recipients() const { return m_recipients; }
    QPushButton* MessageButton() const { return m_messageButton; }
    QPushButton* RecipientsButton() const { return m_recipientsButton; }

    void NewPrinter();
    void EditPrinter();
    void DeletePrinter();
    void EditMessage();
    void ChooseRecipients();

private:
    void AddRow(const std::string& button);
    void SetRow(int row, const std::string& button);
    void UpdateButtons();
    void ShowBody(const std::string& body);

    std::string m_templateFields;
    bool m_disabled = false;
    std::string m_bodyText;  // the mail text with display names, line breaks as CR LF
    QTreeWidget* m_printers = nullptr;
    QToolButton* m_new = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
    QComboBox* m_pdfLayout = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLineEdit* m_recipients = nullptr;
    QPushButton* m_messageButton = nullptr;
    QPushButton* m_recipientsButton = nullptr;
};

}  // namespace services
