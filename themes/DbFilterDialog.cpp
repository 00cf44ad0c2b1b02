#include "themes/DbFilterDialog.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/UiThread.h"
#include "themes/RecipientFilter.h"

using namespace core::literals;

namespace themes {

namespace {

void SetRow(QTreeWidgetItem* row, std::string_view display, std::string_view condition, std::string_view value) {
    row->setText(0, core::CpToQString(display));
    row->setText(1, core::CpToQString(condition));
    row->setText(2, core::CpToQString(value));
}

// Shows a rule the rule dialog returned (column TAB operator TAB value) in Row.
void SetRowFromRule(QTreeWidgetItem* row, const std::string& rule, std::string_view fieldMap) {
    const std::size_t tab1 = rule.find('\t');
    const std::size_t tab2 = rule.find('\t', tab1 + 1);
    const std::string column = rule.substr(0, tab1);
    const std::string op = rule.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string value = tab2 == std::string::npos ? std::string() : rule.substr(tab2 + 1);
    SetRow(row, FilterDisplayOfColumn(column, fieldMap), OperatorLabel(op), value);
}

QAction* AddTool(QToolBar* bar, const char* name, const char* themeIcon, QStyle::StandardPixmap fallback,
                 const QString& text) {
    auto* action =
        bar->addAction(QIcon::fromTheme(QString::fromLatin1(themeIcon), bar->style()->standardIcon(fallback)), text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

bool EditRecipientFilter(std::string& filter, std::string_view fieldMap, std::string_view caption,
                         const FilterValuesCallback& valuesCallback) {
    if (!core::IsUiThread()) return false;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgDbFilter"));
    dialog.setWindowTitle(caption.empty() ? QStringLiteral("Datafilter") : core::CpToQString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tools = new QToolBar(&dialog);
    auto* acNew = AddTool(tools, "acNew", "document-new", QStyle::SP_FileIcon, QStringLiteral("Ny"));
    auto* acEdit = AddTool(tools, "acEdit", "document-properties", QStyle::SP_FileDialogDetailedView,
                           core::CpToQString("Ändra"_cp));
    auto* acDelete = AddTool(tools, "acDelete", "edit-delete", QStyle::SP_TrashIcon, QStringLiteral("Ta bort"));
    layout->addWidget(tools);

    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("lvRules"));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels({QString::fromUtf8("Datafält"), QStringLiteral("Villkor"), QString::fromUtf8("Värde")});
    list->setColumnWidth(0, 80);
    list->setColumnWidth(1, 130);
    list->setColumnWidth(2, 98);
    layout->addWidget(list);
    for (const FilterRule& rule : SplitRecipientFilter(filter)) {
        SetRow(new QTreeWidgetItem(list), FilterDisplayOfColumn(rule.field, fieldMap), OperatorLabel(rule.op),
               rule.value);
    }

    auto* ok = core::AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    const auto selectedRow = [list]() -> QTreeWidgetItem* {
        const auto selected = list->selectedItems();
        return selected.isEmpty() ? nullptr : selected.first();
    };
    QObject::connect(acNew, &QAction::triggered, &dialog, [&] {
        std::string rule;
        if (!EditFilterRule("", "", "", fieldMap, "Nytt filter", valuesCallback, rule)) return;
        auto* row = new QTreeWidgetItem(list);
        SetRowFromRule(row, rule, fieldMap);
        list->setCurrentItem(row);
    });
    QObject::connect(acEdit, &QAction::triggered, &dialog, [&] {
        QTreeWidgetItem* row = selectedRow();
        if (!row) return;
        std::string rule;
        if (!EditFilterRule(core::QStringToCp(row->text(0)), OperatorFromLabel(core::QStringToCp(row->text(1))),
                            core::QStringToCp(row->text(2)), fieldMap, "Ändra filter"_cp, valuesCallback, rule)) {
            return;
        }
        SetRowFromRule(row, rule, fieldMap);
    });
    QObject::connect(acDelete, &QAction::triggered, &dialog, [&] {
        QTreeWidgetItem* row = selectedRow();
        if (!row) return;
        if (core::ShowMessageBoxButtons("Är du säker på att du vill ta bort detta filter?"_cp, core::MB_ICONQUESTION,
                                        core::MB_YESNO) != core::IDYES) {
            return;
        }
        delete row;
        if (QTreeWidgetItem* focused = list->currentItem()) focused->setSelected(true);
    });

    if (dialog.exec() != QDialog::Accepted) return false;
    std::vector<FilterRule> rules;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        rules.push_back({FilterColumnOfDisplay(core::QStringToCp(row->text(0)), fieldMap),
                         OperatorFromLabel(core::QStringToCp(row->text(1))), core::QStringToCp(row->text(2))});
    }
    filter = JoinRecipientFilter(rules);
    return true;
}

}  // namespace themes
