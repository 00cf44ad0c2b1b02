#include "services/alerts/EditFieldDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/DateTime.h"
#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "services/alerts/FieldTokenEditing.h"

namespace services {

using namespace core::literals;

namespace {

constexpr std::string_view kStandard = "Standard";
constexpr std::string_view kLongDate = "Långt datum"_cp;
const char* const kDateFormats[] = {"Standard", "Långt datum", "YYYY-MM-DD",
                                    "YY-MM-DD", "D MMM YYYY",  "D Mmmm YYYY",
                                    "MMM-YY",   "MMMM-YYYY",   "Dddd'en den' d mmmm YYYY"};

struct DateCode {
    const char* caption;  // UTF-8
    const char* code;     // nullptr: an entry without action
};
const DateCode kDateCodes[] = {
    {"yy - År som 2 siffror", "yy"},
    {"yyyy - År som 4 siffror", "yyyy"},
    {"m - Månad som siffra", "m"},
    {"mm - Månad som 2 siffror", "mm"},
    {"mmm - Månad som kort text", "mmm"},
    {"mmmm - Månad som text", "mmmm"},
    {"d - Dag som siffra", "d"},
    {"dd - Dag som 2 siffror", "dd"},
    {"ddd - Dag som kort text", "ddd"},
    {"dddd - Dag som text", "dddd"},
    {"ddddd - Standarddatum", "ddddd"},
    {"dddddd - Långt datum", "dddddd"},
    {nullptr, nullptr},  // separator
    {"h - Timme", "h"},
    {"hh - Timme som 2 siffror", "hh"},
    {"n - Minut", "n"},
    {"nn - Minut som 2 siffror", "nn"},
    {"s - Sekund", "s"},
    {"ss - Sekund som 2 siffror", "ss"},
    {"t - Standardtid", nullptr},
    {"tt - Lång tid", nullptr},
};

// A whole 32-bit number, "*" read as 0.
bool ReadCutNumber(std::string_view text, int* value) {
    if (text == "*") {
        *value = 0;
        return true;
    }
    return core::TryStrToInt32(text, value);
}

std::string Caption(std::string_view item) {
    const std::size_t eq = item.find('=');
    return std::string(eq == std::string_view::npos ? item : item.substr(eq + 1));
}

std::string WithDbMarker(std::string_view field) {
    std::string text(field);
    if (text.find('[') == std::string::npos && text.find(':') == std::string::npos) text += "[DB]";
    return text;
}

}  // namespace

FieldFormatChoice ReadFieldFormat(std::string_view format) {
    FieldFormatChoice choice;
    if (core::IsSameText(format.substr(0, 5), "date|")) {
        choice.date = true;
        const std::string_view rest = format.substr(5);
        choice.dateFormat = core::IsSameText(rest, "long") ? std::string("long") : std::string(rest);
        return choice;
    }
    int start = 0;
    int count = 0;
    const std::size_t comma = format.find(',');
    if (comma != std::string_view::npos) {
        std::string_view countText = format.substr(comma + 1);
        countText = countText.substr(0, countText.find('&'));
        if (!ReadCutNumber(format.substr(0, comma), &start) || !ReadCutNumber(countText, &count)) return choice;
        if (count == -start) return choice;
        if (start < 0 || count < 0) {
            choice.fromEnd = true;
            choice.start = -start;
            choice.count = -count;
        } else {
            choice.start = start;
            choice.count = count;
        }
        return choice;
    }
    if (core::TryStrToInt32(format, &count)) {
        choice.fromEnd = count < 0;
        choice.count = count < 0 ? -count : count;
    }
    return choice;
}

std::string FieldChoiceResult(std::string_view fieldText, const FieldFormatChoice& choice) {
    if (choice.date) {
        if (choice.dateFormat.empty()) return std::string(fieldText);
        return WithDbMarker(fieldText) + "\tdate|" + choice.dateFormat;
    }
    if (choice.start == 0 && choice.count == 0) return std::string(fieldText);
    const int sign = choice.fromEnd ? -1 : 1;
    std::string result = WithDbMarker(fieldText) + "\t";
    if (choice.start != 0) result += std::to_string(sign * choice.start) + ",";
    result += std::to_string(sign * choice.count);
    return result;
}

EditFieldDialog::EditFieldDialog(std::string_view caption, std::string_view name, std::string_view format,
                                 std::string_view fieldList, QWidget* parent)
    : QDialog(parent), fieldList_(fieldList) {
    setObjectName(QStringLiteral("dlgEditField"));
    setWindowTitle(caption.empty() ? QStringLiteral("Datafält") : core::CpToQString(caption));

    cbField_ = new QComboBox(this);
    cbField_->setObjectName(QStringLiteral("cbField"));
    cbField_->setMaxVisibleItems(48);
    cbField_->setMinimumWidth(260);
    const int items = core::CountTabbedItems(fieldList);
    for (int i = 0; i < items; ++i) cbField_->addItem(core::CpToQString(Caption(core::GetTabbedItem(i, fieldList))));
    if (cbField_->count() == 0) {
        cbField_->setEditable(true);
        cbField_->setEditText(core::CpToQString(name));
    } else {
        auto find = [&](std::string_view text) {
            for (int i = 0; i < cbField_->count(); ++i)
                if (core::IsSameText(core::QStringToCp(cbField_->itemText(i)), text)) return i;
            return -1;
        };
        int index = find(name);
        if (index < 0)
            index = name.find('[') != std::string_view::npos ? find(core::TextBefore("[", name))
                                                             : find(std::string(name) + "[DB]");
        cbField_->setCurrentIndex(index < 0 ? 0 : index);
    }

    auto* group = new QGroupBox(QStringLiteral("Formatering"), this);
    group->setObjectName(QStringLiteral("gbFormat"));
    rbText_ = new QRadioButton(QStringLiteral("Text"), group);
    rbText_->setObjectName(QStringLiteral("rbText"));
    rbDate_ = new QRadioButton(QStringLiteral("Datum"), group);
    rbDate_->setObjectName(QStringLiteral("rbDate"));
    cbDirection_ = new QComboBox(group);
    cbDirection_->setObjectName(QStringLiteral("cbDirection"));
    cbDirection_->addItems({QStringLiteral("Början"), QStringLiteral("Slutet")});
    edStart_ = new QSpinBox(group);
    edStart_->setObjectName(QStringLiteral("edStart"));
    edCount_ = new QSpinBox(group);
    edCount_->setObjectName(QStringLiteral("edCount"));
    for (QSpinBox* spin : {edStart_, edCount_}) spin->setRange(0, 100);
    cbDateFormat_ = new QComboBox(group);
    cbDateFormat_->setObjectName(QStringLiteral("cbDateFormat"));
    cbDateFormat_->setEditable(true);
    cbDateFormat_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kDateFormats) cbDateFormat_->addItem(QString::fromUtf8(item));
    cbDateFormat_->setMinimumWidth(200);

