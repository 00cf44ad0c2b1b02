#include "themes/CheckItemsDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <vector>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

using namespace core::literals;

namespace themes {

namespace {

constexpr int kInfoWidth = 137;
constexpr int kWidth = 420;
constexpr int kHeight = 320;

// The all-box: a click moves it as a two-state box does (grey counts as unticked); only the
// program sets grey.
class AllBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Grey for ticked and unticked lines together or no line at all, else ticked or unticked as
// every line is.
Qt::CheckState CheckAllState(const QListWidget& list) {
    int ticked = 0;
    for (int i = 0; i < list.count(); ++i) ticked += list.item(i)->checkState() == Qt::Checked ? 1 : 0;
    if (list.count() == 0 || (ticked > 0 && ticked < list.count())) return Qt::PartiallyChecked;
    return ticked == 0 ? Qt::Unchecked : Qt::Checked;
}

std::vector<std::string> ListItems(std::string_view list) {
    std::vector<std::string> result;
    const int count = core::CountTabbedItems(list);
    for (int i = 0; i < count; ++i) result.push_back(core::GetTabbedItem(i, list));
    return result;
}

bool IsSelected(std::string_view value, const std::vector<std::string>& selected) {
    for (const auto& item : selected)
        if (core::SameTextAscii(item, value)) return true;
    return false;
}

}  // namespace

bool SelectCheckItems(std::string& selected, std::string_view items, std::string_view listLabel,
                      std::string_view infoText, std::string_view caption) {
    if (!core::IsUiThread()) return false;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgCheckItems"));
    dialog.setWindowTitle(core::CpToQString(caption.empty() ? "Välj"_cp : caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* body = new QHBoxLayout();
    layout->addLayout(body, 1);

    auto* info = new QLabel(core::CpToQString(infoText), &dialog);
    info->setObjectName(QStringLiteral("paInfo"));
    info->setFixedWidth(kInfoWidth);
    info->setAlignment(Qt::AlignCenter);
    info->setWordWrap(true);
    info->setFrameShape(QFrame::StyledPanel);
    info->setVisible(!infoText.empty());
    body->addWidget(info);

    auto* column = new QVBoxLayout();
    body->addLayout(column, 1);
    auto* top = new QHBoxLayout();
    column->addLayout(top);
    auto* all = new AllBox(&dialog);
    all->setObjectName(QStringLiteral("ckAll"));
    all->setTristate(true);
    top->addWidget(all);
    auto* label = new QLabel(core::CpToQString(listLabel), &dialog);
    label->setObjectName(QStringLiteral("laList"));
    label->setBuddy(all);
    label->setVisible(!listLabel.empty());
    top->addWidget(label, 1);

    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbItems"));
    column->addWidget(list, 1);
    const std::vector<std::string> wanted = ListItems(selected);
    for (const std::string& item : ListItems(items)) {
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string value = item.substr(0, eq);
        auto* line = new QListWidgetItem(core::CpToQString(eq == std::string::npos ? item : item.substr(eq + 1)), list);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        line->setData(Qt::UserRole, core::CpToQString(value));
        line->setCheckState(IsSelected(value, wanted) ? Qt::Checked : Qt::Unchecked);
    }
    all->setCheckState(CheckAllState(*list));

    QObject::connect(list, &QListWidget::itemChanged, &dialog,
                     [all, list] { all->setCheckState(CheckAllState(*list)); });
    QObject::connect(all, &QCheckBox::clicked, &dialog, [all, list] {
        const Qt::CheckState state = all->checkState();
        {
            const QSignalBlocker quiet(list);
            for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(state);
        }
        list->viewport()->update();
        all->setCheckState(CheckAllState(*list));
    });

    auto* ok = core::AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    dialog.resize(infoText.empty() ? kWidth - kInfoWidth : kWidth, kHeight);
    core::TranslateForm(&dialog, "");
    if (dialog.exec() != QDialog::Accepted) return false;
    std::string result;
    bool first = true;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* line = list->item(i);
        if (line->checkState() != Qt::Checked) continue;
        if (!first) result += '\t';
        result += core::QStringToCp(line->data(Qt::UserRole).toString());
        first = false;
    }
    selected = std::move(result);
    return true;
}

}  // namespace themes
