// The evacuation list's list layouts: one list layout printed over every row of the list's grid,
// with its columns from the layout's list object or from the grid. UI thread only; texts are
// Windows-1252.
#pragma once

#include <string>
#include <string_view>

class QTableView;

namespace services {

/// Prints one list layout over every row of Grid's model: Printer "-1" or empty sends it to the
/// preview instead of Target.
void PrintAlarmListLayout(std::string_view printer, const std::string& layoutFile, int orientation, double offsetTop,
                          double offsetLeft, int target, QTableView& grid);

}  // namespace services
