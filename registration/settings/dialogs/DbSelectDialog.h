// "Databasanslutning": the administrator chooses the visitor database as a file, an ODBC data
// source, an SQL Server database or a connection string of their own, with the user and password
// or the text and spreadsheet options (see DbSelectModel.h). Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "registration/settings/DbSelectModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace registration {

class DbSelectDialog : public QDialog {
    Q_OBJECT
public:
    DbSelectDialog(const std::vector<std::string>& odbcNames, QWidget* parent = nullptr);

    void Load(const DbSelectState& state);
    DbSelectState State() const;
    /// Shows the pages of the method and enables OK (after every change).
    void UpdatePages();
    /// "Ändra...": the connection string with the user and password edited in a properties dialog.
    void EditConnectionString();

private:
    /// The methods on the left: "Fil", "DSN (ODBC)", "MS SQL-Server", "Egen".
    void BuildMethodList();
    /// One page per method: the file with "Bläddra...", the data source, the server and database,
    /// the connection string with "Ändra...".
    void BuildMethodPages(const std::vector<std::string>& odbcNames);
    /// The option pages: none, user and password, text file options, spreadsheet options.
    void BuildOptionPages();
    void Browse();

    QListWidget* methods_;
    QStackedWidget* methodPages_;
    QStackedWidget* optionPages_;
    QLineEdit* path_;
    QComboBox* dataSource_;
    QLineEdit* server_;
    QLineEdit* database_;
    QLineEdit* connectionString_;
    QLineEdit* userId_;
    QLineEdit* password_;
    QCheckBox* textFieldNames_;
    QComboBox* delimiter_;
    QComboBox* textDelimiter_;
    QCheckBox* excelFieldNames_;
    QPushButton* ok_;
};

/// Shows the dialog on Source and Options; on OK rewrites both and returns true.
bool EditDataSource(std::string* source, std::string* options);
/// EditDataSource with an option string of UserID and Password; on OK the source is replaced and
/// the user and password read back from the options (both empty for a text or spreadsheet file).
bool SelectDatabase(std::string* source, std::string* userId, std::string* password);
/// The ODBC data-source names of unixODBC: the user's data sources, then the system's, duplicates
/// kept. Empty when there are none or no ini file can be read.
std::vector<std::string> ListOdbcDataSources();

}  // namespace registration
