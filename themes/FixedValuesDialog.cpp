#include "themes/FixedValuesDialog.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"
#include "themes/PageCalls.h"
#include "themes/RecipientFilter.h"

using namespace core::literals;

namespace themes {

namespace {

// The value list: field names fixed, values edited in place.
class ValueList : public QTableWidget {
public:
    explicit ValueList(QWidget* parent) : QTableWidget(0, 2, parent) {}

    /// Hands a value still in its editor to its cell and closes the editor.
    void commitOpenEditor() {
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

}  // namespace

char ForbiddenFixedValueChar(std::string_view value) {
    // As the value of one item: the page-call check splits its argument at TABs, so the part
    // before a TAB is checked and the TAB itself is refused after it.
    const std::size_t tab = value.find('\t');
    const std::string item = "=" + std::string(value.substr(0, tab));
    if (const char bad = ForbiddenPageCallChar(item)) return bad;
    return tab == std::string_view::npos ? '\0' : '\t';
}

bool EditFieldFixedValues(std::string& values) {
    if (!core::IsUiThread()) return false;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgFieldsFixedValues"));
    dialog.setWindowTitle(core::CpToQString("Fasta fältvärden"_cp));
    auto* layout = new QVBoxLayout(&dialog);

    auto* list = new ValueList(&dialog);
    list->setObjectName(QStringLiteral("vle"));
    list->setHorizontalHeaderLabels({core::CpToQString("Fält"_cp), core::CpToQString("Värde"_cp)});
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 119);
    // Both columns whole beside a vertical scroll bar.
    list->setMinimumWidth(100 + 119 + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const int count = core::CountTabbedItems(values);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, values);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const int row = list->rowCount();
        list->insertRow(row);
        auto* name = new QTableWidgetItem(core::CpToQString(item.substr(0, eq)));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        list->setItem(row, 0, name);
        list->setItem(row, 1,
                      new QTableWidgetItem(core::CpToQString(eq == std::string::npos ? "" : item.substr(eq + 1))));
    }
    layout->addWidget(list);

    auto* ok = core::AddDialogButtons(dialog, layout).ok;
    std::string result;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        list->commitOpenEditor();
        std::string rows;
        for (int row = 0; row < list->rowCount(); ++row) {
            const std::string value = core::QStringToCp(list->item(row, 1) ? list->item(row, 1)->text() : QString());
            if (const char bad = ForbiddenFixedValueChar(value)) {
                list->setCurrentCell(row, 1);
                core::ShowAppMessageBox(ForbiddenCharMessage(bad), "", core::MB_OK | core::MB_ICONWARNING);
                return;
            }
            rows += core::QStringToCp(list->item(row, 0)->text()) + "=" + value + "\t";
        }
        result = std::move(rows);
        dialog.accept();
    });

    dialog.resize(dialog.minimumSizeHint().width(), 300);
    core::TranslateForm(&dialog, "");
    if (dialog.exec() != QDialog::Accepted) return false;
    values = std::move(result);
    return true;
}

}  // namespace themes
