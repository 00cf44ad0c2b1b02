// "Anslutningsegenskaper": a connection string's "name=value;" items as rows that can be added,
// changed and removed (password values masked), and "Testa anslutning", which opens the string
// and shows "OK" or the first error. Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QTableWidget;

namespace registration {

class ConnectionPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionPropertiesDialog(std::string_view connectionString, QWidget* parent = nullptr);
    /// The rows as "name=value;" items; rows without a name are left out.
    std::string ConnectionString() const;
    void AddRow(const std::string& name, const std::string& value);
    /// Opens the string as it stands; "OK" or the first error, also shown in a message box.
    std::string TestConnection();

private:
    void UpdateMasks();
    QTableWidget* table_;
};

}  // namespace registration
