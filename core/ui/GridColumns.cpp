#include "core/ui/GridColumns.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <string>
#include <vector>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

// The items of a ";" or TAB list.
std::vector<std::string> ListItems(std::string_view list) {
    const std::string tabbed = SemicolonsToTabs(list);
    std::vector<std::string> items;
    const int count = CountTabbedItems(tabbed);
    for (int i = 0; i < count; ++i) items.push_back(GetTabbedItem(i, tabbed));
    return items;
}

// The value of the item called Name (ignoring case), and whether there is one.
bool FindItem(const std::vector<std::string>& items, std::string_view name, std::string* value) {
    for (const std::string& item : items) {
        const std::size_t eq = item.find('=');
        if (IsSameText(std::string_view(item).substr(0, eq), name)) {
            if (value) *value = eq == std::string::npos ? "" : item.substr(eq + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

bool SetupGridColumns(std::string_view widths, std::string_view captions, std::string_view hidden, QTableView* grid,
                      QSqlQueryModel* dataSet, int defaultWidth) {
    if (!grid) return false;
    if (!dataSet) dataSet = qobject_cast<QSqlQueryModel*>(grid->model());
    if (!dataSet) return false;
    if (grid->model() != dataSet) grid->setModel(dataSet);

    const std::vector<std::string> widthItems = ListItems(widths);
    const std::vector<std::string> captionItems = ListItems(captions);
    const std::vector<std::string> hiddenItems = ListItems(hidden);
    const bool onlyNamed = hidden == "*";

    const QSqlRecord fields = dataSet->record();
    std::vector<int> order;
    for (int i = 0; i < fields.count(); ++i) order.push_back(i);
    auto fieldName = [&fields](int column) { return QStringToCp(fields.fieldName(column)); };

    // Field order: the i-th item of Widths names the field for position i.
    for (std::size_t i = 0; i < widthItems.size() && i < order.size(); ++i) {
        const std::string name = widthItems[i].substr(0, widthItems[i].find('='));
        for (std::size_t at = 0; at < order.size(); ++at) {
            if (!IsSameText(fieldName(order[at]), name)) continue;
            const int column = order[at];
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(i), column);
            break;
        }
    }

    QHeaderView* header = grid->horizontalHeader();
    for (std::size_t position = 0; position < order.size(); ++position) {
        const int column = order[position];
        header->moveSection(header->visualIndex(column), static_cast<int>(position));
        const std::string name = fieldName(column);
        std::string caption;
        dataSet->setHeaderData(column, Qt::Horizontal,
                               CpToQString(FindItem(captionItems, name, &caption) ? caption : name));
        std::string width;
        const bool named = FindItem(widthItems, name, &width);
        const bool shown = onlyNamed ? named : !FindItem(hiddenItems, name, nullptr);
        grid->setColumnHidden(column, !shown);
        std::int32_t number = defaultWidth;
        if (!named || !TryStrToInt32(width, &number)) number = defaultWidth;
        if (shown) grid->setColumnWidth(column, number);
    }
    return true;
}

}  // namespace core
