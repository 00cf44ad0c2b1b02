/*
 * Builds the dialog that picks a data source and turns its fields into a source string and a
 * tabbed option string. EditDataSource has OpenDbSelectState make a DbSelectState of the two
 * strings, hands it to Load, and after OK passes State to AcceptDbSelectState, which writes them
 * back. While the dialog is open, changes to the choice reach UpdatePages, which takes a fresh
 * State and derives the visible pages and the OK button from it. Pages are found by number, so the
 * order in which they are built is tied to the method and option numbers.
 */
#include "registration/settings/dialogs/DbSelectDialog.h"

#include <sql.h>
#include <sqlext.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "core/ui/TranslateForm.h"
#include "registration/settings/dialogs/ConnectionPropertiesDialog.h"

namespace registration {

namespace {

// Program text in the code page. A std::string lands here and a plain literal in the overload
// below, so passing c_str() would switch the decoding to UTF-8.
QString Q(std::string_view text) { return core::CpToQString(text); }
// The dialog's own texts: UTF-8 literals of this source.
QString Q(const char* literal) { return QString::fromUtf8(literal); }
std::string Cp(const QString& text) { return core::QStringToCp(text); }

// The file dialog's filter: the program's filter text in Qt's form, SQLite first.
QString BrowseFilter() {
    // Qt separates the entries with ";;" and starts on the first one, as Browse names no selected
    // filter.
    return QStringLiteral(
        "SQLite (*.sqlite *.sqlite3 *.db3);;"
        "Alla databaser (*.dbf *.db *.xls *.xlsx *.mdb *.txt *.cst *.asc *.tab *.skv *.csv);;"
        "dBase (*.dbf);;Paradox (*.db);;Excel (*.xls *.xlsx);;Access (*.mdb);;"
        "Textfiler (*.txt *.cst *.asc *.tab *.skv *.csv)");
}

// The numbers are the positions at which BuildOptionPages adds its pages; a page inserted there
// shifts them. Values without a case give 0, the empty page.
int PageIndex(DbOptionPage page) {
    switch (page) {
        case DbOptionPage::DB:
            return 1;
        case DbOptionPage::Text:
            return 2;
        case DbOptionPage::Excell:
            return 3;
    }
    return 0;
}

}  // namespace

// The Build methods come first because the layouts and connections below use the widgets they
// create.
DbSelectDialog::DbSelectDialog(const std::vector<std::string>& odbcNames, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSelectDatabase"));
    setWindowTitle(Q("Databasanslutning"));
    BuildMethodList();
    BuildMethodPages(odbcNames);
    BuildOptionPages();

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("btnOK"));
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(methodPages_);
    right->addWidget(optionPages_);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(methods_);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(560, 300);

    // Connected only now that ok_ and both page stacks exist, since UpdatePages uses them all. A
    // further field that decides the option page or whether OK is allowed needs a connection here
    // as well.
    connect(methods_, &QListWidget::currentRowChanged, this, [this] { UpdatePages(); });
    for (QLineEdit* edit : {path_, server_, database_, connectionString_})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePages(); });
    connect(dataSource_, &QComboBox::currentIndexChanged, this, [this] { UpdatePages(); });

    core::TranslateForm(this, "");
    // The row signal comes only when the current row changes, so UpdatePages is also called
    // outright to give the pages and OK a defined start.
    methods_->setCurrentRow(0);
    UpdatePages();
}

void DbSelectDialog::BuildMethodList() {
    // The method list is built with all six methods, numbered by position; the last two are not
    // offered here.
    methods_ = new QListWidget(this);
    methods_->setObjectName(QStringLiteral("lbMethods"));
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon,     QStyle::SP_DriveNetIcon,
                                            QStyle::SP_ComputerIcon, QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_DirHomeIcon,  QStyle::SP_DriveHDIcon};
    const char* names[] = {"Fil", "DSN (ODBC)", "MS SQL-Server", "Egen", "Active Directory", "Plugin"};
    for (int i = 0; i < 6; ++i) {
        auto* item = new QListWidgetItem(style()->standardIcon(icons[i]), Q(names[i]), methods_);
        // The method number travels with the item, so Load and State do not depend on the row it
        // stands in.
        item->setData(Qt::UserRole, i);
    }
    // takeItem hands the item over to the caller, hence the delete. Row 5 goes before row 4,
    // because taking 4 first would move the last item up to 4 and leave nothing at 5.
    delete methods_->takeItem(5);
    delete methods_->takeItem(4);
    methods_->setFixedWidth(150);
}

