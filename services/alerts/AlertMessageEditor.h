// The dialog "Ändra meddelande": one alert message template, its subject (the sender for an SMS),
// its text and whether it is active. It edits copies; the caller gets the values back on "OK".
// Texts are Windows-1252, a body's lines end in CR LF; the field list is a tabbed parameter string
// of name "=" caption or bare captions.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QTextEdit;

namespace services {

class TemplateBoxes;

class AlertMessageEditor : public QDialog {
public:
    AlertMessageEditor(std::string_view title, std::string_view channel, std::string_view subject,
                       std::string_view body, bool disabled, std::string_view fieldList, QWidget* parent = nullptr);

    std::string Subject() const;
    /// The text box's lines, each followed by CR LF.
    std::string Body() const;
    bool Disabled() const;

    QTextEdit* SubjectBox() const { return edSubject_; }
    QTextEdit* BodyBox() const { return edBody_; }
    TemplateBoxes* Templates() const { return templates_; }

private:
    QLabel* lbSubject_;
    QTextEdit* edSubject_;
    QTextEdit* edBody_;
    QCheckBox* cbActive_;
    TemplateBoxes* templates_;
};

/// Runs the editor modally. On "OK" Subject, Body and Disabled get the edited values and the
/// result is true; on "Avbryt" they stay as passed and the result is false. Channel "SMS" (any
/// case) labels the subject as the sender.
bool EditAlertMessage(std::string_view title, std::string_view channel, std::string* subject, std::string* body,
                      bool* disabled, std::string_view fieldList);

}  // namespace services
