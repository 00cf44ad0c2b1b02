/*
 * The constructor splits a connection string into rows and ConnectionString joins them again, so
 * the table itself is the only store of the edited string. A name sits in a plain table item and
 * its value in a QLineEdit cell widget, which can hide what is typed. A changed name runs
 * UpdateMasks, and TestConnection opens whatever the rows hold at that moment, accepted or not.
 */
#include "registration/settings/dialogs/ConnectionPropertiesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/MessageSink.h"
#include "core/TextCompare.h"
#include "core/db/Connection.h"
#include "core/db/ConnectionResolver.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/TranslateForm.h"
#include "registration/settings/DbSelectModel.h"

namespace registration {

namespace {

// The name is trimmed as in ConnectionString, so " PWD " is masked too; "UID" stays readable.
bool IsPasswordName(const QString& name) {
    const std::string n = core::QStringToCp(name.trimmed());
    return core::SameTextAscii(n, "Password") || core::SameTextAscii(n, "PWD");
}

}  // namespace

ConnectionPropertiesDialog::ConnectionPropertiesDialog(std::string_view connectionString, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgConnectionProperties"));
    setWindowTitle(QStringLiteral("Anslutningsegenskaper"));
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("tblItems"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Namn"), QStringLiteral("Värde")});
    table_->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [name, value] : core::ParseConnectionItems(connectionString)) AddRow(name, value);

    auto* add = new QPushButton(QStringLiteral("Lägg till"), this);
    auto* remove = new QPushButton(QStringLiteral("Ta bort"), this);
    auto* test = new QPushButton(QStringLiteral("Testa anslutning"), this);
    test->setObjectName(QStringLiteral("btnTest"));
    connect(add, &QPushButton::clicked, this, [this] { AddRow({}, {}); });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (table_->currentRow() >= 0) table_->removeRow(table_->currentRow());
    });
    connect(test, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(table_, &QTableWidget::itemChanged, this, [this] { UpdateMasks(); });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    row->addWidget(test);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(480, 320);
    core::TranslateForm(this, "");
}

void ConnectionPropertiesDialog::AddRow(const std::string& name, const std::string& value) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(core::CpToQString(name)));
    auto* edit = new QLineEdit(core::CpToQString(value), table_);
    edit->setFrame(false);
    table_->setCellWidget(row, 1, edit);
    // The row's edit exists only now, so this call is what masks a password loaded by the
    // constructor, where itemChanged is not yet connected.
    UpdateMasks();
}

void ConnectionPropertiesDialog::UpdateMasks() {
    for (int row = 0; row < table_->rowCount(); ++row) {
        auto* edit = qobject_cast<QLineEdit*>(table_->cellWidget(row, 1));
        const QTableWidgetItem* name = table_->item(row, 0);
        // The echo mode changes only the display; text() still gives the real value, so
        // ConnectionString is not affected by the masking.
        if (edit) edit->setEchoMode(name && IsPasswordName(name->text()) ? QLineEdit::Password : QLineEdit::Normal);
    }
}

std::string ConnectionPropertiesDialog::ConnectionString() const {
    // A vector of pairs keeps the row order and repeated names, which a map would lose. Names are
    // trimmed but values go in as typed, since a blank may belong to a password.
    std::vector<std::pair<std::string, std::string>> items;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* name = table_->item(row, 0);
        const auto* edit = qobject_cast<QLineEdit*>(table_->cellWidget(row, 1));
        if (!name || name->text().trimmed().isEmpty()) continue;
        items.emplace_back(core::QStringToCp(name->text().trimmed()),
                           edit ? core::QStringToCp(edit->text()) : std::string());
    }
    return JoinConnectionItems(items);
}

std::string ConnectionPropertiesDialog::TestConnection() {
    static constexpr std::string_view kTestName = "orvanta_connection_test";
    std::string error;
    std::string result;
    {
        // The handle db lives in this block so that it is gone before CloseConnection: Qt requires
        // that no QSqlDatabase still refers to a connection when it is removed.
        const QSqlDatabase db = core::OpenConnection(ConnectionString(), "", "", kTestName, &error);
        // An empty error text is replaced by a fixed message, so a failure does not give an empty
        // result. The text also selects the icon below, so "OK" must stay the exact success value.
        result = db.isOpen() ? std::string("OK") : (error.empty() ? std::string("Anslutningen misslyckades") : error);
    }
    core::CloseConnection(kTestName);
    core::ShowMessageBoxFlags(result, result == "OK" ? core::MB_ICONINFORMATION : core::MB_ICONERROR);
    return result;
}

}  // namespace registration
