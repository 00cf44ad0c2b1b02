// "Parametrar": a small name/value editor for a tabbed parameter string (the extra parameters of a
// Wi-Fi controller). Names can be edited and rows added, none deleted; a renamed row adds an item
// under its new name and leaves the old one. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QTableWidget;

namespace services {

class TdlgSetParams : public QDialog {
public:
    explicit TdlgSetParams(const std::string& params, QWidget* parent = nullptr);

    /// The parameters with every row's value written under its name; read after OK.
    const std::string& Params() const { return m_params; }

    QTableWidget* grid() const { return m_grid; }
    QPushButton* btnOk() const { return m_ok; }

private:
    void KeepEmptyLastRow();
    void WriteRows();

    std::string m_params;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Shows "Parametrar" on Params (a tabbed parameter string); on OK writes each row's value under
/// its name (the value of the first row of that name; an empty value as "Name=") and returns true.
bool EditParams(std::string& params);

}  // namespace services