    dateCodes_ = new QMenu(this);
    dateCodes_->setObjectName(QStringLiteral("pmDateCodes"));
    for (const DateCode& code : kDateCodes) {
        if (!code.caption) {
            dateCodes_->addSeparator();
            continue;
        }
        QAction* action = dateCodes_->addAction(QString::fromUtf8(code.caption));
        if (!code.code) continue;
        action->setData(QString::fromLatin1(code.code));
        connect(action, &QAction::triggered, this,
                [this, action] { cbDateFormat_->lineEdit()->insert(action->data().toString()); });
    }
    connect(dateCodes_, &QMenu::aboutToShow, this, &EditFieldDialog::RefreshDateCodes);
    cbDateFormat_->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbDateFormat_->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { dateCodes_->popup(cbDateFormat_->lineEdit()->mapToGlobal(pos)); });

    auto* grid = new QGridLayout(group);
    grid->addWidget(rbText_, 0, 0, 1, 2);
    grid->addWidget(cbDirection_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Startposition"), group), 2, 0);
    grid->addWidget(edStart_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Antal tecken"), group), 3, 0);
    grid->addWidget(edCount_, 3, 1);
    grid->addWidget(rbDate_, 4, 0, 1, 2);
    grid->addWidget(cbDateFormat_, 5, 1);
    grid->setColumnMinimumWidth(0, 110);

    const FieldFormatChoice choice = ReadFieldFormat(format);
    (choice.date ? rbDate_ : rbText_)->setChecked(true);
    cbDirection_->setCurrentIndex(choice.fromEnd ? 1 : 0);
    edStart_->setValue(choice.start);
    edCount_->setValue(choice.count);
    if (choice.dateFormat.empty())
        cbDateFormat_->setCurrentIndex(0);
    else if (choice.dateFormat == "long")
        cbDateFormat_->setCurrentIndex(1);
    else
        cbDateFormat_->setEditText(core::CpToQString(choice.dateFormat));
    connect(rbText_, &QRadioButton::toggled, this, &EditFieldDialog::UpdateEnabled);
    UpdateEnabled();

    auto* layout = new QVBoxLayout(this);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("Fält"), this));
    fieldRow->addWidget(cbField_, 1);
    layout->addLayout(fieldRow);
    layout->addWidget(group);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    core::TranslateForm(this, "");
}

