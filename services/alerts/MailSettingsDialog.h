// The dialog "Epost inställningar" over the legacy mail settings file "MailSettings.cfg": the
// SMTP server and the texts of the older alert scheme. Templates are shown with the captions of
// the field list (a tabbed parameter string of name "=" caption) and stored with the names; the
// file's other lines stay where they are. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace services {

class TemplateBoxes;

class MailSettingsDialog : public QDialog {
public:
    /// Loads the file (every key empty when there is none) and shows page PageIndex first
    /// (1: the check-in message). The area pages are shown only with ShowAreaPages.
    MailSettingsDialog(int pageIndex, std::string_view fieldList, bool showAreaPages, QWidget* parent = nullptr);

    /// The file's lines with every key set from the controls; no value, after a box saying so,
    /// when a password cannot be stored encrypted.
    std::optional<std::vector<std::string>> SavedLines() const;

    QTabWidget* Pages() const { return pages_; }
    TemplateBoxes* Templates() const { return templates_; }

private:
    struct MessagePage {
        const char* key;  // key prefix: Standard, CheckedIn, Area, AreaResponse
        QTextEdit* subject;
        QTextEdit* body;
        QCheckBox* sendAtOnce;  // nullptr for the area pages
    };
    void UpdateSmtpEnabled();

    std::string fieldList_;
    bool showAreaPages_;
    std::vector<std::string> lines_;
    std::string from_;
    std::string profile_;
    std::string profilePassword_;
    QTabWidget* pages_;
    TemplateBoxes* templates_;
    std::vector<MessagePage> messages_;
    QRadioButton* rbSmtp_;
    QRadioButton* rbMapi_;
    std::vector<QWidget*> smtpControls_;
    QLineEdit* edFromName_;
    QLineEdit* edFromEmail_;
    QLineEdit* edServer_;
    QSpinBox* edPort_;
    QLineEdit* edUserID_;
    QLineEdit* edPassword_;
};

/// Runs the dialog modally; on "OK" writes the file and returns true. False on "Avbryt" and when
/// the file cannot be written (a box gives the reason and the old file stays).
bool ShowMailSettings(int pageIndex, std::string_view fieldList, bool showAreaPages);

}  // namespace services