void DbSelectDialog::BuildMethodPages(const std::vector<std::string>& odbcNames) {
    // The pages and fields are created without a parent; the layouts and the stack take ownership
    // when they are added.
    methodPages_ = new QStackedWidget(this);
    auto* filePage = new QWidget;
    filePage->setObjectName(QStringLiteral("File"));
    path_ = new QLineEdit;
    path_->setObjectName(QStringLiteral("edPath"));
    auto* browse = new QPushButton(Q("Bläddra..."));
    browse->setObjectName(QStringLiteral("btnBrowse"));
    auto* fileLayout = new QFormLayout(filePage);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(path_);
    fileRow->addWidget(browse);
    fileLayout->addRow(Q("Sökväg"), fileRow);

    auto* dsnPage = new QWidget;
    dsnPage->setObjectName(QStringLiteral("DSN"));
    dataSource_ = new QComboBox;
    dataSource_->setObjectName(QStringLiteral("cbDataSource"));
    dataSource_->setMaxVisibleItems(24);
    for (const std::string& name : odbcNames) dataSource_->addItem(Q(name));
    // A combo box selects its first entry as soon as one is added; -1 undoes that, so that no data
    // source counts as chosen until the user or Load picks one.
    dataSource_->setCurrentIndex(-1);
    (new QFormLayout(dsnPage))->addRow(Q("Datakälla"), dataSource_);

    auto* sqlPage = new QWidget;
    sqlPage->setObjectName(QStringLiteral("MsSQL"));
    server_ = new QLineEdit;
    server_->setObjectName(QStringLiteral("edServer"));
    database_ = new QLineEdit;
    database_->setObjectName(QStringLiteral("edDatabase"));
    auto* sqlLayout = new QFormLayout(sqlPage);
    sqlLayout->addRow(Q("Server"), server_);
    sqlLayout->addRow(Q("Databas"), database_);

    auto* ownPage = new QWidget;
    ownPage->setObjectName(QStringLiteral("ConnectionString"));
    connectionString_ = new QLineEdit;
    connectionString_->setObjectName(QStringLiteral("edConnectionString"));
    auto* change = new QPushButton(Q("Ändra..."));
    change->setObjectName(QStringLiteral("btnChange"));
    auto* ownRow = new QHBoxLayout;
    ownRow->addWidget(connectionString_);
    ownRow->addWidget(change);
    (new QFormLayout(ownPage))->addRow(Q("Anslutningssträng"), ownRow);
    // The order must follow the method numbers 0 to 3, because UpdatePages uses the method itself
    // as the page index.
    for (QWidget* page : {filePage, dsnPage, sqlPage, ownPage}) methodPages_->addWidget(page);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(change, &QPushButton::clicked, this, [this] { EditConnectionString(); });
}