void EditFieldDialog::UpdateEnabled() {
    const bool text = rbText_->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(cbDirection_), static_cast<QWidget*>(edStart_), static_cast<QWidget*>(edCount_)})
        w->setEnabled(text);
    cbDateFormat_->setEnabled(!text);
}

void EditFieldDialog::RefreshDateCodes() {
    const core::TDateTime now = core::Now();
    for (QAction* action : dateCodes_->actions()) {
        if (action->isSeparator() || !action->data().isValid()) continue;
        const std::string code = core::QStringToCp(action->data().toString());
        const std::string caption = core::QStringToCp(action->text());
        const std::size_t paren = caption.find(" (");
        action->setText(core::CpToQString(caption.substr(0, paren) + " ( " + core::FormatDateTime(code, now) + " )"));
    }
}

std::string EditFieldDialog::Result() const {
    FieldFormatChoice choice;
    choice.date = rbDate_->isChecked();
    const std::string dateFormat = core::QStringToCp(cbDateFormat_->currentText());
    if (dateFormat == kLongDate)
        choice.dateFormat = "long";
    else if (dateFormat != kStandard)
        choice.dateFormat = dateFormat;
    choice.fromEnd = cbDirection_->currentIndex() == 1;
    choice.start = edStart_->value();
    choice.count = edCount_->value();
    return FieldChoiceResult(core::QStringToCp(cbField_->currentText()), choice);
}

std::string EditFieldDialog::FieldList() const {
    const std::string field = core::QStringToCp(cbField_->currentText());
    const bool listed =
        cbField_->currentIndex() >= 0 && cbField_->itemText(cbField_->currentIndex()) == cbField_->currentText();
    if (listed || field.empty() || core::HasListItem(field, fieldList_, "\t")) return fieldList_;
    return core::AppendListItem(field, fieldList_, "\t");
}

bool ShowEditFieldDialog(std::string_view caption, std::string_view name, std::string_view format, std::string* result,
                         std::string* fieldList) {
    EditFieldDialog dialog(caption, name, format, *fieldList, QApplication::activeWindow());
    result->clear();
    if (dialog.exec() != QDialog::Accepted) return false;
    *result = dialog.Result();
    *fieldList = dialog.FieldList();
    return true;
}

void EditFieldTokenAtCaret(std::string fieldList, QTextEdit* edit) {
    const std::string token = GetFieldTokenAtCaret(edit);
    std::string result;
    if (token.empty())
        ShowEditFieldDialog("Infoga datafält"_cp, "", "", &result, &fieldList);
    else
        ShowEditFieldDialog("Ändra datafält"_cp, token.substr(0, token.find('\t')),
                            token.find('\t') == std::string::npos ? std::string() : token.substr(token.find('\t') + 1),
                            &result, &fieldList);
    if (result.empty()) return;
    edit->setFocus();
    const std::size_t tab = result.find('\t');
    if (tab != std::string::npos) result.erase(tab, 1);
    ReplaceFieldTokenAtCaret(result, edit);
}

}  // namespace services
