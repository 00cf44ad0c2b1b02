// The columns of a data grid: field order, captions, visibility and widths from the lists a
// form keeps in its settings.
#pragma once

#include <string_view>

class QSqlQueryModel;
class QTableView;

namespace core {

/// Sets up Grid's columns over DataSet (the grid's own model when DataSet is nullptr; Grid then
/// shows DataSet). The lists use ";" or TAB between items (Windows-1252, names ignoring case):
/// - Widths: "name=width" items; the i-th item's field moves to position i, and a shown column
///   gets its width (px) from here, else DefaultWidth (also when the number does not read);
/// - Captions: "name=caption" items, shown as the column headers;
/// - Hidden: "*" shows only the fields that Widths names; else the fields it names are hidden.
/// False when Grid is missing or there is no data set.
bool SetupGridColumns(std::string_view widths, std::string_view captions, std::string_view hidden, QTableView* grid,
                      QSqlQueryModel* dataSet, int defaultWidth);

}  // namespace core
