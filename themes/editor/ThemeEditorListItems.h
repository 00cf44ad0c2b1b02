// The check-list items of the theme editor's two lists (the theme list and the active themes), as
// its source files make and read them. Texts are Windows-1252.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "core/qt/QtText.h"
#include "themes/editor/ThemeEditorModel.h"

namespace themes {

/// The text and check mark of every item of List, in list order.
inline std::vector<CheckedItem> ListItems(const QListWidget* list) {
    std::vector<CheckedItem> items;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        items.push_back({core::QStringToCp(item->text()), item->checkState() == Qt::Checked});
    }
    return items;
}

/// A new checkable item (the caller's list takes it).
inline QListWidgetItem* NewCheckItem(const std::string& text, bool checked) {
    auto* item = new QListWidgetItem(core::CpToQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

}  // namespace themes
