#include "themes/EditRuleDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/UiThread.h"
#include "themes/RecipientFilter.h"
#include "themes/StringListFile.h"

using namespace core::literals;

namespace themes {

namespace {

// The editable value list: filled on its first opening while it is still empty.
class ValueCombo : public QComboBox {
public:
    ValueCombo(std::function<void(QComboBox*)> fill, QWidget* parent) : QComboBox(parent), m_fill(std::move(fill)) {}

    void showPopup() override {
        if (count() == 0 && m_fill) {
            const QString typed = currentText();
            m_fill(this);
            setEditText(typed);
        }
        QComboBox::showPopup();
    }

private:
    std::function<void(QComboBox*)> m_fill;
};

// The display names of the map, in map order (an item without "=" shows as itself).
std::vector<std::string> DisplayNames(std::string_view fieldMap) {
    std::vector<std::string> names;
    const int count = core::CountTabbedItems(fieldMap);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, fieldMap);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        names.push_back(eq == std::string::npos ? item : item.substr(eq + 1));
    }
    return names;
}

}  // namespace

bool EditFilterRule(std::string_view field, std::string_view op, std::string_view value, std::string_view fieldMap,
                    std::string_view caption, const FilterValuesCallback& valuesCallback, std::string& rule) {
    rule.clear();
    if (!core::IsUiThread()) return false;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgEditRuleEx"));
    dialog.setWindowTitle(core::CpToQString("Ändra regel"_cp));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);

    auto* fieldBox = new QComboBox(&dialog);
    fieldBox->setObjectName(QStringLiteral("cbField"));
    fieldBox->setMaxVisibleItems(24);
    for (const auto& name : DisplayNames(fieldMap)) fieldBox->addItem(core::CpToQString(name));

    auto* conditionBox = new QComboBox(&dialog);
    conditionBox->setObjectName(QStringLiteral("cbCondition"));
    for (const auto& text : FilterConditionTexts()) conditionBox->addItem(core::CpToQString(text));

    QComboBox* valueList = nullptr;
    QLineEdit* valueEdit = nullptr;
    QWidget* valueBox = nullptr;
    if (valuesCallback) {
        valueList = new ValueCombo(
            [&](QComboBox* box) {
                box->addItem(QString());
                const std::string column = FilterColumnOfDisplay(core::QStringToCp(fieldBox->currentText()), fieldMap);
                for (const auto& line : SplitLines(valuesCallback(column))) box->addItem(core::CpToQString(line));
            },
            &dialog);
        valueList->setEditable(true);
        valueList->setInsertPolicy(QComboBox::NoInsert);
        valueBox = valueList;
    } else {
        valueEdit = new QLineEdit(&dialog);
        valueBox = valueEdit;
    }
    valueBox->setObjectName(QStringLiteral("cbValue"));
    const auto valueText = [&] { return valueList ? valueList->currentText() : valueEdit->text(); };
    const auto setValueText = [&](const QString& text) {
        if (valueList)
            valueList->setEditText(text);
        else
            valueEdit->setText(text);
    };

    const char* labels[] = {"Datafält", "Villkor", "Värde"};
    QWidget* boxes[] = {fieldBox, conditionBox, valueBox};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), &dialog);
        label->setBuddy(boxes[i]);
        grid->addWidget(label, 0, i);
        grid->addWidget(boxes[i], 1, i);
    }

    if (!field.empty()) {
        const std::string display = FilterDisplayOfColumn(field, fieldMap);
        fieldBox->setCurrentIndex(-1);
        for (int i = 0; i < fieldBox->count(); ++i) {
            if (core::IsSameText(core::QStringToCp(fieldBox->itemText(i)), display)) {
                fieldBox->setCurrentIndex(i);
                break;
            }
        }
        conditionBox->setCurrentIndex(-1);
        const auto& ops = FilterOperators();
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (core::IsSameText(ops[i], op)) conditionBox->setCurrentIndex(static_cast<int>(i));
        }
        setValueText(core::CpToQString(value));
    } else {
        fieldBox->setCurrentIndex(fieldBox->count() > 0 ? 0 : -1);
        conditionBox->setCurrentIndex(0);
        if (caption.empty()) dialog.setWindowTitle(QStringLiteral("Ny regel"));
    }
    if (!caption.empty()) dialog.setWindowTitle(core::CpToQString(caption));

    auto* ok = core::AddDialogButtons(dialog, layout).ok;

    const auto updateOk = [&] { ok->setEnabled(fieldBox->currentIndex() >= 0 && conditionBox->currentIndex() >= 0); };
    updateOk();
    QObject::connect(fieldBox, &QComboBox::currentIndexChanged, &dialog, updateOk);
    QObject::connect(conditionBox, &QComboBox::currentIndexChanged, &dialog, updateOk);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const char bad = ForbiddenFilterValueChar(core::QStringToCp(valueText()));
        if (bad != '\0') {
            core::ShowAppMessageBox(ForbiddenCharMessage(bad), "", core::MB_OK | core::MB_ICONWARNING);
            return;
        }
        dialog.accept();
    });

    if (dialog.exec() != QDialog::Accepted) return false;
    rule = FilterColumnOfDisplay(core::QStringToCp(fieldBox->currentText()), fieldMap) + "\t" +
           OperatorFromLabel(core::QStringToCp(conditionBox->currentText())) + "\t" + core::QStringToCp(valueText());
    return true;
}

}  // namespace themes