void DbSelectDialog::BuildOptionPages() {
    optionPages_ = new QStackedWidget(this);
    auto* nilPage = new QWidget;
    nilPage->setObjectName(QStringLiteral("Nil"));
    auto* dbPage = new QWidget;
    dbPage->setObjectName(QStringLiteral("DB"));
    userId_ = new QLineEdit;
    userId_->setObjectName(QStringLiteral("edUserID"));
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("edPassword"));
    password_->setEchoMode(QLineEdit::Password);
    auto* dbLayout = new QFormLayout(dbPage);
    dbLayout->addRow(Q("AnvändarID"), userId_);
    dbLayout->addRow(Q("Lösenord"), password_);

    auto* textPage = new QWidget;
    textPage->setObjectName(QStringLiteral("Text"));
    textFieldNames_ = new QCheckBox(Q("Fältnamn är inkluderade"));
    textFieldNames_->setObjectName(QStringLiteral("chkTextFieldNames"));
    delimiter_ = new QComboBox;
    delimiter_->setObjectName(QStringLiteral("cbDelimiter"));
    // Editable, so that Load can show and State return a delimiter that is not among the three
    // choices; a fixed list would ignore such a text.
    delimiter_->setEditable(true);
    delimiter_->addItems({QStringLiteral("{Tab}"), QStringLiteral("{Semi}"), QStringLiteral("{Komma}")});
    textDelimiter_ = new QComboBox;
    textDelimiter_->setObjectName(QStringLiteral("cbTextDelimiter"));
    textDelimiter_->setEditable(true);
    for (const std::string& choice : TextDelimiterChoices()) textDelimiter_->addItem(Q(choice));
    // Hidden from the user, but Load still fills it and State still reads it, so the value passes
    // through the dialog.
    textDelimiter_->setVisible(false);
    auto* textLayout = new QFormLayout(textPage);
    textLayout->addRow(textFieldNames_);
    textLayout->addRow(Q("Avgränsare"), delimiter_);
    textLayout->addRow(textDelimiter_);

    auto* excelPage = new QWidget;
    excelPage->setObjectName(QStringLiteral("Excell"));
    excelFieldNames_ = new QCheckBox(Q("Fältnamn är inkluderade"));
    excelFieldNames_->setObjectName(QStringLiteral("chkExcelFieldNames"));
    (new QFormLayout(excelPage))->addRow(excelFieldNames_);
    // PageIndex relies on this order: none 0, user and password 1, text 2, spreadsheet 3.
    for (QWidget* page : {nilPage, dbPage, textPage, excelPage}) optionPages_->addWidget(page);
    optionPages_->setCurrentIndex(PageIndex(DbOptionPage::DB));
}

// Fills every field, including those on pages that are not showing, so switching the method keeps
// what the others hold. Setting the path, server and the like already triggers UpdatePages on
// half-loaded fields; the call at the end settles the result.
void DbSelectDialog::Load(const DbSelectState& state) {
    userId_->setText(Q(state.userId));
    password_->setText(Q(state.password));
    textFieldNames_->setChecked(state.textFieldNames);
    delimiter_->setCurrentText(Q(state.delimiter));
    textDelimiter_->setCurrentText(Q(state.textDelimiter));
    excelFieldNames_->setChecked(state.excelFieldNames);
    // Looks for the item by its stored number. A method that is not in the list leaves the current
    // row as it was.
    for (int row = 0; row < methods_->count(); ++row)
        if (methods_->item(row)->data(Qt::UserRole).toInt() == static_cast<int>(state.method))
            methods_->setCurrentRow(row);
    path_->setText(Q(state.path));
    // findText matches the whole name with its case and gives -1 for a name that is not listed,
    // which clears the selection just as an empty name does.
    dataSource_->setCurrentIndex(state.dataSource.empty() ? -1 : dataSource_->findText(Q(state.dataSource)));
    server_->setText(Q(state.server));
    database_->setText(Q(state.database));
    connectionString_->setText(Q(state.connectionString));
    UpdatePages();
}

// Reads all fields whatever the method, so the result can hold a path and a server at once; the
// method tells which of them counts.
DbSelectState DbSelectDialog::State() const {
    DbSelectState state;
    const QListWidgetItem* item = methods_->currentItem();
    // Without a current item the method falls back to 0, the file.
    state.method = static_cast<DbMethod>(item ? item->data(Qt::UserRole).toInt() : 0);
    state.path = Cp(path_->text());
    // Index -1 means nothing is chosen and is returned as an empty name.
    state.dataSource = dataSource_->currentIndex() >= 0 ? Cp(dataSource_->currentText()) : std::string();
    state.server = Cp(server_->text());
    state.database = Cp(database_->text());
    state.connectionString = Cp(connectionString_->text());
    state.userId = Cp(userId_->text());
    state.password = Cp(password_->text());
    state.textFieldNames = textFieldNames_->isChecked();
    state.delimiter = Cp(delimiter_->currentText());
    state.textDelimiter = Cp(textDelimiter_->currentText());
    state.excelFieldNames = excelFieldNames_->isChecked();
    return state;
}

// Works from one snapshot so that the pages and OK agree. With method 2, for example, the method
// stack shows its third page, server and database, while the option page comes from
// DbSelectOptionPage and PageIndex.
void DbSelectDialog::UpdatePages() {
    const DbSelectState state = State();
    methodPages_->setCurrentIndex(static_cast<int>(state.method));
    optionPages_->setCurrentIndex(PageIndex(DbSelectOptionPage(state)));
    ok_->setEnabled(DbSelectCanAccept(state));
}

void DbSelectDialog::Browse() {
    // Starts from the path already entered. A cancelled file dialog returns an empty string, and
    // the old path then stays.
    const QString file = QFileDialog::getOpenFileName(this, QString(), path_->text(), BrowseFilter());
    if (!file.isEmpty()) path_->setText(file);
}

// The user and password are kept in their own fields, so they are merged into the string for the
// properties dialog and taken out again afterwards.
void DbSelectDialog::EditConnectionString() {
    std::string text =
        PutCredentialsIntoConnectionString(Cp(connectionString_->text()), Cp(userId_->text()), Cp(password_->text()));
    ConnectionPropertiesDialog properties(text, this);
    // On Cancel the text remains the merged string, so the steps below must run in that case too:
    // they separate the credentials again before the string is shown.
    if (properties.exec() == QDialog::Accepted) text = properties.ConnectionString();
    std::string userId = Cp(userId_->text());
    std::string password = Cp(password_->text());
    TakeCredentialsFromConnectionString(&text, &userId, &password);
    userId_->setText(Q(userId));
    password_->setText(Q(password));
    // Setting the text triggers UpdatePages when it differs from the old one, so no call is needed
    // here.
    connectionString_->setText(Q(text));
}

// The ODBC names are read anew at each call, and the same list serves the combo box and
// OpenDbSelectState. Cancel returns before anything is written, leaving both strings untouched.
bool EditDataSource(std::string* source, std::string* options) {
    const std::vector<std::string> odbcNames = ListOdbcDataSources();
    DbSelectDialog dialog(odbcNames);
    dialog.Load(OpenDbSelectState(*source, *options, odbcNames));
    if (dialog.exec() != QDialog::Accepted) return false;
    DbSelectState state = dialog.State();
    AcceptDbSelectState(state, source, options);
    return true;
}

bool SelectDatabase(std::string* source, std::string* userId, std::string* password) {
    // Starts from an empty option string, so UserID and Password are the only options passed in.
    std::string options = core::SetTabbedParam("UserID", *userId, "");
    options = core::SetTabbedParam("Password", *password, options);
    // The edited options live in the local string; on Cancel the caller's source, user and
    // password all keep their values.
    if (!EditDataSource(source, &options)) return false;
    *userId = core::GetTabbedParam("UserID", options);
    *password = core::GetTabbedParam("Password", options);
    return true;
}

std::vector<std::string> ListOdbcDataSources() {
    std::vector<std::string> names;
    SQLHENV env = SQL_NULL_HENV;
    // Without an environment handle there is nothing to free, and the caller gets an empty list.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
    // The driver manager requires the ODBC version to be set before the environment is used for
    // other calls.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Two passes, as each FIRST value restricts the fetches that follow to its own kind. User
    // sources A and B with a system source B give A, B, B.
    for (SQLUSMALLINT first : {SQLUSMALLINT(SQL_FETCH_FIRST_USER), SQLUSMALLINT(SQL_FETCH_FIRST_SYSTEM)}) {
        SQLUSMALLINT direction = first;
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
        SQLCHAR description[512];
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        // SQL_NO_DATA ends the pass, and so does an error. Success with info, such as a
        // description cut to its buffer, still counts, so the name is kept.
        while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                            sizeof description, &descriptionLength))) {
            // unixODBC hands the names over as the ini file holds them (UTF-8 here).
            names.push_back(Cp(QString::fromUtf8(reinterpret_cast<const char*>(name))));
            // From the second call on, the listing continues where it stood; repeating the FIRST
            // value would return the same name forever.
            direction = SQL_FETCH_NEXT;
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

}  // namespace registration
